/* The IOP services Moxtide calls through SIF RPC: the file service for its
 * font, the sound server and SjPCM for its tune, and the pad server. */
#include "moxtide.h"
#include "sif_rpc.h"

#define FILE_SERVICE 0x80000001u
#define SOUND_SERVICE 0x80000601u
#define SJPCM_SERVICE 0x0B001337u
#define PAD_SERVICE 0x8000010Fu

enum { FILE_OPEN = 0, FILE_CLOSE = 1, FILE_READ = 2 };
enum { SPU_INIT = 1, SPU_SET_CORE = 2, ST_SET_MASTER_VOL = 0x5012 };
enum { SJPCM_INIT = 2, SJPCM_PLAY = 3, SJPCM_SETVOL = 5, SJPCM_ENQUEUE = 6 };
#define PAD_OPEN 0x80000100u
#define PAD_SECOND_AREA_WORD 68
#define PAD_BUTTONS_HIGH 11
#define PAD_CROSS 0x40 /* active low */

#define PATH_LIMIT 64
#define FILE_READ_ONLY 1

static sif_client_t file_client, sound_client, sjpcm_client, pad_client;
static u32 send[136] __attribute__((aligned(64)));
static u32 receive[16] __attribute__((aligned(64)));
/* Where the file service leaves the unaligned ends of a read. */
static u32 read_record[16] __attribute__((aligned(64)));
static u8 pad_area[0x100] __attribute__((aligned(64)));
static u8 pad_second_area[0x100] __attribute__((aligned(64)));

/* Clears the reply first, so a reply that fills no words reads as 0. Returns the reply's first
   word; the send size goes in bytes, four per word. */
static u32 call(sif_client_t *client, u32 function, u32 send_words)
{
    memset(receive, 0, sizeof receive);
    sif_call(client, function, 0, send, send_words * 4, receive, sizeof receive, 0, 0);
    return receive[0];
}

/* Each request starts from zeros, so no words left from an earlier request are sent with it. */
static void clear_send(void) { memset(send, 0, sizeof send); }

/* Opens, reads and closes in that order. Answers -1 if the bind fails or the open answers a
   negative handle; otherwise answers the read's result as it came back. */
s32 file_load(const char *path, void *buffer, u32 size)
{
    if (sif_bind(&file_client, FILE_SERVICE) != 0) return -1;
    clear_send();
    send[0] = FILE_READ_ONLY;
    char *text = (char *)&send[1];
    u32 n = 0;
    /* Paths are cut to 63 characters plus the terminator, so the path fits the 64 bytes after the
       mode word. */
    for (; path[n] && n < PATH_LIMIT - 1; ++n) text[n] = path[n];
    text[n] = 0;
    /* 1 + 64 / 4 = 17 words: the mode word and the path field. */
    s32 fd = (s32)call(&file_client, FILE_OPEN, 1 + PATH_LIMIT / 4);
    if (fd < 0) return -1;
    clear_send();
    send[0] = (u32)fd;
    send[1] = (u32)(unsigned long)buffer;
    send[2] = size;
    send[3] = (u32)(unsigned long)read_record;
    s32 got = (s32)call(&file_client, FILE_READ, 4);
    clear_send();
    send[0] = (u32)fd;
    call(&file_client, FILE_CLOSE, 1);
    return got;
}

void sound_setup(void)
{
    sif_bind(&sound_client, SOUND_SERVICE);
    clear_send();
    call(&sound_client, SPU_INIT, 2);
    /* The send buffer is not cleared between the three sound-server calls. Words set for one call
       stay in place for the next. */
    send[1] = 1; /* core 1 */
    call(&sound_client, SPU_SET_CORE, 2);
    send[1] = 1, send[2] = 0x3FFF, send[3] = 0x3FFF;
    call(&sound_client, ST_SET_MASTER_VOL, 4);

    sif_bind(&sjpcm_client, SJPCM_SERVICE);
    clear_send();
    call(&sjpcm_client, SJPCM_INIT, 1);
    send[0] = 0x3FFF;
    call(&sjpcm_client, SJPCM_SETVOL, 1);
    clear_send();
    call(&sjpcm_client, SJPCM_PLAY, 1);
}

void sound_stream(const s16 *left, const s16 *right, u32 count)
{
    clear_send();
    send[0] = (u32)(unsigned long)left;
    send[1] = (u32)(unsigned long)right;
    send[2] = count;
    send[3] = 0; /* do not wait for room */
    call(&sjpcm_client, SJPCM_ENQUEUE, 4);
}

void pad_open(void)
{
    sif_bind(&pad_client, PAD_SERVICE);
    clear_send();
    /* Buttons read active low, so the 0xFF fill makes pad_cross_held answer 0 until the server
       writes the area. */
    memset(pad_area, 0xFF, sizeof pad_area);
    send[0] = PAD_OPEN;
    send[1] = 0; /* port 1 */
    send[4] = (u32)(unsigned long)pad_area;
    send[PAD_SECOND_AREA_WORD] = (u32)(unsigned long)pad_second_area;
    /* Sends all 136 words, so that word 68, the second area's address, goes with the request. */
    call(&pad_client, 1, sizeof send / 4);
}

/* A buttons byte of 0xBF has bit 0x40 clear, so this answers 1 (held). The volatile read makes
   each call fetch the byte again. */
int pad_cross_held(void) { return !(((volatile u8 *)pad_area)[PAD_BUTTONS_HIGH] & PAD_CROSS); }
