/* Writes one line to descriptor 1 through the file service, then spins for
 * ever: the run only ends when the emulator is told to stop. */
#include "sif_rpc.h"

#define FILEIO_SERVER 0x80000001u
#define FILEIO_WRITE 3

static u32 send[4] __attribute__((aligned(64)));
static u32 receive[4] __attribute__((aligned(64)));
static const char line[] __attribute__((aligned(64))) = "written before the signal\n";
static sif_client_t fileio;

int main(void)
{
    volatile u32 turns = 0;
    if (sif_bind(&fileio, FILEIO_SERVER) != 0) Exit(1);
    send[0] = 1;
    send[1] = (u32)line;
    send[2] = sizeof line - 1;
    send[3] = 0;
    sif_call(&fileio, FILEIO_WRITE, 0, send, sizeof send, receive, sizeof receive, 0, 0);
    for (;;) ++turns;
}
