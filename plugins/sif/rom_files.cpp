// The files of rom0: and the table of the guest's open ROM files.
#include "plugins/sif/rom_files.h"

#include <cerrno>
#include <cstring>

namespace {

struct RomFile {
    const char* name;
    const u8* bytes;
    u32 size;
};

// sizeof keeps the NUL after the line feed: the file is 16 bytes, as on the console.
const RomFile romFiles[] = {
    {"ROMVER", reinterpret_cast<const u8*>(ROM_VERSION_TEXT), sizeof ROM_VERSION_TEXT},
};

// Open mode bits that ask to write, create, truncate or append.
constexpr u32 WRITING_MODE_BITS = 0x0702;

struct RomSlot {
    const RomFile* file;  // null: free
    u32 position;
};
RomSlot slots[ROM_FILE_SLOTS];

const RomFile* findFile(const char* name) {
    // "rom0:ROMVER" and "rom0:/ROMVER" name the same file.
    while (*name == '/' || *name == '\\') ++name;
    for (const RomFile& file : romFiles)
        if (std::strcmp(file.name, name) == 0) return &file;
    return nullptr;
}

RomSlot* openSlot(s32 fd) {
    if (fd < 0 || fd >= ROM_FILE_SLOTS || !slots[fd].file) return nullptr;
    return &slots[fd];
}

}  // namespace

bool RomFileIsOpen(s32 fd) { return openSlot(fd) != nullptr; }

s32 RomFileOpen(const char* name, u32 mode) {
    const RomFile* file = findFile(name);
    if (!file) {
        errno = ENOENT;
        return -1;
    }
    if (mode & WRITING_MODE_BITS) {
        errno = EACCES;
        return -1;
    }
    for (s32 fd = 0; fd < ROM_FILE_SLOTS; ++fd) {
        if (!slots[fd].file) {
            slots[fd] = {file, 0};
            return fd;
        }
    }
    errno = EMFILE;
    return -1;
}

s32 RomFileClose(s32 fd) {
    RomSlot* slot = openSlot(fd);
    if (!slot) return -1;
    *slot = {};
    return 0;
}

s32 RomFileRead(s32 fd, const GuestBlock& target, u32 size) {
    RomSlot* slot = openSlot(fd);
    if (!slot) return -1;
    u32 left = slot->file->size - slot->position;
    u32 count = BlockCopyIn(target, 0, slot->file->bytes + slot->position, size < left ? size : left);
    slot->position += count;
    return s32(count);
}

s32 RomFileSeek(s32 fd, s32 offset, s32 whence) {
    RomSlot* slot = openSlot(fd);
    if (!slot || whence < 0 || whence > 2) return -1;
    s64 base = whence == 0 ? 0 : whence == 1 ? s64(slot->position) : s64(slot->file->size);
    s64 position = base + offset;
    if (position < 0) position = 0;
    if (position > s64(slot->file->size)) position = slot->file->size;
    slot->position = u32(position);
    return s32(position);
}

void RomFilesReset() {
    for (RomSlot& slot : slots) slot = {};
}
