/* A DMAC handler runs only while its channel's mask bit is set in D_STAT
 * (_EnableDmac/_DisableDmac, and their interrupt-context forms), with a0 the
 * channel and a1 its argument. A GIF transfer started inside a V-blank
 * handler has its completion delivered after that handler, not lost: the GIF
 * channel's DMAC handler and the GS cause's handler both run once it returns.
 */
#include "zorvan_guest.h"
#include "zorvan_packets.h"

#define CAUSE_GS 0
#define CAUSE_VBLANK_START 2
#define GIF_CHANNEL 2
#define CHCR_NORMAL_WITH_INTERRUPT (ZG_CHCR_NORMAL | 0x80)
#define GS_IMR_FINISH_UNMASKED 0x7D00
#define GS_FINISH 0x61
#define SPIN_LIMIT 4000000
#define LOG_SIZE 16

static u64 packet[4] __attribute__((aligned(16)));
static volatile u32 log_count;
static volatile u32 log_entries[LOG_SIZE];
static volatile u32 vblank_transfers;

static void note(u32 value)
{
    if (log_count < LOG_SIZE) log_entries[log_count] = value;
    ++log_count;
}

static void send_gif_packet(void)
{
    zg_put_gif_tag(packet, 1, 1, 0, 0, ZG_GIF_PACKED, 1, ZG_GIF_REG_AD);
    zg_put_ad(packet + 2, GS_FINISH, 0);
    ZG_D2_MADR = (u32)(unsigned long)packet;
    ZG_D2_QWC = 2;
    zg_dma_start(&ZG_D2_CHCR, CHCR_NORMAL_WITH_INTERRUPT);
}

static s32 gif_done(s32 channel, void *arg, void *addr)
{
    (void)addr;
    note(0x100 | (u32)channel | (u32)(unsigned long)arg);
    return 0;
}

static s32 gs_done(s32 cause)
{
    note(0x200 | (u32)cause);
    return 0;
}

static s32 vblank_start(s32 cause)
{
    note(0x300 | (u32)cause);
    if (vblank_transfers == 0) {
        ++vblank_transfers;
        send_gif_packet();
        note(0x400);
    }
    return 0;
}

/* Busy time the compiler keeps (an empty loop would be removed). */
static void spin(u32 count)
{
    for (volatile u32 i = 0; i < count; ++i) {
    }
}

static void wait_for_entries(u32 wanted)
{
    for (u32 i = 0; i < SPIN_LIMIT && log_count < wanted; ++i) {
    }
}

int main(void)
{
    s32 id = AddDmacHandler2(GIF_CHANNEL, gif_done, -1, (void *)0x10);
    zcheck(id > 0, "AddDmacHandler2 answers an id");
    _DisableDmac(GIF_CHANNEL);

    /* Masked: the transfer's status bit waits, the handler does not run. */
    send_gif_packet();
    spin(300000);
    zcheck_eq(log_count, 0, "masked channel: no handler");
    zcheck_eq(_EnableDmac(GIF_CHANNEL), 1, "enable changes the mask");
    wait_for_entries(1);
    zcheck_eq(log_count, 1, "the pending completion is delivered once enabled");
    zcheck_eq(log_entries[0], 0x112, "a0 is the channel, a1 the argument");
    zcheck_eq(_EnableDmac(GIF_CHANNEL), 0, "already enabled");

    /* Enabled: each transfer runs the handler. */
    send_gif_packet();
    wait_for_entries(2);
    zcheck_eq(log_count, 2, "enabled channel: one run per transfer");
    zcheck_eq(_iDisableDmac(GIF_CHANNEL), 1, "iDisableDmac changes the mask");
    zcheck_eq(_iDisableDmac(GIF_CHANNEL), 0, "already disabled");
    send_gif_packet();
    spin(300000);
    zcheck_eq(log_count, 2, "disabled again: no run");
    zcheck_eq(DisableDmacHandler(GIF_CHANNEL, id), 0, "DisableDmacHandler");
    zcheck_eq(_iEnableDmac(GIF_CHANNEL), 1, "iEnableDmac");
    spin(300000);
    zcheck_eq(log_count, 2, "a disabled handler does not run");
    zcheck_eq(EnableDmacHandler(GIF_CHANNEL, id), 0, "EnableDmacHandler");

    /* A transfer started inside a V-blank handler. */
    log_count = 0;
    GsPutIMR(GS_IMR_FINISH_UNMASKED);
    s32 gs_id = AddIntcHandler(CAUSE_GS, gs_done, -1);
    s32 vblank_id = AddIntcHandler(CAUSE_VBLANK_START, vblank_start, -1);
    _EnableIntc(CAUSE_GS);
    _EnableIntc(CAUSE_VBLANK_START);
    wait_for_entries(5);
    _DisableIntc(CAUSE_VBLANK_START);
    zcheck(log_count >= 4, "four entries");
    /* A GS cause still pending from the transfers above may come first. */
    u32 first = 0;
    while (first < log_count && first < LOG_SIZE && log_entries[first] != 0x302) ++first;
    zcheck(first + 1 < LOG_SIZE && first < log_count, "the V-blank handler ran");
    zcheck_eq(log_entries[first + 1], 0x400, "and finished before anything else ran");
    u32 gif_seen = 0, gs_seen = 0;
    for (u32 i = first + 2; i < log_count && i < LOG_SIZE; ++i) {
        if (log_entries[i] == 0x112) ++gif_seen;
        if (log_entries[i] == 0x200) ++gs_seen;
    }
    zcheck_eq(gif_seen, 1, "the GIF channel's handler ran after it");
    zcheck_eq(gs_seen, 1, "the GS cause's handler ran after it");
    zprintf("entries %u: %x %x %x %x\n", log_count, log_entries[0], log_entries[1], log_entries[2], log_entries[3]);

    zcheck_eq(RemoveDmacHandler(GIF_CHANNEL, id), 0, "RemoveDmacHandler by id");
    RemoveIntcHandler(CAUSE_GS, gs_id);
    RemoveIntcHandler(CAUSE_VBLANK_START, vblank_id);
    return zdone();
}
/* ZORVAN_EXPECT_OUTPUT PASS */
