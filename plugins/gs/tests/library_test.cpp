// The built Quillra.so, loaded as the host loads it and driven through its
// exports only.
#include <dlfcn.h>

#include <fstream>
#include <string>

#include "gs_test_support.h"
#include "plugins/gs_entries.h"

using namespace gs_test;

namespace {

// Looks up an export and casts it to its function-pointer type; a missing name yields a null
// pointer.
template <typename Fn>
Fn Entry(void* library, const char* name) {
    return reinterpret_cast<Fn>(dlsym(library, name));
}

}  // namespace

TEST(GsLibrary, ExportsEveryEntryAndDrawsThroughThem) {
    // RTLD_LOCAL keeps the library's symbols out of the global namespace; QUILLRA_LIBRARY is the
    // path of the built file.
    void* library = dlopen(QUILLRA_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    const char* names[] = {"PS2EgetLibType", "PS2EgetLibName", "PS2EgetLibVersion", "GSinit", "GSshutdown",
                           "GSopen", "GSclose", "GSwrite32", "GSwrite64", "GSread32", "GSread64", "GSgifTransfer",
                           "GSgifTransfer2", "GSvsync", "GSmakeSnapshot", "GSkeyEvent", "GSconfigure", "GStest",
                           "GSabout"};
    for (const char* name : names) EXPECT_NE(dlsym(library, name), nullptr) << name;
    EXPECT_EQ(dlsym(library, "KeyWindowCreate"), nullptr) << "the platform layer stays private";

    EXPECT_EQ(Entry<PS2EgetLibTypeFn>(library, "PS2EgetLibType")(), 1u);
    EXPECT_STREQ(Entry<PS2EgetLibNameFn>(library, "PS2EgetLibName")(), "Taverel OpenGL Plugin");
    EXPECT_EQ(Entry<PS2EgetLibVersionFn>(library, "PS2EgetLibVersion")(), 0x00010005u);

    ASSERT_EQ(Entry<GSinitFn>(library, "GSinit")(), 0);
    void* slot = nullptr;
    ASSERT_EQ(Entry<GSopenFn>(library, "GSopen")(&slot, "Video Output"), 0);
    EXPECT_NE(slot, nullptr) << "the key window is stored into the host's slot";
    // A null slot is refused even after a successful open.
    EXPECT_EQ(Entry<GSopenFn>(library, "GSopen")(nullptr, "Video Output"), -1);

    auto read64 = Entry<GSread64Fn>(library, "GSread64");
    // Two reads in a row alternate, 0x2000 then 0.
    EXPECT_EQ(read64(0x12000400), 0x2000u);
    EXPECT_EQ(read64(0x12000400), 0u);

    // A red sprite over the top-left corner, through a VU1-style packet.
    GifPacket packet = GifPacket::Registers({{GS_FRAME_1, Frame(0, 10)},
                                             {GS_SCISSOR_1, Scissor(0, 639, 0, 479)},
                                             {GS_TEST_1, TestBits(0, 0, 0, 1, 1)},
                                             {GS_PRIM, Prim(6)},
                                             {GS_RGBAQ, Rgbaq(0xFF, 0, 0, 0x80)},
                                             {GS_XYZ2, Xyz2(0, 0)},
                                             {GS_XYZ2, Xyz2(32, 32)}});
    // GSgifTransfer2 is given no length; the end-of-packet tag that Registers always sets ends the
    // data.
    Entry<GSgifTransfer2Fn>(library, "GSgifTransfer2")(packet.words.data());
    const std::string folder = MakeTempFolder() + "/screenshots/";
    // The screenshots subfolder does not exist yet; the call must create it, write snap001.bmp and
    // return 1.
    ASSERT_EQ(Entry<GSmakeSnapshotFn>(library, "GSmakeSnapshot")(folder.c_str()), 1);
    std::ifstream snapshot(folder + "snap001.bmp", std::ios::binary);
    ASSERT_TRUE(snapshot.good());
    // A 54-byte header precedes bottom-up rows of 640 * 3 bytes, which need no padding; file row
    // 479 is screen row 0, and 10 * 3 steps to pixel 10, inside the 32 x 32 sprite.
    snapshot.seekg(54 + 479 * 640 * 3 + 10 * 3);
    char bgr[3] = {0, 0, 0};
    snapshot.read(bgr, 3);
    // Pixels are stored blue, green, red, so bgr[2] is the red channel.
    EXPECT_EQ(u8(bgr[2]), 255);
    EXPECT_EQ(u8(bgr[1]), 0);

    keyEvent home = {0x24, KEYPRESS};
    Entry<GSkeyEventFn>(library, "GSkeyEvent")(&home);
    Entry<GSvsyncFn>(library, "GSvsync")();
    Entry<GScloseFn>(library, "GSclose")();
    ASSERT_EQ(Entry<GSopenFn>(library, "GSopen")(&slot, "Video Output"), 0) << "a second open shows the window again";
    Entry<GScloseFn>(library, "GSclose")();
    Entry<GSshutdownFn>(library, "GSshutdown")();
    ASSERT_EQ(Entry<GSinitFn>(library, "GSinit")(), 0) << "the library can be initialised again";
    Entry<GSshutdownFn>(library, "GSshutdown")();
}
