// The VIFcode interpreter of both VIFs: register commands, microprogram
// upload and start, UNPACK V4-32, and (VIF1 only) GIF packets straight to the
// GS plugin. One decoder serves both; a record per interface says where its
// registers and memories are and what it can do.
#include <cstring>

#include "base/print.h"
#include "memory/r5900_memory.h"
#include "vu/VIF_main.h"
#include "vu/r5900_cop2_micromode.h"
#include "vu/vu_state.h"

u8 VIF1_TransferAbandoned;
u8 VIF0_TransferAbandoned;

namespace {

enum VifCommand : u32 {
    VIF_NOP = 0x00, VIF_STCYCL = 0x01, VIF_OFFSET = 0x02, VIF_BASE = 0x03, VIF_MARK = 0x07,
    VIF_FLUSHE = 0x10, VIF_FLUSH = 0x11, VIF_FLUSHA = 0x13,
    VIF_MSCAL = 0x14, VIF_MSCALF = 0x15, VIF_MSCNT = 0x17,
    VIF_MPG = 0x4A, VIF_DIRECT = 0x50, VIF_DIRECTHL = 0x51, VIF_UNPACK_V4_32 = 0x6C,
};

constexpr u32 SPECIAL_AREA_ADDRESS = 0x10000000;
constexpr u32 STAT_DBF = 1u << 7;             // double-buffer flag, cleared by OFFSET
constexpr u32 ADDRESS_FIELD = 0x3FF;          // BASE, OFFSET, MPG and UNPACK addresses
constexpr u32 UNPACK_FLG = 1u << 15;          // add TOPS to the destination
constexpr u32 DIRECT_ZERO_QUADWORDS = 0x4000; // IMMEDIATE 0 means this many
constexpr u32 MPG_ZERO_PAIRS = 256;           // NUM 0 means this many
constexpr u32 WORDS_PER_QUADWORD = 4;
constexpr u32 WORDS_PER_PAIR = 2;
constexpr u32 QUADWORD_BYTES = 16;

// Register offsets from the interface's STAT.
constexpr u32 REG_STAT = 0x00, REG_MARK = 0x30, REG_CYCLE = 0x40, REG_ITOPS = 0x90, REG_BASE = 0xA0,
              REG_OFST = 0xB0, REG_TOPS = 0xC0, REG_ITOP = 0xD0, REG_TOP = 0xE0;
static_assert(VIF1_STAT_OFFSET + REG_TOP == VIF1_TOP_OFFSET && VIF0_STAT_OFFSET + REG_ITOP == VIF0_ITOP_OFFSET);

// What differs between the two interfaces.
struct VifInterface {
    const char* name;          // "VIF0" or "VIF1", in the messages
    u32 registers;             // special-area offset of STAT; the rest follow at VIF1's spacing
    u8* dataMemory;            // of the unit it feeds
    u32 dataSize;              // a power of two; destinations wrap at it
    u8* microMemory;
    u32 microSize;             // a power of two; MPG destinations wrap at it
    bool doubleBuffer;         // BASE, OFST, TOPS and TOP exist: OFFSET, BASE and UNPACK's FLG act
    bool gifPath;              // DIRECT and DIRECTHL exist
    void (*start)(bool keepMicroPc, u32 immediate);  // MSCAL, MSCALF (false) and MSCNT (true)
    const u8* budgetSpent;     // the unit's "cut by the pair budget" flag, read after a start
    u8* abandoned;             // the interface's VIFn_TransferAbandoned
};

// VU1 starts synchronously and runs to its end.
void startVu1(bool keepMicroPc, u32 immediate) {
    // The console's micro PC has room for micro memory only: a larger
    // IMMEDIATE wraps.
    if (!keepMicroPc) VectorUnit1.MicroPC = (immediate * VU1_PAIR_BYTES) & (VU1_MEMORY_SIZE - VU1_PAIR_BYTES);
    VectorUnit1.Running = 0;
    VU1_Execute();
}

// VU0 starts as VCALLMS starts it, its micro PC wrapped to its 4 KiB.
void startVu0(bool keepMicroPc, u32 immediate) {
    if (keepMicroPc) {
        VU0_ContinueMicroProgram();
    } else {
        VU0_CallMicroProgram(immediate);
    }
}

const VifInterface VIF1_INTERFACE = {"VIF1", VIF1_STAT_OFFSET, VectorUnit1.DataMemory, VU1_MEMORY_SIZE,
                                     VectorUnit1.MicroMemory, VU1_MEMORY_SIZE, true, true, startVu1,
                                     &VU1_BudgetSpent, &VIF1_TransferAbandoned};
const VifInterface VIF0_INTERFACE = {"VIF0", VIF0_STAT_OFFSET, VectorUnit0.DataMemory, VU0_MEMORY_SIZE,
                                     VectorUnit0.MicroMemory, VU0_MEMORY_SIZE, false, false, startVu0,
                                     &VU0_BudgetSpent, &VIF0_TransferAbandoned};

u32 readRegister(const VifInterface& vif, u32 reg) { return SpecialAreaReadW(vif.registers + reg); }

// Register writes take the guest path, notices and VIFnUpdate included.
void writeRegister(const VifInterface& vif, u32 reg, u32 value) {
    Reg128 data{};
    data.UW[0] = value;
    MipsMemoryWrite(data, DataType::W, SPECIAL_AREA_ADDRESS + vif.registers + reg, 0);
}

u32 readCycle(const VifInterface& vif) {
    Reg128 data{};
    MipsMemoryRead(&data, DataType::W, SPECIAL_AREA_ADDRESS + vif.registers + REG_CYCLE, 0);
    return data.UW[0];
}

// A program cut by its budget also ends this channel start, so one start
// costs at most one budget.
void startMicroprogram(const VifInterface& vif, bool keepMicroPc, u32 immediate) {
    if (vif.doubleBuffer) writeRegister(vif, REG_TOP, readRegister(vif, REG_TOPS));
    writeRegister(vif, REG_ITOP, readRegister(vif, REG_ITOPS));
    vif.start(keepMicroPc, immediate);
    if (*vif.budgetSpent) *vif.abandoned = 1;
}

// Vectors UNPACK reads: with WL > CL only CL of every WL vectors come from
// the data (no filling is emulated).
u32 unpackVectors(u32 num, u32 cycle) {
    const u32 cl = cycle & 0xFF, wl = (cycle >> 8) & 0xFF;
    if (wl <= cl) return num;
    const u32 rest = num % wl;
    return cl * (num / wl) + (rest < cl ? rest : cl);
}

// The destination wraps at the end of the unit's data memory, quadword by
// quadword, as the console's VU address decoder does: IMMEDIATE + TOPS can
// name any quadword, and a long unpack can run past the end.
void unpackInto(const VifInterface& vif, u32 firstQuadword, const u32* words, u32 quadwords) {
    const u32 dataQuadwords = vif.dataSize / QUADWORD_BYTES;
    for (u32 q = 0; q < quadwords; ++q) {
        std::memcpy(vif.dataMemory + ((firstQuadword + q) % dataQuadwords) * QUADWORD_BYTES,
                    words + q * WORDS_PER_QUADWORD, QUADWORD_BYTES);
    }
}

// Micro memory wraps pair by pair the same way: on VIF1 the largest
// destination plus the largest upload still fit, on VIF0's 4 KiB they do not.
void uploadPairs(const VifInterface& vif, u32 firstPair, const u32* words, u32 pairs) {
    const u32 microPairs = vif.microSize / VU1_PAIR_BYTES;
    for (u32 p = 0; p < pairs; ++p) {
        std::memcpy(vif.microMemory + ((firstPair + p) % microPairs) * VU1_PAIR_BYTES, words + p * WORDS_PER_PAIR,
                    VU1_PAIR_BYTES);
    }
}

void reportShortData(const VifInterface& vif, u32 code, u32 needed, u32 left) {
    PrintfToEmuOutput("[%s]: VIFcode %8.8x needs %u data words but the transfer has %u left; rest dropped", vif.name,
                      code, needed, left);
}

void reportUnknown(const VifInterface& vif, u32 count, u32 code) {
    PrintfToEmuOutput("[%s](%3.3d):%8.8lx , VIF_CMD_UNKNOW : %2.2x ", vif.name, int(count), (unsigned long)code,
                      VifCmd(code));
}

// Words a VIFcode's data occupies after it; a command whose data runs past
// the end of the words handed in stops decoding this call (nothing beyond
// the transfer is read).
void transfer(const VifInterface& vif, const u32* data, u32 count) {
    while (count != 0 && !*vif.abandoned) {
        const u32 code = data[0];
        const u32 immediate = VifImmediate(code), num = VifNum(code);
        u32 dataWords = 0;
        switch (VifCmd(code)) {
        case VIF_NOP:
        case VIF_FLUSHE:
        case VIF_FLUSH:
        case VIF_FLUSHA:
            break;  // the VU and the GS are always finished already
        case VIF_STCYCL: writeRegister(vif, REG_CYCLE, immediate); break;
        case VIF_OFFSET:
            // Without a double buffer there is nothing to set.
            if (!vif.doubleBuffer) break;
            writeRegister(vif, REG_OFST, immediate & ADDRESS_FIELD);
            writeRegister(vif, REG_STAT, readRegister(vif, REG_STAT) & ~STAT_DBF);
            writeRegister(vif, REG_TOPS, readRegister(vif, REG_BASE));
            break;
        case VIF_BASE:
            if (vif.doubleBuffer) writeRegister(vif, REG_BASE, immediate & ADDRESS_FIELD);
            break;
        case VIF_MARK: writeRegister(vif, REG_MARK, immediate); break;
        case VIF_MSCAL:
        case VIF_MSCALF: startMicroprogram(vif, false, immediate); break;
        case VIF_MSCNT: startMicroprogram(vif, true, immediate); break;
        case VIF_MPG: {
            const u32 pairs = num ? num : MPG_ZERO_PAIRS;
            dataWords = pairs * WORDS_PER_PAIR;
            if (dataWords > count - 1) {
                reportShortData(vif, code, dataWords, count - 1);
                return;
            }
            uploadPairs(vif, immediate & ADDRESS_FIELD, data + 1, pairs);
            break;
        }
        case VIF_DIRECT:
        case VIF_DIRECTHL: {
            if (!vif.gifPath) {
                reportUnknown(vif, count, code);
                return;
            }
            const u32 quadwords = immediate ? immediate : DIRECT_ZERO_QUADWORDS;
            dataWords = quadwords * WORDS_PER_QUADWORD;
            if (dataWords > count - 1) {
                reportShortData(vif, code, dataWords, count - 1);
                return;
            }
            if (MemoryDevices.GSgifTransfer) MemoryDevices.GSgifTransfer(data + 1, quadwords);
            break;
        }
        case VIF_UNPACK_V4_32: {
            const u32 vectors = unpackVectors(num, readCycle(vif));
            dataWords = vectors * WORDS_PER_QUADWORD;
            if (dataWords > count - 1) {
                reportShortData(vif, code, dataWords, count - 1);
                return;
            }
            u32 first = immediate & ADDRESS_FIELD;
            if (vif.doubleBuffer && (immediate & UNPACK_FLG)) first += readRegister(vif, REG_TOPS);
            unpackInto(vif, first, data + 1, vectors);
            break;
        }
        default:
            reportUnknown(vif, count, code);
            return;
        }
        data += 1 + dataWords;
        count -= 1 + dataWords;
    }
}

}  // namespace

void VIF1Transfer(const u32* data, u32 count) { transfer(VIF1_INTERFACE, data, count); }

void VIF0Transfer(const u32* data, u32 count) { transfer(VIF0_INTERFACE, data, count); }
