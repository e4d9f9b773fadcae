/* The OSD configuration answers the console's defaults (English, 4:3, RGB)
 * and keeps what SetOsdConfigParam stores; the extended block (call 111,
 * GetOsdConfigParam2) answers too. GetCop0 reads the COP0 register numbered
 * by a0; iFlushCache returns; SetVSyncFlag has the kernel set a word at each
 * V-blank start.
 */
#include "zorvan_guest.h"

#define OSD_SCREEN_MASK 0x6       /* bits 1-2: 0 = 4:3 */
#define OSD_VIDEO_RGB_MASK 0x8    /* bit 3: 0 = RGB */
#define OSD_NOT_JAPANESE 0x10     /* bit 4 */
#define OSD_LANGUAGE_SHIFT 16     /* bits 16-20: 1 = English */
#define OSD_LANGUAGE_MASK 0x1F
#define OSD_ENGLISH 1
#define SPIN_LIMIT 4000000

static u32 read_cop0_status(void)
{
    u32 value;
    __asm__ volatile("mfc0 %0, $12" : "=r"(value));
    return value;
}

static u32 read_cop0_prid(void)
{
    u32 value;
    __asm__ volatile("mfc0 %0, $15" : "=r"(value));
    return value;
}

int main(void)
{
    u32 config = 0xFFFFFFFF;
    GetOsdConfigParam(&config);
    zcheck_eq((config >> OSD_LANGUAGE_SHIFT) & OSD_LANGUAGE_MASK, OSD_ENGLISH, "English");
    zcheck_eq(config & OSD_SCREEN_MASK, 0, "4:3");
    zcheck_eq(config & OSD_VIDEO_RGB_MASK, 0, "RGB");
    zcheck_eq(config & OSD_NOT_JAPANESE, OSD_NOT_JAPANESE, "not Japanese");

    u32 changed = (config & ~(OSD_LANGUAGE_MASK << OSD_LANGUAGE_SHIFT)) | (3u << OSD_LANGUAGE_SHIFT) | 4;
    SetOsdConfigParam(&changed);
    u32 again = 0;
    GetOsdConfigParam(&again);
    zcheck_eq(again, changed, "Get answers what Set stored");

    u8 block[8];
    memset(block, 0xEE, sizeof block);
    zcheck_eq(GetOsdConfigParam2(block, 4, 0), 0, "GetOsdConfigParam2 answers");
    zcheck(block[0] == 0 && block[3] == 0 && block[4] == 0xEE, "four bytes of defaults, nothing beyond");
    u8 stored[2] = {0x12, 0x34};
    SetOsdConfigParam2(stored, 2, 1);
    GetOsdConfigParam2(block, 4, 0);
    zcheck(block[0] == 0 && block[1] == 0x12 && block[2] == 0x34, "the extended block keeps what is set");

    zcheck_eq((u32)GetCop0(12), read_cop0_status(), "GetCop0(12) is Status");
    zcheck_eq((u32)GetCop0(15), read_cop0_prid(), "GetCop0(15) is PRId");

    iFlushCache(0);

    volatile u32 flag = 0;
    volatile u64 csr = 0;
    SetVSyncFlag((u32 *)&flag, (u64 *)&csr);
    for (u32 spin = 0; spin < SPIN_LIMIT && flag == 0; ++spin) {
    }
    zcheck_eq(flag, 1, "the V-blank flag word is set");
    SetVSyncFlag(0, 0);
    return zdone();
}
/* ZORVAN_EXPECT_OUTPUT PASS */
