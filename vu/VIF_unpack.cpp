// UNPACK: the formats, the write cycle, masking and the addition modes.
#include "vu/VIF_unpack.h"

#include <cstring>

#include "vu/VIF_main.h"

namespace {

constexpr u32 QUADWORD_BYTES = 16;
constexpr u32 FIELDS = 4;
constexpr u32 MASK_ROWS = 4;           // write rows past the fourth use the fourth row's mask and column
constexpr u32 ZERO_MEANS_256 = 256;    // NUM and WL of 0
constexpr u32 UNPACK_USN = 1u << 14;   // zero-extend 8- and 16-bit elements
constexpr u32 UNPACK_MASKED = 0x10;    // CMD bit: the MASK register applies

enum MaskField : u32 { MASK_DATA = 0, MASK_ROW = 1, MASK_COLUMN = 2, MASK_PROTECT = 3 };
enum AdditionMode : u32 { MODE_OFF = 0, MODE_OFFSET = 1, MODE_DIFFERENCE = 2 };

// CMD bits 2-3: components less one; bits 0-1: element size (32, 16, 8 bits,
// or 3 for V4-5, 16 bits per vector).
u32 components(u32 cmd) { return ((cmd >> 2) & 3) + 1; }
u32 sizeCode(u32 cmd) { return cmd & 3; }
constexpr u32 SIZE_V4_5 = 3;
constexpr u32 V4_32_PLAIN = 0x6C;  // V4-32 with the mask bit clear

u32 vectorBits(u32 cmd) {
    if (sizeCode(cmd) == SIZE_V4_5) return 16;
    return components(cmd) * (32u >> sizeCode(cmd));
}

u32 cycleLength(u32 cycle) { return cycle & 0xFF; }
u32 writeLength(u32 cycle) {
    const u32 wl = (cycle >> 8) & 0xFF;
    return wl ? wl : ZERO_MEANS_256;
}
u32 vectorsWritten(u32 code) { return VifNum(code) ? VifNum(code) : ZERO_MEANS_256; }

// A WL of 0 means 256, so CL 1-255 with WL 0 fill; CYCLE 0 (as after a
// reset) writes straight, which on the console looks the same.
bool filling(u32 cycle) { return cycle != 0 && cycleLength(cycle) < writeLength(cycle); }

// Filling (CL < WL) reads CL vectors of every WL; skipping and straight
// writes read every vector they write.
u32 vectorsRead(u32 code, u32 cycle) {
    const u32 num = vectorsWritten(code), cl = cycleLength(cycle), wl = writeLength(cycle);
    if (!filling(cycle)) return num;
    const u32 rest = num % wl;
    return cl * (num / wl) + (rest < cl ? rest : cl);
}

// Element `index` of the data, extended to 32 bits.
u32 element(const u8* bytes, u32 cmd, u32 index, bool zeroExtend) {
    switch (sizeCode(cmd)) {
    case 0: {
        u32 value;
        std::memcpy(&value, bytes + index * 4, 4);
        return value;
    }
    case 1: {
        u16 value;
        std::memcpy(&value, bytes + index * 2, 2);
        return zeroExtend ? u32(value) : u32(s32(s16(value)));
    }
    default: return zeroExtend ? u32(bytes[index]) : u32(s32(s8(bytes[index])));
    }
}

// Vector `index` of the data as the four fields the VIF writes: S formats
// repeat x, V2 gives x y x y, V3 leaves w 0; V4-5 spreads 5-5-5-1 bits to
// the top of each field's byte.
void readVector(const u8* bytes, u32 cmd, u32 index, bool zeroExtend, u32 out[FIELDS]) {
    if (sizeCode(cmd) == SIZE_V4_5) {
        u16 packed;
        std::memcpy(&packed, bytes + index * 2, 2);
        out[0] = (packed & 0x1F) << 3;
        out[1] = ((packed >> 5) & 0x1F) << 3;
        out[2] = ((packed >> 10) & 0x1F) << 3;
        out[3] = u32(packed >> 15) << 7;
        return;
    }
    const u32 n = components(cmd);
    u32 e[FIELDS] = {};
    for (u32 c = 0; c < n; ++c) e[c] = element(bytes, cmd, index * n + c, zeroExtend);
    switch (n) {
    case 1: out[0] = out[1] = out[2] = out[3] = e[0]; break;
    case 2: out[0] = e[0], out[1] = e[1], out[2] = e[0], out[3] = e[1]; break;
    default: for (u32 c = 0; c < FIELDS; ++c) out[c] = e[c]; break;
    }
}

// A data field through MODE: offset adds the field's row register,
// difference adds it and keeps the sum there.
u32 applyMode(const VifUnpackTarget& t, u32 field, u32 value) {
    switch (t.mode & 3) {
    case MODE_OFFSET: return value + t.row[field];
    case MODE_DIFFERENCE: return t.row[field] += value;
    default: return value;
    }
}

void storeField(const VifUnpackTarget& t, u32 quadword, u32 field, u32 value) {
    std::memcpy(t.dataMemory + (quadword % t.dataQuadwords) * QUADWORD_BYTES + field * 4, &value, 4);
}

// One written vector at write-row `row` of the cycle; `data` is null for a
// filled vector, whose data fields are left as they were.
void writeVector(const VifUnpackTarget& t, u32 quadword, u32 row, bool masked, const u32* data) {
    const u32 maskRow = row < MASK_ROWS ? row : MASK_ROWS - 1;
    for (u32 field = 0; field < FIELDS; ++field) {
        const u32 how = masked ? (t.mask >> (2 * (maskRow * FIELDS + field))) & 3 : MASK_DATA;
        switch (how) {
        case MASK_DATA:
            if (data) storeField(t, quadword, field, applyMode(t, field, data[field]));
            break;
        case MASK_ROW: storeField(t, quadword, field, t.row[field]); break;
        case MASK_COLUMN: storeField(t, quadword, field, t.column[maskRow]); break;
        default: break;  // write-protected
        }
    }
}

}  // namespace

bool VifUnpackFormatKnown(u32 cmd) { return sizeCode(cmd) != SIZE_V4_5 || components(cmd) == FIELDS; }

u32 VifUnpackDataWords(u32 code, u32 cycle) {
    const u32 bits = vectorsRead(code, cycle) * vectorBits(VifCmd(code));
    return (bits + 31) / 32;
}

// Write k of NUM goes to row k mod WL of its cycle. Skipping (CL >= WL)
// starts each cycle CL quadwords after the last; filling (CL < WL) writes
// on contiguously and takes data only for the first CL rows of each cycle.
void VifUnpack(const VifUnpackTarget& t, u32 code, u32 address, const u32* words) {
    const u32 cmd = VifCmd(code), num = vectorsWritten(code);
    const u32 cl = cycleLength(t.cycle), wl = writeLength(t.cycle);
    const bool zeroExtend = code & UNPACK_USN, masked = cmd & UNPACK_MASKED, fill = filling(t.cycle);
    const u8* bytes = reinterpret_cast<const u8*>(words);
    // The common case, V4-32 without mask or addition, is a quadword copy.
    const u32 mode = t.mode & 3;
    const bool plainCopy = cmd == V4_32_PLAIN && mode != MODE_OFFSET && mode != MODE_DIFFERENCE;
    u32 next = 0;
    for (u32 k = 0; k < num; ++k) {
        const u32 row = k % wl;
        const u32 quadword = fill ? address + k : address + (k / wl) * cl + row;
        u32 data[FIELDS];
        const bool hasData = !fill || row < cl;
        if (hasData && plainCopy) {
            std::memcpy(t.dataMemory + (quadword % t.dataQuadwords) * QUADWORD_BYTES, bytes + next++ * QUADWORD_BYTES,
                        QUADWORD_BYTES);
            continue;
        }
        if (hasData) readVector(bytes, cmd, next++, zeroExtend, data);
        writeVector(t, quadword, row, masked, hasData ? data : nullptr);
    }
}
