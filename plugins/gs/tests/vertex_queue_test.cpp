// Vertex-queue kicks and vertex preparation, with recorders in the draw table.
#include <bit>
#include <vector>

#include "gs_test_support.h"
#include "plugins/gs/gs_plugin.h"
#include "plugins/gs/gs_vertex_queue.h"

using namespace gs_test;

namespace {

// Holds the primitive type and the screen x and y of each vertex that GsPrepareVertices produced
// for one kick.
struct Drawn {
    u32 type;
    std::vector<std::pair<int, int>> vertices;
};

// The draw routines take no arguments, so recorded primitives reach the fixture through this
// pointer, which SetUp sets.
std::vector<Drawn>* drawn;

// Each draw-table entry prepares as many vertices as its type uses, from the queue's current
// contents. The array is sized for a full queue.
template <u32 Type>
void record() {
    Drawn primitive{Type, {}};
    DrawVertex vertices[GS_QUEUE_SLOTS];
    int count = int(GS_VERTICES_PER_PRIMITIVE[Type]);
    GsPrepareVertices(vertices, count);
    for (int i = 0; i < count; ++i) primitive.vertices.push_back({vertices[i].x, vertices[i].y});
    drawn->push_back(primitive);
}

class GsQueueKicks : public ::testing::Test {
protected:
    void SetUp() override {
        ResetPureState();
        // All 8 entries are saved and restored, but only types 0 to 6 get recorders; entry 7 is
        // left as it was. TearDown puts the saved routines back so later tests run the original
        // ones.
        for (int i = 0; i < 8; ++i) saved_[i] = GsDrawTable[i];
        GsDrawTable[0] = record<0>;
        GsDrawTable[1] = record<1>;
        GsDrawTable[2] = record<2>;
        GsDrawTable[3] = record<3>;
        GsDrawTable[4] = record<4>;
        GsDrawTable[5] = record<5>;
        GsDrawTable[6] = record<6>;
        drawn = &drawn_;
    }
    void TearDown() override {
        for (int i = 0; i < 8; ++i) GsDrawTable[i] = saved_[i];
    }

    // PRIM is written first, and each XYZ2 stores one vertex and may kick a draw.
    void Vertices(u32 type, const std::vector<std::pair<u32, u32>>& points) {
        GsWriteRegister(GS_PRIM, Prim(type));
        for (auto [x, y] : points) GsWriteRegister(GS_XYZ2, Xyz2(x, y));
    }

    using Points = std::vector<std::pair<int, int>>;
    std::vector<Drawn> drawn_;
    GsDrawRoutine saved_[8];
};

}  // namespace

TEST_F(GsQueueKicks, StripFanAndLineStripReuseTheirVertices) {
    struct Case {
        u32 type;
        std::vector<Points> expected;
    };
    const Points five = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}};
    // Strips slide by one vertex and fans keep vertex 0. Lines and sprites take separate pairs, so
    // the fifth vertex draws nothing, while line strips reuse the last vertex of each pair.
    const Case cases[] = {
        {GS_PRIM_TRIANGLE_STRIP, {{{0, 0}, {1, 1}, {2, 2}}, {{1, 1}, {2, 2}, {3, 3}}, {{2, 2}, {3, 3}, {4, 4}}}},
        {GS_PRIM_TRIANGLE_FAN, {{{0, 0}, {1, 1}, {2, 2}}, {{0, 0}, {2, 2}, {3, 3}}, {{0, 0}, {3, 3}, {4, 4}}}},
        {GS_PRIM_LINE_STRIP, {{{0, 0}, {1, 1}}, {{1, 1}, {2, 2}}, {{2, 2}, {3, 3}}, {{3, 3}, {4, 4}}}},
        {GS_PRIM_TRIANGLE, {{{0, 0}, {1, 1}, {2, 2}}}},
        {GS_PRIM_LINE, {{{0, 0}, {1, 1}}, {{2, 2}, {3, 3}}}},
        {GS_PRIM_POINT, {{{0, 0}}, {{1, 1}}, {{2, 2}}, {{3, 3}}, {{4, 4}}}},
        {GS_PRIM_SPRITE, {{{0, 0}, {1, 1}}, {{2, 2}, {3, 3}}}},
    };
    for (const Case& c : cases) {
        drawn_.clear();
        std::vector<std::pair<u32, u32>> points;
        for (auto [x, y] : five) points.push_back({u32(x), u32(y)});
        Vertices(c.type, points);
        ASSERT_EQ(drawn_.size(), c.expected.size()) << "type " << c.type;
        for (size_t i = 0; i < drawn_.size(); ++i) EXPECT_EQ(drawn_[i].vertices, c.expected[i]) << "type " << c.type;
    }
}

TEST_F(GsQueueKicks, Xyz3AdvancesTheQueueWithoutDrawing) {
    GsWriteRegister(GS_PRIM, Prim(GS_PRIM_TRIANGLE_STRIP));
    GsWriteRegister(GS_XYZ2, Xyz2(0, 0));
    GsWriteRegister(GS_XYZ2, Xyz2(1, 1));
    // XYZ3 stores a vertex without a kick, yet that vertex stays in the window. The next XYZ2
    // draws (1, 1), (2, 2), (3, 3).
    GsWriteRegister(GS_XYZ3, Xyz2(2, 2));
    EXPECT_TRUE(drawn_.empty());
    GsWriteRegister(GS_XYZ2, Xyz2(3, 3));
    ASSERT_EQ(drawn_.size(), 1u);
    EXPECT_EQ(drawn_[0].vertices, (Points{{1, 1}, {2, 2}, {3, 3}}));
}

TEST_F(GsQueueKicks, DeleteKeyDisablesDrawingButNotTheQueue) {
    // The flag is restored before the checks so later tests draw. The queue still empties, to a
    // count of 0, even though nothing was drawn.
    GsPlugin.drawingDisabled = true;
    Vertices(GS_PRIM_TRIANGLE, {{0, 0}, {1, 1}, {2, 2}});
    GsPlugin.drawingDisabled = false;
    EXPECT_TRUE(drawn_.empty());
    EXPECT_EQ(GsQueue.count, 0u);
}

TEST_F(GsQueueKicks, ReservedTypeStoresNothing) {
    // Type 7 keeps none of the five vertices, so the queue never fills.
    Vertices(7, {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}});
    EXPECT_EQ(GsQueue.count, 0u);
    EXPECT_TRUE(drawn_.empty());
}

TEST_F(GsQueueKicks, TypeChangeWithAcZeroNeverOverrunsTheQueue) {
    GsWriteRegister(GS_PRMODECONT, 0);
    for (u32 round = 0; round < 50; ++round) {
        // The type cycles through 0 to 7, including the reserved 7, while XYZ2 and XYZ3 alternate.
        // After each round the queue count must stay below GS_QUEUE_SLOTS.
        GsWriteRegister(GS_PRIM, Prim(round % 8));
        GsWriteRegister(GS_RGBAQ, Rgbaq(1, 2, 3, 4));
        GsWriteRegister(GS_UV, Uv(1, 1));
        GsWriteRegister((round & 1) ? GS_XYZ3 : GS_XYZ2, Xyz2(round, round));
        ASSERT_LT(GsQueue.count, u32(GS_QUEUE_SLOTS));
    }
}

TEST_F(GsQueueKicks, EmptyingClearsTheUsedSlots) {
    GsWriteRegister(GS_PRIM, Prim(GS_PRIM_LINE, 1, 1, 0, 0, 0, 1));
    GsWriteRegister(GS_RGBAQ, Rgbaq(9, 9, 9, 9));
    GsWriteRegister(GS_UV, Uv(5, 6));
    GsWriteRegister(GS_XYZ2, Xyz2(7, 8, 9));
    // The second vertex kicks the line. Afterwards slot 0's coordinates, depth, texture coordinate
    // and colour, and the queue's R[0], must all read 0.
    GsWriteRegister(GS_XYZ2, Xyz2(1, 1, 1));
    EXPECT_EQ(GsQueue.slot[0].X, 0u);
    EXPECT_EQ(GsQueue.slot[0].Z, 0u);
    EXPECT_EQ(GsQueue.slot[0].U, 0u);
    EXPECT_EQ(GsQueue.slot[0].colour, 0u);
    EXPECT_FLOAT_EQ(GsQueue.R[0], 0.0f);
}

TEST_F(GsQueueKicks, ColourConversionByTextureFunction) {
    struct Case {
        u32 tme, tfx, fix;
        float r, a;
    };
    // With TME 0 the colour is only scaled by 255. TFX 0 doubles it, so 100 becomes 200 and 50
    // becomes 100, and TFX 1 leaves it as is. FIX 0x10 adds 16 to the alpha, so 50 becomes 66.
    const Case cases[] = {
        {0, 0, 0, 100.0f / 255, 50.0f / 255},
        {1, 0, 0, 200.0f / 255, 100.0f / 255},
        {1, 1, 0, 100.0f / 255, 50.0f / 255},
        {1, 2, 0, 300.0f / 255, 200.0f / 255},  // colour + A, A doubled
        {1, 3, 0, 300.0f / 255, 100.0f / 255},  // colour + A
        {0, 0, 0x10, 100.0f / 255, 66.0f / 255}, // FIX joins the alpha
    };
    for (const Case& c : cases) {
        // Each case starts from reset state so the TEX0 and ALPHA writes of the previous case do
        // not carry over.
        ResetPureState();
        GsWriteRegister(GS_TEX0_1, Tex0(0, 1, 0, 1, 1, 0, c.tfx));
        GsWriteRegister(GS_ALPHA_1, Alpha(0, 1, 0, 1, c.fix));
        GsWriteRegister(GS_PRIM, Prim(GS_PRIM_TRIANGLE, 0, c.tme));
        GsWriteRegister(GS_RGBAQ, Rgbaq(100, 0, 0, 50));
        EXPECT_FLOAT_EQ(GsQueue.R[0], c.r) << "TME " << c.tme << " TFX " << c.tfx;
        EXPECT_FLOAT_EQ(GsQueue.A[0], c.a) << "TME " << c.tme << " TFX " << c.tfx;
    }
}

TEST_F(GsQueueKicks, GouraudColoursGoToTheVertexEntry) {
    GsWriteRegister(GS_PRIM, Prim(GS_PRIM_TRIANGLE, 1));
    GsWriteRegister(GS_XYZ2, Xyz2(0, 0));
    GsWriteRegister(GS_RGBAQ, Rgbaq(255, 0, 0, 0));
    // With IIP set, a colour written after the first vertex goes to entry 1, the next vertex. 255
    // becomes 1.0, and the slot's packed colour has red in its low byte.
    EXPECT_FLOAT_EQ(GsQueue.R[1], 1.0f);
    EXPECT_EQ(GsQueue.slot[1].colour, 0xFFu);
    GsWriteRegister(GS_PRIM, Prim(GS_PRIM_SPRITE, 1));
    GsWriteRegister(GS_XYZ2, Xyz2(0, 0));
    GsWriteRegister(GS_RGBAQ, Rgbaq(0, 255, 0, 0));
    EXPECT_FLOAT_EQ(GsQueue.G[0], 1.0f) << "sprites are flat whatever IIP says";
}

TEST_F(GsQueueKicks, VertexPreparation) {
    // Both offsets are in 1/16 units: X in bits 0 to 15 and Y from bit 32, so this is 100 and 50.
    // Subtracting them from (110, 60) gives (10, 10).
    GsWriteRegister(GS_XYOFFSET_1, (u64(100) << 4) | (u64(50) << 36));
    GsWriteRegister(GS_TEX0_1, Tex0(0, 1, 0, 4, 3, 0, 0));  // 16 x 8
    GsWriteRegister(GS_PRIM, Prim(GS_PRIM_SPRITE, 0, 1, 0, 0, 0, 1));
    // Through UV, the texel (4, 2) on a 16 x 8 texture normalises to 0.25 on each axis.
    GsWriteRegister(GS_UV, Uv(4, 2));
    GsWriteRegister(GS_XYZ3, Xyz2(110, 60));
    DrawVertex vertex;
    GsPrepareVertices(&vertex, 1);
    EXPECT_EQ(vertex.x, 10);
    EXPECT_EQ(vertex.y, 10);
    EXPECT_DOUBLE_EQ(vertex.s, 0.25);
    EXPECT_DOUBLE_EQ(vertex.t, 0.25);
    GsWriteRegister(GS_PRIM, Prim(GS_PRIM_SPRITE, 0, 1, 0, 0, 0, 0));  // STQ
    // S is in the low 32 bits and T in the high 32 bits, as float bits. Dividing by Q = 2 gives
    // 0.5 and 1.5.
    GsWriteRegister(GS_ST, u64(std::bit_cast<u32>(1.0f)) | (u64(std::bit_cast<u32>(3.0f)) << 32));
    GsWriteRegister(GS_RGBAQ, Rgbaq(0, 0, 0, 0, 2.0f));
    GsWriteRegister(GS_XYZ3, Xyz2(110, 60));
    GsPrepareVertices(&vertex, 1);
    EXPECT_DOUBLE_EQ(vertex.s, 0.5);
    EXPECT_DOUBLE_EQ(vertex.t, 1.5);
    // Q = 0 would divide by zero, so the expected result is (0, 0) instead.
    GsWriteRegister(GS_RGBAQ, Rgbaq(0, 0, 0, 0, 0.0f));
    GsWriteRegister(GS_XYZ3, Xyz2(110, 60));
    GsPrepareVertices(&vertex, 1);
    EXPECT_DOUBLE_EQ(vertex.s, 0.0) << "Q = 0 gives (0, 0)";
    EXPECT_DOUBLE_EQ(vertex.t, 0.0);
}

TEST_F(GsQueueKicks, DepthScalesByTheDepthFormat) {
    struct Case {
        u32 psm;
        u32 z;
        bool fog;  // through XYZF (24-bit Z)
        double expected;
    };
    // Where a value is in range, the expected depth is Z divided by the format's range. For
    // example, 0x8000 / 65536 = 0.5 and 0x80000000 / 2^32 = 0.5. The cases run in order without a
    // reset, so the format 7 case relies on the 0.2 left by the case before it.
    const Case cases[] = {
        {PSMZ24, 0xFFFFFF, true, 16777215.0 / 16777216.0},
        {PSMZ16, 0x20000, false, 0.2},
        {PSMZ16S, 0x8000, false, 0.5},
        {PSMZ32, 0x80000000, false, 0.5},
        {PSMZ24, 0x2000000, false, 0.2},
        {7, 0x1234, false, 0.2},  // no scale of its own: the previous depth stays
    };
    for (const Case& c : cases) {
        // The depth format is written to bit 24 of ZBUF_1.
        GsWriteRegister(GS_ZBUF_1, u64(c.psm) << 24);
        GsWriteRegister(GS_PRIM, Prim(GS_PRIM_SPRITE));
        GsWriteRegister(c.fog ? GS_XYZF3 : GS_XYZ3, c.fog ? Xyzf2(0, 0, c.z, 0) : Xyz2(0, 0, c.z));
        DrawVertex vertex;
        GsPrepareVertices(&vertex, 1);
        EXPECT_NEAR(vertex.z, c.expected, 1e-9) << "PSM " << c.psm << " Z " << c.z;
    }
}
