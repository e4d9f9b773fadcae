// The ELF loader: reads a console program and copies its loadable contents into main RAM.
#include "memory/elf_file.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "base/print.h"
#include "memory/r5900_memory.h"

std::FILE* ElfFile = nullptr;
int ElfFileSize = 0;
ElfHeader ico_elf_hdr{};
u8* ico_elf_prg_hdr = nullptr;
u8* ico_elf_sec_hdr = nullptr;

namespace {

// Entries are walked with these strides whatever the header claims.
constexpr u32 PROGRAM_HEADER_STRIDE = 32;
constexpr u32 SECTION_HEADER_STRIDE = 40;
// Bytes of an entry that the loader reads (up to p_filesz, up to sh_size).
constexpr u32 PROGRAM_HEADER_USED = 20;
constexpr u32 SECTION_HEADER_USED = 24;

// The identification bytes every ELF file starts with.
constexpr u8 kElfSignature[4] = {0x7F, 'E', 'L', 'F'};

constexpr u32 PT_LOAD = 1;
constexpr u32 SHT_PROGBITS = 1;
// Sections are placed by their address with the segment bits removed.
constexpr u32 SECTION_ADDRESS_MASK = 0x1FFFFFFF;

// How many bytes of each table were actually read: entries are never looked
// for beyond them.
u32 ProgramTableBytes = 0;
u32 SectionTableBytes = 0;

u32 fieldAt(const u8* table, u32 offset) {
    u32 value = 0;
    std::memcpy(&value, table + offset, 4);
    return value;
}

// Reads up to count bytes at position into out; the number actually read.
u32 readAt(u32 position, void* out, u32 count) {
    if (ElfFile == nullptr || count == 0) return 0;
    if (std::fseek(ElfFile, long(position), SEEK_SET) != 0) return 0;
    return u32(std::fread(out, 1, count, ElfFile));
}

// A table of entries x entrySize bytes at offset, capped by what the file
// holds there, so a hostile count never makes an absurd allocation.
u8* readTable(u32 offset, u32 entries, u32 entrySize, u32* bytesRead) {
    *bytesRead = 0;
    const u64 wanted = u64(entries) * entrySize;
    const u64 fileSize = u64(ElfFileSize);
    const u64 available = offset < fileSize ? fileSize - offset : 0;
    const u32 size = u32(wanted < available ? wanted : available);
    if (size == 0) return nullptr;
    u8* table = static_cast<u8*>(std::malloc(size));
    if (table == nullptr) return nullptr;
    *bytesRead = readAt(offset, table, size);
    if (*bytesRead == 0) {
        std::free(table);
        return nullptr;
    }
    return table;
}

// Copies size bytes of the file at fileOffset into main RAM at index,
// clipped to the 32 MiB of main RAM and to what the file holds.
void copyToMainRam(const char* kind, u32 number, u32 fileOffset, u32 index, u32 size) {
    u32 length = size;
    if (index >= MAIN_RAM_SIZE || size > MAIN_RAM_SIZE - index) {
        length = index < MAIN_RAM_SIZE ? MAIN_RAM_SIZE - index : 0;
        PrintfToEmuOutput("File:%s %u at %8.8x (0x%x bytes) runs past the 32 MiB of main RAM: clipped to 0x%x bytes",
                          kind, number, index, size, length);
    }
    if (MipsMemory == nullptr || length == 0) return;
    NoteMainRamWriteRange(index, length);
    const u32 copied = readAt(fileOffset, MipsMemory + index, length);
    if (copied < length) {
        PrintfToEmuOutput("File:%s %u: the file holds only 0x%x of its 0x%x bytes", kind, number, copied, length);
    }
}

// The identification bytes after the signature, and the machine field.
constexpr u32 EI_CLASS = 4;
constexpr u32 EI_DATA = 5;
constexpr u8 ELFCLASS32 = 1;
constexpr u8 ELFDATA2LSB = 1;
constexpr u16 EM_MIPS = 8;

// The program-header table, inside the file, with entries the loader can walk.
const char* checkProgramTable(const ElfHeader& header, u64 fileSize) {
    if (header.e_phnum == 0) return "no loadable segment";
    // Smaller entries would overlap: the loader walks them 32 bytes apart.
    if (header.e_phentsize < PROGRAM_HEADER_STRIDE) return "program headers of an unknown size";
    const u64 tableSize = u64(header.e_phnum) * header.e_phentsize;
    if (u64(header.e_phoff) + tableSize > fileSize) return "the program headers lie past the end of the file";
    return nullptr;
}

// The loadable segments: at least one, each inside the file. Entries are read
// one at a time (at most 65535 of them), so no header count sizes an allocation.
const char* checkSegments(std::FILE* file, const ElfHeader& header, u64 fileSize) {
    bool loadable = false;
    for (u32 i = 0; i < header.e_phnum; ++i) {
        u8 entry[PROGRAM_HEADER_USED];
        const u64 at = header.e_phoff + u64(i) * header.e_phentsize;
        if (std::fseek(file, long(at), SEEK_SET) != 0 || std::fread(entry, 1, sizeof entry, file) != sizeof entry) {
            return "the program headers cannot be read";
        }
        if (fieldAt(entry, 0) != PT_LOAD) continue;
        loadable = true;
        if (u64(fieldAt(entry, 4)) + fieldAt(entry, 16) > fileSize) return "a segment lies past the end of the file";
    }
    return loadable ? nullptr : "no loadable segment";
}

const char* checkOpenFile(std::FILE* file) {
    if (std::fseek(file, 0, SEEK_END) != 0) return "the file cannot be measured";
    const long size = std::ftell(file);
    if (size < 0) return "the file cannot be measured";
    const u64 fileSize = u64(size);
    ElfHeader header{};
    if (std::fseek(file, 0, SEEK_SET) != 0 || std::fread(&header, 1, sizeof header, file) != sizeof header ||
        std::memcmp(header.e_ident, kElfSignature, sizeof kElfSignature) != 0) {
        return "not an ELF file";
    }
    if (header.e_ident[EI_CLASS] != ELFCLASS32) return "not a 32-bit ELF file";
    if (header.e_ident[EI_DATA] != ELFDATA2LSB) return "not a little-endian ELF file";
    if (header.e_machine != EM_MIPS) return "not a MIPS program";
    if (const char* problem = checkProgramTable(header, fileSize)) return problem;
    return checkSegments(file, header, fileSize);
}

}  // namespace

const char* ElfCheckRunnable(const char* path) {
    std::FILE* file = std::fopen(path != nullptr ? path : "", "rb");
    if (file == nullptr) return std::strerror(errno);
    const char* problem = checkOpenFile(file);
    std::fclose(file);
    return problem;
}

bool ElfOpenFile(const char* path) {
    // A program chosen while another runs replaces it without a stop.
    if (ElfFile != nullptr) std::fclose(ElfFile);
    ElfFile = nullptr;
    ElfFileSize = 0;
    if (path == nullptr) path = "";

    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        PrintfToEmuOutput("File:Error opening :%s: %s", path, std::strerror(errno));
        return false;
    }
    long size = 0;
    if (std::fseek(file, 0, SEEK_END) == 0) size = std::ftell(file);
    std::fseek(file, 0, SEEK_SET);
    // Unmeasurable files count as empty; larger than an int, as the largest int.
    if (size < 0) size = 0;
    if (size > INT_MAX) size = INT_MAX;
    ElfFile = file;
    ElfFileSize = int(size);
    PrintfToEmuOutput("File:Opening Elf : %s ( size : %5.3f Ko)", path, double(ElfFileSize) / 1024.0);
    return true;
}

u8 ElfLoadHeader() {
    ElfFreeTables();
    // Bytes a short file does not hold read as zero, never as the previous program's.
    ico_elf_hdr = {};
    const u32 headerBytes = readAt(0, &ico_elf_hdr, sizeof ico_elf_hdr);
    const bool headerRead = headerBytes == sizeof ico_elf_hdr;
    if (headerRead) {
        PrintToEmuOutput("File:Read Elf Header ");
        ElfSetEntryPoint(ico_elf_hdr.e_entry);
        // Loaded all the same, but the user should know why nothing sensible runs.
        if (std::memcmp(ico_elf_hdr.e_ident, kElfSignature, sizeof kElfSignature) != 0) {
            PrintToEmuOutput("File:Warning: no ELF signature: the file's bytes are taken as header fields");
        }
    } else {
        PrintfToEmuOutput("File:Warning: the ELF header is incomplete (%u of its 52 bytes): entry point unchanged",
                          unsigned(headerBytes));
    }
    ico_elf_prg_hdr = readTable(ico_elf_hdr.e_phoff, ico_elf_hdr.e_phnum, ico_elf_hdr.e_phentsize, &ProgramTableBytes);
    ico_elf_sec_hdr = readTable(ico_elf_hdr.e_shoff, ico_elf_hdr.e_shnum, ico_elf_hdr.e_shentsize, &SectionTableBytes);
    PrintToEmuOutput("File:Read Elf Header DONE");
    return headerRead ? 0 : 1;
}

void CopyProgramToMemory() {
    PrintToEmuOutput("Init:Copy Program To Memory: ");
    int loaded = 0;
    if (ico_elf_prg_hdr != nullptr) {
        for (u32 i = 0; i < ico_elf_hdr.e_phnum; ++i) {
            const u32 entry = i * PROGRAM_HEADER_STRIDE;
            if (entry + PROGRAM_HEADER_USED > ProgramTableBytes) break;
            const u8* header = ico_elf_prg_hdr + entry;
            if (fieldAt(header, 0) != PT_LOAD) continue;
            copyToMainRam("Segment", i, fieldAt(header, 4), fieldAt(header, 12), fieldAt(header, 16));
            ++loaded;
        }
    }
    PrintfToEmuOutput("Init:Copy Program To Memory : Done ( %d sections Loaded )", loaded);
}

void CopySectionToMemory() {
    PrintToEmuOutput("Init:Copy Section To Memory: ");
    int loaded = 0;
    if (ico_elf_sec_hdr != nullptr) {
        for (u32 i = 0; i < ico_elf_hdr.e_shnum; ++i) {
            const u32 entry = i * SECTION_HEADER_STRIDE;
            if (entry + SECTION_HEADER_USED > SectionTableBytes) break;
            const u8* header = ico_elf_sec_hdr + entry;
            if (fieldAt(header, 4) != SHT_PROGBITS) continue;
            copyToMainRam("Section", i, fieldAt(header, 16), fieldAt(header, 12) & SECTION_ADDRESS_MASK,
                          fieldAt(header, 20));
            ++loaded;
        }
    }
    PrintfToEmuOutput("Init:Copy Section To Memory : Done ( %d sections Loaded )", loaded);
}

void ElfCloseFile() {
    PrintToEmuOutput("File:Close Elf File");
    if (ElfFile != nullptr) std::fclose(ElfFile);
    ElfFile = nullptr;
}

void ElfFreeTables() {
    std::free(ico_elf_prg_hdr);
    std::free(ico_elf_sec_hdr);
    ico_elf_prg_hdr = nullptr;
    ico_elf_sec_hdr = nullptr;
    ProgramTableBytes = 0;
    SectionTableBytes = 0;
}
