/* The pad services end to end: the guest opens pad port 0 through PadMan1
 * and then XPadMan1, and the buttons that the stand-in input plugin reports
 * appear in its pad areas at each pad period. The plugin is told to report
 * id 0x41 and the button bytes 0x7F 0xFE. */
#include "sif_rpc.h"

#define PADMAN 0x8000010Fu
#define XPADMAN 0x80000100u
#define PAD_OPEN 0x80000100u
#define PAD_GET_PORTMAX 0x8000010Bu
#define XPAD_OPEN 1
#define XPAD_VERSION 18
#define SPIN_LIMIT 20000000

static sif_client_t padman, xpadman;
static u32 send[136] __attribute__((aligned(64)));
static u32 receive[8] __attribute__((aligned(16)));
static u8 pad_state[0x100] __attribute__((aligned(64)));
static u8 pad_second[0x100] __attribute__((aligned(64)));
static u8 xpad_state[0x100] __attribute__((aligned(64)));
static u8 xpad_second[0x100] __attribute__((aligned(64)));

static void pad_call(sif_client_t *client, u32 command, u32 port, u8 *state, u8 *second, u32 second_word)
{
    memset(send, 0, sizeof send);
    send[0] = command;
    send[1] = port;
    send[4] = (u32)state;
    send[second_word] = (u32)second;
    memset(receive, 0, sizeof receive);
    sif_call(client, 1, 0, send, sizeof send, receive, sizeof receive, 0, 0);
}

/* Spins until the byte changes from its open value (a pad read happened). */
static int wait_for_pad(volatile u8 *button)
{
    for (int i = 0; i < SPIN_LIMIT; ++i)
        if (*button != 0xFF) return 1;
    return 0;
}

static void padman_service(void)
{
    zcheck_eq(sif_bind(&padman, PADMAN), 0, "bind PadMan1");
    pad_call(&padman, PAD_GET_PORTMAX, 0, 0, 0, 68);
    zcheck_eq(receive[3], 2, "two ports, answered by the emulator and not the plugin");
    memset(pad_state, 0x55, sizeof pad_state);
    pad_call(&padman, PAD_OPEN, 0, pad_state, pad_second, 68);
    zcheck_eq(receive[3], 1, "open answers 1");
    zcheck_eq(pad_state[4], 6, "state byte stable");
    zcheck_eq(*(u32 *)(pad_state + 0x28), 0x20, "frame word");
    zcheck_eq(pad_state[10], 0xFF, "no button pressed at open");
    zcheck(wait_for_pad(&pad_state[10]), "a pad read reached the PadMan1 area");
    zcheck_eq(pad_state[8], 0, "pad data status");
    zcheck_eq(pad_state[10], 0x7F, "first button byte at +10");
    zcheck_eq(pad_state[11], 0xFE, "second button byte at +11");

    pad_call(&padman, PAD_OPEN, 2, pad_state, pad_second, 68);
    zcheck_eq(receive[3], 0, "port 2 does not exist");
}

static void xpadman_service(void)
{
    zcheck_eq(sif_bind(&xpadman, XPADMAN), 0, "bind XPadMan1");
    pad_call(&xpadman, XPAD_VERSION, 0, 0, 0, 132);
    zcheck_eq(receive[3], 0x400, "XPadMan1 version");
    pad_call(&xpadman, XPAD_OPEN, 0, xpad_state, xpad_second, 132);
    zcheck_eq(receive[3], 1, "open answers 1");
    zcheck_eq(xpad_state[0x70], 6, "state byte stable");
    zcheck_eq(*(u32 *)(xpad_state + 0x60), 0x20, "frame word");
    zcheck(wait_for_pad(&xpad_state[2]), "a pad read reached the XPadMan1 area");
    zcheck_eq(xpad_state[2], 0x7F, "first button byte at +2");
    zcheck_eq(xpad_state[3], 0xFE, "second button byte at +3");
}

int main(void)
{
    padman_service();
    xpadman_service();
    return zdone();
}
