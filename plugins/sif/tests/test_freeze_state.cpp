// Nimbrel's part of a save state: host files come back open at their
// position, a file gone since is named, files a state cannot hold yet stop
// the save, and bytes cut short or spoilt are refused by the check.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "plugins/sif/disc_state.h"
#include "plugins/sif/host_files.h"
#include "plugins/sif/rom_files.h"
#include "sif_test_support.h"

// The plugin's state entry point: a size query returns the byte count, save, check and load return
// 0, and any refusal returns -1 with its reason passed to the message callback.
extern "C" std::int64_t NimbrelFreezeState(std::int32_t mode, std::uint8_t* data, std::uint64_t size,
                                           PluginStateMessageFn message);

namespace sif_test {
namespace {

// Holds the text of the most recent message so failed expectations can print it and tests can
// search it; SetUp clears it so one test's reason never satisfies the next.
std::string lastMessage;
void keepMessage(const char* text) { lastMessage = text; }

class FreezeStateTest : public SifTest {
protected:
    std::string root;

    void SetUp() override {
        SifTest::SetUp();
        root = MakeTempFolder();
        mkdir((root + "/host").c_str(), 0700);
        std::FILE* file = std::fopen((root + "/host/data.bin").c_str(), "wb");
        ASSERT_NE(file, nullptr);
        // Bytes 0 to 99, so every offset a test seeks to lies inside the file.
        for (int i = 0; i < 100; ++i) std::fputc(i, file);
        std::fclose(file);
        // The saved state names files by their path under this root, such as "host/data.bin".
        HostFilesSetRoot(root.c_str());
        lastMessage.clear();
    }
    void TearDown() override {
        // Host descriptors are closed before the folder holding their files is removed.
        HostFilesCloseAll();
        SifTest::TearDown();
        std::string command = "rm -rf '" + root + "'";
        EXPECT_EQ(std::system(command.c_str()), 0);
    }
    // The host file open at a position, as the file service leaves it.
    s32 openAt(off_t position) {
        const int hostFd = HostPathOpen({"host", "data.bin", nullptr}, O_RDONLY, 0);
        EXPECT_GE(hostFd, 0);
        // The offset is moved before adoption, so a save must read the descriptor's live position
        // rather than assume zero.
        lseek(hostFd, position, SEEK_SET);
        // Returns the guest-side number that HostFdLookup later maps back to the host descriptor.
        return HostFdAdopt(hostFd);
    }
    std::vector<u8> save() {
        // A size query passes no buffer; a refused query returns -1, which is clamped to zero
        // below so the vector is not sized from a negative value.
        const std::int64_t size = NimbrelFreezeState(PLUGIN_STATE_SIZE, nullptr, 0, keepMessage);
        EXPECT_GT(size, 0) << lastMessage;
        std::vector<u8> bytes(size_t(size > 0 ? size : 0));
        EXPECT_EQ(NimbrelFreezeState(PLUGIN_STATE_SAVE, bytes.data(), bytes.size(), keepMessage), 0) << lastMessage;
        return bytes;
    }
};

TEST_F(FreezeStateTest, HostFilesComeBackOpenAtTheirPosition) {
    const s32 guestFd = openAt(37);
    Disc.currentSector = 1234;
    std::vector<u8> bytes = save();
    // The descriptor and the sector are both reset, so only a load can bring back 37 and 1234.
    HostFilesCloseAll();
    Disc.currentSector = 0;
    ASSERT_EQ(NimbrelFreezeState(PLUGIN_STATE_CHECK, bytes.data(), bytes.size(), keepMessage), 0) << lastMessage;
    // Checking must only validate the bytes; the descriptor stays closed until the load.
    EXPECT_EQ(HostFdLookup(guestFd), -1) << "the check opened nothing";
    ASSERT_EQ(NimbrelFreezeState(PLUGIN_STATE_LOAD, bytes.data(), bytes.size(), keepMessage), 0);
    const int hostFd = HostFdLookup(guestFd);
    ASSERT_GE(hostFd, 0);
    EXPECT_EQ(lseek(hostFd, 0, SEEK_CUR), 37);
    EXPECT_EQ(Disc.currentSector, 1234u);
}

TEST_F(FreezeStateTest, AFileGoneSinceTheSaveIsNamed) {
    openAt(5);
    std::vector<u8> bytes = save();
    HostFilesCloseAll();
    // The file disappears between save and check, so the check is the step that must notice and
    // name its path.
    ASSERT_EQ(std::remove((root + "/host/data.bin").c_str()), 0);
    EXPECT_EQ(NimbrelFreezeState(PLUGIN_STATE_CHECK, bytes.data(), bytes.size(), keepMessage), -1);
    EXPECT_NE(lastMessage.find("host/data.bin cannot be reopened"), std::string::npos) << lastMessage;
}

TEST_F(FreezeStateTest, AnOpenRomFileStopsTheSave) {
    const s32 slot = RomFileOpen("ROMVER", 0);
    ASSERT_GE(slot, 0);
    // The size query alone is refused while a rom0 file is open, before any bytes are written.
    EXPECT_EQ(NimbrelFreezeState(PLUGIN_STATE_SIZE, nullptr, 0, keepMessage), -1);
    EXPECT_NE(lastMessage.find("rom0: file is open"), std::string::npos) << lastMessage;
    RomFileClose(slot);
}

TEST_F(FreezeStateTest, SpoiltBytesAreRefusedByTheCheck) {
    openAt(1);
    const std::vector<u8> good = save();
    // Each prefix of a good state, from empty to one byte short, must be refused.
    for (size_t cut : {size_t(0), size_t(4), size_t(9), good.size() / 2, good.size() - 1}) {
        std::vector<u8> bytes(good.begin(), good.begin() + cut);
        EXPECT_EQ(NimbrelFreezeState(PLUGIN_STATE_CHECK, bytes.data(), bytes.size(), keepMessage), -1) << cut;
    }
    std::vector<u8> longer = good;
    longer.push_back(0);
    // A state with one trailing byte is refused as well, with a message saying reading went past
    // its end.
    EXPECT_EQ(NimbrelFreezeState(PLUGIN_STATE_CHECK, longer.data(), longer.size(), keepMessage), -1);
    EXPECT_NE(lastMessage.find("past its end"), std::string::npos) << lastMessage;
    // The last file's path length, made to run past the bytes.
    std::vector<u8> lying = good;
    // The path is the last thing stored and is preceded by a four-byte length, so this is the
    // first byte of that length; with a 60-byte state it is byte 43. Whichever byte order the
    // field uses, 0xFF there makes the length exceed the 13 path bytes that remain.
    const size_t pathLength = lying.size() - std::string("host/data.bin").size() - 4;
    lying[pathLength] = 0xFF;
    EXPECT_EQ(NimbrelFreezeState(PLUGIN_STATE_CHECK, lying.data(), lying.size(), keepMessage), -1);
    EXPECT_NE(lastMessage.find("malformed"), std::string::npos) << lastMessage;
}

}  // namespace
}  // namespace sif_test
