// The GIF register window (special-area offsets 0x3000-0x37EF).
#pragma once

void GIFUpdate();
