// Disc file driver hooks: no disc reader yet, so each call says so and fails.
#include "plugins/sif/disc_files.h"

namespace {

s32 notServed() {
    NimbrelPrint("             disc files are not served yet\n");
    return -1;
}

}  // namespace

s64 DiscFileSize(const char*) { return -1; }
s32 DiscFileOpen(const char*) { return notServed(); }
s32 DiscFileClose(s32) { return notServed(); }
s32 DiscFileRead(s32, const GuestBlock&, u32) { return notServed(); }
s32 DiscFileWrite(s32, const GuestBlock&, u32) { return notServed(); }
s32 DiscFileSeek(s32, s32, s32) { return notServed(); }
