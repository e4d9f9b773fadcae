/*
 * Translates a GS blend selection (A, B, C, D) into an OpenGL-style rule of a source factor, a
 * destination factor and an equation. The rules live in a constant table, one row for each (A, B,
 * C) and three rules in each row, indexed by D. GsBlendRule looks up the row and picks the rule.
 * Any selection that has no row, including A equal to B or a selector of 3, gets NONE.
 */
#include "plugins/gs/gs_blend_table.h"

namespace {

// Short aliases so that each table row fits on one line.
constexpr BlendFactor ZERO = BLEND_ZERO, ONE = BLEND_ONE, SA = BLEND_SRC_ALPHA,
                      ISA = BLEND_ONE_MINUS_SRC_ALPHA, DA = BLEND_DST_ALPHA, IDA = BLEND_ONE_MINUS_DST_ALPHA,
                      CA = BLEND_CONSTANT_ALPHA, ICA = BLEND_ONE_MINUS_CONSTANT_ALPHA;
constexpr BlendEquationKind ADD = BLEND_ADD, SUB = BLEND_SUBTRACT, RSUB = BLEND_REVERSE_SUBTRACT;

// The rule for combinations with nothing to set: applies is false, and the other fields are left
// at zero/add.
constexpr BlendRule NONE = {false, false, ZERO, ZERO, ADD};
// A rule that applies without the fixed alpha; the equation defaults to add.
constexpr BlendRule rule(BlendFactor source, BlendFactor destination, BlendEquationKind equation = ADD) {
    return {true, false, source, destination, equation};
}
constexpr BlendRule fix(BlendFactor source, BlendFactor destination, BlendEquationKind equation = ADD) {
    return {true, true, source, destination, equation};
}

// One (A, B, C) triple with its rules for D = 0, 1, 2; the table lists each ordered pair of
// distinct A and B (6 pairs) times 3 values of C, so 18 rows.
struct BlendRow {
    u32 A, B, C;
    BlendRule byD[3];  // D = 0, 1, 2
};

// Colour selectors: 0 source, 1 destination, 2 zero; C: 0 source alpha,
// 1 destination alpha, 2 FIX. Rules without a subtraction set the additive
// equation, so that a subtractive blend does not outlive its primitive.
const BlendRow kRows[] = {
    {0, 1, 0, {rule(SA, SA, SUB), rule(SA, ISA), rule(SA, SA, SUB)}},
    {0, 1, 1, {rule(DA, DA, SUB), rule(DA, IDA), rule(DA, DA, SUB)}},
    // (Cs - Cd) * FIX + Cd is Cs * FIX + Cd * (1 - FIX).
    {0, 1, 2, {fix(CA, CA, SUB), fix(CA, ICA), fix(CA, CA, SUB)}},
    {0, 2, 0, {rule(SA, ZERO), rule(SA, ONE), rule(SA, ZERO)}},
    {0, 2, 1, {rule(DA, ZERO), rule(DA, ONE), rule(DA, ZERO)}},
    {0, 2, 2, {fix(CA, ZERO), fix(CA, ONE), fix(CA, ZERO)}},
    {1, 0, 0, {rule(ISA, SA), NONE, rule(SA, SA, RSUB)}},
    {1, 0, 1, {rule(IDA, DA), NONE, rule(DA, DA, RSUB)}},
    {1, 0, 2, {fix(ICA, CA), NONE, fix(CA, CA, RSUB)}},
    {1, 2, 0, {rule(ONE, SA), rule(ZERO, SA), rule(ZERO, SA)}},
    {1, 2, 1, {rule(ONE, DA), rule(ZERO, DA), rule(ZERO, DA)}},
    {1, 2, 2, {fix(ONE, CA), fix(ZERO, CA), fix(ZERO, CA)}},
    {2, 0, 0, {rule(ISA, ZERO), rule(SA, ONE, RSUB), rule(SA, ZERO, RSUB)}},
    {2, 0, 1, {rule(IDA, ZERO), rule(DA, ONE, RSUB), rule(DA, ZERO, RSUB)}},
    {2, 0, 2, {fix(ICA, ZERO), fix(CA, ONE, RSUB), fix(CA, ZERO, RSUB)}},
    {2, 1, 0, {rule(ONE, SA, SUB), rule(ZERO, ISA), rule(ZERO, SA, SUB)}},
    {2, 1, 1, {rule(ONE, DA, SUB), rule(ZERO, IDA), rule(ZERO, DA, SUB)}},
    {2, 1, 2, {fix(ONE, CA, SUB), fix(ZERO, ICA), fix(ZERO, CA, SUB)}},
};

}  // namespace

// Linear search over the 18 rows. For example, A=0, B=1, C=0, D=1 finds the first row and returns
// rule(SA, ISA): source times source alpha, plus destination times one minus source alpha.
BlendRule GsBlendRule(u32 A, u32 B, u32 C, u32 D) {
    // D of 3 or more has no column in byD; the check also keeps the index in bounds.
    if (D > 2) return NONE;
    for (const BlendRow& row : kRows) {
        if (row.A == A && row.B == B && row.C == C) return row.byD[D];
    }
    return NONE;
}
