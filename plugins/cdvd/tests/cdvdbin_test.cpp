// CDVDBin: how .iso and raw .bin images are told apart and laid out as raw
// sectors, through the built library's PS2E entries.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>

#include "plugins/cdvd/disc_image.h"
#include "plugins/cdvd_entries.h"

namespace {

// RTLD_NOW resolves all of the library's symbols at load, so a library that cannot link fails here
// and leaves handle null.
struct Library {
    void* handle = dlopen(CDVDBIN_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    template <typename Fn>
    Fn entry(const char* name) {
        // The caller picks the pointer type, taken from cdvd_entries.h, that matches the entry's
        // name.
        return reinterpret_cast<Fn>(dlsym(handle, name));
    }
    ~Library() {
        if (handle) dlclose(handle);
    }
};

// The suffix only names the file: the plugin decides the kind from the size and the first bytes,
// not from the extension.
std::string tempImage(const std::string& bytes, const char* suffix) {
    std::string path = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + "/cdvdbin-" +
                       std::to_string(getpid()) + suffix;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

// Byte i of sector lsn is (lsn * 251 + i * 7) & 0xFF: sector 0 starts 0, 7, 14 and sector 1 starts
// 251, 2, 9, so a read from the wrong sector or offset shows up.
std::string sectorData(std::uint32_t lsn, std::uint32_t size) {
    std::string bytes(size, '\0');
    for (std::uint32_t i = 0; i < size; ++i) bytes[i] = char((lsn * 251 + i * 7) & 0xFF);
    return bytes;
}

// Must stay equal to the pattern in disc_image.cpp.
const std::uint8_t SYNC[12] = {0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0};

// 2352 * 20 = 47040 does not divide by 2048, so without sync it is None; 5000 divides by neither
// size; 2048 * 2352 divides by both, so the head decides.
TEST(CdvdBinKinds, SizeAndSyncTellTheImagesApart) {
    std::uint8_t zero[12] = {};
    struct Case {
        std::uint64_t size;
        const std::uint8_t* head;
        ImageKind kind;
    } cases[] = {
        {2048 * 20, zero, ImageKind::Iso},      {2352 * 20, SYNC, ImageKind::RawBin},
        {2352 * 20, zero, ImageKind::None},     {2048 * 2352, SYNC, ImageKind::RawBin},
        {2048 * 2352, zero, ImageKind::Iso},    {0, zero, ImageKind::None},
        {5000, SYNC, ImageKind::None},
    };
    for (const Case& c : cases) EXPECT_EQ(ImageKindOf(c.size, c.head, 12), c.kind) << c.size;
}

// 300 sectors, so 0:5:74 is the last one (lsn 299) and 0:6:0 (lsn 300) is just past the end.
TEST(CdvdBinLibrary, IsoSectorsAreWrappedWithSyncHeaderAndDataAt24) {
    std::string iso;
    for (std::uint32_t lsn = 0; lsn < 300; ++lsn) iso += sectorData(lsn, 2048);
    std::string path = tempImage(iso, ".iso");
    Library cdvd;
    ASSERT_NE(cdvd.handle, nullptr);
    // Set before CDVDopen, so the open never consults the key file or a file chooser.
    cdvd.entry<CDVDBinSetImageFn>("CDVDBinSetImage")(path.c_str());
    EXPECT_EQ(cdvd.entry<PS2EgetLibTypeFn>("PS2EgetLibType")() & 0x08, 0x08u);
    EXPECT_STREQ(cdvd.entry<PS2EgetLibNameFn>("PS2EgetLibName")(), "CDVDBin");
    ASSERT_EQ(cdvd.entry<CDVDopenFn>("CDVDopen")(), 0);
    auto readTrack = cdvd.entry<CDVDreadTrackFn>("CDVDreadTrack");
    auto getBuffer = cdvd.entry<CDVDgetBufferFn>("CDVDgetBuffer");
    struct Case {
        std::uint8_t msf[3];
        std::int32_t lsn;  // -1: the read fails
        std::uint8_t header[4];
    } cases[] = {
        {{0, 2, 0}, 0, {0x00, 0x02, 0x00, 2}},    {{0, 2, 74}, 74, {0x00, 0x02, 0x74, 2}},
        {{0, 5, 74}, 299, {0x00, 0x05, 0x74, 2}}, {{0, 6, 0}, -1, {}},
        {{0, 1, 74}, -1, {}},                      {{0, 60, 0}, -1, {}},
        {{0, 2, 75}, -1, {}},
    };
    for (const Case& c : cases) {
        // A copy, because CDVDreadTrack takes a non-const pointer.
        std::uint8_t msf[3] = {c.msf[0], c.msf[1], c.msf[2]};
        if (c.lsn < 0) {
            EXPECT_EQ(readTrack(msf), -1) << int(c.msf[1]) << ":" << int(c.msf[2]);
            continue;
        }
        ASSERT_EQ(readTrack(msf), 0) << c.lsn;
        const std::uint8_t* raw = getBuffer();
        EXPECT_EQ(std::memcmp(raw, SYNC, 12), 0) << c.lsn;
        EXPECT_EQ(std::memcmp(raw + 12, c.header, 4), 0) << c.lsn;
        // The .iso sector's 2048 bytes must start at offset 24 of the raw sector.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(raw + 24), 2048), sectorData(std::uint32_t(c.lsn), 2048));
    }
    // Closes the image's descriptor before the file is removed.
    cdvd.entry<CDVDshutdownFn>("CDVDshutdown")();
    unlink(path.c_str());
}

TEST(CdvdBinLibrary, RawBinSectorsArePassedAsTheyAre) {
    std::string bin;
    for (std::uint32_t lsn = 0; lsn < 40; ++lsn) {
        std::string sector = sectorData(lsn, 2352);
        // Each sector starts with the sync pattern; ImageKindOf checks only the file's first 12
        // bytes.
        std::memcpy(sector.data(), SYNC, 12);
        bin += sector;
    }
    std::string path = tempImage(bin, ".bin");
    Library cdvd;
    const CDVDBinSetImageFn setImage = cdvd.entry<CDVDBinSetImageFn>("CDVDBinSetImage");
    setImage(path.c_str());
    ASSERT_EQ(cdvd.entry<CDVDopenFn>("CDVDopen")(), 0);
    for (std::uint32_t lsn : {0u, 17u, 39u}) {
        // Same addressing as the plugin's: lsn 17 gives 167 frames, i.e. 0:2:17.
        std::uint32_t frames = lsn + 150;
        std::uint8_t msf[3] = {std::uint8_t(frames / 4500), std::uint8_t(frames / 75 % 60), std::uint8_t(frames % 75)};
        ASSERT_EQ(cdvd.entry<CDVDreadTrackFn>("CDVDreadTrack")(msf), 0);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(cdvd.entry<CDVDgetBufferFn>("CDVDgetBuffer")()), 2352),
                  bin.substr(lsn * 2352, 2352));
    }
    // 0:2:40 is 190 frames, lsn 40, equal to the sector count, so it is past the end.
    std::uint8_t past[3] = {0, 2, 40};
    EXPECT_EQ(cdvd.entry<CDVDreadTrackFn>("CDVDreadTrack")(past), -1);
    // CDVDopen closes the open image before it fails on this path, and CDVDtest fails on the same
    // path; the path is not empty, so no chooser is asked for.
    setImage("/nonexistent/disc.iso");
    EXPECT_EQ(cdvd.entry<CDVDopenFn>("CDVDopen")(), -1);
    EXPECT_EQ(cdvd.entry<CDVDtestFn>("CDVDtest")(), -1);
    unlink(path.c_str());
}

}  // namespace
