/* Vertical blanks come at the video mode's rate on the bus clock the EE
 * timers count: 147456000 / 59.94 bus cycles a frame NTSC (the default and
 * SetGsCrt's mode 2), 147456000 / 50 PAL (mode 3). Waiting on a semaphore a
 * V-blank handler signals, or polling GS CSR for the vertical-blank bit, the
 * program lets hundreds of frames pass on a small budget of instructions:
 * the wait is not run.
 */
#include "zorvan_guest.h"

#define CAUSE_VBLANK_START 2
#define CAUSE_VBLANK_END 3
#define T1_COUNT 0x10000800
#define T1_MODE 0x10000810
#define MODE_CUE 0x80
#define MODE_CLKS_BUS_256 2
#define COUNT_MASK 0xFFFF
#define FRAMES_MEASURED 5 /* under the 16-bit count's wrap */
#define NTSC_COUNTS_PER_FRAME 9609 /* 147456000 * 1001 / 60000 / 256 */
#define PAL_COUNTS_PER_FRAME 11520 /* 2949120 / 256 */
#define TOLERANCE 16               /* a wake-up's few turns late */
#define MODE_NTSC 2
#define MODE_PAL 3
/* 300 frames are 1.5 billion instructions of EE time: with the budget of
 * 20 million instructions named at the end, only a wait that is not run gets
 * through them. */
#define LONG_WAIT_FRAMES 300
#define GS_CSR 0x12001000
#define CSR_VSINT 8

static s32 sema;
static volatile u32 vblanks;

static s32 vblank_handler(s32 cause)
{
    (void)cause;
    ++vblanks;
    iSignalSema(sema);
    return 0;
}

static void wait_vblank(void)
{
    u32 seen = vblanks;
    while (vblanks == seen) WaitSema(sema);
}

/* Timer 1 counts (bus clock / 256) over a number of frames. */
static u32 counts_over_frames(u32 frames)
{
    wait_vblank();
    u32 from = ZG_REG32(T1_COUNT);
    for (u32 i = 0; i < frames; ++i) wait_vblank();
    return (ZG_REG32(T1_COUNT) - from) & COUNT_MASK;
}

/* Once the program reads its vertical blanks from CSR, they come there only. */
static void poll_csr_vblank(void)
{
    while (!(*(volatile u64 *)GS_CSR & CSR_VSINT)) {
    }
}

static void check_near(u32 measured, u32 expected, const char *name)
{
    if (measured + TOLERANCE < expected || measured > expected + TOLERANCE)
        zprintf("%s: %u counts, expected %u\n", name, measured, expected);
    zcheck(measured + TOLERANCE >= expected && measured <= expected + TOLERANCE, name);
}

int main(void)
{
    ee_sema_t info;
    memset(&info, 0, sizeof info);
    info.max_count = 1;
    sema = CreateSema(&info);
    /* Each vertical blank raises one of the two causes, alternately. */
    AddIntcHandler(CAUSE_VBLANK_START, vblank_handler, 0);
    AddIntcHandler(CAUSE_VBLANK_END, vblank_handler, 0);
    _EnableIntc(CAUSE_VBLANK_START);
    _EnableIntc(CAUSE_VBLANK_END);
    ZG_REG32(T1_COUNT) = 0;
    ZG_REG32(T1_MODE) = MODE_CUE | MODE_CLKS_BUS_256;

    check_near(counts_over_frames(FRAMES_MEASURED), FRAMES_MEASURED * NTSC_COUNTS_PER_FRAME,
               "NTSC by default: 59.94 frames a second");
    SetGsCrt(1, MODE_PAL, 1);
    check_near(counts_over_frames(FRAMES_MEASURED), FRAMES_MEASURED * PAL_COUNTS_PER_FRAME, "PAL: 50 frames a second");
    SetGsCrt(1, MODE_NTSC, 1);
    check_near(counts_over_frames(FRAMES_MEASURED), FRAMES_MEASURED * NTSC_COUNTS_PER_FRAME, "NTSC again");

    u32 start = vblanks;
    for (u32 i = 0; i < LONG_WAIT_FRAMES; ++i) wait_vblank();
    zcheck(vblanks - start >= LONG_WAIT_FRAMES, "hundreds of frames waited through");

    poll_csr_vblank();
    u32 from = ZG_REG32(T1_COUNT);
    for (u32 i = 0; i < FRAMES_MEASURED; ++i) poll_csr_vblank();
    check_near((ZG_REG32(T1_COUNT) - from) & COUNT_MASK, FRAMES_MEASURED * NTSC_COUNTS_PER_FRAME,
               "polling CSR: a frame between two blanks");
    /* Run, these polls would spend the budget: the run would end with 124. */
    for (u32 i = 0; i < LONG_WAIT_FRAMES; ++i) poll_csr_vblank();
    return zdone();
}
/* ZORVAN_MAX_INSTRUCTIONS 20000000 */
