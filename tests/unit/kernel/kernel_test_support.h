// Small helpers the kernel tests share: calling a kernel call the way the
// guest does, and reading the call's result.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "base/types.h"
#include "ee/r5900_cpu.h"
#include "kernel/ps2bios.h"
#include "kernel/r5900_syscalls.h"
#include "memory/r5900_memory.h"
#include "support/test_support.h"

namespace kernel_test {

constexpr u32 CALL_SITE = 0x00100000;  // where the test's SYSCALL "is"

inline void SetArgs(std::initializer_list<u64> args) {
    int reg = REG_A0;
    for (u64 value : args) MipsCpu.GPR[reg++].UD[0] = value;
}

// Executes SYSCALL with v1 = number and the given a0..a3, PC on CALL_SITE.
inline void Call(s64 number, std::initializer_list<u64> args = {}) {
    MipsCpu.PC = CALL_SITE;
    MipsCpu.GPR[REG_V1].UD[0] = u64(number);
    SetArgs(args);
    SYSCALL();
}

inline u64 V0() { return MipsCpu.GPR[REG_V0].UD[0]; }
inline void SetV0(u64 value) { MipsCpu.GPR[REG_V0].UD[0] = value; }

// True when some BIOS-pane text contains the fragment.
inline bool BiosOutputContains(const std::string& fragment) {
    for (const std::string& line : zorvan_test::Captured().bios) {
        if (line.find(fragment) != std::string::npos) return true;
    }
    return false;
}

// Kernel-call numbers the tests use.
enum CallNumber : s64 {
    ADD_INTC_HANDLER = 16, REMOVE_INTC_HANDLER = 17, ADD_DMAC_HANDLER = 18, REMOVE_DMAC_HANDLER = 19,
    ENABLE_INTC = 20, DISABLE_INTC = 21, ENABLE_DMAC = 22, DISABLE_DMAC = 23,
    CREATE_THREAD = 32, START_THREAD = 34, EXIT_THREAD = 35, CHANGE_THREAD_PRIORITY = 41,
    ROTATE_THREAD_READY_QUEUE = 43, GET_THREAD_ID = 47, REFER_THREAD_STATUS = 48, SLEEP_THREAD = 50,
    WAKEUP_THREAD = 51, CANCEL_WAKEUP_THREAD = 53, CREATE_SEMA = 64, DELETE_SEMA = 65, SIGNAL_SEMA = 66,
    I_SIGNAL_SEMA = -67, WAIT_SEMA = 68, POLL_SEMA = 69, I_POLL_SEMA = -70, REFER_SEMA_STATUS = 71,
    DELETE_THREAD = 33, EXIT_DELETE_THREAD = 36, TERMINATE_THREAD = 37, DISABLE_DISPATCH_THREAD = 39,
    ENABLE_DISPATCH_THREAD = 40, RELEASE_WAIT_THREAD = 45, SUSPEND_THREAD = 55, RESUME_THREAD = 57,
    SETUP_THREAD = 60, SETUP_HEAP = 61, END_OF_HEAP = 62,
    CREATE_EVENT_FLAG = 80, DELETE_EVENT_FLAG = 81, SET_EVENT_FLAG = 82, CLEAR_EVENT_FLAG = 84,
    WAIT_EVENT_FLAG = 86, POLL_EVENT_FLAG = 87, REFER_EVENT_FLAG_STATUS = 89,
};

// The program's main thread, and the first id CreateThread hands out.
constexpr s16 MAIN_ID = 1;
constexpr s16 FIRST_ID = 2;

constexpr u32 PARAM_BLOCK = 0x00500000;  // where the tests build parameter blocks
constexpr u32 ALL_ONES_32 = 0xFFFFFFFF;
constexpr u64 ALL_ONES_64 = ~0ull;

// CreateThread with a parameter block at PARAM_BLOCK; returns v0.
inline u64 CreateThreadWith(u32 priority, u32 entry = 0x00200000, u32 stack = 0x00600000) {
    const u32 block[12] = {0, entry, stack, 0x1000, 0x00180000, priority, priority, 0, 0, 0, 0, 0};
    CopyToMainRam(PARAM_BLOCK, block, sizeof block);
    Call(CREATE_THREAD, {PARAM_BLOCK});
    return MipsCpu.GPR[REG_V0].UD[0];
}

// CreateSema with the given initial count; returns v0.
inline u64 CreateSemaWith(u32 initCount, u32 maxCount = 10) {
    const u32 block[6] = {0xDEAD, maxCount, initCount, 0xBEEF, 1, 2};
    CopyToMainRam(PARAM_BLOCK, block, sizeof block);
    Call(CREATE_SEMA, {PARAM_BLOCK});
    return MipsCpu.GPR[REG_V0].UD[0];
}

inline const ThreadParamCopy& ThreadParam(s16 id) {
    for (auto& row : Ps2Bios.ThreadTable)
        for (auto& slot : row)
            if (slot.Id == id && slot.Param) return *slot.Param;
    static ThreadParamCopy none{};
    return none;
}

inline std::vector<s16> QueueIds(const ThreadQueue& q) {
    std::vector<s16> ids;
    for (s16 id : q.Ids) {
        if (id == -1) break;
        ids.push_back(id);
    }
    return ids;
}

// Encoders of the few instructions the kernel tests run as guest code.
inline u32 Addiu(u32 rt, u32 rs, u32 imm) { return zorvan_test::EncodeI(9, rs, rt, imm); }
inline u32 Ori(u32 rt, u32 rs, u32 imm) { return zorvan_test::EncodeI(13, rs, rt, imm); }
inline u32 Lui(u32 rt, u32 imm) { return zorvan_test::EncodeI(15, 0, rt, imm); }
inline u32 Sw(u32 rt, u32 base, u32 offset) { return zorvan_test::EncodeI(43, base, rt, offset); }
inline u32 Lw(u32 rt, u32 base, u32 offset) { return zorvan_test::EncodeI(35, base, rt, offset); }
inline u32 Sll(u32 rd, u32 rt, u32 shift) { return zorvan_test::EncodeR(0, rt, rd, shift, 0); }
inline u32 Addu(u32 rd, u32 rs, u32 rt) { return zorvan_test::EncodeR(rs, rt, rd, 0, 0x21); }
inline u32 Jr(u32 rs) { return zorvan_test::EncodeR(rs, 0, 0, 0, 8); }
inline u32 Syscall() { return zorvan_test::EncodeR(0, 0, 0, 0, 0x0C); }
inline u32 Bne(u32 rs, u32 rt, s32 offset) { return zorvan_test::EncodeI(5, rs, rt, u32(offset) & 0xFFFF); }
inline u32 BranchToSelf() { return zorvan_test::EncodeI(4, 0, 0, 0xFFFF); }  // beq zero, zero, .
constexpr u32 Nop = 0;

}  // namespace kernel_test
