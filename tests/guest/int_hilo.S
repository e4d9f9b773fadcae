/* Multiply, divide and the HI/LO moves, including the three-operand MULT,
 * the quotient that overflows and a zero divisor. main returns 0, or the
 * number of the first check that failed. */
    .set noreorder

#define EXPECT(reg, value, id) \
    dli   $24, value;          \
    bne   reg, $24, fail;      \
    li    $2, id
#define EXPECT_HI_LO(hi, lo, id) \
    mfhi  $12;                   \
    EXPECT($12, hi, id);         \
    mflo  $12;                   \
    EXPECT($12, lo, id)

    .text
    .globl main
    .ent main
main:
    /* The three-operand form writes LO into rd as well. */
    li    $8, 0x10000
    li    $9, 0x10000
    li    $10, 77
    mult  $10, $8, $9
    EXPECT_HI_LO(1, 0, 1)
    EXPECT($10, 0, 2)

    /* Both halves are sign-extended from bit 31. */
    li    $8, -1
    li    $9, 1
    mult  $8, $9
    EXPECT_HI_LO(0xFFFFFFFFFFFFFFFF, 0xFFFFFFFFFFFFFFFF, 3)
    li    $8, 0x40000000
    li    $9, 2
    mult  $10, $8, $9
    EXPECT_HI_LO(0, 0xFFFFFFFF80000000, 4)
    EXPECT($10, 0xFFFFFFFF80000000, 5)

    /* Only the low words take part. */
    dli   $8, 0x1234567800000003
    dli   $9, 0xFFFFFFFF00000005
    mult  $8, $9
    EXPECT_HI_LO(0, 15, 6)

    /* MULTU of all ones: the halves are still sign-extended. */
    li    $8, -1
    multu $10, $8, $8
    EXPECT_HI_LO(0xFFFFFFFFFFFFFFFE, 1, 7)
    EXPECT($10, 1, 8)

    /* Division: the remainder takes the dividend's sign. */
    li    $8, 7
    li    $9, -2
    div   $0, $8, $9
    EXPECT_HI_LO(1, 0xFFFFFFFFFFFFFFFD, 9)
    li    $8, -7
    li    $9, 2
    div   $0, $8, $9
    EXPECT_HI_LO(0xFFFFFFFFFFFFFFFF, 0xFFFFFFFFFFFFFFFD, 10)

    /* 0x80000000 / -1 does not fit: LO = 0x80000000, HI = 0. */
    li    $8, 0x80000000
    li    $9, -1
    div   $0, $8, $9
    EXPECT_HI_LO(0, 0xFFFFFFFF80000000, 11)

    /* Unsigned division, results sign-extended from bit 31. */
    li    $8, -1
    li    $9, 2
    divu  $0, $8, $9
    EXPECT_HI_LO(1, 0x7FFFFFFF, 12)
    li    $9, 1
    divu  $0, $8, $9
    EXPECT_HI_LO(0, 0xFFFFFFFFFFFFFFFF, 13)

    /* A zero divisor: HI = the dividend, LO = -1 for a dividend >= 0 (any
     * dividend when unsigned), +1 for a negative one. */
    dli   $8, 0x1111222233334444
    mthi  $8
    dli   $8, 0x5555666677778888
    mtlo  $8
    li    $8, 9
    div   $0, $8, $0
    EXPECT_HI_LO(9, 0xFFFFFFFFFFFFFFFF, 14)
    li    $8, -53
    div   $0, $8, $0
    EXPECT_HI_LO(0xFFFFFFFFFFFFFFCB, 1, 15)
    divu  $0, $8, $0
    EXPECT_HI_LO(0xFFFFFFFFFFFFFFCB, 0xFFFFFFFFFFFFFFFF, 16)

    jr    $31
    move  $2, $0
fail:
    jr    $31
    nop
    .end main
