/* VU1 goes on while the EE runs. An endless microprogram started through
 * VIF1 keeps VPU-STAT's VBS1 set across many run-loop turns (far more pairs
 * than one start may run at once) until the EE resets VU1 through COP2
 * FBRST. Then a long finite program, FLUSHE, an UNPACK and a second program
 * in one DMA chain: the channel stays busy while the first runs, VIF1_STAT
 * shows it waiting for VU1, and the chain ends only after both programs, the
 * second having read the first's result. */
#include "zorvan_guest.h"
#include "zorvan_packets.h"

/* ZORVAN_MAX_INSTRUCTIONS 400000000 (VU1 pairs count with the EE's
 * instructions) */

#define VIF1_REG(offset) ZG_REG32(0x10003C00 + (offset))
enum { STAT = 0x00, MARK = 0x30, CODE = 0x80 };
#define STAT_VEW 0x4
#define VU1_DATA(quadword, lane) ZG_REG32(0x1100C000 + (quadword) * 16 + (lane) * 4)
#define D_STAT ZG_REG32(0x1000E010)
#define VBS1 0x100
#define FBRST_RS1 0x200
#define CHCR_STR 0x100

/* VU instruction words, lower first in each pair. */
#define VU_NOP_UPPER 0x000002FF
#define VU_E_BIT (1u << 30)
#define VU_NOP_LOWER 0x8000033C
#define VU_B(offset) ((0x20u << 25) | ((offset) & 0x7FF))
#define VU_IBNE(it, is, offset) ((0x29u << 25) | ((it) << 16) | ((is) << 11) | ((offset) & 0x7FF))
#define VU_IADDIU(it, is, imm) \
    ((0x08u << 25) | ((((imm) >> 11) & 0xF) << 21) | ((it) << 16) | ((is) << 11) | ((imm) & 0x7FF))
#define VU_IADDI_MINUS_ONE(reg) ((0x40u << 25) | ((reg) << 16) | ((reg) << 11) | (0x1Fu << 6) | 0x32)
#define VU_ISW_X(it, quadword) ((0x05u << 25) | (0x8u << 21) | ((it) << 16) | ((quadword) & 0x7FF))
#define VU_ILW_X(it, quadword) ((0x04u << 25) | (0x8u << 21) | ((it) << 16) | ((quadword) & 0x7FF))

/* Pair 0: a branch to itself. */
#define ENDLESS_PAIR 0
static const u32 endless[] = {
    VU_B(-1), VU_NOP_UPPER,
    VU_NOP_LOWER, VU_NOP_UPPER,
};

/* Pair 8: 1,000 rounds of 1,000 (about three million pairs), then 0x77 into
 * data quadword 0. */
#define LONG_PAIR 8
static const u32 long_program[] = {
    VU_IADDIU(2, 0, 1000), VU_NOP_UPPER,            /* VI02 = outer rounds */
    VU_IADDIU(1, 0, 1000), VU_NOP_UPPER,            /* again: VI01 = inner rounds */
    VU_IADDI_MINUS_ONE(1), VU_NOP_UPPER,            /* inner */
    VU_IBNE(1, 0, -2), VU_NOP_UPPER,                /* to inner */
    VU_NOP_LOWER, VU_NOP_UPPER,
    VU_IADDI_MINUS_ONE(2), VU_NOP_UPPER,
    VU_IBNE(2, 0, -6), VU_NOP_UPPER,                /* to again */
    VU_NOP_LOWER, VU_NOP_UPPER,
    VU_IADDIU(3, 0, 0x77), VU_NOP_UPPER,
    VU_ISW_X(3, 0), VU_NOP_UPPER | VU_E_BIT,
    VU_NOP_LOWER, VU_NOP_UPPER,
};

/* Pair 32: data quadword 1 = data quadword 0 + 1. */
#define FOLLOW_PAIR 32
static const u32 following[] = {
    VU_ILW_X(4, 0), VU_NOP_UPPER,
    VU_IADDIU(4, 4, 1), VU_NOP_UPPER,
    VU_ISW_X(4, 1), VU_NOP_UPPER | VU_E_BIT,
    VU_NOP_LOWER, VU_NOP_UPPER,
};

static u32 stream[128] __attribute__((aligned(16)));
static u64 chain[2 * 5] __attribute__((aligned(16)));

static u32 vpu_stat(void)
{
    u32 value;
    __asm__ volatile("cfc2 %0, $vi29" : "=r"(value));
    return value;
}

static void reset_vu1(void)
{
    __asm__ volatile("ctc2 %0, $vi28" : : "r"(FBRST_RS1));
}

static void send_normal(zg_vif_stream_t *s)
{
    const u32 quadwords = zg_vif_finish(s);
    FlushCache(0);
    ZG_D1_MADR = (u32)(unsigned long)stream;
    ZG_D1_QWC = quadwords;
    zg_dma_start(&ZG_D1_CHCR, ZG_CHCR_NORMAL);
    s->count = 0;
}

static void upload(zg_vif_stream_t *s, u32 pair, const u32 *words, u32 pairs)
{
    zg_vif_put(s, ZG_VIF_MPG(pairs, pair));
    zg_vif_put_words(s, words, pairs * 2);
}

static void endless_program(zg_vif_stream_t *s)
{
    zcheck_eq(vpu_stat() & VBS1, 0, "VU1 idle before the start");
    upload(s, ENDLESS_PAIR, endless, sizeof endless / 8);
    zg_vif_put(s, ZG_VIF_MSCAL(ENDLESS_PAIR));
    zg_vif_put(s, ZG_VIF_MARK(1));
    send_normal(s);
    zcheck_eq(ZG_D1_CHCR & CHCR_STR, 0, "a start needs no wait: the channel ends");
    zcheck_eq(VIF1_REG(MARK), 1, "VIF1 went on past MSCAL");

    /* About 100 run-loop turns of the EE's instructions. */
    u32 busy = 0;
    for (u32 i = 0; i < 20000; ++i) busy += (vpu_stat() & VBS1) != 0;
    zcheck_eq(busy, 20000, "VU1 busy every time the EE looked");

    reset_vu1();
    zcheck_eq(vpu_stat() & VBS1, 0, "VU1 idle after FBRST's RS1");
}

static void long_program_then_more(zg_vif_stream_t *s)
{
    upload(s, LONG_PAIR, long_program, sizeof long_program / 8);
    upload(s, FOLLOW_PAIR, following, sizeof following / 8);
    send_normal(s);

    /* CNT: MSCAL long, FLUSHE; its data an UNPACK and MSCAL following. END: MARK 8. */
    const u32 data[8] = {ZG_VIF_NOP, ZG_VIF_NOP, ZG_VIF_NOP, ZG_VIF_UNPACK_V4_32(1, 50, 0), 21, 22, 23, 24};
    zg_put_dma_tag(chain, ZG_TAG_CNT, 3, 0, ZG_VIF_MSCAL(LONG_PAIR), ZG_VIF_FLUSHE);
    memcpy(chain + 2, data, sizeof data);
    const u32 start_following[4] = {ZG_VIF_NOP, ZG_VIF_NOP, ZG_VIF_NOP, ZG_VIF_MSCAL(FOLLOW_PAIR)};
    memcpy(chain + 6, start_following, sizeof start_following);
    zg_put_dma_tag(chain + 8, ZG_TAG_END, 0, 0, ZG_VIF_NOP, ZG_VIF_MARK(8));
    FlushCache(0);
    D_STAT = 2; /* clear channel 1's end */
    ZG_D1_TADR = (u32)(unsigned long)chain;
    zg_dma_start(&ZG_D1_CHCR, ZG_CHCR_CHAIN);

    /* What a poll read counts only when the channel was still busy after it. */
    u32 polls = 0, waiting = 0, early = 0;
    for (;;) {
        const u32 stat = VIF1_REG(STAT), unpacked = VU1_DATA(50, 0), ended = D_STAT & 2;
        if (!(ZG_D1_CHCR & CHCR_STR)) break;
        ++polls;
        waiting += (stat & STAT_VEW) != 0;
        early += unpacked != 0 || ended != 0;
    }
    zcheck(polls > 0, "the channel stays busy while the long program runs");
    zcheck_eq(waiting, polls, "VIF1_STAT shows the wait for VU1 meanwhile");
    zcheck_eq(early, 0, "nothing after FLUSHE before the end");
    zcheck_eq(VU1_DATA(0, 0), 0x77, "the long program's result");
    zcheck_eq(VU1_DATA(1, 0), 0x78, "the second program ran after it");
    zcheck_eq(VU1_DATA(50, 0), 21, "the UNPACK after FLUSHE");
    zcheck_eq(VU1_DATA(50, 3), 24, "the UNPACK after FLUSHE, last word");
    zcheck_eq(VIF1_REG(MARK), 8, "the END tag's MARK");
    zcheck_eq(VIF1_REG(STAT) & STAT_VEW, 0, "no wait left");
    zcheck_eq(D_STAT & 2, 2, "channel 1's end raised once done");
    zcheck_eq(vpu_stat() & VBS1, 0, "VU1 idle at the end");
}

int main(void)
{
    zg_vif_stream_t s = {stream, 0, sizeof stream / 4};
    endless_program(&s);
    long_program_then_more(&s);
    return zdone();
}
