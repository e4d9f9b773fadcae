// Event-flag kernel calls: creation and status, polls that AND or OR a
// pattern with their clearing modes, a wait released by SetEventFlag, and
// the rejections.
#include <gtest/gtest.h>

#include "kernel/bios_threads.h"
#include "kernel/ps2bios.h"
#include "kernel_test_support.h"

using namespace kernel_test;

namespace {

// Zeroed before each poll, so the zero expected after a failed poll cannot be left over from an
// earlier case.
constexpr u32 RESULT = 0x00560000;  // where a wait or poll writes the bits
constexpr u32 STATUS = 0x00570000;  // ReferEventFlagStatus's record

class EventFlagCalls : public ::testing::Test {
protected:
    void SetUp() override { zorvan_test::ResetMachine(); }

    // Builds a three-word parameter block with the attribute in word 0 and the initial bits in
    // word 2, then returns v0 as the new flag's id; attr 2 and bits 0x11 reappear later as status
    // words 0 and 2.
    u64 createFlag(u32 attr, u32 initBits) {
        const u32 block[3] = {attr, 0, initBits};
        CopyToMainRam(PARAM_BLOCK, block, sizeof block);
        Call(CREATE_EVENT_FLAG, {PARAM_BLOCK});
        return V0();
    }

    // Reads the kernel's table directly rather than through a call, so the bits can be checked
    // even after a rejected call.
    u32 bits(u64 id) { return Ps2Bios.ThreadKernel.EventFlags[id].Bits; }

    u32 word(u32 address) {
        u32 value = 0;
        CopyFromMainRam(&value, address, 4);
        return value;
    }
};

TEST_F(EventFlagCalls, PollsAsATable) {
    struct Case {
        const char* name;
        u32 bitsBefore, pattern, mode;
        bool passes;
        u32 bitsAfter;
    };
    // Mode 0x01 selects OR over AND, 0x10 clears the pattern's bits on success, and 0x20 clears
    // every bit; for example 0x0F with pattern 0x05 under 0x10 leaves 0x0F & ~0x05 = 0x0A.
    const Case cases[] = {
        {"AND, all set", 0x0F, 0x05, 0x00, true, 0x0F},
        {"AND, one missing", 0x0D, 0x07, 0x00, false, 0x0D},
        {"OR, one set", 0x04, 0x06, 0x01, true, 0x04},
        {"OR, none set", 0x08, 0x06, 0x01, false, 0x08},
        {"AND with CLEAR clears the pattern", 0x0F, 0x05, 0x10, true, 0x0A},
        {"OR with CLEAR_ALL clears every bit", 0x0F, 0x01, 0x21, true, 0x00},
        {"a failed poll clears nothing", 0x01, 0x03, 0x20, false, 0x01},
        {"an empty pattern is refused", 0xFF, 0x00, 0x01, false, 0xFF},
    };
    for (const Case& c : cases) {
        // Each case starts from a fresh machine, so its flag is the first one created and no bits
        // carry over from the case before.
        zorvan_test::ResetMachine();
        const u64 id = createFlag(0, c.bitsBefore);
        CopyToMainRam(RESULT, "\0\0\0\0", 4);
        Call(POLL_EVENT_FLAG, {id, c.pattern, c.mode, RESULT});
        EXPECT_EQ(V0(), c.passes ? 0u : ALL_ONES_64) << c.name;
        // The bits written are those before any clearing, so the CLEAR row writes 0x0F, not 0x0A.
        EXPECT_EQ(word(RESULT), c.passes ? c.bitsBefore : 0u) << c.name;
        EXPECT_EQ(bits(id), c.bitsAfter) << c.name;
    }
}

TEST_F(EventFlagCalls, CreateSetClearAndStatus) {
    // Ids are handed out from 0 in creation order.
    EXPECT_EQ(createFlag(2, 0x11), 0u);
    EXPECT_EQ(createFlag(0, 0), 1u);
    Call(SET_EVENT_FLAG, {0, 0x100});
    EXPECT_EQ(V0(), 0u);
    // Clearing ANDs the bits with the pattern: after the set, (0x11 | 0x100) & 0x101 = 0x101.
    Call(CLEAR_EVENT_FLAG, {0, 0x101});
    EXPECT_EQ(bits(0), 0x101u) << "the pattern's bits are kept";
    Call(REFER_EVENT_FLAG_STATUS, {0, STATUS});
    EXPECT_EQ(V0(), 0u);
    // Status words: attribute, 0, initial bits 0x11, current bits 0x101, 0.
    const u32 expected[5] = {2, 0, 0x11, 0x101, 0};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(word(STATUS + 4 * i), expected[i]) << "word " << i;
    Call(DELETE_EVENT_FLAG, {0});
    EXPECT_EQ(createFlag(0, 0), 0u) << "a deleted id is given again";
}

TEST_F(EventFlagCalls, CallsNamingNoFlagAreRejected) {
    createFlag(0, 0);
    const s64 calls[] = {DELETE_EVENT_FLAG, SET_EVENT_FLAG, CLEAR_EVENT_FLAG, WAIT_EVENT_FLAG, POLL_EVENT_FLAG,
                         REFER_EVENT_FLAG_STATUS};
    for (s64 call : calls) {
        // Only id 0 exists, so 1 names no flag; 31, 32 and 0xFFFFFFFF reach further out.
        for (u64 id : {1ull, 31ull, 32ull, 0xFFFFFFFFull}) {
            // v0 is cleared first so the all-ones result must come from the call itself.
            SetV0(0);
            Call(call, {id, 1, 0, RESULT});
            EXPECT_EQ(V0(), ALL_ONES_64) << "call " << call << " id " << id;
            EXPECT_EQ(MipsCpu.PC, CALL_SITE + 4);
        }
    }
}

TEST_F(EventFlagCalls, AWaitEndsWhenTheMissingBitsAreSet) {
    const u64 id = createFlag(0, 0x1);
    // The main thread drops to priority 50, so the priority-1 thread takes over at START_THREAD
    // and issues the next wait itself.
    Call(CHANGE_THREAD_PRIORITY, {u64(MAIN_ID), 50});
    const u64 waiter = CreateThreadWith(1);
    Call(START_THREAD, {waiter, 0});
    // Bits 0x1 AND pattern 0x3 lack 0x2, so the waiter blocks and the main thread resumes.
    Call(WAIT_EVENT_FLAG, {id, 0x3, 0x10, RESULT});
    ASSERT_EQ(Ps2Bios.CurrentThread, MAIN_ID);
    EXPECT_EQ(ThreadParam(s16(waiter)).status, THREAD_WAITING);
    EXPECT_EQ(ThreadParam(s16(waiter)).waitType, THREAD_WAIT_EVENT_FLAG);
    EXPECT_EQ(ThreadParam(s16(waiter)).waitId, id);
    EXPECT_EQ(Ps2Bios.ThreadKernel.EventFlags[id].WaitThreads, 1u);
    Call(WAIT_EVENT_FLAG, {id, 0x3, 0x00, RESULT});
    EXPECT_EQ(V0(), ALL_ONES_64) << "a single-waiter flag refuses a second waiter";

    // Bits become 0x3, which satisfies the wait; 0x3 is written to RESULT before CLEAR removes it.
    Call(SET_EVENT_FLAG, {id, 0x2});
    EXPECT_EQ(Ps2Bios.CurrentThread, s16(waiter)) << "released above the caller: it takes over";
    EXPECT_EQ(V0(), 0u) << "its wait answers 0";
    EXPECT_EQ(word(RESULT), 0x3u);
    EXPECT_EQ(bits(id), 0u) << "CLEAR took the pattern's bits";
    EXPECT_EQ(Ps2Bios.ThreadKernel.EventFlags[id].WaitThreads, 0u);
}

}  // namespace
