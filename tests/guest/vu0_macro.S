# VU0 in macro mode: vector arithmetic, the accumulator, Q-register
# operations, conversions, clipping and the flags they leave, through COP2
# instructions of the EE. Each case stores its result, then main compares
# every one with the value worked out by hand and prints it.
# ZORVAN_EXPECT_OUTPUT cross product 00000000c0800000_41000000c0800000
# ZORVAN_EXPECT_OUTPUT clip history 0000000000000000_0000000000000055

    .set noreorder

#include "result_table.inc"
#include "vu0_results.inc"

    .macro clear_status
    ctc2    $0, $vi16
    .endm

    .data
    .balign 16
one_to_four:    .float 1.0, 2.0, 3.0, 4.0
five_to_eight:  .float 5.0, 6.0, 7.0, 8.0
mixed:          .float 16.0, -4.0, 0.0, 2.0
big:            .float 65536.0, 0.0, 0.0, 0.0

    begin_results

    # vf1 through a general register, the others straight from memory.
    la      $8, one_to_four
    lq      $9, 0($8)
    qmtc2   $9, $vf1
    la      $8, five_to_eight
    lqc2    $vf2, 0($8)
    la      $8, mixed
    lqc2    $vf3, 0($8)
    la      $8, big
    lqc2    $vf16, 0($8)

    vadd.xyzw   $vf4, $vf1, $vf2
    vector  $vf4, "vadd", 0x4100000040C00000, 0x4140000041200000
    vmulx.xyzw  $vf4, $vf1, $vf2x
    vector  $vf4, "vmul broadcast x", 0x4120000040A00000, 0x41A0000041700000
    vmulax.xyzw $ACC, $vf1, $vf2x
    vmaddy.xyzw $vf5, $vf1, $vf2y
    vector  $vf5, "vmadd broadcast y", 0x41B0000041300000, 0x4230000042040000
    vopmula.xyz $ACC, $vf1, $vf2
    vopmsub.xyz $vf6, $vf2, $vf1
    vector  $vf6, "cross product", 0x41000000C0800000, 0x00000000C0800000

    # Only the selected lane is written and flagged; the status bits stick.
    clear_status
    vsub.x  $vf7, $vf1, $vf2
    vector  $vf7, "vsub x only", 0x00000000C0800000, 0
    control $vi17, "mac after negative x", 0x80
    control $vi16, "status after negative", 0x3C2
    clear_status
    vsub.xyzw $vf15, $vf1, $vf1
    control $vi17, "mac after zeros", 0x0F
    control $vi16, "status after zeros", 0x41
    clear_status
    vmulx.x $vf15, $vf16, $vf16x   # 2^32 is beyond the word range
    control $vi17, "mac after 2^32", 0x8000
    control $vi16, "status after 2^32", 0x208

    # Q: division, roots and their status bits.
    vdiv    $Q, $vf1x, $vf2w
    vwaitq
    control $vi22, "q = 1/8", 0x3E000000
    vmulq.xyzw $vf8, $vf2, $Q
    vector  $vf8, "vmulq", 0x3F4000003F200000, 0x3F8000003F600000
    clear_status
    vdiv    $Q, $vf3z, $vf3z
    control $vi16, "status after 0/0", 0x410
    control $vi22, "q kept after 0/0", 0x3E000000
    clear_status
    vdiv    $Q, $vf1x, $vf3z
    control $vi16, "status after 1/0", 0x820
    clear_status
    vsqrt   $Q, $vf3y
    control $vi22, "q = root of |-4|", 0x40000000
    control $vi16, "status after root of -4", 0x410
    vrsqrt  $Q, $vf2w, $vf3x
    control $vi22, "q = 8 / root 16", 0x40000000

    # Conversions, selections and moves.
    vftoi4.xyzw $vf9, $vf1
    vector  $vf9, "vftoi4", 0x0000002000000010, 0x0000004000000030
    vitof0.xyzw $vf10, $vf9
    vector  $vf10, "vitof0", 0x4200000041800000, 0x4280000042400000
    vmr32.xyzw  $vf11, $vf1
    vector  $vf11, "vmr32", 0x4040000040000000, 0x3F80000040800000
    vmax.xyzw   $vf12, $vf1, $vf3
    vector  $vf12, "vmax", 0x4000000041800000, 0x4080000040400000
    vminiw.xyzw $vf13, $vf1, $vf3w
    vector  $vf13, "vmini broadcast w", 0x400000003F800000, 0x4000000040000000
    vabs.xyzw   $vf14, $vf3
    vector  $vf14, "vabs", 0x4080000041800000, 0x4000000000000000

    # Clipping judgements against |w| = 4, the older one moved up.
    vclipw.xyz  $vf3, $vf1w
    vclipw.xyz  $vf2, $vf1w
    control $vi18, "clip history", 0x55

    # VF0 takes writes like any other register.
    vadd.w  $vf0, $vf0, $vf0
    qmfc2   $9, $vf0
    sq      $9, 0($17)
    addiu   $17, $17, 16
    expect  "vf0 written", 0, 0x4000000000000000

    # VSQI steps its index register, which wraps inside the data memory.
    li      $8, 3
    ctc2    $8, $vi1
    vsqi.xyzw $vf1, ($vi1++)
    vsqi.xyzw $vf2, ($vi1++)
    control $vi1, "vsqi index", 5
    li      $8, 0xFFFF
    ctc2    $8, $vi2
    vsqi.xyzw $vf1, ($vi2++)
    control $vi2, "vsqi index wraps", 0

    # Compare and print every result.
    end_results
