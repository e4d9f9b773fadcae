// The configuration dialog's description and what OK does, without a display.
#include <dlfcn.h>

#include <cstring>

#include "plugins/sif/nimbrel_config.h"
#include "sif_test_support.h"

extern "C" u32 Run_DVD();

namespace sif_test {
namespace {

// Copies a list field's choices into strings, so a whole list compares in one expectation.
std::vector<std::string> entries(const DialogField& field) {
    std::vector<std::string> texts;
    for (int i = 0; i < field.choiceCount; ++i) texts.push_back(field.choices[i]);
    return texts;
}

TEST(NimbrelConfig, DescribesTheServersTheDiscPluginsAndTheirButtons) {
    NimbrelConfigForm form;
    // The form is filled from the folder's CDVD candidates, and the dialog's fields read their
    // current values through pointers.
    NimbrelConfigFormOpen(form, FAKE_CDVD_DIR);
    SettingsDialog dialog = NimbrelConfigDescription(form);
    EXPECT_STREQ(dialog.title, "Nimbrel Configuration");
    ASSERT_EQ(dialog.fieldCount, 5);
    EXPECT_EQ(dialog.fields[0].kind, DialogFieldKind::List);
    EXPECT_STREQ(dialog.fields[0].label, "Loaded RPC :");
    EXPECT_EQ(entries(dialog.fields[0]),
              (std::vector<std::string>{"Wendrel", "CDVD", "SjPcm", "AmigaMod", "FileIO", "SystemMemory",
                                        "Memory Card Server", "OSD Sound", "PS2 Pad 1", "PS2 Pad 2", "Xpad 1", "Xpad 2"}));
    // Index 1 of the server list, "CDVD", is preselected.
    EXPECT_EQ(*dialog.fields[0].value, 1u);
    EXPECT_EQ(dialog.fields[1].kind, DialogFieldKind::List);
    EXPECT_STREQ(dialog.fields[1].label, "DVD Plugin :");
    EXPECT_EQ(entries(dialog.fields[1]), (std::vector<std::string>{"Other 1.2", "TestDisc Driver 1.2"}));
    // The first disc plugin, "Other 1.2", is preselected.
    EXPECT_EQ(*dialog.fields[1].value, 0u);
    const char* actions[] = {"&Configure", "&About", "&Test"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(dialog.fields[2 + i].kind, DialogFieldKind::Action);
        EXPECT_STREQ(dialog.fields[2 + i].label, actions[i]);
        ASSERT_NE(dialog.fields[2 + i].pressed, nullptr);
        dialog.fields[2 + i].pressed(dialog.context);  // no plugin loaded: nothing happens
    }
    ASSERT_EQ(dialog.buttonCount, 1);
    EXPECT_EQ(dialog.buttons[0].role, DialogButtonRole::Accept);
}

TEST(NimbrelConfig, OkLoadsTheChosenLibraryByItsFile) {
    NimbrelConfigForm form;
    NimbrelConfigFormOpen(form, FAKE_CDVD_DIR);
    // The description is built before Accept, as it is when a dialog is shown.
    NimbrelConfigDescription(form);
    form.discChosen = 1;  // "TestDisc Driver 1.2": its name is not its file name
    // Accept loads the file behind the chosen index, which is found through the candidate's path
    // rather than its label.
    NimbrelConfigAccept(form);
    std::string path = std::string(FAKE_CDVD_DIR) + "CDVDTestDisc.so";
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(library, nullptr);
    // At least one init: the count may include earlier loads of this library in the same process.
    EXPECT_GE(*static_cast<int*>(dlsym(library, "fakeCdvdInits")), 1);
    *static_cast<s32*>(dlsym(library, "fakeCdvdOpenResult")) = 0;
    EXPECT_EQ(Run_DVD(), 0u);
    CdvdPluginShutdown();
    dlclose(library);
}

TEST(NimbrelConfig, AnEmptyDiscListChangesNothing) {
    NimbrelConfigForm form;
    NimbrelConfigFormOpen(form, "/nonexistent/folder/");
    SettingsDialog dialog = NimbrelConfigDescription(form);
    // With no candidates, the disc list has no entries.
    EXPECT_EQ(dialog.fields[1].choiceCount, 0);
    // Accept with an empty list has nothing to load, so no plugin ends up loaded.
    NimbrelConfigAccept(form);
    EXPECT_FALSE(CdvdPluginLoaded());
}

}  // namespace
}  // namespace sif_test
