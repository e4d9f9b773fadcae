// The PS2E GS entries Quillra exports, with C linkage: declared once, for
// the host and for us, in plugins/gs_entries.h.
#pragma once

#include "plugins/gs_entries.h"
