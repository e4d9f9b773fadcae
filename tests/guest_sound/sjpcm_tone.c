/* A 440 Hz tone streamed through the SjPCM server as a program paced by the
 * IOP's buffer does: on each vertical blank it asks how much room there is and
 * enqueues as many blocks as fit, then waits for the buffer to play out and
 * quits. A block is 2400 samples: exactly 22 periods at 48 kHz, so blocks
 * dropped whole keep the tone's phase. Left and right are a quarter period
 * apart. The stream is two seconds long: 96,000 frames, all of them played. */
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
#define BLOCK 2400
#define PERIODS_PER_BLOCK 22
#define BLOCKS 40
#define AMPLITUDE 12000
#define RING 24000 /* the IOP buffer's frames */
/* Ten seconds of frames at most to wait for room, or for the buffer to empty. */
#define VBLANK_LIMIT 600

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

static void enqueue(void)
{
    send[0] = (u32)left;
    send[1] = (u32)right;
    send[2] = BLOCK;
    send[3] = 0;
    call(SJPCM_ENQUEUE, 4);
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
    zcheck_eq(call(SJPCM_AVAILABLE, 0), RING, "SjPCM_Available: an empty buffer has room for all of it");
    u32 sent = 0;
    for (u32 waited = 0; sent < BLOCKS && waited < VBLANK_LIMIT; ++waited) {
        u32 room = call(SJPCM_AVAILABLE, 0);
        zcheck(room <= RING, "SjPCM_Available: at most the buffer");
        for (u32 fit = room / BLOCK; fit > 0 && sent < BLOCKS; --fit, ++sent) enqueue();
        wait_vblank();
    }
    zcheck_eq(sent, BLOCKS, "every block enqueued");
    u32 held = call(SJPCM_BUFFERED, 0);
    zcheck(held > 0 && held <= RING, "SjPCM_Buffered: the last blocks are still held");
    for (u32 waited = 0; held > 0 && waited < VBLANK_LIMIT; ++waited) {
        wait_vblank();
        held = call(SJPCM_BUFFERED, 0);
    }
    zcheck_eq(held, 0, "SjPCM_Buffered: the buffer plays out");
    call(SJPCM_QUIT, 0);
    return zdone();
}
