// Binding server ids, the default handler, the plugin's identity, the IOP
// version from reset texts, and the built library's entries.
#include <dlfcn.h>

#include <cstring>
#include <set>

#include "plugins/sif/nimbrel_services.h"
#include "plugins/sif/nimbrel_version.h"
#include "sif_test_support.h"

// These entries are declared with C linkage, so the tests call the same unmangled symbols that the
// last test looks up with dlsym.
extern "C" u32 GetDllInfo(void* info);
extern "C" u32 BindModule(SifBindRecord* record);
extern "C" void SetRPCVersion(const char* text);
extern "C" void Initialize(NimbrelGetMemoryPointerFn, NimbrelSignalSemaFn, NimbrelLogFn);
extern "C" u32 Run_DVD();

namespace sif_test {
namespace {

// The ids that BindModule must recognise. The first test expects 19 distinct handlers, so adding
// an id means changing both the array size and that expected count.
constexpr u32 kHostServerIds[19] = {0x014D704E, 0x0B001337, 0x0B0110C5, 0x0BADCA11, 0x80000001, 0x80000003, 0x80000400,
                                    0x80000592, 0x80000593, 0x80000595, 0x80000596, 0x80000597, 0x8000059A, 0x80000601,
                                    0x8000010F, 0x8000011F, 0x80000100, 0x80000101, 0x80000006};

using BindingTest = SifTest;

TEST_F(BindingTest, EveryHostServerIdBindsItsOwnHandler) {
    // Handlers are collected in a set: if two ids shared one handler, the set would end with fewer
    // than 19.
    std::set<void*> handlers;
    for (u32 id : kHostServerIds) {
        SifBindRecord record{id, nullptr};
        // A known id answers 1 and fills Handler. The id is streamed in hex so that a failure
        // names the id that broke.
        EXPECT_EQ(BindModule(&record), 1u) << std::hex << id;
        EXPECT_NE(record.Handler, nullptr) << std::hex << id;
        EXPECT_NE(record.Handler, reinterpret_cast<void*>(&RPC_Default)) << std::hex << id;
        handlers.insert(record.Handler);
    }
    EXPECT_EQ(handlers.size(), 19u);
    // Binding known ids logs nothing; only unknown ids produce a line.
    EXPECT_TRUE(LogLines().empty());
}

TEST_F(BindingTest, UnknownIdGetsTheDefaultHandlerAndALogLine) {
    SifBindRecord record{0x80000002, nullptr};
    // An unknown id answers 0 but still gets RPC_Default as its handler, so the record is never
    // left with a null handler.
    EXPECT_EQ(BindModule(&record), 0u);
    EXPECT_EQ(record.Handler, reinterpret_cast<void*>(&RPC_Default));
    ASSERT_EQ(LogLines().size(), 1u);
    EXPECT_EQ(LogLines()[0], "ERROR !!!: Unknown Service: 0x80000002\n");
    // A null record is accepted and answers 1.
    EXPECT_EQ(BindModule(nullptr), 1u);
}

TEST_F(BindingTest, DefaultHandlerAnswersTheVersionOrOne) {
    // Function 255 answers with the version text packed into a word; any other function number, 0
    // and 7 included, answers 1.
    EXPECT_EQ(CallService(RPC_Default, 255), 0x30303032u);  // "2000", first character low
    EXPECT_EQ(CallService(RPC_Default, 7), 1u);
    EXPECT_EQ(CallService(RPC_Default, 0), 1u);
}

TEST_F(BindingTest, GetDllInfoWritesTheIdentityRecord) {
    u8 info[64];
    // The buffer is filled with 0xAA first, so the strlen checks prove that GetDllInfo wrote its
    // own terminator within 60 bytes of offset 4, rather than meeting a zero already in the
    // buffer.
    std::memset(info, 0xAA, sizeof info);
    GetDllInfo(info);
    // The two leading 16-bit fields are read byte by byte, low byte first, so the check does not
    // depend on the host's byte order.
    EXPECT_EQ(info[0] | info[1] << 8, 0x0100);
    EXPECT_EQ(info[2] | info[3] << 8, 2);
    EXPECT_NE(std::strlen(reinterpret_cast<char*>(info + 4)), 0u);
    EXPECT_LT(std::strlen(reinterpret_cast<char*>(info + 4)), 60u);
}

TEST_F(BindingTest, InitializeWithoutADvdPluginLogsAndResetsTheVersion) {
    // The version is set to something other than "2000" first, so the check below shows that
    // Initialize reset it.
    std::memcpy(IopVersion, "2300", 5);
    Initialize(NimbrelHost.GetMemoryPointer, NimbrelHost.SignalSema, NimbrelHost.Log);
    ASSERT_EQ(LogLines().size(), 1u) << "the failure is told once";
    // rfind with position 0 equal to 0 is a starts-with test.
    EXPECT_EQ(LogLines()[0].rfind("Could not find DVD plugin: ", 0), 0u) << LogLines()[0];
    // The loader's dlopen error is appended to the line, which is why the line names the missing
    // library.
    EXPECT_NE(LogLines()[0].find("plugins/CDVDBin.so: cannot open shared object file"), std::string::npos)
        << "the loader's reason: " << LogLines()[0];
    EXPECT_STREQ(IopVersion, "2000");
    // With no disc plugin, Run_DVD answers 1.
    EXPECT_EQ(Run_DVD(), 1u);
}

struct VersionCase {
    const char* text;  // placed in guest RAM; null = no text
    const char* version;
};

TEST_F(BindingTest, ResetTextsSetTheVersion) {
    // The cases trace the parse: the digits after IOPRP are padded with zeros to four, so "23"
    // gives "2300" and "2" gives "2000". Longer digit runs keep their first four, so "21345" gives
    // "2134", and no digits give "0000". A path without IOPRP, or a null text, leaves the previous
    // "7777".
    const VersionCase cases[] = {
        {"cdrom0:\\IOPRP23.IMG;1", "2300"}, {"cdrom0:\\IOPRP255.IMG;1", "2550"}, {"cdrom0:\\IOPRP2.IMG", "2000"},
        {"cdrom0:\\IOPRP16.IMG", "1600"},   {"cdrom0:\\IOPRP.IMG", "0000"},      {"cdrom0:\\IOPRP21345", "2134"},
        {"cdrom0:\\MODULES\\X.IMG", "7777"}, {nullptr, "7777"},
    };
    for (const VersionCase& c : cases) {
        // Version and log are reset on each pass, so a case cannot pass on what the previous case
        // left.
        std::memcpy(IopVersion, "7777", 5);
        LogLines().clear();
        // The text goes into guest RAM at 0x20000, with its terminator, because SetRPCVersion is
        // handed a pointer into guest memory.
        if (c.text) PutGuestBytes(0x20000, std::string(c.text) + '\0');
        SetRPCVersion(c.text ? reinterpret_cast<char*>(GuestRam() + 0x20000) : nullptr);
        EXPECT_STREQ(IopVersion, c.version) << (c.text ? c.text : "null");
        // Without a disc the image lookup logs its failure first.
        ASSERT_FALSE(LogLines().empty());
        // The last line names the version even when it is unchanged, as the "7777" cases show.
        EXPECT_EQ(LogLines().back(), std::string("New RCP-Version ") + c.version + "\n");
    }
}

TEST_F(BindingTest, ResetTextWithoutTerminatorAtTheEndOfRamStopsThere) {
    const std::string text = "cdrom0:IOPRP24";
    // The text ends exactly at the last byte of guest RAM with no zero after it. The parse must
    // stop at the end of RAM and still read "24" as "2400".
    u32 at = GUEST_RAM_SIZE - u32(text.size());
    PutGuestBytes(at, text);
    SetRPCVersion(reinterpret_cast<char*>(GuestRam() + at));
    EXPECT_STREQ(IopVersion, "2400");
}

// A byte size maps to an image name, and a size that is not in the table gives null.
TEST(IopImageTable, SizesNameTheFirstImageOfThatSize) {
    EXPECT_STREQ(IopImageNameForSize(129577), "IOPRP211");
    EXPECT_STREQ(IopImageNameForSize(264449), "IOPRP254");
    EXPECT_STREQ(IopImageNameForSize(82741), "IOPRP15");
    EXPECT_STREQ(IopImageNameForSize(265233), "IOPRP252");
    EXPECT_EQ(IopImageNameForSize(12345), nullptr);
}

TEST(NimbrelLibrary, ExportsEveryEntryWithCLinkage) {
    // RTLD_LOCAL keeps the library's symbols out of the global scope, so the lookups below see
    // only what this library exports.
    void* library = dlopen(NIMBREL_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    // Each name is found only if its definition has C linkage, since the lookup uses the plain
    // name.
    for (const char* name : {"GetDllInfo", "CloseDLL", "DllAbout", "DllTest", "DllConfig", "Initialize", "BindModule",
                             "SetRPCVersion", "Run_DVD", "NimbrelSetHostRoot", "NimbrelSetMemoryWritten",
                             "NimbrelSetProgramOutput", "NimbrelAdvanceTime", "NimbrelSetAudioOut", "NimbrelFreezeState"})
        EXPECT_NE(dlsym(library, name), nullptr) << name;
    // The platform layer and the services stay inside.
    EXPECT_EQ(dlsym(library, "PlatformMessageBox"), nullptr);
    // A null result means the symbol is not exported, even though the library uses it.
    EXPECT_EQ(dlsym(library, "NimbrelPrint"), nullptr);
    dlclose(library);
}

}  // namespace
}  // namespace sif_test
