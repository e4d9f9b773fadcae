/* The SIF command protocol as the console's SDK speaks it, through our
 * command layer and pooled RPC client: the RPC layer's initialise answered
 * through software register 0, a bind whose end fills the client record,
 * more calls than the pool has packets (each freed by its end), a call
 * without waiting, reply mode 0 with and without a reply, get-other-data and
 * a changed receive buffer. The file service writes to standard output. */
#include "sif_client.h"

#define FILEIO 0x80000001u
#define FILEIO_WRITE 3
#define STDOUT 1
#define CALLS (SIF_RPC_PACKETS + 8)
#define SPINS 400000

static sif_rpc_client_t fileio;
static sif_rpc_client_t other_data;
static u32 send[4] __attribute__((aligned(16)));
static volatile u32 receive[4] __attribute__((aligned(16)));
static char dot[16] __attribute__((aligned(16))) = ".";
static volatile u32 ends;
static volatile u32 last_end_argument;
static u32 source[8] __attribute__((aligned(16))) = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};
static u32 dest[8] __attribute__((aligned(16)));
static u32 second_buffer[32] __attribute__((aligned(64)));

static void count_end(void *argument)
{
    ends++;
    last_end_argument = (u32)argument;
}

static int write_dot(u32 mode, volatile u32 *answer, u32 answer_size, void (*end)(void *), void *argument)
{
    send[0] = STDOUT;
    send[1] = (u32)dot;
    send[2] = 1;
    send[3] = 0;
    return sif_rpc_call(&fileio, FILEIO_WRITE, mode, send, sizeof send, (void *)answer, answer_size, end, argument);
}

/* Waits (bounded) for a condition the next delivery makes true. */
static int settles(volatile u32 *word, u32 wanted)
{
    u32 i;
    for (i = 0; i < SPINS && *word != wanted; ++i) {
    }
    return *word == wanted;
}

static void bind_fills_the_client(void)
{
    zcheck_eq(sif_rpc_bind(&fileio, FILEIO, 0), 0, "bind sent");
    zcheck(fileio.server != 0, "the bind's end names the server");
    zcheck(fileio.server_buffer != 0, "and its receive buffer");
    zcheck_eq(sif_rpc_packets_in_use(), 0, "the bind's packet is free again");
}

static void more_calls_than_packets(void)
{
    u32 i, sent = 0, answered = 0;
    for (i = 0; i < CALLS; ++i) {
        receive[0] = 0xFFFFFFFF;
        sent += write_dot(0, receive, 4, count_end, (void *)(i + 1)) == 0;
        answered += receive[0] == 1;
    }
    zcheck_eq(sent, CALLS, "every call finds a packet");
    zcheck_eq(answered, CALLS, "every call's reply arrives before it returns");
    zcheck_eq(ends, CALLS, "each call's end runs its end function");
    zcheck_eq(last_end_argument, CALLS, "with the call's argument");
    zcheck_eq(sif_rpc_packets_in_use(), 0, "every packet is free again");
}

static void call_without_waiting(void)
{
    u32 before = ends;
    zcheck_eq(write_dot(SIF_RPC_NOWAIT, receive, 4, count_end, (void *)0x55), 0, "a call without waiting is sent");
    zcheck(settles(&ends, before + 1), "its end function runs");
    zcheck_eq(sif_rpc_packets_in_use(), 0, "and its packet is freed");
}

/* No end function and no waiting: the I/O processor sends no RPC end. */
static void reply_mode_zero(void)
{
    u32 before = ends;
    zcheck_eq(write_dot(SIF_RPC_NOWAIT, 0, 0, 0, 0), 0, "reply mode 0 without a reply");
    zcheck(settles((volatile u32 *)&ends, before), "no end function ran");
    u32 in_use = sif_rpc_packets_in_use(), i;
    for (i = 0; i < SPINS && in_use; ++i) in_use = sif_rpc_packets_in_use();
    zcheck_eq(in_use, 0, "its packet came back with record id 0");

    receive[0] = 0xFFFFFFFF;
    zcheck_eq(write_dot(SIF_RPC_NOWAIT, receive, 4, 0, 0), 0, "reply mode 0 with a reply");
    zcheck(settles(receive, 1), "the reply is written straight into the receive buffer");
    zcheck_eq(ends, before, "and no end function ran");
    zcheck_eq(sif_rpc_packets_in_use(), 0, "and its packet came back freed too");
}

static void get_other_data(void)
{
    u32 i, same = 1;
    zcheck_eq(sif_rpc_get_other_data(&other_data, (u32)source, dest, sizeof dest, 0), 0, "get-other-data sent");
    for (i = 0; i < 8; ++i) same &= dest[i] == source[i];
    zcheck(same, "the data arrived before its end");
}

static void changed_receive_buffer(void)
{
    u32 before = ends;
    sif_cmd_change_buffer(second_buffer);
    receive[0] = 0xFFFFFFFF;
    zcheck_eq(write_dot(0, receive, 4, count_end, 0), 0, "a call after the buffer moved");
    zcheck_eq(ends, before + 1, "its end arrived in the new buffer");
    zcheck_eq(receive[0], 1, "with its reply");
}

int main(void)
{
    zcheck_eq(sif_rpc_init(SPINS), 0, "the RPC layer's initialise sets software register 0");
    bind_fills_the_client();
    more_calls_than_packets();
    call_without_waiting();
    reply_mode_zero();
    get_other_data();
    changed_receive_buffer();
    return zdone();
}
/* ZORVAN_EXPECT_OUTPUT PASS */
