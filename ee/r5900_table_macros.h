// Builds a dispatch table and its mnemonic twin from one opcode list, so the
// two cannot drift apart. A list is a macro taking two macro names: OP(name)
// for a slot whose text is the handler's name, OPT(name, text) for a slot whose
// text differs from it.
#pragma once

#define ZV_AS_DECLARATION(name) void name();
#define ZV_AS_DECLARATION_T(name, text) void name();
#define ZV_AS_HANDLER(name) name,
#define ZV_AS_HANDLER_T(name, text) name,
#define ZV_AS_TEXT(name) #name,
#define ZV_AS_TEXT_T(name, text) text,
#define ZV_AS_ONE(name) +1
#define ZV_AS_ONE_T(name, text) +1

// Declares every handler of the list, defines the table and its twin, and
// checks that the list fills the table exactly.
#define ZV_DEFINE_OPCODE_TABLE(LIST, table, twin, size)                   \
    LIST(ZV_AS_DECLARATION, ZV_AS_DECLARATION_T)                          \
    static_assert((0 LIST(ZV_AS_ONE, ZV_AS_ONE_T)) == (size),             \
                  #table " must list exactly " #size " slots");           \
    const OpHandler table[size] = {LIST(ZV_AS_HANDLER, ZV_AS_HANDLER_T)}; \
    const char* const twin[size] = {LIST(ZV_AS_TEXT, ZV_AS_TEXT_T)};
