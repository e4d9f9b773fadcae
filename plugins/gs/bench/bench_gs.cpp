// GS plugin throughput: GIF packets per second and primitives per second
// through the exported entries, drawn offscreen by Mesa's software renderer
// (unless the environment names another video driver).
#include <GL/gl.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "plugins/gs/gs_exports.h"
#include "plugins/gs/gs_registers.h"
#include "plugins/platform/offscreen_video.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kSecondsPerRun = 2.0;

struct Packet {
    std::vector<u32> words;
    void quadword(u32 w0, u32 w1, u32 w2, u32 w3) { words.insert(words.end(), {w0, w1, w2, w3}); }
    void ad(u32 reg, u64 value) { quadword(u32(value), u32(value >> 32), reg, 0); }
};

u64 xyz2(u32 x, u32 y) { return u64((x << 4) | ((y << 4) << 16)); }

// The registers every run starts from: a 640-wide frame, the whole scissor,
// the depth test always passing.
void setUpContext() {
    Packet packet;
    packet.quadword(3 | 0x8000, 1u << 28, 0xE, 0);
    packet.ad(GS_FRAME_1, u64(10) << 16);
    packet.ad(GS_SCISSOR_1, u64(639) << 16 | u64(479) << 48);
    packet.ad(GS_TEST_1, (1u << 16) | (1u << 17));
    GSgifTransfer(packet.words.data(), u32(packet.words.size() / 4));
}

// One small Gouraud triangle per A+D packet, as a display list of separate
// primitives sends them.
Packet trianglePacket(u32 i) {
    Packet packet;
    packet.quadword(7 | 0x8000, 1u << 28, 0xE, 0);  // NLOOP 7, EOP, A+D
    packet.ad(GS_PRIM, 3 | (1 << 3));
    u32 x = (i * 37) % 600, y = (i * 53) % 440;
    packet.ad(GS_RGBAQ, 0x800000FFu);
    packet.ad(GS_XYZ2, xyz2(x, y));
    packet.ad(GS_RGBAQ, 0x8000FF00u);
    packet.ad(GS_XYZ2, xyz2(x + 32, y));
    packet.ad(GS_RGBAQ, 0x80FF0000u);
    packet.ad(GS_XYZ2, xyz2(x, y + 32));
    return packet;
}

// A PACKED triangle strip: one RGBAQ + XYZ2 pair a vertex.
Packet stripPacket(u32 vertices) {
    Packet packet;
    u64 regs = 0x51;  // RGBAQ, XYZ2
    u32 prim = 4 | (1 << 3);
    packet.quadword(vertices | 0x8000, (1u << 14) | (prim << 15) | (2u << 28), u32(regs), 0);
    for (u32 v = 0; v < vertices; ++v) {
        packet.quadword(v * 7 & 0xFF, 0x80, 0xFF - (v & 0xFF), 0x80);
        u32 x = 20 + (v / 2) * 6 % 600, y = 100 + (v & 1) * 24;
        packet.quadword(x << 4, y << 4, 0, 0);
    }
    return packet;
}

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void runTriangles() {
    std::vector<Packet> packets;
    for (u32 i = 0; i < 256; ++i) packets.push_back(trianglePacket(i));
    u64 sent = 0;
    auto start = Clock::now();
    while (secondsSince(start) < kSecondsPerRun) {
        for (int batch = 0; batch < 256; ++batch, ++sent) {
            const Packet& packet = packets[sent % packets.size()];
            GSgifTransfer(packet.words.data(), u32(packet.words.size() / 4));
        }
        glFinish();
    }
    double seconds = secondsSince(start);
    std::printf("gs: %llu GIF packets (one 32-pixel Gouraud triangle each) in %.2f s = %.0f GIF packets per second\n",
                (unsigned long long)sent, seconds, double(sent) / seconds);
}

void runStrips() {
    constexpr u32 kVertices = 200;
    Packet packet = stripPacket(kVertices);
    u64 sent = 0;
    auto start = Clock::now();
    while (secondsSince(start) < kSecondsPerRun) {
        for (int batch = 0; batch < 16; ++batch, ++sent) GSgifTransfer2(packet.words.data());
        glFinish();
    }
    double seconds = secondsSince(start);
    double primitives = double(sent) * (kVertices - 2);
    std::printf("gs: %.0f strip triangles in %llu PACKED packets in %.2f s = %.0f primitives per second\n", primitives,
                (unsigned long long)sent, seconds, primitives / seconds);
}

}  // namespace

int main() {
    ChooseOffscreenVideo();
    // Settings of the benchmark's own, never the user's.
    char folder[] = "/tmp/quillra-bench-XXXXXX";
    if (mkdtemp(folder)) setenv("XDG_CONFIG_HOME", folder, 1);
    void* slot = nullptr;
    if (GSinit() != 0 || GSopen(&slot, "bench") != 0) {
        std::fprintf(stderr, "bench_gs: the GS plugin did not open\n");
        return 1;
    }
    setUpContext();
    runTriangles();
    runStrips();
    GSclose();
    GSshutdown();
    std::system((std::string("rm -rf '") + folder + "'").c_str());
    return 0;
}
