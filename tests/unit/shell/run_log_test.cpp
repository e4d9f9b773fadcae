// Each run's own log: where it goes, how it is named, latest.log and the pruning of old logs.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "base/print.h"
#include "shell/run/run_log.h"
#include "support/scoped_variable.h"
#include "support/snapshot_bitmap.h"

namespace {

// Each row gives XDG_STATE_HOME and HOME as RunLogFolderFor receives them. Only an absolute state
// home is used, with "zorvan" appended. An unset, empty or relative one falls back to HOME plus
// ".local/state/zorvan".
TEST(RunLog, FolderFollowsXdgStateHomeOrTheHomeFolder) {
    const struct {
        const char* stateHome;
        const char* home;
        const char* folder;
    } cases[] = {
        {"/srv/state", "/home/ann", "/srv/state/zorvan"},
        {nullptr, "/home/ann", "/home/ann/.local/state/zorvan"},
        {"", "/home/ann", "/home/ann/.local/state/zorvan"},
        {"relative/state", "/home/ann", "/home/ann/.local/state/zorvan"},  // relative paths are ignored
    };
    for (const auto& c : cases) {
        // A null state home cannot be streamed as text, so the trace shows "(unset)" for it.
        SCOPED_TRACE(c.stateHome ? c.stateHome : "(unset)");
        EXPECT_EQ(RunLogFolderFor(c.stateHome, c.home), c.folder);
    }
}

TEST(RunLog, NamesCarryTimeAndProcessAndAreRecognised) {
    // The time part changes with the clock, so only three things are checked: the fixed prefix,
    // the process id suffix and that IsRunLogName accepts the name.
    const std::string name = RunLogName(std::time(nullptr), 4242);
    EXPECT_TRUE(IsRunLogName(name)) << name;
    // rfind with a start position of 0 can only match at the front, so a result of 0 means the
    // name starts with "zorvan-".
    EXPECT_EQ(name.rfind("zorvan-", 0), 0u) << name;
    EXPECT_NE(name.find("-4242.log"), std::string::npos) << name;
    // Only the full prefix-date-time-process shape ending in ".log" counts as a run log.
    // latest.log, its temporary file, names with text after ".log" and names without the numeric
    // fields are rejected, which keeps pruning away from them.
    const struct {
        const char* name;
        bool runLog;
    } cases[] = {
        {"zorvan-20261214-041530-12345.log", true},
        {"latest.log", false},
        {"latest.log.77.tmp", false},
        {"zorvan-20261214-041530-12345.log.old", false},
        {"zorvan-notes.log", false},
        {"zorvan-.log", false},
        {"output.txt", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsRunLogName(c.name), c.runLog) << c.name;
}

TEST(RunLog, PruningDropsTheOldestRunLogsOnly) {
    const std::vector<std::string> found = {
        "zorvan-20261214-041530-3.log", "latest.log", "zorvan-20251214-000000-9.log",
        "notes.txt",                    "zorvan-20261214-041531-2.log", "zorvan-20261101-120000-5.log",
    };
    // Four of the six names are run logs. Keeping 2 returns the two with the earliest timestamps,
    // oldest first, whatever their order in the input, and never latest.log or notes.txt.
    EXPECT_EQ(RunLogsToPrune(found, 2),
              (std::vector<std::string>{"zorvan-20251214-000000-9.log", "zorvan-20261101-120000-5.log"}));
    // Keeping as many as there are run logs, or more, prunes nothing.
    EXPECT_TRUE(RunLogsToPrune(found, 4).empty());
    EXPECT_TRUE(RunLogsToPrune(found, 10).empty());
}

// Reads the whole file into a string; a file that cannot be opened reads as empty.
std::string readFile(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A run in a fresh state folder full of old logs: its own file, latest.log
// pointing at it, the oldest logs gone and other files left alone.
TEST(RunLog, ARunWritesItsOwnFileUnderTheStateFolder) {
    zorvan_test::TempDir state("zorvan-runlog");
    ASSERT_FALSE(state.path().empty());
    const std::string folder = state.path() + "/zorvan";
    // The "zorvan" folder is made beforehand so the old logs can be placed in it before the run
    // starts.
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    // Five more old logs than are kept, so the run has to remove some.
    const std::size_t oldLogs = RUN_LOGS_KEPT + 5;
    for (std::size_t i = 0; i < oldLogs; ++i) {
        char name[64];
        // The names differ only in the zero-padded seconds field, so name order matches i and
        // index 0 is the oldest.
        std::snprintf(name, sizeof name, "zorvan-20200101-0000%02zu-1.log", i);
        std::ofstream(folder + "/" + name) << "old\n";
    }
    // Not a run log name, so pruning must leave it.
    std::ofstream(folder + "/keep-me.txt") << "mine\n";
    {
        // The variable is set only inside this block, and OpenRunLog(nullptr) reads it there to
        // choose the folder. The prints below go to the log already opened.
        zorvan_test::ScopedVariable stateHome("XDG_STATE_HOME", state.path());
        ASSERT_TRUE(OpenRunLog(nullptr));
    }
    // The same line twice shows the log keeps repeats.
    PrintToEmuOutput("[RPC:sjpcm] SjPCM_Play() DUMMY");
    PrintToEmuOutput("[RPC:sjpcm] SjPCM_Play() DUMMY");
    // The chosen path is taken from outputfilename while the log is still open.
    const std::string logPath = outputfilename;
    CloseOutputFile();

    EXPECT_EQ(logPath.rfind(folder + "/zorvan-", 0), 0u) << logPath;
    EXPECT_EQ(readFile(logPath), "[RPC:sjpcm] SjPCM_Play() DUMMY\n[RPC:sjpcm] SjPCM_Play() DUMMY\n")
        << "the log keeps every line, repeats too";
    // readlink does not terminate its result, so the zeroed buffer with one byte held back leaves
    // a terminator. A positive length shows latest.log is a symbolic link.
    char target[512] = {};
    ASSERT_GT(readlink((folder + "/latest.log").c_str(), target, sizeof target - 1), 0);
    // The link holds the bare file name, relative to the folder.
    EXPECT_EQ(folder + "/" + target, logPath);
    std::vector<std::string> left;
    for (std::size_t i = 0; i < oldLogs; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "zorvan-20200101-0000%02zu-1.log", i);
        if (access((folder + "/" + name).c_str(), F_OK) == 0) left.push_back(name);
    }
    // Of RUN_LOGS_KEPT + 5 old logs, the five oldest (indexes 0 to 4) are gone, so the first
    // survivor is index 5.
    ASSERT_EQ(left.size(), RUN_LOGS_KEPT) << "the new log and the newest old ones stay";
    EXPECT_EQ(left.front(), "zorvan-20200101-000005-1.log");
    EXPECT_EQ(access((folder + "/keep-me.txt").c_str(), F_OK), 0);
}

TEST(RunLog, ANamedFileIsUsedAsGiven) {
    zorvan_test::TempDir dir("zorvan-runlog");
    const std::string chosen = dir.path() + "/mine.log";
    ASSERT_TRUE(OpenRunLog(chosen.c_str()));
    // A given name is used unchanged, not turned into a run log name in the state folder.
    EXPECT_EQ(std::string(outputfilename), chosen);
    PrintToEmuOutput("hello");
    CloseOutputFile();
    EXPECT_EQ(readFile(chosen), "hello\n");
    // A path whose folders do not exist makes OpenRunLog fail rather than create them.
    EXPECT_FALSE(OpenRunLog((dir.path() + "/no/such/folder/x.log").c_str()));
}

}  // namespace
