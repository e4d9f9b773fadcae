// The disc file driver: a table of 16 open files read sector by sector.
#include "plugins/sif/disc_files.h"

#include <cstring>

#include "plugins/sif/disc_reader.h"

namespace {

// One open file: size in bytes, the disc sector where the file starts, and the read position as a
// byte offset into the file. inUse marks the slot as taken.
struct DiscFile {
    bool inUse;
    u32 size;
    u32 sector;
    u32 position;
};
// The slot index is the file descriptor handed to callers.
DiscFile discFiles[DISC_FILE_SLOTS];
bool discFilesStarted = false;

// The bounds test runs before indexing, so a negative fd or one of 16 and above is rejected
// without touching the table.
bool slotOpen(s32 fd) { return fd >= 0 && fd < DISC_FILE_SLOTS && discFiles[fd].inUse; }

// Reads a part of one sector through a bounce buffer.
bool readPartial(u32 sector, u32 from, u32 count, u8* target) {
    u8 buffer[DISC_SECTOR];
    if (!DiscReadSector(sector, buffer)) return false;
    std::memcpy(target, buffer + from, count);
    return true;
}

// Reads in three parts: the rest of a partly read first sector, then all whole sectors in one
// call, then the head of the last sector. For example, starting half-way into a sector and reading
// two sectors' worth gives half a sector, one whole sector, then half a sector.
bool readSpan(const DiscFile& file, u32 size, u8* target) {
    u32 sector = file.sector + file.position / DISC_SECTOR;
    u32 offset = file.position % DISC_SECTOR;
    u32 done = 0;
    if (offset) {
        // The first part stops at whichever comes first, the end of that sector or the end of the
        // request.
        u32 part = size < DISC_SECTOR - offset ? size : DISC_SECTOR - offset;
        if (!readPartial(sector++, offset, part, target)) return false;
        done = part;
    }
    u32 whole = (size - done) / DISC_SECTOR;
    if (whole) {
        if (!DiscReadSectors(sector, whole, target + done, u64(whole) * DISC_SECTOR, SectorFormOfMode(0))) return false;
        sector += whole;
        done += whole * DISC_SECTOR;
    }
    if (done < size) return readPartial(sector, 0, size - done, target + done);
    return true;
}

}  // namespace

bool DiscFileIsOpen(s32 fd) { return slotOpen(fd); }

// The start-up lines print on every call; the table is cleared only on the first.
void DiscFilesInit() {
    NimbrelPrint("[CDVDisodrv:init] CDVD Filesystem v1.00\n");
    NimbrelPrint("[CDVDisodrv     ] Initializing '%s' file driver.\n", "cdfs");
    if (discFilesStarted) return;
    discFilesStarted = true;
    DiscFilesReset();
}

void DiscFilesReset() { std::memset(discFiles, 0, sizeof discFiles); }

s64 DiscFileSize(const char* path) {
    DiscEntry entry;
    if (DiscLookup(path, entry) != 1) return -1;
    return entry.size;
}

s32 DiscFileOpen(const char* path, s32 mode) {
    DiscEntry entry;
    if (DiscLookup(path, entry) != 1) return -1;
    // The lookup comes before the mode check, so a missing file answers -1 even when the mode is
    // also wrong.
    if (mode != DISC_OPEN_READ) return -2;
    // Takes the lowest free slot.
    for (s32 fd = 0; fd < DISC_FILE_SLOTS; ++fd) {
        if (discFiles[fd].inUse) continue;
        discFiles[fd] = {true, entry.size, entry.sector, 0};
        NimbrelPrint("[CDVDisodrv:open] internal fd=%d\n", fd);
        NimbrelPrint("[CDVDisodrv     ] tocEntry.fileSize = %d\n", s32(entry.size));
        return fd;
    }
    return -3;
}

s32 DiscFileClose(s32 fd) {
    if (!slotOpen(fd)) {
        NimbrelPrint("[CDVDisodrv:close] ERROR: File does not appear to be open!\n");
        return -1;
    }
    NimbrelPrint("[CDVDisodrv:close] internal fd %d\n", fd);
    discFiles[fd].inUse = false;
    return 0;
}

s32 DiscFileReadInto(s32 fd, u8* target, u32 size) {
    if (!slotOpen(fd)) {
        NimbrelPrint("[CDVDisodrv:read] ERROR: File does not appear to be open!\n");
        return -1;
    }
    DiscFile& file = discFiles[fd];
    // The size is clamped first to the rest of the file and then to DISC_READ_LIMIT. A failed read
    // leaves position unchanged, so a retry asks for the same bytes.
    if (file.position >= file.size) return 0;
    u32 left = file.size - file.position;
    if (size > left) size = left;
    if (size > DISC_READ_LIMIT) size = DISC_READ_LIMIT;
    if (size == 0) return 0;
    u32 first = file.sector + file.position / DISC_SECTOR;
    u32 last = file.sector + (file.position + size - 1) / DISC_SECTOR;
    NimbrelPrint("[CDVDisodrv:read] read sectors 0x%08X to 0x%08X\n", first, last);
    if (!readSpan(file, size, target)) {
        NimbrelPrint("[CDVDisodrv:    ] Couldn't Read from file for some reason\n");
        return 0;
    }
    file.position += size;
    return s32(size);
}

s32 DiscFileRead(s32 fd, const GuestBlock& target, u32 size) {
    // A block without data has no room, so the read moves nothing and answers 0.
    u32 room = target.data ? target.size : 0;
    return DiscFileReadInto(fd, target.data, size < room ? size : room);
}

// Any nonzero write is refused; a write of zero bytes answers 0.
s32 DiscFileWrite(s32, const GuestBlock&, u32 size) { return size ? -1 : 0; }

// whence 0 seeks from the start, 1 from the current position and 2 from the end. The sum is taken
// in 64 bits and clamped to the range 0 to size. For a 100-byte file, whence 2 with offset -10
// gives 90, and with offset +10 gives 100.
s32 DiscFileSeek(s32 fd, s32 offset, s32 whence) {
    if (!slotOpen(fd)) {
        NimbrelPrint("[CDVDisodrv:lseek] ERROR: File does not appear to be open!\n");
        return -1;
    }
    DiscFile& file = discFiles[fd];
    s64 position;
    switch (whence) {
    case 0: position = offset; break;
    case 1: position = s64(file.position) + offset; break;
    case 2: position = s64(file.size) + offset; break;
    default: return -1;
    }
    if (position < 0) position = 0;
    if (position > s64(file.size)) position = file.size;
    file.position = u32(position);
    return s32(file.position);
}
