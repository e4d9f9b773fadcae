/* SjPCM blocks a broken program might enqueue: before SjPCM_Init, past the end
 * of main RAM, of a huge or negative size. Each gets its line and is ignored;
 * the emulator runs on to the end.
 * ZORVAN_EXPECT_OUTPUT [RPC:sjpcm] SjPCM_Enqueue before SjPCM_Init: block ignored
 * ZORVAN_EXPECT_OUTPUT [RPC:sjpcm] audio is off: the stream runs silently
 * ZORVAN_EXPECT_OUTPUT [RPC:sjpcm] SjPCM_Enqueue: a channel of 100 samples runs past main RAM, block ignored
 * ZORVAN_EXPECT_OUTPUT [RPC:sjpcm] SjPCM_Enqueue: 2147483647 samples are more than the stream holds (24000), block ignored
 * ZORVAN_EXPECT_OUTPUT [RPC:sjpcm] SjPCM_Enqueue: size -1 is negative, block ignored
 */
#include "sif_rpc.h"

#define SJPCM_SERVER 0x0B001337u
#define SJPCM_INIT 2
#define SJPCM_ENQUEUE 6
#define SJPCM_QUIT 8
#define RAM_END 0x02000000u

static s16 samples[100] __attribute__((aligned(64)));
static u32 send[16] __attribute__((aligned(64)));
static u32 receive[16] __attribute__((aligned(64)));
static sif_client_t sjpcm;

static u32 call(u32 function, u32 send_words)
{
    receive[0] = 0xDEADBEEF;
    sif_call(&sjpcm, function, 0, send, send_words * 4, receive, sizeof receive, 0, 0);
    return receive[0];
}

static void enqueue(u32 left, u32 right, u32 size)
{
    send[0] = left;
    send[1] = right;
    send[2] = size;
    send[3] = 1;
    call(SJPCM_ENQUEUE, 4);
}

int main(void)
{
    zcheck_eq(sif_bind(&sjpcm, SJPCM_SERVER), 0, "bind SjPCM");
    enqueue((u32)samples, (u32)samples, 100);
    send[0] = 0;
    zcheck_eq(call(SJPCM_INIT, 1), 1, "SjPCM_Init answers 1");
    enqueue(RAM_END - 100, (u32)samples, 100);
    enqueue((u32)samples, 0xFFFFFFF0u, 100);
    enqueue((u32)samples, (u32)samples, 0x7FFFFFFFu);
    enqueue((u32)samples, (u32)samples, 0xFFFFFFFFu);
    call(SJPCM_QUIT, 0);
    return zdone();
}
