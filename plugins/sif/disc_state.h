// What the disc servers remember between calls: media mode, tray and head position.
#pragma once

#include "base/types.h"

constexpr u32 MEDIA_CD = 1;
constexpr u32 MEDIA_DVD = 2;

struct DiscState {
    u32 mediaMode;
    bool trayOpened;
    u32 currentSector;  // kept as the drive would; nothing reads it back
};
extern DiscState Disc;

// Media CD, tray closed, head at sector 0, no directory listing kept.
void DiscStateReset();
void HomebrewCdReset();

struct RpcCall;
// sceCdTrayReq as the S command server and the homebrew CD server answer it.
void DiscTrayRequest(const RpcCall& call, const char* tag);
