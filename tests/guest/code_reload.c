/* Code loaded over code, as a program with overlays does it: a routine is
 * read from a host file into a buffer and run, then a different routine is
 * read into the same buffer and run. The second call must run the new
 * routine: what the file service writes into guest memory drops the
 * recompiler's translation of those bytes.
 * ZORVAN_EXPECT_OUTPUT code reload checked
 */
#include "sif_rpc.h"
#include "zorvan_guest.h"
#include "file_service.inc"

/* Where the routines are loaded and run from. */
static u32 overlay[4] __attribute__((aligned(64)));
/* addiu $v0, $zero, N; jr $ra; nop; nop */
static u32 routine[4] __attribute__((aligned(64)));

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
