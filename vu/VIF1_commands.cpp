// VIF1's VIFcode interpreter: register commands, microprogram upload and
// start, GIF packets straight to the GS plugin, and UNPACK V4-32.
#include <cstring>

#include "base/print.h"
#include "memory/r5900_memory.h"
#include "vu/VIF_main.h"
#include "vu/r5900_cop2_micromode.h"

u8 VIF1_TransferAbandoned;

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
constexpr u32 DATA_QUADWORDS = VU1_MEMORY_SIZE / 16;

// MPG's destination cannot leave micro memory: the largest offset plus the
// largest upload still fit, so no clip is needed there.
static_assert(ADDRESS_FIELD * 8 + MPG_ZERO_PAIRS * 8 <= VU1_MEMORY_SIZE);

u32 readRegister(u32 offset) { return SpecialAreaReadW(offset); }

// Register writes take the guest path, notices and VIF1Update included.
void writeRegister(u32 offset, u32 value) {
    Reg128 data{};
    data.UW[0] = value;
    MipsMemoryWrite(data, DataType::W, SPECIAL_AREA_ADDRESS + offset, 0);
}

u32 readCycle() {
    Reg128 data{};
    MipsMemoryRead(&data, DataType::W, SPECIAL_AREA_ADDRESS + VIF1_CYCLE_OFFSET, 0);
    return data.UW[0];
}

// VU1 starts synchronously and runs to its end; a program cut by its budget
// also ends this channel start, so one start costs at most one budget.
void startMicroprogram(bool keepMicroPc, u32 immediate) {
    writeRegister(VIF1_TOP_OFFSET, readRegister(VIF1_TOPS_OFFSET));
    writeRegister(VIF1_ITOP_OFFSET, readRegister(VIF1_ITOPS_OFFSET));
    // The console's micro PC has room for micro memory only: a larger
    // IMMEDIATE wraps.
    if (!keepMicroPc) VectorUnit1.MicroPC = (immediate * VU1_PAIR_BYTES) & (VU1_MEMORY_SIZE - VU1_PAIR_BYTES);
    VectorUnit1.Running = 0;
    VU1_Execute();
    if (VU1_BudgetSpent) VIF1_TransferAbandoned = 1;
}

// Vectors UNPACK reads: with WL > CL only CL of every WL vectors come from
// the data (no filling is emulated).
u32 unpackVectors(u32 num, u32 cycle) {
    const u32 cl = cycle & 0xFF, wl = (cycle >> 8) & 0xFF;
    if (wl <= cl) return num;
    const u32 rest = num % wl;
    return cl * (num / wl) + (rest < cl ? rest : cl);
}

// The destination wraps at the end of VU1 data memory, quadword by quadword,
// as the console's VU1 address decoder does: IMMEDIATE + TOPS can name any
// quadword, and a long unpack can run past the end.
void unpackInto(u32 firstQuadword, const u32* words, u32 quadwords) {
    for (u32 q = 0; q < quadwords; ++q) {
        std::memcpy(VectorUnit1.DataMemory + ((firstQuadword + q) % DATA_QUADWORDS) * 16,
                    words + q * WORDS_PER_QUADWORD, 16);
    }
}

void reportShortData(u32 code, u32 needed, u32 left) {
    PrintfToEmuOutput("[VIF1]: VIFcode %8.8x needs %u data words but the transfer has %u left; rest dropped", code,
                      needed, left);
}

}  // namespace

// Words a VIFcode's data occupies after it; a command whose data runs past
// the end of the words handed in stops decoding this call (nothing beyond
// the transfer is read).
void VIF1Transfer(const u32* data, u32 count) {
    while (count != 0 && !VIF1_TransferAbandoned) {
        const u32 code = data[0];
        const u32 immediate = VifImmediate(code), num = VifNum(code);
        u32 dataWords = 0;
        switch (VifCmd(code)) {
        case VIF_NOP:
        case VIF_FLUSHE:
        case VIF_FLUSH:
        case VIF_FLUSHA:
            break;  // VU1 and the GS are always finished already
        case VIF_STCYCL: writeRegister(VIF1_CYCLE_OFFSET, immediate); break;
        case VIF_OFFSET:
            writeRegister(VIF1_OFST_OFFSET, immediate & ADDRESS_FIELD);
            writeRegister(VIF1_STAT_OFFSET, readRegister(VIF1_STAT_OFFSET) & ~STAT_DBF);
            writeRegister(VIF1_TOPS_OFFSET, readRegister(VIF1_BASE_OFFSET));
            break;
        case VIF_BASE: writeRegister(VIF1_BASE_OFFSET, immediate & ADDRESS_FIELD); break;
        case VIF_MARK: writeRegister(VIF1_MARK_OFFSET, immediate); break;
        case VIF_MSCAL:
        case VIF_MSCALF: startMicroprogram(false, immediate); break;
        case VIF_MSCNT: startMicroprogram(true, immediate); break;
        case VIF_MPG: {
            const u32 pairs = num ? num : MPG_ZERO_PAIRS;
            dataWords = pairs * WORDS_PER_PAIR;
            if (dataWords > count - 1) {
                reportShortData(code, dataWords, count - 1);
                return;
            }
            std::memcpy(VectorUnit1.MicroMemory + (immediate & ADDRESS_FIELD) * VU1_PAIR_BYTES, data + 1,
                        dataWords * 4);
            break;
        }
        case VIF_DIRECT:
        case VIF_DIRECTHL: {
            const u32 quadwords = immediate ? immediate : DIRECT_ZERO_QUADWORDS;
            dataWords = quadwords * WORDS_PER_QUADWORD;
            if (dataWords > count - 1) {
                reportShortData(code, dataWords, count - 1);
                return;
            }
            if (MemoryDevices.GSgifTransfer) MemoryDevices.GSgifTransfer(data + 1, quadwords);
            break;
        }
        case VIF_UNPACK_V4_32: {
            const u32 vectors = unpackVectors(num, readCycle());
            dataWords = vectors * WORDS_PER_QUADWORD;
            if (dataWords > count - 1) {
                reportShortData(code, dataWords, count - 1);
                return;
            }
            u32 first = immediate & ADDRESS_FIELD;
            if (immediate & UNPACK_FLG) first += readRegister(VIF1_TOPS_OFFSET);
            unpackInto(first, data + 1, vectors);
            break;
        }
        default:
            PrintfToEmuOutput("[VIF1](%3.3d):%8.8lx , VIF_CMD_UNKNOW : %2.2x ", int(count), (unsigned long)code,
                              VifCmd(code));
            return;
        }
        data += 1 + dataWords;
        count -= 1 + dataWords;
    }
}
