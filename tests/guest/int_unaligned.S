/* Loads and stores of every width and the unaligned family (LWL/LWR,
 * LDL/LDR, SWL/SWR, SDL/SDR) on small buffers. main returns 0, or the number
 * of the first check that failed. */
    .set noreorder

#define EXPECT(reg, value, id) \
    dli   $24, value;          \
    bne   reg, $24, fail;      \
    li    $2, id

    .data
    .align 4
source:
    .byte 0x10, 0x21, 0x32, 0x43, 0x94, 0xA5, 0xB6, 0xC7
    .byte 0xD8, 0xE9, 0xFA, 0x0B, 0x1C, 0x2D, 0x3E, 0x4F
target:
    .dword 0xAAAAAAAAAAAAAAAA, 0xAAAAAAAAAAAAAAAA, 0xAAAAAAAAAAAAAAAA
target2:
    .dword 0xAAAAAAAAAAAAAAAA

    .text
    .globl main
    .ent main
main:
    la    $9, source
    la    $10, target

    /* Every width, signed and unsigned. */
    lb    $8, 4($9)
    EXPECT($8, 0xFFFFFFFFFFFFFF94, 1)
    lbu   $8, 4($9)
    EXPECT($8, 0x94, 2)
    lh    $8, 4($9)
    EXPECT($8, 0xFFFFFFFFFFFFA594, 3)
    lhu   $8, 4($9)
    EXPECT($8, 0xA594, 4)
    lw    $8, 4($9)
    EXPECT($8, 0xFFFFFFFFC7B6A594, 5)
    lwu   $8, 4($9)
    EXPECT($8, 0xC7B6A594, 6)
    ld    $8, 8($9)
    EXPECT($8, 0x4F3E2D1C0BFAE9D8, 7)
    lb    $8, -1+5($9)
    EXPECT($8, 0xFFFFFFFFFFFFFF94, 8)

    /* The word at source+1 through the pair, in both orders, sign-extended. */
    li    $8, 0x12345678
    lwr   $8, 1($9)
    lwl   $8, 4($9)
    EXPECT($8, 0xFFFFFFFF94433221, 9)
    li    $8, 0x12345678
    lwl   $8, 4($9)
    lwr   $8, 1($9)
    EXPECT($8, 0xFFFFFFFF94433221, 10)

    /* A positive word clears whatever the upper half held. */
    li    $8, -1
    lwr   $8, 9($9)
    lwl   $8, 12($9)
    EXPECT($8, 0x1C0BFAE9, 11)
    li    $8, -1
    lwl   $8, 12($9)
    lwr   $8, 9($9)
    EXPECT($8, 0x1C0BFAE9, 12)

    /* The doubleword at source+3 through LDR/LDL in both orders. */
    li    $8, 0
    ldr   $8, 3($9)
    ldl   $8, 10($9)
    EXPECT($8, 0xFAE9D8C7B6A59443, 13)
    li    $8, -1
    ldl   $8, 10($9)
    ldr   $8, 3($9)
    EXPECT($8, 0xFAE9D8C7B6A59443, 14)

    /* Stores of every width leave the neighbouring bytes alone. */
    dli   $8, 0x8877665544332211
    sb    $8, 1($10)
    sh    $8, 2($10)
    ld    $11, 0($10)
    EXPECT($11, 0xAAAAAAAA221111AA, 15)
    sw    $8, 4($10)
    ld    $11, 0($10)
    EXPECT($11, 0x44332211221111AA, 16)
    sd    $8, 8($10)
    ld    $11, 8($10)
    EXPECT($11, 0x8877665544332211, 17)

    /* SWR/SWL store a word at target+17, SDR/SDL a doubleword at target+3. */
    dli   $8, 0xAAAAAAAAAAAAAAAA
    sd    $8, 0($10)
    sd    $8, 8($10)
    li    $8, 0x44332211
    swr   $8, 17($10)
    swl   $8, 20($10)
    ld    $11, 16($10)
    EXPECT($11, 0xAAAAAA44332211AA, 18)
    dli   $8, 0x8877665544332211
    sdr   $8, 3($10)
    sdl   $8, 10($10)
    ld    $11, 0($10)
    EXPECT($11, 0x5544332211AAAAAA, 19)
    ld    $11, 8($10)
    EXPECT($11, 0xAAAAAAAAAA887766, 20)

    /* SWL with a negative offset: the address is base - 4. */
    la    $11, target2
    addiu $11, $11, 5
    li    $8, 0x44332211
    swl   $8, -4($11)
    la    $11, target2
    ld    $11, 0($11)
    EXPECT($11, 0xAAAAAAAAAAAA4433, 21)

    jr    $31
    move  $2, $0
fail:
    jr    $31
    nop
    .end main
