/* The SIF bridge from a guest's side, against the stand-in SIF plugin: bind,
 * call, completion callback, semaphore counts, an unknown service, a
 * one-element call list and the reset command with and without "cdrom". */
#include "sif_rpc.h"

/* Drives the SIF bridge from the guest's side against a plugin that echoes and records what it is
   sent. main runs the steps in a fixed order that they depend on: bind_and_call binds `client`,
   which the single-element and reset steps reuse, and it leaves `completions` at 1, which
   unknown_service then expects to become 2. Each call's answer is read straight from `receive`
   after sif_call returns. */
#define TEST_SERVICE 0x80000001u
#define NOBODYS_SERVICE 0x12345678u
#define ECHO 1
#define VERSION_TEXT 2
/* Placed in send[1], this names no semaphore for the plugin to signal; a real id there gets
   signalled. */
#define NO_SEMAPHORE 0xFFFFFFFFu

static sif_client_t client;
static sif_client_t stranger;
static u32 send[4] __attribute__((aligned(16)));
static u32 receive[16] __attribute__((aligned(16)));
static volatile u32 completions;
static volatile u32 completion_argument;
/* Its address goes in send[2]; the plugin writes 0xC0FFEE there through guest memory. */
static volatile u32 plugin_store;

static void on_done(void *argument)
{
    completions++;
    completion_argument = (u32)argument;
}

static s32 sema_count(s32 id)
{
    ee_sema_t info;
    ReferSemaStatus(id, &info);
    return info.count;
}

/* Matches every character of `wanted`, then also requires the answer to end at the same place, so
   a longer answer with the same start fails. */
static int text_equals(const void *answer, const char *wanted)
{
    const char *text = (const char *)answer;
    u32 i = 0;
    for (; wanted[i]; ++i)
        if (text[i] != wanted[i]) return 0;
    return text[i] == 0;
}

static void bind_and_call(void)
{
    zcheck_eq(sif_bind(&client, TEST_SERVICE), 0, "bind fills in the service id");
    /* Bind leaves the semaphore at -1, and each call lowers it by one more unless the plugin
       signals it back. */
    zcheck_eq(sema_count(client.sema_id), (u64)(s64)-1, "bind takes the semaphore below 0");

    send[0] = 41;
    send[1] = NO_SEMAPHORE;
    send[2] = (u32)&plugin_store;
    memset(receive, 0, sizeof receive);
    /* Mode 1 runs on_done with 0x1234 afterwards. The plugin answers send[0] + 1 (41 gives 42),
       the function number and the send size of 16. */
    sif_call(&client, ECHO, 1, send, sizeof send, receive, sizeof receive, on_done, (void *)0x1234);
    zcheck_eq(receive[0], 42, "the plugin answered into the receive buffer");
    zcheck_eq(receive[1], ECHO, "it saw the function number");
    zcheck_eq(receive[2], sizeof send, "it saw the send size");
    zcheck_eq(plugin_store, 0xC0FFEE, "it reached guest memory through GetMemoryPointer");
    zcheck_eq(completions, 1, "the completion function ran once");
    zcheck_eq(completion_argument, 0x1234, "with its argument");
    zcheck_eq(sema_count(client.sema_id), (u64)(s64)-2, "each call takes the semaphore down one more");

    /* The plugin now signals the client's own semaphore, which undoes the call's decrement, so the
       count stays at -2. */
    send[1] = (u32)client.sema_id;
    sif_call(&client, ECHO, 0, send, sizeof send, receive, sizeof receive, on_done, (void *)0x99);
    zcheck_eq(completions, 1, "mode 0 runs no completion function");
    zcheck_eq(sema_count(client.sema_id), (u64)(s64)-2, "the plugin's signal gave one back");

    sif_call(&client, ECHO, 1, send, sizeof send, receive, sizeof receive, 0, 0);
    zcheck_eq(completions, 1, "no completion function, nothing run");
}

static void unknown_service(void)
{
    zcheck_eq(sif_bind(&stranger, NOBODYS_SERVICE), 0, "a bind to any id succeeds");
    receive[0] = 0;
    sif_call(&stranger, ECHO, 1, send, sizeof send, receive, sizeof receive, on_done, 0);
    /* completions goes from 1 to 2 only because of the count bind_and_call left behind. */
    zcheck_eq(receive[0], 1, "an unknown service answers 1");
    zcheck_eq(completions, 2, "and the completion still runs");
}

/* The send element of a one-element list is the 16 bytes in front of it. */
static void single_element_call(void)
{
    static sif_dma_element_t pair[2] __attribute__((aligned(16)));
    static u32 single_send[4] __attribute__((aligned(16)));
    single_send[0] = 99;
    single_send[1] = NO_SEMAPHORE;
    single_send[2] = 0;
    pair[0].source = (u32)single_send;
    pair[0].destination = 0x2000;
    pair[0].size = sizeof single_send;
    memset(receive, 0, sizeof receive);
    /* Only pair[1] is passed; its send data is found through pair[0] just before it, so 99 comes
       back as 100. */
    sif_call_single(&client, &pair[1], ECHO, receive);
    zcheck_eq(receive[0], 100, "a one-element call takes its send data from in front of the list");
}

static void reset_command(void)
{
    /* The text after "cdrom" is what the VERSION_TEXT call reads back; the second reset has no
       "cdrom", so it reads back "(null)". */
    sif_reset("rom0:UDNL cdrom0:\\MODULES\\IOPRP23.IMG;1");
    memset(receive, 0, sizeof receive);
    sif_call(&client, VERSION_TEXT, 0, send, sizeof send, receive, sizeof receive, 0, 0);
    zcheck(text_equals(receive, "cdrom0:\\MODULES\\IOPRP23.IMG;1"), "reset passes the text from \"cdrom\" on");

    sif_reset("rom0:UDNL rom0:EELOADCNF");
    memset(receive, 0, sizeof receive);
    sif_call(&client, VERSION_TEXT, 0, send, sizeof send, receive, sizeof receive, 0, 0);
    zcheck(text_equals(receive, "(null)"), "reset without \"cdrom\" passes no text");
}

static void registers(void)
{
    s32 first = sceSifGetReg(4);
    s32 second = sceSifGetReg(4);
    /* An XOR of exactly 0x40000 means bit 18 flips between consecutive reads while every other bit
       stays the same. */
    zcheck_eq((u32)(first ^ second), 0x40000, "register 4 reads differ in bit 18 only");
    zcheck_eq((u32)first & 0x20000, 0x20000, "bit 17 always set");
    zcheck_eq((u32)sceSifDmaStat(7), 0xFFFFFFFF, "every transfer is complete");
    zcheck_eq((u32)sceSifStopDma(), 0, "stop answers 0");
}

int main(void)
{
    bind_and_call();
    unknown_service();
    single_element_call();
    reset_command();
    registers();
    return zdone();
}
