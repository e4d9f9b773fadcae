/* BC0F, BC0T, BC0FL and BC0TL branch on CPCOND0: true when every channel
 * D_PCR selects has its D_STAT bit set. The SDK waits for a transfer with
 * "bc0f" in a loop; a table of the four forms against both conditions. */
#include "zorvan_guest.h"
#include "zorvan_packets.h"

#define D_STAT ZG_REG32(0x1000E010)
#define D_PCR ZG_REG32(0x1000E020)
#define D9_CHCR ZG_REG32(0x1000D400)
#define D9_MADR ZG_REG32(0x1000D410)
#define D9_QWC ZG_REG32(0x1000D420)

/* The branch words with an offset of 2: over the delay slot and one more
 * instruction. The result counts which instructions ran: 1 at the start,
 * +10 the delay slot, +100 the fall-through instruction. */
#define BC0_PROBE(name, word)                              \
    static u32 name(void)                                  \
    {                                                      \
        u32 r;                                             \
        __asm__ volatile(".set push\n\t.set noreorder\n\t" \
                         "li %0, 1\n\t"                    \
                         ".word " #word "\n\t"             \
                         "addiu %0, %0, 10\n\t"            \
                         "addiu %0, %0, 100\n\t"           \
                         ".set pop"                        \
                         : "=&r"(r)                        \
                         :                                 \
                         : "memory");                      \
        return r;                                          \
    }
BC0_PROBE(bc0f, 0x41000002)
BC0_PROBE(bc0t, 0x41010002)
BC0_PROBE(bc0fl, 0x41020002)
BC0_PROBE(bc0tl, 0x41030002)

enum { TAKEN = 11, NOT_TAKEN = 111, LIKELY_NOT_TAKEN = 101 };

static void check_forms(int condition, const char *name)
{
    zprintf("%s\n", name);
    zcheck_eq(bc0f(), condition ? NOT_TAKEN : TAKEN, "bc0f");
    zcheck_eq(bc0t(), condition ? TAKEN : NOT_TAKEN, "bc0t");
    zcheck_eq(bc0fl(), condition ? LIKELY_NOT_TAKEN : TAKEN, "bc0fl");
    zcheck_eq(bc0tl(), condition ? TAKEN : LIKELY_NOT_TAKEN, "bc0tl");
}

static u32 buf[4] __attribute__((aligned(16)));

/* A toSPR transfer: its end sets D_STAT bit 9. */
static void transfer_to_scratchpad(void)
{
    D9_MADR = (u32)(unsigned long)buf;
    D9_QWC = 1;
    zg_dma_start(&D9_CHCR, 0x100);
}

/* The SDK's wait: loops on bc0f until the condition holds. */
static u32 wait_for_dma(void)
{
    u32 turns = 0;
    __asm__ volatile(".set push\n\t.set noreorder\n\t"
                     "1: .word 0x4100ffff\n\t" /* bc0f 1b */
                     "addiu %0, %0, 1\n\t"
                     ".set pop"
                     : "+r"(turns)
                     :
                     : "memory");
    return turns;
}

int main(void)
{
    D_STAT = D_STAT & 0x3FF;
    D_PCR = 0;
    check_forms(1, "no channel selected: true");
    D_PCR = 1u << 9;
    check_forms(0, "toSPR selected, not ended: false");
    transfer_to_scratchpad();
    check_forms(1, "toSPR ended: true");
    D_PCR = (1u << 9) | (1u << 2);
    check_forms(0, "toSPR ended, GIF selected but not ended: false");
    D_PCR = (1u << 9) | 0xFFFF0000u; /* only the low ten bits select channels */
    check_forms(1, "upper D_PCR bits ignored: true");

    D_STAT = 1u << 9;
    D_PCR = 1u << 9;
    transfer_to_scratchpad();
    zcheck_eq(wait_for_dma(), 1, "bc0f loop ends once the transfer has");
    D_PCR = 0;
    return zdone();
}
