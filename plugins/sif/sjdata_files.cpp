// sjdata driver hooks: the data file needs the disc reader, so each call says so and fails.
#include "plugins/sif/sjdata_files.h"

std::string SjdataDataFile;

namespace {

s32 notServed() {
    NimbrelPrint("[SjDATA:    ] sjdata files are not served yet\n");
    return -1;
}

}  // namespace

s32 SjdataOpen(const char*, s32) { return notServed(); }
s32 SjdataClose(s32) { return notServed(); }
s32 SjdataRead(s32, const GuestBlock&, u32) { return notServed(); }
s32 SjdataWrite(s32, const GuestBlock&, u32) { return notServed(); }
s32 SjdataSeek(s32, s32, s32) { return notServed(); }
