# The lane-wise multimedia instructions of the MMI0 and MMI1 tables, the lane
# forms of MMI2 and MMI3, the SPECIAL2 shifts by a constant and the funnel
# shift QFSRV with the SA register set both ways. Each case stores its result
# quadword; main compares every one with the value worked out by hand.
# ZORVAN_EXPECT_OUTPUT paddsw 8000000000000000_800000007fffffff
# ZORVAN_EXPECT_OUTPUT qfsrv_4_halves a7a6a5a4a3a2a1a0_bfbebdbcbbbab9b8

    .set noreorder

#include "result_table.inc"

# rd = op(rs, rt).
    .macro case op, rs_value, rt_value, name, lo, hi
    la      $8, \rs_value
    lq      $9, 0($8)
    la      $8, \rt_value
    lq      $10, 0($8)
    \op     $11, $9, $10
    sq      $11, 0($17)
    addiu   $17, $17, 16
    expect  \name, \lo, \hi
    .endm

# The shifts by register are written rd, rt, rs.
    .macro case_rt_rs op, rt_value, rs_value, name, lo, hi
    la      $8, \rs_value
    lq      $9, 0($8)
    la      $8, \rt_value
    lq      $10, 0($8)
    \op     $11, $10, $9
    sq      $11, 0($17)
    addiu   $17, $17, 16
    expect  \name, \lo, \hi
    .endm

# rd = op(rt) for the one-source forms.
    .macro case_rt op, rt_value, name, lo, hi
    la      $8, \rt_value
    lq      $10, 0($8)
    \op     $11, $10
    sq      $11, 0($17)
    addiu   $17, $17, 16
    expect  \name, \lo, \hi
    .endm

# rd = op(rt) shifted by the constant in the sa field.
    .macro case_sa op, amount, rt_value, name, lo, hi
    la      $8, \rt_value
    lq      $10, 0($8)
    \op     $11, $10, \amount
    sq      $11, 0($17)
    addiu   $17, $17, 16
    expect  \name, \lo, \hi
    .endm

# SA from a register XOR an immediate, then rd = rs:rt shifted right by SA.
    .macro case_qfsrv setter, reg_value, immediate, rs_value, rt_value, name, lo, hi
    li      $12, \reg_value
    \setter $12, \immediate
    la      $8, \rs_value
    lq      $9, 0($8)
    la      $8, \rt_value
    lq      $10, 0($8)
    qfsrv   $11, $9, $10
    sq      $11, 0($17)
    addiu   $17, $17, 16
    expect  \name, \lo, \hi
    .endm

    .data
    .balign 16
v0: .dword 0x00000001FFFFFFFF, 0x000000057FFFFFFF
v1: .dword 0x0000000200000001, 0xFFFFFFFB00000001
v2: .dword 0xFFFFFFFF00000001, 0x8000000000000005
v3: .dword 0x0000000000000000, 0x7FFFFFFF00000005
v4: .dword 0x00000005FFFFFFFF, 0x7FFFFFFF80000000
v5: .dword 0x0000000300000001, 0x8000000000000000
v6: .dword 0x000000017FFFFFFF, 0x0000000000000000
v7: .dword 0x0000000200010001, 0x0000000000000000
v8: .dword 0x0007800000050000, 0x0000000000000000
v9: .dword 0x0000000100050001, 0x0000000000000000
v10: .dword 0x00017FFF80000002, 0x0000000000000000
v11: .dword 0x000180007FFF0001, 0x0000000000000000
v12: .dword 0x7FFF80000005FFFF, 0x0000000000000000
v13: .dword 0x8000000000030001, 0x0000000000000000
v14: .dword 0x0000000000037FFF, 0x0000000000000000
v15: .dword 0x0000000000040101, 0x0000000000000000
v16: .dword 0x0000000002FF7F80, 0x0000000000000000
v17: .dword 0x000000000200807F, 0x0000000000000000
v18: .dword 0x800000007FFFFFFF, 0xFFFFFFFF00000005
v19: .dword 0xFFFFFFFF00000001, 0x80000000FFFFFFFB
v20: .dword 0x7FFFFFFF80000000, 0x0000000000000005
v21: .dword 0xFFFFFFFF00000001, 0x8000000000000007
v22: .dword 0xFFFF7FFE80007FFF, 0x0000000000000000
v23: .dword 0x00010001FFFF0001, 0x0000000000000000
v24: .dword 0x000000037FFF8000, 0x0000000000000000
v25: .dword 0x00000005FFFF0001, 0x0000000000000000
v26: .dword 0x00A300A200A100A0, 0x00A700A600A500A4
v27: .dword 0x00B300B200B100B0, 0x00B700B600B500B4
v28: .dword 0x000000000010807F, 0x0000000000000000
v29: .dword 0x000000000010FF01, 0x0000000000000000
v30: .dword 0x0000000000007F80, 0x0000000000000000
v31: .dword 0x000000000001FF01, 0x0000000000000000
v32: .dword 0x0000000200000001, 0x0000000400000003
v33: .dword 0x0000000000000001, 0x0000000500000003
v34: .dword 0x0002000100000005, 0x000200017FFFFFFF
v35: .dword 0x0000000100010007, 0x0003000200010001
v36: .dword 0x0000000000020001, 0x0000000000000000
v37: .dword 0x0000000000030001, 0x0000000000000000
v38: .dword 0x0000000300000005, 0x00000000FFFFFFFF
v39: .dword 0x0000000500000003, 0x0000000000000001
v40: .dword 0x000080000001FFF0, 0x0000000000000000
v41: .dword 0x0000800000020020, 0x0000000000000000
v42: .dword 0x0000000000030005, 0x0000000000000000
v43: .dword 0x0000000000050003, 0x0000000000000000
v44: .dword 0x0000000000FF0305, 0x0000000000000000
v45: .dword 0x0000000000010503, 0x0000000000000000
v46: .dword 0xA7A6A5A4A3A2A1A0, 0xAFAEADACABAAA9A8
v47: .dword 0xB7B6B5B4B3B2B1B0, 0xBFBEBDBCBBBAB9B8
v48: .dword 0x0000DEAD10000001, 0x0000BEEF00000003
v49: .dword 0x0000006300000004, 0x000000000000003F
v50: .dword 0x0000DEAD80000000, 0x0000BEEF80000000
v51: .dword 0x0000000000000004, 0x0000000000000000
v52: .dword 0x0000000080000000, 0x000000007FFFFFFF
v53: .dword 0x0000000000000004, 0x0000000000000021
v54: .dword 0x000000000000FC1F, 0xFFFF8000000007E0
v55: .dword 0x80000000FFFFFFFF, 0x0000000000000005
v56: .dword 0x000000038000FFFF, 0x0000000000000000
v57: .dword 0x000000B1000000B0, 0x000000B3000000B2
v58: .dword 0x0000000080011234, 0x0000000000000000
v59: .dword 0x0000000012348000, 0x0000000000000000
v60: .dword 0x0000000300000001, 0xFFFFFFFF00000000
v61: .dword 0x0000000380000000, 0x0000000000000000
v62: .dword 0x7FFFFFFF80000000, 0x0000000000000000

    begin_results

    case paddw, v0, v1, paddw, 0x0000000300000000, 0x0000000080000000
    case pcgtw, v2, v3, pcgtw, 0x00000000FFFFFFFF, 0x0000000000000000
    case pmaxw, v4, v5, pmaxw, 0x0000000500000001, 0x7FFFFFFF00000000
    case paddh, v6, v7, paddh, 0x0000000380000000, 0x0000000000000000
    case psubh, v8, v9, psubh, 0x00077FFF0000FFFF, 0x0000000000000000
    case pcgth, v10, v11, pcgth, 0x0000FFFF0000FFFF, 0x0000000000000000
    case pmaxh, v12, v13, pmaxh, 0x7FFF000000050001, 0x0000000000000000
    case paddb, v14, v15, paddb, 0x0000000000078000, 0x0000000000000000
    case pcgtb, v16, v17, pcgtb, 0x000000000000FF00, 0x0000000000000000
    case paddsw, v18, v19, paddsw, 0x800000007FFFFFFF, 0x8000000000000000
    case psubsw, v20, v21, psubsw, 0x7FFFFFFF80000000, 0x7FFFFFFFFFFFFFFE
    case paddsh, v22, v23, paddsh, 0x00007FFF80007FFF, 0x0000000000000000
    case psubsh, v24, v25, psubsh, 0x0000FFFE7FFF8000, 0x0000000000000000
    case pextlh, v26, v27, pextlh, 0x00A100B100A000B0, 0x00A300B300A200B2
    case paddsb, v28, v29, paddsb, 0x000000000020807F, 0x0000000000000000
    case psubsb, v30, v31, psubsb, 0x0000000000FF7F80, 0x0000000000000000
    case pceqw, v32, v33, pceqw, 0x00000000FFFFFFFF, 0x00000000FFFFFFFF
    case pminw, v4, v5, pminw, 0x00000003FFFFFFFF, 0x8000000080000000
    case padsbh, v34, v35, padsbh, 0x00020000FFFFFFFE, 0x0005000380000000
    case pceqh, v36, v37, pceqh, 0xFFFFFFFF0000FFFF, 0xFFFFFFFFFFFFFFFF
    case pminh, v12, v13, pminh, 0x800080000003FFFF, 0x0000000000000000
    case psubuw, v38, v39, psubuw, 0x0000000000000002, 0x00000000FFFFFFFE
    case padduh, v40, v41, padduh, 0x0000FFFF0003FFFF, 0x0000000000000000
    case psubuh, v42, v43, psubuh, 0x0000000000000002, 0x0000000000000000
    case pextuh, v26, v27, pextuh, 0x00A500B500A400B4, 0x00A700B700A600B6
    case psubub, v44, v45, psubub, 0x0000000000FE0002, 0x0000000000000000
    case pextub, v46, v47, pextub, 0xABBBAABAA9B9A8B8, 0xAFBFAEBEADBDACBC
    case pinth, v26, v27, pinth, 0x00A500B100A400B0, 0x00A700B300A600B2
    case pinteh, v26, v27, pinteh, 0x00A200B200A000B0, 0x00A600B600A400B4
    case_rt_rs psllvw, v48, v49, psllvw, 0x0000000000000010, 0xFFFFFFFF80000000
    case_rt_rs psrlvw, v50, v51, psrlvw, 0x0000000008000000, 0xFFFFFFFF80000000
    case_rt_rs psravw, v52, v53, psravw, 0xFFFFFFFFF8000000, 0x000000003FFFFFFF
    case_rt pext5, v54, pext5, 0x0000000080F800F8, 0x800000000008F800
    case_rt pabsw, v55, pabsw, 0x7FFFFFFF00000001, 0x0000000000000005
    case_rt pabsh, v56, pabsh, 0x000000037FFF0001, 0x0000000000000000
    case_rt pexeh, v27, pexeh, 0x00B300B000B100B2, 0x00B700B400B500B6
    case_rt pexch, v27, pexch, 0x00B300B100B200B0, 0x00B700B500B600B4
    case_rt pexcw, v57, pexcw, 0x000000B2000000B0, 0x000000B3000000B1
    case_sa psllh, 4, v58, psllh, 0x0000000000102340, 0x0000000000000000
    case_sa psrlh, 4, v59, psrlh, 0x0000000001230800, 0x0000000000000000
    case_sa psrah, 4, v59, psrah, 0x000000000123F800, 0x0000000000000000
    case_sa psllw, 31, v60, psllw, 0x8000000080000000, 0x8000000000000000
    case_sa psrlw, 1, v61, psrlw, 0x0000000140000000, 0x0000000000000000
    case_sa psraw, 31, v62, psraw, 0x00000000FFFFFFFF, 0x0000000000000000
    case_qfsrv mtsab, 3, 2, v46, v47, qfsrv_1_byte, 0xB8B7B6B5B4B3B2B1, 0xA0BFBEBDBCBBBAB9
    case_qfsrv mtsah, 6, 2, v46, v47, qfsrv_4_halves, 0xBFBEBDBCBBBAB9B8, 0xA7A6A5A4A3A2A1A0

    end_results
