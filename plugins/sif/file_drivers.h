// The drivers behind the file service: host files, the disc, the sjdata data
// file and rom0:. A descriptor handed to the guest names its driver in bits 5
// and 6 and its slot in that driver in bits 0-4, so the driver of every later
// call is one table row away.
#pragma once

#include <string>

#include "base/types.h"
#include "plugins/sif/nimbrel_host.h"

// Bits 0-4: the slot; bits 5-6: the driver. No descriptor we hand out reaches
// bit 7, so 0x80 and up were never ours.
constexpr u32 FD_SLOT_MASK = 0x1F;
constexpr u32 FD_DRIVER_SHIFT = 5;
constexpr u32 FD_LIMIT = 0x80;
constexpr s32 FD_SLOT_LIMIT = s32(FD_SLOT_MASK) + 1;

// One driver: the devices it serves and its operations on its own slots. Each
// answers as the file service answers the guest (a count, a position, 0, or a
// negative error) and logs its own refusals.
struct FileDriver {
    const char* devices[2];  // device names it serves begin with one of these; null ends the list
    u32 tag;                 // bits 5-6 of its descriptors
    // The slot of the opened file, or a negative error.
    s32 (*open)(const std::string& device, const std::string& path, u32 mode);
    s32 (*close)(s32 slot);
    s32 (*read)(s32 slot, const GuestBlock& target, u32 size);
    // size is the guest's word as it came: each driver bounds or refuses it.
    s32 (*write)(s32 slot, const GuestBlock& source, u32 size);
    // whence is 0, 1 or 2; the service refuses any other before asking.
    s32 (*seek)(s32 slot, s32 offset, s32 whence);
};

// The driver of a device ("host0", "cdrom0", ...), or null when none serves it.
const FileDriver* FileDriverOfDevice(const std::string& device);
// The driver a descriptor names, or null when it is no descriptor of ours.
const FileDriver* FileDriverOfDescriptor(u32 fd);
inline s32 FileDescriptorSlot(u32 fd) { return s32(fd & FD_SLOT_MASK); }

// Logs that the service did not hand out fd; -1.
s32 FileDescriptorUnknown(u32 fd);
// A guest size that would run past the store is cut at its end, with a line.
u32 FileSizeWithinGuest(const GuestBlock& block, u32 size, const char* what);
