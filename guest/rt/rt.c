/* Serial-line printing, self-checks and the memory helpers the compiler may call. */
#include <stdarg.h>

#include "zorvan_guest.h"

/* Failure count shared by zcheck, zcheck_eq, zfailures and zdone; nothing here resets it. */
static int failures;

void zputc(char c) { ZG_REG8(ZG_SERIAL_OUT) = (u8)c; }

void zputs(const char *text)
{
    while (*text) zputc(*text++);
}

/* Collects digits least significant first, then prints them in reverse after left padding to
   `width`. For example, 255 in base 16 with width 4 and pad '0' collects "ff" and prints "00ff".
   Twenty-four slots hold the 20 decimal digits of the largest u64. */
static void put_unsigned(u64 value, unsigned base, int width, char pad)
{
    char digits[24];
    int count = 0;
    /* The do-while makes a zero value still print one "0" digit. */
    do {
        unsigned digit = (unsigned)(value % base);
        digits[count++] = (char)(digit < 10 ? '0' + digit : 'a' + digit - 10);
        value /= base;
    } while (value != 0);
    while (width-- > count) zputc(pad);
    while (count > 0) zputc(digits[--count]);
}

/* Supports %c %s %d %u %x with an optional 0/width and the l/ll sizes. */
void zprintf(const char *format, ...)
{
    va_list args;
    va_start(args, format);
    for (const char *p = format; *p; ++p) {
        if (*p != '%') {
            zputc(*p);
            continue;
        }
        ++p;
        char pad = ' ';
        int width = 0;
        int longs = 0;
        /* A leading '0' picks zero padding, and the same digit then adds 0 to the width in the
           loop below. */
        if (*p == '0') pad = '0';
        while (*p >= '0' && *p <= '9') width = width * 10 + (*p++ - '0');
        while (*p == 'l') {
            ++longs;
            ++p;
        }
        switch (*p) {
        case 'c': zputc((char)va_arg(args, int)); break;
        case 's': zputs(va_arg(args, const char *)); break;
        case 'd': {
            /* The number of 'l' letters picks the argument size: none reads int, one reads long,
               two or more read s64. */
            s64 value = longs >= 2 ? va_arg(args, s64) : longs ? va_arg(args, long) : va_arg(args, int);
            if (value < 0) {
                /* The sign is written before padding, so the width counts digits only: -5 with
                   %03d prints "-005". */
                zputc('-');
                value = -value;
            }
            put_unsigned((u64)value, 10, width, pad);
            break;
        }
        case 'u':
        case 'x': {
            u64 value = longs >= 2 ? va_arg(args, u64) : longs ? va_arg(args, unsigned long) : va_arg(args, unsigned);
            put_unsigned(value, *p == 'x' ? 16 : 10, width, pad);
            break;
        }
        case '%': zputc('%'); break;
        /* An unknown conversion letter prints '?' and takes no argument. */
        default: zputc('?'); break;
        }
    }
    va_end(args);
}

void zcheck(int passed, const char *name)
{
    if (passed) return;
    ++failures;
    zprintf("FAIL %s\n", name);
}

void zcheck_eq(u64 actual, u64 expected, const char *name)
{
    if (actual == expected) return;
    ++failures;
    zprintf("FAIL %s: got 0x%llx, expected 0x%llx\n", name, actual, expected);
}

void zcheck_quadwords(const char *const *names, const u64 *results, const u64 *expected, u32 count)
{
    for (u32 i = 0; i < count; ++i) {
        /* Each result spans two u64 words, the low half at index 0 and the high half at index 1,
           and it prints high first. */
        const u64 *result = results + 2 * i, *wanted = expected + 2 * i;
        zcheck_eq(result[0], wanted[0], names[i]);
        zcheck_eq(result[1], wanted[1], names[i]);
        zprintf("%s %016llx_%016llx\n", names[i], result[1], result[0]);
    }
}

int zfailures(void) { return failures; }

/* Returns the failure count so that the caller can exit with it. */
int zdone(void)
{
    if (failures == 0) zputs("PASS\n");
    else zprintf("%d FAILED\n", failures);
    return failures;
}

/* Works byte by byte, and memcpy copies forward from the first byte. */
void *memset(void *dest, int value, unsigned long size)
{
    u8 *d = dest;
    while (size--) *d++ = (u8)value;
    return dest;
}

void *memcpy(void *dest, const void *src, unsigned long size)
{
    u8 *d = dest;
    const u8 *s = src;
    while (size--) *d++ = *s++;
    return dest;
}
