/* Building what the DMA controller, the VIFs and the GIF read: DMA chain tags,
 * VIFcodes and GIF tags, so that tests and demos write packets one way. */
#ifndef ZORVAN_PACKETS_H
#define ZORVAN_PACKETS_H

#include "zorvan_guest.h"

/* DMA channel 0 (VIF0), 1 (VIF1) and 2 (GIF) registers. */
#define ZG_D0_CHCR ZG_REG32(0x10008000)
#define ZG_D0_MADR ZG_REG32(0x10008010)
#define ZG_D0_QWC ZG_REG32(0x10008020)
#define ZG_D0_TADR ZG_REG32(0x10008030)
#define ZG_D1_CHCR ZG_REG32(0x10009000)
#define ZG_D1_MADR ZG_REG32(0x10009010)
#define ZG_D1_QWC ZG_REG32(0x10009020)
#define ZG_D1_TADR ZG_REG32(0x10009030)
#define ZG_D2_CHCR ZG_REG32(0x1000A000)
#define ZG_D2_MADR ZG_REG32(0x1000A010)
#define ZG_D2_QWC ZG_REG32(0x1000A020)
#define ZG_D2_TADR ZG_REG32(0x1000A030)
/* CHCR values that start a transfer from memory: normal and source chain. */
#define ZG_CHCR_NORMAL 0x101
#define ZG_CHCR_CHAIN 0x105

/* Starts a channel with a CHCR value. The compiler may otherwise move the
 * ordinary stores that built the packet past the volatile CHCR store, so the
 * channel would read a half-written packet. */
static inline void zg_dma_start(volatile u32 *chcr, u32 value)
{
    __asm__ volatile("" ::: "memory");
    *chcr = value;
}

/* DMA tag ids of a source chain. */
enum { ZG_TAG_REFE = 0, ZG_TAG_CNT = 1, ZG_TAG_NEXT = 2, ZG_TAG_REF = 3, ZG_TAG_REFS = 4, ZG_TAG_CALL = 5,
       ZG_TAG_RET = 6, ZG_TAG_END = 7 };

/* The first 64 bits of a tag quadword: quadword count, id, address. */
static inline u64 zg_dma_tag(u32 id, u32 qwc, const void *address)
{
    return (u64)(qwc & 0xFFFF) | ((u64)(id & 7) << 28) | ((u64)(u32)(unsigned long)address << 32);
}

/* A whole tag quadword at q (two u64): the tag, then two VIFcodes that VIF0
 * or VIF1 decodes before the tag's data (use ZG_VIF_NOP on the GIF channel). */
static inline void zg_put_dma_tag(u64 *q, u32 id, u32 qwc, const void *address, u32 vif0, u32 vif1)
{
    q[0] = zg_dma_tag(id, qwc, address);
    q[1] = (u64)vif0 | ((u64)vif1 << 32);
}

/* VIFcodes: IMMEDIATE bits 0-15, NUM 16-23, CMD 24-30. */
static inline u32 zg_vif_code(u32 cmd, u32 num, u32 immediate)
{
    return (immediate & 0xFFFF) | ((num & 0xFF) << 16) | ((cmd & 0x7F) << 24);
}
#define ZG_VIF_NOP zg_vif_code(0x00, 0, 0)
#define ZG_VIF_STCYCL(cl, wl) zg_vif_code(0x01, 0, ((wl) << 8) | (cl))
#define ZG_VIF_OFFSET(offset) zg_vif_code(0x02, 0, (offset))
#define ZG_VIF_BASE(base) zg_vif_code(0x03, 0, (base))
#define ZG_VIF_MARK(mark) zg_vif_code(0x07, 0, (mark))
#define ZG_VIF_FLUSHE zg_vif_code(0x10, 0, 0)
#define ZG_VIF_FLUSH zg_vif_code(0x11, 0, 0)
#define ZG_VIF_FLUSHA zg_vif_code(0x13, 0, 0)
/* Start the microprogram at pair `pair` of micro memory (VU1's from VIF1,
 * VU0's from VIF0). */
#define ZG_VIF_MSCAL(pair) zg_vif_code(0x14, 0, (pair))
#define ZG_VIF_MSCNT zg_vif_code(0x17, 0, 0)
/* Upload `pairs` instruction pairs (1-256) to pair `pair`; the pairs follow. */
#define ZG_VIF_MPG(pairs, pair) zg_vif_code(0x4A, (pairs) & 0xFF, (pair))
/* `qwc` quadwords of GIF packet follow, for the GS. */
#define ZG_VIF_DIRECT(qwc) zg_vif_code(0x50, 0, (qwc))
/* `vectors` quadwords follow, for VU1 (VIF1) or VU0 (VIF0) data memory at
 * quadword `address` (plus TOPS when `tops` is 1; VIF0 has no TOPS). */
#define ZG_VIF_UNPACK_V4_32(vectors, address, tops) zg_vif_code(0x6C, (vectors), (address) | ((tops) ? 0x8000 : 0))

/* A VIFcode stream built word by word into a caller's buffer; words beyond
 * its capacity are dropped. */
typedef u32 __attribute__((may_alias)) zg_word_t;
typedef struct {
    u32 *words;
    u32 count;
    u32 capacity;
} zg_vif_stream_t;

static inline void zg_vif_put(zg_vif_stream_t *s, u32 word)
{
    if (s->count < s->capacity) s->words[s->count++] = word;
}

static inline void zg_vif_put_words(zg_vif_stream_t *s, const void *words, u32 count)
{
    const zg_word_t *w = (const zg_word_t *)words;
    for (u32 i = 0; i < count; ++i) zg_vif_put(s, w[i]);
}

/* DIRECT with its GIF packet, which starts on a quadword: NOPs until the code
 * is the last word of one. */
static inline void zg_vif_put_direct(zg_vif_stream_t *s, const u64 *packet, u32 quadwords)
{
    while (s->count % 4 != 3) zg_vif_put(s, ZG_VIF_NOP);
    zg_vif_put(s, ZG_VIF_DIRECT(quadwords));
    zg_vif_put_words(s, packet, quadwords * 4);
}

/* Pads the stream with NOPs to whole quadwords; returns its quadwords. */
static inline u32 zg_vif_finish(zg_vif_stream_t *s)
{
    while (s->count % 4) zg_vif_put(s, ZG_VIF_NOP);
    return s->count / 4;
}

/* GIF tag at q (two u64). flg: 0 PACKED, 1 REGLIST, 2 IMAGE; regs: one
 * 4-bit register descriptor per item, the first in the lowest bits; with pre
 * set, PRIM is written with `prim` first. */
enum { ZG_GIF_PACKED = 0, ZG_GIF_REGLIST = 1, ZG_GIF_IMAGE = 2 };
enum { ZG_GIF_REG_PRIM = 0x0, ZG_GIF_REG_RGBAQ = 0x1, ZG_GIF_REG_XYZ2 = 0x5, ZG_GIF_REG_AD = 0xE };
static inline void zg_put_gif_tag(u64 *q, u32 nloop, u32 eop, u32 pre, u32 prim, u32 flg, u32 nreg, u64 regs)
{
    q[0] = (u64)(nloop & 0x7FFF) | ((u64)(eop & 1) << 15) | ((u64)(pre & 1) << 46) |
           ((u64)(prim & 0x7FF) << 47) | ((u64)(flg & 3) << 58) | ((u64)(nreg & 0xF) << 60);
    q[1] = regs;
}

/* An A+D item: GS register `reg` = value. */
static inline void zg_put_ad(u64 *q, u32 reg, u64 value)
{
    q[0] = value;
    q[1] = reg;
}

#endif
