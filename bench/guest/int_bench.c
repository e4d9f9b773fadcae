/* Integer-heavy work for the interpreter benchmark: a sieve, a table-driven
 * checksum, an insertion sort and 64-bit mixing, repeated. Checks its results
 * so that a wrong interpreter cannot look fast. */
#include "zorvan_guest.h"

#define SIEVE_SIZE 65536
#define SORT_SIZE 512
#define ROUNDS 120

static u8 composite[SIEVE_SIZE];
static u32 crc_table[256];
static s32 numbers[SORT_SIZE];

static u32 sieve(void)
{
    u32 count = 0;
    memset(composite, 0, sizeof composite);
    for (u32 i = 2; i < SIEVE_SIZE; ++i) {
        if (composite[i]) continue;
        ++count;
        /* Marking starts at i*2, whose largest value is 131070, so u32 never overflows. */
        for (u32 j = i * 2; j < SIEVE_SIZE; j += i) composite[j] = 1;
    }
    return count;
}

static void make_crc_table(void)
{
    for (u32 n = 0; n < 256; ++n) {
        u32 c = n;
        /* Builds the reflected CRC-32 table for polynomial 0xEDB88320, one entry per byte value. */
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        crc_table[n] = c;
    }
}

static u32 crc32(const u8 *data, u32 length)
{
    u32 c = 0xFFFFFFFFu;
    for (u32 i = 0; i < length; ++i) c = crc_table[(c ^ data[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

static u32 sort_and_sum(u32 seed)
{
    for (int i = 0; i < SORT_SIZE; ++i) {
        seed = seed * 1103515245u + 12345u;
        /* Shifting by 8 leaves 24 bits, so every value is non-negative, from 0 to 16777215. */
        numbers[i] = (s32)(seed >> 8);
    }
    for (int i = 1; i < SORT_SIZE; ++i) {
        s32 value = numbers[i];
        int j = i - 1;
        while (j >= 0 && numbers[j] > value) {
            numbers[j + 1] = numbers[j];
            --j;
        }
        numbers[j + 1] = value;
    }
    /* Rechecks the order so that a miscompared branch fails the run instead of only changing the
       checksum. */
    for (int i = 1; i < SORT_SIZE; ++i)
        if (numbers[i - 1] > numbers[i]) return 0;
    return (u32)numbers[SORT_SIZE / 2];
}

static u64 mix64(u64 x, int rounds)
{
    for (int i = 0; i < rounds; ++i) {
        x ^= x >> 31;
        x += x << 7;
        x ^= x >> 17;
        x += 0x9E3779B97F4A7C15ull;
    }
    return x;
}

int main(void)
{
    make_crc_table();
    u32 checksum = 0;
    for (int round = 0; round < ROUNDS; ++round) {
        u32 primes = sieve();
        /* There are 6542 primes below 65536; any other count means an instruction gave a wrong
           result. */
        if (primes != 6542) {
            zprintf("bench: sieve found %u primes\n", primes);
            return 1;
        }
        checksum ^= crc32(composite, SIEVE_SIZE);
        /* Seeding with round+1 gives each round different numbers to sort. */
        if (sort_and_sum((u32)round + 1) == 0) {
            zputs("bench: sort failed\n");
            return 2;
        }
        /* The 20000 rounds of 64-bit shifts and adds dominate the run time; only the low 32 bits
           are kept. */
        checksum ^= (u32)mix64(checksum, 20000);
    }
    zprintf("bench checksum %x\n", checksum);
    return 0;
}
