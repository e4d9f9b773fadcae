/* Draws through VIF1 DIRECT: a blue background and a red rectangle on the
 * left by a normal-mode transfer, a green rectangle on the right by a source
 * chain (CNT with DIRECT in its tag, then END). The snapshot test checks the
 * pixels; this program checks the channel's registers. */
#include "zorvan_guest.h"
#include "zorvan_packets.h"

#include "gs_display.inc"

#define FRAMES 5

/* Normal mode: three NOPs put the DIRECT code last in its quadword, so the
 * packet after it starts on a quadword, as the GIF wants. */
static u64 direct_stream[2 * 24] __attribute__((aligned(16)));
/* Chain: CNT carrying DIRECT and the packet, then END. */
static u64 chain[2 * 8] __attribute__((aligned(16)));

static u32 build_direct_stream(void)
{
    u32 *codes = (u32 *)direct_stream;
    u32 q = 1;
    q += put_frame_setup(direct_stream + 2 * q, 0x10, 0x18, 0x60);
    q += put_sprite(direct_stream + 2 * q, 40, 100, 280, 340, gs_rgba(0xE0, 0x20, 0x20));
    codes[0] = codes[1] = codes[2] = ZG_VIF_NOP;
    codes[3] = ZG_VIF_DIRECT(q - 1);
    return q;
}

static void build_chain(void)
{
    u32 packet = put_sprite(chain + 2, 360, 100, 600, 340, gs_rgba(0x20, 0xE0, 0x20));
    zg_put_dma_tag(chain, ZG_TAG_CNT, packet, 0, ZG_VIF_NOP, ZG_VIF_DIRECT(packet));
    zg_put_dma_tag(chain + 2 * (1 + packet), ZG_TAG_END, 0, 0, ZG_VIF_NOP, ZG_VIF_NOP);
}

int main(void)
{
    setup_display();
    u32 quadwords = build_direct_stream();
    build_chain();
    for (int frame = 0; frame < FRAMES; ++frame) {
        ZG_D1_MADR = (u32)(unsigned long)direct_stream;
        ZG_D1_QWC = quadwords;
        zg_dma_start(&ZG_D1_CHCR, ZG_CHCR_NORMAL);
        zcheck_eq(ZG_D1_CHCR, 0x001, "normal transfer done when the store returns");
        ZG_D1_TADR = (u32)(unsigned long)chain;
        zg_dma_start(&ZG_D1_CHCR, ZG_CHCR_CHAIN);
        /* done when the store returns; bits 16-31 hold the END tag's */
        zcheck_eq(ZG_D1_CHCR, 0x70000005, "chain transfer done when the store returns");
        wait_vertical_blank();
    }
    return zdone();
}
