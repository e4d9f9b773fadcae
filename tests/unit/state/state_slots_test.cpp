// The window's save-state slots: one folder per program and build under the
// data folder, ten slots that wrap.
#include <gtest/gtest.h>

#include <string>

#include "shell/run/state_slots.h"
#include "support/scoped_variable.h"

namespace {

using zorvan_test::ScopedVariable;

TEST(StateSlots, EachProgramKeepsItsFolderUnderTheDataFolder) {
    const struct {
        const char* dataHome;
        const char* home;
        const char* expected;
    } cases[] = {
        {"/data", "/home/u", "/data/zorvan/states/moxtide.elf-0123abcd"},
        {"", "/home/u", "/home/u/.local/share/zorvan/states/moxtide.elf-0123abcd"},
        // A relative XDG_DATA_HOME is to be ignored, as the base directory rules say.
        {"relative/dir", "/home/u", "/home/u/.local/share/zorvan/states/moxtide.elf-0123abcd"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        ScopedVariable data("XDG_DATA_HOME", c.dataHome);
        ScopedVariable home("HOME", c.home);
        EXPECT_EQ(StateSlotFolder("/games/demos/moxtide.elf", "0123abcd"), c.expected) << c.dataHome << " " << c.home;
    }
    EXPECT_EQ(StateSlotFile("/data/zorvan/states/p-1", 7), "/data/zorvan/states/p-1/slot7.state");
}

TEST(StateSlots, TheNextSlotWrapsAfterTheTenth) {
    while (CurrentStateSlot() != 0) NextStateSlot();
    for (int slot = 1; slot < STATE_SLOTS; ++slot) {
        NextStateSlot();
        EXPECT_EQ(CurrentStateSlot(), slot);
    }
    NextStateSlot();
    EXPECT_EQ(CurrentStateSlot(), 0);
    EXPECT_EQ(StateSlotStatus(), "State slot 0");
}

}  // namespace
