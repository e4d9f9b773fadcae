// End to end: guest programs draw through VIF1 DIRECT and through a VU1
// microprogram with XGKICK; the headless runner snapshots a vertical blank
// with the real GS plugin (offscreen), and the pixels are checked.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/snapshot_bitmap.h"

namespace {

using zorvan_test::Bitmap;
using zorvan_test::Rgb;
using zorvan_test::TempDir;

// Runs the headless runner; returns its exit status.
int RunHeadless(const std::string& program, const std::string& extraArgs, const TempDir& dir) {
    // XDG_CONFIG_HOME points the runner's configuration into the temporary directory, every path
    // is single-quoted for the shell, and stdout and stderr both go to output.txt for later
    // checks; the instruction cap bounds a run that never ends.
    const std::string command = "XDG_CONFIG_HOME='" + dir.path() + "/config' '" + std::string(ZORVAN_BIN_DIR) +
                                "/zorvan' --headless --max-instructions 400000000 " + extraArgs + " '" +
                                std::string(ZORVAN_TEST_GUEST_DIR) + "/" + program + "' >'" + dir.path() +
                                "/output.txt' 2>&1";
    const int status = std::system(command.c_str());
    // std::system returns a wait status; a run that did not end by exiting, as when killed by a
    // signal, gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct PixelCheck {
    int x, y;
    Rgb colour;
};

constexpr Rgb BACKGROUND{16, 24, 96}, RED{224, 32, 32}, GREEN{32, 224, 32}, YELLOW{240, 224, 16};

struct DrawCase {
    const char* program;
    std::vector<PixelCheck> pixels;
};

TEST(VifSnapshot, ProgramsDrawThroughVif1AndVu1) {
    const DrawCase cases[] = {
        {"vif1_direct.elf",
         {{50, 110, RED}, {270, 330, RED}, {370, 110, GREEN}, {590, 330, GREEN}, {320, 220, BACKGROUND},
          {30, 220, BACKGROUND}, {610, 220, BACKGROUND}, {160, 90, BACKGROUND}, {480, 350, BACKGROUND}}},
        {"vu1_xgkick.elf",
         {{205, 205, YELLOW}, {395, 315, YELLOW}, {300, 260, YELLOW}, {195, 260, BACKGROUND}, {405, 260, BACKGROUND},
          {300, 195, BACKGROUND}, {300, 325, BACKGROUND}}},
    };
    for (const DrawCase& c : cases) {
        SCOPED_TRACE(c.program);
        // Each program gets its own temporary directory, so one run's snapshots and output cannot
        // be mistaken for another's.
        TempDir dir;
        ASSERT_FALSE(dir.path().empty());
        // --snapshot-at 3 asks for the third vertical blank, and the first snapshot taken is named
        // snap001.bmp.
        ASSERT_EQ(RunHeadless(c.program, "--snapshot-at 3 --snapshot-dir '" + dir.path() + "/shots'", dir), 0);
        Bitmap snapshot;
        ASSERT_TRUE(snapshot.load(dir.path() + "/shots/snap001.bmp"));
        for (const PixelCheck& p : c.pixels) {
            EXPECT_EQ(snapshot.at(p.x, p.y), p.colour) << "pixel " << p.x << "," << p.y;
        }
    }
}

TEST(VifSnapshot, EverySnapshotAskedForIsTaken) {
    TempDir dir;
    ASSERT_EQ(RunHeadless("vif1_direct.elf", "--snapshot-at 2 --snapshot-at 4 --snapshot-at 99 --snapshot-dir '" +
                                                 dir.path() + "/shots'",
                          dir),
              0);
    Bitmap snapshot;
    // Snapshots are numbered in the order taken, not by vertical blank: blanks 2 and 4 give
    // snap001 and snap002, and the run still exits 0 although blank 99 never comes.
    EXPECT_TRUE(snapshot.load(dir.path() + "/shots/snap001.bmp"));
    EXPECT_TRUE(snapshot.load(dir.path() + "/shots/snap002.bmp"));
    EXPECT_FALSE(snapshot.load(dir.path() + "/shots/snap003.bmp")) << "the program ends before vertical blank 99";
}

TEST(VifSnapshot, ABadSnapshotNumberIsRefused) {
    TempDir dir;
    // Exit status 2 marks the rejected command line; the runner's message is then read back from
    // output.txt.
    EXPECT_EQ(RunHeadless("vif1_direct.elf", "--snapshot-at 0", dir), 2) << "a bad command line";
    std::ifstream output(dir.path() + "/output.txt");
    // istreambuf_iterator reads the whole file, newlines included, and {} is its end iterator.
    const std::string text((std::istreambuf_iterator<char>(output)), {});
    EXPECT_NE(text.find("--snapshot-at takes a positive number, not '0'"), std::string::npos) << text;
}

}  // namespace
