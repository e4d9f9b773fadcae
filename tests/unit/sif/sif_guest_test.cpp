// Guest programs that use our SIF RPC client, run against the stand-in SIF
// plugin and the stand-in GS and input plugin: the bridge and the pad
// services end to end. Also the host folder handed to the plugin.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <glib/gstdio.h>
#include <gmodule.h>
#include <gtest/gtest.h>

#include "ee/r5900_cpu.h"
#include "shell/options/Zorvan_config.h"
#include "shell/plugin_host/Zorvan_pluggins.h"
#include "shell/options/command_line.h"
#include "shell/options/disc_option.h"
#include "shell/headless/headless.h"
#include "shell/run/machine_start.h"
#include "support/test_support.h"

namespace {

// Instruction limit handed to RunUntilPaused for each guest program; the fixture tests expect a
// result of 0 within it.
constexpr unsigned long long kInstructionBudget = 400000000ULL;

// Each path joins the build-time directory macro and the file name with a slash, so
// "test_plugin.so" becomes the library directory followed by "/test_plugin.so".
std::string libPath(const char* name) { return std::string(ZORVAN_TEST_LIB_DIR) + "/" + name; }
std::string guestPath(const char* name) { return std::string(ZORVAN_TEST_GUEST_DIR) + "/" + name; }

template <typename Fn>
Fn symbolOf(const char* library, const char* name) {
    // The library is opened with lazy binding and never closed, so the function pointer stays
    // usable after the call. A failed open or lookup yields null. The SifHostRoot and SifOptions
    // tests check for that before calling, while the fixture calls the result straight away.
    GModule* module = g_module_open(libPath(library).c_str(), G_MODULE_BIND_LAZY);
    gpointer symbol = nullptr;
    if (module) g_module_symbol(module, name, &symbol);
    return reinterpret_cast<Fn>(symbol);
}

void configurePlugins() {
    std::snprintf(GSPlugginToUse, PLUGIN_PATH_SIZE, "%s", libPath("test_plugin.so").c_str());
    std::snprintf(InputPlugginToUse, PLUGIN_PATH_SIZE, "%s", libPath("test_plugin.so").c_str());
    std::snprintf(SifPlugginToUse, PLUGIN_PATH_SIZE, "%s", libPath("fake_sif.so").c_str());
}

class SifGuest : public ::testing::Test {
protected:
    void SetUp() override {
        zorvan_test::ResetMachine();
        SetSifHostRoot(nullptr);
        configurePlugins();
        symbolOf<void (*)()>("fake_sif.so", "FakeSifReset")();
        symbolOf<void (*)()>("test_plugin.so", "TestPluginReset")();
        LoadConfiguredPlugins();
    }
    void TearDown() override {
        // Plugins are unloaded and the host root cleared so that later tests, including the
        // fixture-less SifHostRoot ones, start without them.
        ForgetAllPlugins();
        SetSifHostRoot(nullptr);
    }

    int run(const char* program) {
        // -1 means the ELF could not be started headless; any other value is what RunUntilPaused
        // reports within the budget.
        if (!StartProgramHeadless(guestPath(program).c_str())) return -1;
        return RunUntilPaused(kInstructionBudget);
    }

    static std::string emuText() {
        // The captured emulator lines are concatenated without separators; the result is only used
        // as a failure message.
        std::string all;
        for (const std::string& line : zorvan_test::Captured().emu) all += line;
        return all;
    }
};

TEST_F(SifGuest, BindCallCompletionSemaphoresUnknownServiceAndReset) {
    EXPECT_EQ(run("sif_bridge.elf"), 0) << emuText();
    EXPECT_TRUE(zorvan_test::EmuOutputContains("[Nimbrel]:echo 41")) << "the plugin logs through the host";
    EXPECT_TRUE(zorvan_test::EmuOutputContains(" SIF RPC serve_add:12345678 Unknown"));
}

TEST_F(SifGuest, PadAreasReceiveTheInputPluginsButtons) {
    const std::uint8_t reply[] = {0x41, 0x5A, 0x7F, 0xFE};
    symbolOf<void (*)(const std::uint8_t*, int)>("test_plugin.so", "TestPluginSetPollBytes")(reply, sizeof reply);
    EXPECT_EQ(run("sif_pads.elf"), 0) << emuText();
    EXPECT_TRUE(zorvan_test::EmuOutputContains("Emu:PadMan1 open refused: port 2 does not exist"));
}

// --host DIR reaches the plugin before Initialize; without it nothing is
// called; a plugin without the entry loads all the same.
TEST(SifHostRoot, GivenToThePluginBeforeInitializeOnlyWhenSet) {
    zorvan_test::ResetMachine();
    auto reset = symbolOf<void (*)()>("fake_sif.so", "FakeSifReset");
    auto calls = symbolOf<const char* (*)()>("fake_sif.so", "FakeSifCalls");
    ASSERT_TRUE(reset && calls);

    reset();
    // A path containing a space must reach the plugin unchanged, as the expected call log shows.
    ASSERT_TRUE(SetSifHostRoot("/srv/guest files"));
    ASSERT_EQ(LoadSifPluggin(libPath("fake_sif.so").c_str()), 0);
    EXPECT_EQ(BindSifPluggin(), 0);
    EXPECT_STREQ(calls(), "NimbrelSetHostRoot(/srv/guest files);Initialize;");

    reset();
    // With the root cleared, the call log holds only Initialize, so nothing is handed over when no
    // folder was set.
    SetSifHostRoot(nullptr);
    ASSERT_EQ(LoadSifPluggin(libPath("fake_sif.so").c_str()), 0);
    BindSifPluggin();
    EXPECT_STREQ(calls(), "Initialize;");

    // test_plugin.so has no host-root entry: it still loads, and SIFSetHostRoot stays null.
    ASSERT_TRUE(SetSifHostRoot("/srv"));
    EXPECT_EQ(LoadSifPluggin(libPath("test_plugin.so").c_str()), 0) << "the entry is optional";
    EXPECT_EQ(SIFSetHostRoot, nullptr);
    ForgetAllPlugins();
    SetSifHostRoot(nullptr);

    // SIF_HOST_ROOT_SIZE characters plus the terminator do not fit, so the call is refused and
    // SifHostRoot stays empty, as it was cleared just before.
    const std::string tooLong(SIF_HOST_ROOT_SIZE, 'x');
    EXPECT_FALSE(SetSifHostRoot(tooLong.c_str()));
    EXPECT_STREQ(SifHostRoot, "");
}

// --no-audio and --cdvd reach the plugin through its entries, never the
// environment: the sound is turned off before Initialize, the disc handed
// over and opened after it. A plugin without the entries says so, once.
TEST(SifOptions, GivenToThePluginThroughItsEntries) {
    zorvan_test::ResetMachine();
    auto reset = symbolOf<void (*)()>("fake_sif.so", "FakeSifReset");
    auto calls = symbolOf<const char* (*)()>("fake_sif.so", "FakeSifCalls");
    ASSERT_TRUE(reset && calls);

    reset();
    // Both options are set before the plugin is loaded, because the entries are called during
    // BindSifPluggin.
    SifAudioOff = true;
    UseDiscImage("/discs/game.iso");
    ASSERT_EQ(LoadSifPluggin(libPath("fake_sif.so").c_str()), 0);
    EXPECT_EQ(BindSifPluggin(), 0);
    EXPECT_STREQ(calls(), "NimbrelSetAudioOff;Initialize;NimbrelSetDiscImage(/discs/game.iso);Run_DVD;");
    // The options must not leak into the environment as variables.
    EXPECT_EQ(std::getenv("ZORVAN_CDVD_IMAGE"), nullptr);
    EXPECT_EQ(std::getenv("ZORVAN_NO_AUDIO"), nullptr);

    // Cleared so the counts below see only the second bind's lines; each warning must appear
    // exactly once.
    zorvan_test::ClearCapturedOutput();
    ASSERT_EQ(LoadSifPluggin(libPath("test_plugin.so").c_str()), 0) << "the entries are optional";
    BindSifPluggin();
    const auto& emu = zorvan_test::Captured().emu;
    EXPECT_EQ(std::count(emu.begin(), emu.end(), "Emu:Plugin Sif : cannot be silenced, its sound plays"), 1);
    EXPECT_EQ(std::count(emu.begin(), emu.end(),
                         "Emu:Cannot open the disc image /discs/game.iso: the SIF plugin takes no disc image from "
                         "the emulator"),
              1);

    // The globals are restored by hand because this test has no fixture TearDown.
    ForgetAllPlugins();
    SifAudioOff = false;
    UseDiscImage(nullptr);
}

TEST(SifHostRoot, CommandLineFolderMustExistAndBecomesAbsolute) {
    EXPECT_FALSE(UseHostFolder("/nonexistent/zorvan-host-folder"));
    // A real temporary folder is created so the existing-directory case can pass; a plain file
    // inside it covers the not-a-folder case.
    gchar* folder = g_dir_make_tmp("zorvan-host-XXXXXX", nullptr);
    ASSERT_NE(folder, nullptr);
    const std::string file = std::string(folder) + "/plain";
    std::FILE* f = std::fopen(file.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    EXPECT_FALSE(UseHostFolder(file.c_str())) << "a file is not a folder";
    // The trailing "/./" must be normalised away: SifHostRoot ends up equal to the bare path
    // g_dir_make_tmp returned.
    const std::string dotted = std::string(folder) + "/./";
    EXPECT_TRUE(UseHostFolder(dotted.c_str()));
    EXPECT_STREQ(SifHostRoot, folder);
    // The file is removed first because g_rmdir only removes an empty folder.
    std::remove(file.c_str());
    g_rmdir(folder);
    g_free(folder);
    SetSifHostRoot(nullptr);
}

// The headless command line refuses a --host that names no folder before
// anything starts.
TEST(SifHostRoot, HeadlessRunnerStopsOnABadHostFolder) {
    zorvan_test::ResetMachine();
    SetSifHostRoot(nullptr);
    const char* missing[] = {"zorvan", "--headless", "--host", "/nonexistent/zorvan-host", "program.elf"};
    // The count 5 matches the array. A missing folder stops the runner before anything starts, and
    // the host root stays empty.
    EXPECT_EQ(RunHeadless(5, const_cast<char**>(missing)), HEADLESS_STOPPED);
    EXPECT_STREQ(SifHostRoot, "");
    // "--host" as the last argument has no value, which is a command-line error rather than a
    // stop.
    const char* noValue[] = {"zorvan", "--headless", "program.elf", "--host"};
    EXPECT_EQ(RunHeadless(4, const_cast<char**>(noValue)), COMMAND_LINE_BAD);
}

}  // namespace
