/* The EE timers count the bus clock divided by 1, 16 or 256 as MODE's CLKS
 * selects (or lines), compare with COMP (EQUF, ZRET), overflow past 0xFFFF
 * (OVFF), raise causes 9-12 when enabled, and their flags clear on a write
 * of 1.
 */
#include "zorvan_guest.h"

#define TIMER(t, reg) ZG_REG32(0x10000000 + (t) * 0x800 + (reg))
#define COUNT 0x00
#define MODE 0x10
#define COMP 0x20
#define ZRET 0x40
#define CUE 0x80
#define CMPE 0x100
#define OVFE 0x200
#define EQUF 0x400
#define OVFF 0x800
#define CAUSE_TIMER0 9
#define SPIN_LIMIT 4000000

static volatile u32 interrupts[4];

static s32 timer_handler(s32 cause)
{
    u32 t = (u32)cause - CAUSE_TIMER0;
    if (t < 4) {
        ++interrupts[t];
        TIMER(t, MODE) = TIMER(t, MODE) | EQUF | OVFF;
    }
    return 0;
}

/* Busy time the compiler keeps (an empty loop would be removed). */
static void spin(u32 count)
{
    for (volatile u32 i = 0; i < count; ++i) {
    }
}

int main(void)
{
    /* Counting: a running count reads higher each time; the clock selects
     * divide the same time by 16 and 256. */
    TIMER(0, MODE) = CUE;
    u32 first = TIMER(0, COUNT);
    spin(100);
    u32 second = TIMER(0, COUNT);
    zcheck(second != first, "the bus clock counts within a turn");

    TIMER(1, MODE) = 0;
    TIMER(2, MODE) = 0;
    TIMER(1, COUNT) = 0;
    TIMER(2, COUNT) = 0;
    TIMER(1, MODE) = CUE | 1;
    TIMER(2, MODE) = CUE | 2;
    spin(2000);
    u32 by16 = TIMER(1, COUNT);
    u32 by256 = TIMER(2, COUNT);
    zcheck(by256 > 10, "bus clock / 256 counts");
    zcheck(by16 >= by256 * 16 - 16 && by16 <= by256 * 16 + 32, "bus clock / 16 counts 16 times as fast");
    zprintf("by16 %u by256 %u\n", by16, by256);

    TIMER(3, MODE) = 0;
    TIMER(3, COUNT) = 0x12345;
    zcheck_eq(TIMER(3, COUNT), 0x2345, "COUNT holds 16 bits");
    TIMER(3, MODE) = 0;
    spin(100000);
    zcheck_eq(TIMER(3, COUNT), 0x2345, "without CUE the count stands");

    /* Compare and overflow interrupts of every timer. */
    for (u32 t = 0; t < 4; ++t) {
        s32 id = AddIntcHandler(CAUSE_TIMER0 + t, timer_handler, -1);
        zcheck(id > 0, "AddIntcHandler");
        _EnableIntc(CAUSE_TIMER0 + t);
    }
    TIMER(0, COMP) = 1000;
    TIMER(0, COUNT) = 0;
    TIMER(0, MODE) = CUE | CMPE | ZRET | 1;
    TIMER(1, COUNT) = 0xFFF0;
    TIMER(1, MODE) = CUE | OVFE | 1;
    TIMER(2, COMP) = 5;
    TIMER(2, COUNT) = 0;
    TIMER(2, MODE) = CUE | CMPE | 2;
    TIMER(3, COMP) = 30;
    TIMER(3, COUNT) = 0;
    TIMER(3, MODE) = CUE | CMPE | 3;
    for (u32 i = 0; i < SPIN_LIMIT && !(interrupts[0] > 2 && interrupts[1] && interrupts[2] && interrupts[3]); ++i) {
    }
    zcheck(interrupts[0] > 2, "timer 0: compare again and again with ZRET");
    zcheck(TIMER(0, COUNT) < 1000, "ZRET keeps the count below COMP");
    zcheck(interrupts[1] >= 1, "timer 1: overflow");
    zcheck(interrupts[2] >= 1, "timer 2: compare");
    zcheck(interrupts[3] >= 1, "timer 3: compare on lines");
    zcheck_eq(TIMER(1, MODE) & OVFF, 0, "the handler cleared the overflow flag");

    /* A flag set without a handler to clear it stays set, and no further
     * interrupt comes until it is cleared. */
    for (u32 t = 0; t < 4; ++t) _DisableIntc(CAUSE_TIMER0 + t);
    TIMER(2, COUNT) = 0;
    TIMER(2, MODE) = CUE | CMPE | 2;
    spin(200000);
    zcheck_eq(TIMER(2, MODE) & EQUF, EQUF, "EQUF set");
    TIMER(2, MODE) = CUE | CMPE | 2;
    zcheck_eq(TIMER(2, MODE) & EQUF, EQUF, "writing 0 leaves it");
    TIMER(2, MODE) = CUE | CMPE | EQUF | 2;
    zcheck_eq(TIMER(2, MODE) & EQUF, 0, "writing 1 clears it");
    for (u32 t = 0; t < 4; ++t) TIMER(t, MODE) = 0;
    return zdone();
}
/* ZORVAN_EXPECT_OUTPUT PASS */
