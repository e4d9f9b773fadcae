/* The program's own output: what it writes to descriptors 1 and 2 through the
 * file service reaches standard output and standard error byte for byte, as
 * on a developer's terminal: text with and without a newline, a NUL, blank
 * lines, a write longer than a log line; the log lines stay apart.
 * ZORVAN_EXPECT_STDOUT program_output.stdout
 * ZORVAN_EXPECT_STDERR program_output.stderr
 * ZORVAN_EXPECT_OUTPUT [RPC:fileio] write(fd=0x00000001, buf=
 */
#include "sif_rpc.h"

#define FILEIO_SERVER 0x80000001u
#define FILEIO_WRITE 3
#define LONG_TEXT 3000

static u32 send[4] __attribute__((aligned(64)));
static u32 receive[4] __attribute__((aligned(64)));
static char long_text[LONG_TEXT] __attribute__((aligned(64)));
static sif_client_t fileio;

static s32 write_bytes(u32 fd, const void *bytes, u32 size)
{
    send[0] = fd;
    send[1] = (u32)bytes;
    send[2] = size;
    send[3] = 0;
    receive[0] = 0xDEADBEEF;
    sif_call(&fileio, FILEIO_WRITE, 0, send, sizeof send, receive, sizeof receive, 0, 0);
    return (s32)receive[0];
}

static void write_text(u32 fd, const char *text, u32 size)
{
    zcheck_eq((u64)write_bytes(fd, text, size), size, text);
}

int main(void)
{
    u32 i;
    zcheck_eq(sif_bind(&fileio, FILEIO_SERVER), 0, "bind the file service");
    write_text(1, "a line\n", 7);
    write_text(1, "no newline, ", 12);
    write_text(1, "then the rest\n", 14);
    write_text(2, "to standard error\n", 18);
    write_text(1, "a\0b\n", 4);
    write_text(1, "\n\n", 2);
    write_text(2, "error without newline", 21);
    for (i = 0; i < LONG_TEXT - 1; ++i) long_text[i] = (char)('a' + i % 26);
    long_text[LONG_TEXT - 1] = '\n';
    write_text(1, long_text, LONG_TEXT);
    write_text(1, "last, without newline", 21);
    return zdone();
}
