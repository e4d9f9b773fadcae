// VU1 micro mode: the dispatch tables with their mnemonic halves, in the
// order of the opcode map.
#include "vu/r5900_cop2_micromode.h"

#include "ee/r5900_cpu.h"

// Each X-macro entry becomes a no-argument handler declaration; names repeated in a list, such as
// VU1_NI, only redeclare the same function, which C++ allows.
#define VU_AS_DECLARATION(name) void name();
// Each entry becomes one element of the handler array, with a trailing comma that a braced
// initializer accepts after its last element.
#define VU_AS_HANDLER(name) name,
// Each entry becomes its mnemonic text by stringizing, so the text keeps the VU1_ prefix, as in
// "VU1_ADDbc".
#define VU_AS_TEXT(name) #name,
// Each entry adds one, so "0 LIST(VU_AS_ONE)" counts a list's slots: a 32-entry list expands to
// 0+1+1+… and gives 32 for the static_assert to compare with the table size.
#define VU_AS_ONE(name) +1

// Declares every handler of the list and builds the table and its names
// from it, so the two halves cannot drift apart.
#define VU_DEFINE_TABLE(LIST, table, size)                                                            \
    LIST(VU_AS_DECLARATION)                                                                            \
    static_assert((0 LIST(VU_AS_ONE)) == (size), #table " must list exactly " #size " slots");        \
    const VuOpcodeTable<size> table = {{LIST(VU_AS_HANDLER)}, {LIST(VU_AS_TEXT)}};

// Fills eight unemulated slots at once; two of these after sixteen named entries make up a 32-slot
// subtable.
#define VU_NI8(X) X(VU1_NI) X(VU1_NI) X(VU1_NI) X(VU1_NI) X(VU1_NI) X(VU1_NI) X(VU1_NI) X(VU1_NI)

// clang-format off
#define UPPER_LIST(X) \
    X(VU1_ADDbc)    X(VU1_ADDbc)    X(VU1_ADDbc)    X(VU1_ADDbc)    X(VU1_SUBbc)    X(VU1_SUBbc)    X(VU1_SUBbc)    X(VU1_SUBbc) \
    X(VU1_MADDbc)   X(VU1_MADDbc)   X(VU1_MADDbc)   X(VU1_MADDbc)   X(VU1_MSUBbc)   X(VU1_MSUBbc)   X(VU1_MSUBbc)   X(VU1_MSUBbc) \
    X(VU1_MAXbc)    X(VU1_MAXbc)    X(VU1_MAXbc)    X(VU1_MAXbc)    X(VU1_MINIbc)   X(VU1_MINIbc)   X(VU1_MINIbc)   X(VU1_MINIbc) \
    X(VU1_MULbc)    X(VU1_MULbc)    X(VU1_MULbc)    X(VU1_MULbc)    X(VU1_MULq)     X(VU1_MAXi)     X(VU1_MULi)     X(VU1_MINIi) \
    X(VU1_ADDq)     X(VU1_MADDq)    X(VU1_ADDi)     X(VU1_MADDi)    X(VU1_SUBq)     X(VU1_MSUBq)    X(VU1_SUBi)     X(VU1_MSUBi) \
    X(VU1_ADD)      X(VU1_MADD)     X(VU1_MUL)      X(VU1_MAX)      X(VU1_SUB)      X(VU1_MSUB)     X(VU1_OPMSUB)   X(VU1_MINI) \
    X(VU1_NI)       X(VU1_NI)       X(VU1_NI)       X(VU1_NI)       X(VU1_NI)       X(VU1_NI)       X(VU1_NI)       X(VU1_NI) \
    X(VU1_NI)       X(VU1_NI)       X(VU1_NI)       X(VU1_NI)       X(VU1_UPPER_T60) X(VU1_UPPER_T61) X(VU1_UPPER_T62) X(VU1_UPPER_T63)

// Reached through slot 60 of the upper table and indexed by opcode bits 6-10; only the first 12
// slots name instructions, and the rest fall to VU1_NI.
#define UPPER_T60_LIST(X) \
    X(VU1_ADDAbc)   X(VU1_SUBAbc)   X(VU1_MADDAbc)  X(VU1_MSUBAbc)  X(VU1_ITOF0)    X(VU1_FTOI0)    X(VU1_MULAbc)   X(VU1_MULAq) \
    X(VU1_ADDAq)    X(VU1_SUBAq)    X(VU1_ADDA)     X(VU1_SUBBA)    X(VU1_NI)       X(VU1_NI)       X(VU1_NI)       X(VU1_NI) \
    VU_NI8(X) VU_NI8(X)

// Same layout as the T60 table, with slots 4, 5 and 7 holding the ITOF4, FTOI4 and ABS encodings
// and slots 8-11 the MADDA/MSUBA forms.
#define UPPER_T61_LIST(X) \
    X(VU1_ADDAbc)   X(VU1_SUBAbc)   X(VU1_MADDAbc)  X(VU1_MSUBAbc)  X(VU1_ITOF4)    X(VU1_FTOI4)    X(VU1_MULAbc)   X(VU1_ABS) \
    X(VU1_MADDAq)   X(VU1_MSUBAq)   X(VU1_MADDA)    X(VU1_MSUBA)    X(VU1_NI)       X(VU1_NI)       X(VU1_NI)       X(VU1_NI) \
    VU_NI8(X) VU_NI8(X)

// Slots 4 and 5 hold the 12-bit fixed-point conversions; slot 11 is OPMULA.
#define UPPER_T62_LIST(X) \
    X(VU1_ADDAbc)   X(VU1_SUBAbc)   X(VU1_MADDAbc)  X(VU1_MSUBAbc)  X(VU1_ITOF12)   X(VU1_FTOI12)   X(VU1_MULAbc)   X(VU1_MULAi) \
    X(VU1_ADDAi)    X(VU1_SUBAi)    X(VU1_MULA)     X(VU1_OPMULA)   X(VU1_NI)       X(VU1_NI)       X(VU1_NI)       X(VU1_NI) \
    VU_NI8(X) VU_NI8(X)

// Slot 11 is NOP and slot 7 CLIP; slot 10 stays unemulated.
#define UPPER_T63_LIST(X) \
    X(VU1_ADDAbc)   X(VU1_SUBAbc)   X(VU1_MADDAbc)  X(VU1_MSUBAbc)  X(VU1_ITOF15)   X(VU1_FTOI15)   X(VU1_MULAbc)   X(VU1_CLIP) \
    X(VU1_MADDAi)   X(VU1_MSUBAi)   X(VU1_NI)       X(VU1_NOP)      X(VU1_NI)       X(VU1_NI)       X(VU1_NI)       X(VU1_NI) \
    VU_NI8(X) VU_NI8(X)

// 128 slots: six named rows give 48, two VU_NI8 bring the count to 64, so VU1_LOWER_T64 sits at
// index 64, and the 56 trailing slots plus that row close the table at 128.
#define LOWER_LIST(X) \
    X(VU1_LQ)       X(VU1_SQ)       X(VU1_NI)       X(VU1_NI)       X(VU1_ILW)      X(VU1_ISW)      X(VU1_NI)       X(VU1_NI) \
    X(VU1_IADDIU)   X(VU1_ISUBIU)   X(VU1_NI)       X(VU1_NI)       X(VU1_NI)       X(VU1_NI)       X(VU1_NI)       X(VU1_NI) \
    X(VU1_FCEQ)     X(VU1_FCSET)    X(VU1_FCAND)    X(VU1_FCOR)     X(VU1_FSEQ)     X(VU1_FSSET)    X(VU1_FSAND)    X(VU1_FSOR) \
    X(VU1_FMEQ)     X(VU1_NI)       X(VU1_FMAND)    X(VU1_FMOR)     X(VU1_FCGET)    X(VU1_NI)       X(VU1_NI)       X(VU1_NI) \
    X(VU1_B)        X(VU1_BAL)      X(VU1_NI)       X(VU1_NI)       X(VU1_JR)       X(VU1_JALR)     X(VU1_NI)       X(VU1_NI) \
    X(VU1_IBEQ)     X(VU1_IBNE)     X(VU1_NI)       X(VU1_NI)       X(VU1_IBLTZ)    X(VU1_IBGTZ)    X(VU1_IBLEZ)    X(VU1_IBGEZ) \
    VU_NI8(X) VU_NI8(X) \
    X(VU1_LOWER_T64) X(VU1_NI)      X(VU1_NI)       X(VU1_NI)       X(VU1_NI)       X(VU1_NI)       X(VU1_NI)       X(VU1_NI) \
    VU_NI8(X) VU_NI8(X) VU_NI8(X) VU_NI8(X) VU_NI8(X) VU_NI8(X) VU_NI8(X)

// Indexed by the opcode's low six bits; the 48 leading slots are unemulated, so IADD lands at 48
// and the four subtable dispatchers at 60-63.
#define LOWER_T64_LIST(X) \
    VU_NI8(X) VU_NI8(X) VU_NI8(X) VU_NI8(X) VU_NI8(X) VU_NI8(X) \
    X(VU1_IADD)     X(VU1_ISUB)     X(VU1_IADDI)    X(VU1_NI)       X(VU1_IAND)     X(VU1_IOR)      X(VU1_NI)       X(VU1_NI) \
    X(VU1_NI)       X(VU1_NI)       X(VU1_NI)       X(VU1_NI)       X(VU1_LOWER_T64_60) X(VU1_LOWER_T64_61) X(VU1_LOWER_T64_62) X(VU1_LOWER_T64_63)

// Indexed by bits 6-10: after eight unemulated slots and four more, MOVE is slot 12, RNEXT 16 and
// XGKICK 27, so an opcode with low bits 60 and bits 6-10 equal to 27 runs VU1_XGKICK.
#define LOWER_T64_60_LIST(X) \
    VU_NI8(X) \
    X(VU1_NI)       X(VU1_NI)       X(VU1_NI)       X(VU1_NI)       X(VU1_MOVE)     X(VU1_LQI)      X(VU1_DIV)      X(VU1_MTIR) \
    X(VU1_RNEXT)    X(VU1_NI)       X(VU1_NI)       X(VU1_NI)       X(VU1_NI)       X(VU1_NI)       X(VU1_NI)       X(VU1_NI) \
    X(VU1_NI)       X(VU1_MFP)      X(VU1_XTOP)     X(VU1_XGKICK)   X(VU1_ESADD)    X(VU1_EATANxy)  X(VU1_ESQRT)    X(VU1_ESIN)

// Column for column it matches the T64_60 table: MR32, SQI, SQRT and MFIR at 12-15, RGET at 16,
// XITOP at 26 and the EFU forms at 28-31.
#define LOWER_T64_61_LIST(X) \
    VU_NI8(X) \
    X(VU1_NI)       X(VU1_NI)       X(VU1_NI)       X(VU1_NI)       X(VU1_MR32)     X(VU1_SQI)      X(VU1_SQRT)     X(VU1_MFIR) \
    X(VU1_RGET)     X(VU1_NI)       X(VU1_NI)       X(VU1_NI)       X(VU1_NI)       X(VU1_NI)       X(VU1_NI)       X(VU1_NI) \
    X(VU1_NI)       X(VU1_NI)       X(VU1_XITOP)    X(VU1_NI)       X(VU1_ERSADD)   X(VU1_EATANxz)  X(VU1_ERSQRT)   X(VU1_EATAN)

// LQD, RSQRT and ILWR sit at 13-15 and RINIT at 16; slots 12 and 24-27 stay unemulated.
#define LOWER_T64_62_LIST(X) \
    VU_NI8(X) \
    X(VU1_NI)       X(VU1_NI)       X(VU1_NI)       X(VU1_NI)       X(VU1_NI)       X(VU1_LQD)      X(VU1_RSQRT)    X(VU1_ILWR) \
    X(VU1_RINIT)    X(VU1_NI)       X(VU1_NI)       X(VU1_NI)       X(VU1_NI)       X(VU1_NI)       X(VU1_NI)       X(VU1_NI) \
    X(VU1_NI)       X(VU1_NI)       X(VU1_NI)       X(VU1_NI)       X(VU1_ELENG)    X(VU1_ESUM)     X(VU1_ERCPR)    X(VU1_EEXP)

// Slot 14 is WAITQ and slot 30 WAITP, both empty handlers, beside SQD, ISWR, RXOR and ERLENG.
#define LOWER_T64_63_LIST(X) \
    VU_NI8(X) \
    X(VU1_NI)       X(VU1_NI)       X(VU1_NI)       X(VU1_NI)       X(VU1_NI)       X(VU1_SQD)      X(VU1_WAITQ)    X(VU1_ISWR) \
    X(VU1_RXOR)     X(VU1_NI)       X(VU1_NI)       X(VU1_NI)       X(VU1_NI)       X(VU1_NI)       X(VU1_NI)       X(VU1_NI) \
    X(VU1_NI)       X(VU1_NI)       X(VU1_NI)       X(VU1_NI)       X(VU1_ERLENG)   X(VU1_NI)       X(VU1_WAITP)    X(VU1_NI)

// Encodings named by the tables that micro mode does not emulate.
#define NOT_EMULATED_LIST(X) \
    X(VU1_NI) \
    X(VU1_MAXi)     X(VU1_MADDq)    X(VU1_SUBq)     X(VU1_MSUBq)    X(VU1_SUBi)     X(VU1_MSUBi)    X(VU1_MADD)     X(VU1_MSUB) \
    X(VU1_ADDAbc)   X(VU1_SUBAbc)   X(VU1_MSUBAbc)  X(VU1_MULAq)    X(VU1_ADDAq)    X(VU1_SUBAq)    X(VU1_ADDA)     X(VU1_SUBBA) \
    X(VU1_ITOF4)    X(VU1_ITOF12)   X(VU1_ITOF15)   X(VU1_FTOI12)   X(VU1_FTOI15)   X(VU1_MADDAq)   X(VU1_MSUBAq)   X(VU1_MADDA) \
    X(VU1_MSUBA)    X(VU1_MULAi)    X(VU1_ADDAi)    X(VU1_SUBAi)    X(VU1_MULA)     X(VU1_MADDAi)   X(VU1_MSUBAi) \
    X(VU1_FCEQ)     X(VU1_FCSET)    X(VU1_FSEQ)     X(VU1_FSSET)    X(VU1_FSAND)    X(VU1_FSOR)     X(VU1_FMEQ)     X(VU1_FMOR) \
    X(VU1_JALR)     X(VU1_IBLEZ)    X(VU1_IBGEZ)    X(VU1_IOR)      X(VU1_MTIR)     X(VU1_MFIR)     X(VU1_RNEXT)    X(VU1_RGET) \
    X(VU1_RINIT)    X(VU1_RXOR)     X(VU1_SQRT)     X(VU1_RSQRT)    X(VU1_LQD)      X(VU1_XITOP)    X(VU1_ESADD)    X(VU1_ESIN) \
    X(VU1_EATAN)    X(VU1_EATANxy)  X(VU1_EATANxz)  X(VU1_ERSQRT)   X(VU1_ELENG)    X(VU1_ERLENG)   X(VU1_ESUM)     X(VU1_ERCPR) \
    X(VU1_EEXP)
// clang-format on

VU_DEFINE_TABLE(UPPER_LIST, COP2_MI_VU1_UPPER, 64)
VU_DEFINE_TABLE(UPPER_T60_LIST, COP2_MI_VU1_UPPER_T60, 32)
VU_DEFINE_TABLE(UPPER_T61_LIST, COP2_MI_VU1_UPPER_T61, 32)
VU_DEFINE_TABLE(UPPER_T62_LIST, COP2_MI_VU1_UPPER_T62, 32)
VU_DEFINE_TABLE(UPPER_T63_LIST, COP2_MI_VU1_UPPER_T63, 32)
VU_DEFINE_TABLE(LOWER_LIST, COP2_MI_VU1_LOWER, 128)
VU_DEFINE_TABLE(LOWER_T64_LIST, COP2_MI_VU1_LOWER_T64, 64)
VU_DEFINE_TABLE(LOWER_T64_60_LIST, COP2_MI_VU1_LOWER_T64_60, 32)
VU_DEFINE_TABLE(LOWER_T64_61_LIST, COP2_MI_VU1_LOWER_T64_61, 32)
VU_DEFINE_TABLE(LOWER_T64_62_LIST, COP2_MI_VU1_LOWER_T64_62, 32)
VU_DEFINE_TABLE(LOWER_T64_63_LIST, COP2_MI_VU1_LOWER_T64_63, 32)

namespace {
// Masking to five bits keeps the index within 0-31, so it can never run past the 32-slot subtables
// it indexes.
u32 subOperation() { return (MipsCpu.VUOpcode >> 6) & 0x1F; }
// The six low bits give 0-63, exactly the 64 slots of the LOWER_T64 table.
u32 lowerFunct() { return MipsCpu.VUOpcode & 0x3F; }
}  // namespace

// Each upper subtable dispatches on bits 6-10; for example a slot-63 opcode whose bits 6-10 are 11
// runs VU1_NOP from the T63 table.
void VU1_UPPER_T60() { COP2_MI_VU1_UPPER_T60.handler[subOperation()](); }
void VU1_UPPER_T61() { COP2_MI_VU1_UPPER_T61.handler[subOperation()](); }
void VU1_UPPER_T62() { COP2_MI_VU1_UPPER_T62.handler[subOperation()](); }
void VU1_UPPER_T63() { COP2_MI_VU1_UPPER_T63.handler[subOperation()](); }
// Unlike the other subtables, this one is indexed by the low six bits, whose values 60-63 then
// lead on to the four tables below.
void VU1_LOWER_T64() { COP2_MI_VU1_LOWER_T64.handler[lowerFunct()](); }
// A second level under LOWER_T64: slot 60 there leads here, and bits 6-10 pick the instruction.
void VU1_LOWER_T64_60() { COP2_MI_VU1_LOWER_T64_60.handler[subOperation()](); }
void VU1_LOWER_T64_61() { COP2_MI_VU1_LOWER_T64_61.handler[subOperation()](); }
void VU1_LOWER_T64_62() { COP2_MI_VU1_LOWER_T64_62.handler[subOperation()](); }
void VU1_LOWER_T64_63() { COP2_MI_VU1_LOWER_T64_63.handler[subOperation()](); }

// Gives each listed name a body that only calls VU1NotImplemented; a name listed twice here, or
// also defined in another file, would be defined twice and the program could not build.
#define VU_AS_NOT_EMULATED(name) \
    void name() { VU1NotImplemented(); }
NOT_EMULATED_LIST(VU_AS_NOT_EMULATED)
