// The DMA controller: its register window decoded, channel starts, the host pointer of a DMA address.
#include "dma/DMA_main.h"

#include "base/debug_switches.h"
#include "base/print.h"
#include "ee/r5900_cpu.h"
#include "memory/r5900_memory.h"

namespace {

// What a write to a decoded register does besides its trace line.
enum class DmaRegisterKind : u8 {
    Channel,     // copied into the channel's DmaChannel; a CHCR write may start it
    Controller,  // copied into DmacControl
    TraceOnly,   // INTC_STAT and INTC_MASK: meaning lives in the kernel's delivery
};

// Registers in DmaChannel order.
enum ChannelField : u8 { CHCR, MADR, QWC, TADR, ASR0, ASR1, SADR };
constexpr u64 DmaChannel::*kChannelFields[] = {&DmaChannel::CHCR, &DmaChannel::MADR, &DmaChannel::QWC,
                                               &DmaChannel::TADR, &DmaChannel::ASR0, &DmaChannel::ASR1,
                                               &DmaChannel::SADR};

// Registers in DmacControlRegs order.
enum ControlField : u8 { CTRL, STAT, PCR, SQWC, RBSR, RBOR, STADR };
constexpr u64 DmacControlRegs::*kControlFields[] = {&DmacControlRegs::CTRL, &DmacControlRegs::STAT,
                                                    &DmacControlRegs::PCR,  &DmacControlRegs::SQWC,
                                                    &DmacControlRegs::RBSR, &DmacControlRegs::RBOR,
                                                    &DmacControlRegs::STADR};

struct DmaRegister {
    u32 offset;  // in the special area
    DmaRegisterKind kind;
    u8 channel;  // Channel registers only
    u8 field;    // ChannelField or ControlField
    const char* label;  // trace label, followed by " = value"
};

constexpr DmaRegister channelReg(u32 offset, u8 channel, ChannelField field, const char* label) {
    return {offset, DmaRegisterKind::Channel, channel, field, label};
}
constexpr DmaRegister controlReg(u32 offset, ControlField field, const char* label) {
    return {offset, DmaRegisterKind::Controller, 0, field, label};
}
constexpr DmaRegister traceReg(u32 offset, const char* label) { return {offset, DmaRegisterKind::TraceOnly, 0, 0, label}; }

// Every decoded register of the controller window, in address order. The SIF
// channels decode only some of their registers. The labels' oddities are kept
// deliberately, as the trace has always printed them: channel 4's ASR1 is
// "DMAC3_ASR4", channel 5 says CHCR and QWC where the others say CHCRT and
// SIZE, and "DMAC_C_STAT " ends in a blank, so its line reads
// "DMAC_C_STAT  = value".
constexpr DmaRegister kRegisters[] = {
    channelReg(0x8000, 0, CHCR, "DMAC0_CHCRT"), channelReg(0x8010, 0, MADR, "DMAC0_MADR"),
    channelReg(0x8020, 0, QWC, "DMAC0_SIZE"),   channelReg(0x8030, 0, TADR, "DMAC0_TAG"),
    channelReg(0x8040, 0, ASR0, "DMAC0_ASR0"),  channelReg(0x8050, 0, ASR1, "DMAC0_ASR1"),
    channelReg(0x8080, 0, SADR, "DMAC0_SADR"),

    channelReg(0x9000, 1, CHCR, "DMAC1_CHCRT"), channelReg(0x9010, 1, MADR, "DMAC1_MADR"),
    channelReg(0x9020, 1, QWC, "DMAC1_SIZE"),   channelReg(0x9030, 1, TADR, "DMAC1_TAG"),
    channelReg(0x9040, 1, ASR0, "DMAC1_ASR0"),  channelReg(0x9050, 1, ASR1, "DMAC1_ASR1"),
    channelReg(0x9080, 1, SADR, "DMAC1_SADR"),

    channelReg(0xA000, 2, CHCR, "DMAC2_CHCRT"), channelReg(0xA010, 2, MADR, "DMAC2_MADR"),
    channelReg(0xA020, 2, QWC, "DMAC2_SIZE"),   channelReg(0xA030, 2, TADR, "DMAC2_TAG"),
    channelReg(0xA040, 2, ASR0, "DMAC2_ASR0"),  channelReg(0xA050, 2, ASR1, "DMAC2_ASR1"),
    channelReg(0xA080, 2, SADR, "DMAC2_SADR"),

    channelReg(0xB000, 3, CHCR, "DMAC3_CHCRT"), channelReg(0xB010, 3, MADR, "DMAC3_MADR"),
    channelReg(0xB020, 3, QWC, "DMAC3_SIZE"),   channelReg(0xB030, 3, TADR, "DMAC3_TAG"),
    channelReg(0xB040, 3, ASR0, "DMAC3_ASR0"),  channelReg(0xB050, 3, ASR1, "DMAC3_ASR1"),
    channelReg(0xB080, 3, SADR, "DMAC3_SADR"),

    channelReg(0xB400, 4, CHCR, "DMAC4_CHCRT"), channelReg(0xB410, 4, MADR, "DMAC4_MADR"),
    channelReg(0xB420, 4, QWC, "DMAC4_SIZE"),   channelReg(0xB430, 4, TADR, "DMAC4_TAG"),
    channelReg(0xB440, 4, ASR0, "DMAC4_ASR0"),  channelReg(0xB450, 4, ASR1, "DMAC3_ASR4"),
    channelReg(0xB480, 4, SADR, "DMAC4_SADR"),

    channelReg(0xC000, 5, CHCR, "DMAC5_CHCR"),  channelReg(0xC010, 5, MADR, "DMAC5_MADR"),
    channelReg(0xC020, 5, QWC, "DMAC5_QWC"),

    channelReg(0xC400, 6, CHCR, "DMAC6_CHCRT"), channelReg(0xC410, 6, MADR, "DMAC6_MADR"),
    channelReg(0xC420, 6, QWC, "DMAC6_SIZE"),   channelReg(0xC430, 6, TADR, "DMAC6_TAG"),

    channelReg(0xC800, 7, CHCR, "DMAC7_CHCRT"), channelReg(0xC810, 7, MADR, "DMAC7_MADR"),
    channelReg(0xC820, 7, QWC, "DMAC7_SIZE"),

    channelReg(0xD000, 8, CHCR, "DMAC8_CHCRT"), channelReg(0xD010, 8, MADR, "DMAC8_MADR"),
    channelReg(0xD020, 8, QWC, "DMAC8_SIZE"),   channelReg(0xD030, 8, TADR, "DMAC8_TAG"),
    channelReg(0xD040, 8, ASR0, "DMAC8_ASR0"),  channelReg(0xD050, 8, ASR1, "DMAC8_ASR1"),
    channelReg(0xD080, 8, SADR, "DMAC8_SADR"),

    channelReg(0xD400, 9, CHCR, "DMAC9_CHCRT"), channelReg(0xD410, 9, MADR, "DMAC9_MADR"),
    channelReg(0xD420, 9, QWC, "DMAC9_SIZE"),   channelReg(0xD430, 9, TADR, "DMAC9_TAG"),
    channelReg(0xD440, 9, ASR0, "DMAC9_ASR0"),  channelReg(0xD450, 9, ASR1, "DMAC9_ASR1"),
    channelReg(0xD480, 9, SADR, "DMAC9_SADR"),

    controlReg(0xE000, CTRL, "DMAC_C_CTRL"),    controlReg(0xE010, STAT, "DMAC_C_STAT "),
    controlReg(0xE020, PCR, "DMAC_C_PCR"),      controlReg(0xE030, SQWC, "DMAC_C_SQWC"),
    controlReg(0xE040, RBSR, "DMAC_C_RBSR"),    controlReg(0xE050, RBOR, "DMAC_C_RBOR"),
    controlReg(0xE060, STADR, "DMAC_C_STADR"),

    traceReg(INTC_STAT_OFFSET, "INTC_STAT"),    traceReg(INTC_MASK_OFFSET, "INTC_MASK"),
};

// Channels whose CHCR write starts a transfer; the others only keep their registers.
constexpr OpHandler kChannelStart[DMA_CHANNELS] = {
    DMA_VIF0_Transfer, DMA_VIF1_Transfer, DMA_GS_Transfer, nullptr, nullptr,
    nullptr,           nullptr,           nullptr,         DMA_FromSPR_Transfer, DMA_ToSPR_Transfer,
};

const DmaRegister* findRegister(u32 offset) {
    for (const DmaRegister& reg : kRegisters) {
        if (reg.offset == offset) return &reg;
    }
    return nullptr;
}

void controlRegisterWritten(int channel) {
    if (kChannelStart[channel]) kChannelStart[channel]();
}

bool isScratchpadChannel(int channel) { return channel == DMA_CH_FROM_SPR || channel == DMA_CH_TO_SPR; }

// Bits a register does not keep read back 0: the image is corrected after the store.
u64 keptBits(const DmaRegister& reg, u64 value) {
    if (reg.field == SADR) return value & DMA_SADR_MASK;
    if (reg.field == MADR && isScratchpadChannel(reg.channel)) return value & DMA_SPR_MADR_MASK;
    return value;
}

void writeRegister(const DmaRegister& reg, u64 value) {
    if (debug_dma) PrintfToDmaOutput("%s = %llx\n", reg.label, (unsigned long long)value);
    switch (reg.kind) {
    case DmaRegisterKind::Channel: {
        const u64 kept = keptBits(reg, value);
        if (kept != value) SpecialAreaWriteW(reg.offset, u32(kept));
        DmaChannels[reg.channel].*kChannelFields[reg.field] = kept;
        if (reg.field == CHCR) controlRegisterWritten(reg.channel);
        break;
    }
    case DmaRegisterKind::Controller:
        DmacControl.*kControlFields[reg.field] = value;
        break;
    case DmaRegisterKind::TraceOnly:
        break;
    }
}

void handleWriteNotice() {
    // Local copies: starting a channel writes D_STAT through the guest path,
    // which posts a nested notice into the same record.
    const u32 offset = u32(DmaWriteNotice.Offset);
    const u64 value = DmaWriteNotice.Value;
    if (debug_dma) {
        PrintfToDmaOutput("%8.8llx:DMA WR:0x1000%4.4llx: ", (unsigned long long)MipsCpu.PC,
                          (unsigned long long)offset);
    }
    if (offset == TO_SPR_CHCR_BYTE1_OFFSET) {
        writeRegister(*findRegister(DMA_CHANNEL_BASE[DMA_CH_TO_SPR] + DMA_CHCR), value << 8);
    } else if (const DmaRegister* reg = findRegister(offset)) {
        writeRegister(*reg, value);
    } else if (offset == SERIAL_OUT_OFFSET) {
        if (debug_dma) PrintfToEmuOutput("0xF180 = %llx\n", (unsigned long long)value);
        DmaSerialOutputByte(u8(value));
    } else {
        PrintfToEmuOutput("DMA WR Adress Non-Impl.  0x1000%4.4llx", (unsigned long long)offset);
    }
    DmaWriteNotice.Pending = 0;
}

// Reads return the register image as it is; nothing is computed on read.
void handleReadNotice() {
    if (debug_dma) {
        PrintfToDmaOutput("%8.8llx:DMA RD: add:0x1000%4.4llx , val=0x%8.8llx\n", (unsigned long long)MipsCpu.PC,
                          (unsigned long long)DmaReadNotice.Offset,
                          (unsigned long long)DmaReadNotice.Value);
    }
    DmaReadNotice.Pending = 0;
}

// Addresses with bit 31 set are the scratchpad except the main-RAM mirror at
// 0x80010000-0x81FFFFFF.
bool isScratchpadAddress(u32 address) { return address >= 0x82000000 || (address >> 16) == 0x8000; }

}  // namespace

void DmaUpdate() {
    if (DmaWriteNotice.Pending) handleWriteNotice();
    if (DmaReadNotice.Pending) handleReadNotice();
}

u8* DmaHostPointer(u32 address, u32* maxLength) {
    address = DmaQuadwordAddress(address);
    u8* store = MipsMemory;
    u32 offset = address & MAIN_RAM_MASK;
    u32 size = MAIN_RAM_SIZE;
    if (isScratchpadAddress(address)) {
        store = SPRMemory;
        offset = address & (SPR_SIZE - 1);
        size = SPR_SIZE;
    }
    if (!store) {
        *maxLength = 0;
        return nullptr;
    }
    *maxLength = size - offset;
    return store + offset;
}

u32 DmacStatusAfterWrite(u32 current, u32 written) {
    const u32 statusCleared = current & ~(written & 0xFFFF);
    return statusCleared ^ (written & 0xFFFF0000);
}

void DmacRaiseChannelStatus(int channel) {
    const u32 status = SpecialAreaReadW(DMAC_STAT_OFFSET) | (1u << channel);
    SpecialAreaWriteW(DMAC_STAT_OFFSET, status);
    DmacControl.STAT = status;
    if (debug_dma) PrintfToDmaOutput("DMA channel %d: transfer ended\n", channel);
}

void DmaFinishTransfer(int channel) {
    if (debug_dma) PrintToDmaOutput(" \n");
    DmaChannel& registers = DmaChannels[channel];
    registers.CHCR = u32(registers.CHCR) & ~u32(CHCR_START);
    DmaShowChannelRegisters(channel);
    DmacRaiseChannelStatus(channel);
}

void DmaShowChannelRegisters(int channel) {
    const DmaChannel& registers = DmaChannels[channel];
    const u32 base = DMA_CHANNEL_BASE[channel];
    SpecialAreaWriteW(base + DMA_CHCR, u32(registers.CHCR));
    SpecialAreaWriteW(base + DMA_MADR, u32(registers.MADR));
    SpecialAreaWriteW(base + DMA_QWC, u32(registers.QWC));
    SpecialAreaWriteW(base + DMA_TADR, u32(registers.TADR));
    SpecialAreaWriteW(base + DMA_ASR0, u32(registers.ASR0));
    SpecialAreaWriteW(base + DMA_ASR1, u32(registers.ASR1));
    SpecialAreaWriteW(base + DMA_SADR, u32(registers.SADR));
}

void DmaTraceModeNotHandled(u32 mode) {
    if (debug_dma) PrintfToDmaOutput("**Mode Not Handled : %2.2x \n", mode);
}
