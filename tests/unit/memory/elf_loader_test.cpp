// The ELF loader on small files written by the tests: the normal load and
// every kind of broken input.
#include <gtest/gtest.h>

#include <dirent.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "ee/r5900_cpu.h"
#include "memory/elf_file.h"
#include "memory/r5900_memory.h"
#include "memory_fakes.h"
#include "support/test_support.h"

using memory_test::EmuLineEquals;
using zorvan_test::EmuOutputContains;

namespace {

// Type codes from the ELF standard: PT_* values go in a program header's type field and SHT_*
// values in a section header's type field.
constexpr u32 PT_LOAD = 1;
constexpr u32 PT_NOTE = 4;
constexpr u32 SHT_NULL = 0;
constexpr u32 SHT_PROGBITS = 1;
constexpr u32 SHT_NOBITS = 8;

// An ELF32 image assembled field by field.
class ElfImage {
public:
    // Starts from a zeroed image and writes the 32-bit, little-endian, version-1 ident, then fills
    // in the header size (52), the program entry size (32) and the section entry size (40). Put16
    // and Put32 store values in host byte order, so the image agrees with its little-endian ident
    // only on a little-endian host.
    explicit ElfImage(u32 size) : bytes_(size, 0) {
        const u8 ident[] = {0x7F, 'E', 'L', 'F', 1, 1, 1};
        std::memcpy(bytes_.data(), ident, sizeof ident);
        Put16(16, 2);   // executable
        Put16(18, 8);   // MIPS
        Put32(20, 1);
        Put16(40, 52);
        Put16(42, 32);
        Put16(46, 40);
    }
    void Entry(u32 entry) { Put32(24, entry); }
    // Sets the program table's file offset and its entry count; Segment later reads this offset
    // back from the image.
    void ProgramTable(u32 offset, u16 count) {
        Put32(28, offset);
        Put16(44, count);
    }
    // Sets the section table's file offset and its entry count; Section later reads this offset
    // back from the image.
    void SectionTable(u32 offset, u16 count) {
        Put32(32, offset);
        Put16(48, count);
    }
    // Overwrites the entry sizes written by the constructor, so a test can give the header sizes
    // that disagree with the real 32- and 40-byte layout.
    void EntrySizes(u16 program, u16 section) {
        Put16(42, program);
        Put16(46, section);
    }
    // Finds entry index at the program table offset already stored in the image, so ProgramTable
    // must come first, and always steps 32 bytes per entry. The entry must lie inside the image.
    // File and memory sizes are both set to filesz.
    void Segment(u32 index, u32 type, u32 offset, u32 paddr, u32 filesz) {
        const u32 at = Get32(28) + index * 32;
        Put32(at + 0, type);
        Put32(at + 4, offset);
        Put32(at + 8, paddr);   // vaddr
        Put32(at + 12, paddr);
        Put32(at + 16, filesz);
        Put32(at + 20, filesz);
    }
    // Finds entry index 40 bytes apart from the section table offset already stored in the image,
    // so SectionTable must come first. The name, flags and later fields stay zero.
    void Section(u32 index, u32 type, u32 addr, u32 offset, u32 size) {
        const u32 at = Get32(32) + index * 40;
        Put32(at + 4, type);
        Put32(at + 12, addr);
        Put32(at + 16, offset);
        Put32(at + 20, size);
    }
    void Fill(u32 offset, u32 count, u8 value) { std::memset(bytes_.data() + offset, value, count); }
    // Used after the tables are written, so that headers can point past the new end of the file.
    void Truncate(u32 size) { bytes_.resize(size); }
    const std::vector<u8>& Bytes() const { return bytes_; }

private:
    void Put16(u32 at, u16 value) { std::memcpy(bytes_.data() + at, &value, 2); }
    void Put32(u32 at, u32 value) { std::memcpy(bytes_.data() + at, &value, 4); }
    u32 Get32(u32 at) const {
        u32 value = 0;
        std::memcpy(&value, bytes_.data() + at, 4);
        return value;
    }
    std::vector<u8> bytes_;
};

// The process id in the name keeps runs in parallel from sharing a file. An empty vector gives an
// empty file. If fopen fails the path is still returned, and the load then fails at the open.
std::string WriteFixture(const std::string& name, const std::vector<u8>& bytes) {
    const std::string path = ::testing::TempDir() + "zorvan_memory_" + std::to_string(getpid()) + "_" + name;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file != nullptr) {
        if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
    return path;
}

// Initialisation steps 1, 5, 6 and 7, then the stop's close.
bool LoadProgram(const std::string& path) {
    // Only a failed open is reported; the later steps log their problems instead of returning
    // them.
    if (!ElfOpenFile(path.c_str())) return false;
    ElfLoadHeader();
    CopyProgramToMemory();
    CopySectionToMemory();
    ElfCloseFile();
    return true;
}

// Reads the 32-bit word at the given address into a 64-bit holder and keeps its low half.
u32 RamWord(u32 index) {
    u64 value = 0;
    MipsMemoryReadW(MipsMemory, &value, index);
    return u32(value);
}

class ElfLoader : public ::testing::Test {
protected:
    void SetUp() override {
        zorvan_test::ResetMachine();
        // A value no fixture uses, so a test can tell whether the header load changed the entry
        // point.
        MipsCpu.EntryPoint = 0xDEADBEEF;
    }
    void TearDown() override {
        // Runs even after a failed assertion, so no file handle or table is carried into the next
        // test.
        ElfCloseFile();
        ElfFreeTables();
        for (const std::string& path : written_) std::remove(path.c_str());
    }
    std::string Fixture(const std::string& name, const std::vector<u8>& bytes) {
        // Remembers the path so TearDown can delete the file.
        written_.push_back(WriteFixture(name, bytes));
        return written_.back();
    }

private:
    std::vector<std::string> written_;
};

// Two segments, a note, and sections that overwrite the first segment's bytes.
ElfImage ValidProgram() {
    // 1536 bytes is exactly 1.5 KiB, which the open message prints as "1.500 Ko".
    ElfImage elf(1536);
    elf.Entry(0x00100008);
    // The three 32-byte entries start right after the 52-byte header and end at byte 148, before
    // any segment data at 0x200.
    elf.ProgramTable(52, 3);
    elf.Segment(0, PT_LOAD, 0x200, 0x00100000, 16);
    elf.Segment(1, PT_NOTE, 0x210, 0x00300000, 8);
    elf.Segment(2, PT_LOAD, 0x220, 0x00200000, 8);
    // Four 40-byte entries fill 0x400 to 0x4A0, inside the 0x600-byte image.
    elf.SectionTable(0x400, 4);
    elf.Section(0, SHT_NULL, 0, 0, 0);
    // The high-bit address still lands at 0x00100004 in RAM, as the first test expects.
    elf.Section(1, SHT_PROGBITS, 0x80100004, 0x300, 4);
    // A NOBITS section is neither copied nor zeroed, and it is not counted as loaded.
    elf.Section(2, SHT_NOBITS, 0x00100008, 0x310, 8);
    elf.Section(3, SHT_PROGBITS + 2, 0x00100000, 0x310, 4);  // symbol table: skipped
    elf.Fill(0x200, 16, 0x11);
    elf.Fill(0x210, 8, 0x22);
    elf.Fill(0x220, 8, 0x33);
    elf.Fill(0x300, 4, 0x44);
    elf.Fill(0x310, 8, 0x55);
    return elf;
}

TEST_F(ElfLoader, LoadsSegmentsThenSectionsAndSetsTheEntryPoint) {
    const std::string path = Fixture("valid.elf", ValidProgram().Bytes());
    ASSERT_TRUE(LoadProgram(path));

    EXPECT_EQ(MipsCpu.EntryPoint, 0x00100008u);
    // The first load segment puts 16 bytes of 0x11 at 0x00100000.
    EXPECT_EQ(RamWord(0x00100000), 0x11111111u);
    EXPECT_EQ(RamWord(0x00100004), 0x44444444u);  // the section, copied last, wins
    EXPECT_EQ(RamWord(0x00100008), 0x11111111u);  // NOBITS is not cleared
    EXPECT_EQ(RamWord(0x0010000C), 0x11111111u);
    // The first segment ends at 0x00100010, so this word is untouched.
    EXPECT_EQ(RamWord(0x00100010), 0u);
    EXPECT_EQ(RamWord(0x00200004), 0x33333333u);
    // The note segment is never copied to its address.
    EXPECT_EQ(RamWord(0x00300000), 0u);

    // Only the two PT_LOAD entries are counted as "sections" in the first Done line. In the
    // second, only the PROGBITS section counts; the null section, the NOBITS section and the
    // skipped type are not counted.
    for (const char* line : {"File:Read Elf Header ", "File:Read Elf Header DONE", "Init:Copy Program To Memory: ",
                             "Init:Copy Program To Memory : Done ( 2 sections Loaded )",
                             "Init:Copy Section To Memory: ",
                             "Init:Copy Section To Memory : Done ( 1 sections Loaded )", "File:Close Elf File"}) {
        EXPECT_TRUE(EmuLineEquals(line)) << line;
    }
    EXPECT_TRUE(EmuLineEquals("File:Opening Elf : " + path + " ( size : 1.500 Ko)"));
    EXPECT_EQ(ElfFileSize, 1536);
    EXPECT_FALSE(EmuOutputContains("clipped"));
    EXPECT_FALSE(EmuOutputContains("Warning"));
    // ElfCloseFile leaves the handle null.
    EXPECT_EQ(ElfFile, nullptr);
}

TEST_F(ElfLoader, EmptySectionTableLoadsThroughSegmentsAlone) {
    ElfImage elf = ValidProgram();
    // With no sections, no section table is allocated, and the segment's bytes at 0x00100004 are
    // not overwritten.
    elf.SectionTable(0, 0);
    ASSERT_TRUE(LoadProgram(Fixture("nosections.elf", elf.Bytes())));
    EXPECT_EQ(ico_elf_sec_hdr, nullptr);
    EXPECT_EQ(RamWord(0x00100004), 0x11111111u);
    EXPECT_TRUE(EmuLineEquals("Init:Copy Program To Memory : Done ( 2 sections Loaded )"));
    EXPECT_TRUE(EmuLineEquals("Init:Copy Section To Memory : Done ( 0 sections Loaded )"));
}

TEST_F(ElfLoader, FileThatIsNotAnElfIsTakenAsHeaderFields) {
    std::string text = "This is a plain text file, nothing like a program at all; just words.";
    const std::vector<u8> bytes(text.begin(), text.end());
    ASSERT_TRUE(LoadProgram(Fixture("notes.txt", bytes)));
    u32 entry = 0;
    // The expected entry is whatever four bytes of the text sit at offset 24, read in host order,
    // just as the loader reads them.
    std::memcpy(&entry, bytes.data() + 24, 4);
    EXPECT_EQ(MipsCpu.EntryPoint, entry);
    EXPECT_TRUE(EmuLineEquals("File:Read Elf Header "));
    EXPECT_TRUE(EmuLineEquals("File:Warning: no ELF signature: the file's bytes are taken as header fields"));
    EXPECT_TRUE(EmuLineEquals("Init:Copy Program To Memory : Done ( 0 sections Loaded )"));
    EXPECT_TRUE(EmuLineEquals("Init:Copy Section To Memory : Done ( 0 sections Loaded )"));
}

TEST_F(ElfLoader, TruncatedHeaderLeavesTheEntryPoint) {
    ElfImage elf = ValidProgram();
    // 30 bytes is shorter than the 52-byte header, so no field is read. The start line is not
    // logged, yet the DONE line still is.
    elf.Truncate(30);
    ASSERT_TRUE(ElfOpenFile(Fixture("truncated.elf", elf.Bytes()).c_str()));
    EXPECT_EQ(ElfLoadHeader(), 1);
    CopyProgramToMemory();
    CopySectionToMemory();
    EXPECT_EQ(MipsCpu.EntryPoint, 0xDEADBEEFu);
    EXPECT_FALSE(EmuLineEquals("File:Read Elf Header "));
    EXPECT_TRUE(
        EmuLineEquals("File:Warning: the ELF header is incomplete (30 of its 52 bytes): entry point unchanged"));
    EXPECT_TRUE(EmuLineEquals("File:Read Elf Header DONE"));
    EXPECT_TRUE(EmuLineEquals("Init:Copy Program To Memory : Done ( 0 sections Loaded )"));
}

// The table counts live past byte 44: a shorter file must not pick them up
// from the program loaded before it.
TEST_F(ElfLoader, ShortHeaderDoesNotInheritThePreviousProgramsFields) {
    ASSERT_TRUE(LoadProgram(Fixture("before.elf", ValidProgram().Bytes())));
    // A 44-byte file ends right before the table counts. Its first 20 bytes are shaped like a load
    // entry for 0x00500000.
    std::vector<u8> shortFile(44, 0);
    const u32 loadEntry[] = {PT_LOAD, 0, 0x00500000, 0x00500000, 16};  // would load if walked
    std::memcpy(shortFile.data(), loadEntry, sizeof loadEntry);
    ASSERT_TRUE(LoadProgram(Fixture("short_header.elf", shortFile)));
    // Nothing was copied, and both tables are cleared instead of keeping the earlier program's.
    EXPECT_EQ(RamWord(0x00500000), 0u);
    EXPECT_EQ(ico_elf_prg_hdr, nullptr);
    EXPECT_EQ(ico_elf_sec_hdr, nullptr);
}

TEST_F(ElfLoader, EmptyFileOpensAndLoadsNothing) {
    // A zero-byte file opens and reports size 0.000 Ko, but the header load returns 1 and the
    // entry point keeps its sentinel.
    const std::string path = Fixture("empty.elf", {});
    ASSERT_TRUE(ElfOpenFile(path.c_str()));
    EXPECT_TRUE(EmuLineEquals("File:Opening Elf : " + path + " ( size : 0.000 Ko)"));
    EXPECT_EQ(ElfLoadHeader(), 1);
    CopyProgramToMemory();
    CopySectionToMemory();
    EXPECT_EQ(MipsCpu.EntryPoint, 0xDEADBEEFu);
    EXPECT_TRUE(EmuLineEquals("Init:Copy Section To Memory : Done ( 0 sections Loaded )"));
}

TEST_F(ElfLoader, MissingFileReportsTheSystemError) {
    // This path in the temp folder is never written, so the open fails with ENOENT and its text is
    // logged.
    const std::string path = ::testing::TempDir() + "zorvan_memory_no_such_file.elf";
    EXPECT_FALSE(ElfOpenFile(path.c_str()));
    EXPECT_TRUE(EmuLineEquals("File:Error opening :" + path + ": No such file or directory"));
    EXPECT_EQ(ElfFile, nullptr);
    // The later steps run on nothing without harm.
    EXPECT_EQ(ElfLoadHeader(), 1);
    CopyProgramToMemory();
    EXPECT_TRUE(EmuLineEquals("Init:Copy Program To Memory : Done ( 0 sections Loaded )"));
}

// Tables that claim more than the file holds are read only as far as the
// file goes, and only whole entries read are walked.
TEST_F(ElfLoader, TablesPastTheEndOfTheFileAreCut) {
    struct Case {
        const char* name;
        u32 programOffset;
        u16 programCount;
        u16 programEntrySize;
        u32 fileSize;
        int segmentsLoaded;
    };
    // The table starts at 0x100; entry 0 loads 4 bytes from 0x80.
    const Case cases[] = {
        {"count far beyond the file", 0x100, 1000, 32, 0x120, 1},
        {"largest count and entry size", 0x100, 0xFFFF, 0xFFFF, 0x120, 1},
        {"second entry cut short", 0x100, 2, 32, 0x130, 1},
        {"table offset past the end", 0x10000, 0xFFFF, 32, 0x120, 0},
        {"table offset at the end", 0x120, 4, 32, 0x120, 0},
        {"largest table offset", 0xFFFFFFFF, 4, 32, 0x120, 0},
    };
    // Worked case: with the table at 0x100 and a 0x130-byte file, 0x30 bytes remain. That is one
    // whole 32-byte entry and 16 stray bytes, so one segment loads.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zorvan_test::ResetMachine();
        // The image is built at 0x200 so both entries and the data at 0x80 can be written before
        // the truncation and the table override.
        ElfImage elf(0x200);
        elf.ProgramTable(0x100, 2);
        elf.Segment(0, PT_LOAD, 0x80, 0x00100000, 4);
        elf.Segment(1, PT_LOAD, 0x80, 0x00100100, 4);
        elf.Fill(0x80, 4, 0x66);
        // The offset and count are replaced only after the entries are written at 0x100. In the
        // cases that move the table, it points away from them.
        elf.ProgramTable(c.programOffset, c.programCount);
        elf.EntrySizes(c.programEntrySize, 40);
        // A section table far beyond every file size, so no case loads a section.
        elf.SectionTable(0xFFFFFF00, 0xFFFF);
        elf.Truncate(c.fileSize);
        ASSERT_TRUE(LoadProgram(Fixture("tables.elf", elf.Bytes())));
        const std::string done =
            "Init:Copy Program To Memory : Done ( " + std::to_string(c.segmentsLoaded) + " sections Loaded )";
        EXPECT_TRUE(EmuLineEquals(done));
        EXPECT_TRUE(EmuLineEquals("Init:Copy Section To Memory : Done ( 0 sections Loaded )"));
        EXPECT_EQ(RamWord(0x00100000), c.segmentsLoaded ? 0x66666666u : 0u);
        // The second entry, for 0x00100100, is never whole inside the file in any case, so this
        // word stays zero.
        EXPECT_EQ(RamWord(0x00100100), 0u);
        // Frees the tables between iterations, since each iteration loads a new file.
        ElfFreeTables();
    }
}

TEST_F(ElfLoader, ContentsReachingPast32MiBAreClippedAndReported) {
    ElfImage elf(0x400);
    elf.ProgramTable(52, 2);
    // 32 MiB ends at 0x02000000, so only 8 of these 16 bytes fit.
    elf.Segment(0, PT_LOAD, 0x200, 0x01FFFFF8, 16);
    // The log prints this address unchanged and copies 0 bytes, yet the segment is still counted
    // as loaded.
    elf.Segment(1, PT_LOAD, 0x200, 0x40000000, 16);
    elf.SectionTable(0x100, 2);
    elf.Section(0, SHT_PROGBITS, 0x9FFFFFFC, 0x210, 8);  // 0x1FFFFFFC once masked
    elf.Section(1, SHT_PROGBITS, 0x81FFFFFE, 0x210, 8);  // main RAM's last two bytes
    elf.Fill(0x200, 16, 0x77);
    elf.Fill(0x210, 8, 0x88);
    ASSERT_TRUE(LoadProgram(Fixture("toolarge.elf", elf.Bytes())));

    // The last eight bytes of the first segment fill the final 8 bytes of RAM. The section then
    // overwrites only the last two bytes, so the third byte from the end keeps 0x77.
    EXPECT_EQ(RamWord(MAIN_RAM_SIZE - 8), 0x77777777u);
    EXPECT_EQ(MipsMemory[MAIN_RAM_SIZE - 3], 0x77);
    EXPECT_EQ(MipsMemory[MAIN_RAM_SIZE - 2], 0x88);
    EXPECT_EQ(MipsMemory[MAIN_RAM_SIZE - 1], 0x88);
    // Nothing wrapped round to the start.
    EXPECT_EQ(RamWord(0), 0u);
    EXPECT_EQ(RamWord(4), 0u);
    EXPECT_TRUE(EmuLineEquals(
        "File:Segment 0 at 01fffff8 (0x10 bytes) runs past the 32 MiB of main RAM: clipped to 0x8 bytes"));
    EXPECT_TRUE(EmuLineEquals(
        "File:Segment 1 at 40000000 (0x10 bytes) runs past the 32 MiB of main RAM: clipped to 0x0 bytes"));
    EXPECT_TRUE(EmuLineEquals(
        "File:Section 0 at 1ffffffc (0x8 bytes) runs past the 32 MiB of main RAM: clipped to 0x0 bytes"));
    EXPECT_TRUE(EmuLineEquals(
        "File:Section 1 at 01fffffe (0x8 bytes) runs past the 32 MiB of main RAM: clipped to 0x2 bytes"));
    EXPECT_TRUE(EmuLineEquals("Init:Copy Program To Memory : Done ( 2 sections Loaded )"));
    EXPECT_TRUE(EmuLineEquals("Init:Copy Section To Memory : Done ( 2 sections Loaded )"));
}

TEST_F(ElfLoader, SizesBeyondTheFileCopyWhatTheFileHolds) {
    // The file ends at 0x208, so the segment at 0x200 has only 8 of its 0x1000 bytes in the file.
    ElfImage elf(0x208);
    elf.ProgramTable(52, 2);
    elf.Segment(0, PT_LOAD, 0x200, 0x00100000, 0x1000);
    elf.Segment(1, PT_LOAD, 0x50000, 0x00200000, 0x10);
    elf.Fill(0x200, 8, 0x99);
    // A marker just past those 8 bytes shows that the missing part is not zero-filled.
    MipsMemoryWriteW(MipsMemory, 0x12345678, 0x00100008);
    ASSERT_TRUE(LoadProgram(Fixture("short.elf", elf.Bytes())));
    EXPECT_EQ(RamWord(0x00100004), 0x99999999u);
    EXPECT_EQ(RamWord(0x00100008), 0x12345678u);
    EXPECT_TRUE(EmuLineEquals("File:Segment 0: the file holds only 0x8 of its 0x1000 bytes"));
    // The offset 0x50000 is past the end of the file, so 0 bytes are copied, but the segment is
    // still counted.
    EXPECT_TRUE(EmuLineEquals("File:Segment 1: the file holds only 0x0 of its 0x10 bytes"));
    EXPECT_TRUE(EmuLineEquals("Init:Copy Program To Memory : Done ( 2 sections Loaded )"));
}

// Entries are 32 and 40 bytes apart whatever the header's entry sizes say.
TEST_F(ElfLoader, EntriesAreWalkedWithFixedStrides) {
    ElfImage elf = ValidProgram();
    // Larger entry sizes change only how many table bytes are read, so the counts and RAM contents
    // match the valid load.
    elf.EntrySizes(64, 80);  // tables read are larger, the walk is the same
    ASSERT_TRUE(LoadProgram(Fixture("strides.elf", elf.Bytes())));
    EXPECT_TRUE(EmuLineEquals("Init:Copy Program To Memory : Done ( 2 sections Loaded )"));
    EXPECT_TRUE(EmuLineEquals("Init:Copy Section To Memory : Done ( 1 sections Loaded )"));
    EXPECT_EQ(RamWord(0x00100004), 0x44444444u);
}

// Counts entries in the Linux /proc/self/fd folder. The total includes ".", ".." and the
// descriptor of the folder itself, but these are the same at each call, so differences between
// calls stay meaningful.
int OpenDescriptors() {
    int count = 0;
    if (DIR* dir = opendir("/proc/self/fd")) {
        while (readdir(dir) != nullptr) ++count;
        closedir(dir);
    }
    return count;
}

TEST_F(ElfLoader, OpeningAnotherProgramClosesTheFirst) {
    const std::string first = Fixture("first.elf", ValidProgram().Bytes());
    // A 100-byte image with only a header; ElfFileSize then reports 100.
    const std::string second = Fixture("second.elf", ElfImage(100).Bytes());
    ASSERT_TRUE(ElfOpenFile(first.c_str()));
    const int openWithOne = OpenDescriptors();
    ASSERT_TRUE(ElfOpenFile(second.c_str()));
    // If the first file stayed open, the count would be one higher here.
    EXPECT_EQ(OpenDescriptors(), openWithOne);
    EXPECT_EQ(ElfFileSize, 100);
    ElfCloseFile();
    EXPECT_EQ(OpenDescriptors(), openWithOne - 1);
}

TEST_F(ElfLoader, LoadingAgainReplacesTheTables) {
    const std::string path = Fixture("twice.elf", ValidProgram().Bytes());
    ASSERT_TRUE(LoadProgram(path));
    // The second load must replace the first tables instead of keeping both; ElfFreeTables then
    // leaves both null.
    ASSERT_TRUE(LoadProgram(path));
    EXPECT_NE(ico_elf_prg_hdr, nullptr);
    EXPECT_NE(ico_elf_sec_hdr, nullptr);
    ElfFreeTables();
    EXPECT_EQ(ico_elf_prg_hdr, nullptr);
    EXPECT_EQ(ico_elf_sec_hdr, nullptr);
}

// The runnable-program check, on the valid image and one fault at a time.
struct RunnableCase {
    const char* name;
    // Changes a fresh copy of the valid image in one way only.
    void (*breakIt)(ElfImage&);
    const char* problem;  // null: runnable
};

// Worked faults: 'e' replaces 'E' in the signature; byte 4 set to 2 marks 64-bit, and byte 5 set
// to 2 marks big-endian. A 40-byte file cuts the header; the 100-byte truncation cuts a table that
// runs to byte 148. Offset 1500 plus 96 table bytes passes 1536. Offset 0x5F0 plus 0x20 reaches
// 0x610, past 0x600. 0x220 plus 0xFFFFFFF0 wraps to 0x210 in 32 bits, yet it must still fail. A
// note past the end is accepted, since only load segments are checked.
const RunnableCase kRunnableCases[] = {
    {"valid", [](ElfImage&) {}, nullptr},
    {"no signature", [](ElfImage& elf) { elf.Fill(1, 1, 'e'); }, "not an ELF file"},
    {"header cut short", [](ElfImage& elf) { elf.Truncate(40); }, "not an ELF file"},
    {"64-bit", [](ElfImage& elf) { elf.Fill(4, 1, 2); }, "not a 32-bit ELF file"},
    {"big-endian", [](ElfImage& elf) { elf.Fill(5, 1, 2); }, "not a little-endian ELF file"},
    {"other machine", [](ElfImage& elf) { elf.Fill(18, 1, 3); }, "not a MIPS program"},
    {"no program headers", [](ElfImage& elf) { elf.ProgramTable(52, 0); }, "no loadable segment"},
    {"no loadable segment",
     [](ElfImage& elf) {
         // Entries 0 and 2 are the only load segments, so turning both into notes leaves none.
         elf.Segment(0, PT_NOTE, 0x200, 0x00100000, 16);
         elf.Segment(2, PT_NOTE, 0x220, 0x00200000, 8);
     },
     "no loadable segment"},
    {"entries too small", [](ElfImage& elf) { elf.EntrySizes(16, 40); }, "program headers of an unknown size"},
    {"table past the end", [](ElfImage& elf) { elf.ProgramTable(1500, 3); },
     "the program headers lie past the end of the file"},
    {"table cut by the end", [](ElfImage& elf) { elf.Truncate(100); },
     "the program headers lie past the end of the file"},
    {"segment past the end", [](ElfImage& elf) { elf.Segment(2, PT_LOAD, 0x5F0, 0x00200000, 0x20); },
     "a segment lies past the end of the file"},
    {"segment size wraps", [](ElfImage& elf) { elf.Segment(2, PT_LOAD, 0x220, 0x00200000, 0xFFFFFFF0u); },
     "a segment lies past the end of the file"},
    {"note past the end is harmless", [](ElfImage& elf) { elf.Segment(1, PT_NOTE, 0x5F0, 0x00300000, 0x100); },
     nullptr},
};

TEST_F(ElfLoader, RunnableCheckNamesWhatIsWrong) {
    for (const RunnableCase& c : kRunnableCases) {
        ElfImage elf = ValidProgram();
        c.breakIt(elf);
        // The case's index in the array gives each case its own file.
        const std::string path = Fixture(std::string("check_") + std::to_string(&c - kRunnableCases), elf.Bytes());
        const char* problem = ElfCheckRunnable(path.c_str());
        if (c.problem == nullptr) {
            EXPECT_EQ(problem, nullptr) << c.name << ": " << (problem ? problem : "");
        } else {
            EXPECT_STREQ(problem, c.problem) << c.name;
        }
    }
}

TEST_F(ElfLoader, RunnableCheckGivesTheSystemReasonForAMissingFile) {
    // The folder does not exist, so the system's ENOENT text is returned as the problem.
    EXPECT_STREQ(ElfCheckRunnable("/no/such/folder/program.elf"), "No such file or directory");
}

}  // namespace
