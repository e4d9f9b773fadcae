// The register-window rules VIF0 and VIF1 share.
#include "memory/r5900_memory.h"
#include "vu/VIF_main.h"

// RST is tested before STC, so a value of 9 (both bits) resets the decoder and zeroes STAT and
// NUM, then clears the stall bits in the already zeroed STAT.
void VifActOnFbrst(u32 statOffset, u32 fbrstOffset, void (*resetDecoder)(), u64 value) {
    if (value & VIF_FBRST_RST) {
        resetDecoder();
        SpecialAreaWriteW(statOffset, 0);
        SpecialAreaWriteW(statOffset + VIF_REG_NUM, 0);
        SpecialAreaWriteW(fbrstOffset, SpecialAreaReadW(fbrstOffset) & ~VIF_FBRST_RST);
    }
    if (value & VIF_FBRST_STC) SpecialAreaWriteW(statOffset, SpecialAreaReadW(statOffset) & ~VIF_STAT_STALLS);
}

// Only MRK is cleared; every other STAT bit is read back and kept.
void VifClearMarkFlag(u32 statOffset) {
    SpecialAreaWriteW(statOffset, SpecialAreaReadW(statOffset) & ~VIF_STAT_MRK);
}
