/* The bitmap font's text form, as loaded from the host folder. */
#include "moxtide.h"

static int is_row_char(char c) { return c == '#' || c == '.'; }

/* The line starting at text[*at], without its line feed; moves *at past it. */
static u32 next_line(const char *text, u32 length, u32 *at, const char **line)
{
    *line = text + *at;
    u32 start = *at;
    while (*at < length && text[*at] != '\n') ++*at;
    u32 size = *at - start;
    if (*at < length) ++*at;
    return size;
}

static int read_row(const char *line, u32 size, u8 *row)
{
    if (size < GLYPH_COLUMNS) return 0;
    *row = 0;
    for (u32 c = 0; c < GLYPH_COLUMNS; ++c) {
        if (!is_row_char(line[c])) return 0;
        if (line[c] == '#') *row |= (u8)(1u << (GLYPH_COLUMNS - 1 - c));
    }
    return 1;
}

int font_parse(font_t *font, const char *text, u32 length)
{
    memset(font, 0, sizeof *font);
    int glyphs = 0;
    u32 at = 0;
    while (at < length) {
        const char *line;
        u32 size = next_line(text, length, &at, &line);
        if (size != 1 || line[0] == '#' || (u8)line[0] >= 128) continue; /* comments and blanks */
        u8 code = (u8)line[0];
        u8 rows[GLYPH_ROWS];
        int complete = 1;
        for (int r = 0; r < GLYPH_ROWS && complete; ++r) {
            const char *row_line;
            u32 row_size = next_line(text, length, &at, &row_line);
            complete = read_row(row_line, row_size, &rows[r]);
        }
        if (!complete) break; /* a cut file: keep the glyphs read so far */
        memcpy(font->rows[code], rows, GLYPH_ROWS);
        font->known[code] = 1;
        ++glyphs;
    }
    return glyphs;
}
