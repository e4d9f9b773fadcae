// Builds a dispatch table, its mnemonic twin and its branch column from one
// opcode list, so the three cannot drift apart. A list is a macro taking four
// macro names: OP(name) for a slot whose text is the handler's name,
// OPT(name, text) for a slot whose text differs from it, BR(name) and
// BRT(name, text) for the same two forms of a branch or jump. A branch's
// handler runs the next word as its delay slot and sets PC itself, so a
// translated block ends with it; a branch slot that dispatches further (BC0,
// BC1, BC2) makes every word below it a branch.
#pragma once

#define ZV_AS_DECLARATION(name) void name();
#define ZV_AS_DECLARATION_T(name, text) void name();
#define ZV_AS_HANDLER(name) name,
#define ZV_AS_HANDLER_T(name, text) name,
#define ZV_AS_TEXT(name) #name,
#define ZV_AS_TEXT_T(name, text) text,
#define ZV_AS_ONE(name) +1
#define ZV_AS_ONE_T(name, text) +1
#define ZV_AS_FALSE(name) false,
#define ZV_AS_FALSE_T(name, text) false,
#define ZV_AS_TRUE(name) true,
#define ZV_AS_TRUE_T(name, text) true,

// Declares every handler of the list, defines the table, its twin and its
// branch column, and checks that the list fills the table exactly.
#define ZV_DEFINE_OPCODE_TABLE(LIST, table, twin, branches, size)                                             \
    LIST(ZV_AS_DECLARATION, ZV_AS_DECLARATION_T, ZV_AS_DECLARATION, ZV_AS_DECLARATION_T)                      \
    static_assert((0 LIST(ZV_AS_ONE, ZV_AS_ONE_T, ZV_AS_ONE, ZV_AS_ONE_T)) == (size),                         \
                  #table " must list exactly " #size " slots");                                               \
    const OpHandler table[size] = {LIST(ZV_AS_HANDLER, ZV_AS_HANDLER_T, ZV_AS_HANDLER, ZV_AS_HANDLER_T)};     \
    const char* const twin[size] = {LIST(ZV_AS_TEXT, ZV_AS_TEXT_T, ZV_AS_TEXT, ZV_AS_TEXT_T)};                \
    const bool branches[size] = {LIST(ZV_AS_FALSE, ZV_AS_FALSE_T, ZV_AS_TRUE, ZV_AS_TRUE_T)};
