/* A branch taken in another branch's delay slot: the first branch's target
 * instruction runs as the second branch's delay slot, then control goes to
 * the second branch's target. main returns 0, or the number of the first
 * check that failed. */
    .set noreorder
    .text

/* Fails with check number id unless reg holds value. */
#define EXPECT(reg, value, id) \
    dli   $24, value;          \
    bne   reg, $24, fail;      \
    li    $2, id

    .globl main
    .ent main
main:
    addiu $sp, $sp, -16
    sd    $31, 0($sp)

    /* B in the slot of B. */
    li    $8, 0
    b     10f
    b     11f
    addiu $8, $8, 100      /* after the second branch: never runs */
    b     fail
    li    $2, 1
10: addiu $8, $8, 1        /* the first target, run as the second's slot */
    addiu $8, $8, 1000     /* never runs: control goes to the second target */
    b     fail
    li    $2, 2
11: EXPECT($8, 1, 3)

    /* J in the slot of a taken BNE. */
    li    $8, 0
    li    $9, 7
    bne   $9, $0, 20f
    j     21f
    addiu $8, $8, 100
    b     fail
    li    $2, 4
20: addiu $8, $8, 2
    addiu $8, $8, 1000
    b     fail
    li    $2, 5
21: EXPECT($8, 2, 6)

    /* JR in the slot of J: the register is read before the slot runs. */
    li    $8, 0
    la    $10, 31f
    j     30f
    jr    $10
    addiu $8, $8, 100
    b     fail
    li    $2, 7
30: addiu $8, $8, 3
    addiu $8, $8, 1000
    b     fail
    li    $2, 8
31: EXPECT($8, 3, 9)

    /* A branch not taken in a slot changes nothing. */
    li    $8, 0
    b     40f
    bne   $0, $0, fail
    addiu $8, $8, 100
    b     fail
    li    $2, 10
40: EXPECT($8, 0, 11)

    move  $2, $0
fail:
    ld    $31, 0($sp)
    jr    $31
    addiu $sp, $sp, 16
    .end main
