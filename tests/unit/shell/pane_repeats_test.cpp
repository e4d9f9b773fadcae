// The output pane's repeat collapse: which lines join a run and how a run reads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/window/pane_repeats.h"

namespace {

// Feeds the lines to a fresh run the way the pane does and returns the
// pane's lines afterwards.
std::vector<std::string> paneAfter(const std::vector<const char*>& lines) {
    PaneRepeatRun run;
    std::vector<std::string> pane;
    for (const char* line : lines) {
        if (PaneRepeatTake(run, line) == PaneEdit::AppendLine) {
            pane.push_back(PaneRepeatLine(run));
        } else {
            pane.back() = PaneRepeatLine(run);
        }
    }
    return pane;
}

constexpr const char* kEnqueue =
    "[RPC:sjpcm] SjPCM_Enqueue(left=0x00100000, right=0x00100640, size=800, wait=0) DUMMY\n";

TEST(PaneRepeats, RunsOfIdenticalLinesCollapseWithTheirCount) {
    const struct {
        const char* name;
        std::vector<const char*> lines;
        std::vector<std::string> pane;
    } cases[] = {
        {"single lines stay as printed", {"a", "b", "a"}, {"a", "b", "a"}},
        {"a run counts every line", {"a", "a", "a"}, {"a (\u00D73)"}},
        {"the count sits before the line feeds",
         {kEnqueue, kEnqueue},
         {"[RPC:sjpcm] SjPCM_Enqueue(left=0x00100000, right=0x00100640, size=800, wait=0) DUMMY (\u00D72)\n"}},
        {"a different line ends the run, the next run counts from one",
         {"tick", "tick", "hello", "tick", "tick", "tick"},
         {"tick (\u00D72)", "hello", "tick (\u00D73)"}},
        {"lines that differ only in their line feed are different", {"x\n", "x"}, {"x\n", "x"}},
        {"an empty line repeats too", {"", ""}, {" (\u00D72)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(paneAfter(c.lines), c.pane);
    }
}

TEST(PaneRepeats, ARunGrowsInPlaceAndAResetStartsAfresh) {
    PaneRepeatRun run;
    EXPECT_EQ(PaneRepeatTake(run, "frame"), PaneEdit::AppendLine);
    for (unsigned i = 2; i <= 240; ++i) ASSERT_EQ(PaneRepeatTake(run, "frame"), PaneEdit::RewriteLast) << i;
    EXPECT_EQ(PaneRepeatLine(run), "frame (\u00D7240)");
    // After Clear the pane holds nothing to rewrite: the same line is new again.
    PaneRepeatReset(run);
    EXPECT_EQ(PaneRepeatTake(run, "frame"), PaneEdit::AppendLine);
    EXPECT_EQ(PaneRepeatLine(run), "frame");
    EXPECT_EQ(PaneRepeatTake(run, nullptr), PaneEdit::AppendLine);
    EXPECT_EQ(PaneRepeatLine(run), "");
}

}  // namespace
