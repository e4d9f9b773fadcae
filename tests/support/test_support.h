// Helpers shared by the unit tests: a freshly reset machine (test_machine.h),
// dispatch-table checks, one instruction run in place, and instruction encoders.
#pragma once

#include <vector>

#include "base/types.h"
#include "support/test_machine.h"

namespace zorvan_test {

// One slot of a dispatch table and its mnemonic twin: the name the twin must
// hold there, and whether the handler must be NI (exactly when the name is "NI").
struct TableSlot {
    const OpHandler* table;
    const char* const* names;
    int index;
    const char* name;
};
void ExpectTableSlots(const std::vector<TableSlot>& slots);

// Where RunWord executes: the address a program start puts PC at.
constexpr u32 TEST_PC = 0x00100000;

// Executes one word in place at TEST_PC through the primary table, without
// fetching it from memory.
void RunWord(u32 word);

// One instruction word and the trace line it must leave.
struct TraceCase {
    u32 word;
    const char* text;
};
// Readies the machine with `prepare`, runs each word traced, and checks the
// line it leaves; a failure names the expected line.
void ExpectTraceLines(const std::vector<TraceCase>& cases, void (*prepare)());

// After RunWord of a word that is not emulated: the machine paused on it and
// the output pane names `report`.
void ExpectPausedOn(const char* report);

// Instruction encoders: the R form's fields below a primary opcode.
inline u32 EncodeR(u32 rs, u32 rt, u32 rd, u32 sa, u32 funct) {
    return (rs << 21) | (rt << 16) | (rd << 11) | (sa << 6) | funct;
}
inline u32 EncodeOp(u32 op, u32 rs, u32 rt, u32 rd, u32 sa, u32 funct) {
    return (op << 26) | EncodeR(rs, rt, rd, sa, funct);
}
inline u32 EncodeI(u32 op, u32 rs, u32 rt, u32 imm16) {
    return (op << 26) | (rs << 21) | (rt << 16) | (imm16 & 0xFFFF);
}
inline u32 EncodeJ(u32 op, u32 target26) { return (op << 26) | (target26 & 0x03FFFFFF); }

}  // namespace zorvan_test
