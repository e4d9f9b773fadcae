// Helpers of the GS plugin tests: GIF packets built word by word, register
// values, a fixture that opens the plugin offscreen, and pixel read-back.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/types.h"
#include "plugins/gs/gs_registers.h"
#include "tests/support/guarded_buffer.h"

namespace gs_test {

// The folder XDG_CONFIG_HOME points at for this test process.
const std::string& ConfigHome();
// A fresh empty folder below the temporary folder.
std::string MakeTempFolder();

// GIF data, built quadword by quadword.
struct GifPacket {
    std::vector<u32> words;

    GifPacket& Quadword(u32 w0, u32 w1, u32 w2, u32 w3);
    // A GIFtag; regs holds the descriptors, descriptor 0 in the low nibble.
    GifPacket& Tag(u32 nloop, bool eop, u32 flg, u32 nreg, u64 regs, bool pre = false, u32 prim = 0);
    // One A+D tag per call is wasteful; AdTag opens a run of count A+D items.
    GifPacket& AdTag(u32 count, bool eop = false);
    GifPacket& Ad(u32 reg, u64 value);
    // A complete A+D packet writing the given registers.
    static GifPacket Registers(const std::vector<std::pair<u32, u64>>& writes);

    u32 Quadwords() const { return u32(words.size() / 4); }
    void Send() const;  // through GSgifTransfer
};

u64 Prim(u32 type, u32 iip = 0, u32 tme = 0, u32 fge = 0, u32 abe = 0, u32 aa1 = 0, u32 fst = 0, u32 ctxt = 0);
u64 Rgbaq(u32 r, u32 g, u32 b, u32 a, float q = 1.0f);
u64 Xyz2(u32 x, u32 y, u32 z = 0);
u64 Xyzf2(u32 x, u32 y, u32 z, u32 fog);
u64 Uv(u32 u, u32 v);
u64 Tex0(u32 tbp0, u32 tbw, u32 psm, u32 twLog, u32 thLog, u32 tcc, u32 tfx, u32 cbp = 0, u32 cpsm = 0,
         u32 csm = 0);
u64 Frame(u32 fbp, u32 fbw, u32 psm = 0);
u64 Scissor(u32 x0, u32 x1, u32 y0, u32 y1);
u64 TestBits(u32 ate, u32 atst, u32 aref, u32 zte, u32 ztst);
u64 Alpha(u32 a, u32 b, u32 c, u32 d, u32 fix = 0);
u64 Bitbltbuf(u32 sbp, u32 sbw, u32 spsm, u32 dbp, u32 dbw, u32 dpsm);
u64 Trxpos(u32 ssax, u32 ssay, u32 dsax, u32 dsay);
u64 Trxreg(u32 rrw, u32 rrh);

// Fresh register file and queue, no OpenGL (tests of the pure parts).
void ResetPureState();

// For the life of this object the plugin's local memory, contents copied,
// lies between guard pages: a hostile transfer or texture that strays outside
// it faults at once instead of passing unseen in a plain heap buffer.
class GuardedLocalMemory {
public:
    GuardedLocalMemory();
    ~GuardedLocalMemory();  // the plugin's own buffer comes back

private:
    zorvan_test::GuardedBuffer buffer_;
    u32* saved_;
};

// The plugin opened offscreen with default settings: 640 x 480, context 0
// with a 640-pixel FRAME, the whole scissor, depth test always passing, the
// back buffer cleared to black.
class GsGlTest : public ::testing::Test {
public:
    struct Rgba {
        u8 r, g, b, a;
    };

protected:
    void SetUp() override;
    void TearDown() override;

    // The back-buffer pixel at GS position (x, y), origin top-left.
    static Rgba Pixel(int x, int y);
    static void ClearScreen();
    // A flat untextured sprite filling [x0, x1) x [y0, y1).
    static void FillRect(u32 x0, u32 y0, u32 x1, u32 y1, u32 r, u32 g, u32 b, u32 a = 0x80);

    void* slot_ = nullptr;
};

}  // namespace gs_test
