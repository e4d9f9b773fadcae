// The disc file driver the file and module services reach for "cdrom" and
// "cdfs" paths. Discs are not served yet: every entry logs and fails.
#pragma once

#include "base/types.h"
#include "plugins/sif/nimbrel_host.h"

// Size of a file on the disc, or -1 when the disc does not hold it.
s64 DiscFileSize(const char* path);
// Driver descriptor (0-15) or -1.
s32 DiscFileOpen(const char* path);
s32 DiscFileClose(s32 fd);
s32 DiscFileRead(s32 fd, const GuestBlock& target, u32 size);
s32 DiscFileWrite(s32 fd, const GuestBlock& source, u32 size);
s32 DiscFileSeek(s32 fd, s32 offset, s32 whence);
