// The sjdata data-file driver the file service reaches for "sjdata" paths:
// named entries of one SJDF file on the disc, stored chained, read back plain.
#pragma once

#include <string>

#include "base/types.h"
#include "plugins/sif/nimbrel_host.h"

// Files open at once.
constexpr s32 SJDATA_SLOTS = 16;
// Longest data-file path kept.
constexpr u32 SJDATA_PATH_LIMIT = 255;
extern std::string SjdataDataFile;

// SJDF layout: magic, entry count, then 64-byte entries after a 16-byte head.
constexpr u32 SJDF_HEAD_SIZE = 16;
constexpr u32 SJDF_ENTRY_SIZE = 64;
constexpr u32 SJDF_ENTRY_OFFSET = 56;
constexpr u32 SJDF_ENTRY_DATA_SIZE = 60;
// Every byte of a stored entry name is this much above the name's own byte
// (modulo 256); the driver subtracts it. Our writer (scripts/make_sjdf.py)
// adds it, so the two agree by construction.
constexpr u8 SJDF_NAME_SHIFT = 0x80;
// Largest piece read at once; each piece after the first also rereads the
// byte before it, so the buffer holds one more.
constexpr u32 SJDATA_PIECE = 0x4000;

s32 SjdataOpen(const char* name, s32 mode);
s32 SjdataClose(s32 fd);
s32 SjdataRead(s32 fd, const GuestBlock& target, u32 size);
s32 SjdataWrite(s32 fd, const GuestBlock& source, u32 size);
s32 SjdataSeek(s32 fd, s32 offset, s32 whence);
// Forgets the entries, slots and buffers (a fresh plugin state).
void SjdataReset();
