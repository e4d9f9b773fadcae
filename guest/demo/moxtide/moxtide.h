/* What the parts of Moxtide share: the screen layout, the font, the tune,
 * the IOP services and the drawing of one frame. */
#ifndef MOXTIDE_H
#define MOXTIDE_H

#include "zorvan_guest.h"

#define SCREEN_WIDTH 640
#define SCREEN_HEIGHT 448

/* The message and where it stands: glyph pixels drawn SCALE x SCALE. */
#define MESSAGE "MOXTIDE ON ZORVAN"
#define TEXT_X 116
#define TEXT_Y 40
#define TEXT_SCALE 4
#define TEXT_ADVANCE (6 * TEXT_SCALE)

/* Glyphs of the font: 5 x 7, one byte per row, bit 4 the leftmost column. */
#define GLYPH_ROWS 7
#define GLYPH_COLUMNS 5
typedef struct {
    u8 rows[128][GLYPH_ROWS];
    u8 known[128];
} font_t;

/* Reads the font's text form; returns the number of glyphs it held. */
int font_parse(font_t *font, const char *text, u32 length);

/* The tune, 48 kHz: fills `count` samples of each channel for the samples
 * starting at `position`. */
#define TUNE_RATE 48000
#define SAMPLES_PER_FRAME 800
void tune_render(s16 *left, s16 *right, u32 count, u32 position);

/* IOP services through SIF RPC. file_load answers the bytes read, or -1. */
s32 file_load(const char *path, void *buffer, u32 size);
void sound_setup(void);
void sound_stream(const s16 *left, const s16 *right, u32 count);
void pad_open(void);
/* True while the Cross button of pad 1 is held. */
int pad_cross_held(void);

/* Drawing: set-up once, then one frame through VIF1/VU1 and a GIF chain. */
void draw_setup(const font_t *font);
void draw_frame(u32 frame, int highlight);

#endif
