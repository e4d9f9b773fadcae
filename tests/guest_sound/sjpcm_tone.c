/* A 440 Hz tone streamed through the SjPCM server, one block per vertical
 * blank as a program paced by its own frames does. A block is 1200 samples:
 * exactly 11 periods at 48 kHz, so blocks dropped whole keep the tone's phase.
 * Left and right are a quarter period apart. */
#include "sif_rpc.h"

#define SJPCM_SERVER 0x0B001337u
#define SJPCM_INIT 2
#define SJPCM_PLAY 3
#define SJPCM_SETVOL 5
#define SJPCM_ENQUEUE 6
#define SJPCM_QUIT 8
#define SJPCM_AVAILABLE 9
#define SJPCM_BUFFERED 16

#define CAUSE_VBLANK_START 2
#define BLOCK 1200
#define PERIODS_PER_BLOCK 11
#define BLOCKS 360
#define AMPLITUDE 12000

static s16 left[BLOCK] __attribute__((aligned(64)));
static s16 right[BLOCK] __attribute__((aligned(64)));
static u32 send[16] __attribute__((aligned(64)));
static u32 receive[16] __attribute__((aligned(64)));
static sif_client_t sjpcm;
static volatile u32 vblanks;
static s32 vblank_sema;

static s32 on_vblank(s32 cause)
{
    (void)cause;
    ++vblanks;
    iSignalSema(vblank_sema);
    return 0;
}

/* A sine from Bhaskara's rational approximation (within 0.2% of full scale);
 * phase counts a period in BLOCK steps. */
static s16 tone(u32 phase)
{
    const s64 half = BLOCK / 2;
    s64 x = phase % half;
    s64 product = x * (half - x);
    s64 value = AMPLITUDE * 16 * product / (5 * half * half - 4 * product);
    return (s16)(phase < (u32)half ? value : -value);
}

static void synthesise(void)
{
    for (u32 n = 0; n < BLOCK; ++n) {
        u32 phase = n * PERIODS_PER_BLOCK % BLOCK;
        left[n] = tone(phase);
        right[n] = tone((phase + BLOCK / 4) % BLOCK);
    }
}

static u32 call(u32 function, u32 send_words)
{
    receive[0] = 0xDEADBEEF;
    sif_call(&sjpcm, function, 0, send, send_words * 4, receive, sizeof receive, 0, 0);
    return receive[0];
}

/* Waiting on the semaphore lets the frame's time pass without running it. */
static void wait_vblank(void)
{
    u32 seen = vblanks;
    while (vblanks == seen) WaitSema(vblank_sema);
}

int main(void)
{
    synthesise();
    ee_sema_t info;
    memset(&info, 0, sizeof info);
    info.max_count = 1;
    vblank_sema = CreateSema(&info);
    zcheck(AddIntcHandler(CAUSE_VBLANK_START, on_vblank, 0) > 0, "V-blank handler");
    _EnableIntc(CAUSE_VBLANK_START);
    zcheck_eq(sif_bind(&sjpcm, SJPCM_SERVER), 0, "bind SjPCM");

    send[0] = 0;
    zcheck_eq(call(SJPCM_INIT, 1), 1, "SjPCM_Init answers 1");
    call(SJPCM_PLAY, 0);
    send[0] = 0x3FFF;
    call(SJPCM_SETVOL, 1);
    for (u32 block = 0; block < BLOCKS; ++block) {
        wait_vblank();
        send[0] = (u32)left;
        send[1] = (u32)right;
        send[2] = BLOCK;
        send[3] = 0;
        call(SJPCM_ENQUEUE, 4);
    }
    zcheck_eq(call(SJPCM_AVAILABLE, 0), 0, "SjPCM_Available answers 0");
    zcheck_eq(call(SJPCM_BUFFERED, 0), 0, "SjPCM_Buffered answers 0");
    call(SJPCM_QUIT, 0);
    return zdone();
}
