/* Branches, jumps and their delay slots. main returns 0, or the number of the
 * first check that failed. */
    .set noreorder
    .text

/* Fails with check number id unless reg holds value. The id lands in v0 from
 * the branch's delay slot, taken or not. */
#define EXPECT(reg, value, id) \
    dli   $24, value;          \
    bne   reg, $24, fail;      \
    li    $2, id
/* The same against another register. */
#define EXPECT_SAME(reg, other, id) \
    bne   reg, other, fail;         \
    li    $2, id

    .globl main
    .ent main
main:
    addiu $sp, $sp, -16
    sd    $31, 0($sp)

    /* A taken branch runs its delay slot and skips what follows. */
    li    $8, 0
    beq   $0, $0, 1f
    addiu $8, $8, 1
    addiu $8, $8, 100
1:  EXPECT($8, 1, 1)

    /* A branch not taken falls into its delay slot as the next instruction. */
    li    $8, 0
    bne   $0, $0, 2f
    addiu $8, $8, 1
    addiu $8, $8, 2
2:  EXPECT($8, 3, 2)

    /* A likely branch not taken nullifies its delay slot. */
    li    $8, 0
    li    $9, 5
    beql  $0, $9, 3f
    addiu $8, $8, 1
    addiu $8, $8, 2
3:  EXPECT($8, 2, 3)

    /* A likely branch taken runs its delay slot. */
    li    $8, 0
    beql  $9, $9, 4f
    addiu $8, $8, 1
    addiu $8, $8, 2
4:  EXPECT($8, 1, 4)

    /* The condition is decided before the delay slot changes the register. */
    li    $8, 5
    li    $9, 5
    beq   $8, $9, 5f
    addiu $8, $8, 1
    b     fail
    li    $2, 5
5:  EXPECT($8, 6, 6)

    /* Comparisons use all 64 bits: 0x80000000 is positive, 1 << 32 is not zero. */
    dli   $8, 0x80000000
    bltz  $8, fail
    li    $2, 7
    blez  $8, fail
    li    $2, 8
    dli   $8, 0x100000000
    beq   $8, $0, fail
    li    $2, 9
    blez  $8, fail
    li    $2, 10
    dli   $8, 0x8000000000000000
    bgez  $8, fail
    li    $2, 11
    bgtz  $8, fail
    li    $2, 12

    /* The other likely forms, not taken: each slot is nullified. */
    li    $8, 0
    li    $9, -1
    bgezl $9, fail
    addiu $8, $8, 1
    bgtzl $9, fail
    addiu $8, $8, 1
    li    $9, 1
    bltzl $9, fail
    addiu $8, $8, 1
    blezl $9, fail
    addiu $8, $8, 1
    bnel  $9, $9, fail
    addiu $8, $8, 1
    EXPECT($8, 0, 13)

    /* A backward loop: the slot of the ordinary form runs on every pass. */
    li    $8, 10
    li    $9, 0
6:  addiu $8, $8, -1
    bnez  $8, 6b
    addiu $9, $9, 2
    EXPECT($9, 20, 14)

    /* The likely form's slot runs only on the passes that branch back. */
    li    $8, 10
    li    $9, 0
7:  addiu $8, $8, -1
    bnel  $8, $0, 7b
    addiu $9, $9, 1
    EXPECT($9, 9, 15)

    /* JAL links the address after its delay slot, before the slot runs. */
    jal   return_ra_in_v1
    move  $10, $31
after_jal:
    la    $9, after_jal
    EXPECT_SAME($3, $9, 16)
    EXPECT_SAME($10, $9, 17)

    /* JALR through a register, linking into ra. */
    la    $25, return_ra_in_v1
    jalr  $25
    nop
after_jalr:
    la    $9, after_jalr
    EXPECT_SAME($3, $9, 18)

    /* JALR linking into another register. */
    la    $25, return_through_t1
    jalr  $13, $25
    nop
after_jalr_t1:
    la    $9, after_jalr_t1
    EXPECT_SAME($3, $9, 19)

    /* JR reads its target before the delay slot changes the register. */
    la    $8, 8f
    jr    $8
    addiu $8, $8, 64
    b     fail
    li    $2, 20
8:  la    $9, 8b
    addiu $9, $9, 64
    EXPECT_SAME($8, $9, 21)

    /* J runs its delay slot. */
    li    $8, 0
    j     9f
    addiu $8, $8, 7
    b     fail
    li    $2, 22
9:  EXPECT($8, 7, 23)

    move  $2, $0
fail:
    ld    $31, 0($sp)
    jr    $31
    addiu $sp, $sp, 16
    .end main

/* Returns with v1 = the return address it was called with. */
    .ent return_ra_in_v1
return_ra_in_v1:
    jr    $31
    move  $3, $31
    .end return_ra_in_v1

/* The same for a call that linked into t1 ($13 under n32). */
    .ent return_through_t1
return_through_t1:
    jr    $13
    move  $3, $13
    .end return_through_t1
