/* Shifts of 32 and 64 bits and the 64-bit arithmetic and comparisons.
 * main returns 0, or the number of the first check that failed. */
    .set noreorder

#define EXPECT(reg, value, id) \
    dli   $24, value;          \
    bne   reg, $24, fail;      \
    li    $2, id

    .text
    .globl main
    .ent main
main:
    /* 32-bit shifts work on the low word and sign-extend the result. */
    dli   $8, 0x80000000
    sll   $9, $8, 0
    EXPECT($9, 0xFFFFFFFF80000000, 1)
    li    $8, 0x10000000
    sll   $9, $8, 4
    EXPECT($9, 0, 2)
    dli   $8, 0x1234567880000000
    srl   $9, $8, 0
    EXPECT($9, 0xFFFFFFFF80000000, 3)
    srl   $9, $8, 1
    EXPECT($9, 0x40000000, 4)
    sra   $9, $8, 4
    EXPECT($9, 0xFFFFFFFFF8000000, 5)
    li    $10, 36
    li    $8, 1
    sllv  $9, $8, $10
    EXPECT($9, 16, 6)

    /* 64-bit shifts by sa, sa + 32 and a register (AND 63). */
    dli   $8, 0x0F00000000000001
    dsll  $9, $8, 4
    EXPECT($9, 0xF000000000000010, 7)
    dli   $8, 0x8000000000000000
    dsrl  $9, $8, 4
    EXPECT($9, 0x0800000000000000, 8)
    dsra  $9, $8, 4
    EXPECT($9, 0xF800000000000000, 9)
    dli   $8, 0x80000001
    dsll32 $9, $8, 1
    EXPECT($9, 0x0000000200000000, 10)
    dli   $8, 0x8765432112345678
    dsrl32 $9, $8, 0
    EXPECT($9, 0x87654321, 11)
    dsra32 $9, $8, 4
    EXPECT($9, 0xFFFFFFFFF8765432, 12)
    li    $8, 1
    li    $10, 104
    dsllv $9, $8, $10
    EXPECT($9, 0x10000000000, 13)
    dli   $8, 0x8000000000000000
    li    $10, 0x7F
    dsrav $9, $8, $10
    EXPECT($9, 0xFFFFFFFFFFFFFFFF, 14)
    dsrlv $9, $8, $10
    EXPECT($9, 1, 15)

    /* 64-bit arithmetic wraps; 32-bit arithmetic ignores the upper words. */
    dli   $8, 0xFFFFFFFF
    dli   $10, 1
    daddu $9, $8, $10
    EXPECT($9, 0x100000000, 16)
    dsubu $9, $0, $10
    EXPECT($9, 0xFFFFFFFFFFFFFFFF, 17)
    daddiu $9, $9, -1
    EXPECT($9, 0xFFFFFFFFFFFFFFFE, 18)
    dli   $8, 0x1234567800000001
    addu  $9, $8, $10
    EXPECT($9, 2, 19)
    li    $8, 0x7FFFFFFF
    addiu $9, $8, 1
    EXPECT($9, 0xFFFFFFFF80000000, 20)

    /* Comparisons on 64 bits; SLTIU sign-extends its immediate first. */
    dli   $8, 0x100000000
    li    $10, -1
    slt   $9, $10, $8
    EXPECT($9, 1, 21)
    sltu  $9, $10, $8
    EXPECT($9, 0, 22)
    sltiu $9, $8, -1
    EXPECT($9, 1, 23)
    sltiu $9, $10, -1
    EXPECT($9, 0, 24)
    lui   $9, 0x8000
    EXPECT($9, 0xFFFFFFFF80000000, 25)
    ori   $9, $9, 0x8001
    EXPECT($9, 0xFFFFFFFF80008001, 26)

    jr    $31
    move  $2, $0
fail:
    jr    $31
    nop
    .end main
