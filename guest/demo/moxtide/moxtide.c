/* Moxtide, Zorvan's demonstration program: a message in a bitmap font of its
 * own, moving textured and Gouraud-shaded shapes, a pad lamp drawn by VU1 and
 * a tune. A drawing thread and a music thread take turns through semaphores,
 * paced by the V-blank interrupt; a DMA handler on the GIF channel counts its
 * interrupts. */
#include "moxtide.h"

#define CAUSE_VBLANK_START 2
#define GIF_CHANNEL 2
#define WORKER_PRIORITY 10
#define STACK_SIZE 0x4000
#define FONT_PATH "host:moxtide/font.txt"
#define REPORT_EVERY 60 /* frames */

static volatile u32 gif_interrupts;

static volatile u32 vblanks;
static s32 vblank_sema, music_turn_sema, draw_turn_sema;
static volatile u32 music_turn; /* 1 while the music thread holds the turn */

static u8 draw_stack[STACK_SIZE] __attribute__((aligned(16)));
static u8 music_stack[STACK_SIZE] __attribute__((aligned(16)));
static font_t font;
static char font_text[2048] __attribute__((aligned(64)));
static s16 left[SAMPLES_PER_FRAME] __attribute__((aligned(64)));
static s16 right[SAMPLES_PER_FRAME] __attribute__((aligned(64)));

static s32 on_vblank(s32 cause)
{
    (void)cause;
    ++vblanks;
    iSignalSema(vblank_sema);
    return 0;
}

static s32 on_gif_done(s32 channel)
{
    (void)channel;
    ++gif_interrupts;
    return 0;
}

static s32 make_sema(s32 count)
{
    ee_sema_t sema = {0};
    sema.init_count = count;
    sema.max_count = 0x7FFFFFFF;
    return CreateSema(&sema);
}

/* A semaphore wait can come back early when every thread is blocked: the
 * condition decides, the semaphore only saves the spinning. */
static void wait_for_next_vblank(void)
{
    u32 seen = vblanks;
    while (vblanks == seen) WaitSema(vblank_sema);
}

static void give_turn_to_music(void)
{
    music_turn = 1;
    SignalSema(music_turn_sema);
    while (music_turn) WaitSema(draw_turn_sema);
}

static void draw_thread(void *argument)
{
    (void)argument;
    int was_held = 0;
    for (u32 frame = 0;; ++frame) {
        wait_for_next_vblank();
        int held = pad_cross_held();
        if (held != was_held) zprintf("moxtide: cross %s\n", held ? "held" : "released");
        was_held = held;
        draw_frame(frame, held);
        give_turn_to_music();
        if (frame % REPORT_EVERY == REPORT_EVERY - 1)
            zprintf("moxtide: %u frames, %u GIF channel interrupts\n", frame + 1, gif_interrupts);
    }
}

/* The stream plays 48,000 samples a second: 800.8 a vertical blank at NTSC's
 * 59.94 Hz. Each turn streams, in blocks of a frame's samples, what the blanks
 * since the music began are due, a few blanks ahead, so that the IOP's buffer
 * neither runs dry nor overflows however many blanks a frame takes. */
#define LEAD_VBLANKS 4

static u32 samples_due(u32 blanks)
{
    return (u32)((u64)blanks * 48000 * 1001 / 60000);
}

static void music_thread(void *argument)
{
    (void)argument;
    u32 first_vblank = 0, position = 0;
    for (int started = 0;; started = 1) {
        while (!music_turn) WaitSema(music_turn_sema);
        if (!started) first_vblank = vblanks;
        const u32 due = samples_due(vblanks - first_vblank + LEAD_VBLANKS);
        for (; position + SAMPLES_PER_FRAME <= due; position += SAMPLES_PER_FRAME) {
            tune_render(left, right, SAMPLES_PER_FRAME, position);
            sound_stream(left, right, SAMPLES_PER_FRAME);
        }
        music_turn = 0;
        SignalSema(draw_turn_sema);
    }
}

static s32 start_thread(void (*function)(void *), u8 *stack)
{
    ee_thread_t thread = {0};
    thread.func = function;
    thread.stack = stack; /* the lowest address: the kernel starts the thread at its top */
    thread.stack_size = STACK_SIZE;
    thread.initial_priority = WORKER_PRIORITY;
    s32 id = CreateThread(&thread);
    if (id > 0) StartThread(id, 0);
    return id;
}

static void load_font(void)
{
    s32 got = file_load(FONT_PATH, font_text, sizeof font_text);
    int glyphs = got > 0 ? font_parse(&font, font_text, (u32)got) : 0;
    if (glyphs == 0)
        zprintf("moxtide: no font at %s; the message stays blank\n", FONT_PATH);
    else
        zprintf("moxtide: font loaded, %d glyphs\n", glyphs);
}

int main(void)
{
    zputs("moxtide: starting\n");
    load_font();
    sound_setup();
    pad_open();
    draw_setup(&font);

    vblank_sema = make_sema(0);
    music_turn_sema = make_sema(0);
    draw_turn_sema = make_sema(0);
    AddIntcHandler(CAUSE_VBLANK_START, on_vblank, 0);
    _EnableIntc(CAUSE_VBLANK_START);
    AddDmacHandler(GIF_CHANNEL, on_gif_done, 0);
    _EnableDmac(GIF_CHANNEL);

    if (start_thread(music_thread, music_stack) <= 0 || start_thread(draw_thread, draw_stack) <= 0) {
        zputs("moxtide: could not start the threads\n");
        return 1;
    }
    /* The main thread has nothing more to do; it rests while the others run. */
    for (;;) SleepThread();
}
