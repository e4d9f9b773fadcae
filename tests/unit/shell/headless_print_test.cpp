// The headless runner's standard output: each output-pane text once, on one line, without blank lines.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "shell/headless/headless.h"

namespace {

std::string printed(const char* text) {
    std::FILE* stream = std::tmpfile();
    if (!stream) return "<no temporary file>";
    HeadlessPrintLine(stream, text);
    std::rewind(stream);
    std::string result;
    for (int c = std::fgetc(stream); c != EOF; c = std::fgetc(stream)) result += char(c);
    std::fclose(stream);
    return result;
}

TEST(HeadlessOutput, EachTextIsOneLineWithoutTrailingBlankLines) {
    const struct {
        const char* text;
        const char* line;
    } cases[] = {
        {"[STD_OUT] hi\n\n", "[STD_OUT] hi\n"},  // a serial line: the guest's line feed and the format's
        {"Emu:Plugin GS : loaded \n", "Emu:Plugin GS : loaded \n"},
        {"Interpreter Stop ( Syscall Exit )", "Interpreter Stop ( Syscall Exit )\n"},
        {"first\nsecond\n", "first\nsecond\n"},  // inner line feeds stay
        {"\n\n", "\n"},
        {"", "\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(printed(c.text), c.line);
    }
}

}  // namespace
