// The sjdata data-file driver the file service reaches for "sjdata" paths.
// Its data file lives on the disc, which is not served yet: every entry logs
// and fails; the module loader still records the data file's path.
#pragma once

#include <string>

#include "base/types.h"
#include "plugins/sif/nimbrel_host.h"

// Longest data-file path kept.
constexpr u32 SJDATA_PATH_LIMIT = 255;
extern std::string SjdataDataFile;

s32 SjdataOpen(const char* name, s32 mode);
s32 SjdataClose(s32 fd);
s32 SjdataRead(s32 fd, const GuestBlock& target, u32 size);
s32 SjdataWrite(s32 fd, const GuestBlock& source, u32 size);
s32 SjdataSeek(s32 fd, s32 offset, s32 whence);
