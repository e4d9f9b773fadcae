// The IOP replacement image the guest asked for, as four ASCII digits, and the
// table that names an image from its file size.
#pragma once

#include "base/types.h"

// Four digits and a terminator; "2000" until the guest resets the IOP.
extern char IopVersion[5];

void IopVersionReset();
// The four characters as one little-endian word (first character in the low byte).
u32 IopVersionWord();
// "2100" or lower, compared as four characters (older images take the open path from byte 4).
bool IopVersionAtMost2100();
// The name of the first image of that file size, or null.
const char* IopImageNameForSize(s64 size);
// The IOP reset request: names an image (by disc file size or by "IOPRP" and digits).
void IopVersionFromResetText(const char* text);
