// The disc file driver the file, module and sjdata services reach for
// "cdrom" and "cdfs" paths: up to 16 files open at once, read-only.
#pragma once

#include "base/types.h"
#include "plugins/sif/nimbrel_host.h"

constexpr s32 DISC_FILE_SLOTS = 16;
// The only open mode the driver serves.
constexpr s32 DISC_OPEN_READ = 1;
// Answers are signed 32-bit counts, so one read moves at most this many bytes.
constexpr u32 DISC_READ_LIMIT = 0x7FFFFFFF;

// sceCdInit: the driver's start-up lines; the table is cleared once per process.
void DiscFilesInit();
// Forgets every open file (a fresh plugin state).
void DiscFilesReset();

// Size of a file on the disc, or -1 when the disc does not hold it.
s64 DiscFileSize(const char* path);
// Slot 0-15; -1 not found, -2 a mode other than read, -3 no free slot.
s32 DiscFileOpen(const char* path, s32 mode);
// Whether a slot holds an open file (quietly: no log line for one that does not).
bool DiscFileIsOpen(s32 fd);
s32 DiscFileClose(s32 fd);
// Bytes read into target (at most its size); 0 at the end or on a failed
// read, -1 for a slot not open.
s32 DiscFileRead(s32 fd, const GuestBlock& target, u32 size);
// The same into host memory (the sjdata driver's buffers).
s32 DiscFileReadInto(s32 fd, u8* target, u32 size);
s32 DiscFileWrite(s32 fd, const GuestBlock& source, u32 size);
// New position, clamped to the file; -1 for a slot not open or a bad whence.
s32 DiscFileSeek(s32 fd, s32 offset, s32 whence);
