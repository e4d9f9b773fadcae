/* What the console SDK's start-up code does with the file service: open
 * rom0:ROMVER and read the console's version text, and, where that fails,
 * read from descriptor -1. Every read leaves a read-data record whose sizes
 * lie within the bytes moved: a failed read says 0 and 0 (never a negative
 * size the SDK's completion code would copy 4 GiB of). */
#include "sif_rpc.h"

#define FILEIO_SERVER 0x80000001u
#define FILEIO_OPEN 0
#define FILEIO_CLOSE 1
#define FILEIO_READ 2
#define FILEIO_WRITE 3
#define OPEN_READ 1
#define OPEN_WRITE 2

static u32 send[64] __attribute__((aligned(64)));
static u32 receive[4] __attribute__((aligned(64)));
static u32 record[12] __attribute__((aligned(64)));
static char buffer[64] __attribute__((aligned(64)));
static sif_client_t fileio;

static s32 call(u32 function, u32 send_size)
{
    receive[0] = 0xDEADBEEF;
    sif_call(&fileio, function, 0, send, send_size, receive, sizeof receive, 0, 0);
    return (s32)receive[0];
}

/* The plain open of IOP version 2000: the mode, then the path from byte 4. */
static s32 open_file(const char *path, u32 mode)
{
    char *text = (char *)&send[1];
    u32 i;
    send[0] = mode;
    for (i = 0; path[i]; ++i) text[i] = path[i];
    text[i] = 0;
    return call(FILEIO_OPEN, 4 + i + 1);
}

static s32 read_file(s32 fd, char *target, u32 size)
{
    u32 i;
    for (i = 0; i < 12; ++i) record[i] = 0xEEEEEEEEu;
    send[0] = (u32)fd;
    send[1] = (u32)target;
    send[2] = size;
    send[3] = (u32)record;
    return call(FILEIO_READ, 16);
}

static int same_bytes(const char *a, const char *b, u32 size)
{
    u32 i;
    for (i = 0; i < size; ++i)
        if (a[i] != b[i]) return 0;
    return 1;
}

int main(void)
{
    s32 fd;
    u32 i;
    zcheck_eq(sif_bind(&fileio, FILEIO_SERVER), 0, "bind the file service");

    fd = open_file("rom0:ROMVER", OPEN_READ);
    zcheck(fd >= 0, "rom0:ROMVER opens");
    for (i = 0; i < sizeof buffer; ++i) buffer[i] = '#';
    zcheck_eq((u64)read_file(fd, buffer + 8, 32), 16, "ROMVER holds 16 bytes");
    zcheck(same_bytes(buffer + 8, "0160EC20010704\n\0#", 17), "ROMVER is the version text, a line feed and a NUL");
    zcheck_eq(record[0], 8, "the unaligned head is 8 bytes");
    zcheck_eq(record[1], 8, "the tail is 8 bytes");
    zcheck_eq(record[2], (u32)(buffer + 8), "the head starts at the buffer");
    zcheck_eq(record[3], (u32)(buffer + 16), "the tail starts after the aligned middle");
    zcheck_eq((u64)read_file(fd, buffer, 16), 0, "then the end of the file");
    send[0] = (u32)fd;
    send[1] = (u32)buffer;
    send[2] = 4;
    send[3] = 0;
    zcheck_eq((u64)call(FILEIO_WRITE, 16), (u64)-1, "rom0: files take no writes");
    send[0] = (u32)fd;
    zcheck_eq(call(FILEIO_CLOSE, 4), 0, "close");

    zcheck_eq((u64)open_file("rom0:OSDSYS", OPEN_READ), (u64)-1, "other rom0: names are not found");
    zcheck_eq((u64)open_file("rom0:ROMVER", OPEN_WRITE), (u64)-1, "rom0: does not open for writing");

    zcheck_eq((u64)read_file(-1, buffer + 8, 16), (u64)-1, "a read from descriptor -1 fails");
    zcheck_eq(record[0], 0, "the failed read's head is 0 bytes");
    zcheck_eq(record[1], 0, "the failed read's tail is 0 bytes");
    return zdone();
}
