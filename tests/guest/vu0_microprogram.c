/* Runs a VU0 microprogram: DMA channel 0 uploads it with MPG into VU0 micro
 * memory and UNPACKs two vectors into VU0 data memory, the EE starts it with
 * VCALLMS, and reads the sum back from VF3 (SQC2) and from VU0 data memory
 * (VLQI). A second round over a source chain starts the same program with
 * MSCAL from the VIF0 stream. */
#include "zorvan_guest.h"
#include "zorvan_packets.h"

/* VU instruction words. Upper: dest mask (x = 8 .. w = 1), ft, fs, fd, funct. */
#define VU_UPPER(funct, dest, ft, fs, fd) (((dest) << 21) | ((ft) << 16) | ((fs) << 11) | ((fd) << 6) | (funct))
#define VU_E_BIT (1u << 30)
#define VU_NOP_UPPER 0x000002FF                   /* NOP: funct 0x3F, sub-operation 0x0B */
#define VU_ADD(fd, fs, ft) VU_UPPER(0x28, 0xF, ft, fs, fd)
/* Lower: opcode in bits 25-31. */
#define VU_NOP_LOWER 0x8000033C                   /* MOVE with no lane selected */
#define VU_LQ(ft, offset, is) ((0x00u << 25) | (0xFu << 21) | ((ft) << 16) | ((is) << 11) | ((offset) & 0x7FF))
#define VU_SQ(fs, offset, it) ((0x01u << 25) | (0xFu << 21) | ((it) << 16) | ((fs) << 11) | ((offset) & 0x7FF))

/* The program sits at pair 8 (byte 0x40, the operand VCALLMS takes). */
#define PROGRAM_PAIR 8

/* VF3 = VF1 + VF2 with the operands from data quadwords 0 and 1, the sum
 * stored to quadword 2. Pairs, lower word first; each word as assembled:
 *   0x01E10000  LQ.xyzw VF1, 0(VI00)
 *   0x01E20001  LQ.xyzw VF2, 1(VI00)
 *   0x01E208E8  ADD.xyzw VF3, VF1, VF2
 *   0x03E01802  SQ.xyzw VF3, 2(VI00)
 *   0x400002FF  NOP with the E bit: the program ends after the next pair */
static const u32 microprogram[] = {
    VU_LQ(1, 0, 0), VU_NOP_UPPER,               /* 0x01E10000 0x000002FF */
    VU_LQ(2, 1, 0), VU_NOP_UPPER,               /* 0x01E20001 0x000002FF */
    VU_NOP_LOWER, VU_ADD(3, 1, 2),              /* 0x8000033C 0x01E208E8 */
    VU_SQ(3, 2, 0), VU_NOP_UPPER | VU_E_BIT,    /* 0x03E01802 0x400002FF */
    VU_NOP_LOWER, VU_NOP_UPPER,                 /* 0x8000033C 0x000002FF: the pair after the end */
};
#define PAIRS (sizeof microprogram / 8)
/* Where the program stops, in pairs: TPC after VCALLMS. */
#define STOP_PAIR (PROGRAM_PAIR + PAIRS)

/* Float bits, so that the soft-float build needs no conversions. */
static const u32 first_operands[] = {
    0x3F800000, 0x40000000, 0x40400000, 0x40800000, /* 1, 2, 3, 4 */
    0x41200000, 0x41A00000, 0x41F00000, 0x42200000, /* 10, 20, 30, 40 */
};
static const u64 first_sum[2] = {0x41B0000041300000ull, 0x4230000042040000ull}; /* 11, 22, 33, 44 */
static const u32 second_operands[] = {
    0x3F000000, 0x3FC00000, 0xC0000000, 0x42C80000, /* 0.5, 1.5, -2, 100 */
    0x3E800000, 0x3F000000, 0x40000000, 0xC2480000, /* 0.25, 0.5, 2, -50 */
};
static const u64 second_sum[2] = {0x400000003F400000ull, 0x4248000000000000ull}; /* 0.75, 2, 0, 50 */

static u32 stream[64] __attribute__((aligned(16)));
/* CNT carrying UNPACK and the operands, then END carrying MSCAL. */
static u64 chain[2 * 4] __attribute__((aligned(16)));
static u64 vf3[2] __attribute__((aligned(16)));
static u64 stored[2] __attribute__((aligned(16)));

/* The upload: the program, then its operands; no start. */
static u32 build_upload_stream(void)
{
    zg_vif_stream_t s = {stream, 0, sizeof stream / 4};
    zg_vif_put(&s, ZG_VIF_STCYCL(4, 4));
    zg_vif_put(&s, ZG_VIF_MPG(PAIRS, PROGRAM_PAIR));
    zg_vif_put_words(&s, microprogram, PAIRS * 2);
    zg_vif_put(&s, ZG_VIF_UNPACK_V4_32(2, 0, 0));
    zg_vif_put_words(&s, first_operands, 8);
    return zg_vif_finish(&s);
}

static void build_chain(void)
{
    zg_put_dma_tag(chain, ZG_TAG_CNT, 2, 0, ZG_VIF_NOP, ZG_VIF_UNPACK_V4_32(2, 0, 0));
    memcpy(chain + 2, second_operands, sizeof second_operands);
    zg_put_dma_tag(chain + 6, ZG_TAG_END, 0, 0, ZG_VIF_MSCAL(PROGRAM_PAIR), ZG_VIF_NOP);
}

/* VF3 as the program left it, and data quadword 2 through VF5. */
static void read_results(void)
{
    __asm__ volatile("sqc2 $vf3, 0(%0)" : : "r"(vf3) : "memory");
    __asm__ volatile("ctc2 %1, $vi1\n\t"
                     "vlqi.xyzw $vf5, ($vi1++)\n\t"
                     "sqc2 $vf5, 0(%0)"
                     :
                     : "r"(stored), "r"(2)
                     : "memory");
}

static u32 read_tpc(void)
{
    u32 tpc;
    __asm__ volatile("cfc2 %0, $vi26" : "=r"(tpc));
    return tpc;
}

static void check_sum(const char *round, const u64 *expected)
{
    const char *names[2] = {"VF3", "data quadword 2"};
    const u64 results[4] = {vf3[0], vf3[1], stored[0], stored[1]};
    const u64 wanted[4] = {expected[0], expected[1], expected[0], expected[1]};
    zprintf("%s\n", round);
    zcheck_quadwords(names, results, wanted, 2);
}

int main(void)
{
    const u32 quadwords = build_upload_stream();
    FlushCache(0);
    ZG_D0_MADR = (u32)(unsigned long)stream;
    ZG_D0_QWC = quadwords;
    zg_dma_start(&ZG_D0_CHCR, ZG_CHCR_NORMAL);
    zcheck_eq(ZG_D0_CHCR, 0x001, "upload done when the store returns");

    __asm__ volatile("vcallms %0" : : "i"(PROGRAM_PAIR * 8) : "memory");
    read_results();
    check_sum("VCALLMS", first_sum);
    zcheck_eq(read_tpc(), STOP_PAIR, "TPC after VCALLMS");

    build_chain();
    /* Write the data back before the channel reads it, as on the console;
     * the call also keeps the compiler from moving the stores past the start. */
    FlushCache(0);
    ZG_D0_TADR = (u32)(unsigned long)chain;
    zg_dma_start(&ZG_D0_CHCR, ZG_CHCR_CHAIN);
    zcheck_eq(ZG_D0_CHCR, 0x70000005, "chain done when the store returns (END tag in bits 16-31)");
    read_results();
    check_sum("MSCAL", second_sum);
    zcheck_eq(read_tpc(), STOP_PAIR, "TPC after MSCAL");
    return zdone();
}
