// What the kernel keeps for a program between calls besides threads and
// handlers: the OSD configuration and the V-blank flag words.
#pragma once

#include "base/types.h"

// The extended OSD configuration block that GetOsdConfigParam2 and
// SetOsdConfigParam2 copy from and to (offset and size are bounded to it).
constexpr u32 OSD_CONFIG2_SIZE = 16;

struct KernelSettings {
    u32 OsdConfig;                   // the word GetOsdConfigParam answers
    u8 OsdConfig2[OSD_CONFIG2_SIZE];
    u32 VSyncFlagAddress;            // SetVSyncFlag: word set to 1 at each V-blank start (0: none)
    u32 VSyncCsrAddress;             // doubleword given GS CSR at each V-blank start (0: none)
};

// The console's defaults (English, 4:3, RGB, no V-blank flag words).
void ResetKernelSettings();
// SetVSyncFlag's stores, made when V-blank start is raised.
void StoreVSyncFlags();
