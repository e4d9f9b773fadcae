// Register decode of the DMA controller window through guest stores.
#include <string>

#include "base/debug_switches.h"
#include "dma/DMA_main.h"
#include "ee/r5900_cpu.h"
#include "kernel/ps2bios.h"
#include "support/test_support.h"
#include "unit/dma/dma_test_support.h"

using namespace dma_test;
using zorvan_test::Captured;
using zorvan_test::EmuOutputContains;

namespace {


// One decoded channel register. The member pointer into DmaChannel lets a single loop check
// whichever field of whichever channel the store should reach, and the label is the name the trace
// line must carry.
struct ChannelRegisterCase {
    u32 address;
    u32 channel;
    u64 DmaChannel::*field;
    const char* label;
};

// Every register's trace label, with the irregular ones of the SIF channels
// and of channel 4.
const ChannelRegisterCase kChannelRegisters[] = {
    {0x10008000, 0, &DmaChannel::CHCR, "DMAC0_CHCRT"}, {0x10008010, 0, &DmaChannel::MADR, "DMAC0_MADR"},
    {0x10008020, 0, &DmaChannel::QWC, "DMAC0_SIZE"},   {0x10008030, 0, &DmaChannel::TADR, "DMAC0_TAG"},
    {0x10008040, 0, &DmaChannel::ASR0, "DMAC0_ASR0"},  {0x10008050, 0, &DmaChannel::ASR1, "DMAC0_ASR1"},
    {0x10008080, 0, &DmaChannel::SADR, "DMAC0_SADR"},
    {0x10009000, 1, &DmaChannel::CHCR, "DMAC1_CHCRT"}, {0x10009030, 1, &DmaChannel::TADR, "DMAC1_TAG"},
    {0x1000A000, 2, &DmaChannel::CHCR, "DMAC2_CHCRT"}, {0x1000A010, 2, &DmaChannel::MADR, "DMAC2_MADR"},
    {0x1000A020, 2, &DmaChannel::QWC, "DMAC2_SIZE"},   {0x1000A030, 2, &DmaChannel::TADR, "DMAC2_TAG"},
    {0x1000B050, 3, &DmaChannel::ASR1, "DMAC3_ASR1"},  {0x1000B080, 3, &DmaChannel::SADR, "DMAC3_SADR"},
    {0x1000B400, 4, &DmaChannel::CHCR, "DMAC4_CHCRT"}, {0x1000B440, 4, &DmaChannel::ASR0, "DMAC4_ASR0"},
    {0x1000B450, 4, &DmaChannel::ASR1, "DMAC3_ASR4"},  {0x1000B480, 4, &DmaChannel::SADR, "DMAC4_SADR"},
    {0x1000C000, 5, &DmaChannel::CHCR, "DMAC5_CHCR"},  {0x1000C010, 5, &DmaChannel::MADR, "DMAC5_MADR"},
    {0x1000C020, 5, &DmaChannel::QWC, "DMAC5_QWC"},
    {0x1000C400, 6, &DmaChannel::CHCR, "DMAC6_CHCRT"}, {0x1000C420, 6, &DmaChannel::QWC, "DMAC6_SIZE"},
    {0x1000C430, 6, &DmaChannel::TADR, "DMAC6_TAG"},
    {0x1000C800, 7, &DmaChannel::CHCR, "DMAC7_CHCRT"}, {0x1000C820, 7, &DmaChannel::QWC, "DMAC7_SIZE"},
    {0x1000D000, 8, &DmaChannel::CHCR, "DMAC8_CHCRT"}, {0x1000D080, 8, &DmaChannel::SADR, "DMAC8_SADR"},
    {0x1000D400, 9, &DmaChannel::CHCR, "DMAC9_CHCRT"}, {0x1000D410, 9, &DmaChannel::MADR, "DMAC9_MADR"},
    {0x1000D480, 9, &DmaChannel::SADR, "DMAC9_SADR"},
};

// Each register in kChannelRegisters gets the same doubleword. The test checks three things: the
// field keeps it (masked only for SADR and the scratchpad channels' MADR), exactly one trace line
// names the PC, address and label, and no notice stays pending.
TEST_F(DmaTest, ChannelRegisterWritesAreCopiedAndTraced) {
    debug_dma = 1;
    MipsCpu.PC = 0x00100020;
    // Bits 7 and 8 clear: no interrupt status, no start.
    const u64 value = 0x1234567800000040ull;
    // Apart from the two masked cases, the field is compared as a u64 against the whole value, so
    // the high word 0x12345678 must reach it too.
    for (const ChannelRegisterCase& c : kChannelRegisters) {
        SCOPED_TRACE(c.label);
        Captured().dma.clear();
        GuestWrite(c.address, value, DataType::DW);
        // SADR keeps a quadword offset in the scratchpad; the scratchpad
        // channels' MADR has no bit 31 (and, as every register, 32 bits).
        u64 kept = value;
        if (c.field == &DmaChannel::SADR) kept = value & DMA_SADR_MASK;
        // The table's channels run from 0 to 9, so only channels 8 and 9 take this mask.
        if (c.field == &DmaChannel::MADR && c.channel >= 8) kept = value & DMA_SPR_MADR_MASK;
        EXPECT_EQ(Ps2Bios.DmaChannels[c.channel].*c.field, kept);
        char expected[128];
        // %4.4x prints the low 16 bits as four lowercase hex digits after the fixed "0x1000". For
        // example, 0x1000A010 traces as "0x1000a010", and %llx prints the full value as
        // 1234567800000040.
        std::snprintf(expected, sizeof expected, "00100020:DMA WR:0x1000%4.4x: %s = %llx\n", c.address & 0xFFFF,
                      c.label, (unsigned long long)value);
        EXPECT_EQ(Captured().dma, expected);
        EXPECT_EQ(Ps2Bios.DmaWriteNotice.Pending, 0);
    }
    EXPECT_TRUE(Captured().emu.empty());
    // Channel 2's CHCR was written with bit 8 clear, so no GIF block may reach the plugin.
    EXPECT_TRUE(gsBlocks.empty());
}

// readBack is what a guest word read returns after the write of 5. It can differ from the recorded
// field.
struct ControllerCase {
    u32 address;
    u64 DmacControlRegs::*field;
    const char* trace;
    u32 readBack;
};

TEST_F(DmaTest, ControllerRegisterWritesAreRecorded) {
    const ControllerCase cases[] = {
        {0x1000E000, &DmacControlRegs::CTRL, "DMAC_C_CTRL = 5\n", 5},
        // D_STAT's 1 bits clear status bits: none was set.
        {0x1000E010, &DmacControlRegs::STAT, "DMAC_C_STAT  = 5\n", 0},
        {0x1000E020, &DmacControlRegs::PCR, "DMAC_C_PCR = 5\n", 5},
        {0x1000E030, &DmacControlRegs::SQWC, "DMAC_C_SQWC = 5\n", 5},
        {0x1000E040, &DmacControlRegs::RBSR, "DMAC_C_RBSR = 5\n", 5},
        {0x1000E050, &DmacControlRegs::RBOR, "DMAC_C_RBOR = 5\n", 5},
        {0x1000E060, &DmacControlRegs::STADR, "DMAC_C_STADR = 5\n", 5},
    };
    debug_dma = 1;
    for (const ControllerCase& c : cases) {
        SCOPED_TRACE(c.trace);
        Captured().dma.clear();
        GuestWrite(c.address, 5);
        // For D_STAT the recorded field holds the written 5 even though the guest read returns 0.
        EXPECT_EQ(Ps2Bios.DmacControl.*c.field, 5u);
        EXPECT_NE(Captured().dma.find(c.trace), std::string::npos) << Captured().dma;
        EXPECT_EQ(GuestReadW(c.address), c.readBack);
    }
}

// The INTC registers keep their written values for reads, but D_STAT's recorded field must stay as
// it was, so these stores must not be decoded as DMAC ones.
TEST_F(DmaTest, InterruptControllerWritesAreTracedOnly) {
    debug_dma = 1;
    const DmacControlRegs controlBefore = Ps2Bios.DmacControl;
    GuestWrite(0x1000F000, 0x9);
    GuestWrite(0x1000F010, 0x4);
    EXPECT_NE(Captured().dma.find("DMA WR:0x1000f000: INTC_STAT = 9\n"), std::string::npos) << Captured().dma;
    EXPECT_NE(Captured().dma.find("DMA WR:0x1000f010: INTC_MASK = 4\n"), std::string::npos) << Captured().dma;
    EXPECT_TRUE(Captured().emu.empty());
    EXPECT_EQ(GuestReadW(0x1000F000), 0x9u);
    EXPECT_EQ(Ps2Bios.DmacControl.STAT, controlBefore.STAT);
}

TEST_F(DmaTest, UndecodedOffsetsReportAndKeepTheValue) {
    // Gaps of the window and the SIF channels' registers they do not decode.
    const u32 addresses[] = {0x1000F200, 0x1000C030, 0x1000C830, 0x1000A004, 0x1000E070, 0x1000FFF0};
    // Each address must give exactly one emulator line naming its low 16 bits, and the value must
    // still read back as plain storage.
    for (u32 address : addresses) {
        SCOPED_TRACE(address);
        Captured().emu.clear();
        GuestWrite(address, 0xAB);
        char expected[64];
        std::snprintf(expected, sizeof expected, "DMA WR Adress Non-Impl.  0x1000%4.4x", address & 0xFFFF);
        ASSERT_EQ(Captured().emu.size(), 1u);
        EXPECT_EQ(Captured().emu[0], expected);
        EXPECT_EQ(GuestReadW(address), 0xABu);
    }
    // 0x1000C030 and 0x1000C830 sit at a TADR offset in the SIF channels' blocks. Leaving TADR at
    // 0 shows they were not decoded into the channel.
    EXPECT_EQ(Ps2Bios.DmaChannels[DMA_CH_SIF0].TADR, 0u);
    EXPECT_EQ(Ps2Bios.DmaChannels[DMA_CH_SIF2].TADR, 0u);
}

// The read returns its value at once and sets Pending to 1. The trace line appears only at
// DmaUpdate, with the PC of the read, and Pending then drops back to 0.
TEST_F(DmaTest, ReadNoticeIsTracedAtTheNextUpdate) {
    debug_dma = 1;
    MipsCpu.PC = 0x00100040;
    GuestWrite(0x1000A010, 0x2000);
    Captured().dma.clear();
    EXPECT_EQ(GuestReadW(0x1000A010), 0x2000u);
    EXPECT_EQ(Ps2Bios.DmaReadNotice.Pending, 1);
    DmaUpdate();
    EXPECT_EQ(Captured().dma, "00100040:DMA RD: add:0x1000a010 , val=0x00002000\n");
    EXPECT_EQ(Ps2Bios.DmaReadNotice.Pending, 0);
}

// Without debug_dma the register still stores the value, but neither the write nor the read nor
// DmaUpdate writes any trace.
TEST_F(DmaTest, NoTraceWithoutTheSwitch) {
    GuestWrite(0x1000A010, 0x2000);
    GuestReadW(0x1000A010);
    DmaUpdate();
    EXPECT_TRUE(Captured().dma.empty());
    EXPECT_EQ(Ps2Bios.DmaChannels[DMA_CH_GIF].MADR, 0x2000u);
}

// The tag-interrupt bit (7) raises nothing by itself: without the start bit
// nothing moves and no status bit comes up.
TEST_F(DmaTest, TagInterruptBitWithoutStartRaisesNothing) {
    // For each channel with a transfer, CHCR 0x80 is kept in both the field and the guest view,
    // while D_STAT stays 0.
    for (int channel : {0, 1, 2, 5, 8, 9}) {
        SCOPED_TRACE(channel);
        GuestWrite(0x10000000 + DMA_CHANNEL_BASE[channel], 0x80);
        EXPECT_EQ(GuestReadW(0x1000E010), 0u);
        EXPECT_EQ(GuestReadW(0x10000000 + DMA_CHANNEL_BASE[channel]), 0x80u);
        EXPECT_EQ(Ps2Bios.DmaChannels[channel].CHCR, 0x80u);
    }
    EXPECT_EQ(GuestReadW(0x1000F000), 0u);
    EXPECT_TRUE(gsBlocks.empty());
}

// D_STAT: a 1 clears a status bit (0-15) and flips a mask bit (16-31), at
// every store width; a 0 changes nothing.
TEST_F(DmaTest, StatusWriteClearsStatusAndFlipsMasks) {
    // Worked case "flip masks on and off": 0x40001 with 0x50000 written turns mask bit 16 on and
    // bit 18 off, leaving status bit 0, which gives 0x10001. For the byte case the store at
    // 0x1000E012 lands in bits 16-23, so 0x03 flips bits 16 and 17 of 0x20001, which also gives
    // 0x10001.
    const struct {
        const char* name;
        u32 before;
        u64 written;
        DataType type;
        u32 after;
    } cases[] = {
        {"clear one status bit", 0x204, 0x4, DataType::W, 0x200},
        {"clear all, masks kept", 0x500203, 0x3FF, DataType::W, 0x500000},
        {"flip masks on and off", 0x40001, 0x50000, DataType::W, 0x10001},
        {"zero changes nothing", 0x3FF03FF, 0, DataType::W, 0x3FF03FF},
        {"doubleword: low word only", 0x10004, 0x00000004ull | (0xFFFFFFFFull << 32), DataType::DW, 0x10000},
        {"byte 2 flips masks 16-23", 0x20001, 0x03, DataType::B, 0x10001},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Seeds the stored word directly, so the starting value does not pass through the clear
        // and flip rule being tested.
        SpecialAreaWriteW(DMAC_STAT_OFFSET, c.before);
        const u32 address = c.type == DataType::B ? 0x1000E012 : 0x1000E010;
        GuestWrite(address, c.written, c.type);
        EXPECT_EQ(GuestReadW(0x1000E010), c.after);
    }
}

// The start bit with normal mode runs channel 2 at once. Its end ORs status bit 2 onto the seeded
// mask bit 16, giving 0x10004 in both views, and it must not produce a guest-style DMAC_C_STAT
// trace.
TEST_F(DmaTest, TransferEndRaisesTheChannelStatusWithoutANotice) {
    debug_dma = 1;
    SpecialAreaWriteW(DMAC_STAT_OFFSET, 0x10000);
    GuestWrite(0x1000A000, 0x100);
    EXPECT_EQ(GuestReadW(0x1000E010), 0x10004u);
    EXPECT_EQ(Ps2Bios.DmacControl.STAT, 0x10004u);
    EXPECT_EQ(Captured().dma.find("DMAC_C_STAT"), std::string::npos) << Captured().dma;
}

TEST_F(DmaTest, StartBitOfChannelsWithoutTransferStays) {
    // Only channels 0, 1, 2, 8 and 9 run a transfer; the others keep bit 8.
    const int channels[] = {3, 4, 5, 6, 7};
    // For channels 3 to 7 the value 0x101 is kept whole: nothing clears bit 8 and nothing raises a
    // cause.
    for (int channel : channels) {
        SCOPED_TRACE(channel);
        GuestWrite(0x10000000 + DMA_CHANNEL_BASE[channel], 0x101);
        EXPECT_EQ(GuestReadW(0x10000000 + DMA_CHANNEL_BASE[channel]), 0x101u);
        EXPECT_EQ(Ps2Bios.DmaChannels[channel].CHCR, 0x101u);
    }
    EXPECT_EQ(GuestReadW(0x1000F000), 0u);
}

// VIF1 with the direction bit clear would move data from the VIF to memory:
// not emulated, the channel completes without moving anything.
TEST_F(DmaTest, Vif1ToMemoryCompletesWithoutMovingData) {
    GuestWrite(0x10009010, 0x1000);
    GuestWrite(0x10009020, 4);
    // 0x184 is start, tag interrupt and bit 2, with direction bit 0 clear. Afterwards only bit 8
    // is gone (0x84), MADR is still 0x1000 because nothing moved, and D_STAT shows channel 1's bit
    // 0x2.
    GuestWrite(0x10009000, 0x184);
    EXPECT_EQ(GuestReadW(0x10009000), 0x84u);
    EXPECT_EQ(Ps2Bios.DmaChannels[DMA_CH_VIF1].CHCR, 0x84u);
    EXPECT_EQ(GuestReadW(0x10009010), 0x1000u);
    EXPECT_EQ(GuestReadW(0x1000E010), 0x2u);
    EXPECT_TRUE(gsBlocks.empty());
}

// The store a guest address should map to, the offset inside it, and how many bytes lie from that
// point to the store's end.
struct HostPointerCase {
    u32 address;
    Store store;
    u32 offset;
    u32 remaining;
};

// Examples of the mapping: 0x20100000 and 0x70001000 give main RAM with their high bits dropped.
// 0x8000FFF0 lands at scratchpad 0x3FF0 with 0x10 bytes left, yet 0x80010000 maps to main RAM
// offset 0x10000. 0x82000000 and 0xA0100020 map to the scratchpad.
TEST_F(DmaTest, HostPointerFollowsTheAddressRule) {
    const HostPointerCase cases[] = {
        {0x00100000, Store::MainRam, 0x100000, MAIN_RAM_SIZE - 0x100000},
        {0x20100000, Store::MainRam, 0x100000, MAIN_RAM_SIZE - 0x100000},
        {0x70001000, Store::MainRam, 0x1000, MAIN_RAM_SIZE - 0x1000},
        {0x80000010, Store::Scratchpad, 0x10, SPR_SIZE - 0x10},
        {0x8000FFF0, Store::Scratchpad, 0x3FF0, 0x10},
        {0x80010000, Store::MainRam, 0x10000, MAIN_RAM_SIZE - 0x10000},
        {0x81FFFFF0, Store::MainRam, 0x1FFFFF0, 0x10},
        {0x82000000, Store::Scratchpad, 0, SPR_SIZE},
        {0xA0100020, Store::Scratchpad, 0x20, SPR_SIZE - 0x20},
        // The low 4 bits are dropped: the controller moves whole quadwords.
        {0xFFFFFFFF, Store::Scratchpad, 0x3FF0, 0x10},
        {0x00100009, Store::MainRam, 0x100000, MAIN_RAM_SIZE - 0x100000},
        {0x01FFFFFF, Store::MainRam, 0x1FFFFF0, 0x10},
    };
    for (const HostPointerCase& c : cases) {
        SCOPED_TRACE(c.address);
        // Starts at 0 so that the check sees only what DmaHostPointer writes into it.
        u32 remaining = 0;
        const u8* pointer = DmaHostPointer(c.address, &remaining);
        const u8* base = c.store == Store::MainRam ? MipsMemory : SPRMemory;
        EXPECT_EQ(pointer, base + c.offset);
        EXPECT_EQ(remaining, c.remaining);
    }
}

}  // namespace
