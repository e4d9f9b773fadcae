// Loads and stores of 8 to 64 bits, and the unaligned family that merges a
// register with the aligned unit around the address. Every access goes
// through the memory map with the base register and the signed offset.
#include "ee/r5900_int_trace.h"
#include "memory/r5900_memory.h"

namespace {

void next() { MipsCpu.PC += 4; }

s32 offset() { return s32(simm()); }

// The read lands in a copy of rt, so a read the memory map refuses leaves rt as
// it was and a load into register 0 never reaches the register file.
u64 loadUnit(DataType type) {
    u64 value = gpr(rt());
    MipsMemoryRead(&value, type, gpr(rs()), offset());
    return value;
}

// The write carries rt's full 128 bits; the width picks the bytes stored.
void storeUnit(DataType type) { MipsMemoryWrite(MipsCpu.GPR[rt()], type, gpr(rs()), offset()); }

void traceAccess(const char* mnemonic) {
    FormatTrace("%8.8llx: %s %s,%4llx(%s)", tracePc(), mnemonic, regName(rt()), traceHex(imm()), regName(rs()));
}

}  // namespace

void LB() {
    if (debug_op) traceAccess("lb");
    setGpr(rt(), signExtend8(u8(loadUnit(DataType::B))));
    next();
}

void LBU() {
    if (debug_op) traceAccess("lbu");
    setGpr(rt(), u8(loadUnit(DataType::B)));
    next();
}

void LH() {
    if (debug_op) traceAccess("lh");
    setGpr(rt(), signExtend16(u16(loadUnit(DataType::HW))));
    next();
}

void LHU() {
    if (debug_op) traceAccess("lhu");
    setGpr(rt(), u16(loadUnit(DataType::HW)));
    next();
}

void LW() {
    if (debug_op) {
        FormatTrace("%8.8llx: lw %s,%4llx(%s) ( off = %d )", tracePc(), regName(rt()), traceHex(imm()),
                    regName(rs()), int(offset()));
    }
    setGpr(rt(), signExtend32(u32(loadUnit(DataType::W))));
    next();
}

void LWU() {
    if (debug_op) traceAccess("lwu");
    setGpr(rt(), u32(loadUnit(DataType::W)));
    next();
}

void LD() {
    if (debug_op) traceAccess("ld");
    setGpr(rt(), loadUnit(DataType::DW));
    next();
}

void SB() {
    if (debug_op) traceAccess("sb");
    storeUnit(DataType::B);
    next();
}

void SH() {
    if (debug_op) traceAccess("sh");
    storeUnit(DataType::HW);
    next();
}

void SW() {
    if (debug_op) traceAccess("sw");
    storeUnit(DataType::W);
    next();
}

void SD() {
    if (debug_op) traceAccess("sd");
    storeUnit(DataType::DW);
    next();
}

// ---- Unaligned family ----
//
// k is the address's byte offset inside its aligned word (0-3) or doubleword
// (0-7). The mask keeps the register bytes the instruction does not replace;
// the shift moves the memory bytes into place (little-endian byte order).

namespace {

constexpr u32 LWL_MASK[4] = {0x00FFFFFF, 0x0000FFFF, 0x000000FF, 0x00000000};
constexpr u32 LWL_SHIFT[4] = {24, 16, 8, 0};
constexpr u32 LWR_MASK[4] = {0x00000000, 0xFF000000, 0xFFFF0000, 0xFFFFFF00};
constexpr u32 LWR_SHIFT[4] = {0, 8, 16, 24};
constexpr u32 SWL_MASK[4] = {0xFFFFFF00, 0xFFFF0000, 0xFF000000, 0x00000000};
constexpr u32 SWL_SHIFT[4] = {24, 16, 8, 0};
constexpr u32 SWR_MASK[4] = {0x00000000, 0x000000FF, 0x0000FFFF, 0x00FFFFFF};
constexpr u32 SWR_SHIFT[4] = {0, 8, 16, 24};

constexpr u64 LDL_MASK[8] = {0x00FFFFFFFFFFFFFF, 0x0000FFFFFFFFFFFF, 0x000000FFFFFFFFFF, 0x00000000FFFFFFFF,
                             0x0000000000FFFFFF, 0x000000000000FFFF, 0x00000000000000FF, 0x0000000000000000};
constexpr u32 LDL_SHIFT[8] = {56, 48, 40, 32, 24, 16, 8, 0};
constexpr u64 LDR_MASK[8] = {0x0000000000000000, 0xFF00000000000000, 0xFFFF000000000000, 0xFFFFFF0000000000,
                             0xFFFFFFFF00000000, 0xFFFFFFFFFF000000, 0xFFFFFFFFFFFF0000, 0xFFFFFFFFFFFFFF00};
constexpr u32 LDR_SHIFT[8] = {0, 8, 16, 24, 32, 40, 48, 56};
constexpr u64 SDL_MASK[8] = {0xFFFFFFFFFFFFFF00, 0xFFFFFFFFFFFF0000, 0xFFFFFFFFFF000000, 0xFFFFFFFF00000000,
                             0xFFFFFF0000000000, 0xFFFF000000000000, 0xFF00000000000000, 0x0000000000000000};
constexpr u32 SDL_SHIFT[8] = {56, 48, 40, 32, 24, 16, 8, 0};
constexpr u64 SDR_MASK[8] = {0x0000000000000000, 0x00000000000000FF, 0x000000000000FFFF, 0x0000000000FFFFFF,
                             0x00000000FFFFFFFF, 0x000000FFFFFFFFFF, 0x0000FFFFFFFFFFFF, 0x00FFFFFFFFFFFFFF};
constexpr u32 SDR_SHIFT[8] = {0, 8, 16, 24, 32, 40, 48, 56};

constexpr u32 WORD_ALIGN = ~3u;
constexpr u32 DOUBLEWORD_ALIGN = ~7u;

u32 unalignedAddress() { return u32(gpr(rs()) + simm()); }

u32 readWord(u32 address) {
    u64 value = 0;
    MipsMemoryRead(&value, DataType::W, address, 0);
    return u32(value);
}

u64 readDoubleword(u32 address) {
    u64 value = 0;
    MipsMemoryRead(&value, DataType::DW, address, 0);
    return value;
}

void writeUnit(DataType type, u32 address, u64 value) {
    Reg128 data{};
    data.UD[0] = value;
    MipsMemoryWrite(data, type, address, 0);
}

}  // namespace

void LWL() {
    u32 address = unalignedAddress();
    u32 k = address & 3;
    u32 memory = readWord(address & WORD_ALIGN);
    u32 merged = (u32(gpr(rt())) & LWL_MASK[k]) | (memory << LWL_SHIFT[k]);
    setGpr(rt(), signExtend32(merged));
    next();
}

// Only the full-word case (k = 0) sign-extends; otherwise the upper half of
// rt stays, since the LWL of the pair decides the sign.
void LWR() {
    u32 address = unalignedAddress();
    u32 k = address & 3;
    u32 memory = readWord(address & WORD_ALIGN);
    u32 merged = (u32(gpr(rt())) & LWR_MASK[k]) | (memory >> LWR_SHIFT[k]);
    if (k == 0) {
        setGpr(rt(), signExtend32(merged));
    } else {
        setGpr(rt(), (gpr(rt()) & 0xFFFFFFFF00000000) | merged);
    }
    next();
}

void LDL() {
    u32 address = unalignedAddress();
    u32 k = address & 7;
    u64 memory = readDoubleword(address & DOUBLEWORD_ALIGN);
    setGpr(rt(), (gpr(rt()) & LDL_MASK[k]) | (memory << LDL_SHIFT[k]));
    next();
}

void LDR() {
    u32 address = unalignedAddress();
    u32 k = address & 7;
    u64 memory = readDoubleword(address & DOUBLEWORD_ALIGN);
    setGpr(rt(), (gpr(rt()) & LDR_MASK[k]) | (memory >> LDR_SHIFT[k]));
    next();
}

// The stores read the aligned unit and write it back: two separate accesses
// through the memory map.
void SWL() {
    u32 address = unalignedAddress();
    u32 k = address & 3;
    u32 aligned = address & WORD_ALIGN;
    u32 memory = readWord(aligned);
    writeUnit(DataType::W, aligned, (u32(gpr(rt())) >> SWL_SHIFT[k]) | (memory & SWL_MASK[k]));
    next();
}

void SWR() {
    u32 address = unalignedAddress();
    u32 k = address & 3;
    u32 aligned = address & WORD_ALIGN;
    u32 memory = readWord(aligned);
    writeUnit(DataType::W, aligned, u32(u32(gpr(rt())) << SWR_SHIFT[k]) | (memory & SWR_MASK[k]));
    next();
}

void SDL() {
    u32 address = unalignedAddress();
    u32 k = address & 7;
    u32 aligned = address & DOUBLEWORD_ALIGN;
    u64 memory = readDoubleword(aligned);
    writeUnit(DataType::DW, aligned, (gpr(rt()) >> SDL_SHIFT[k]) | (memory & SDL_MASK[k]));
    next();
}

void SDR() {
    u32 address = unalignedAddress();
    u32 k = address & 7;
    u32 aligned = address & DOUBLEWORD_ALIGN;
    u64 memory = readDoubleword(aligned);
    writeUnit(DataType::DW, aligned, (gpr(rt()) << SDR_SHIFT[k]) | (memory & SDR_MASK[k]));
    next();
}
