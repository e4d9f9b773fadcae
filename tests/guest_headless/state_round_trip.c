/* A program for save states to stop in the middle of: a worker thread waits
 * on a semaphore, an alarm is pending far ahead, a host file stays open and
 * is read a byte a frame. Every frame prints a line from all of them, so a
 * run resumed from a state must print exactly the lines the uninterrupted
 * run printed after the same frame. */
#include "sif_rpc.h"
#include "zorvan_guest.h"
#include "../guest/file_service.inc"

#define CAUSE_VBLANK_START 2
#define FRAMES 150
#define DATA_BYTES 256

static u8 data[DATA_BYTES] __attribute__((aligned(64)));
static u8 one_byte[64] __attribute__((aligned(64)));
static u8 worker_stack[0x4000] __attribute__((aligned(16)));

static s32 frame_sema, work_sema;
static volatile u32 vblanks, worker_runs, alarm_calls;
static volatile u32 worker_mix = 1;

static s32 on_vblank(s32 cause)
{
    (void)cause;
    ++vblanks;
    iSignalSema(frame_sema);
    return 0;
}

static void on_alarm(s32 id, u16 lines, void *arg)
{
    (void)id;
    (void)lines;
    (void)arg;
    ++alarm_calls;
}

static void worker(void *arg)
{
    (void)arg;
    for (;;) {
        WaitSema(work_sema);
        ++worker_runs;
        worker_mix = worker_mix * 1103515245u + 12345u + worker_runs;
    }
}

int main(void)
{
    zcheck(sif_bind(&file_client, FILE_SERVICE) == 0, "bind the file service");
    for (u32 n = 0; n < DATA_BYTES; ++n) data[n] = (u8)(n * 37 + 11);
    s32 fd = open_file("host:state_data.bin", OPEN_WRITE_NEW);
    zcheck(fd >= 0, "create the data file");
    zcheck_eq((u32)transfer(FILE_WRITE, fd, data, DATA_BYTES), DATA_BYTES, "write the data file");
    memset(send, 0, sizeof send);
    send[0] = (u32)fd;
    call(FILE_CLOSE, 1);
    fd = open_file("host:state_data.bin", OPEN_READ);
    zcheck(fd >= 0, "open the data file");

    ee_sema_t info;
    memset(&info, 0, sizeof info);
    info.max_count = 1;
    frame_sema = CreateSema(&info);
    work_sema = CreateSema(&info);
    ee_thread_t thread;
    memset(&thread, 0, sizeof thread);
    thread.func = worker;
    thread.stack = worker_stack;
    thread.stack_size = sizeof worker_stack;
    thread.initial_priority = 1;
    s32 worker_id = CreateThread(&thread);
    zcheck(worker_id > 0 && StartThread(worker_id, 0) >= 0, "start the worker");
    /* About four seconds of lines: still pending when the run ends. */
    zcheck(SetAlarm(65000, on_alarm, 0) >= 0, "set the alarm");
    AddIntcHandler(CAUSE_VBLANK_START, on_vblank, 0);
    _EnableIntc(CAUSE_VBLANK_START);

    u32 sum = 0;
    for (u32 frame = 1; frame <= FRAMES; ++frame) {
        WaitSema(frame_sema);
        zcheck_eq((u32)transfer(FILE_READ, fd, one_byte, 1), 1, "read a byte");
        sum = sum * 31 + one_byte[0];
        SignalSema(work_sema);
        zprintf("frame %u vblanks %u byte %u sum %08x worker %u mix %08x alarms %u\n", frame, vblanks, one_byte[0],
                sum, worker_runs, worker_mix, alarm_calls);
    }
    zprintf("round trip done\n");
    return zdone();
}
