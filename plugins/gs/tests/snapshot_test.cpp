// Snapshots: numbering, headers and the picture, through GSmakeSnapshot.
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "gs_test_support.h"
#include "plugins/gs/gs_exports.h"
#include "plugins/gs/gs_snapshot.h"

using namespace gs_test;

namespace {

// Built on GsGlTest, so these tests run with a GL context and back buffer; the helpers are static
// and keep no state.
class GsSnapshots : public GsGlTest {
protected:
    static bool Exists(const std::string& path) { return std::ifstream(path).good(); }
    // The content is irrelevant: only the file's presence counts when snapshots are numbered.
    static void Touch(const std::string& path) { std::ofstream(path) << "x"; }
    static std::vector<u8> Read(const std::string& path) {
        std::ifstream file(path, std::ios::binary);
        return std::vector<u8>(std::istreambuf_iterator<char>(file), {});
    }
    // Reads a little-endian 32-bit value; the top byte is widened to u32 before the 24-bit shift.
    // Bytes 36 00 00 00 give 54.
    static u32 Le32(const std::vector<u8>& bytes, size_t at) {
        return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) | (u32(bytes[at + 3]) << 24);
    }
};

}  // namespace

// Empty folder gives snap001. With 001 and 002 present the next is 003. With 001 and 003 the
// search stops at the missing 002, which gets a full 54 + 640 × 480 × 3 = 921654-byte file.
TEST_F(GsSnapshots, NumberingContinuesAfterTheLastConsecutiveFile) {
    const std::string folder = MakeTempFolder() + "/screenshots/";
    ASSERT_EQ(GSmakeSnapshot(folder.c_str()), 1) << "the missing folder is created";
    EXPECT_TRUE(Exists(folder + "snap001.bmp"));
    Touch(folder + "snap002.bmp");
    ASSERT_EQ(GSmakeSnapshot(folder.c_str()), 1);
    EXPECT_TRUE(Exists(folder + "snap003.bmp"));
    const std::string gapped = MakeTempFolder() + "/";
    Touch(gapped + "snap001.bmp");
    Touch(gapped + "snap003.bmp");
    ASSERT_EQ(GSmakeSnapshot(gapped.c_str()), 1);
    EXPECT_EQ(Read(gapped + "snap002.bmp").size(), 54u + 640 * 480 * 3) << "a gap stops the search";
}

TEST_F(GsSnapshots, FileIsA24BitBottomUpBmpOfTheBackBuffer) {
    FillRect(0, 0, 16, 16, 0xFF, 0, 0);
    FillRect(0, 464, 16, 480, 0, 0xFF, 0);
    const std::string folder = MakeTempFolder() + "/";
    ASSERT_EQ(GSmakeSnapshot(folder.c_str()), 1);
    const std::vector<u8> bytes = Read(folder + "snap001.bmp");
    // 640 × 3 = 1920 is already a multiple of 4, so rows carry no padding.
    const u32 rowBytes = 640 * 3;
    ASSERT_EQ(bytes.size(), 54u + rowBytes * 480);
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(bytes[1], 'M');
    EXPECT_EQ(Le32(bytes, 2), bytes.size()) << "the whole file's size";
    // Pixel data starts after the 14-byte file header and the 40-byte info header. Then come width
    // and height (positive height means bottom-up rows), 1 plane, 24 bits, no compression, and the
    // image size.
    EXPECT_EQ(Le32(bytes, 10), 54u);
    EXPECT_EQ(Le32(bytes, 14), 40u);
    EXPECT_EQ(Le32(bytes, 18), 640u);
    EXPECT_EQ(Le32(bytes, 22), 480u);
    EXPECT_EQ(bytes[26] | (bytes[27] << 8), 1);
    EXPECT_EQ(bytes[28] | (bytes[29] << 8), 24);
    EXPECT_EQ(Le32(bytes, 30), 0u);
    EXPECT_EQ(Le32(bytes, 34), rowBytes * 480);
    // Row 478 (the sprite clamped to SCAY1 = 479 stops above the last row).
    const size_t topRow = 54 + size_t(479) * rowBytes, bottomRow = 54 + rowBytes;
    EXPECT_EQ(bytes[topRow + 8 * 3 + 2], 255) << "red of the top-left square, blue-green-red order";
    EXPECT_EQ(bytes[topRow + 8 * 3 + 0], 0);
    EXPECT_EQ(bytes[bottomRow + 8 * 3 + 1], 255) << "green of the bottom-left square";
}

TEST(GsSnapshotFormat, RowsOfOddWidthsArePadded) {
    // Rows round up to a multiple of 4 bytes: 3 pixels are 9 bytes, padded to 12; 5 pixels are 15,
    // padded to 16.
    EXPECT_EQ(BmpRowBytes(640), 1920u);
    EXPECT_EQ(BmpRowBytes(3), 12u);
    EXPECT_EQ(BmpRowBytes(5), 16u);
    u8 headers[54];
    GsBmpHeaders(5, 2, headers);
    // For 5 × 2: 2 rows × 16 bytes = 32 bytes of pixels, so the file is 86 bytes.
    EXPECT_EQ(headers[2] | (headers[3] << 8), 54 + 32);
    EXPECT_EQ(headers[34], 32);
}

// A plain TEST has no GsGlTest context, so GSmakeSnapshot answers 0 and writes no file; a null
// prefix also answers 0.
TEST(GsSnapshotFormat, WithoutAContextNothingIsWritten) {
    const std::string folder = MakeTempFolder() + "/";
    EXPECT_EQ(GSmakeSnapshot(folder.c_str()), 0);
    EXPECT_FALSE(std::ifstream(folder + "snap001.bmp").good());
    EXPECT_EQ(GSmakeSnapshot(nullptr), 0);
}

// A snapshot that cannot be written answers 0 and says which file and why,
// once; nothing is left behind. (A folder the user may not write would do too,
// but the tests may run as root, who writes everywhere: a file in the way
// fails for everyone.)
TEST_F(GsSnapshots, AnUnwritableFolderIsReportedWithTheReasonOnce) {
    const std::string base = MakeTempFolder();
    // A regular file named taken makes any path through it fail with "Not a directory".
    Touch(base + "/taken");
    const struct {
        const char* what;
        std::string prefix;
        const char* reason;
    } cases[] = {
        {"a file where the folder should be", base + "/taken/", "Not a directory"},
        {"a file where a parent folder should be", base + "/taken/deeper/", "Not a directory"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testing::internal::CaptureStderr();
        EXPECT_EQ(GSmakeSnapshot(c.prefix.c_str()), 0);
        // Comparing the whole captured text to one line proves the message was printed exactly
        // once.
        const std::string printed = testing::internal::GetCapturedStderr();
        const std::string line =
            "Quillra: cannot write the snapshot " + c.prefix + "snap001.bmp: " + c.reason + "\n";
        EXPECT_EQ(printed, line);
        EXPECT_FALSE(Exists(c.prefix + "snap001.bmp"));
    }
}
