// The recent-files list, the kinds of files handed to the window, and dropped uri-lists.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "shell/options/Zorvan_config.h"
#include "shell/window/recent_files.h"
#include "support/scoped_variable.h"
#include "support/snapshot_bitmap.h"

namespace {

using Names = std::vector<std::string>;

// The added name goes first, an earlier copy of it is removed, and the list is cut to eight.
// Adding /9 to a full list drops /8, the oldest.
TEST(RecentFiles, NewestFirstEachOnceAtMostEight) {
    const struct {
        const char* name;
        Names before;
        const char* added;
        Names after;
    } cases[] = {
        {"into an empty list", {}, "/a.elf", {"/a.elf"}},
        {"goes first", {"/a.elf", "/b.iso"}, "/c.elf", {"/c.elf", "/a.elf", "/b.iso"}},
        {"a file already there moves first", {"/a.elf", "/b.iso", "/c.elf"}, "/c.elf", {"/c.elf", "/a.elf", "/b.iso"}},
        {"the oldest falls off",
         {"/1", "/2", "/3", "/4", "/5", "/6", "/7", "/8"},
         "/9",
         {"/9", "/1", "/2", "/3", "/4", "/5", "/6", "/7"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Names list = c.before;
        RecentFilesAdd(list, c.added);
        EXPECT_EQ(list, c.after);
    }
}

// The extension decides, whatever its case: .iso and .bin are disc images. Anything else is a
// program, including a file named "iso" with no dot.
TEST(RecentFiles, DiscImagesAreToldFromPrograms) {
    const struct {
        const char* path;
        FileKind kind;
    } cases[] = {
        {"/games/disc.iso", FileKind::DiscImage}, {"/games/DISC.ISO", FileKind::DiscImage},
        {"/games/raw.bin", FileKind::DiscImage},  {"/demos/moxtide.elf", FileKind::Program},
        {"/demos/a.out", FileKind::Program},      {"/demos/iso", FileKind::Program},
    };
    for (const auto& c : cases) EXPECT_EQ(KindOfFile(c.path), c.kind) << c.path;
}

// Only file: URIs are kept, with percent escapes undone (%20 becomes a space, %23 becomes #). CR
// LF and LF line ends both work, as does a missing last line feed, and "#" comment lines and blank
// lines are skipped. A null list gives nothing.
TEST(RecentFiles, UriListsGiveTheirLocalFiles) {
    const struct {
        const char* name;
        const char* uriList;
        Names files;
    } cases[] = {
        {"one file with CR LF", "file:///home/ann/int_arith.elf\r\n", {"/home/ann/int_arith.elf"}},
        {"escapes are undone", "file:///home/ann/my%20game/disc%231.iso\r\n", {"/home/ann/my game/disc#1.iso"}},
        {"several, comments and blank lines skipped",
         "# dropped\r\nfile:///a.elf\r\n\r\nfile:///b.iso\n",
         {"/a.elf", "/b.iso"}},
        {"no final line feed", "file:///a.elf", {"/a.elf"}},
        {"remote and malformed URIs are skipped", "http://example.com/a.elf\r\nnot a uri\r\nfile:///c.elf\r\n",
         {"/c.elf"}},
        {"nothing", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(LocalFilesOfUriList(c.uriList), c.files);
    }
    EXPECT_TRUE(LocalFilesOfUriList(nullptr).empty());
}

// The list survives a restart through the settings file, next to whatever
// else the file keeps.
TEST(RecentFiles, KeptInTheSettingsFile) {
    zorvan_test::TempDir config("zorvan-recent");
    // Pointing XDG_CONFIG_HOME at the temporary folder places the settings file inside it.
    zorvan_test::ScopedVariable configHome("XDG_CONFIG_HOME", config.path());
    EXPECT_EQ(ZorvanSettingsPath(), config.path() + "/zorvan/Zorvan.ini");
    EXPECT_TRUE(ReadRecentFiles().empty());
    // A name holding a space and a semicolon must come back unchanged.
    const Names list = {"/home/ann/my game;1.elf", "/b.iso"};
    ASSERT_TRUE(WriteRecentFiles(list));
    EXPECT_EQ(ReadRecentFiles(), list);

    // An unrelated section is appended before rewriting, to show that WriteRecentFiles replaces
    // only the list and keeps the rest of the file.
    std::ofstream(ZorvanSettingsPath(), std::ios::app) << "\n[Other]\nKey=kept\n";
    ASSERT_TRUE(WriteRecentFiles({"/c.elf"}));
    EXPECT_EQ(ReadRecentFiles(), Names{"/c.elf"});
    std::ifstream in(ZorvanSettingsPath());
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(text.find("Key=kept"), std::string::npos) << text;
}

}  // namespace
