// The key-capture dialog's rules: key captions and what a pressed key does.
#include <gtest/gtest.h>

#include <cstdint>

#include "plugins/platform/key_capture_dialog.h"
#include "plugins/platform/vk_codes.h"

namespace {

// A refusal callback returns a reason for a refused key and null to accept it; here only Escape is
// refused.
const char* refuseEscape(std::uint32_t key) { return key == vk::ESCAPE ? "taken" : nullptr; }

}  // namespace

TEST(KeyCapture, CaptionNamesTheKeyOrShowsItsCode) {
    struct Case {
        std::uint32_t key;
        const char* caption;
    };
    // Keys without a name show their code in hex, two digits at least (0x07) and more as needed
    // (0x12345).
    const Case cases[] = {{vk::KEY_A, "A"},       {vk::RETURN, "Enter"}, {vk::F8, "F8"},
                          {vk::NUMPAD0 + 4, "Numpad 4"}, {0x07, "0x07"}, {0xFF, "0xFF"}, {0x12345, "0x12345"}};
    for (const Case& c : cases) {
        char text[32];
        KeyCaptionText(c.key, text, sizeof text);
        EXPECT_STREQ(text, c.caption) << c.key;
    }
    // Four bytes hold three characters and the terminator, so the caption is cut to "Pri".
    char small[4];
    KeyCaptionText(vk::SNAPSHOT, small, sizeof small);
    EXPECT_STREQ(small, "Pri") << "cut to the buffer";
}

TEST(KeyCapture, PressedKeyIsAssignedUnlessRefused) {
    std::uint32_t keys[2] = {vk::KEY_A, vk::KEY_A + 1};
    KeyCaptureDialog dialog{};
    dialog.keys = keys;
    dialog.count = 2;
    dialog.refusal = refuseEscape;
    // An accepted key returns an empty message and is stored in its row.
    EXPECT_STREQ(KeyCaptureTake(dialog, 1, vk::SPACE), "");
    EXPECT_EQ(keys[1], vk::SPACE);
    EXPECT_STREQ(KeyCaptureTake(dialog, 0, vk::ESCAPE), "taken");
    EXPECT_EQ(keys[0], vk::KEY_A) << "a refused key changes nothing";
    // Rows outside 0..count-1 return an empty message and write nothing, as the checks after the
    // loop confirm.
    for (int row : {-1, 2, 1000}) {
        EXPECT_STREQ(KeyCaptureTake(dialog, row, vk::SPACE), "") << row;
    }
    EXPECT_EQ(keys[0], vk::KEY_A);
    EXPECT_EQ(keys[1], vk::SPACE);
}
