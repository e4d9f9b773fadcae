/* Moxtide's pictures: the video mode, a texture uploaded with an IMAGE
 * transfer, the message in the bitmap font, and each frame a VIF1 stream
 * (background through DIRECT, the pad lamp through a VU1 microprogram and
 * XGKICK) followed by a GIF DMA chain (Gouraud triangle, textured sprite,
 * text). */
#include "moxtide.h"
#include "zorvan_packets.h"

/* Packets are built as u64 and sent as u32 words: the words may alias them. */
typedef u32 __attribute__((may_alias)) word_t;

#define GS_REG64(offset) (*(volatile u64 *)(0x12000000 + (offset)))
#define GS_PMODE 0x0000
#define GS_DISPFB1 0x0070
#define GS_DISPLAY1 0x0080

enum { PRIM = 0x00, RGBAQ = 0x01, UV = 0x03, XYZ2 = 0x05, TEX0_1 = 0x06, XYOFFSET_1 = 0x18, TEXFLUSH = 0x3F,
       SCISSOR_1 = 0x40, TEST_1 = 0x47, FRAME_1 = 0x4C, BITBLTBUF = 0x50, TRXPOS = 0x51, TRXREG = 0x52,
       TRXDIR = 0x53 };
enum { PRIM_TRIANGLE = 3, PRIM_SPRITE = 6, PRIM_GOURAUD = 1 << 3, PRIM_TEXTURED = 1 << 4, PRIM_TEXEL_UV = 1 << 8 };

/* The texture: 16 x 16 texels of 32 bits, in checks of 4, above the frame buffer. */
#define TEXTURE_SIZE 16
#define TEXTURE_LOG2 4
#define TEXTURE_BLOCK 0x2000 /* in 256-byte units */
#define TEXTURE_ORANGE 0x80208CF0u /* A B G R */
#define TEXTURE_TEAL 0x80A0A020u
/* The textured sprite: 128 x 128, moving left and right. */
#define SPRITE_SIZE 128
#define SPRITE_Y 296

static u64 gs_rgba(u32 r, u32 g, u32 b) { return r | (g << 8) | (b << 16) | (0x80ull << 24) | (0x3F800000ull << 32); }
static u64 gs_xy(u32 x, u32 y) { return (u64)(x << 4) | ((u64)(y << 4) << 16); }
static u64 gs_uv(u32 u, u32 v) { return (u64)(u << 4) | ((u64)(v << 4) << 16); }

static void setup_display(void)
{
    SetGsCrt(1, 2, 1); /* interlaced NTSC, frame mode */
    GS_REG64(GS_PMODE) = 0x66;
    GS_REG64(GS_DISPFB1) = (SCREEN_WIDTH / 64) << 9;
    GS_REG64(GS_DISPLAY1) = 656 | (36ull << 12) | (3ull << 23) | ((u64)(SCREEN_WIDTH * 4 - 1) << 32) |
                            ((u64)(SCREEN_HEIGHT - 1) << 44);
}

/* A GIF channel transfer of one packet in memory; done when the store returns. */
static void gif_send(const u64 *packet, u32 quadwords)
{
    ZG_D2_MADR = (u32)(unsigned long)packet;
    ZG_D2_QWC = quadwords;
    zg_dma_start(&ZG_D2_CHCR, ZG_CHCR_NORMAL);
}

/* ---- the texture ---- */

static u64 upload[2 * (6 + TEXTURE_SIZE * TEXTURE_SIZE / 4)] __attribute__((aligned(16)));

static void upload_texture(void)
{
    u64 *q = upload;
    zg_put_gif_tag(q, 4, 0, 0, 0, ZG_GIF_PACKED, 1, ZG_GIF_REG_AD);
    zg_put_ad(q + 2, BITBLTBUF, ((u64)TEXTURE_BLOCK << 32) | (1ull << 48)); /* 64 texels wide, 32-bit */
    zg_put_ad(q + 4, TRXPOS, 0);
    zg_put_ad(q + 6, TRXREG, TEXTURE_SIZE | ((u64)TEXTURE_SIZE << 32));
    zg_put_ad(q + 8, TRXDIR, 0); /* from memory to the GS */
    zg_put_gif_tag(q + 10, TEXTURE_SIZE * TEXTURE_SIZE / 4, 1, 0, 0, ZG_GIF_IMAGE, 0, 0);
    word_t *texels = (word_t *)(q + 12);
    for (u32 y = 0; y < TEXTURE_SIZE; ++y)
        for (u32 x = 0; x < TEXTURE_SIZE; ++x) texels[y * TEXTURE_SIZE + x] = ((x / 4 + y / 4) & 1) ? TEXTURE_TEAL : TEXTURE_ORANGE;
    gif_send(upload, 6 + TEXTURE_SIZE * TEXTURE_SIZE / 4);
}

/* ---- the message: one small sprite per lit font pixel, built once ---- */

#define TEXT_PIXELS_MAX (sizeof MESSAGE * GLYPH_ROWS * GLYPH_COLUMNS)
static u64 text_packet[2 * (4 + 2 * TEXT_PIXELS_MAX)] __attribute__((aligned(16)));
static u32 text_quadwords;

static void build_text(const font_t *font)
{
    u64 *q = text_packet;
    zg_put_gif_tag(q, 1, 0, 0, 0, ZG_GIF_PACKED, 1, ZG_GIF_REG_AD);
    zg_put_ad(q + 2, RGBAQ, gs_rgba(0xF0, 0xF0, 0xF0));
    u64 *pixels = q + 6;
    u32 count = 0;
    for (u32 i = 0; MESSAGE[i]; ++i) {
        u8 code = (u8)MESSAGE[i];
        if (!font->known[code]) continue; /* a space, or a glyph the font lacks */
        for (u32 row = 0; row < GLYPH_ROWS; ++row)
            for (u32 column = 0; column < GLYPH_COLUMNS; ++column) {
                if (!(font->rows[code][row] & (1u << (GLYPH_COLUMNS - 1 - column)))) continue;
                u32 x = TEXT_X + i * TEXT_ADVANCE + column * TEXT_SCALE, y = TEXT_Y + row * TEXT_SCALE;
                u64 *v = pixels + 4 * count++;
                v[0] = (u64)(x << 4) | ((u64)(y << 4) << 32), v[1] = 0;
                v[2] = (u64)((x + TEXT_SCALE) << 4) | ((u64)((y + TEXT_SCALE) << 4) << 32), v[3] = 0;
            }
    }
    zg_put_gif_tag(q + 4, count, 1, 1, PRIM_SPRITE, ZG_GIF_PACKED, 2, ZG_GIF_REG_XYZ2 | (ZG_GIF_REG_XYZ2 << 4));
    text_quadwords = 3 + 2 * count;
}

/* ---- VIF1: background through DIRECT, the pad lamp through VU1 ---- */

/* VU instruction words. Upper: dest mask, ft, fs, fd, funct; lower: opcode in bits 25-31. */
#define VU_UPPER(funct, dest, ft, fs, fd) (((dest) << 21) | ((ft) << 16) | ((fs) << 11) | ((fd) << 6) | (funct))
#define VU_E_BIT (1u << 30)
#define VU_NOP_UPPER 0x000002FF
#define VU_MUL(fd, fs, ft) VU_UPPER(0x2A, 0xF, ft, fs, fd)
#define VU_ADD(fd, fs, ft) VU_UPPER(0x28, 0xF, ft, fs, fd)
#define VU_FTOI4(ft, fs) VU_UPPER(0x3D, 0xF, ft, fs, 0x05)
#define VU_NOP_LOWER 0x8000033C
#define VU_LQ(ft, offset, is) ((0x00u << 25) | (0xFu << 21) | ((ft) << 16) | ((is) << 11) | ((offset) & 0x7FF))
#define VU_SQ(fs, offset, it) ((0x01u << 25) | (0xFu << 21) | ((it) << 16) | ((fs) << 11) | ((offset) & 0x7FF))
#define VU_IADDIU(it, is, imm) ((0x08u << 25) | ((((imm) >> 11) & 0xF) << 21) | ((it) << 16) | ((is) << 11) | ((imm) & 0x7FF))
#define VU_XGKICK(is) ((0x40u << 25) | ((is) << 11) | (0x1B << 6) | 0x3C)

/* VU1 data memory: 0 scale, 1 offset, 2 and 3 the corners, 16 the GIF packet. */
#define LAMP_PACKET_QW 16

/* Scales and moves the lamp's two corners, turns them into GS fixed point,
 * stores them into the packet's XYZ2 items and kicks the packet to the GS. */
static const u32 lamp_microprogram[] = {
    VU_LQ(1, 0, 0), VU_NOP_UPPER,
    VU_LQ(2, 1, 0), VU_NOP_UPPER,
    VU_LQ(3, 2, 0), VU_NOP_UPPER,
    VU_LQ(4, 3, 0), VU_NOP_UPPER,
    VU_NOP_LOWER, VU_MUL(3, 3, 1),
    VU_NOP_LOWER, VU_MUL(4, 4, 1),
    VU_NOP_LOWER, VU_ADD(3, 3, 2),
    VU_NOP_LOWER, VU_ADD(4, 4, 2),
    VU_NOP_LOWER, VU_FTOI4(3, 3),
    VU_NOP_LOWER, VU_FTOI4(4, 4),
    VU_SQ(3, LAMP_PACKET_QW + 2, 0), VU_NOP_UPPER,
    VU_SQ(4, LAMP_PACKET_QW + 4, 0), VU_NOP_UPPER,
    VU_IADDIU(1, 0, LAMP_PACKET_QW), VU_NOP_UPPER,
    VU_XGKICK(1), VU_NOP_UPPER | VU_E_BIT,
    VU_NOP_LOWER, VU_NOP_UPPER, /* the pair after the end */
};
#define LAMP_PAIRS (sizeof lamp_microprogram / 8)

/* Float bits, so that no conversion is needed: corners (40,30) and (100,60),
 * scaled by 2 and moved by (400,300): the lamp covers (480,360)-(600,420). */
static const u32 lamp_vectors[] = {
    0x40000000, 0x40000000, 0x3F800000, 0x3F800000, /* scale 2, 2, 1, 1 */
    0x43C80000, 0x43960000, 0x00000000, 0x00000000, /* offset 400, 300 */
    0x42200000, 0x41F00000, 0x00000000, 0x3F800000, /* corner 40, 30 */
    0x42C80000, 0x42700000, 0x00000000, 0x3F800000, /* corner 100, 60 */
};

static u32 vif_words[512] __attribute__((aligned(16)));
static u64 background[2 * 9] __attribute__((aligned(16)));

static void build_background(void)
{
    u64 *q = background;
    zg_put_gif_tag(q, 8, 1, 0, 0, ZG_GIF_PACKED, 1, ZG_GIF_REG_AD);
    zg_put_ad(q + 2, FRAME_1, (SCREEN_WIDTH / 64) << 16);
    zg_put_ad(q + 4, SCISSOR_1, (u64)(SCREEN_WIDTH - 1) << 16 | (u64)(SCREEN_HEIGHT - 1) << 48);
    zg_put_ad(q + 6, TEST_1, (1u << 16) | (1u << 17)); /* depth test: always pass */
    zg_put_ad(q + 8, XYOFFSET_1, 0);
    zg_put_ad(q + 10, PRIM, PRIM_SPRITE);
    zg_put_ad(q + 12, RGBAQ, gs_rgba(0x10, 0x18, 0x40));
    zg_put_ad(q + 14, XYZ2, gs_xy(0, 0));
    zg_put_ad(q + 16, XYZ2, gs_xy(SCREEN_WIDTH, SCREEN_HEIGHT));
}

/* The lamp's GIF packet as VU1 receives it: tag, then colour and corner per vertex. */
static void put_lamp(zg_vif_stream_t *s, int highlight)
{
    u64 packet[2 * 5];
    zg_put_gif_tag(packet, 2, 1, 1, PRIM_SPRITE, ZG_GIF_PACKED, 2, ZG_GIF_REG_RGBAQ | (ZG_GIF_REG_XYZ2 << 4));
    for (int v = 0; v < 2; ++v) {
        word_t *colour = (word_t *)(packet + 2 + 4 * v);
        colour[0] = highlight ? 0xE0 : 0xF0;
        colour[1] = highlight ? 0x20 : 0xE0;
        colour[2] = highlight ? 0xE0 : 0x10;
        colour[3] = 0x80;
        packet[4 + 4 * v] = packet[5 + 4 * v] = 0; /* filled by the microprogram */
    }
    zg_vif_put(s, ZG_VIF_STCYCL(4, 4));
    zg_vif_put(s, ZG_VIF_MPG(LAMP_PAIRS, 0));
    zg_vif_put_words(s, lamp_microprogram, LAMP_PAIRS * 2);
    zg_vif_put(s, ZG_VIF_UNPACK_V4_32(4, 0, 0));
    zg_vif_put_words(s, lamp_vectors, 16);
    zg_vif_put(s, ZG_VIF_UNPACK_V4_32(5, LAMP_PACKET_QW, 0));
    zg_vif_put_words(s, packet, 20);
    zg_vif_put(s, ZG_VIF_MSCAL(0));
}

static void send_vif_stream(int highlight)
{
    zg_vif_stream_t s = {vif_words, 0, sizeof vif_words / 4};
    zg_vif_put_direct(&s, background, 9);
    put_lamp(&s, highlight);
    ZG_D1_MADR = (u32)(unsigned long)vif_words;
    ZG_D1_QWC = zg_vif_finish(&s);
    zg_dma_start(&ZG_D1_CHCR, ZG_CHCR_NORMAL);
}

/* ---- the GIF chain: this frame's shapes, then the text by reference ---- */

#define SHAPE_ITEMS 15
static u64 chain[2 * (1 + 1 + SHAPE_ITEMS + 2)] __attribute__((aligned(16)));

/* 0 .. half and back over `period` frames. */
static u32 swing(u32 frame, u32 period, u32 half)
{
    u32 t = frame % period;
    return t < period / 2 ? t * 2 * half / period : (period - t) * 2 * half / period;
}

static void put_shapes(u64 *q, u32 frame)
{
    u32 s = swing(frame, 80, 40);
    u32 sprite_x = 80 + swing(frame, 160, 80);
    u64 *item = q + 2;
    zg_put_gif_tag(q, SHAPE_ITEMS, 1, 0, 0, ZG_GIF_PACKED, 1, ZG_GIF_REG_AD);
#define AD(reg, value) (zg_put_ad(item, (reg), (value)), item += 2)
    AD(PRIM, PRIM_TRIANGLE | PRIM_GOURAUD);
    AD(RGBAQ, gs_rgba(0xFF, 0x30, 0x30));
    AD(XYZ2, gs_xy(320, 110 + s));
    AD(RGBAQ, gs_rgba(0x30, 0xFF, 0x30));
    AD(XYZ2, gs_xy(200 + s, 280));
    AD(RGBAQ, gs_rgba(0x30, 0x30, 0xFF));
    AD(XYZ2, gs_xy(440 - s, 280));
    AD(TEXFLUSH, 0);
    AD(TEX0_1, TEXTURE_BLOCK | (1ull << 14) | ((u64)TEXTURE_LOG2 << 26) | ((u64)TEXTURE_LOG2 << 30) |
                   (1ull << 35)); /* 32-bit texels, decal */
    AD(PRIM, PRIM_SPRITE | PRIM_TEXTURED | PRIM_TEXEL_UV);
    AD(RGBAQ, gs_rgba(0x80, 0x80, 0x80));
    AD(UV, gs_uv(0, 0));
    AD(XYZ2, gs_xy(sprite_x, SPRITE_Y));
    AD(UV, gs_uv(TEXTURE_SIZE, TEXTURE_SIZE));
    AD(XYZ2, gs_xy(sprite_x + SPRITE_SIZE, SPRITE_Y + SPRITE_SIZE));
#undef AD
}

static void send_chain(u32 frame)
{
    u32 shape_quadwords = 1 + SHAPE_ITEMS;
    zg_put_dma_tag(chain, ZG_TAG_CNT, shape_quadwords, 0, ZG_VIF_NOP, ZG_VIF_NOP);
    put_shapes(chain + 2, frame);
    u64 *next = chain + 2 + 2 * shape_quadwords;
    zg_put_dma_tag(next, ZG_TAG_REF, text_quadwords, text_packet, ZG_VIF_NOP, ZG_VIF_NOP);
    zg_put_dma_tag(next + 2, ZG_TAG_END, 0, 0, ZG_VIF_NOP, ZG_VIF_NOP);
    ZG_D2_QWC = 0;
    ZG_D2_TADR = (u32)(unsigned long)chain;
    zg_dma_start(&ZG_D2_CHCR, ZG_CHCR_CHAIN);
}

void draw_setup(const font_t *font)
{
    setup_display();
    upload_texture();
    build_text(font);
    build_background();
}

void draw_frame(u32 frame, int highlight)
{
    send_vif_stream(highlight);
    send_chain(frame);
}
