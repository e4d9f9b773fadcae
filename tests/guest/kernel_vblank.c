/* Vertical blanks reach the program's handlers once their mask bits are
 * enabled: V-blank end first, then start and end alternating, one cause per
 * vertical blank, with a0 the cause. A timer 1 clocked by H-blanks (CLKS 3)
 * counts 262.5 lines per vertical blank.
 */
#include "zorvan_guest.h"

#define CAUSE_VBLANK_START 2
#define CAUSE_VBLANK_END 3
#define T1_COUNT 0x10000800
#define T1_MODE 0x10000810
#define MODE_CUE 0x80
#define MODE_CLKS_HBLANK 3
#define EVENTS 4
#define LINES_PER_TWO_FRAMES 525
#define COUNT_MASK 0xFFFF

static volatile u32 events;
static volatile s32 order[EVENTS];

/* Lines timer 1 has counted since `from`: waits are measured in time, not in
 * loop turns, whatever an instruction is worth. */
static u32 lines_since(u32 from)
{
    return (ZG_REG32(T1_COUNT) - from) & COUNT_MASK;
}

/* Two frames pass: a vertical blank comes in them whatever the phase. */
static void wait_two_frames(void)
{
    u32 from = ZG_REG32(T1_COUNT);
    while (lines_since(from) < LINES_PER_TWO_FRAMES) {
    }
}

static s32 vblank_handler(s32 cause)
{
    if (events < EVENTS) order[events] = cause;
    ++events;
    return 0;
}

int main(void)
{
    s32 start_id = AddIntcHandler(CAUSE_VBLANK_START, vblank_handler, 0);
    s32 end_id = AddIntcHandler(CAUSE_VBLANK_END, vblank_handler, 0);
    zcheck(start_id > 0 && end_id > 0 && start_id != end_id, "each handler gets an id of its own");
    _EnableIntc(CAUSE_VBLANK_START);
    _EnableIntc(CAUSE_VBLANK_END);
    ZG_REG32(T1_COUNT) = 0;
    ZG_REG32(T1_MODE) = MODE_CUE | MODE_CLKS_HBLANK;

    while (events < EVENTS && lines_since(0) < (EVENTS + 2) * LINES_PER_TWO_FRAMES / 2) {
    }
    zcheck(events >= EVENTS, "four vertical blanks were delivered");
    zcheck_eq(order[0], CAUSE_VBLANK_END, "the first vertical blank raises V-blank end");
    zcheck_eq(order[1], CAUSE_VBLANK_START, "then V-blank start");
    zcheck_eq(order[2], CAUSE_VBLANK_END, "alternating");
    zcheck_eq(order[3], CAUSE_VBLANK_START, "alternating");
    u32 hblank_count = ZG_REG32(T1_COUNT);
    zcheck(hblank_count >= (EVENTS - 1) * LINES_PER_TWO_FRAMES / 2 &&
               hblank_count <= (events + 1) * LINES_PER_TWO_FRAMES / 2,
           "timer 1 counts the lines of the frames");

    _DisableIntc(CAUSE_VBLANK_START);
    _DisableIntc(CAUSE_VBLANK_END);
    u32 masked = events;
    wait_two_frames();
    zcheck_eq(events, masked, "nothing is delivered while the causes are masked");
    _EnableIntc(CAUSE_VBLANK_START);
    _EnableIntc(CAUSE_VBLANK_END);
    for (volatile u32 spin = 0; spin < 2000; ++spin) {
    }
    zcheck(events > masked, "what waited is delivered once enabled");

    zcheck_eq(RemoveIntcHandler(CAUSE_VBLANK_START, start_id), 0, "removed by id");
    zcheck_eq(RemoveIntcHandler(CAUSE_VBLANK_END, end_id), 0, "removed by id");
    u32 frozen = events;
    wait_two_frames();
    zcheck_eq(events, frozen, "removed handlers no longer run");
    zprintf("vblanks %u hblank timer %u\n", events, hblank_count);
    return zdone();
}
/* ZORVAN_EXPECT_OUTPUT PASS */
