// The serial text output at 0x1000F180.
#include <string>

#include "base/debug_switches.h"
#include "dma/DMA_main.h"
#include "support/test_support.h"
#include "unit/dma/dma_test_support.h"

using namespace dma_test;
using zorvan_test::Captured;

namespace {

constexpr u32 kSerialOut = 0x1000F180;

// Sends each character as its own byte store to the port.
void SerialWrite(const std::string& text) {
    for (char c : text) GuestWrite(kSerialOut, u8(c), DataType::B);
}

// Bytes collect in DMA_STDOUT until a line feed. Then one line is emitted with the prefix
// "[STD_OUT] " and an extra newline, and the count returns to 0.
TEST_F(DmaTest, SerialBytesMakeOneLinePerLineFeed) {
    SerialWrite("h");
    SerialWrite("i");
    EXPECT_TRUE(Captured().emu.empty());
    SerialWrite("\n");
    ASSERT_EQ(Captured().emu.size(), 1u);
    EXPECT_EQ(Captured().emu[0], "[STD_OUT] hi\n\n");
    SerialWrite("ok\n");
    ASSERT_EQ(Captured().emu.size(), 2u);
    EXPECT_EQ(Captured().emu[1], "[STD_OUT] ok\n\n");
    EXPECT_EQ(DMA_STDOUT_count, 0);
}

TEST_F(DmaTest, SerialUsesTheLowByteOfTheStoredValue) {
    // Only the low byte of a store counts: 0x1234567841 gives 'A' (0x41), and the word store 0x0A
    // ends the line.
    GuestWrite(kSerialOut, 0x1234567841, DataType::DW);
    GuestWrite(kSerialOut, 0x0A, DataType::W);
    ASSERT_EQ(Captured().emu.size(), 1u);
    EXPECT_EQ(Captured().emu[0], "[STD_OUT] A\n\n");
}

TEST_F(DmaTest, SerialTraceGoesToTheEmulatorPane) {
    debug_dma = 1;
    SerialWrite("h");
    ASSERT_EQ(Captured().emu.size(), 1u);
    // With tracing on, each byte store also logs the low half of its address and the byte in hex,
    // so 'h' gives 68.
    EXPECT_EQ(Captured().emu[0], "0xF180 = 68\n");
}

TEST_F(DmaTest, SerialTextIsPrintedLiterally) {
    SerialWrite("100%s %d\n");
    ASSERT_EQ(Captured().emu.size(), 1u);
    EXPECT_EQ(Captured().emu[0], "[STD_OUT] 100%s %d\n\n");
}

std::string Letters(size_t count, size_t from = 0) {
    std::string text;
    for (size_t i = 0; i < count; ++i) text += char('a' + (from + i) % 26);
    return text;
}

TEST_F(DmaTest, LongSerialLineIsSplitAt255Characters) {
    const std::string line = Letters(300);
    for (char c : line) {
        GuestWrite(kSerialOut, u8(c), DataType::B);
        // After every byte, the count stays below DMA_STDOUT_LINE_MAX and the buffer's last byte
        // stays NUL.
        ASSERT_LT(DMA_STDOUT_count, DMA_STDOUT_LINE_MAX);
        ASSERT_EQ(DMA_STDOUT[DMA_STDOUT_SIZE - 1], '\0');
    }
    SerialWrite("\n");
    ASSERT_EQ(Captured().emu.size(), 2u);
    // At 255 characters the line is emitted with a single newline, and the other 45 follow when
    // the line feed arrives.
    EXPECT_EQ(Captured().emu[0], "[STD_OUT] " + line.substr(0, 255) + "\n");
    EXPECT_EQ(Captured().emu[1], "[STD_OUT] " + line.substr(255) + "\n\n");
}

TEST_F(DmaTest, LineFeedAsThe255thCharacterEndsTheLineOnce) {
    SerialWrite(Letters(254) + "\n");
    ASSERT_EQ(Captured().emu.size(), 1u);
    EXPECT_EQ(Captured().emu[0], "[STD_OUT] " + Letters(254) + "\n\n");
    // The line feed lands as the 255th character, yet only one line is emitted and the count
    // returns to 0.
    EXPECT_EQ(DMA_STDOUT_count, 0);
}

TEST_F(DmaTest, CountBeyondTheBufferIsFlushedNotOverrun) {
    // Only reachable from outside the serial path; the line is cut at its room.
    DMA_STDOUT_count = 1000;
    SerialWrite("x\n");
    ASSERT_EQ(Captured().emu.size(), 2u);
    EXPECT_EQ(Captured().emu[1], "[STD_OUT] x\n\n");
}

TEST_F(DmaTest, PartialSerialLineSurvivesAProgramRestart) {
    SerialWrite("ab");
    // ResetMachine keeps the buffer and its count, so "ab" joins the "c" written after it.
    zorvan_test::ResetMachine();
    SerialWrite("c\n");
    ASSERT_EQ(Captured().emu.size(), 1u);
    EXPECT_EQ(Captured().emu[0], "[STD_OUT] abc\n\n");
}

}  // namespace
