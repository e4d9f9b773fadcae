/* Code loaded over code, as a program with overlays does it: a routine is
 * read from a host file into a buffer and run, then a different routine is
 * read into the same buffer and run. The second call must run the new
 * routine: what the file service writes into guest memory drops the
 * recompiler's translation of those bytes.
 * ZORVAN_EXPECT_OUTPUT code reload checked
 */
#include "sif_rpc.h"
#include "zorvan_guest.h"

#define FILE_SERVICE 0x80000001u
enum { FILE_OPEN = 0, FILE_CLOSE = 1, FILE_READ = 2, FILE_WRITE = 3 };
#define OPEN_READ 0x0001u
#define OPEN_WRITE_NEW 0x0602u /* write, create, truncate */
#define PATH_LIMIT 64

static sif_client_t file_client;
static u32 send[1 + PATH_LIMIT / 4] __attribute__((aligned(64)));
static u32 receive[4] __attribute__((aligned(64)));
static u32 read_record[16] __attribute__((aligned(64)));

/* Where the routines are loaded and run from. */
static u32 overlay[4] __attribute__((aligned(64)));
/* addiu $v0, $zero, N; jr $ra; nop; nop */
static u32 routine[4] __attribute__((aligned(64)));

static s32 call(u32 function, u32 send_words)
{
    memset(receive, 0, sizeof receive);
    sif_call(&file_client, function, 0, send, send_words * 4, receive, sizeof receive, 0, 0);
    return (s32)receive[0];
}

static s32 open_file(const char *path, u32 mode)
{
    memset(send, 0, sizeof send);
    send[0] = mode;
    char *text = (char *)&send[1];
    for (u32 n = 0; path[n] && n < PATH_LIMIT - 1; ++n) text[n] = path[n];
    return call(FILE_OPEN, 1 + PATH_LIMIT / 4);
}

static void close_file(s32 fd)
{
    memset(send, 0, sizeof send);
    send[0] = (u32)fd;
    call(FILE_CLOSE, 1);
}

static s32 transfer(u32 function, s32 fd, void *buffer, u32 size)
{
    memset(send, 0, sizeof send);
    send[0] = (u32)fd;
    send[1] = (u32)(unsigned long)buffer;
    send[2] = size;
    send[3] = (u32)(unsigned long)read_record;
    return call(function, 4);
}

/* Writes the routine returning `value` to `path`. */
static void save_routine(const char *path, u32 value)
{
    routine[0] = 0x24020000u | value;
    routine[1] = 0x03E00008u;
    routine[2] = 0;
    routine[3] = 0;
    s32 fd = open_file(path, OPEN_WRITE_NEW);
    zcheck(fd >= 0, "open for writing");
    zcheck_eq((u32)transfer(FILE_WRITE, fd, routine, sizeof routine), sizeof routine, "write");
    close_file(fd);
}

/* Reads `path` into the overlay buffer and runs it. */
static u32 load_and_run(const char *path)
{
    s32 fd = open_file(path, OPEN_READ);
    zcheck(fd >= 0, "open for reading");
    zcheck_eq((u32)transfer(FILE_READ, fd, overlay, sizeof overlay), sizeof overlay, "read");
    close_file(fd);
    FlushCache(0);
    FlushCache(2);
    u32 (*run)(void) = (u32(*)(void))overlay;
    return run();
}

int main(void)
{
    zcheck(sif_bind(&file_client, FILE_SERVICE) == 0, "bind the file service");
    save_routine("host:overlay_one.bin", 1);
    save_routine("host:overlay_two.bin", 2);
    /* Twice each, so the recompiler has translated the buffer before it is
     * overwritten. */
    zcheck_eq(load_and_run("host:overlay_one.bin"), 1, "first routine");
    zcheck_eq(load_and_run("host:overlay_one.bin"), 1, "first routine again");
    zcheck_eq(load_and_run("host:overlay_two.bin"), 2, "second routine over the first");
    zcheck_eq(load_and_run("host:overlay_one.bin"), 1, "first routine back");
    zprintf("code reload checked\n");
    return zdone();
}
