/* Several handlers on one cause, in the order the console keeps them: next 0
 * puts a handler first, -1 last, a handler id before that handler; each call
 * answers the new handler's id. A handler answering a negative value ends the
 * chain. RemoveIntcHandler and DisableIntcHandler/EnableIntcHandler work by
 * id. The orders are the ones a console printed for the same chains.
 */
#include "zorvan_guest.h"

#define CAUSE_VBLANK_START 2
#define RESULTS 9
#define MAX_HANDLERS 6
#define SPIN_LIMIT 20000000
#define BEFORE_SECOND (-100) /* stands for the id of the second handler added */
#define CANCEL 0x80          /* an argument with this bit answers a negative value */

static volatile u32 count;
static volatile u32 order[RESULTS];
static volatile s32 bad_cause;

static s32 chain_handler(s32 cause, void *arg, void *addr)
{
    (void)addr;
    if (cause != CAUSE_VBLANK_START) bad_cause = cause;
    u32 value = (u32)(unsigned long)arg;
    if (count < RESULTS) order[count] = value;
    ++count;
    return (value & CANCEL) ? (s32)0x89ABCDEF : 0x01234567;
}

typedef struct {
    const char *name;
    u32 handlers;
    s32 next[MAX_HANDLERS];
    s32 remove_index; /* -1: none */
    s32 disable_index;
    u32 expected[RESULTS];
} chain_case_t;

static const chain_case_t cases[] = {
    {"push back", 3, {-1, -1, -1}, -1, -1, {1, 2, 3, 1, 2, 3, 1, 2, 3}},
    {"push front", 3, {0, 0, 0}, -1, -1, {3, 2, 1, 3, 2, 1, 3, 2, 1}},
    {"mixed front back", 4, {-1, 0, -1, 0}, -1, -1, {4, 2, 1, 3, 4, 2, 1, 3, 4}},
    {"relative", 4, {-1, -1, -1, BEFORE_SECOND}, -1, -1, {1, 4, 2, 3, 1, 4, 2, 3, 1}},
    {"remove", 3, {-1, -1, -1}, 1, -1, {1, 3, 1, 3, 1, 3, 1, 3, 1}},
    {"disable", 3, {-1, -1, -1}, -1, 0, {2, 3, 2, 3, 2, 3, 2, 3, 2}},
    {"cancel", 3, {-1, -1, -1}, -1, -1, {1, 2 | CANCEL, 1, 2 | CANCEL, 1, 2 | CANCEL, 1, 2 | CANCEL, 1}},
};

static void run_case(const chain_case_t *c)
{
    s32 ids[MAX_HANDLERS];
    count = 0;
    for (u32 i = 0; i < c->handlers; ++i) {
        u32 arg = i + 1;
        if (c->expected[1] & CANCEL && i == 1) arg |= CANCEL;
        s32 next = c->next[i] == BEFORE_SECOND ? ids[1] : c->next[i];
        ids[i] = AddIntcHandler2(CAUSE_VBLANK_START, chain_handler, next, (void *)(unsigned long)arg);
        zcheck(ids[i] > 0, c->name);
        for (u32 j = 0; j < i; ++j) zcheck(ids[j] != ids[i], "ids differ");
    }
    if (c->remove_index >= 0) zcheck_eq(RemoveIntcHandler(CAUSE_VBLANK_START, ids[c->remove_index]), 0, "remove");
    if (c->disable_index >= 0) {
        zcheck_eq(DisableIntcHandler(CAUSE_VBLANK_START, ids[c->disable_index]), 0, "disable");
    }
    _EnableIntc(CAUSE_VBLANK_START);
    for (u32 spin = 0; spin < SPIN_LIMIT && count < RESULTS; ++spin) {
    }
    _DisableIntc(CAUSE_VBLANK_START);
    zcheck(count >= RESULTS, c->name);
    u32 same = 1;
    for (u32 i = 0; i < RESULTS; ++i) same &= order[i] == c->expected[i];
    zcheck(same, c->name);
    zprintf("%s: %u, %u, %u, %u, %u, %u, %u, %u, %u\n", c->name, order[0], order[1], order[2], order[3], order[4],
            order[5], order[6], order[7], order[8]);
    for (u32 i = 0; i < c->handlers; ++i) {
        if ((s32)i != c->remove_index) zcheck_eq(RemoveIntcHandler(CAUSE_VBLANK_START, ids[i]), 0, "remove all");
    }
}

int main(void)
{
    for (u32 i = 0; i < sizeof cases / sizeof cases[0]; ++i) run_case(&cases[i]);
    zcheck_eq(bad_cause, 0, "each handler receives its cause in a0");

    /* Ids that name no handler of the cause are refused; a disabled handler
     * comes back with EnableIntcHandler. */
    s32 id = AddIntcHandler2(CAUSE_VBLANK_START, chain_handler, -1, (void *)7);
    zcheck_eq((u32)RemoveIntcHandler(3, id), (u32)-1, "another cause's id");
    zcheck_eq((u32)DisableIntcHandler(CAUSE_VBLANK_START, 0), (u32)-1, "id 0");
    zcheck_eq(DisableIntcHandler(CAUSE_VBLANK_START, id), 0, "disable");
    count = 0;
    _EnableIntc(CAUSE_VBLANK_START);
    for (volatile u32 spin = 0; spin < 1500000; ++spin) {
    }
    zcheck_eq(count, 0, "a disabled handler does not run");
    zcheck_eq(EnableIntcHandler(CAUSE_VBLANK_START, id), 0, "enable");
    for (u32 spin = 0; spin < SPIN_LIMIT && count == 0; ++spin) {
    }
    zcheck_eq(order[0], 7, "enabled again");
    _DisableIntc(CAUSE_VBLANK_START);
    zcheck_eq(RemoveIntcHandler(CAUSE_VBLANK_START, id), 0, "remove");
    zcheck_eq((u32)RemoveIntcHandler(CAUSE_VBLANK_START, id), (u32)-1, "removed already");
    return zdone();
}
/* ZORVAN_EXPECT_OUTPUT relative: 1, 4, 2, 3, 1, 4, 2, 3, 1 */
