// VU1 XGKICK: one GIF packet from VU1 data memory to the GS plugin, read
// within data memory and wrapping at its end as the console does.
#include <cstring>

#include "memory/r5900_memory.h"
#include "vu/r5900_cop2_micromode.h"

namespace {

constexpr u32 QUADWORD_BYTES = 16;
constexpr u32 DATA_QUADWORDS = VU1_MEMORY_SIZE / QUADWORD_BYTES;

// A packet that wraps is handed over from here, in the order the console
// reads it; the plugin reads at most one data memory's worth of quadwords.
alignas(16) u8 wrappedPacket[VU1_MEMORY_SIZE];

const u32* quadword(u32 index) {
    return reinterpret_cast<const u32*>(VectorUnit1.DataMemory + (index % DATA_QUADWORDS) * QUADWORD_BYTES);
}

// Quadwords a GIF tag's data occupies, as the plugin's packet walk counts them.
u32 tagDataQuadwords(const u32* tag) {
    const u32 nloop = tag[0] & 0x7FFF;
    const u32 flg = (tag[1] >> 26) & 3;
    u32 nreg = (tag[1] >> 28) & 0xF;
    if (nreg == 0) nreg = 16;
    if (flg == 0) return nloop * nreg;            // PACKED: one quadword an item
    if (flg == 1) return (nloop * nreg + 1) / 2;  // REGLIST: two items a quadword
    return nloop;                                  // IMAGE
}

// Quadwords from the first tag to the end of the tag with EOP, at most the
// whole data memory.
u32 packetQuadwords(u32 start) {
    u32 position = 0;
    while (position < DATA_QUADWORDS) {
        const u32* tag = quadword(start + position);
        position += 1 + tagDataQuadwords(tag);
        if (tag[0] & 0x8000) break;  // EOP
    }
    return position < DATA_QUADWORDS ? position : DATA_QUADWORDS;
}

const u32* packetInOrder(u32 start) {
    const u32 firstPart = DATA_QUADWORDS - start;
    std::memcpy(wrappedPacket, quadword(start), firstPart * QUADWORD_BYTES);
    std::memcpy(wrappedPacket + firstPart * QUADWORD_BYTES, VectorUnit1.DataMemory, start * QUADWORD_BYTES);
    return reinterpret_cast<const u32*>(wrappedPacket);
}

}  // namespace

// The packet goes in place unless it runs past the end of data memory; then
// the plugin gets a copy in wrap order, so what it reads never depends on
// what lies beyond VU1's memory.
void Vu1KickPacket(u32 quadwordIndex) {
    if (!MemoryDevices.GSgifTransfer2) return;
    const u32 start = quadwordIndex % DATA_QUADWORDS;
    const u32 quadwords = packetQuadwords(start);
    VuChargedPairs += quadwords * VU_PAIRS_PER_KICKED_QUADWORD;
    const bool wraps = start + quadwords > DATA_QUADWORDS;
    MemoryDevices.GSgifTransfer2(wraps ? packetInOrder(start) : quadword(start));
}
