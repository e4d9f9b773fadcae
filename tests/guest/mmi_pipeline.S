# The second multiply/divide pipeline (HI1, LO1), the three-operand MADD,
# PLZCW and the quadword load and store at unaligned addresses. Each case
# stores its result, then main compares every one with the value worked out
# by hand and prints it.
# ZORVAN_EXPECT_OUTPUT div1 overflow lo1 0000000000000000_ffffffff80000000
# ZORVAN_EXPECT_OUTPUT lq unaligned 1716151413121110_0f0e0d0c0b0a0908

    .set noreorder

#include "result_table.inc"

# A 64-bit result: the low doubleword of the slot, the high one zero.
    .macro result reg, name, expected
    sd      \reg, 0($17)
    sd      $0, 8($17)
    addiu   $17, $17, 16
    expect  "\name", \expected, 0
    .endm

    .data
    .balign 16
counting:   .byte 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15
            .byte 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31
target:     .space 32
lz_words:   .word 1, 0xFFFF0000, 0x12345678, 0x12345678

    begin_results

    # MULT1: LO1 and HI1 sign-extended, as in pipeline 0.
    li      $8, -1
    li      $9, 1
    mult1   $10, $8, $9
    result  $10, "mult1 rd", 0xFFFFFFFFFFFFFFFF
    mflo1   $11
    result  $11, "mult1 lo1", 0xFFFFFFFFFFFFFFFF
    mfhi1   $11
    result  $11, "mult1 hi1", 0xFFFFFFFFFFFFFFFF

    # DIV1 and DIVU1.
    li      $8, -7
    li      $9, 2
    div1    $0, $8, $9
    mflo1   $11
    result  $11, "div1 lo1", 0xFFFFFFFFFFFFFFFD
    mfhi1   $11
    result  $11, "div1 hi1", 0xFFFFFFFFFFFFFFFF
    li      $8, 0x80000000
    li      $9, -1
    div1    $0, $8, $9
    mflo1   $11
    result  $11, "div1 overflow lo1", 0xFFFFFFFF80000000
    mfhi1   $11
    result  $11, "div1 overflow hi1", 0
    li      $8, 0xFFFFFFFF
    li      $9, 2
    divu1   $0, $8, $9
    mflo1   $11
    result  $11, "divu1 lo1", 0x7FFFFFFF
    mfhi1   $11
    result  $11, "divu1 hi1", 1
    li      $9, 0
    divu1   $0, $8, $9          # by zero: LO1 = -1, HI1 = the dividend
    mflo1   $11
    result  $11, "divu1 by zero", 0xFFFFFFFFFFFFFFFF
    mfhi1   $11
    result  $11, "divu1 by zero hi1", 0xFFFFFFFFFFFFFFFF
    li      $8, -53
    div1    $0, $8, $9          # negative by zero: LO1 = +1
    mflo1   $11
    result  $11, "div1 by zero", 1
    mfhi1   $11
    result  $11, "div1 by zero hi1", 0xFFFFFFFFFFFFFFCB

    # Moves into the upper halves leave HI and LO alone.
    dli     $8, 0x1122334455667788
    mthi1   $8
    mtlo1   $0
    mfhi1   $11
    result  $11, "mthi1", 0x1122334455667788
    mflo1   $11
    result  $11, "mtlo1", 0

    # MADD adds the product to HI:LO and copies LO to rd.
    mthi    $0
    li      $8, 0x80000000
    mtlo    $8
    li      $9, 1
    madd    $10, $9, $9
    result  $10, "madd rd", 0xFFFFFFFF80000001
    mfhi    $11
    result  $11, "madd hi", 0
    li      $9, 0x10000
    mthi    $0
    mtlo    $0
    madd    $9, $9
    mfhi    $11
    result  $11, "madd carry hi", 1
    mflo    $11
    result  $11, "madd carry lo", 0

    # PLZCW counts the copies of the sign bit in word lanes 0 and 1.
    la      $8, lz_words
    lq      $9, 0($8)
    plzcw   $10, $9
    result  $10, "plzcw", 0x0000000F0000001E

    # LQ and SQ use their address as it is.
    la      $8, counting
    lq      $10, 8($8)
    sq      $10, 0($17)
    addiu   $17, $17, 16
    expect  "lq unaligned", 0x0F0E0D0C0B0A0908, 0x1716151413121110
    la      $8, target
    sq      $10, 4($8)
    ld      $11, 0($8)
    result  $11, "sq unaligned low", 0x0B0A090800000000
    ld      $11, 16($8)
    result  $11, "sq unaligned high", 0x0000000017161514

    # Compare and print every result.
    end_results
