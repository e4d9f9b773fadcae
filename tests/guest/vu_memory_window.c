/* The EE's window on the vector units' memories (0x11000000: VU0 micro and
 * data, VU1 micro and data) at every access width, a VU0 microprogram written
 * and fed through it, and the VIFs' FIFO windows (0x10004000, 0x10005000)
 * fed by 128-bit stores. */
#include "zorvan_guest.h"
#include "zorvan_packets.h"

#define VU0_MICRO 0x11000000u
#define VU0_DATA 0x11004000u
#define VU1_MICRO 0x11008000u
#define VU1_DATA 0x1100C000u
#define VIF0_FIFO 0x10004000u
#define VIF1_FIFO 0x10005000u
#define VIF0_CYCLE ZG_REG32(0x10003840)
#define VIF1_CYCLE ZG_REG32(0x10003C40)

#define W(address) (*(volatile u32 *)(unsigned long)(address))
#define D(address) (*(volatile u64 *)(unsigned long)(address))
#define H(address) (*(volatile u16 *)(unsigned long)(address))
#define B(address) (*(volatile u8 *)(unsigned long)(address))

/* 128-bit store and load through t0. */
static void store_quadword(u32 address, const u64 *value)
{
    __asm__ volatile("lq $8, 0(%0)\n\tsq $8, 0(%1)" : : "r"(value), "r"(address) : "$8", "memory");
}

static void load_quadword(u32 address, u64 *value)
{
    __asm__ volatile("lq $8, 0(%0)\n\tsq $8, 0(%1)" : : "r"(address), "r"(value) : "$8", "memory");
}

static u64 quadword[2] __attribute__((aligned(16)));

/* Every width, in each of the four memories, near its start and its end. */
static void every_width(void)
{
    static const struct {
        u32 base, size;
        const char *name;
    } memories[] = {
        {VU0_MICRO, 0x1000, "VU0 micro"},
        {VU0_DATA, 0x1000, "VU0 data"},
        {VU1_MICRO, 0x4000, "VU1 micro"},
        {VU1_DATA, 0x4000, "VU1 data"},
    };
    for (u32 m = 0; m < sizeof memories / sizeof memories[0]; ++m) {
        const u32 at = memories[m].base + memories[m].size - 0x20;
        zprintf("%s\n", memories[m].name);
        B(at) = 0x5A;
        zcheck_eq(B(at), 0x5A, "byte");
        H(at + 2) = 0xBEEF;
        zcheck_eq(H(at + 2), 0xBEEF, "halfword");
        zcheck_eq(W(at), 0xBEEF005A, "word over the byte and halfword");
        D(at + 8) = 0x0123456789ABCDEFull;
        zcheck_eq(D(at + 8), 0x0123456789ABCDEFull, "doubleword");
        zcheck_eq(W(at + 12), 0x01234567, "upper word of the doubleword");
        quadword[0] = 0x1111222233334444ull;
        quadword[1] = 0x5555666677778888ull;
        store_quadword(at + 0x10, quadword);
        quadword[0] = quadword[1] = 0;
        load_quadword(at + 0x10, quadword);
        zcheck_eq(quadword[0], 0x1111222233334444ull, "quadword low");
        zcheck_eq(quadword[1], 0x5555666677778888ull, "quadword high");
        W(memories[m].base) = 0xCAFE0000 + m;
        zcheck_eq(W(memories[m].base), 0xCAFE0000 + m, "first word");
    }
    /* The memories are distinct. */
    zcheck_eq(W(VU0_MICRO), 0xCAFE0000, "VU0 micro kept its word");
    zcheck_eq(W(VU1_DATA), 0xCAFE0003, "VU1 data kept its word");
    /* VU0's 4 KiB repeat through their 16 KiB region. */
    W(VU0_DATA + 0x40) = 0x600D600D;
    zcheck_eq(W(VU0_DATA + 0x1040), 0x600D600D, "VU0 data repeats every 4 KiB");
}

/* VU instruction words. */
#define VU_UPPER(funct, dest, ft, fs, fd) (((dest) << 21) | ((ft) << 16) | ((fs) << 11) | ((fd) << 6) | (funct))
#define VU_E_BIT (1u << 30)
#define VU_NOP_UPPER 0x000002FF
#define VU_ADD(fd, fs, ft) VU_UPPER(0x28, 0xF, ft, fs, fd)
#define VU_NOP_LOWER 0x8000033C
#define VU_LQ(ft, offset, is) ((0x00u << 25) | (0xFu << 21) | ((ft) << 16) | ((is) << 11) | ((offset) & 0x7FF))
#define VU_SQ(fs, offset, it) ((0x01u << 25) | (0xFu << 21) | ((it) << 16) | ((fs) << 11) | ((offset) & 0x7FF))
#define PROGRAM_PAIR 8

/* Data quadword `into` = quadword 0 + quadword 1. */
static void write_program(u32 into)
{
    const u32 program[] = {
        VU_LQ(1, 0, 0), VU_NOP_UPPER,
        VU_LQ(2, 1, 0), VU_NOP_UPPER,
        VU_NOP_LOWER,   VU_ADD(3, 1, 2),
        VU_SQ(3, into, 0), VU_NOP_UPPER | VU_E_BIT,
        VU_NOP_LOWER,   VU_NOP_UPPER,
    };
    for (u32 i = 0; i < sizeof program / 4; ++i) W(VU0_MICRO + PROGRAM_PAIR * 8 + i * 4) = program[i];
}

static void microprogram_through_the_window(void)
{
    static const u32 operands[8] = {
        0x3F800000, 0x40000000, 0x40400000, 0x40800000, /* 1, 2, 3, 4 */
        0x41200000, 0x41A00000, 0x41F00000, 0x42200000, /* 10, 20, 30, 40 */
    };
    static const u32 sum[4] = {0x41300000, 0x41B00000, 0x42040000, 0x42300000}; /* 11, 22, 33, 44 */
    for (u32 i = 0; i < 8; ++i) W(VU0_DATA + i * 4) = operands[i];
    for (u32 into = 2; into <= 3; ++into) {
        /* The second round rewrites the program: the next run must see it. */
        write_program(into);
        __asm__ volatile("vcallms %0" : : "i"(PROGRAM_PAIR * 8) : "memory");
        for (u32 lane = 0; lane < 4; ++lane) {
            zcheck_eq(W(VU0_DATA + into * 16 + lane * 4), sum[lane], into == 2 ? "sum in quadword 2" : "sum in quadword 3");
        }
    }
}

static void fifo_windows(void)
{
    /* VIF0: MPG of one pair to pair 4, all in one quadword. */
    const u64 mpg[2] = {(u64)ZG_VIF_NOP | ((u64)ZG_VIF_MPG(1, 4) << 32), 0x8765432112345678ull};
    store_quadword(VIF0_FIFO, mpg);
    zcheck_eq(D(VU0_MICRO + 4 * 8), 0x8765432112345678ull, "VIF0 FIFO: MPG reached VU0 micro memory");
    const u64 cycle0[2] = {(u64)ZG_VIF_STCYCL(3, 5), 0};
    store_quadword(VIF0_FIFO + 0x10, cycle0);
    zcheck_eq(VIF0_CYCLE & 0xFFFF, 0x0503, "VIF0 FIFO: STCYCL");

    /* VIF1: the same to VU1. */
    const u64 mpg1[2] = {(u64)ZG_VIF_STCYCL(2, 7) | ((u64)ZG_VIF_MPG(1, 6) << 32), 0x0F0E0D0C0B0A0908ull};
    store_quadword(VIF1_FIFO, mpg1);
    zcheck_eq(D(VU1_MICRO + 6 * 8), 0x0F0E0D0C0B0A0908ull, "VIF1 FIFO: MPG reached VU1 micro memory");
    zcheck_eq(VIF1_CYCLE & 0xFFFF, 0x0702, "VIF1 FIFO: STCYCL");
}

int main(void)
{
    every_width();
    microprogram_through_the_window();
    fifo_windows();
    return zdone();
}
