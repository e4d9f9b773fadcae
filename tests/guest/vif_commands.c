/* The VIF command set through DMA: UNPACK formats with sign and zero
 * extension, masking with the row and column registers, the addition modes,
 * the write cycle (skipping and filling), an UNPACK whose data come in a
 * second transfer, and the VIF registers read back at 0x10003800 (VIF0) and
 * 0x10003C00 (VIF1): VIF1's double buffer, MARK, a VIFcode waiting for
 * data, FBRST's reset. VU0 data memory is read back through VLQI. */
#include "zorvan_guest.h"
#include "zorvan_packets.h"

/* VIF0_REG and VIF1_REG reach a VIF register by its byte offset from the bank base; the row and
   column registers step by 0x10 each, so R3 is R0 + 0x30 and C2 is C0 + 0x20. */
#define VIF0_REG(offset) ZG_REG32(0x10003800 + (offset))
#define VIF1_REG(offset) ZG_REG32(0x10003C00 + (offset))
enum { STAT = 0x00, FBRST = 0x10, MARK = 0x30, CYCLE = 0x40, MODE = 0x50, NUM = 0x60, MASK = 0x70, CODE = 0x80,
       ITOPS = 0x90, BASE = 0xA0, OFST = 0xB0, TOPS = 0xC0, ITOP = 0xD0, TOP = 0xE0, R0 = 0x100, C0 = 0x140 };
/* STAT_VPS masks STAT's low two bits; the checks read 1 there as a VIFcode waiting for data and 0
   as idle. */
#define STAT_VPS 3
#define STAT_MRK 0x40
#define STAT_DBF 0x80

/* STMASK takes one data word after it, and STROW and STCOL take four, which is why each is
   followed by zg_vif_put or put4. */
#define VIF_ITOP(v) zg_vif_code(0x04, 0, (v))
#define VIF_STMOD(m) zg_vif_code(0x05, 0, (m))
#define VIF_MSCALF(pair) zg_vif_code(0x15, 0, (pair))
#define VIF_STMASK zg_vif_code(0x20, 0, 0)
#define VIF_STROW zg_vif_code(0x30, 0, 0)
#define VIF_STCOL zg_vif_code(0x31, 0, 0)
#define VIF_UNPACK(cmd, num, address) zg_vif_code((cmd), (num), (address))
/* USN goes into an UNPACK's address immediate to zero-extend instead of sign-extend (S16 0x8888
   reads back 0x8888), and MASKED goes into the command so the MASK register applies. */
#define USN 0x4000
#define MASKED 0x10
enum { S8 = 0x62, S16 = 0x61, V2_8 = 0x66, V3_16 = 0x69, V4_32 = 0x6C, V4_8 = 0x6E, V4_5 = 0x6F };

/* Every step's stream writes into this one buffer; quadword holds the VU0 data quadword read_vu0
   fetches. */
static u32 stream[256] __attribute__((aligned(16)));
static u64 quadword[2] __attribute__((aligned(16)));

/* Sends the stream as built so far (padded to quadwords) on channel 0 or 1. */
static void send(zg_vif_stream_t *s, int vif1)
{
    /* zg_vif_finish pads to whole quadwords and returns the count for QWC; FlushCache(0) writes
       the built stream out to memory before the channel reads it. */
    const u32 quadwords = zg_vif_finish(s);
    FlushCache(0);
    if (vif1) {
        ZG_D1_MADR = (u32)(unsigned long)stream;
        ZG_D1_QWC = quadwords;
        zg_dma_start(&ZG_D1_CHCR, ZG_CHCR_NORMAL);
    } else {
        ZG_D0_MADR = (u32)(unsigned long)stream;
        ZG_D0_QWC = quadwords;
        zg_dma_start(&ZG_D0_CHCR, ZG_CHCR_NORMAL);
    }
    /* Resetting count lets the next step build from the start of stream again; callers check
       results right after send returns. */
    s->count = 0;
}

static void put4(zg_vif_stream_t *s, u32 a, u32 b, u32 c, u32 d)
{
    zg_vif_put(s, a);
    zg_vif_put(s, b);
    zg_vif_put(s, c);
    zg_vif_put(s, d);
}

/* VU0 data quadword `index` into quadword[] through VF5. */
static void read_vu0(u32 index)
{
    /* VI1 takes the index, VLQI loads that VU0 data quadword into VF5, and SQC2 stores VF5 into
       quadword, so VF5 and VI1 are overwritten on every read. */
    __asm__ volatile("ctc2 %1, $vi1\n\t"
                     "vlqi.xyzw $vf5, ($vi1++)\n\t"
                     "sqc2 $vf5, 0(%0)"
                     :
                     : "r"(quadword), "r"(index)
                     : "memory");
}

static void check_vu0(u32 index, u32 x, u32 y, u32 z, u32 w, const char *name)
{
    read_vu0(index);
    /* quadword[0] holds x in its low 32 bits and y in its high ones, quadword[1] holds z and w;
       check_vu0(1, 0x8888, ...) compares quadword[0] with 0x0000888800008888. */
    zcheck_eq(quadword[0], ((u64)y << 32) | x, name);
    zcheck_eq(quadword[1], ((u64)w << 32) | z, name);
}

/* VU0 quadwords 0-39 all ones. */
static void fill_vu0(zg_vif_stream_t *s)
{
    /* Cycle and write length 4 and 4 put the 40 vectors (160 words) in quadwords 0-39 back to
       back, so any field a later step skips or protects reads 0xFFFFFFFF. */
    zg_vif_put(s, ZG_VIF_STCYCL(4, 4));
    zg_vif_put(s, VIF_UNPACK(V4_32, 40, 0));
    for (u32 i = 0; i < 160; ++i) zg_vif_put(s, 0xFFFFFFFF);
    send(s, 0);
}

static void formats(zg_vif_stream_t *s)
{
    /* Scalar formats broadcast to all four fields and V2 repeats x y into z w; V2-8 0x9988
       sign-extends to 0xffffff88, 0xffffff99, 0xffffff88, 0xffffff99 at quadword 2. */
    zg_vif_put(s, VIF_UNPACK(S8, 1, 0));
    zg_vif_put(s, 0x88);
    zg_vif_put(s, VIF_UNPACK(S16, 1, 1 | USN));
    zg_vif_put(s, 0x8888);
    zg_vif_put(s, VIF_UNPACK(V2_8, 1, 2));
    zg_vif_put(s, 0x9988);
    zg_vif_put(s, VIF_UNPACK(V3_16, 1, 3));
    zg_vif_put(s, 0x99998888);
    /* V3-16 needs six bytes, so z (0xAAAA) comes in the low half of a second word, and the check
       expects w 0. */
    zg_vif_put(s, 0xAAAA);
    zg_vif_put(s, VIF_UNPACK(V4_8, 1, 4 | USN));
    zg_vif_put(s, 0xBBAA9988);
    zg_vif_put(s, VIF_UNPACK(V4_5, 1, 5));
    zg_vif_put(s, 0xFFFF);
    send(s, 0);
    check_vu0(0, 0xffffff88, 0xffffff88, 0xffffff88, 0xffffff88, "S8 sign-extended to every field");
    check_vu0(1, 0x8888, 0x8888, 0x8888, 0x8888, "S16 zero-extended");
    check_vu0(2, 0xffffff88, 0xffffff99, 0xffffff88, 0xffffff99, "V2-8 repeats x y");
    check_vu0(3, 0xffff8888, 0xffff9999, 0xffffaaaa, 0, "V3-16 with w 0");
    check_vu0(4, 0x88, 0x99, 0xaa, 0xbb, "V4-8 zero-extended");
    check_vu0(5, 0xf8, 0xf8, 0xf8, 0x80, "V4-5");
}

static void masks_and_modes(zg_vif_stream_t *s)
{
    zg_vif_put(s, VIF_STROW);
    put4(s, 0x10, 0x20, 0x30, 0x40);
    zg_vif_put(s, VIF_STCOL);
    put4(s, 0xC0, 0xC1, 0xC2, 0xC3);
    zg_vif_put(s, VIF_STMASK);
    /* Two mask bits per field from x upward: 0x39 gives x 1, y 2, z 3 and w 0; with MODE 1 the w
       data 4 plus row 0x40 gives 0x44. */
    zg_vif_put(s, 0x39); /* x row, y column, z protected, w data */
    zg_vif_put(s, VIF_STMOD(1));
    zg_vif_put(s, VIF_UNPACK(V4_32 | MASKED, 1, 8));
    put4(s, 1, 2, 3, 4);
    zg_vif_put(s, VIF_STMASK);
    zg_vif_put(s, 0);
    /* In MODE 2 each vector is added to the row registers and the sum stored back into them:
       0x10-0x40 plus 1 gives 0x11-0x41 at quadword 9, then 0x12-0x42 at quadword 10, which R0 and
       R3 then hold. */
    zg_vif_put(s, VIF_STMOD(2));
    zg_vif_put(s, VIF_UNPACK(V4_32 | MASKED, 2, 9));
    put4(s, 1, 1, 1, 1);
    put4(s, 1, 1, 1, 1);
    send(s, 0);
    check_vu0(8, 0x10, 0xC0, 0xFFFFFFFF, 0x44, "mask row, column, protect, data with offset");
    check_vu0(9, 0x11, 0x21, 0x31, 0x41, "difference, first vector");
    check_vu0(10, 0x12, 0x22, 0x32, 0x42, "difference, second vector");
    zcheck_eq(VIF0_REG(R0), 0x12, "R0 keeps the difference sum");
    zcheck_eq(VIF0_REG(R0 + 0x30), 0x42, "R3 keeps the difference sum");
    zcheck_eq(VIF0_REG(MODE), 2, "MODE");
}

static void write_cycle(zg_vif_stream_t *s)
{
    /* MODE 0 stops the rows from adding in; with every field from the column register, write n of
       each cycle takes column n. */
    zg_vif_put(s, VIF_STMOD(0));
    zg_vif_put(s, VIF_STMASK);
    zg_vif_put(s, 0xAAAAAAAA); /* every field from the column register */
    zg_vif_put(s, VIF_STCOL);
    put4(s, 1, 2, 3, 4);
    zg_vif_put(s, ZG_VIF_STCYCL(2, 1)); /* skip one quadword after each */
    /* CL 2 WL 1 writes quadwords 16, 18, 20 and 22, each taking column 0 (value 1), and leaves 17
       at the all-ones background; all 16 data words are still consumed. */
    zg_vif_put(s, VIF_UNPACK(V4_32 | MASKED, 4, 16));
    for (u32 i = 0; i < 16; ++i) zg_vif_put(s, i);
    zg_vif_put(s, ZG_VIF_STCYCL(1, 3)); /* one from the data, two filled */
    /* With WL 3 and CL 1, NUM 3 counts written quadwords 24-26, but only the first reads data (one
       vector of four words); row 2 takes column 2, value 3. */
    zg_vif_put(s, VIF_UNPACK(V4_32 | MASKED, 3, 24));
    put4(s, 0, 0, 0, 0);
    zg_vif_put(s, ZG_VIF_MARK(0x31));
    send(s, 0);
    check_vu0(16, 1, 1, 1, 1, "CL 2 WL 1: first write");
    check_vu0(17, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, "CL 2 WL 1: skipped quadword");
    check_vu0(22, 1, 1, 1, 1, "CL 2 WL 1: fourth write");
    check_vu0(24, 1, 1, 1, 1, "CL 1 WL 3: row 0");
    check_vu0(26, 3, 3, 3, 3, "CL 1 WL 3: row 2, filled");
    zcheck_eq(VIF0_REG(MARK), 0x31, "filling read one vector of data, then MARK");
}

/* An UNPACK whose second vector comes with the next transfer waits for it. */
static void split_transfer(zg_vif_stream_t *s)
{
    /* STMASK 0 clears write_cycle's mask; the UNPACK asks for two vectors but this transfer brings
       one, so VIF0 stops in the middle of the command. */
    put4(s, VIF_STMASK, 0, ZG_VIF_STCYCL(4, 4), VIF_UNPACK(V4_32, 2, 32));
    put4(s, 5, 6, 7, 8);
    send(s, 0);
    zcheck_eq(VIF0_REG(STAT) & STAT_VPS, 1, "VIF0 waits for data");
    zcheck_eq(VIF0_REG(CODE), VIF_UNPACK(V4_32, 2, 32), "CODE holds the waiting UNPACK");
    zcheck_eq(VIF0_REG(NUM), 2, "NUM holds its vectors");
    put4(s, 9, 10, 11, 12);
    /* The MARK is padded with NOPs to a whole quadword; reading it back proves the waiting UNPACK
       finished first. */
    put4(s, ZG_VIF_MARK(0x5A), ZG_VIF_NOP, ZG_VIF_NOP, ZG_VIF_NOP);
    send(s, 0);
    check_vu0(32, 5, 6, 7, 8, "first vector");
    check_vu0(33, 9, 10, 11, 12, "second vector, from the second transfer");
    zcheck_eq(VIF0_REG(STAT) & STAT_VPS, 0, "VIF0 idle again");
    zcheck_eq(VIF0_REG(MARK), 0x5A, "the MARK after it decoded");
}

/* VIF1's registers: those the commands set, the double buffer across
 * microprogram starts, and a VIFcode waiting for data until a reset. */
static void vif1_registers(zg_vif_stream_t *s)
{
    /* Two pairs at pair 0 give MSCAL a program that ends at once; the commands after it load
       registers that are all read back below. */
    zg_vif_put(s, ZG_VIF_MPG(2, 0));
    put4(s, 0x8000033C, 0x400002FF, 0x8000033C, 0x000002FF); /* NOP with the E bit, NOP */
    zg_vif_put(s, VIF_STROW);
    put4(s, 0xA0, 0xA1, 0xA2, 0xA3);
    zg_vif_put(s, VIF_STCOL);
    put4(s, 0xB0, 0xB1, 0xB2, 0xB3);
    zg_vif_put(s, VIF_STMASK);
    zg_vif_put(s, 0x12345678);
    zg_vif_put(s, VIF_STMOD(1));
    zg_vif_put(s, ZG_VIF_STCYCL(3, 8));
    zg_vif_put(s, VIF_ITOP(0x2B));
    zg_vif_put(s, ZG_VIF_BASE(0x20));
    zg_vif_put(s, ZG_VIF_OFFSET(0x1C0));
    zg_vif_put(s, ZG_VIF_MSCAL(0));
    zg_vif_put(s, ZG_VIF_MARK(0xBEEF));
    send(s, 1);
    zcheck_eq(VIF1_REG(R0 + 0x10), 0xA1, "R1");
    zcheck_eq(VIF1_REG(R0 + 0x30), 0xA3, "R3");
    zcheck_eq(VIF1_REG(C0), 0xB0, "C0");
    zcheck_eq(VIF1_REG(C0 + 0x20), 0xB2, "C2");
    zcheck_eq(VIF1_REG(MASK), 0x12345678, "MASK");
    zcheck_eq(VIF1_REG(MODE), 1, "MODE");
    /* CYCLE holds WL in bits 8-15 and CL in bits 0-7, so STCYCL(3, 8) reads back 0x0803. */
    zcheck_eq(VIF1_REG(CYCLE), 0x0803, "CYCLE");
    zcheck_eq(VIF1_REG(ITOPS), 0x2B, "ITOPS");
    zcheck_eq(VIF1_REG(ITOP), 0x2B, "ITOP from ITOPS at MSCAL");
    zcheck_eq(VIF1_REG(BASE), 0x20, "BASE");
    zcheck_eq(VIF1_REG(OFST), 0x1C0, "OFST");
    /* From BASE 0x20 and OFFSET 0x1C0, MSCAL leaves TOP 0x20 and TOPS 0x20 + 0x1C0 = 0x1E0 with
       DBF set; MSCALF swaps them and clears DBF. */
    zcheck_eq(VIF1_REG(TOP), 0x20, "TOP: the first buffer");
    zcheck_eq(VIF1_REG(TOPS), 0x1E0, "TOPS: the second buffer next");
    zcheck_eq(VIF1_REG(STAT), STAT_DBF | STAT_MRK, "STAT: DBF and MRK");
    zcheck_eq(VIF1_REG(MARK), 0xBEEF, "MARK");
    zcheck_eq(VIF1_REG(CODE), ZG_VIF_MARK(0xBEEF), "CODE: the last VIFcode");

    zg_vif_put(s, VIF_MSCALF(0));
    send(s, 1);
    zcheck_eq(VIF1_REG(TOP), 0x1E0, "TOP: the second buffer");
    zcheck_eq(VIF1_REG(TOPS), 0x20, "TOPS: back to the first");
    zcheck_eq(VIF1_REG(STAT) & STAT_DBF, 0, "DBF cleared");

    VIF1_REG(MARK) = 7;
    zcheck_eq(VIF1_REG(STAT) & STAT_MRK, 0, "writing MARK clears MRK");

    /* An UNPACK with NUM 0 and no data leaves VIF1 waiting, NUM reading 256; writing 1 to FBRST
       drops that command so the MARK after it can run. */
    put4(s, ZG_VIF_NOP, ZG_VIF_NOP, ZG_VIF_STCYCL(4, 4), VIF_UNPACK(S8, 0, 0));
    send(s, 1);
    zcheck_eq(VIF1_REG(STAT) & STAT_VPS, 1, "UNPACK without data waits");
    zcheck_eq(VIF1_REG(CODE), 0x62000000, "CODE of the waiting UNPACK");
    zcheck_eq(VIF1_REG(NUM), 256, "NUM 0 reads 256 on VIF1");
    VIF1_REG(FBRST) = 1;
    zcheck_eq(VIF1_REG(STAT) & STAT_VPS, 0, "reset drops it");
    put4(s, ZG_VIF_MARK(0x66), ZG_VIF_NOP, ZG_VIF_NOP, ZG_VIF_NOP);
    send(s, 1);
    zcheck_eq(VIF1_REG(MARK), 0x66, "the next VIFcode runs after the reset");
}

int main(void)
{
    /* The stream's capacity is counted in words (256). Step order matters: fill_vu0 lays the
       background the later checks read, and the mask, mode and cycle each step sets stay in force
       for the next. */
    zg_vif_stream_t s = {stream, 0, sizeof stream / 4};
    fill_vu0(&s);
    formats(&s);
    masks_and_modes(&s);
    write_cycle(&s);
    split_transfer(&s);
    vif1_registers(&s);
    return zdone();
}
