/* A small graphics demo: sets the video mode, then every vertical blank sends
 * a GIF packet through DMA channel 2 that clears the screen and draws a
 * Gouraud-shaded triangle and bouncing squares. Ends after a few thousand
 * frames, so that it also finishes when run headless.
 * ZORVAN_EXPECT_OUTPUT shapes: 3000 frames drawn */
#include "zorvan_guest.h"
#include "zorvan_packets.h"

#define GS_REG64(offset) (*(volatile u64 *)(0x12000000 + (offset)))
#define GS_PMODE 0x0000
#define GS_DISPFB1 0x0070
#define GS_DISPLAY1 0x0080
#define GS_CSR 0x1000

/* General register numbers. */
enum { PRIM = 0x00, RGBAQ = 0x01, XYZ2 = 0x05, XYOFFSET_1 = 0x18, SCISSOR_1 = 0x40, TEST_1 = 0x47, FRAME_1 = 0x4C };
enum { PRIM_TRIANGLE = 3, PRIM_SPRITE = 6, PRIM_GOURAUD = 1 << 3 };

#define WIDTH 640
#define HEIGHT 448
#define FRAMES 3000
#define SQUARES 6

/* One GIF packet: a PACKED tag with A+D items, built anew each frame. */
static u64 packet[2 * 64] __attribute__((aligned(16)));
static u32 items;

static void begin_packet(void) { items = 0; }

static void ad(u32 reg, u64 value)
{
    zg_put_ad(packet + 2 + 2 * items, reg, value);
    ++items;
}

static u64 rgba(u32 r, u32 g, u32 b) { return r | (g << 8) | (b << 16) | (0x80ull << 24) | (0x3F800000ull << 32); }
static u64 xy(u32 x, u32 y) { return (u64)(x << 4) | ((u64)(y << 4) << 16); }

static void send_packet(void)
{
    zg_put_gif_tag(packet, items, 1, 0, 0, ZG_GIF_PACKED, 1, ZG_GIF_REG_AD);
    ZG_D2_MADR = (u32)(unsigned long)packet;
    ZG_D2_QWC = items + 1;
    zg_dma_start(&ZG_D2_CHCR, ZG_CHCR_NORMAL); /* the transfer is done when the store returns */
}

static void wait_vertical_blank(void)
{
    while (!(GS_REG64(GS_CSR) & 8)) {
    }
}

static void setup_display(void)
{
    SetGsCrt(1, 2, 1); /* interlaced NTSC, frame mode */
    GS_REG64(GS_PMODE) = 0x66;
    GS_REG64(GS_DISPFB1) = (WIDTH / 64) << 9;
    GS_REG64(GS_DISPLAY1) = 656 | (36ull << 12) | (3ull << 23) | ((u64)(WIDTH * 4 - 1) << 32) | ((u64)(HEIGHT - 1) << 44);
}

/* Moves v by its speed and turns back at the edges. */
static void bounce(s32 *v, s32 *speed, s32 limit)
{
    *v += *speed;
    if (*v < 0 || *v > limit) {
        *speed = -*speed;
        *v += 2 * *speed;
    }
}

int main(void)
{
    s32 x[SQUARES], y[SQUARES], dx[SQUARES], dy[SQUARES];
    for (int i = 0; i < SQUARES; ++i) {
        x[i] = 40 + 90 * i;
        y[i] = 30 + 50 * i;
        dx[i] = 2 + i % 3;
        dy[i] = 3 - i % 2;
    }
    setup_display();
    zputs("shapes: drawing through DMA channel 2\n");
    for (u32 frame = 0; frame < FRAMES; ++frame) {
        begin_packet();
        ad(FRAME_1, (WIDTH / 64) << 16);
        ad(SCISSOR_1, (u64)(WIDTH - 1) << 16 | (u64)(HEIGHT - 1) << 48);
        ad(TEST_1, (1u << 16) | (1u << 17)); /* depth test: always pass */
        ad(XYOFFSET_1, 0);
        ad(PRIM, PRIM_SPRITE);
        ad(RGBAQ, rgba(0x10, 0x18, 0x40));
        ad(XYZ2, xy(0, 0));
        ad(XYZ2, xy(WIDTH, HEIGHT));
        ad(PRIM, PRIM_TRIANGLE | PRIM_GOURAUD);
        u32 swing = frame % 200 < 100 ? frame % 100 : 100 - frame % 100;
        ad(RGBAQ, rgba(0xFF, 0x30, 0x30));
        ad(XYZ2, xy(320, 60 + swing));
        ad(RGBAQ, rgba(0x30, 0xFF, 0x30));
        ad(XYZ2, xy(120 + swing, 400));
        ad(RGBAQ, rgba(0x30, 0x30, 0xFF));
        ad(XYZ2, xy(520 - swing, 400));
        for (int i = 0; i < SQUARES; ++i) {
            bounce(&x[i], &dx[i], WIDTH - 32);
            bounce(&y[i], &dy[i], HEIGHT - 32);
            ad(PRIM, PRIM_SPRITE);
            ad(RGBAQ, rgba(0x80 + 20 * i, 0xC0, 0x40 + 30 * i));
            ad(XYZ2, xy(x[i], y[i]));
            ad(XYZ2, xy(x[i] + 32, y[i] + 32));
        }
        send_packet();
        wait_vertical_blank();
    }
    zprintf("shapes: %d frames drawn\n", FRAMES);
    return 0;
}
