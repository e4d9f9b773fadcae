# The multimedia multiplies, multiply-adds and divides of MMI2, MMI3 and
# SPECIAL2 with HI/LO/HI1/LO1 as the R5900 keeps them, PMFHL in its five
# formats, PMTHL, and SA saved and restored. HI and LO are loaded with PMTHI
# and PMTLO; each case stores rd and then HI and LO read back with PMFHI and
# PMFLO; main compares every quadword with the value worked out by hand.
# ZORVAN_EXPECT_OUTPUT pmfhl_sh 7fffffff80000005_ffff00007fff8000
# ZORVAN_EXPECT_OUTPUT sa_restored 0000000000000000_0000000000000005

    .set noreorder

#include "result_table.inc"

# Loads HI, LO, rs ($9) and rt ($10), clears rd ($11), runs the instruction.
    .macro hilo instruction, rs_value, rt_value, hi_value, lo_value
    la      $8, \hi_value
    lq      $12, 0($8)
    pmthi   $12
    la      $8, \lo_value
    lq      $12, 0($8)
    pmtlo   $12
    la      $8, \rs_value
    lq      $9, 0($8)
    la      $8, \rt_value
    lq      $10, 0($8)
    por     $11, $0, $0
    \instruction
    .endm

    .macro store_rd name, lo, hi
    sq      $11, 0($17)
    addiu   $17, $17, 16
    expect  \name, \lo, \hi
    .endm

    .macro store_hi name, lo, hi
    pmfhi   $13
    sq      $13, 0($17)
    addiu   $17, $17, 16
    expect  \name, \lo, \hi
    .endm

    .macro store_lo name, lo, hi
    pmflo   $13
    sq      $13, 0($17)
    addiu   $17, $17, 16
    expect  \name, \lo, \hi
    .endm

    .data
    .balign 16
v0: .dword 0x00000000FFFFFFFF, 0x0000000000000000
v1: .dword 0x0000000000000002, 0x0000000000000000
v2: .dword 0x0000000000000000, 0x2222222222222222
v3: .dword 0x00000000FFFFFFFF, 0x4444444444444444
v4: .dword 0x0000000000000001, 0x0000000000000000
v5: .dword 0x1111111111111111, 0x0000000000000000
v6: .dword 0x3333333333333333, 0xFFFFFFFF80000000
v7: .dword 0x0000000000000000, 0x0000000000000001
v8: .dword 0x0000000000000000, 0x0000000000000000
v9: .dword 0x1111111111111111, 0x2222222222222222
v10: .dword 0x3333333333333333, 0x4444444444444444
v11: .dword 0x00000009FFFFFFFF, 0x0000000900010000
v12: .dword 0x0000000900000005, 0x0000000900010000
v13: .dword 0x00000009FFFFFFFF, 0x0000000900000002
v14: .dword 0x0000000900000005, 0x0000000980000000
v15: .dword 0x0000000900000002, 0x0000000900000003
v16: .dword 0x0000000900000003, 0x0000000900000001
v17: .dword 0x0000000000000001, 0xFFFFFFFFFFFFFFFF
v18: .dword 0x0000000000000000, 0xFFFFFFFFFFFFFFFF
v19: .dword 0x00000009FFFFFFFF, 0x0000000900000001
v20: .dword 0x0000000900000002, 0x0000000900000001
v21: .dword 0x00000009FFFFFFF9, 0x0000000980000000
v22: .dword 0x0000000900000002, 0x00000009FFFFFFFF
v23: .dword 0x00000009FFFFFFFF, 0x0000000900000007
v24: .dword 0x0000000900000002, 0x0000000900000000
v25: .dword 0x00000007FFFFFFF9, 0x0000006480000000
v26: .dword 0x00000009FFFF0002, 0x0000000900000009
v27: .dword 0x0004000300020001, 0x8000000700060005
v28: .dword 0x0028001E0014000A, 0x80000046003C0032
v29: .dword 0x0000000200000002, 0x0000000200000002
v30: .dword 0x0000000100000001, 0x0000000100000001
v31: .dword 0x0000002200000011, 0x0000004400000033
v32: .dword 0x000000BB000000AA, 0x000000DD000000CC
v33: .dword 0x0000000200000001, 0x0000000400000003
v34: .dword 0xFFFFFFFF00000000, 0x00010000FFFFFFFF
v35: .dword 0x00007FFF80000000, 0xFFFF800000000005

    begin_results

    hilo "maddu $11, $9, $10", v0, v1, v2, v3
    store_rd maddu_rd, 0xFFFFFFFFFFFFFFFD, 0x0000000000000000
    store_hi maddu_hi, 0x0000000000000002, 0x2222222222222222
    store_lo maddu_lo, 0xFFFFFFFFFFFFFFFD, 0x4444444444444444
    hilo "madd1 $11, $9, $10", v4, v4, v5, v6
    store_rd madd1_rd, 0xFFFFFFFF80000001, 0x0000000000000000
    store_hi madd1_hi, 0x1111111111111111, 0x0000000000000000
    store_lo madd1_lo, 0x3333333333333333, 0xFFFFFFFF80000001
    hilo "maddu1 $11, $9, $10", v0, v0, v7, v8
    store_rd maddu1_rd, 0x0000000000000001, 0x0000000000000000
    store_hi maddu1_hi, 0x0000000000000000, 0xFFFFFFFFFFFFFFFF
    store_lo maddu1_lo, 0x0000000000000000, 0x0000000000000001
    hilo "multu1 $11, $9, $10", v0, v1, v9, v10
    store_rd multu1_rd, 0xFFFFFFFFFFFFFFFE, 0x0000000000000000
    store_hi multu1_hi, 0x1111111111111111, 0x0000000000000001
    store_lo multu1_lo, 0x3333333333333333, 0xFFFFFFFFFFFFFFFE
    hilo "pmultw $11, $9, $10", v11, v12, v9, v10
    store_rd pmultw_rd, 0xFFFFFFFFFFFFFFFB, 0x0000000100000000
    store_hi pmultw_hi, 0xFFFFFFFFFFFFFFFF, 0x0000000000000001
    store_lo pmultw_lo, 0xFFFFFFFFFFFFFFFB, 0x0000000000000000
    hilo "pmultuw $11, $9, $10", v13, v14, v9, v10
    store_rd pmultuw_rd, 0x00000004FFFFFFFB, 0x0000000100000000
    store_hi pmultuw_hi, 0x0000000000000004, 0x0000000000000001
    store_lo pmultuw_lo, 0xFFFFFFFFFFFFFFFB, 0x0000000000000000
    hilo "pmaddw $11, $9, $10", v15, v16, v17, v18
    store_rd pmaddw_rd, 0x0000000100000006, 0x0000000000000002
    store_hi pmaddw_hi, 0x0000000000000001, 0x0000000000000000
    store_lo pmaddw_lo, 0x0000000000000006, 0x0000000000000002
    hilo "pmsubw $11, $9, $10", v15, v16, v17, v18
    store_rd pmsubw_rd, 0x00000000FFFFFFFA, 0xFFFFFFFFFFFFFFFC
    store_hi pmsubw_hi, 0x0000000000000000, 0xFFFFFFFFFFFFFFFF
    store_lo pmsubw_lo, 0xFFFFFFFFFFFFFFFA, 0xFFFFFFFFFFFFFFFC
    hilo "pmadduw $11, $9, $10", v19, v20, v17, v18
    store_rd pmadduw_rd, 0x00000002FFFFFFFE, 0x0000000000000000
    store_hi pmadduw_hi, 0x0000000000000002, 0x0000000000000000
    store_lo pmadduw_lo, 0xFFFFFFFFFFFFFFFE, 0x0000000000000000
    hilo "pdivw $9, $10", v21, v22, v9, v10
    store_hi pdivw_hi, 0xFFFFFFFFFFFFFFFF, 0x0000000000000000
    store_lo pdivw_lo, 0xFFFFFFFFFFFFFFFD, 0xFFFFFFFF80000000
    hilo "pdivuw $9, $10", v23, v24, v9, v10
    store_hi pdivuw_hi, 0x0000000000000001, 0x0000000000000007
    store_lo pdivuw_lo, 0x000000007FFFFFFF, 0xFFFFFFFFFFFFFFFF
    hilo "pdivbw $9, $10", v25, v26, v9, v10
    store_hi pdivbw_hi, 0x00000001FFFFFFFF, 0x0000000000000000
    store_lo pdivbw_lo, 0x00000003FFFFFFFD, 0x00000032C0000000
    hilo "pmulth $11, $9, $10", v27, v28, v9, v10
    store_rd pmulth_rd, 0x0000005A0000000A, 0x000001EA000000FA
    store_hi pmulth_hi, 0x000000A00000005A, 0x40000000000001EA
    store_lo pmulth_lo, 0x000000280000000A, 0x00000168000000FA
    hilo "pmaddh $11, $9, $10", v27, v28, v29, v30
    store_rd pmaddh_rd, 0x0000005C0000000B, 0x000001EC000000FB
    store_hi pmaddh_hi, 0x000000A20000005C, 0x40000002000001EC
    store_lo pmaddh_lo, 0x000000290000000B, 0x00000169000000FB
    hilo "pmsubh $11, $9, $10", v27, v28, v29, v30
    store_rd pmsubh_rd, 0xFFFFFFA8FFFFFFF7, 0xFFFFFE18FFFFFF07
    store_hi pmsubh_hi, 0xFFFFFF62FFFFFFA8, 0xC0000002FFFFFE18
    store_lo pmsubh_lo, 0xFFFFFFD9FFFFFFF7, 0xFFFFFE99FFFFFF07
    hilo "phmadh $11, $9, $10", v27, v28, v31, v32
    store_rd phmadh_rd, 0x000000FA00000032, 0x400001EA00000262
    store_hi phmadh_hi, 0x00000022000000FA, 0x00000044400001EA
    store_lo phmadh_lo, 0x000000BB00000032, 0x000000DD00000262
    hilo "phmsbh $11, $9, $10", v27, v28, v31, v32
    store_rd phmsbh_rd, 0x000000460000001E, 0x3FFFFE160000006E
    store_hi phmsbh_hi, 0x0000002200000046, 0x000000443FFFFE16
    store_lo phmsbh_lo, 0x000000BB0000001E, 0x000000DD0000006E
    hilo "pmthl.lw $9", v33, v8, v9, v10
    store_hi pmthl_lw_hi, 0x1111111100000002, 0x2222222200000004
    store_lo pmthl_lw_lo, 0x3333333300000001, 0x4444444400000003
    hilo "pmfhl.lw $11", v8, v8, v34, v35
    store_rd pmfhl_lw, 0x0000000080000000, 0xFFFFFFFF00000005
    hilo "pmfhl.uw $11", v8, v8, v34, v35
    store_rd pmfhl_uw, 0xFFFFFFFF00007FFF, 0x00010000FFFF8000
    hilo "pmfhl.slw $11", v8, v8, v34, v35
    store_rd pmfhl_slw, 0x000000007FFFFFFF, 0xFFFFFFFF80000000
    hilo "pmfhl.lh $11", v8, v8, v34, v35
    store_rd pmfhl_lh, 0xFFFF00007FFF0000, 0x0000FFFF80000005
    hilo "pmfhl.sh $11", v8, v8, v34, v35
    store_rd pmfhl_sh, 0xFFFF00007FFF8000, 0x7FFFFFFF80000005

    # SA survives a save with MFSA and a restore with MTSA.
    li      $12, 6
    mtsab   $12, 3
    mfsa    $13
    mtsab   $0, 0
    mtsa    $13
    por     $11, $0, $0
    mfsa    $11
    store_rd sa_restored, 5, 0

    end_results
