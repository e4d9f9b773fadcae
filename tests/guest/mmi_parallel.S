# Parallel multimedia instructions on 128-bit registers: each case stores its
# result quadword, then main compares every one with the value worked out by
# hand and prints it.
# ZORVAN_EXPECT_OUTPUT ppac5 0000ffff000007e0_000000000000fc1f
# ZORVAN_EXPECT_OUTPUT pcpyh b9b8b9b8b9b8b9b8_b1b0b1b0b1b0b1b0

    .set noreorder

#include "result_table.inc"
#include "mmi_cases.inc"

    .data
    .balign 16
bytes_a:    .dword 0x0102030405FF80F0, 0x1111111111111111
bytes_b:    .dword 0x0101010101018020, 0xEEEEEEEEEEEEEEEF
words_a:    .word 0xFFFFFFF0, 1, 0x80000000, 5
words_b:    .word 0x20, 2, 0x80000000, 0xFFFFFFFA
colours:    .word 0x80FF00F8, 0, 0x7F08F800, 0xFFFFFFFF
seq_a:      .byte 0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7, 0xA8, 0xA9, 0xAA, 0xAB, 0xAC, 0xAD, 0xAE, 0xAF
seq_b:      .byte 0xB0, 0xB1, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6, 0xB7, 0xB8, 0xB9, 0xBA, 0xBB, 0xBC, 0xBD, 0xBE, 0xBF

    begin_results

    case paddub, bytes_a, bytes_b, paddub, 0x0203040506FFFFFF, 0xFFFFFFFFFFFFFFFF
    case psubb,  bytes_a, bytes_b, psubb,  0x0001020304FE00D0, 0x2323232323232322
    case padduw, words_a, words_b, padduw, 0x00000003FFFFFFFF, 0xFFFFFFFFFFFFFFFF
    case psubw,  words_a, words_b, psubw,  0xFFFFFFFFFFFFFFD0, 0x0000000B00000000
    case pceqb,  bytes_a, bytes_b, pceqb,  0xFF0000000000FF00, 0x0000000000000000
    case pextlw, seq_a, seq_b, pextlw, 0xA3A2A1A0B3B2B1B0, 0xA7A6A5A4B7B6B5B4
    case pextuw, seq_a, seq_b, pextuw, 0xABAAA9A8BBBAB9B8, 0xAFAEADACBFBEBDBC
    case ppacw,  seq_a, seq_b, ppacw,  0xBBBAB9B8B3B2B1B0, 0xABAAA9A8A3A2A1A0
    case ppach,  seq_a, seq_b, ppach,  0xBDBCB9B8B5B4B1B0, 0xADACA9A8A5A4A1A0
    case pextlb, seq_a, seq_b, pextlb, 0xA3B3A2B2A1B1A0B0, 0xA7B7A6B6A5B5A4B4
    case ppacb,  seq_a, seq_b, ppacb,  0xBEBCBAB8B6B4B2B0, 0xAEACAAA8A6A4A2A0
    case pcpyld, seq_a, seq_b, pcpyld, 0xB7B6B5B4B3B2B1B0, 0xA7A6A5A4A3A2A1A0
    case pcpyud, seq_a, seq_b, pcpyud, 0xAFAEADACABAAA9A8, 0xBFBEBDBCBBBAB9B8
    case pand,   bytes_a, bytes_b, pand, 0x0100010001018020, 0x0000000000000001
    case pxor,   bytes_a, bytes_b, pxor, 0x0003020504FE00D0, 0xFFFFFFFFFFFFFFFE
    case por,    bytes_a, bytes_b, por,  0x0103030505FF80F0, 0xFFFFFFFFFFFFFFFF
    case pnor,   bytes_a, bytes_b, pnor, 0xFEFCFCFAFA007F0F, 0x0000000000000000
    case_rt ppac5, colours, ppac5, 0x000000000000FC1F, 0x0000FFFF000007E0
    case_rt prevh, seq_b, prevh,  0xB1B0B3B2B5B4B7B6, 0xB9B8BBBABDBCBFBE
    case_rt pexew, seq_b, pexew,  0xB7B6B5B4BBBAB9B8, 0xBFBEBDBCB3B2B1B0
    case_rt prot3w, seq_b, prot3w, 0xBBBAB9B8B7B6B5B4, 0xBFBEBDBCB3B2B1B0
    case_rt pcpyh, seq_b, pcpyh,  0xB1B0B1B0B1B0B1B0, 0xB9B8B9B8B9B8B9B8

    # The destination naming a source: lanes still come from the old values.
    la      $8, bytes_a
    lq      $9, 0($8)
    la      $8, bytes_b
    lq      $10, 0($8)
    paddub  $9, $9, $10
    sq      $9, 0($17)
    addiu   $17, $17, 16
    expect  "paddub rd=rs", 0x0203040506FFFFFF, 0xFFFFFFFFFFFFFFFF
    la      $8, seq_a
    lq      $9, 0($8)
    la      $8, seq_b
    lq      $10, 0($8)
    pextlw  $10, $9, $10
    sq      $10, 0($17)
    addiu   $17, $17, 16
    expect  "pextlw rd=rt", 0xA3A2A1A0B3B2B1B0, 0xA7A6A5A4B7B6B5B4

    # Compare and print every result.
    end_results
