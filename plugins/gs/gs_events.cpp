// GS events: SIGNAL and LABEL update their ids under the packet's mask,
// SIGNAL and FINISH set their CSR bits, and an event whose IMR bit is clear
// is passed to the host, which raises the GS interrupt.
#include "plugins/gs/gs_events.h"

GsEventState GsEvents;

namespace {

// The low word of a SIGNAL or LABEL value is the id, the high word its mask:
// only the id's bits under the mask change.
u32 maskedId(u32 old, u64 value) {
    const u32 id = u32(value), mask = u32(value >> 32);
    return (old & ~mask) | (id & mask);
}

void raise(u32 csrBit) {
    GsEvents.csrEvents |= csrBit;
    const bool masked = (GsEvents.IMR >> GS_IMR_SHIFT) & csrBit;
    if (!masked && GsEvents.notify) GsEvents.notify(csrBit);
}

}  // namespace

void GsEventsReset() {
    GsEvents.csrEvents = 0;
    GsEvents.IMR = GS_IMR_RESET;
    GsEvents.SIGID = 0;
    GsEvents.LBLID = 0;
}

void GsWriteEventRegister(u32 number, u64 value) {
    switch (number) {
    case GS_SIGNAL:
        GsEvents.SIGID = maskedId(GsEvents.SIGID, value);
        raise(GS_CSR_SIGNAL);
        break;
    case GS_FINISH: raise(GS_CSR_FINISH); break;
    case GS_LABEL: GsEvents.LBLID = maskedId(GsEvents.LBLID, value); break;
    default: break;
    }
}

void GsClearCsrEvents(u64 value) { GsEvents.csrEvents &= ~(u32(value) & GS_CSR_EVENTS); }
