// Drawing through the exports, read back from the back buffer.
#include <GL/gl.h>

#include "gs_test_support.h"
#include "plugins/gs/gs_exports.h"
#include "plugins/gs/gs_plugin.h"
#include "plugins/gs/gs_settings.h"
#include "plugins/gs/gs_status_line.h"
#include "plugins/gs/gs_texture_cache.h"
#include "plugins/gs/gs_vertex_queue.h"
#include "plugins/platform/gl_window.h"

using namespace gs_test;

namespace {

// Groups the drawing tests; all setup comes from GsGlTest.
class GsRender : public GsGlTest {};

// Compares red, green and blue within the tolerance and ignores alpha.
bool IsColour(GsGlTest::Rgba pixel, u8 r, u8 g, u8 b, int tolerance = 2) {
    return std::abs(pixel.r - r) <= tolerance && std::abs(pixel.g - g) <= tolerance &&
           std::abs(pixel.b - b) <= tolerance;
}

::testing::AssertionResult ColourIs(GsGlTest::Rgba pixel, u8 r, u8 g, u8 b, int tolerance = 2) {
    // The failure message prints both colours, so a mismatch shows how far off it is.
    if (IsColour(pixel, r, g, b, tolerance)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel is (" << int(pixel.r) << ", " << int(pixel.g) << ", "
                                         << int(pixel.b) << "), expected (" << int(r) << ", " << int(g) << ", "
                                         << int(b) << ")";
}

// Draws any primitive type from the vertex list, every vertex in one flat colour at alpha 0x80.
void Triangle(u32 type, const std::vector<std::pair<u32, u32>>& points, u32 r, u32 g, u32 b) {
    std::vector<std::pair<u32, u64>> writes = {{GS_PRIM, Prim(type)}, {GS_RGBAQ, Rgbaq(r, g, b, 0x80)}};
    for (auto [x, y] : points) writes.push_back({GS_XYZ2, Xyz2(x, y)});
    GifPacket::Registers(writes).Send();
}

// Local memory far from the displayed buffer (640 x 480 words from 0), in
// units of 64 words.
constexpr u32 kTextureBase = 8000;

// PSMCT32 image of width x height pixels into local memory at base (64-word
// units) with buffer width bufferWidth (64-pixel units).
void UploadImage(u32 base, u32 bufferWidth, u32 psm, u32 width, u32 height, const std::vector<u32>& pixels) {
    // Four A+D writes set the destination base, buffer width and format, origin 0, 0 and size, and
    // TRXDIR 0 starts the transfer; the image data follows under its own tag.
    GifPacket packet;
    packet.AdTag(4)
        .Ad(GS_BITBLTBUF, Bitbltbuf(0, 0, 0, base, bufferWidth, psm))
        .Ad(GS_TRXPOS, Trxpos(0, 0, 0, 0))
        .Ad(GS_TRXREG, Trxreg(width, height))
        .Ad(GS_TRXDIR, 0);
    // Pixels round up to whole quadwords: eight palette words make 2 quadwords, 64 texels 16, and
    // any shortfall is padded with zeros.
    u32 quadwords = u32((pixels.size() + 3) / 4);
    // FLG 2 with no registers marks the following quadwords as image data, NLOOP counting them;
    // this tag ends the packet.
    packet.Tag(quadwords, true, 2, 0, 0);
    std::vector<u32> padded = pixels;
    padded.resize(quadwords * 4, 0);
    for (u32 q = 0; q < quadwords; ++q) packet.Quadword(padded[4 * q], padded[4 * q + 1], padded[4 * q + 2], padded[4 * q + 3]);
    packet.Send();
}

// A textured sprite with UV texel coordinates covering [x0, x1) x [y0, y1),
// in the given vertex colour (grey).
void TexturedSprite(u64 tex0, u32 x0, u32 y0, u32 x1, u32 y1, u32 u0, u32 v0, u32 u1, u32 v1, u32 grey = 0xFF) {
    // TEX0 is written before PRIM sets TME and FST, and each UV precedes the XYZ2 of its own
    // corner.
    GifPacket::Registers({{GS_TEX0_1, tex0},
                          {GS_PRIM, Prim(GS_PRIM_SPRITE, 0, 1, 0, 0, 0, 1)},
                          {GS_RGBAQ, Rgbaq(grey, grey, grey, 0x80)},
                          {GS_UV, Uv(u0, v0)},
                          {GS_XYZ2, Xyz2(x0, y0)},
                          {GS_UV, Uv(u1, v1)},
                          {GS_XYZ2, Xyz2(x1, y1)}})
        .Send();
}

// Colours as 32-bit words with red in the low byte and alpha 0xFF at the top.
constexpr u32 RED = 0xFF0000FF, GREEN = 0xFF00FF00, BLUE = 0xFFFF0000;

}  // namespace

TEST_F(GsRender, FlatTriangleFillsItsInteriorOnly) {
    // The hypotenuse runs from (100, 10) to (10, 100), where x + y = 110: (30, 30) lies inside,
    // (90, 90) beyond it, and (5, 30) left of x 10.
    Triangle(GS_PRIM_TRIANGLE, {{10, 10}, {100, 10}, {10, 100}}, 0xFF, 0, 0);
    EXPECT_TRUE(ColourIs(Pixel(30, 30), 255, 0, 0));
    EXPECT_TRUE(ColourIs(Pixel(90, 90), 0, 0, 0));
    EXPECT_TRUE(ColourIs(Pixel(5, 30), 0, 0, 0));
}

TEST_F(GsRender, GouraudTriangleBlendsItsVertexColours) {
    // IIP 1 interpolates the colours; each RGBAQ applies to the XYZ2 after it.
    GifPacket::Registers({{GS_PRIM, Prim(GS_PRIM_TRIANGLE, 1)},
                          {GS_RGBAQ, Rgbaq(0xFF, 0, 0, 0x80)},
                          {GS_XYZ2, Xyz2(0, 0)},
                          {GS_RGBAQ, Rgbaq(0, 0xFF, 0, 0x80)},
                          {GS_XYZ2, Xyz2(200, 0)},
                          {GS_RGBAQ, Rgbaq(0, 0, 0xFF, 0x80)},
                          {GS_XYZ2, Xyz2(0, 200)}})
        .Send();
    Rgba nearRed = Pixel(3, 3), nearGreen = Pixel(190, 3), nearBlue = Pixel(3, 190);
    EXPECT_GT(nearRed.r, 230);
    EXPECT_GT(nearGreen.g, 220);
    EXPECT_GT(nearBlue.b, 220);
    // The middle mixes all three vertices, so every channel shows there.
    Rgba middle = Pixel(60, 60);
    EXPECT_GT(middle.r, 40);
    EXPECT_GT(middle.g, 40);
    EXPECT_GT(middle.b, 40);
}

TEST_F(GsRender, TriangleStripAndFanCoverEveryTriangle) {
    // Strip: (v0 v1 v2), (v1 v2 v3), (v2 v3 v4) tile the band 0..200 x 0..100.
    Triangle(GS_PRIM_TRIANGLE_STRIP, {{0, 0}, {0, 100}, {100, 0}, {100, 100}, {200, 0}}, 0, 0xFF, 0);
    EXPECT_TRUE(ColourIs(Pixel(20, 20), 0, 255, 0));   // first triangle
    EXPECT_TRUE(ColourIs(Pixel(80, 80), 0, 255, 0));   // second
    EXPECT_TRUE(ColourIs(Pixel(120, 20), 0, 255, 0));  // third
    EXPECT_TRUE(ColourIs(Pixel(180, 80), 0, 0, 0));    // beyond the last
    // Fan around (300, 300): (v0 v1 v2), (v0 v2 v3), (v0 v3 v4).
    Triangle(GS_PRIM_TRIANGLE_FAN, {{300, 300}, {400, 300}, {400, 400}, {300, 400}, {200, 400}}, 0, 0, 0xFF);
    EXPECT_TRUE(ColourIs(Pixel(380, 320), 0, 0, 255));
    EXPECT_TRUE(ColourIs(Pixel(320, 380), 0, 0, 255));
    EXPECT_TRUE(ColourIs(Pixel(280, 390), 0, 0, 255));
    EXPECT_TRUE(ColourIs(Pixel(250, 320), 0, 0, 0));
}

TEST_F(GsRender, LineStripDrawsConnectedSegments) {
    // Two segments, along y 50 from x 10 to 100, then down x 100 to y 150; (50, 100) lies on
    // neither.
    Triangle(GS_PRIM_LINE_STRIP, {{10, 50}, {100, 50}, {100, 150}}, 0xFF, 0xFF, 0xFF);
    // Checks a 3 x 3 neighbourhood, since a one-pixel line may fall either side of the exact
    // coordinate.
    auto litNear = [](int x, int y) {
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                if (Pixel(x + dx, y + dy).r > 200) return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(litNear(50, 50));
    EXPECT_TRUE(litNear(100, 100));
    EXPECT_FALSE(litNear(50, 100));
}

TEST_F(GsRender, PointsAreDrawnUpToTheScissorEdgeOnly) {
    // The scissor's x1 of 100 is inclusive: the point at x 100 is drawn, the one at x 101 is not.
    GifPacket::Registers({{GS_SCISSOR_1, Scissor(0, 100, 0, 479)},
                          {GS_PRIM, Prim(GS_PRIM_POINT)},
                          {GS_RGBAQ, Rgbaq(0xFF, 0, 0, 0x80)},
                          {GS_XYZ2, Xyz2(100, 20)},
                          {GS_XYZ2, Xyz2(101, 60)}})
        .Send();
    auto redAround = [](int x, int y) {
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                if (Pixel(x + dx, y + dy).r > 200) return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(redAround(100, 20));
    EXPECT_FALSE(redAround(101, 60));
}

TEST_F(GsRender, SpriteWithPsmct32Texture) {
    std::vector<u32> texels(8 * 8);
    for (u32 y = 0; y < 8; ++y) {
        for (u32 x = 0; x < 8; ++x) texels[y * 8 + x] = x < 4 ? RED : BLUE;
    }
    UploadImage(kTextureBase, 1, PSMCT32, 8, 8, texels);
    // twLog and thLog 3 make an 8 x 8 texture stretched over 64 x 64, so each texel covers 8
    // pixels: x 10 is texel 1 (red), x 50 texel 6 (blue), and x 70 lies outside the sprite.
    TexturedSprite(Tex0(kTextureBase, 1, PSMCT32, 3, 3, 1, 1), 0, 0, 64, 64, 0, 0, 8, 8);
    EXPECT_TRUE(ColourIs(Pixel(10, 10), 255, 0, 0));
    EXPECT_TRUE(ColourIs(Pixel(50, 50), 0, 0, 255));
    EXPECT_TRUE(ColourIs(Pixel(70, 10), 0, 0, 0));
}

// A texel of 0xA0 under each texture function and vertex colour: MODULATE
// scales by colour / 0x80, DECAL draws the texel whatever the colour.
TEST_F(GsRender, TextureFunctionCombinesTexelAndVertexColour) {
    struct Case {
        const char* name;
        u32 tfx, grey;
        u8 expected;
    };
    const Case cases[] = {
        {"MODULATE by 0x80 keeps the texel", TFX_MODULATE, 0x80, 0xA0},
        {"MODULATE by 0x40 halves it", TFX_MODULATE, 0x40, 0x50},
        {"DECAL under 0x80", TFX_DECAL, 0x80, 0xA0},
        {"DECAL under 0x20", TFX_DECAL, 0x20, 0xA0},
        {"DECAL under 0xFF", TFX_DECAL, 0xFF, 0xA0},
    };
    // Every texel is grey 0xA0 with full alpha; MODULATE by 0x40 gives 0xA0 * 0x40 / 0x80 = 0x50.
    const std::vector<u32> texels(8 * 8, 0xFFA0A0A0u);
    UploadImage(kTextureBase, 1, PSMCT32, 8, 8, texels);
    for (const Case& c : cases) {
        TexturedSprite(Tex0(kTextureBase, 1, PSMCT32, 3, 3, 1, c.tfx), 0, 0, 64, 64, 0, 0, 8, 8, c.grey);
        EXPECT_TRUE(ColourIs(Pixel(20, 20), c.expected, c.expected, c.expected)) << c.name;
    }
}

TEST_F(GsRender, SpriteWithPsmt8TextureAndItsClut) {
    // Texels: index 1 on the left half, 2 on the right; rows 64 bytes apart.
    std::vector<u32> bytes(8 * 64 / 4, 0);
    for (u32 y = 0; y < 8; ++y) {
        for (u32 x = 0; x < 8; ++x) {
            u32 index = x < 4 ? 1 : 2;
            u32 at = y * 64 + x;
            bytes[at / 4] |= index << ((at % 4) * 8);
        }
    }
    // 64 units past the texture, which takes 8 * 64 bytes, two units, so the palette does not
    // overlap it.
    constexpr u32 kClutBase = kTextureBase + 64;
    UploadImage(kTextureBase, 1, PSMT8, 64, 8, bytes);
    // Entry 1 is green and entry 2 blue; the other entries are unused.
    UploadImage(kClutBase, 1, PSMCT32, 8, 1, {0, GREEN, BLUE, 0, 0, 0, 0, 0});
    TexturedSprite(Tex0(kTextureBase, 1, PSMT8, 3, 3, 1, 1, kClutBase, 0, 0), 0, 0, 64, 64, 0, 0, 8, 8);
    // Texel 1 under x 10 holds index 1, texel 6 under x 50 index 2.
    EXPECT_TRUE(ColourIs(Pixel(10, 10), 0, 255, 0));
    EXPECT_TRUE(ColourIs(Pixel(50, 10), 0, 0, 255));
}

TEST_F(GsRender, SpriteWithPsmt4TextureTakesLowNibbleFirst) {
    // Each byte holds texel pair (1, 2): even texels index 1, odd ones 2.
    std::vector<u32> bytes(8 * 32 / 4, 0x21212121);
    constexpr u32 kClutBase = kTextureBase + 64;
    UploadImage(kTextureBase, 1, PSMT4, 64, 4, bytes);
    UploadImage(kClutBase, 1, PSMCT32, 4, 1, {0, RED, GREEN, 0});
    // One texel a screen column 8 pixels wide.
    TexturedSprite(Tex0(kTextureBase, 1, PSMT4, 3, 3, 1, 1, kClutBase, 0, 0), 0, 0, 64, 64, 0, 0, 8, 8);
    // Columns 8 pixels wide: x 4 is texel 0 (index 1, red), x 12 texel 1 (green), x 20 texel 2
    // (red again).
    EXPECT_TRUE(ColourIs(Pixel(4, 4), 255, 0, 0));
    EXPECT_TRUE(ColourIs(Pixel(12, 4), 0, 255, 0));
    EXPECT_TRUE(ColourIs(Pixel(20, 4), 255, 0, 0));
}

TEST_F(GsRender, SpriteClippedByTheScissorShiftsItsTexels) {
    std::vector<u32> texels(32);
    // Texel x has red x * 8, so the red value read back names the texel drawn.
    for (u32 x = 0; x < 32; ++x) texels[x] = 0xFF000000u | (x * 8);
    UploadImage(kTextureBase, 1, PSMCT32, 32, 1, texels);
    GifPacket::Registers({{GS_SCISSOR_1, Scissor(10, 639, 0, 479)}}).Send();
    // 32 texels over 32 pixels from x = 5: the clipped sprite starts at x = 10
    // with texel 5.
    TexturedSprite(Tex0(kTextureBase, 1, PSMCT32, 5, 0, 1, 1), 5, 0, 37, 4, 0, 0, 32, 1);
    // Left of the scissor, so nothing is drawn.
    EXPECT_TRUE(ColourIs(Pixel(9, 2), 0, 0, 0));
    // One texel per pixel from x 5: x 10 shows texel 5, red 40, and x 20 texel 15, red 120.
    EXPECT_TRUE(ColourIs(Pixel(10, 2), 40, 0, 0));
    EXPECT_TRUE(ColourIs(Pixel(20, 2), 120, 0, 0));
}

// One row of the blend table: the four ALPHA selectors and FIX, the colour painted first, the
// source colour with alpha, and the expected result.
struct BlendCase {
    const char* name;
    u32 a, b, c, d, fix;
    u32 background[3];
    u32 source[4];  // r, g, b, a
    u8 expected[3];
};

// Runs GsGlTest's setup and teardown once per table row.
class GsBlendRows : public GsGlTest, public ::testing::WithParamInterface<BlendCase> {};

TEST_P(GsBlendRows, GivesTheColourOfItsRow) {
    const BlendCase& blend = GetParam();
    // The background goes down at FillRect's default alpha 0x80, through a PRIM with blending off.
    FillRect(0, 0, 64, 64, blend.background[0], blend.background[1], blend.background[2]);
    // ABE is set in this PRIM only, so only this sprite blends with the background.
    GifPacket::Registers({{GS_ALPHA_1, Alpha(blend.a, blend.b, blend.c, blend.d, blend.fix)},
                          {GS_PRIM, Prim(GS_PRIM_SPRITE, 0, 0, 0, 1)},
                          {GS_RGBAQ, Rgbaq(blend.source[0], blend.source[1], blend.source[2], blend.source[3])},
                          {GS_XYZ2, Xyz2(0, 0)},
                          {GS_XYZ2, Xyz2(64, 64)}})
        .Send();
    // FIX is added to the source alpha as well (the colour conversion does).
    EXPECT_TRUE(ColourIs(Pixel(32, 32), blend.expected[0], blend.expected[1], blend.expected[2], 3));
}

// Worked row: SourceOverDestination mixes red 255 over blue 255 at 64/255, giving 255 * 64 / 255 =
// 64 red and 255 * 191 / 255 = 191 blue.
INSTANTIATE_TEST_SUITE_P(
    Table, GsBlendRows,
    ::testing::Values(
        // Cs * SA + Cd * (1 - SA): 0x40 alpha is 64/255.
        BlendCase{"SourceOverDestination", 0, 1, 0, 1, 0, {0, 0, 0xFF}, {0xFF, 0, 0, 0x40}, {64, 0, 191}},
        // Cs * FIX + Cd * (1 - FIX), the constant-alpha form (source alpha 0 + FIX).
        BlendCase{"FixOverDestination", 0, 1, 2, 1, 0x40, {0, 0, 0xFF}, {0xFF, 0, 0, 0x00}, {64, 0, 191}},
        // Cs * SA + Cd.
        BlendCase{"AddSource", 0, 2, 0, 1, 0, {0xFF, 0, 0}, {0, 0xFF, 0, 0x80}, {255, 128, 0}},
        // (Cs - Cd) * SA.
        BlendCase{"DifferenceTimesAlpha", 0, 1, 0, 0, 0, {0x40, 0x40, 0x40}, {0xFF, 0xFF, 0xFF, 0x80}, {96, 96, 96}},
        // Cd - Cs * SA.
        BlendCase{"SubtractSource", 2, 0, 0, 1, 0, {0xFF, 0xFF, 0xFF}, {0x80, 0x80, 0x80, 0x80}, {191, 191, 191}},
        // Cd * SA, source ignored.
        BlendCase{"DestinationTimesAlpha", 1, 2, 0, 1, 0, {0xFF, 0x80, 0}, {0, 0xFF, 0xFF, 0x80}, {128, 64, 0}}),
    [](const ::testing::TestParamInfo<BlendCase>& info) { return std::string(info.param.name); });

TEST_F(GsRender, AdditiveBlendAfterASubtractiveOneAddsAgain) {
    // Grey 0x40 background, then two halves blended with different modes in one packet.
    FillRect(0, 0, 64, 64, 0x40, 0x40, 0x40);
    GifPacket::Registers({{GS_ALPHA_1, Alpha(0, 1, 0, 0)},
                          {GS_PRIM, Prim(GS_PRIM_SPRITE, 0, 0, 0, 1)},
                          {GS_RGBAQ, Rgbaq(0xFF, 0xFF, 0xFF, 0x80)},
                          {GS_XYZ2, Xyz2(0, 0)},
                          {GS_XYZ2, Xyz2(32, 64)},
                          {GS_ALPHA_1, Alpha(0, 1, 0, 1)},
                          {GS_PRIM, Prim(GS_PRIM_SPRITE, 0, 0, 0, 1)},
                          {GS_RGBAQ, Rgbaq(0xFF, 0, 0, 0x80)},
                          {GS_XYZ2, Xyz2(32, 0)},
                          {GS_XYZ2, Xyz2(64, 64)}})
        .Send();
    // Left half, as in the DifferenceTimesAlpha row: (255 - 64) * 0x80 / 255 is about 96 per
    // channel.
    EXPECT_TRUE(ColourIs(Pixel(16, 32), 96, 96, 96, 3));
    // Right half, source over destination: red 128 + 64 * 127 / 255, about 160, and green and blue
    // 0 + 32; the first mode must not carry over into the second.
    EXPECT_TRUE(ColourIs(Pixel(48, 32), 160, 32, 32, 3));
}

TEST_F(GsRender, AlphaTestKeepsOnlyPixelsAboveTheReference) {
    // ATE on, ATST 6, AREF 0x40; the depth bits keep SetUp's always-pass test.
    GifPacket::Registers({{GS_TEST_1, TestBits(1, 6, 0x40, 1, 1)}}).Send();  // alpha greater than 0x40
    FillRect(0, 0, 32, 32, 0xFF, 0, 0, 0x20);
    FillRect(32, 0, 64, 32, 0, 0xFF, 0, 0x60);
    // Alpha 0x20 fails, so the left square stays black; 0x60 passes.
    EXPECT_TRUE(ColourIs(Pixel(16, 16), 0, 0, 0));
    EXPECT_TRUE(ColourIs(Pixel(48, 16), 0, 255, 0));
}

TEST_F(GsRender, DepthTestGreaterPassesNearerPixelsOnly) {
    auto sprite = [](u32 z, u32 r, u32 g, u32 b) {
        GifPacket::Registers({{GS_PRIM, Prim(GS_PRIM_SPRITE)},
                              {GS_RGBAQ, Rgbaq(r, g, b, 0x80)},
                              {GS_XYZ2, Xyz2(0, 0, z)},
                              {GS_XYZ2, Xyz2(64, 64, z)}})
            .Send();
    };
    // A 24-bit depth format for context 1.
    GifPacket::Registers({{GS_ZBUF_1, u64(PSMZ24) << 24}}).Send();
    sprite(0, 0x20, 0x20, 0x20);  // depth test "always" writes the far plane
    // ZTST 3, which the expectations below show passing only larger Z.
    GifPacket::Registers({{GS_TEST_1, TestBits(0, 0, 0, 1, 3)}}).Send();
    sprite(0x800000, 0xFF, 0, 0);
    EXPECT_TRUE(ColourIs(Pixel(32, 32), 255, 0, 0));
    sprite(0x400000, 0, 0xFF, 0);  // farther: rejected
    EXPECT_TRUE(ColourIs(Pixel(32, 32), 255, 0, 0));
    sprite(0xC00000, 0, 0, 0xFF);  // nearer: drawn
    EXPECT_TRUE(ColourIs(Pixel(32, 32), 0, 0, 255));
    // ZTST 0 rejects every pixel, even the nearest.
    GifPacket::Registers({{GS_TEST_1, TestBits(0, 0, 0, 1, 0)}}).Send();  // never
    sprite(0xF00000, 0xFF, 0xFF, 0xFF);
    EXPECT_TRUE(ColourIs(Pixel(32, 32), 0, 0, 255));
}

TEST_F(GsRender, ImageTransferIntoTheDisplayedBufferReachesTheScreen) {
    GifPacket packet;
    // Destination base 0 with width 10 is the displayed 640-wide buffer; the 4 x 2 image lands at
    // (20, 30), one quadword per row.
    packet.AdTag(4)
        .Ad(GS_BITBLTBUF, Bitbltbuf(0, 0, 0, 0, 10, PSMCT32))
        .Ad(GS_TRXPOS, Trxpos(0, 0, 20, 30))
        .Ad(GS_TRXREG, Trxreg(4, 2))
        .Ad(GS_TRXDIR, 0)
        .Tag(2, true, 2, 0, 0)
        .Quadword(GREEN, GREEN, GREEN, GREEN)
        .Quadword(RED, RED, RED, RED);
    packet.Send();
    EXPECT_TRUE(ColourIs(Pixel(20, 30), 0, 255, 0));
    EXPECT_TRUE(ColourIs(Pixel(23, 30), 0, 255, 0));
    EXPECT_TRUE(ColourIs(Pixel(21, 31), 255, 0, 0));
    // Just past the image's right edge and below its last row.
    EXPECT_TRUE(ColourIs(Pixel(24, 30), 0, 0, 0));
    EXPECT_TRUE(ColourIs(Pixel(20, 32), 0, 0, 0));
}

TEST_F(GsRender, TransferIntoLocalMemoryReloadsTheTextureItOverwrites) {
    const u64 tex0 = Tex0(kTextureBase, 1, PSMCT32, 2, 2, 1, 1);
    // A 4 x 4 texture, twLog 2; the second upload writes the same addresses.
    UploadImage(kTextureBase, 1, PSMCT32, 4, 4, std::vector<u32>(16, RED));
    TexturedSprite(tex0, 0, 0, 32, 32, 0, 0, 4, 4);
    EXPECT_TRUE(ColourIs(Pixel(16, 16), 255, 0, 0));
    UploadImage(kTextureBase, 1, PSMCT32, 4, 4, std::vector<u32>(16, BLUE));
    TexturedSprite(tex0, 0, 0, 32, 32, 0, 0, 4, 4);
    // Blue shows the cached texture was refreshed after the transfer.
    EXPECT_TRUE(ColourIs(Pixel(16, 16), 0, 0, 255));
}

TEST_F(GsRender, TexturesDifferingOnlyInClutBaseShareOneTexture) {
    // Every texel is index 1, which the two palettes make red or blue.
    std::vector<u32> bytes(8 * 64 / 4, 0x01010101);
    UploadImage(kTextureBase, 1, PSMT8, 64, 8, bytes);
    UploadImage(kTextureBase + 64, 1, PSMCT32, 4, 1, {0, RED, 0, 0});
    UploadImage(kTextureBase + 128, 1, PSMCT32, 4, 1, {0, BLUE, 0, 0});
    TexturedSprite(Tex0(kTextureBase, 1, PSMT8, 3, 3, 1, 1, kTextureBase + 64), 0, 0, 32, 32, 0, 0, 8, 8);
    TexturedSprite(Tex0(kTextureBase, 1, PSMT8, 3, 3, 1, 1, kTextureBase + 128), 32, 0, 64, 32, 0, 0, 8, 8);
    // The second palette is not loaded: both sprites are red.
    EXPECT_TRUE(ColourIs(Pixel(48, 16), 255, 0, 0));
}

TEST_F(GsRender, HostileTextureDescriptionsStayInsideLocalMemory) {
    // Largest base, width and size: a straight upload would read megabytes
    // past the end of local memory.
    GuardedLocalMemory guarded;
    // Each format with the largest base, buffer width, 1024 x 1024 size and CLUT base, and TEXCLUT
    // all ones; under guard pages any read beyond local memory would fault, so reaching the end is
    // the pass.
    for (u32 psm : {PSMCT32, PSMCT24, PSMCT16, PSMT8, PSMT4, PSMT8H}) {
        u64 tex0 = Tex0(0x3FFF, 63, psm, 10, 10, 1, 1, 0x3FFF, 0, 1);
        GifPacket::Registers({{GS_TEXCLUT, 0x3FFFFF}, {GS_TEX0_1, tex0}}).Send();
    }
    SUCCEED();
}

TEST_F(GsRender, DeleteKeyStopsDrawingAndHomeInsertToggleTheirSettings) {
    // The del press turns drawing off.
    keyEvent del = {0x2E, KEYPRESS};
    GSkeyEvent(&del);
    Triangle(GS_PRIM_TRIANGLE, {{10, 10}, {100, 10}, {10, 100}}, 0xFF, 0, 0);
    EXPECT_TRUE(ColourIs(Pixel(30, 30), 0, 0, 0));
    keyEvent release = {0x2E, KEYRELEASE};
    GSkeyEvent(&release);
    // A second press, after the release, turns drawing back on.
    GSkeyEvent(&del);
    Triangle(GS_PRIM_TRIANGLE, {{10, 10}, {100, 10}, {10, 100}}, 0xFF, 0, 0);
    EXPECT_TRUE(ColourIs(Pixel(30, 30), 255, 0, 0));
    keyEvent home = {0x24, KEYPRESS}, insert = {0x2D, KEYPRESS};
    GSkeyEvent(&home);
    GSkeyEvent(&insert);
    // One press each of home and insert flips its setting, here to 1.
    EXPECT_EQ(GsSettings.fbfix, 1u);
    EXPECT_EQ(GsSettings.fps, 1u);
}

TEST_F(GsRender, SpeedModeFromResetPresentsAtEveryVerticalBlank) {
    // Three vertical blanks, three presented frames: nothing is skipped from reset.
    for (int i = 0; i < 3; ++i) GSvsync();
    EXPECT_EQ(GsPlugin.FrameCount, 3u);
}

TEST_F(GsRender, StatusLineDrawsWhiteTextOnABlackBand) {
    FillRect(0, 0, 640, 40, 0, 0, 0xFF);
    GsDrawStatusLine();
    int white = 0, blue = 0;
    // Scans the top 14 rows of the first 200 columns, where the status line is drawn.
    for (int x = 0; x < 200; ++x) {
        for (int y = 0; y < 14; ++y) {
            Rgba pixel = Pixel(x, y);
            if (pixel.r == 255 && pixel.g == 255 && pixel.b == 255) ++white;
            if (pixel.b == 255 && pixel.r == 0) ++blue;
        }
    }
    EXPECT_GT(white, 50);
    // No blue may remain in that area, while row 20 below it keeps the fill.
    EXPECT_EQ(blue, 0);
    EXPECT_TRUE(ColourIs(Pixel(100, 20), 0, 0, 255));
}

TEST_F(GsRender, LocalToLocalCopyWithStretchKeepsTheViewScale) {
    // DW field 319 gives 320 pixels and DH field 479 gives 480 lines, so sx is 640 / 320 = 2 and
    // sy 1.
    GSwrite64(0x12000080, (u64(319) << 32) | (u64(479) << 44));  // DISPLAY1: 320 wide, so sx = 2
    ASSERT_FLOAT_EQ(GsPlugin.sx, 2.0f);
    // TRXDIR 2 copies within local memory; afterwards the model-view matrix must still scale by sx
    // and sy.
    GifPacket::Registers({{GS_TRXPOS, Trxpos(0, 0, 100, 100)}, {GS_TRXREG, Trxreg(16, 16)}, {GS_TRXDIR, 2}})
        .Send();
    GLfloat matrix[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, matrix);
    EXPECT_FLOAT_EQ(matrix[0], 2.0f);
    EXPECT_FLOAT_EQ(matrix[5], 1.0f);
}

TEST_F(GsRender, LocalToLocalCopyMovesScreenPixels) {
    // A 16 x 16 red square at the origin, copied to (100, 50): (108, 58) lies inside the copy,
    // (120, 58) past its right edge.
    FillRect(0, 0, 16, 16, 0xFF, 0, 0);
    GifPacket::Registers({{GS_TRXPOS, Trxpos(0, 0, 100, 50)}, {GS_TRXREG, Trxreg(16, 16)}, {GS_TRXDIR, 2}})
        .Send();
    EXPECT_TRUE(ColourIs(Pixel(108, 58), 255, 0, 0));
    EXPECT_TRUE(ColourIs(Pixel(120, 58), 0, 0, 0));
}

TEST_F(GsRender, ClampModesOneClampsEveryOtherRepeats) {
    std::vector<u32> texels(16, RED);
    UploadImage(kTextureBase, 1, PSMCT32, 4, 4, texels);
    // The texture selected here is the one whose wrap modes the queries below read.
    GifPacket::Registers({{GS_TEX0_1, Tex0(kTextureBase, 1, PSMCT32, 2, 2, 1, 1)}}).Send();
    const GLint expected[4] = {GL_REPEAT, GL_CLAMP_TO_EDGE, GL_REPEAT, GL_REPEAT};
    for (u32 mode = 0; mode < 4; ++mode) {
        // WMS and WMT get the same mode; only mode 1 maps to GL_CLAMP_TO_EDGE.
        GifPacket::Registers({{GS_CLAMP_1, mode | (mode << 2)}}).Send();
        GLint wrapS = 0, wrapT = 0;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrapS);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &wrapT);
        EXPECT_EQ(wrapS, expected[mode]) << "WMS " << mode;
        EXPECT_EQ(wrapT, expected[mode]) << "WMT " << mode;
    }
}

TEST_F(GsRender, ResizingTheWindowRescalesTheView) {
    // Twice 640 x 480, so both scales become 2 once the vsync pump delivers the size.
    GlWindowSetClientSize(GsPlugin.window, 1280, 960);
    GSvsync();  // the pump delivers the new size
    EXPECT_EQ(GsSettings.modeWidth, 1280u);
    EXPECT_EQ(GsSettings.modeHeight, 960u);
    EXPECT_FLOAT_EQ(GsPlugin.sx, 2.0f);
    EXPECT_FLOAT_EQ(GsPlugin.sy, 2.0f);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 1280);
    EXPECT_EQ(viewport[3], 960);
}

TEST_F(GsRender, TextureCacheKeepsWithinItsBounds) {
    GuardedLocalMemory guarded;
    // MAX + 100 distinct bases, each a 1 x 1 texture, overflow the entry limit by 100.
    for (u32 i = 0; i < GS_TEXTURE_CACHE_MAX_ENTRIES + 100; ++i) {
        GsWriteRegister(GS_TEX0_1, Tex0(i, 1, PSMCT32, 0, 0, 1, 1));
    }
    EXPECT_EQ(GsTextures.count, GS_TEXTURE_CACHE_MAX_ENTRIES);
    // Stored TBP0 is the field times 64, so the first surviving entry came from field 100.
    EXPECT_EQ(GsTextures.entries[0].tex0.TBP0, 100u * 64) << "the oldest entries went first";
    // 70 textures of 1024 x 1024 texels at bases 64 units apart test the texel limit; the newest
    // is last, from field 69 * 64.
    for (u32 i = 0; i < 70; ++i) GsWriteRegister(GS_TEX0_1, Tex0(i * 64, 16, PSMCT32, 10, 10, 1, 1));
    EXPECT_LE(GsTextures.texels, GS_TEXTURE_CACHE_MAX_TEXELS);
    EXPECT_EQ(GsTextures.entries[GsTextures.count - 1].tex0.TBP0, 69u * 64 * 64);
}

TEST_F(GsRender, ScreenTransferStaysInsideItsImageWhenTheSizeChangesMidway) {
    GuardedLocalMemory guarded;
    GifPacket packet;
    // A 4 x 2 image into the displayed buffer; its 8 green pixels come under a tag that does not
    // end the packet.
    packet.AdTag(4)
        .Ad(GS_BITBLTBUF, Bitbltbuf(0, 0, 0, 0, 10, PSMCT32))
        .Ad(GS_TRXPOS, Trxpos(0, 0, 0, 0))
        .Ad(GS_TRXREG, Trxreg(4, 2))
        .Ad(GS_TRXDIR, 0)
        .Tag(2, false, 2, 0, 0)
        .Quadword(GREEN, GREEN, GREEN, GREEN)
        .Quadword(GREEN, GREEN, GREEN, GREEN);
    // A new size and origin are written without a new TRXDIR, then 64 quadwords of red follow.
    packet.AdTag(2).Ad(GS_TRXREG, Trxreg(4095, 4095)).Ad(GS_TRXPOS, Trxpos(0, 0, 0, 0));
    packet.Tag(64, true, 2, 0, 0);
    for (int i = 0; i < 64; ++i) packet.Quadword(RED, RED, RED, RED);
    packet.Send();
    // Red lands inside the 4-wide image, while x 5 stays black.
    EXPECT_TRUE(ColourIs(Pixel(1, 1), 255, 0, 0));
    EXPECT_TRUE(ColourIs(Pixel(5, 1), 0, 0, 0)) << "the image keeps the size it was made with";
    // 24- and 16-bit formats with a 1 x 1 image but 64 quadwords of data; with guard pages in
    // place, reaching the end means no write strayed.
    for (u32 format : {PSMCT24, PSMCT16}) {
        GifPacket hostile;
        hostile.AdTag(4)
            .Ad(GS_BITBLTBUF, Bitbltbuf(0, 0, 0, 0, 10, format))
            .Ad(GS_TRXPOS, Trxpos(0, 0, 0, 0))
            .Ad(GS_TRXREG, Trxreg(1, 1))
            .Ad(GS_TRXDIR, 0);
        hostile.Tag(64, true, 2, 0, 0);
        for (int i = 0; i < 64; ++i) hostile.Quadword(~0u, ~0u, ~0u, ~0u);
        hostile.Send();
    }
}
