// The OpenGL side of image transfers: IMAGE data drawn into the displayed
// picture, and local-to-local copies as copies of screen pixels.
#pragma once

#include "base/types.h"

void GsTransferToScreen(const u32* words, u32 wordCount);
void GsLocalToLocalCopy();
