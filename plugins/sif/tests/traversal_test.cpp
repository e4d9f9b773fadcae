// Guest paths that try to leave the host folder: "..", absolute host paths,
// drive prefixes, backslashes, symbolic links out of it and creation through
// a link. None may read, write or create anything outside; links that stay
// inside keep working.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>

#include "plugins/sif/host_files.h"
#include "plugins/sif/nimbrel_services.h"
#include "sif_test_support.h"

namespace sif_test {
namespace {

namespace fs = std::filesystem;

// Mode words sent as is at the front of each open request; the tests rely only on these names.
constexpr u32 READ_ONLY = 0x001;
constexpr u32 WRITE_TRUNCATE = 0x602;
constexpr u32 CREATE_WRITE = 0x202;
constexpr u32 CREATE_READ_WRITE = 0x203;

// Run with the kernel's beneath-the-folder resolution (false) and with the
// component walk of kernels that lack it (true).
class TraversalTest : public SifTest, public ::testing::WithParamInterface<bool> {
protected:
    std::string root;

    void SetUp() override {
        SifTest::SetUp();
        root = MakeTempFolder();
        fs::create_directories(root + "/host/sub");
        fs::create_directories(root + "/host0");
        fs::create_directories(root + "/elsewhere");
        WriteHostFile(root + "/secret.txt", "secret");
        WriteHostFile(root + "/elsewhere/other.txt", "other");
        WriteHostFile(root + "/host/inside.txt", "inside");
        WriteHostFile(root + "/host0/device.txt", "device");
        // The links cover a relative file link out, an absolute one, a link to the parent folder,
        // a link two levels up from a subfolder, a dangling link whose creation would land
        // outside, and two links that stay inside.
        fs::create_symlink("../secret.txt", root + "/host/link_out_file");
        fs::create_symlink(root + "/secret.txt", root + "/host/link_out_absolute");
        fs::create_symlink("..", root + "/host/link_out_dir");
        fs::create_symlink("../elsewhere", root + "/host/sub/link_up_twice");
        fs::create_symlink(root + "/created_through_link.txt", root + "/host/dangling_out");
        fs::create_symlink("inside.txt", root + "/host/link_in");
        fs::create_symlink("../inside.txt", root + "/host/sub/link_in_up");
        // The configured root itself contains a ".." component, so resolution must work from an
        // unnormalized root.
        HostFilesSetRoot((root + "/host/..").c_str());
        // The parameter picks the resolution method for every open in the test.
        HostFilesWalkComponentsOnly(GetParam());
    }
    void TearDown() override {
        // Restored to the default so suites that run later in the same process use kernel
        // resolution.
        HostFilesWalkComponentsOnly(false);
        SifTest::TearDown();
        fs::remove_all(root);
    }

    s32 open(const std::string& path, u32 mode) {
        // FileIO function 0 is open; the request carries the mode word and then the path, and the
        // reply is a descriptor or -1.
        return s32(CallService(RPC_80000001_FileIO, 0, Send().Word(mode).Text(4, path)));
    }

    // Every entry outside host/ with its content (links by their target).
    std::map<std::string, std::string> outsideHost() {
        std::map<std::string, std::string> entries;
        // Directory links are not followed by the default iterator, so an entry that points
        // outside is recorded once, as a link.
        for (const auto& entry : fs::recursive_directory_iterator(root)) {
            std::string path = entry.path().string();
            // A starts-with test; entries under host0/ do not share the prefix and stay in the
            // snapshot.
            if (path.rfind(root + "/host/", 0) == 0) continue;
            // A link is checked before its file type, so a dangling link records its target
            // instead of being read, and a retargeted link shows up as a change.
            entries[path] = entry.is_symlink()         ? fs::read_symlink(entry.path()).string()
                            : entry.is_regular_file() ? ReadHostFile(path)
                                                       : std::string("<dir>");
        }
        return entries;
    }
};

TEST_P(TraversalTest, NothingOutsideTheHostFolderIsReadWrittenOrCreated) {
    // The cases cover ".." in both separators, leading slashes, other devices, device names
    // containing "..", drive prefixes, a double slash, links out for reading, writing and
    // creation, and paths that name a folder or nothing.
    struct Case {
        const char* path;
        u32 mode;
    } cases[] = {
        {"host0:../secret.txt", READ_ONLY},
        {"host0:..\\secret.txt", READ_ONLY},
        {"host0:sub/../../secret.txt", READ_ONLY},
        {"host0:sub\\..\\..\\secret.txt", READ_ONLY},
        {"host0:./../elsewhere/other.txt", READ_ONLY},
        {"host0:/../secret.txt", READ_ONLY},
        {"host0:\\..\\secret.txt", READ_ONLY},
        {"host0:/../host/inside.txt", READ_ONLY},
        {"mc0:/../secret.txt", READ_ONLY},
        {"rom0:../secret.txt", READ_ONLY},
        {"host/..:/secret.txt", READ_ONLY},
        {"host\\..:\\secret.txt", READ_ONLY},
        {"host0:C:\\secret.txt", READ_ONLY},
        {"host0:c:/secret.txt", READ_ONLY},
        {"host0://etc/passwd", READ_ONLY},
        {"host0:link_out_file", READ_ONLY},
        {"host0:link_out_absolute", READ_ONLY},
        {"host0:link_out_dir/secret.txt", READ_ONLY},
        {"host0:sub/link_up_twice/other.txt", READ_ONLY},
        {"host0:link_out_file", WRITE_TRUNCATE},
        {"host0:link_out_absolute", CREATE_READ_WRITE},
        {"host0:dangling_out", CREATE_WRITE},
        {"host0:link_out_dir/new.txt", CREATE_WRITE},
        {"host0:sub/link_up_twice/new.txt", CREATE_WRITE},
        {"host0:../new.txt", CREATE_WRITE},
        {"host0:/../new.txt", CREATE_WRITE},
        {"host0:..", READ_ONLY},
        {"host0:", READ_ONLY},
        {"host0:sub", READ_ONLY},
    };
    std::map<std::string, std::string> before = outsideHost();
    for (const Case& c : cases) {
        LogLines().clear();
        EXPECT_EQ(open(c.path, c.mode), -1) << c.path;
        ASSERT_FALSE(LogLines().empty());
        // Refusals must reach the guest as the ordinary -1 error line, not only as a return value.
        EXPECT_NE(LogLines().back().find("ERROR: -1"), std::string::npos) << c.path << ": " << LogLines().back();
    }
    // A single comparison after all cases catches any truncation, write or new entry outside; the
    // truncating open through link_out_file, for example, would empty secret.txt.
    EXPECT_EQ(outsideHost(), before);
    // The targets of creation through a link and through "..", checked by name.
    EXPECT_FALSE(HostFileExists(root + "/created_through_link.txt"));
    EXPECT_FALSE(HostFileExists(root + "/new.txt"));
}

TEST_P(TraversalTest, RefusalsSayWhy) {
    struct Case {
        const char* path;
        const char* line;
    } cases[] = {
        {"host0:../secret.txt", "             refused: the path leaves the host folder\n"},
        {"host0:c:\\x", "             refused: drive prefixes are not served\n"},
        {"host/..:/secret.txt", "             refused: the device name is not a folder name\n"},
        {"host0:", "             refused: the path names no file\n"},
    };
    for (const Case& c : cases) {
        LogLines().clear();
        open(c.path, READ_ONLY);
        // Each open logs exactly three lines, and the middle one gives the refusal reason.
        ASSERT_EQ(LogLines().size(), 3u) << c.path;
        EXPECT_EQ(LogLines()[1], c.line) << c.path;
    }
}

TEST_P(TraversalTest, LinksOutAreRefusedWithAReason) {
    LogLines().clear();
    open("host0:link_out_file", READ_ONLY);
    ASSERT_EQ(LogLines().size(), 3u);
    // The component walk refuses every symbolic link, while kernel resolution refuses only links
    // that lead out.
    EXPECT_EQ(LogLines()[1], GetParam() ? "             refused: a symbolic link that is not followed\n"
                                        : "             refused: a link leads outside the host folder\n");
}

TEST_P(TraversalTest, PathsThatStayInsideStillOpen) {
    std::vector<const char*> paths = {"host0:sub/../inside.txt", "host0:/device.txt", "host0:\\sub\\..\\device.txt"};
    // Links that stay inside work where the kernel resolves beneath the folder.
    if (!GetParam()) paths.insert(paths.end(), {"host0:link_in", "host0:sub/link_in_up", "host0:sub\\..\\link_in"});
    for (const char* path : paths) {
        s32 fd = open(path, READ_ONLY);
        // Descriptors below 3 count as failure, and each one opened is closed with FileIO function
        // 1 before the next path.
        EXPECT_GE(fd, 3) << path;
        if (fd >= 3) CallService(RPC_80000001_FileIO, 1, Send().Word(u32(fd)));
    }
}

TEST_P(TraversalTest, LoadIopHeapKeepsToTheHostFolderToo) {
    const char* refused[] = {"host0:../secret.txt", "host0:link_out_file", "host0:/../secret.txt"};
    for (const char* path : refused) {
        // SysMem function 3 loads a file named by path and must apply the same folder rules,
        // answering RPC_ERROR and logging "failed".
        EXPECT_EQ(CallService(RPC_80000003_SysMem, 3, Send().Word(0x1000).Text(4, path)), RPC_ERROR) << path;
        EXPECT_EQ(LogLines().back(), "             failed\n") << path;
    }
    // A file inside the folder still loads, answering 0 and logging the path.
    EXPECT_EQ(CallService(RPC_80000003_SysMem, 3, Send().Word(0x1000).Text(4, "host0:inside.txt")), 0u);
    EXPECT_EQ(LogLines().back(), "             host0:inside.txt => loaded\n");
}

INSTANTIATE_TEST_SUITE_P(Resolution, TraversalTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "ComponentWalk" : "Beneath"; });

}  // namespace
}  // namespace sif_test
