/* Draws through VU1: a microprogram uploaded with MPG scales and moves two
 * vertices unpacked into VU1 data memory, converts them to GS fixed point,
 * writes them into a GIF packet there and hands it to the GS with XGKICK.
 * The background comes through VIF1 DIRECT. The snapshot test checks that
 * the yellow rectangle lands at (200,200)-(400,320). */
#include "zorvan_guest.h"
#include "zorvan_packets.h"

#include "gs_display.inc"

#define FRAMES 5

/* VU instruction words. Upper: dest mask (x = 8 .. w = 1), ft, fs, fd, funct. */
#define VU_UPPER(funct, dest, ft, fs, fd) (((dest) << 21) | ((ft) << 16) | ((fs) << 11) | ((fd) << 6) | (funct))
#define VU_E_BIT (1u << 30)
#define VU_NOP_UPPER 0x000002FF                   /* NOP: funct 0x3F, sub-operation 0x0B */
#define VU_MUL(fd, fs, ft) VU_UPPER(0x2A, 0xF, ft, fs, fd)
#define VU_ADD(fd, fs, ft) VU_UPPER(0x28, 0xF, ft, fs, fd)
#define VU_FTOI4(ft, fs) VU_UPPER(0x3D, 0xF, ft, fs, 0x05)
/* Lower: opcode in bits 25-31. */
#define VU_NOP_LOWER 0x8000033C                   /* MOVE with no lane selected */
#define VU_LQ(ft, offset, is) ((0x00u << 25) | (0xFu << 21) | ((ft) << 16) | ((is) << 11) | ((offset) & 0x7FF))
#define VU_SQ(fs, offset, it) ((0x01u << 25) | (0xFu << 21) | ((it) << 16) | ((fs) << 11) | ((offset) & 0x7FF))
#define VU_IADDIU(it, is, imm) ((0x08u << 25) | ((((imm) >> 11) & 0xF) << 21) | ((it) << 16) | ((is) << 11) | ((imm) & 0x7FF))
#define VU_XGKICK(is) ((0x40u << 25) | ((is) << 11) | (0x1B << 6) | 0x3C)

/* Data memory: quadword 0 scale, 1 offset, 2 and 3 the vertices, 16 the packet. */
#define PACKET_QW 16

/* Pairs, lower word first. */
static const u32 microprogram[] = {
    VU_LQ(1, 0, 0), VU_NOP_UPPER,                      /* VF1 = scale */
    VU_LQ(2, 1, 0), VU_NOP_UPPER,                      /* VF2 = offset */
    VU_LQ(3, 2, 0), VU_NOP_UPPER,                      /* VF3, VF4 = vertices */
    VU_LQ(4, 3, 0), VU_NOP_UPPER,
    VU_NOP_LOWER, VU_MUL(3, 3, 1),
    VU_NOP_LOWER, VU_MUL(4, 4, 1),
    VU_NOP_LOWER, VU_ADD(3, 3, 2),
    VU_NOP_LOWER, VU_ADD(4, 4, 2),
    VU_NOP_LOWER, VU_FTOI4(3, 3),
    VU_NOP_LOWER, VU_FTOI4(4, 4),
    VU_SQ(3, PACKET_QW + 2, 0), VU_NOP_UPPER,          /* into the XYZ2 items */
    VU_SQ(4, PACKET_QW + 4, 0), VU_NOP_UPPER,
    VU_IADDIU(1, 0, PACKET_QW), VU_NOP_UPPER,
    VU_XGKICK(1), VU_NOP_UPPER | VU_E_BIT,
    VU_NOP_LOWER, VU_NOP_UPPER,                        /* the pair after the end */
};
#define PAIRS (sizeof microprogram / 8)

/* Float bits, so that the soft-float build needs no conversions. */
#define F_0 0x00000000u
#define F_1 0x3F800000u
#define F_2 0x40000000u
#define F_40 0x42200000u
#define F_50 0x42480000u
#define F_100 0x42C80000u
#define F_120 0x42F00000u
#define F_150 0x43160000u

static const u32 vectors[] = {
    F_2, F_2, F_1, F_1,        /* scale */
    F_100, F_120, F_0, F_0,    /* offset */
    F_50, F_40, F_0, F_1,      /* (50,40) -> (200,200) */
    F_150, F_100, F_0, F_1,    /* (150,100) -> (400,320) */
};

static u32 stream[256] __attribute__((aligned(16)));
static u64 background[2 * 12] __attribute__((aligned(16)));

static u32 build_stream(void)
{
    u64 packet[2 * 5];
    zg_put_gif_tag(packet, 2, 1, 1, PRIM_SPRITE, ZG_GIF_PACKED, 2, ZG_GIF_REG_RGBAQ | (ZG_GIF_REG_XYZ2 << 4));
    for (int v = 0; v < 2; ++v) {
        u32 *colour = (u32 *)(packet + 2 + 4 * v);
        colour[0] = 0xF0, colour[1] = 0xE0, colour[2] = 0x10, colour[3] = 0x80;
        packet[4 + 4 * v] = packet[5 + 4 * v] = 0; /* filled by the microprogram */
    }
    u32 setup = put_frame_setup(background, 0x10, 0x18, 0x60);
    background[0] |= 1ull << 15; /* the background packet ends after its set-up */

    zg_vif_stream_t s = {stream, 0, sizeof stream / 4};
    zg_vif_put_direct(&s, background, setup);
    zg_vif_put(&s, ZG_VIF_STCYCL(4, 4));
    zg_vif_put(&s, ZG_VIF_MPG(PAIRS, 0));
    zg_vif_put_words(&s, microprogram, PAIRS * 2);
    zg_vif_put(&s, ZG_VIF_UNPACK_V4_32(4, 0, 0));
    zg_vif_put_words(&s, vectors, 16);
    zg_vif_put(&s, ZG_VIF_UNPACK_V4_32(5, PACKET_QW, 0));
    zg_vif_put_words(&s, packet, 20);
    zg_vif_put(&s, ZG_VIF_MSCAL(0));
    return zg_vif_finish(&s);
}

int main(void)
{
    setup_display();
    u32 quadwords = build_stream();
    for (int frame = 0; frame < FRAMES; ++frame) {
        ZG_D1_MADR = (u32)(unsigned long)stream;
        ZG_D1_QWC = quadwords;
        zg_dma_start(&ZG_D1_CHCR, ZG_CHCR_NORMAL);
        zcheck_eq(ZG_D1_CHCR, 0x001, "transfer and microprogram done when the store returns");
        wait_vertical_blank();
    }
    return zdone();
}
