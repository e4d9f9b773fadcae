// The sjdata driver: the SJDF entry table, 16 slots, and chained decoding of
// the data read in pieces through the disc file driver.
#include "plugins/sif/sjdata_files.h"

#include <cstring>
#include <vector>

#include "plugins/sif/disc_files.h"
#include "plugins/sif/iop_memory.h"

// Read each time the data file is opened, so it must be set before the first SjdataOpen.
std::string SjdataDataFile;

namespace {

// The first read needs only the magic and the entry count in bytes 0 to 7.
constexpr u32 HEADER_PROBE = 64;
// The name field ends one byte short of the offset word at 56, so a name keeps at most 55
// characters.
constexpr u32 ENTRY_NAME_LIMIT = SJDF_ENTRY_OFFSET - 1;

struct SjdataEntry {
    std::string name;
    u32 offset;
    u32 size;
};
struct SjdataSlot {
    bool inUse;
    u32 offset;
    u32 size;
    u32 position;
};
struct SjdataState {
    bool started;
    u32 buffer;  // IOP address of the piece buffer
    s32 dataFd;  // disc driver slot, -1 when closed
    std::vector<SjdataEntry> entries;
    SjdataSlot slots[SJDATA_SLOTS];
};
// Not started, no buffer, data file closed, no entries and every slot free.
SjdataState sjdata = {false, 0, -1, {}, {}};

// Little-endian on any host: bytes 10 00 00 00 give 16.
u32 le32(const u8* bytes) { return u32(bytes[0]) | u32(bytes[1]) << 8 | u32(bytes[2]) << 16 | u32(bytes[3]) << 24; }

// The buffers come from the IOP heap, inside the image; the mask keeps any
// address there all the same.
u8* iopBytes(u32 address) { return IopMemory() + (address & IOP_MEMORY_MASK); }

// Opens lazily and keeps the disc slot open, so repeated calls reuse it. start closes it after the
// header, SjdataRead reopens it, and SjdataClose closes it once the last slot is freed.
bool openDataFile() {
    if (sjdata.dataFd >= 0) return true;
    sjdata.dataFd = DiscFileOpen(SjdataDataFile.c_str(), DISC_OPEN_READ);
    if (sjdata.dataFd >= 0) return true;
    NimbrelPrint("[SjDATA:    ] Failed to open datafile: %s\n", SjdataDataFile.c_str());
    return false;
}

void closeDataFile() {
    if (sjdata.dataFd >= 0) DiscFileClose(sjdata.dataFd);
    sjdata.dataFd = -1;
}

// Subtracts the shift with 8-bit wraparound: stored 0xE1 gives 'a' (0x61), and stored 0x80 decodes
// to 0 and ends the name.
std::string restoreName(const u8* stored) {
    std::string name;
    for (u32 i = 0; i < ENTRY_NAME_LIMIT; ++i) {
        char c = char(u8(stored[i] - SJDF_NAME_SHIFT));
        if (c == 0) break;
        name.push_back(c);
    }
    return name;
}

// Makes two reads: a probe for the magic and count, then the whole table into a heap buffer that
// is parsed and freed. On any failure the entries already added are cleared, so the table is
// filled completely or not at all.
bool readHeader(u32 fileSize) {
    u8 probe[HEADER_PROBE];
    if (DiscFileReadInto(sjdata.dataFd, probe, HEADER_PROBE) != s32(HEADER_PROBE)) {
        NimbrelPrint("[SjDATA:    ] Failed to read datafile header!\n");
        return false;
    }
    if (std::memcmp(probe, "SJDF", 4) != 0) {
        NimbrelPrint("[SjDATA:    ] Invalid datafile!\n");
        return false;
    }
    // The check below divides instead of computing count * 64 + 16, which could wrap in u32. A
    // 4112-byte file allows (4112 - 16) / 64 = 64 entries, so a count of 65 is refused.
    u32 count = le32(probe + 4);
    // The header must lie inside the file and the heap; a count past either is damage.
    if (fileSize < SJDF_HEAD_SIZE || count > (fileSize - SJDF_HEAD_SIZE) / SJDF_ENTRY_SIZE) {
        NimbrelPrint("[SjDATA:    ] datafile header claims %u entries, more than the file holds\n", count);
        NimbrelPrint("[SjDATA:    ] Invalid datafile!\n");
        return false;
    }
    u32 headerSize = count * SJDF_ENTRY_SIZE + SJDF_HEAD_SIZE;
    u32 header = IopHeapAlloc(headerSize);
    if (!header) {
        NimbrelPrint("[SjDATA:    ] Failed to allocate memory! (header buffer)\n");
        return false;
    }
    // Seeks back to 0 because the probe moved the file position to 64.
    DiscFileSeek(sjdata.dataFd, 0, 0);
    bool read = DiscFileReadInto(sjdata.dataFd, iopBytes(header), headerSize) == s32(headerSize);
    if (!read) NimbrelPrint("[SjDATA:    ] Failed to read datafile header!\n");
    for (u32 i = 0; read && i < count; ++i) {
        const u8* entry = iopBytes(header) + SJDF_HEAD_SIZE + i * SJDF_ENTRY_SIZE;
        SjdataEntry restored{restoreName(entry), le32(entry + SJDF_ENTRY_OFFSET), le32(entry + SJDF_ENTRY_DATA_SIZE)};
        // Checking offset first keeps fileSize - offset from wrapping. In a 1000-byte file, offset
        // 100 with size 0xFFFFFFF0 is refused.
        if (restored.offset > fileSize || restored.size > fileSize - restored.offset) {
            NimbrelPrint("[SjDATA:    ] entry \"%s\" lies past the end of the datafile\n", restored.name.c_str());
            NimbrelPrint("[SjDATA:    ] Invalid datafile!\n");
            read = false;
            break;
        }
        sjdata.entries.push_back(restored);
    }
    IopHeapFree(header);
    if (!read) sjdata.entries.clear();
    return read;
}

// Once started, this returns at once, so the table is read once per reset. The buffer is kept even
// when a later step fails. A negative seek result becomes size 0, which readHeader refuses as
// smaller than the head.
bool start() {
    if (sjdata.started) return true;
    NimbrelPrint("[SjDATA:    ] Nimbrel sjdata driver v1.00\n");
    NimbrelPrint("[SjDATA:    ] Initializing sjdata file driver.\n");
    if (!sjdata.buffer) sjdata.buffer = IopHeapAlloc(SJDATA_PIECE + 1);
    if (!sjdata.buffer) {
        NimbrelPrint("[SjDATA:    ] Failed to allocate memory! (file buffer)\n");
        return false;
    }
    if (!openDataFile()) return false;
    s32 fileSize = DiscFileSeek(sjdata.dataFd, 0, 2);
    DiscFileSeek(sjdata.dataFd, 0, 0);
    bool ok = readHeader(u32(fileSize < 0 ? 0 : fileSize));
    // Closed whatever the result; SjdataRead reopens the file when it needs it.
    closeDataFile();
    if (!ok) return false;
    sjdata.started = true;
    NimbrelPrint("[SjDATA:    ] Initilisation complete. Datafile: %s\n", SjdataDataFile.c_str());
    return true;
}

// Valid descriptors are 0 to 15 and must be marked in use.
bool slotOpen(s32 fd) { return fd >= 0 && fd < SJDATA_SLOTS && sjdata.slots[fd].inUse; }

// One piece: n bytes at position, decoded with the stored byte before them.
s32 readPiece(const SjdataSlot& slot, u32 position, u32 n, u8* target, bool single) {
    // Each stored byte is the plain byte XORed with the stored byte before it. Position 0 has no
    // predecessor and uses 0; later pieces also read the preceding stored byte. For example,
    // stored 0x12 0x34 at positions 0 and 1 give 0x12 and 0x26.
    u32 back = position ? 1 : 0;
    s32 wanted = s32(slot.offset + position - back);
    s32 at = DiscFileSeek(sjdata.dataFd, wanted, 0);
    // Both branches return -2; single only picks the shorter message.
    if (at != wanted && single) {
        NimbrelPrint("[SjDATA:    ] ERROR: Read lseek failed! Pos = 0x%X\n", position);
        return -2;
    }
    if (at != wanted) {
        NimbrelPrint("[SjDATA:    ] ERROR: Read lseek failed! Pos = 0x%X Offset = 0x%X Ret = %d\n", position, slot.offset, at);
        return -2;
    }
    u8* piece = iopBytes(sjdata.buffer);
    // n is at most SJDATA_PIECE, so n plus the back byte fits the SJDATA_PIECE + 1 buffer.
    if (DiscFileReadInto(sjdata.dataFd, piece, n + back) != s32(n + back)) {
        NimbrelPrint("[SjDATA:    ] ERROR: Failed to read file! (packet mode)\n");
        return -3;
    }
    u8 before = back ? piece[0] : 0;
    for (u32 i = 0; i < n; ++i) {
        u8 stored = piece[back + i];
        target[i] = stored ^ before;
        before = stored;
    }
    return s32(n);
}

}  // namespace

void SjdataReset() {
    // The disc file table is reset beside this one: the slot is simply forgotten.
    sjdata.dataFd = -1;
    sjdata.started = false;
    sjdata.buffer = 0;
    sjdata.entries.clear();
    std::memset(sjdata.slots, 0, sizeof sjdata.slots);
}

// Returns -1 if the driver cannot start or the name is unknown, -2 for any mode but 1, and -3 if
// all 16 slots are busy. Otherwise it returns the lowest free slot. Names match exactly, and with
// duplicates the first entry wins.
s32 SjdataOpen(const char* name, s32 mode) {
    if (!start()) return -1;
    NimbrelPrint("[SjDATA:open] name=\"%s\", mode=%d\n", name, mode);
    const SjdataEntry* found = nullptr;
    for (const SjdataEntry& entry : sjdata.entries)
        if (entry.name == name) {
            found = &entry;
            break;
        }
    if (!found) return -1;
    if (mode != 1) return -2;
    for (s32 fd = 0; fd < SJDATA_SLOTS; ++fd) {
        if (sjdata.slots[fd].inUse) continue;
        // The slot copies the entry's offset and size and starts at position 0, so reads never
        // look at the entry table again.
        sjdata.slots[fd] = {true, found->offset, found->size, 0};
        NimbrelPrint("[SjDATA:    ] internal fd=%d\n", fd);
        return fd;
    }
    return -3;
}

// The size is clamped to the bytes left in the entry, to the target's room (0 when data is null)
// and to DISC_READ_LIMIT, then read in pieces. For example, 0x9000 bytes are read as 0x4000,
// 0x4000 and 0x1000. A failing piece returns its error, and the pieces already read stay counted
// in the position.
s32 SjdataRead(s32 fd, const GuestBlock& target, u32 size) {
    NimbrelPrint("[SjDATA:read] fd=%d, buffer=0x%08X, size=%d\n", fd, GuestAddressOf(target), s32(size));
    if (!slotOpen(fd)) {
        NimbrelPrint("[SjDATA:    ] ERROR: File does not appear to be open!\n");
        return -1;
    }
    if (!openDataFile()) return -1;
    SjdataSlot& slot = sjdata.slots[fd];
    u32 left = slot.position < slot.size ? slot.size - slot.position : 0;
    u32 room = target.data ? target.size : 0;
    if (size > left) size = left;
    if (size > room) size = room;
    if (size > DISC_READ_LIMIT) size = DISC_READ_LIMIT;
    u32 done = 0;
    while (done < size) {
        u32 n = size - done < SJDATA_PIECE ? size - done : SJDATA_PIECE;
        // single is true when the whole request fits in one piece.
        s32 got = readPiece(slot, slot.position, n, target.data + done, size <= SJDATA_PIECE);
        if (got < 0) return got;
        done += n;
        slot.position += n;
    }
    return s32(done);
}

// The driver is read-only: any nonzero write answers -1, and a zero-size write answers 0.
s32 SjdataWrite(s32, const GuestBlock&, u32 size) { return size ? -1 : 0; }

// whence 0, 1 and 2 are counted from the entry's start, the current position and the entry's end.
// The sum is formed in 64 bits so it cannot wrap, then clamped to the entry. With size 100,
// SEEK_END -10 gives 90, and SEEK_CUR +500 from there gives 100.
s32 SjdataSeek(s32 fd, s32 offset, s32 whence) {
    const char* names[] = {"SEEK_SET", "SEEK_CUR", "SEEK_END"};
    NimbrelPrint("[SjDATA:seek] fd=%d, offset=%d, whence=%s\n", fd, offset, whence >= 0 && whence < 3 ? names[whence] : "?");
    if (!slotOpen(fd)) {
        NimbrelPrint("[SjDATA:lseek] ERROR: File does not appear to be open!\n");
        return -1;
    }
    SjdataSlot& slot = sjdata.slots[fd];
    s64 position;
    switch (whence) {
    case 0: position = offset; break;
    case 1: position = s64(slot.position) + offset; break;
    case 2: position = s64(slot.size) + offset; break;
    default: return -1;
    }
    // Kept inside the entry: a position outside it would read another entry's bytes.
    if (position < 0) position = 0;
    if (position > s64(slot.size)) position = slot.size;
    slot.position = u32(position);
    return s32(slot.position);
}

// Freeing the last slot in use also closes the data file; the next read reopens it.
s32 SjdataClose(s32 fd) {
    NimbrelPrint("[SjDATA:close] fd=%d\n", fd);
    if (!slotOpen(fd)) {
        NimbrelPrint("[SjDATA:      ] ERROR: File does not appear to be open!\n");
        return -1;
    }
    sjdata.slots[fd].inUse = false;
    for (const SjdataSlot& slot : sjdata.slots)
        if (slot.inUse) return 0;
    closeDataFile();
    return 0;
}
