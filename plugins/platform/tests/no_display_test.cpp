// Dialogs asked for where there is no display (a headless run, CI) return at
// once with nothing shown, instead of failing or waiting for a click.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>

#include "plugins/platform/file_chooser.h"
#include "plugins/platform/key_capture_dialog.h"
#include "plugins/platform/message_dialog.h"
#include "plugins/platform/settings_dialog.h"

namespace {

// Before GTK can see a display: this program never has one.
const bool kNoDisplay = [] {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    return true;
}();

}  // namespace

TEST(NoDisplay, EveryDialogReturnsAtOnce) {
    ASSERT_TRUE(kNoDisplay);
    EXPECT_FALSE(DialogsCanShow());

    std::uint32_t value = 3;
    DialogField field{};
    field.kind = DialogFieldKind::Toggle;
    field.label = "&Toggle";
    field.value = &value;
    const DialogButton ok{"OK", DialogButtonRole::Accept};
    EXPECT_EQ(RunSettingsDialog({"Settings", DialogParent::ActiveWindow, &field, 1, &ok, 1, nullptr, nullptr}),
              DialogOutcome::NoDisplay);
    EXPECT_EQ(value, 3u) << "values untouched";

    std::uint32_t key = 0x41;
    const char* name = "A";
    KeyCaptureDialog keys{};
    keys.title = "Keys";
    keys.names = &name;
    keys.keys = &key;
    keys.count = 1;
    EXPECT_EQ(RunKeyCaptureDialog(keys), DialogOutcome::NoDisplay);
    EXPECT_EQ(key, 0x41u);

    EXPECT_FALSE(ShowMessageDialog(MessageKind::Information, "About", "text", DialogParent::None));
    const char* pattern = "*.iso";
    EXPECT_EQ(ChooseFile({"Open", DialogParent::ActiveWindow, "/tmp", "Disc images", &pattern, 1}), "");
}
