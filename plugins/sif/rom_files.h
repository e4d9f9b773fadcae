// The read-only rom0: device the file service serves from the plugin itself:
// the few files of the console's ROM that start-up code reads. No host file
// stands behind them, and nothing is ever written.
#pragma once

#include "base/types.h"
#include "plugins/sif/nimbrel_host.h"

constexpr s32 ROM_FILE_SLOTS = 16;
// The console's version text: ROM 1.60, region E, console type C, built
// 2001-07-04, as the ROMVER file holds it (with its line feed and NUL).
constexpr char ROM_VERSION_TEXT[] = "0160EC20010704\n";

// Slot 0-15; -1 with errno ENOENT for a name the ROM does not hold, EACCES
// for any mode that writes, EMFILE when every slot is taken.
s32 RomFileOpen(const char* name, u32 mode);
// Whether a slot holds an open file.
bool RomFileIsOpen(s32 fd);
s32 RomFileClose(s32 fd);
// Bytes copied into target (at most its size); 0 at the end; -1 for a slot not open.
s32 RomFileRead(s32 fd, const GuestBlock& target, u32 size);
// New position, clamped to the file; -1 for a slot not open or a bad whence.
s32 RomFileSeek(s32 fd, s32 offset, s32 whence);
// Forgets every open file (a fresh plugin state).
void RomFilesReset();
