/* Moxtide's tune, synthesised as it streams: a triangle-wave melody of
 * sixteen steps, the same on both channels, with a short fade at each note's
 * end so that the steps do not click. */
#include "moxtide.h"

/* Phase steps per sample (2^32 per cycle at 48 kHz); 0 is a rest. */
enum {
    REST = 0,
    C4 = 23410256,
    D4 = 26276252,
    E4 = 29494793,
    F4 = 31248571,
    G4 = 35075566,
    A4 = 39370534,
    B4 = 44191634,
    C5 = 46819617,
};

static const u32 melody[] = {C4, E4, G4, E4, A4, G4, E4, C4, D4, F4, A4, F4, G4, B4, C5, REST};
#define STEPS (sizeof melody / sizeof melody[0])
#define STEP_SAMPLES (12 * SAMPLES_PER_FRAME)
#define FADE_SAMPLES 480
#define PEAK 8000

/* A triangle from the top bits of the phase: -PEAK .. PEAK. */
static s32 triangle(u32 phase)
{
    s32 ramp = (s32)(phase >> 16); /* 0 .. 65535 */
    s32 folded = ramp < 32768 ? ramp : 65535 - ramp;
    return (folded - 16384) * PEAK / 16384;
}

void tune_render(s16 *left, s16 *right, u32 count, u32 position)
{
    for (u32 i = 0; i < count; ++i) {
        u32 sample = position + i;
        u32 step = (sample / STEP_SAMPLES) % STEPS;
        u32 into = sample % STEP_SAMPLES;
        u32 increment = melody[step];
        /* The phase restarts with every note: into * increment wraps as a phase should. */
        s32 value = increment ? triangle(into * increment) : 0;
        u32 left_of_note = STEP_SAMPLES - into;
        if (left_of_note < FADE_SAMPLES) value = value * (s32)left_of_note / FADE_SAMPLES;
        left[i] = right[i] = (s16)value;
    }
}
