// The GIF register window (special-area offsets 0x3000-0x37EF).
#pragma once

#include "memory/special_area.h"

// The notices its window leaves, kept in the kernel record and bound where it
// is defined. GIFUpdate acts on them.
extern AccessNotice& GifWriteNotice;
extern AccessNotice& GifReadNotice;
void GIFUpdate();
