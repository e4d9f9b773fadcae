// The VIFcode interpreter of both VIFs: register commands, microprogram
// upload and start, UNPACK, and (VIF1 only) GIF packets straight to the GS
// plugin. One decoder serves both; a record per interface says where its
// registers and memories are and what it can do. A VIFcode whose data runs
// past the end of a transfer waits for the rest in the next one.
#include <cstdint>
#include <cstring>
#include <vector>

#include "base/print.h"
#include "memory/r5900_memory.h"
#include "vu/VIF_main.h"
#include "vu/VIF_unpack.h"
#include "vu/r5900_cop2_micromode.h"
#include "vu/vu_state.h"

u8 VIF1_TransferAbandoned;
u8 VIF0_TransferAbandoned;
VifDecoder Vif0Decoder;
VifDecoder Vif1Decoder;

namespace {

enum VifCommand : u32 {
    VIF_NOP = 0x00, VIF_STCYCL = 0x01, VIF_OFFSET = 0x02, VIF_BASE = 0x03, VIF_ITOP = 0x04, VIF_STMOD = 0x05,
    VIF_MSKPATH3 = 0x06, VIF_MARK = 0x07, VIF_FLUSHE = 0x10, VIF_FLUSH = 0x11, VIF_FLUSHA = 0x13,
    VIF_MSCAL = 0x14, VIF_MSCALF = 0x15, VIF_MSCNT = 0x17, VIF_STMASK = 0x20, VIF_STROW = 0x30, VIF_STCOL = 0x31,
    VIF_MPG = 0x4A, VIF_DIRECT = 0x50, VIF_DIRECTHL = 0x51,
};
constexpr u32 VIF_UNPACK_FIRST = 0x60;        // 0x60-0x7F: UNPACK, the format in the low five bits

constexpr u32 ADDRESS_FIELD = 0x3FF;          // BASE, OFFSET, ITOP and UNPACK addresses
constexpr u32 UNPACK_FLG = 1u << 15;          // add TOPS to the destination
constexpr u32 MSKPATH3_MASKED = 1u << 15;
constexpr u32 DIRECT_ZERO_QUADWORDS = 0x4000; // IMMEDIATE 0 means this many
constexpr u32 ZERO_MEANS_256 = 256;           // NUM 0 of MPG and UNPACK
constexpr u32 WORDS_PER_QUADWORD = 4;
constexpr u32 WORDS_PER_PAIR = 2;
constexpr u32 QUADWORD_BYTES = 16;
constexpr u32 FIELDS = 4;
constexpr u32 GIF_STAT_OFFSET = 0x3020;
constexpr u32 GIF_STAT_M3P = 1u << 1;         // PATH3 masked by VIF1's MSKPATH3

// What differs between the two interfaces.
struct VifInterface {
    const char* name;          // "VIF0" or "VIF1", in the messages
    u32 registers;             // special-area offset of STAT; the rest follow at VIF_REG_* offsets
    u8* dataMemory;            // of the unit it feeds
    u32 dataSize;              // a power of two; destinations wrap at it
    u8* microMemory;
    u32 microSize;             // a power of two; MPG destinations wrap at it
    bool doubleBuffer;         // BASE, OFST, TOPS and TOP exist: OFFSET, BASE and UNPACK's FLG act
    bool gifPath;              // DIRECT, DIRECTHL and MSKPATH3 exist
    u32 numField;              // NUM register width: VIF1's keeps 256 for a NUM of 0, VIF0's reads 0
    void (*start)(bool keepMicroPc, u32 immediate);  // MSCAL, MSCALF (false) and MSCNT (true)
    bool (*unitBusy)();        // the unit's program still runs after its start; empty: never
    const u8* budgetSpent;     // empty, or the unit's "stopped after its pair bound" flag, read after a start
    u8* abandoned;             // the interface's VIFn_TransferAbandoned
    VifDecoder* decoder;
};

// VU1 starts at once and runs to its end or to the turn's last pair; then it
// goes on in later run-loop turns.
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
                                     VectorUnit1.MicroMemory, VU1_MEMORY_SIZE, true, true, 0x1FF, startVu1,
                                     Vu1Busy, nullptr, &VIF1_TransferAbandoned, &Vif1Decoder};
const VifInterface VIF0_INTERFACE = {"VIF0", VIF0_STAT_OFFSET, VectorUnit0.DataMemory, VU0_MEMORY_SIZE,
                                     VectorUnit0.MicroMemory, VU0_MEMORY_SIZE, false, false, 0xFF, startVu0,
                                     nullptr, &VU0_BudgetSpent, &VIF0_TransferAbandoned, &Vif0Decoder};

// The GS plugin is promised blocks that start on a quadword, as the DMA
// controller moves them. A DIRECT whose VIFcode is not the last word of its
// quadword leaves its data off the quadword: the plugin gets an aligned copy.
struct alignas(QUADWORD_BYTES) GifQuadword {
    u32 words[WORDS_PER_QUADWORD];
};
std::vector<GifQuadword> directCopy;

const u32* quadwordAligned(const u32* data, u32 quadwords) {
    if (reinterpret_cast<uintptr_t>(data) % QUADWORD_BYTES == 0) return data;
    if (directCopy.size() < quadwords) directCopy.resize(quadwords);
    std::memcpy(directCopy.data(), data, size_t(quadwords) * QUADWORD_BYTES);
    return directCopy.front().words;
}

// The registers live in the special-area image, where guest loads find them.
u32 readRegister(const VifInterface& vif, u32 reg) { return SpecialAreaReadW(vif.registers + reg); }
void writeRegister(const VifInterface& vif, u32 reg, u32 value) { SpecialAreaWriteW(vif.registers + reg, value); }

void setStatBits(const VifInterface& vif, u32 clear, u32 set) {
    writeRegister(vif, VIF_REG_STAT, (readRegister(vif, VIF_REG_STAT) & ~clear) | set);
}

// The four words after STROW or STCOL into R0-R3 or C0-C3.
void writeFour(const VifInterface& vif, u32 first, const u32* words) {
    for (u32 i = 0; i < FIELDS; ++i) writeRegister(vif, first + i * VIF_REG_SPACING, words[i]);
}

// TOPS names the other half of the double buffer after each start: BASE,
// then BASE + OFST, then BASE again.
void swapDoubleBuffer(const VifInterface& vif) {
    const u32 stat = readRegister(vif, VIF_REG_STAT), base = readRegister(vif, VIF_REG_BASE);
    if (stat & VIF_STAT_DBF) {
        writeRegister(vif, VIF_REG_TOPS, base);
        setStatBits(vif, VIF_STAT_DBF, 0);
    } else {
        writeRegister(vif, VIF_REG_TOPS, (base + readRegister(vif, VIF_REG_OFST)) & ADDRESS_FIELD);
        setStatBits(vif, 0, VIF_STAT_DBF);
    }
}

// A program stopped by its pair bound also ends this channel start, so one
// start costs at most one bound.
void startMicroprogram(const VifInterface& vif, bool keepMicroPc, u32 immediate) {
    if (vif.doubleBuffer) {
        writeRegister(vif, VIF_REG_TOP, readRegister(vif, VIF_REG_TOPS));
        swapDoubleBuffer(vif);
    }
    writeRegister(vif, VIF_REG_ITOP, readRegister(vif, VIF_REG_ITOPS));
    vif.start(keepMicroPc, immediate);
    if (vif.budgetSpent && *vif.budgetSpent) *vif.abandoned = 1;
}

// Micro memory wraps pair by pair: IMMEDIATE names any pair, and a long
// upload can run past the end.
void uploadPairs(const VifInterface& vif, u32 firstPair, const u32* words, u32 pairs) {
    const u32 microPairs = vif.microSize / VU1_PAIR_BYTES;
    for (u32 p = 0; p < pairs; ++p) {
        std::memcpy(vif.microMemory + ((firstPair + p) % microPairs) * VU1_PAIR_BYTES, words + p * WORDS_PER_PAIR,
                    VU1_PAIR_BYTES);
    }
}

void unpack(const VifInterface& vif, u32 code, const u32* words) {
    u32 row[FIELDS], column[FIELDS];
    for (u32 i = 0; i < FIELDS; ++i) {
        row[i] = readRegister(vif, VIF_REG_R0 + i * VIF_REG_SPACING);
        column[i] = readRegister(vif, VIF_REG_C0 + i * VIF_REG_SPACING);
    }
    const VifUnpackTarget target = {vif.dataMemory,
                                    vif.dataSize / QUADWORD_BYTES,
                                    readRegister(vif, VIF_REG_CYCLE),
                                    readRegister(vif, VIF_REG_MASK),
                                    readRegister(vif, VIF_REG_MODE),
                                    row,
                                    column};
    u32 address = VifImmediate(code) & ADDRESS_FIELD;
    if (vif.doubleBuffer && (code & UNPACK_FLG)) address += readRegister(vif, VIF_REG_TOPS);
    VifUnpack(target, code, address, words);
    writeFour(vif, VIF_REG_R0, row);  // difference mode moved them
}

void reportUnknown(const VifInterface& vif, u32 count, u32 code) {
    PrintfToEmuOutput("[%s](%3.3d):%8.8lx , VIF_CMD_UNKNOW : %2.2x ", vif.name, int(count), (unsigned long)code,
                      VifCmd(code));
}

bool isUnpack(u32 cmd) { return cmd >= VIF_UNPACK_FIRST; }

// Data words that follow the VIFcode; false for a command this interface
// does not know.
bool dataWordsOf(const VifInterface& vif, u32 code, u32* words) {
    const u32 cmd = VifCmd(code);
    *words = 0;
    if (isUnpack(cmd)) {
        *words = VifUnpackDataWords(code, readRegister(vif, VIF_REG_CYCLE));
        return VifUnpackFormatKnown(cmd);
    }
    switch (cmd) {
    case VIF_NOP: case VIF_STCYCL: case VIF_OFFSET: case VIF_BASE: case VIF_ITOP: case VIF_STMOD:
    case VIF_MSKPATH3: case VIF_MARK: case VIF_FLUSHE: case VIF_FLUSH: case VIF_FLUSHA:
    case VIF_MSCAL: case VIF_MSCALF: case VIF_MSCNT:
        return true;
    case VIF_STMASK: *words = 1; return true;
    case VIF_STROW:
    case VIF_STCOL: *words = FIELDS; return true;
    case VIF_MPG: *words = (VifNum(code) ? VifNum(code) : ZERO_MEANS_256) * WORDS_PER_PAIR; return true;
    case VIF_DIRECT:
    case VIF_DIRECTHL: {
        const u32 quadwords = VifImmediate(code) ? VifImmediate(code) : DIRECT_ZERO_QUADWORDS;
        *words = quadwords * WORDS_PER_QUADWORD;
        return vif.gifPath;
    }
    default: return false;
    }
}

// One VIFcode with all its data at `data`.
void execute(const VifInterface& vif, u32 code, const u32* data) {
    const u32 immediate = VifImmediate(code), cmd = VifCmd(code);
    if (isUnpack(cmd)) {
        unpack(vif, code, data);
        writeRegister(vif, VIF_REG_NUM, 0);
        return;
    }
    switch (cmd) {
    case VIF_STCYCL: writeRegister(vif, VIF_REG_CYCLE, immediate); break;
    case VIF_OFFSET:
        // Without a double buffer there is nothing to set.
        if (!vif.doubleBuffer) break;
        writeRegister(vif, VIF_REG_OFST, immediate & ADDRESS_FIELD);
        setStatBits(vif, VIF_STAT_DBF, 0);
        writeRegister(vif, VIF_REG_TOPS, readRegister(vif, VIF_REG_BASE));
        break;
    case VIF_BASE:
        if (vif.doubleBuffer) writeRegister(vif, VIF_REG_BASE, immediate & ADDRESS_FIELD);
        break;
    case VIF_ITOP: writeRegister(vif, VIF_REG_ITOPS, immediate & ADDRESS_FIELD); break;
    case VIF_STMOD: writeRegister(vif, VIF_REG_MODE, immediate & 3); break;
    case VIF_MSKPATH3:
        // No GIF arbitration is emulated: the mask is only shown in GIF_STAT.
        if (vif.gifPath) {
            const u32 gifStat = SpecialAreaReadW(GIF_STAT_OFFSET) & ~GIF_STAT_M3P;
            SpecialAreaWriteW(GIF_STAT_OFFSET, gifStat | ((immediate & MSKPATH3_MASKED) ? GIF_STAT_M3P : 0));
        }
        break;
    case VIF_MARK:
        writeRegister(vif, VIF_REG_MARK, immediate);
        setStatBits(vif, 0, VIF_STAT_MRK);
        break;
    case VIF_MSCAL:
    case VIF_MSCALF: startMicroprogram(vif, false, immediate); break;
    case VIF_MSCNT: startMicroprogram(vif, true, immediate); break;
    case VIF_STMASK: writeRegister(vif, VIF_REG_MASK, data[0]); break;
    case VIF_STROW: writeFour(vif, VIF_REG_R0, data); break;
    case VIF_STCOL: writeFour(vif, VIF_REG_C0, data); break;
    case VIF_MPG:
        uploadPairs(vif, immediate, data, VifNum(code) ? VifNum(code) : ZERO_MEANS_256);
        writeRegister(vif, VIF_REG_NUM, 0);
        break;
    case VIF_DIRECT:
    case VIF_DIRECTHL:
        if (MemoryDevices.GSgifTransfer) {
            const u32 quadwords = immediate ? immediate : DIRECT_ZERO_QUADWORDS;
            MemoryDevices.GSgifTransfer(quadwordAligned(data, quadwords), quadwords);
        }
        break;
    default: break;  // NOP and the flushes: the VU has ended (see waitsForUnit), the GS is always finished
    }
}

// The console's VIF starts a program, or uploads one, or passes a flush
// only once the unit's running program has ended; UNPACK, DIRECT and the
// register commands go on meanwhile (the double buffer is made for that).
bool waitsForUnit(const VifInterface& vif, u32 cmd) {
    if (!vif.unitBusy || !vif.unitBusy()) return false;
    switch (cmd) {
    case VIF_MSCAL: case VIF_MSCALF: case VIF_MSCNT: case VIF_FLUSHE: case VIF_FLUSH: case VIF_FLUSHA: case VIF_MPG:
        return true;
    default: return false;
    }
}

// Keeps words for after the stall, up to VIF_HELD_WORDS_MAX; the first
// words past it are reported once, the later ones dropped quietly.
void hold(const VifInterface& vif, const u32* data, u32 count) {
    VifDecoder& d = *vif.decoder;
    const size_t room = VIF_HELD_WORDS_MAX - d.held.size();
    if (count > room) {
        if (room != 0) {
            PrintfToEmuOutput("%s: more than %u words arrived while waiting for the microprogram's end; the rest "
                              "is dropped",
                              vif.name, VIF_HELD_WORDS_MAX);
        }
        count = u32(room);
    }
    d.held.insert(d.held.end(), data, data + count);
}

void stall(const VifInterface& vif, const u32* data, u32 count) {
    vif.decoder->stalled = 1;
    setStatBits(vif, 0, VIF_STAT_VEW);
    hold(vif, data, count);
}

// A VIFcode short of data keeps what arrived and shows itself in STAT, CODE
// and NUM until the rest comes.
void startWaiting(const VifInterface& vif, u32 code, u32 dataWords, const u32* data, u32 count) {
    VifDecoder& d = *vif.decoder;
    d.waiting = 1;
    d.code = code;
    d.dataWords = dataWords;
    d.words.assign(data, data + count);
    setStatBits(vif, VIF_STAT_VPS, VIF_STAT_VPS_WAITING);
    const u32 cmd = VifCmd(code);
    if (isUnpack(cmd) || cmd == VIF_MPG) {
        writeRegister(vif, VIF_REG_NUM, (VifNum(code) ? VifNum(code) : ZERO_MEANS_256) & vif.numField);
    }
}

// Feeds the waiting VIFcode; returns the words taken, and runs it once
// complete.
u32 continueWaiting(const VifInterface& vif, const u32* data, u32 count) {
    VifDecoder& d = *vif.decoder;
    const u32 missing = d.dataWords - u32(d.words.size());
    const u32 taken = count < missing ? count : missing;
    d.words.insert(d.words.end(), data, data + taken);
    if (d.words.size() < d.dataWords) return taken;
    d.waiting = 0;
    setStatBits(vif, VIF_STAT_VPS, 0);
    execute(vif, d.code, d.words.data());
    d.words.clear();
    return taken;
}

void transfer(const VifInterface& vif, const u32* data, u32 count) {
    if (vif.decoder->stalled) {
        hold(vif, data, count);
        return;
    }
    while (count != 0 && !*vif.abandoned) {
        if (vif.decoder->waiting) {
            const u32 taken = continueWaiting(vif, data, count);
            data += taken;
            count -= taken;
            continue;
        }
        const u32 code = data[0];
        writeRegister(vif, VIF_REG_CODE, code);
        if (waitsForUnit(vif, VifCmd(code))) {
            stall(vif, data, count);
            return;
        }
        u32 dataWords = 0;
        if (!dataWordsOf(vif, code, &dataWords)) {
            reportUnknown(vif, count, code);
            return;
        }
        if (dataWords > count - 1) {
            startWaiting(vif, code, dataWords, data + 1, count - 1);
            return;
        }
        execute(vif, code, data + 1);
        data += 1 + dataWords;
        count -= 1 + dataWords;
    }
}

void resetDecoder(VifDecoder& decoder) {
    decoder.waiting = 0;
    decoder.words.clear();
    decoder.words.shrink_to_fit();
    decoder.stalled = 0;
    decoder.held.clear();
    decoder.held.shrink_to_fit();
}

void resumeStalled(const VifInterface& vif) {
    VifDecoder& d = *vif.decoder;
    if (!d.stalled || (vif.unitBusy && vif.unitBusy())) return;
    d.stalled = 0;
    setStatBits(vif, VIF_STAT_VEW, 0);
    std::vector<u32> words;
    words.swap(d.held);
    transfer(vif, words.data(), u32(words.size()));
}

}  // namespace

void VIF1Transfer(const u32* data, u32 count) { transfer(VIF1_INTERFACE, data, count); }

void VIF0Transfer(const u32* data, u32 count) { transfer(VIF0_INTERFACE, data, count); }

void VIF1ResumeStalled() { resumeStalled(VIF1_INTERFACE); }

void VIF1ResetDecoder() { resetDecoder(Vif1Decoder); }

void VIF0ResetDecoder() { resetDecoder(Vif0Decoder); }
