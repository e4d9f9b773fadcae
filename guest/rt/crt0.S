# Program entry: clear .bss, run main, end with Exit(main's result).
    .set noreorder
    .section .text.start, "ax"
    .globl _start
    .ent _start
_start:
    la      $8, __bss_start
    la      $9, _end
1:  beq     $8, $9, 2f
    nop
    sb      $0, 0($8)
    b       1b
    addiu   $8, $8, 1
2:  jal     main
    nop
    move    $4, $2
    jal     Exit
    nop
3:  b       3b
    nop
    .end _start
