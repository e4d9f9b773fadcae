/* Waits for 60 vertical blanks, a second of console time, and ends. */
#include "zorvan_guest.h"

#define CAUSE_VBLANK_START 2
#ifndef FRAMES
#define FRAMES 60
#endif

static s32 sema;
static volatile u32 vblanks;

static s32 vblank_handler(s32 cause)
{
    (void)cause;
    ++vblanks;
    iSignalSema(sema);
    return 0;
}

int main(void)
{
    ee_sema_t info;
    memset(&info, 0, sizeof info);
    info.max_count = 1;
    sema = CreateSema(&info);
    /* V-blank start comes once a frame. */
    AddIntcHandler(CAUSE_VBLANK_START, vblank_handler, 0);
    _EnableIntc(CAUSE_VBLANK_START);
    while (vblanks < FRAMES) WaitSema(sema);
    return 0;
}
