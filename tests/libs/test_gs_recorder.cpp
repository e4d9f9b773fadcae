// A stand-in GS library that records every GIF block it is handed: which
// entry, where the data lay, how many quadwords, and a copy of them. The
// GSgifTransfer2 walk reads a packet as the real plugin does (tags until EOP,
// at most 1024 quadwords), so a packet that runs outside its memory shows.
#include <cstdint>
#include <vector>

#include "plugins/gs_entries.h"

#define TEST_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

constexpr std::uint32_t kPacketLimitQuadwords = 1024;

struct Block {
    int entry;  // 1 GSgifTransfer, 2 GSgifTransfer2
    const std::uint32_t* pointer;
    std::uint32_t quadwords;
    std::vector<std::uint32_t> words;
};
std::vector<Block> blocks;

std::uint32_t tagDataQuadwords(const std::uint32_t* tag) {
    const std::uint32_t nloop = tag[0] & 0x7FFF, flg = (tag[1] >> 26) & 3;
    std::uint32_t nreg = (tag[1] >> 28) & 0xF;
    if (nreg == 0) nreg = 16;
    if (flg == 0) return nloop * nreg;
    if (flg == 1) return (nloop * nreg + 1) / 2;
    return nloop;
}

}  // namespace

TEST_EXPORT void RecorderReset() { blocks.clear(); }
TEST_EXPORT int RecorderCount() { return int(blocks.size()); }
TEST_EXPORT int RecorderEntry(int i) { return blocks[i].entry; }
TEST_EXPORT const std::uint32_t* RecorderPointer(int i) { return blocks[i].pointer; }
TEST_EXPORT std::uint32_t RecorderQuadwords(int i) { return blocks[i].quadwords; }
TEST_EXPORT const std::uint32_t* RecorderWords(int i) { return blocks[i].words.data(); }

TEST_EXPORT void GSgifTransfer(const std::uint32_t* data, std::uint32_t quadwords) {
    blocks.push_back({1, data, quadwords, std::vector<std::uint32_t>(data, data + std::size_t(quadwords) * 4)});
}

TEST_EXPORT void GSgifTransfer2(const std::uint32_t* packet) {
    std::uint32_t position = 0;
    while (position < kPacketLimitQuadwords) {
        const std::uint32_t* tag = packet + 4 * position;
        const bool last = (tag[0] & 0x8000) != 0;
        position += 1 + tagDataQuadwords(tag);
        if (last) break;
    }
    if (position > kPacketLimitQuadwords) position = kPacketLimitQuadwords;
    blocks.push_back({2, packet, position, std::vector<std::uint32_t>(packet, packet + std::size_t(position) * 4)});
}
