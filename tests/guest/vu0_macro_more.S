# VU0 in macro mode, the second set: multiply-add with a register, I and ACC
# forms, fixed-point conversions, the integer registers, data memory with
# VLQD/VSQD, the R register, VMTIR/VMFIR, BC2 and VCALLMS. Each case stores
# its result, then main compares every one with the value worked out by hand.

    .set noreorder

#include "result_table.inc"
#include "vu0_results.inc"

    .data
    .balign 16
one_to_four:    .float 1.0, 2.0, 3.0, 4.0
five_to_eight:  .float 5.0, 6.0, 7.0, 8.0
fixed_words:    .word 4096, 2048, -4096, 1
three:          .float 3.0

    begin_results

    la      $8, one_to_four
    lqc2    $vf1, 0($8)
    la      $8, five_to_eight
    lqc2    $vf2, 0($8)
    la      $8, fixed_words
    lqc2    $vf3, 0($8)
    la      $8, three
    lw      $9, 0($8)
    ctc2    $9, $vi21              # I = 3.0

    # ACC = (1,2,3,4) * (5,6,7,8); then fs * ft + ACC and ACC - fs * I.
    vmula.xyzw  $ACC, $vf1, $vf2
    vmadd.xyzw  $vf4, $vf1, $vf2
    vector  $vf4, "vmadd", 0x41C0000041200000, 0x4280000042280000
    vmsubi.xyzw $vf5, $vf1, $I
    vector  $vf5, "vmsubi", 0x40C0000040000000, 0x41A0000041400000
    vaddai.xyzw $ACC, $vf1, $I
    vmaddai.xyzw $ACC, $vf1, $I
    vmadd.xyzw  $vf6, $vf0, $vf0   # ACC + (0,0,0,1)
    vector  $vf6, "vaddai then vmaddai", 0x4130000040E00000, 0x41A0000041700000
    vmaxi.xyzw  $vf7, $vf1, $I
    vector  $vf7, "vmaxi", 0x4040000040400000, 0x4080000040400000
    vmini.xyzw  $vf8, $vf2, $vf1
    vector  $vf8, "vmini", 0x400000003F800000, 0x4080000040400000

    vitof12.xyzw $vf9, $vf3
    vector  $vf9, "vitof12", 0x3F0000003F800000, 0x39800000BF800000
    vftoi15.xyzw $vf10, $vf9
    vector  $vf10, "vftoi15", 0x0000400000008000, 0x00000008FFFF8000

    # Integer registers.
    viaddi  $vi1, $vi0, 7
    viaddi  $vi2, $vi0, -3
    viadd   $vi3, $vi1, $vi2
    control $vi3, "viadd", 4
    visub   $vi4, $vi2, $vi1
    control $vi4, "visub", 0xFFF6
    vior    $vi5, $vi1, $vi4
    control $vi5, "vior", 0xFFF7
    viand   $vi6, $vi1, $vi4
    control $vi6, "viand", 6

    # Data memory: store down from quadword 7, load it back.
    viaddi  $vi7, $vi0, 7
    vsqd.xyzw   $vf1, (--$vi7)
    control $vi7, "vsqd index", 6
    viaddi  $vi8, $vi0, 7
    vlqd.xw     $vf11, (--$vi8)
    vector  $vf11, "vlqd xw", 0x000000003F800000, 0x4080000000000000
    vilwr.w     $vi9, ($vi7)
    control $vi9, "vilwr w", 0
    vlqi.xyzw   $vf12, ($vi7++)
    vector  $vf12, "vlqi", 0x400000003F800000, 0x4080000040400000
    control $vi7, "vlqi index", 7

    vmtir   $vi10, $vf3z
    control $vi10, "vmtir", 0xF000
    vmfir.xy    $vf13, $vi10
    vector  $vf13, "vmfir", 0xFFFFF000FFFFF000, 0

    vrinit  $R, $vf2x
    control $vi20, "vrinit", 0x200000
    vrget.w $vf14, $R
    vector  $vf14, "vrget", 0, 0x3FA0000000000000
    vrnext.w $vf14, $R
    vector  $vf14, "vrnext", 0, 0x3FC0000000000000

    # VU0 is never busy after VCALLMS: bc2f branches over the marker.
    li      $9, 1
    vcallms 0
    bc2f    1f
    nop
    li      $9, 2
1:  sd      $9, 0($17)
    sd      $0, 8($17)
    addiu   $17, $17, 16
    expect  "bc2f after vcallms", 1, 0

    end_results
