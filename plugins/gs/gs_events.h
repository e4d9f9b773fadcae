// The GS events a GIF packet raises (SIGNAL, FINISH, LABEL), their bits in
// CSR, the interrupt mask IMR and the ids in SIGLBLID, and how the host hears
// of an unmasked event. One process-wide record, GsEvents.
#pragma once

#include "base/types.h"
#include "plugins/gs_entries.h"

// General registers of the events.
constexpr u32 GS_SIGNAL = 0x60;
constexpr u32 GS_FINISH = 0x61;
constexpr u32 GS_LABEL = 0x62;

// Privileged registers of the events (physical addresses).
constexpr u32 GS_IMR = 0x12001010;
constexpr u32 GS_SIGLBLID = 0x12001080;

// CSR bits of the events; writing 1 to one clears it.
constexpr u32 GS_CSR_SIGNAL = 1u << 0;
constexpr u32 GS_CSR_FINISH = 1u << 1;
constexpr u32 GS_CSR_HSINT = 1u << 2;
constexpr u32 GS_CSR_VSINT = 1u << 3;
constexpr u32 GS_CSR_EDWINT = 1u << 4;
constexpr u32 GS_CSR_EVENTS = GS_CSR_SIGNAL | GS_CSR_FINISH | GS_CSR_HSINT | GS_CSR_VSINT | GS_CSR_EDWINT;
// An event's IMR mask bit sits 8 bits above its CSR bit.
constexpr u32 GS_IMR_SHIFT = 8;
// IMR after a reset: every event masked.
constexpr u64 GS_IMR_RESET = 0x7F00;

struct GsEventState {
    u32 csrEvents;  // the CSR event bits set and not yet cleared
    u64 IMR;        // bits 8-12 mask SIGNAL, FINISH, HSINT, VSINT, EDWINT
    u32 SIGID;      // SIGLBLID bits 0-31
    u32 LBLID;      // SIGLBLID bits 32-63
    GSeventFn notify;  // the host's, or null when it gave none
};

extern GsEventState GsEvents;

// The reset state (the host's callback stays).
void GsEventsReset();
// SIGNAL, FINISH or LABEL written through a GIF packet.
void GsWriteEventRegister(u32 number, u64 value);
// CSR written by the host: a 1 clears the event bit.
void GsClearCsrEvents(u64 value);
