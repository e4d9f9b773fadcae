// The console's address map: the five stores and the decoded guest loads and stores.
#include "memory/r5900_memory.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "base/debug_switches.h"
#include "base/print.h"
#include "memory/special_area.h"

u8* MipsMemory = nullptr;
u8* SpecialAreaMemory = nullptr;
u8* GSAreaMemory = nullptr;
u8* BiosMemory = nullptr;
u8* SPRMemory = nullptr;

MemoryDeviceTable MemoryDevices{};
VuMemoryRegion VuMemoryWindow[VU_WINDOW_REGIONS] = {};

u8 MainRamCodePages[CODE_PAGE_COUNT] = {};
void (*MainRamCodeWritten)(u32 index, u32 length) = nullptr;

namespace {

// One span inside main RAM: the translator hears of it when a page it
// touches holds code.
void noteSpan(u32 index, u32 length) {
    // Covers every 4 KiB page from the first byte to the last and makes one call for the whole
    // span as soon as any of those pages holds code. For example, index 0xFF0 with length 0x20
    // tests pages 0 and 1. The caller must pass a length of at least 1 and a span that ends inside
    // main RAM.
    const u32 first = index >> CODE_PAGE_SHIFT, last = (index + length - 1) >> CODE_PAGE_SHIFT;
    for (u32 page = first; page <= last; ++page) {
        if (MainRamCodePages[page]) {
            MainRamCodeWritten(index, length);
            return;
        }
    }
}

}  // namespace

void NoteMainRamWriteRange(u32 index, u32 length) {
    // An empty write, or no translator to notify, costs nothing further.
    if (length == 0 || MainRamCodeWritten == nullptr) return;
    // Capping at 32 MiB means a long copy reports each index at most once, because the two spans
    // below together cover no more than the whole store.
    if (length > MAIN_RAM_SIZE) length = MAIN_RAM_SIZE;
    index &= MAIN_RAM_MASK;
    // Splits a span that wraps. For example, index 0x1FFFFF8 with length 16 gives head = 8, so it
    // notes (0x1FFFFF8, 8) and then (0, 8).
    const u32 head = length < MAIN_RAM_SIZE - index ? length : MAIN_RAM_SIZE - index;
    noteSpan(index, head);
    if (head < length) noteSpan(0, length - head);  // wrapped to the start
}

// Bytes that run past the end of a store wrap, byte by byte, to the start of
// that store: the same rule as main RAM's 32 MiB mirroring, and it keeps every
// access inside its host buffer. A store that is not allocated reads as zeros
// and drops writes.

namespace {

// Each mask equals its store's size minus one, so masking an address yields an index inside that
// store.
constexpr u32 SPECIAL_AREA_MASK = 0xFFFF;
constexpr u32 BIOS_AREA_MASK = 0x3FFFFF;
constexpr u32 SPR_MASK = 0x3FFF;

// The BIOS windows take writes only; their last byte is not part of them.
constexpr u32 BIOS_WINDOW_SPAN = 0x3FFFFE;
// The same BIOS window appears at three bases: physical, cached segment and uncached segment.
constexpr u32 BIOS_WINDOW_BASE_PHYSICAL = 0x1FC00000;
constexpr u32 BIOS_WINDOW_BASE_CACHED = 0x9FC00000;
constexpr u32 BIOS_WINDOW_BASE_UNCACHED = 0xBFC00000;

// Bits a paced CSR read reports: vertical blank and field status. SIGNAL and
// FINISH (bits 0 and 1) are the GS plugin's own events.
constexpr u32 CSR_VBLANK_DW_BITS = 0x32000;
// This value is ORed into byte 0 of every paced CSR read, whichever width it has.
constexpr u8 CSR_VBLANK_LOW_BITS = 0x0C;

// Unsigned subtraction turns base <= ea <= last into one comparison. An ea below base wraps to a
// huge value: with base 0x70000000 and last 0x70003FFF, ea 0x6FFFFFFF gives 0xFFFFFFFF, which is
// greater than 0x3FFF.
constexpr bool inWindow(u32 ea, u32 base, u32 last) { return ea - base <= last - base; }

// The plain cached range ends one byte below the cached BIOS window, so the fast path never takes
// an address that the BIOS write test should see.
static_assert(KSEG0_PLAIN_RAM_LAST == BIOS_WINDOW_BASE_CACHED - 1);

inline bool isPlainMainRam(u32 ea) { return MipsMemoryIsPlainMainRam(ea); }

constexpr u32 accessWidth(DataType type) { return DataTypeWidth(type); }

// The offset is sign-extended to 64 bits before the add, and the sum is truncated. For example,
// base 0xFFFFFFFF80001000 with offset -16 gives 0x80000FF0.
u32 effectiveAddress(u64 address, s32 offset) { return u32(address + u64(s64(offset))); }

// The access that failed does nothing more: a read leaves dest as it was, and a write stores
// nothing.
void reportUnhandled(const char* message) {
    PrintToEmuOutput(message);
    MemoryPauseRun();
}

// index < size and count <= 16 < size for every caller.
void loadFromStore(const u8* store, u32 size, u32 index, u8* out, u32 count) {
    // A store that is not allocated reads as zeros.
    if (store == nullptr) {
        std::memset(out, 0, count);
        return;
    }
    // Takes one memcpy when the run fits before the store's end. Otherwise it copies byte by byte
    // with modulo. For example, size 0x4000, index 0x3FF8 and count 16 take 8 bytes from the end
    // and then 8 from the start.
    if (count <= size - index) {
        std::memcpy(out, store + index, count);
        return;
    }
    for (u32 i = 0; i < count; ++i) out[i] = store[(index + i) % size];
}

void storeToStore(u8* store, u32 size, u32 index, const u8* in, u32 count) {
    if (store == nullptr) return;
    // Only main RAM feeds the code cache; writes to the other stores never reach the translator.
    if (store == MipsMemory) NoteMainRamWriteRange(index, count);
    if (count <= size - index) {
        std::memcpy(store + index, in, count);
        return;
    }
    for (u32 i = 0; i < count; ++i) store[(index + i) % size] = in[i];
}

// Fills dest as a read of this width does: DQ 16 bytes, DW 8, and W/HW/B
// zero-extended to 8 (bytes 8-15 untouched). low64 receives the first 64 bits.
// False for a width code that does not exist.
bool readStore(const u8* store, u32 size, u32 index, void* dest, DataType type, u64* low64) {
    // A width of 0 marks a DataType value outside the five codes.
    const u32 width = accessWidth(type);
    if (width == 0) return false;
    // The bytes are zeroed first, so W, HW and B come out zero-extended to 8 bytes.
    u8 bytes[16] = {};
    loadFromStore(store, size, index, bytes, width);
    std::memcpy(dest, bytes, width < 8 ? 8 : width);
    // For DQ this is the lower half; the device read hooks see only these 64 bits.
    std::memcpy(low64, bytes, 8);
    return true;
}

bool writeStore(u8* store, u32 size, u32 index, const Reg128& value, DataType type) {
    const u32 width = accessWidth(type);
    if (width == 0) return false;
    storeToStore(store, size, index, value.UB, width);
    return true;
}

// Main RAM carries nearly every guest access: a masked index, one edge test
// and a fixed-size copy.
template <u32 Width>
inline void readMainRam(void* dest, u32 ea) {
    // The test index <= size - Width keeps the copy inside the 32 MiB. For example, Width 8 at
    // index 0x1FFFFFC fails that test (0x1FFFFFC > 0x1FFFFF8), so the read takes the wrapping path
    // below: 4 bytes from the end, then 4 from the start.
    const u32 index = ea & MAIN_RAM_MASK;
    const u8* ram = MipsMemory;
    if (ram != nullptr && index <= MAIN_RAM_SIZE - Width) [[likely]] {
        if constexpr (Width >= 8) {
            std::memcpy(dest, ram + index, Width);
        } else {
            u64 value = 0;
            std::memcpy(&value, ram + index, Width);
            std::memcpy(dest, &value, 8);
        }
        return;
    }
    // This path covers both the wrap at the store's end and a main RAM that is not allocated
    // (which reads zeros).
    u8 bytes[16] = {};
    loadFromStore(ram, MAIN_RAM_SIZE, index, bytes, Width);
    std::memcpy(dest, bytes, Width < 8 ? 8 : Width);
}

template <u32 Width>
inline void writeMainRam(const Reg128& value, u32 ea) {
    const u32 index = ea & MAIN_RAM_MASK;
    u8* ram = MipsMemory;
    // The notice comes after the copy. A span of 16 bytes or fewer can touch no more than two
    // pages, which is all NoteMainRamWrite tests.
    if (ram != nullptr && index <= MAIN_RAM_SIZE - Width) [[likely]] {
        std::memcpy(ram + index, value.UB, Width);
        NoteMainRamWrite(index, Width);
        return;
    }
    // storeToStore drops the write when RAM is not allocated. Otherwise it wraps the bytes and
    // reports both pieces through NoteMainRamWriteRange.
    storeToStore(ram, MAIN_RAM_SIZE, index, value.UB, Width);
}

// The switch picks the template instance, so each width gets a fixed-size copy.
inline void readMainRamAs(void* dest, DataType type, u32 ea) {
    switch (type) {
    case DataType::DQ: readMainRam<16>(dest, ea); return;
    case DataType::DW: readMainRam<8>(dest, ea); return;
    case DataType::W: readMainRam<4>(dest, ea); return;
    case DataType::HW: readMainRam<2>(dest, ea); return;
    case DataType::B: readMainRam<1>(dest, ea); return;
    }
    reportUnhandled("Mem:Read DataType Not Handled\n");
}

inline void writeMainRamAs(const Reg128& value, DataType type, u32 ea) {
    switch (type) {
    case DataType::DQ: writeMainRam<16>(value, ea); return;
    case DataType::DW: writeMainRam<8>(value, ea); return;
    case DataType::W: writeMainRam<4>(value, ea); return;
    case DataType::HW: writeMainRam<2>(value, ea); return;
    case DataType::B: writeMainRam<1>(value, ea); return;
    }
    reportUnhandled("Mem:Write DataType Not Handled\n");
}

void callDevice(void (*entry)()) {
    if (entry != nullptr) entry();
}

// ---- Special area: register images, then the device whose window holds the offset.

const RegisterWindow* windowAt(u32 o) {
    // A linear scan in table order; the first window that contains o wins, and null means no
    // device owns the offset.
    for (int i = 0; i < SpecialAreaWindowCount; ++i) {
        if (inWindow(o, SpecialAreaWindows[i].first, SpecialAreaWindows[i].last)) return &SpecialAreaWindows[i];
    }
    return nullptr;
}

void notifySpecialWrite(u32 o, u64 written) {
    // The hook receives the low 64 bits of the value whatever the width, after the store already
    // holds the new bytes.
    const RegisterWindow* window = windowAt(o);
    if (window != nullptr && window->written != nullptr) window->written(o, written);
}

// The bytes of a store that fall on D_STAT are the bits written; the others
// count as 0, which changes nothing under its rule.
void applyDmacStatusRule(u8* store, const Reg128& value, u32 width, u32 o, u32 statusBefore) {
    // The rule applies only when the store overlaps the four D_STAT bytes and a rule is installed.
    if (MemoryDevices.DmacStatusWrite == nullptr || o + width <= DMAC_STAT_IN_AREA || o >= DMAC_STAT_IN_AREA + 4) return;
    u32 written = 0;
    for (u32 i = 0; i < 4; ++i) {
        const u32 byteAt = DMAC_STAT_IN_AREA + i;
        // Gathers only the overlapping bytes into their place in the register. With D =
        // DMAC_STAT_IN_AREA, a HW store at D+2 carrying bytes 0x34 and 0x12 gives written =
        // 0x12340000.
        if (byteAt >= o && byteAt < o + width) written |= u32(value.UB[byteAt - o]) << (8 * i);
    }
    const u32 status = MemoryDevices.DmacStatusWrite(statusBefore, written);
    // Overwrites the raw bytes that the plain store just put on D_STAT with the value the rule
    // computed.
    storeToStore(store, SPECIAL_AREA_SIZE, DMAC_STAT_IN_AREA, reinterpret_cast<const u8*>(&status), 4);
}

void MipsSpecialMemWrite(u8* store, const Reg128& value, DataType type, u32 ea) {
    const u32 o = ea & SPECIAL_AREA_MASK;
    // D_STAT is captured before the plain store, because writeStore overwrites its image and the
    // rule needs the old value.
    u32 statusBefore = 0;
    loadFromStore(store, SPECIAL_AREA_SIZE, DMAC_STAT_IN_AREA, reinterpret_cast<u8*>(&statusBefore), 4);
    if (!writeStore(store, SPECIAL_AREA_SIZE, o, value, type)) {
        reportUnhandled("MemSpecial:Write DataType Not Handled\n");
    }
    applyDmacStatusRule(store, value, accessWidth(type), o, statusBefore);
    // The FIFOs take whole quadwords only.
    if (type == DataType::DQ && MemoryDevices.VifFifoWrite != nullptr) {
        // The FIFO windows are tested one after the other, so the same quadword goes to every unit
        // whose window holds o.
        if (inWindow(o, VIF0_FIFO_FIRST, VIF0_FIFO_LAST)) MemoryDevices.VifFifoWrite(0, value.UW);
        if (inWindow(o, VIF1_FIFO_FIRST, VIF1_FIFO_LAST)) MemoryDevices.VifFifoWrite(1, value.UW);
    }
    notifySpecialWrite(o, value.UD[0]);
}

// The device may replace what the guest reads (the timers do); otherwise the
// guest gets the store as it was before the device ran.
void notifySpecialRead(u32 o, void* dest, DataType type, u64 read) {
    const RegisterWindow* window = windowAt(o);
    if (window == nullptr || window->read == nullptr) return;
    // The device works on a copy seeded with the store's value and may leave it unchanged.
    u64 result = read;
    window->read(o, &result);
    // Only the low 8 bytes of dest are replaced; for DQ, bytes 8-15 keep what the store held.
    if (accessWidth(type) != 0) std::memcpy(dest, &result, 8);
}

void MipsSpecialMemRead(const u8* store, void* dest, DataType type, u32 ea) {
    const u32 o = ea & SPECIAL_AREA_MASK;
    u64 read = 0;
    if (!readStore(store, SPECIAL_AREA_SIZE, o, dest, type, &read)) {
        reportUnhandled("MemSpecial:Read DataType Not Handled\n");
    }
    notifySpecialRead(o, dest, type, read);
}

// ---- GS privileged registers: straight to the GS plugin.

void MipsGSAreaMemWrite(const Reg128& value, DataType type, u32 ea) {
    // Only DW and W reach the plugin, and the address goes through unmasked. GSAreaMemory itself
    // is never read or written here.
    if (type == DataType::DW) {
        if (debug_gs) PrintfToEmuOutput("%8.8llx: GSwrite64 at %lx with %llx\n",
                                        (unsigned long long)MemoryTraceProgramCounter(), (unsigned long)ea,
                                        (unsigned long long)value.UD[0]);
        if (MemoryDevices.GSwrite64 != nullptr) MemoryDevices.GSwrite64(ea, value.UD[0]);
    } else if (type == DataType::W) {
        if (debug_gs) PrintfToEmuOutput("%8.8llx: GSwrite32 at %lx with %llx\n",
                                        (unsigned long long)MemoryTraceProgramCounter(), (unsigned long)ea,
                                        (unsigned long long)value.UD[0]);
        if (MemoryDevices.GSwrite32 != nullptr) MemoryDevices.GSwrite32(ea, value.UW[0]);
    } else {
        reportUnhandled("MemGSArea:Write DataType Not Handled\n");
    }
}

// A program that polls CSR in a loop is served the vertical blank as soon as
// the clock declares one due.
void paceVerticalBlankOnCsr(void* dest, DataType type) {
    // Does nothing unless the clock's entry is installed and reports a vertical blank due.
    if (!MemoryDevices.CsrVerticalBlank || !MemoryDevices.CsrVerticalBlank()) return;
    u8* bytes = static_cast<u8*>(dest);
    // For a DW read, the extra bits are ORed into the low 32-bit word of the value the plugin
    // returned.
    if (type == DataType::DW) {
        u32 low = 0;
        std::memcpy(&low, bytes, 4);
        low |= CSR_VBLANK_DW_BITS;
        std::memcpy(bytes, &low, 4);
    }
    bytes[0] |= CSR_VBLANK_LOW_BITS;
    // Tells the timers the blank was shown and then lets the GS device run its update.
    CsrShowedVerticalBlank();
    callDevice(MemoryDevices.GSUpdate);
}

void MipsGSAreaMemRead(void* dest, DataType type, u32 ea) {
    if (type == DataType::DW) {
        // A missing plugin entry reads as 0, and the 8-byte copy leaves the result zero-extended.
        const u64 value = MemoryDevices.GSread64 != nullptr ? MemoryDevices.GSread64(ea) : 0;
        std::memcpy(dest, &value, 8);
        if (debug_gs) PrintfToEmuOutput("%8.8llx: GSread64 at %llx with %llx\n",
                                        (unsigned long long)MemoryTraceProgramCounter(), (unsigned long long)ea,
                                        (unsigned long long)value);
    } else if (type == DataType::W) {
        const u64 value = MemoryDevices.GSread32 != nullptr ? MemoryDevices.GSread32(ea) : 0;
        // The 32-bit result sits in a u64, so W reads arrive zero-extended like main-RAM reads.
        std::memcpy(dest, &value, 8);
        if (debug_gs) PrintfToEmuOutput("%8.8llx: GSread32 at %llx with %llx\n",
                                        (unsigned long long)MemoryTraceProgramCounter(), (unsigned long long)ea,
                                        (unsigned long long)value);
    } else {
        reportUnhandled("MemGSArea:Read DataType Not Handled\n");
    }
    // The check follows the plugin read, so the pacing bits are ORed on top of whatever the plugin
    // returned.
    if (ea == GS_CSR_ADDRESS) paceVerticalBlankOnCsr(dest, type);
}

// ---- BIOS area: stored, never read back by the guest.

bool inBiosWindow(u32 ea) {
    // The three windows are the same 4 MiB region at three bases. The ea is masked to
    // BIOS_AREA_MASK later, so all three reach the same store bytes.
    return inWindow(ea, BIOS_WINDOW_BASE_PHYSICAL, BIOS_WINDOW_BASE_PHYSICAL + BIOS_WINDOW_SPAN) ||
           inWindow(ea, BIOS_WINDOW_BASE_CACHED, BIOS_WINDOW_BASE_CACHED + BIOS_WINDOW_SPAN) ||
           inWindow(ea, BIOS_WINDOW_BASE_UNCACHED, BIOS_WINDOW_BASE_UNCACHED + BIOS_WINDOW_SPAN);
}

void MipsBiosAreaMemWrite(u8* store, const Reg128& value, DataType type, u32 ea) {
    // Only 64- and 32-bit stores are kept; any other width is reported and dropped.
    if (type != DataType::DW && type != DataType::W) {
        reportUnhandled("MemBios:Write DataType Not Handled\n");
        return;
    }
    writeStore(store, BIOS_AREA_SIZE, ea & BIOS_AREA_MASK, value, type);
}

// ---- Scratchpad.

void MipsSPRMemRead(const u8* store, void* dest, DataType type, u32 ea) {
    // The low 64-bit copy is not used here: the scratchpad has no device hooks.
    u64 read = 0;
    if (!readStore(store, SPR_SIZE, ea & SPR_MASK, dest, type, &read)) {
        reportUnhandled("MemSPR:Read DataType Not Handled\n");
    }
}

void MipsSPRMemWrite(u8* store, const Reg128& value, DataType type, u32 ea) {
    if (!writeStore(store, SPR_SIZE, ea & SPR_MASK, value, type)) {
        reportUnhandled("MemSPR:Write DataType Not Handled\n");
    }
}

// ---- The vector units' memories: each region wraps inside its store.

const VuMemoryRegion& vuRegion(u32 ea) { return VuMemoryWindow[(ea - VU_WINDOW_BASE) >> VU_WINDOW_REGION_SHIFT]; }

void readVuWindow(void* dest, DataType type, u32 ea) {
    const VuMemoryRegion& region = vuRegion(ea);
    u64 read = 0;
    // Masking with size - 1 needs size to be a power of two. A region of 0x1000 bytes repeats four
    // times across its 16 KiB, so offset 0x1234 lands on index 0x234.
    if (!readStore(region.store, region.size, ea & (region.size - 1), dest, type, &read)) {
        reportUnhandled("Mem:Read DataType Not Handled\n");
    }
}

void writeVuWindow(const Reg128& value, DataType type, u32 ea) {
    const VuMemoryRegion& region = vuRegion(ea);
    if (!writeStore(region.store, region.size, ea & (region.size - 1), value, type)) {
        reportUnhandled("Mem:Write DataType Not Handled\n");
    }
}

// ---- Raw accessors: find which store a host pointer lies in.

struct StoreSpan {
    // The store's start, or null when the pointer is in none of the stores.
    u8* base;
    // This is never zero, so the modulo in indexInStore is always defined.
    u32 size;
    u32 start;  // offset of the pointer inside the store
};

bool pointsInto(const u8* pointer, u8* base, u32 size, StoreSpan* span) {
    if (base == nullptr) return false;
    const std::uintptr_t p = reinterpret_cast<std::uintptr_t>(pointer);
    const std::uintptr_t b = reinterpret_cast<std::uintptr_t>(base);
    // The pointer is accepted only if it lies in [base, base + size). The guard bytes past main
    // RAM are outside that range.
    if (p < b || p - b >= size) return false;
    *span = {base, size, u32(p - b)};
    return true;
}

// Any pointer inside one of the five stores is accepted; offsets are taken
// from the store's start and wrap inside it. A pointer into none of them
// (or a null store) reads zeros and drops writes.
StoreSpan findStore(const u8* pointer) {
    // The default of a null base with size 1 makes any offset map to index 0 of a missing store,
    // so reads give zeros and writes are dropped.
    StoreSpan span{nullptr, 1, 0};
    if (pointsInto(pointer, MipsMemory, MAIN_RAM_SIZE, &span)) return span;
    if (pointsInto(pointer, SpecialAreaMemory, SPECIAL_AREA_SIZE, &span)) return span;
    if (pointsInto(pointer, SPRMemory, SPR_SIZE, &span)) return span;
    if (pointsInto(pointer, GSAreaMemory, GS_AREA_SIZE, &span)) return span;
    if (pointsInto(pointer, BiosMemory, BIOS_AREA_SIZE, &span)) return span;
    return span;
}

// The sum is done in 64 bits so start + offset cannot overflow before the wrap. For example, start
// 0x1FFFFF0 with offset 0x20 in main RAM gives 0x2000010 % 0x2000000 = 0x10.
u32 indexInStore(const StoreSpan& span, u32 offset) { return u32((u64(span.start) + offset) % span.size); }

void rawRead(const u8* store, void* dest, u32 offset, u32 width) {
    const StoreSpan span = findStore(store);
    u8 bytes[16] = {};
    loadFromStore(span.base, span.size, indexInStore(span, offset), bytes, width);
    // Widths below 8 are zero-extended to 8 bytes, as on the decoded path.
    std::memcpy(dest, bytes, width < 8 ? 8 : width);
}

void rawWrite(u8* store, const void* value, u32 offset, u32 width) {
    const StoreSpan span = findStore(store);
    // When the span is main RAM, storeToStore reports the write to the code cache.
    storeToStore(span.base, span.size, indexInStore(span, offset), static_cast<const u8*>(value), width);
}

}  // namespace

// ---- Decoded guest accesses.

void MipsMemoryReadDecoded(void* dest, DataType type, u64 address, s32 offset) {
    const u32 ea = effectiveAddress(address, offset);
    // Test order matters. The plain-RAM test excludes 0x80000000-0x80003FFF, so the scratchpad
    // alias there is still caught by the SPR test below.
    if (isPlainMainRam(ea)) [[likely]] {
        readMainRamAs(dest, type, ea);
        return;
    }
    if (inWindow(ea, VU_WINDOW_BASE, VU_WINDOW_LAST)) {
        readVuWindow(dest, type, ea);
        return;
    }
    // Only the warning is printed here. The first 64 KiB already returned above, and an address
    // further on in this range falls through to main RAM.
    if (inWindow(ea, VU_MEM_BASE, VU_MEM_LAST)) PrintToEmuOutput("[ VU0 & VU1 MEMORY : READ ACCESS DETECTED ]\n");
    // Reads accept two extra scratchpad aliases that the write path does not test.
    if (inWindow(ea, SPR_BASE, SPR_LAST) || inWindow(ea, SPR_READ_ALIAS1_BASE, SPR_READ_ALIAS1_LAST) ||
        inWindow(ea, SPR_READ_ALIAS2_BASE, SPR_READ_ALIAS2_LAST)) {
        MipsSPRMemRead(SPRMemory, dest, type, ea);
    } else if (inWindow(ea, SPECIAL_BASE, SPECIAL_LAST)) {
        MipsSpecialMemRead(SpecialAreaMemory, dest, type, ea);
    } else if (inWindow(ea, GS_AREA_BASE, GS_AREA_LAST)) {
        MipsGSAreaMemRead(dest, type, ea);
    } else {
        // The BIOS windows have no read path: they read main RAM by the mask.
        readMainRamAs(dest, type, ea);
    }
}

// The tests run in the same order as reads, except that SPR has only its base window and BIOS
// windows are caught before the final main-RAM fallback.
void MipsMemoryWriteDecoded(const Reg128& value, DataType type, u64 address, s32 offset) {
    const u32 ea = effectiveAddress(address, offset);
    if (isPlainMainRam(ea)) [[likely]] {
        writeMainRamAs(value, type, ea);
        return;
    }
    if (inWindow(ea, VU_WINDOW_BASE, VU_WINDOW_LAST)) {
        writeVuWindow(value, type, ea);
        return;
    }
    if (inWindow(ea, VU_MEM_BASE, VU_MEM_LAST)) PrintToEmuOutput("[ VU0 & VU1 MEMORY : WRITE ACCESS DETECTED ]\n");
    // A write through a read alias reaches main RAM by the mask instead. For example, 0x80000010
    // writes index 0x10.
    if (inWindow(ea, SPR_BASE, SPR_LAST)) {
        MipsSPRMemWrite(SPRMemory, value, type, ea);
    } else if (inWindow(ea, SPECIAL_BASE, SPECIAL_LAST)) {
        MipsSpecialMemWrite(SpecialAreaMemory, value, type, ea);
    } else if (inWindow(ea, GS_AREA_BASE, GS_AREA_LAST)) {
        MipsGSAreaMemWrite(value, type, ea);
    } else if (inBiosWindow(ea)) {
        MipsBiosAreaMemWrite(BiosMemory, value, type, ea);
    } else {
        writeMainRamAs(value, type, ea);
    }
}

// ---- Raw accessors.

void MipsMemoryReadDQ(const u8* store, void* dest, u32 offset) { rawRead(store, dest, offset, 16); }
// Each width passes its byte count; DQ copies 16 bytes and the others copy 8 with zero extension.
void MipsMemoryReadDW(const u8* store, void* dest, u32 offset) { rawRead(store, dest, offset, 8); }
void MipsMemoryReadW(const u8* store, void* dest, u32 offset) { rawRead(store, dest, offset, 4); }
void MipsMemoryReadHW(const u8* store, void* dest, u32 offset) { rawRead(store, dest, offset, 2); }
void MipsMemoryReadB(const u8* store, void* dest, u32 offset) { rawRead(store, dest, offset, 1); }

// Copies the in-memory bytes of the local value into the store.
void MipsMemoryWriteDW(u8* store, u64 value, u32 offset) { rawWrite(store, &value, offset, 8); }
void MipsMemoryWriteW(u8* store, u32 value, u32 offset) { rawWrite(store, &value, offset, 4); }
void MipsMemoryWriteHW(u8* store, u16 value, u32 offset) { rawWrite(store, &value, offset, 2); }
void MipsMemoryWriteB(u8* store, u8 value, u32 offset) { rawWrite(store, &value, offset, 1); }

// Reads the register image directly, with no device read hook and no D_STAT rule.
u32 SpecialAreaReadW(u32 offset) {
    u32 value = 0;
    loadFromStore(SpecialAreaMemory, SPECIAL_AREA_SIZE, offset & SPECIAL_AREA_MASK, reinterpret_cast<u8*>(&value), 4);
    return value;
}

// This plain store skips the D_STAT rule and the window notices that MipsSpecialMemWrite applies.
void SpecialAreaWriteW(u32 offset, u32 value) {
    storeToStore(SpecialAreaMemory, SPECIAL_AREA_SIZE, offset & SPECIAL_AREA_MASK,
                 reinterpret_cast<const u8*>(&value), 4);
}

// ---- Block copies, wrapping at the end of main RAM.

void CopyFromMainRam(void* dest, u32 guestAddress, u32 length) {
    u8* out = static_cast<u8*>(dest);
    // Copies run in chunks that stop at the end of RAM and restart at index 0. For example, guest
    // address 0x01FFFFF0 with length 0x20 takes 0x10 bytes from the end and then 0x10 from the
    // start.
    u32 index = guestAddress & MAIN_RAM_MASK;
    while (length > 0) {
        const u32 chunk = length < MAIN_RAM_SIZE - index ? length : MAIN_RAM_SIZE - index;
        if (MipsMemory != nullptr) {
            std::memcpy(out, MipsMemory + index, chunk);
        } else {
            // RAM that is not allocated fills the destination with zeros, chunk by chunk.
            std::memset(out, 0, chunk);
        }
        out += chunk;
        length -= chunk;
        index = 0;
    }
}

void CopyToMainRam(u32 guestAddress, const void* src, u32 length) {
    // Without RAM there is nothing to write and nothing to report.
    if (MipsMemory == nullptr) return;
    const u8* in = static_cast<const u8*>(src);
    u32 index = guestAddress & MAIN_RAM_MASK;
    // The whole range is reported before any byte is copied.
    NoteMainRamWriteRange(index, length);
    while (length > 0) {
        const u32 chunk = length < MAIN_RAM_SIZE - index ? length : MAIN_RAM_SIZE - index;
        std::memcpy(MipsMemory + index, in, chunk);
        in += chunk;
        length -= chunk;
        index = 0;
    }
}

// ---- Allocation.

namespace {

int allocateStore(u8*& store, u32 size, const char* okMessage, const char* failMessage) {
    // Freeing first makes a second call replace the store instead of leaking it. calloc zeroes
    // every byte.
    std::free(store);
    store = static_cast<u8*>(std::calloc(size, 1));
    // The message is printed in either case. On failure the store stays null, and accesses then
    // read zeros and drop writes.
    PrintToEmuOutput(store != nullptr ? okMessage : failMessage);
    // Returns 1 on success and 0 on failure.
    return store != nullptr ? 1 : 0;
}

void releaseStore(u8*& store) {
    // Nulling the pointer makes a repeated release a no-op and sends later accesses down the
    // missing-store paths.
    std::free(store);
    store = nullptr;
}

}  // namespace

int MipsMemoryAlloc() {
    // Adds MAIN_RAM_GUARD zeroed bytes past the 32 MiB. The decoded paths never index them because
    // they wrap at MAIN_RAM_SIZE.
    return allocateStore(MipsMemory, MAIN_RAM_SIZE + MAIN_RAM_GUARD, "Mem:Allocation Main Memory 32 Mbits...OK",
                         "Mem:Allocation Main Memory 32 Mbits...KO");
}

int MipsSpecialAreaMemoryAlloc() {
    return allocateStore(SpecialAreaMemory, SPECIAL_AREA_SIZE, "Mem:Allocation Special Memory 64 kbytes... OK",
                         "Mem:Allocation Special Memory 64 kbytes... KO");
}

int MipsGSAreaMemoryAlloc() {
    return allocateStore(GSAreaMemory, GS_AREA_SIZE, "Mem:Allocation GS Register Memory 4288 bytes... OK",
                         "Mem:Allocation GS Register Memory 4288 bytes... KO");
}

int MipsBiosMemoryAlloc() {
    return allocateStore(BiosMemory, BIOS_AREA_SIZE, "Mem:Allocation BIOS Memory 4 M bytes... OK ",
                         "Mem:Allocation BIOS Memory 4 M bytes... KO ");
}

int MipsSPRMemoryAlloc() {
    return allocateStore(SPRMemory, SPR_SIZE, "Mem:Allocation SPR Memory 16 K bytes... OK ",
                         "Mem:Allocation SPR Memory 16 K bytes... KO ");
}

void MipsMemoryFreeStores() {
    // Each store is released independently, so a store that was never allocated (still null) is
    // simply skipped by free.
    releaseStore(MipsMemory);
    releaseStore(SpecialAreaMemory);
    releaseStore(GSAreaMemory);
    releaseStore(BiosMemory);
    releaseStore(SPRMemory);
}
