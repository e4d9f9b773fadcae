// The output window's title: the plugin's own, then the program the host names.
#include <gtest/gtest.h>

#include "plugins/gs/gs_window.h"

namespace {

TEST(GsWindowTitle, NamesTheProgramAfterThePluginsTitle) {
    const struct {
        const char* programName;
        const char* title;
    } cases[] = {
        {"int_arith.elf", "Taverel OpenGL Plugin - int_arith.elf"},
        {"moxtide.elf", "Taverel OpenGL Plugin - moxtide.elf"},
        {"", "Taverel OpenGL Plugin"},
        {nullptr, "Taverel OpenGL Plugin"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.programName ? c.programName : "(none)");
        EXPECT_EQ(GsWindowTitle(c.programName), c.title);
    }
}

}  // namespace
