/* A console program that reads its disc: SYSTEM.CNF through the file service
 * (cdrom0:) and the volume descriptor through sceCdRead, run with --cdvd. */
#include "sif_rpc.h"

#define FILEIO_SERVICE 0x80000001u
#define CD_N_SERVICE 0x80000595u
#define FILE_OPEN 0
#define FILE_CLOSE 1
#define FILE_READ 2
#define CD_READ 1

static sif_client_t fileio;
static sif_client_t cd;
/* 272 words hold the 1024-byte open request that call sends. */
static u32 send[272] __attribute__((aligned(64)));
static u32 receive[16] __attribute__((aligned(64)));
static u8 data[2048] __attribute__((aligned(64)));
static u32 read_data[16] __attribute__((aligned(64)));
static u32 position;

static int same_bytes(const u8 *bytes, const char *wanted, u32 size)
{
    for (u32 i = 0; i < size; ++i)
        if (bytes[i] != (u8)wanted[i]) return 0;
    return 1;
}

/* receive is cleared first, so a reply that leaves it untouched answers 0; the answer is the
   reply's first word. */
static u32 call(sif_client_t *client, u32 function, u32 send_size)
{
    memset(receive, 0, sizeof receive);
    sif_call(client, function, 1, send, send_size, receive, sizeof receive, 0, 0);
    return receive[0];
}

static void through_the_file_service(void)
{
    static const char path[] = "cdrom0:\\SYSTEM.CNF;1";
    zcheck_eq(sif_bind(&fileio, FILEIO_SERVICE), 0, "the file service binds");
    memset(send, 0, sizeof send);
    send[0] = 1;
    /* The path goes after the first word; sizeof path includes its terminating NUL. */
    memcpy((u8 *)send + 4, path, sizeof path);
    u32 fd = call(&fileio, FILE_OPEN, 1024);
    zcheck_eq(fd & 0x40, 0x40, "open answers a disc descriptor");
    memset(data, 0, sizeof data);
    send[0] = fd;
    /* The read request carries the descriptor, the guest buffer address, the byte count 5 and
       read_data's address. */
    send[1] = (u32)data;
    send[2] = 5;
    send[3] = (u32)read_data;
    zcheck_eq(call(&fileio, FILE_READ, 16), 5, "read answers the bytes read");
    zcheck_eq(same_bytes(data, "BOOT2", 5), 1, "the file's first bytes arrived");
    send[0] = fd;
    zcheck_eq(call(&fileio, FILE_CLOSE, 4), 0, "close answers 0");
}

static void through_sceCdRead(void)
{
    zcheck_eq(sif_bind(&cd, CD_N_SERVICE), 0, "the disc command service binds");
    memset(data, 0, sizeof data);
    /* The request asks for 1 sector starting at sector 16 into data, with read_data's and
       position's addresses after it. */
    send[0] = 16;
    send[1] = 1;
    send[2] = (u32)data;
    send[3] = 0;
    send[4] = (u32)read_data;
    send[5] = (u32)&position;
    zcheck_eq(call(&cd, CD_READ, 24), 1, "sceCdRead answers 1");
    /* In ISO 9660, the volume descriptor at sector 16 has a type byte and then "CD001", hence data
       + 1. */
    zcheck_eq(same_bytes(data + 1, "CD001", 5), 1, "sector 16 holds the volume descriptor");
    /* One sector of 2048 bytes. */
    zcheck_eq(position, 2048, "the position record holds the bytes read");
}

int main(void)
{
    through_the_file_service();
    through_sceCdRead();
    /* zdone gives the program's result after the checks above. */
    return zdone();
}
