/*
 * Builds the GIF data and register values the GS tests feed the plugin, and manages the
 * process-wide test environment. GifPacket gathers 32-bit words four at a time: Tag and AdTag pack
 * GIFtag headers, Ad appends one register write, and Send hands the whole buffer to GSgifTransfer
 * in a single call. The free functions pack register fields into 64-bit values for those writes.
 * ResetPureState returns the plugin's globals to a fresh state for tests without OpenGL, while
 * GsGlTest opens the plugin offscreen and reads pixels back. Every temporary folder is recorded in
 * one list and deleted at exit.
 */
#include "gs_test_support.h"

#include <GL/gl.h>
#include <dlfcn.h>
#include <link.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "plugins/gs/gs_exports.h"
#include "plugins/gs/gs_gif.h"
#include "plugins/gs/gs_local_memory.h"
#include "plugins/gs/gs_plugin.h"
#include "plugins/gs/gs_settings.h"
#include "plugins/gs/gs_vertex_queue.h"
#include "plugins/platform/settings_store.h"

namespace gs_test {

// Made on the first call and fixed for the rest of the process, so main can export it before any
// test reads configuration.
const std::string& ConfigHome() {
    static const std::string home = MakeTempFolder();
    return home;
}

namespace {

// Every folder made here goes when the test program ends, so that runs leave
// nothing behind in the temporary folder.
std::vector<std::string>& madeFolders() {
    // Function-local so it is built on first use; atexit is registered only after this vector
    // exists, so removeMadeFolders runs before the vector is destroyed.
    static std::vector<std::string> folders;
    return folders;
}

void removeMadeFolders() {
    for (const std::string& folder : madeFolders()) std::system(("rm -rf '" + folder + "'").c_str());
}

}  // namespace

std::string MakeTempFolder() {
    const char* base = std::getenv("TMPDIR");
    // An unset or empty TMPDIR falls back to /tmp; mkdtemp replaces the trailing six X characters
    // in place.
    std::string pattern = std::string(base && base[0] ? base : "/tmp") + "/quillra-test-XXXXXX";
    // mkdtemp writes into its argument, so the pattern is copied into a writable, null-terminated
    // buffer.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    const char* made = mkdtemp(buffer.data());
    // On failure /tmp itself is returned and is not recorded, so it is never removed.
    if (!made) return "/tmp";
    // The clean-up is registered once, when the first folder is recorded.
    if (madeFolders().empty()) std::atexit(removeMadeFolders);
    madeFolders().push_back(made);
    return made;
}

GifPacket& GifPacket::Quadword(u32 w0, u32 w1, u32 w2, u32 w3) {
    words.insert(words.end(), {w0, w1, w2, w3});
    return *this;
}

GifPacket& GifPacket::Tag(u32 nloop, bool eop, u32 flg, u32 nreg, u64 regs, bool pre, u32 prim) {
    // Worked: Tag(3, true, ...) gives w0 0x8003, NLOOP keeping 15 bits and EOP at bit 15. In w1,
    // PRE is bit 14, PRIM bits 15 to 25, FLG bits 26 and 27 and NREG the top nibble; the
    // descriptors fill words 2 and 3.
    u32 w0 = (nloop & 0x7FFF) | (eop ? 0x8000u : 0u);
    u32 w1 = (pre ? (1u << 14) : 0u) | ((prim & 0x7FF) << 15) | ((flg & 3) << 26) | ((nreg & 0xF) << 28);
    return Quadword(w0, w1, u32(regs), u32(regs >> 32));
}

// NREG 1 with the one descriptor 0xE, so NLOOP, here count, says how many Ad quadwords must
// follow.
GifPacket& GifPacket::AdTag(u32 count, bool eop) { return Tag(count, eop, 0, 1, 0xE); }

// The value fills the low 64 bits and the register number the third word.
GifPacket& GifPacket::Ad(u32 reg, u64 value) { return Quadword(u32(value), u32(value >> 32), reg, 0); }

GifPacket GifPacket::Registers(const std::vector<std::pair<u32, u64>>& writes) {
    GifPacket packet;
    // The tag always carries EOP, so each Registers packet is a complete transfer on its own.
    packet.AdTag(u32(writes.size()), true);
    for (const auto& [reg, value] : writes) packet.Ad(reg, value);
    return packet;
}

void GifPacket::Send() const { GSgifTransfer(words.data(), Quadwords()); }

u64 Prim(u32 type, u32 iip, u32 tme, u32 fge, u32 abe, u32 aa1, u32 fst, u32 ctxt) {
    return type | (iip << 3) | (tme << 4) | (fge << 5) | (abe << 6) | (aa1 << 7) | (fst << 8) | (ctxt << 9);
}

u64 Rgbaq(u32 r, u32 g, u32 b, u32 a, float q) {
    u32 qBits;
    // memcpy takes the float's bit pattern without type punning; Q sits in the upper 32 bits and
    // RGBA one byte each below, so each channel must be at most 0xFF or it spills into its
    // neighbour.
    std::memcpy(&qBits, &q, 4);
    return u64(r | (g << 8) | (b << 16) | (a << 24)) | (u64(qBits) << 32);
}

// Whole pixels are scaled by 16 into four fraction bits: Xyz2(32, 32) gives 0x02000200 in the low
// word. x and y must stay below 4096, or x spills into y and y falls off the 32-bit word.
u64 Xyz2(u32 x, u32 y, u32 z) { return u64((x << 4) | ((y << 4) << 16)) | (u64(z) << 32); }

u64 Xyzf2(u32 x, u32 y, u32 z, u32 fog) {
    // Z is cut to 24 bits so it cannot reach the fog byte at bit 56.
    return u64((x << 4) | ((y << 4) << 16)) | (u64(z & 0xFFFFFF) << 32) | (u64(fog) << 56);
}

u64 Uv(u32 u, u32 v) { return u64(u << 4) | (u64(v << 4) << 16); }

u64 Tex0(u32 tbp0, u32 tbw, u32 psm, u32 twLog, u32 thLog, u32 tcc, u32 tfx, u32 cbp, u32 cpsm, u32 csm) {
    return u64(tbp0) | (u64(tbw) << 14) | (u64(psm) << 20) | (u64(twLog) << 26) | (u64(thLog) << 30) |
           (u64(tcc) << 34) | (u64(tfx) << 35) | (u64(cbp) << 37) | (u64(cpsm) << 51) | (u64(csm) << 55);
}

u64 Frame(u32 fbp, u32 fbw, u32 psm) { return u64(fbp) | (u64(fbw) << 16) | (u64(psm) << 24); }

u64 Scissor(u32 x0, u32 x1, u32 y0, u32 y1) {
    return u64(x0) | (u64(x1) << 16) | (u64(y0) << 32) | (u64(y1) << 48);
}

u64 TestBits(u32 ate, u32 atst, u32 aref, u32 zte, u32 ztst) {
    return ate | (atst << 1) | (aref << 4) | (zte << 16) | (ztst << 17);
}

u64 Alpha(u32 a, u32 b, u32 c, u32 d, u32 fix) { return a | (b << 2) | (c << 4) | (d << 6) | (u64(fix) << 32); }

u64 Bitbltbuf(u32 sbp, u32 sbw, u32 spsm, u32 dbp, u32 dbw, u32 dpsm) {
    return u64(sbp) | (u64(sbw) << 16) | (u64(spsm) << 24) | (u64(dbp) << 32) | (u64(dbw) << 48) |
           (u64(dpsm) << 56);
}

u64 Trxpos(u32 ssax, u32 ssay, u32 dsax, u32 dsay) {
    return u64(ssax) | (u64(ssay) << 16) | (u64(dsax) << 32) | (u64(dsay) << 48);
}

u64 Trxreg(u32 rrw, u32 rrh) { return u64(rrw) | (u64(rrh) << 32); }

void ResetPureState() {
    // Local memory is allocated before memset writes it; the GIF interpreter is replaced last with
    // a default-constructed one.
    GsSettings = GsDefaultSettings();
    GsPlugin.glReady = false;
    GsPlugin.drawingDisabled = false;
    GsLocalMemoryAllocate();
    std::memset(GSLocalMemory, 0, GS_LOCAL_MEMORY_BYTES);
    GsRegistersInitialState();
    GsQueueClear();
    GsGif = GifInterpreter{};
}

// saved_ is taken in the initialiser list before GSLocalMemory is redirected, so the copy reads
// the plugin's current contents.
GuardedLocalMemory::GuardedLocalMemory() : buffer_(GS_LOCAL_MEMORY_BYTES), saved_(GSLocalMemory) {
    std::memcpy(buffer_.data(), saved_, GS_LOCAL_MEMORY_BYTES);
    GSLocalMemory = buffer_.as<u32>();
}

// Only the pointer is restored; whatever was written through the guarded copy goes with the
// buffer.
GuardedLocalMemory::~GuardedLocalMemory() { GSLocalMemory = saved_; }

namespace {

int pinLibrary(dl_phdr_info* info, size_t, void*) {
    const char* path = info->dlpi_name;
    // Names that are not absolute paths, such as the main program's empty one, are skipped, as is
    // anything named Quillra; RTLD_NOLOAD never loads a new library and RTLD_NODELETE keeps the
    // found one resident.
    if (path && path[0] == '/' && !std::strstr(path, "Quillra")) dlopen(path, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
    return 0;
}

// Keeps every library loaded so far loaded for good. SDL unloads OpenGL, EGL
// and Mesa's driver when the window closes; a leak report at exit (sanitizer
// build) could then not name them, and the suppressions of those libraries'
// own leaks would not apply. The plugin library stays unloadable for the tests
// that load it afresh.
void pinLoadedLibraries() { dl_iterate_phdr(pinLibrary, nullptr); }

}  // namespace

void GsGlTest::SetUp() {
    // Default settings, whatever an earlier test saved.
    char* settings = SettingsStorePath(GS_SETTINGS_FILE);
    std::remove(settings);
    SettingsStoreFreePath(settings);
    ASSERT_EQ(GSinit(), 0);
    ASSERT_EQ(GSopen(&slot_, "test"), 0);
    // Without a context every pixel read would be meaningless, so the test stops here.
    ASSERT_TRUE(GsPlugin.glReady) << "no OpenGL context offscreen";
    // Called after GSopen, once SDL has loaded the GL libraries that must stay.
    pinLoadedLibraries();
    GifPacket::Registers({{GS_FRAME_1, Frame(0, 10)},
                          {GS_SCISSOR_1, Scissor(0, 639, 0, 479)},
                          {GS_TEST_1, TestBits(0, 0, 0, 1, 1)}})
        .Send();
    ClearScreen();
}

void GsGlTest::TearDown() {
    GSclose();
    GSshutdown();
}

GsGlTest::Rgba GsGlTest::Pixel(int x, int y) {
    u8 rgba[4] = {0, 0, 0, 0};
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // OpenGL counts rows from the bottom, so GS row y is read at modeHeight - 1 - y: with 480
    // lines, y 0 reads GL row 479. The back buffer shows drawing that has not been presented.
    glReadPixels(x, int(GsSettings.modeHeight) - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return Rgba{rgba[0], rgba[1], rgba[2], rgba[3]};
}

void GsGlTest::ClearScreen() {
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}

void GsGlTest::FillRect(u32 x0, u32 y0, u32 x1, u32 y1, u32 r, u32 g, u32 b, u32 a) {
    GifPacket::Registers({{GS_PRIM, Prim(GS_PRIM_SPRITE)},
                          {GS_RGBAQ, Rgbaq(r, g, b, a)},
                          {GS_XYZ2, Xyz2(x0, y0)},
                          {GS_XYZ2, Xyz2(x1, y1)}})
        .Send();
}

}  // namespace gs_test
