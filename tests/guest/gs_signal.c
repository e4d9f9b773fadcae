/* GS events from a GIF packet: SIGNAL changes SIGLBLID's low word under its
 * mask and LABEL the high word, SIGNAL and FINISH set their CSR bits, which
 * a write of 1 clears, and with their IMR bits clear (GsPutIMR) they raise
 * the GS interrupt: the program's handler for cause 0 sees both bits. With
 * IMR masking them the bits are set but no handler runs.
 */
#include "zorvan_guest.h"
#include "zorvan_packets.h"

#define ZG_REG64(address) (*(volatile u64 *)(address))
#define GS_CSR ZG_REG64(0x12001000)
#define GS_SIGLBLID ZG_REG64(0x12001080)
#define CSR_SIGNAL 1
#define CSR_FINISH 2
#define CAUSE_GS 0
#define IMR_ALL_MASKED 0xFF00
#define IMR_SIGNAL_FINISH_OPEN 0xFC00
#define REG_SIGNAL 0x60
#define REG_FINISH 0x61
#define REG_LABEL 0x62
#define SPIN_LIMIT 200000

static u64 packet[2 * 4] __attribute__((aligned(16)));
static volatile u32 interrupts;
static volatile u32 csr_in_handler;

static s32 gs_handler(s32 cause)
{
    (void)cause;
    ++interrupts;
    csr_in_handler |= (u32)GS_CSR;
    /* Clear what was seen, as the console's handlers must. */
    GS_CSR = GS_CSR & (CSR_SIGNAL | CSR_FINISH);
    return 0;
}

/* SIGNAL (id under mask), LABEL (id under mask), FINISH through DMA channel 2. */
static void send_events(u32 signal_id, u32 signal_mask, u32 label_id, u32 label_mask)
{
    zg_put_gif_tag(packet, 3, 1, 0, 0, ZG_GIF_PACKED, 1, ZG_GIF_REG_AD);
    zg_put_ad(packet + 2, REG_SIGNAL, signal_id | ((u64)signal_mask << 32));
    zg_put_ad(packet + 4, REG_LABEL, label_id | ((u64)label_mask << 32));
    zg_put_ad(packet + 6, REG_FINISH, 0);
    ZG_D2_MADR = (u32)(unsigned long)packet;
    ZG_D2_QWC = 4;
    zg_dma_start(&ZG_D2_CHCR, ZG_CHCR_NORMAL);
}

static void wait_for_interrupts(u32 wanted)
{
    for (u32 spin = 0; spin < SPIN_LIMIT && interrupts < wanted; ++spin) {
    }
}

int main(void)
{
    zcheck_eq(AddIntcHandler(CAUSE_GS, gs_handler, 0), CAUSE_GS, "AddIntcHandler");
    _EnableIntc(CAUSE_GS);

    /* Masked: the bits are set, nothing is delivered. */
    GsPutIMR(IMR_ALL_MASKED);
    zcheck_eq(GsGetIMR() & 0x7F00, 0x7F00, "IMR reads back");
    GS_CSR = CSR_SIGNAL | CSR_FINISH;
    zcheck_eq(GS_CSR & 3, 0, "CSR events clear");
    GS_SIGLBLID = 0x7654321000000000ull;
    send_events(0xF0, 0xF0, 0x1234, 0xFFFF);
    wait_for_interrupts(1);
    zcheck_eq(GS_CSR & 3, CSR_SIGNAL | CSR_FINISH, "masked events set CSR");
    zcheck_eq(GS_SIGLBLID, 0x76541234000000F0ull, "SIGLBLID under the masks");
    zcheck_eq(interrupts, 0, "masked events raise nothing");
    GS_CSR = CSR_FINISH;
    zcheck_eq(GS_CSR & 3, CSR_SIGNAL, "writing 1 clears FINISH alone");
    GS_CSR = CSR_SIGNAL;
    zcheck_eq(GS_CSR & 3, 0, "writing 1 clears SIGNAL");

    /* Unmasked: the handler runs and sees both bits. */
    GsPutIMR(IMR_SIGNAL_FINISH_OPEN);
    zcheck_eq(GsGetIMR() & 0x7F00, 0x7C00, "IMR reads back unmasked");
    GS_SIGLBLID = 0x3333333333333333ull;
    send_events(0x00, 0xF0, 0, 0);
    wait_for_interrupts(1);
    zcheck(interrupts >= 1, "the GS handler ran");
    zcheck_eq(csr_in_handler & 3, CSR_SIGNAL | CSR_FINISH, "the handler saw SIGNAL and FINISH");
    zcheck_eq(GS_CSR & 3, 0, "the handler cleared them");
    zcheck_eq(GS_SIGLBLID, 0x3333333333333303ull, "SIGNAL clears bits under its mask");
    return zdone();
}
