/* The DMA channels' registers as a transfer leaves them: MADR past the data,
 * QWC 0, TADR past the last tag (on an end tag: on it), SADR past the
 * scratchpad data, CHCR without its start bit and with the last tag's upper
 * half, and the channel's D_STAT bit set, whatever the mode. Also D_STAT's
 * write rule and a DMAC handler run at the end of a GIF transfer. */
#include "zorvan_guest.h"
#include "zorvan_packets.h"

#define D_CHANNEL(n, reg) ZG_REG32(0x10008000 + (n) * 0x1000 + (reg))
#define D8(reg) ZG_REG32(0x1000D000 + (reg))
#define D9(reg) ZG_REG32(0x1000D400 + (reg))
#define CHCR 0x00
#define MADR 0x10
#define QWC 0x20
#define TADR 0x30
#define SADR 0x80
#define D_STAT ZG_REG32(0x1000E010)
#define D_CTRL ZG_REG32(0x1000E000)
#define SPR_WORDS ((volatile u32 *)0x70000000)

#define CHCR_TIE 0x80
#define TAG_IRQ (1ull << 31)

static u32 buf[4 * 8] __attribute__((aligned(16)));
static u32 back[4 * 8] __attribute__((aligned(16)));
static u64 chain[2 * 16] __attribute__((aligned(16)));
static u64 subchain[2 * 4] __attribute__((aligned(16)));
static u64 gif_packet[2 * 2] __attribute__((aligned(16)));
static u32 vif_stream[4 * 2] __attribute__((aligned(16)));

static u32 addr(const void *p) { return (u32)(unsigned long)p; }

static void start(volatile u32 *chcr, u32 value)
{
    FlushCache(0);
    zg_dma_start(chcr, value);
}

/* Quadword i of buf holds i+1 in every word. */
static void fill_buf(void)
{
    for (u32 i = 0; i < 4 * 8; ++i) buf[i] = i / 4 + 1;
}

static void check_scratchpad(u32 offset, const u32 *quadwords, u32 count, const char *name)
{
    for (u32 q = 0; q < count; ++q) zcheck_eq(SPR_WORDS[offset / 4 + q * 4], quadwords[q], name);
}

static void scratchpad_normal(void)
{
    fill_buf();
    D_CTRL = 1;
    D_STAT = D_STAT & 0x3FF; /* every status bit cleared */
    D9(SADR) = 0x20;
    D9(MADR) = addr(buf);
    D9(QWC) = 2;
    start(&D9(CHCR), 0x101); /* the SDK's value: the direction bit is ignored */
    zcheck_eq(D9(CHCR), 0x001, "toSPR: start bit cleared");
    zcheck_eq(D9(MADR), addr(buf) + 32, "toSPR: MADR past the data");
    zcheck_eq(D9(QWC), 0, "toSPR: QWC 0");
    zcheck_eq(D9(SADR), 0x40, "toSPR: SADR past the data");
    zcheck_eq(D_STAT & 0x3FF, 1u << 9, "toSPR: D_STAT bit 9 only");
    const u32 sent[2] = {1, 2};
    check_scratchpad(0x20, sent, 2, "toSPR: data in the scratchpad");

    memset(back, 0, sizeof back);
    D8(SADR) = 0x30;
    D8(MADR) = addr(back);
    D8(QWC) = 1;
    start(&D8(CHCR), 0x100);
    zcheck_eq(D8(MADR), addr(back) + 16, "fromSPR: MADR past the data");
    zcheck_eq(D8(QWC), 0, "fromSPR: QWC 0");
    zcheck_eq(D8(SADR), 0x40, "fromSPR: SADR past the data");
    zcheck_eq(back[0], 2, "fromSPR: data in memory");
    zcheck_eq(D_STAT & 0x3FF, (1u << 9) | (1u << 8), "fromSPR: D_STAT bit 8 added");

    /* Bits the registers do not keep read back 0. */
    D9(SADR) = 0x81234028;
    zcheck_eq(D9(SADR), 0x20, "SADR keeps a quadword offset in 16 KiB");
    D8(MADR) = addr(back) | 0x80000000u;
    zcheck_eq(D8(MADR), addr(back), "scratchpad channels' MADR has no bit 31");
}

static void status_write_rule(void)
{
    D_STAT = (1u << 9) | (1u << 8);
    zcheck_eq(D_STAT & 0x3FF, 0, "a 1 clears a status bit");
    const u32 masks = D_STAT & 0x03FF0000;
    D_STAT = 1u << 16;
    zcheck_eq(D_STAT & 0x03FF0000, masks ^ (1u << 16), "a 1 flips a mask bit");
    D_STAT = 1u << 16;
    zcheck_eq(D_STAT & 0x03FF0000, masks, "and flips it back");
    D_STAT = 0;
    zcheck_eq(D_STAT & 0x03FF0000, masks, "a 0 changes nothing");
}

/* REF (IRQ bit as asked), REF, END on toSPR, as the console's SDK chains them. */
static void tag_interrupt_case(int tie, int irq, u32 tadr_offset, u32 tag_bits)
{
    D_STAT = 1u << 9;
    chain[0] = zg_dma_tag(ZG_TAG_REF, 1, buf) | (irq ? TAG_IRQ : 0);
    chain[1] = 0;
    chain[2] = zg_dma_tag(ZG_TAG_REF, 1, buf);
    chain[3] = 0;
    chain[4] = zg_dma_tag(ZG_TAG_END, 0, 0);
    chain[5] = 0;
    D9(CHCR) = tie ? CHCR_TIE : 0;
    D9(SADR) = 0;
    D9(MADR) = 0;
    D9(QWC) = 0;
    D9(TADR) = addr(chain);
    start(&D9(CHCR), (D9(CHCR) & ~0xCu) | 0x104);
    zprintf("TIE %d, IRQ %d\n", tie, irq);
    zcheck_eq(D9(CHCR) & 0xFFFF0000u, tag_bits, "CHCR holds the last tag's upper half");
    zcheck_eq(D9(TADR) - addr(chain), tadr_offset, "TADR");
    zcheck_eq(D_STAT & (1u << 9), 1u << 9, "D_STAT bit 9 set at the end");
}

static void tag_interrupts(void)
{
    static const struct {
        int tie, irq;
        u32 tadr_offset, tag_bits;
    } cases[] = {
        {1, 1, 0x10, 0xB0000000u}, /* stops after the first tag's data */
        {1, 0, 0x20, 0x70000000u},
        {0, 1, 0x20, 0x70000000u},
        {0, 0, 0x20, 0x70000000u},
    };
    for (u32 i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        tag_interrupt_case(cases[i].tie, cases[i].irq, cases[i].tadr_offset, cases[i].tag_bits);
    }
}

/* CNT, NEXT, REF, CALL into a CNT + RET, then REFE: every tag moving data. */
static void every_tag_id(void)
{
    fill_buf();
    memset(chain, 0, sizeof chain);
    u64 *c = chain;
    c[0] = zg_dma_tag(ZG_TAG_CNT, 1, 0);           /* +0x00, data at +0x10 (buf q0) */
    memcpy(c + 2, buf, 16);
    c[4] = zg_dma_tag(ZG_TAG_NEXT, 1, c + 10);     /* +0x20, data at +0x30 (buf q1) */
    memcpy(c + 6, buf + 4, 16);
    c[10] = zg_dma_tag(ZG_TAG_REF, 1, buf + 8);    /* +0x50: buf q2 */
    c[12] = zg_dma_tag(ZG_TAG_CALL, 0, subchain);  /* +0x60: returns to +0x70 */
    c[14] = zg_dma_tag(ZG_TAG_REFE, 1, buf + 16);  /* +0x70: buf q4, then the end */
    subchain[0] = zg_dma_tag(ZG_TAG_CNT, 1, 0);
    memcpy(subchain + 2, buf + 12, 16);            /* buf q3 */
    subchain[4] = zg_dma_tag(ZG_TAG_RET, 0, 0);
    D9(CHCR) = 0;
    D9(SADR) = 0x100;
    D9(QWC) = 0;
    D9(TADR) = addr(chain);
    start(&D9(CHCR), 0x104);
    const u32 sent[5] = {1, 2, 3, 4, 5};
    check_scratchpad(0x100, sent, 5, "every tag id: data in order");
    zcheck_eq(D9(TADR), addr(chain) + 0x80, "every tag id: TADR past the REFE tag");
    zcheck_eq(D9(MADR), addr(buf + 16) + 16, "every tag id: MADR past REFE's data");
    zcheck_eq(D9(QWC), 0, "every tag id: QWC 0");
    zcheck_eq(D9(SADR), 0x150, "every tag id: SADR past the data");
    zcheck_eq(D9(CHCR), 0x004, "every tag id: no start bit, no return address left");

    /* END: its data follow it; TADR stays on it. */
    chain[0] = zg_dma_tag(ZG_TAG_END, 2, 0);
    D9(TADR) = addr(chain);
    start(&D9(CHCR), 0x104);
    zcheck_eq(D9(TADR), addr(chain), "END: TADR on the tag");
    zcheck_eq(D9(MADR), addr(chain) + 0x30, "END: MADR past its data");
    zcheck_eq(D9(CHCR) >> 16, 0x7000, "END: CHCR holds its id");
}

static volatile int gif_handler_runs;

static s32 on_gif_end(s32 channel)
{
    if (channel == 2) ++gif_handler_runs;
    return 0;
}

static void gif_channel(void)
{
    zg_put_gif_tag(gif_packet, 0, 1, 0, 0, ZG_GIF_PACKED, 1, 0);
    zg_put_gif_tag(gif_packet + 2, 0, 1, 0, 0, ZG_GIF_PACKED, 1, 0);
    for (u32 interrupt = 0; interrupt < 2; ++interrupt) {
        D_STAT = 1u << 2;
        D_CHANNEL(2, MADR) = addr(gif_packet);
        D_CHANNEL(2, QWC) = 2;
        /* 0x181: the tag-interrupt bit does not stop a normal transfer */
        start(&D_CHANNEL(2, CHCR), interrupt ? 0x181 : 0x101);
        zcheck_eq(D_CHANNEL(2, CHCR), interrupt ? 0x081 : 0x001, "GIF: start bit cleared");
        zcheck_eq(D_CHANNEL(2, MADR), addr(gif_packet) + 32, "GIF: MADR past the data");
        zcheck_eq(D_CHANNEL(2, QWC), 0, "GIF: QWC 0");
        zcheck_eq(D_STAT & (1u << 2), 1u << 2, "GIF: D_STAT bit 2 set");
    }

    /* With its mask bit set the channel's handler runs. */
    D_STAT = 1u << 2;
    gif_handler_runs = 0;
    AddDmacHandler(2, on_gif_end, 0);
    _EnableDmac(2);
    zcheck_eq(gif_handler_runs, 0, "GIF: no handler run before the transfer");
    D_CHANNEL(2, MADR) = addr(gif_packet);
    D_CHANNEL(2, QWC) = 1;
    start(&D_CHANNEL(2, CHCR), 0x101);
    for (int spin = 0; spin < 100000 && gif_handler_runs == 0; ++spin) {
    }
    zcheck(gif_handler_runs > 0, "GIF: the DMAC handler ran at the end of the transfer");
    _DisableDmac(2);
}

static void vif0_channel(void)
{
    for (u32 i = 0; i < 8; ++i) vif_stream[i] = ZG_VIF_NOP;
    D_STAT = 1u << 0;
    D_CHANNEL(0, MADR) = addr(vif_stream);
    D_CHANNEL(0, QWC) = 2;
    start(&D_CHANNEL(0, CHCR), 0x101);
    zcheck_eq(D_CHANNEL(0, MADR), addr(vif_stream) + 32, "VIF0: MADR past the data");
    zcheck_eq(D_CHANNEL(0, QWC), 0, "VIF0: QWC 0");
    zcheck_eq(D_STAT & 1u, 1u, "VIF0: D_STAT bit 0 set");
}

int main(void)
{
    scratchpad_normal();
    status_write_rule();
    tag_interrupts();
    every_tag_id();
    gif_channel();
    vif0_channel();
    return zdone();
}
