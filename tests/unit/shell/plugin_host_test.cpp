// The plugin host against the stand-in libraries of tests/libs: lookup and
// the success rule, the start-up messages, the SIF binding and callbacks, the
// plugin calls of a program start, and call sites that skip absent entries.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <glib.h>
#include <gtest/gtest.h>

#include "ee/r5900_cpu.h"
#include "kernel/ps2bios.h"
#include "memory/r5900_memory.h"
#include "shell/options/Zorvan_config.h"
#include "shell/plugin_host/Zorvan_pluggins.h"
#include "shell/run/machine_start.h"
#include "shell/run/machine_stop.h"
#include "shell/run/run_loop.h"
#include "shell/run/shell_hooks.h"
#include "support/test_support.h"
#include "unit/shell/shell_test_libs.h"

using namespace zorvan_test;

namespace {

// Each test starts from a reset machine with every plugin forgotten, then opens the test library's
// control handle (plugin) to read and steer its call log, and keeps the library's path for the
// load calls. TearDown forgets the plugins again, so slots filled by one test are never seen by
// the next.
class PluginHost : public ::testing::Test {
protected:
    void SetUp() override {
        ResetMachine();
        ForgetPlugins();
        plugin = OpenTestPlugin("test_plugin.so");
        path = TestLibPath("test_plugin.so");
    }
    void TearDown() override { ForgetPlugins(); }

    // snprintf cuts the path to PLUGIN_PATH_SIZE bytes including the terminator. Writing the same
    // library into all three buffers makes LoadConfiguredPlugins take GS, input and SIF from one
    // file.
    void configureAll(const std::string& library) {
        std::snprintf(GSPlugginToUse, PLUGIN_PATH_SIZE, "%s", library.c_str());
        std::snprintf(InputPlugginToUse, PLUGIN_PATH_SIZE, "%s", library.c_str());
        std::snprintf(SifPlugginToUse, PLUGIN_PATH_SIZE, "%s", library.c_str());
    }

    TestPlugin plugin;
    std::string path;
};

// True when any of the 19 GS slots is filled. After a refused load every slot must be null, and 19
// is also the count LoadGsPluggin returns for a library that has none of the names.
bool anyGsSlot() {
    return PS2EgetLibTypeGS || PS2EgetLibVersionGS || PS2EgetLibNameGS || GSinit || GSopen || GSclose || GSvsync ||
           GSshutdown || GSwrite32 || GSwrite64 || GSread32 || GSread64 || GSgifTransfer || GSgifTransfer2 ||
           GSkeyEvent || GSmakeSnapshot || GSconfigure || GStest || GSabout;
}

// The input kind has 14 slots, matching the inputMissing count of a library without entries.
bool anyInputSlot() {
    return PS2EgetLibTypePAD || PS2EgetLibVersionPAD || PS2EgetLibNamePAD || PAD1init || PAD1open || PAD1close ||
           PAD1shutdown || PAD1keyEvent || PAD1startPoll || PAD1query || PAD1configure || PAD1test || PAD1about ||
           PAD1poll;
}

// Emulator-pane texts equal to the line.
int countEmuLines(const std::string& line) {
    const std::vector<std::string>& emu = Captured().emu;
    return int(std::count(emu.begin(), emu.end(), line));
}

// Emulator-pane texts that begin with the prefix and hold the fragment.
int countEmuLinesWith(const std::string& prefix, const std::string& fragment) {
    int count = 0;
    for (const std::string& text : Captured().emu)
        if (text.rfind(prefix, 0) == 0 && text.find(fragment) != std::string::npos) ++count;
    return count;
}

// The eight SIF slots, matching sifMissing for a library without entries.
bool anySifSlot() {
    return SIFGetDllInfo || SIFCloseDLL || SIFDllAbout || SIFDllConfig || SIFInitialize || SIFBindModule ||
           SIFSetRPCVersion || SIFRun_DVD;
}

}  // namespace

// Each slot must hold the entry of its own name: calling the slots in the
// lookup order gives the names in that order.
TEST_F(PluginHost, EverySlotHoldsTheEntryOfItsName) {
    // Each load returns how many names it could not find, so 0 means every slot of that kind was
    // filled.
    ASSERT_EQ(LoadGsPluggin(path.c_str()), 0);
    ASSERT_EQ(LoadInputPluggin(path.c_str()), 0);
    ASSERT_EQ(LoadSifPluggin(path.c_str()), 0);
    EXPECT_EQ(PS2EgetLibTypeGS(), 1u);
    EXPECT_EQ(PS2EgetLibVersionGS(), 0x00010203u);
    EXPECT_STREQ(PS2EgetLibNameGS(), "Test Plugin");
    // The key code is logged in hex without a prefix, as GSkeyEvent(41).
    keyEvent key{0x41, KEYPRESS};
    u32 quadword[4] = {};
    GSinit();
    GSopen(&hWND, "t");
    GSclose();
    GSvsync();
    GSshutdown();
    GSwrite32(0x12000010, 0);
    GSwrite64(0x12000020, 0);
    GSread32(0x12000030);
    GSread64(0x12001000);
    GSgifTransfer(quadword, 1);
    GSgifTransfer2(quadword);
    GSkeyEvent(&key);
    GSmakeSnapshot("d");
    GSconfigure();
    GStest();
    GSabout();
    // The log joins the calls with semicolons in call order. String arguments such as the title
    // "t" and the snapshot folder "d" appear as entries of their own, and addresses appear in hex,
    // so a slot bound to the wrong name shows up as a misplaced or wrong entry.
    EXPECT_STREQ(plugin.Log(),
                 "GSinit;GSopen;t;GSclose;GSvsync;GSshutdown;GSwrite32(12000010);GSwrite64(12000020);"
                 "GSread32(12000030);GSread64(12001000);GSgifTransfer(1);GSgifTransfer2;GSkeyEvent(41);"
                 "GSmakeSnapshot;d;GSconfigure;GStest;GSabout;");
    // Clearing the log leaves only the input and SIF calls for the second comparison.
    plugin.Reset();
    PAD1init(1);
    // The log shows "GS handle" for this argument: PADopen receives the same hWND that GSopen was
    // given.
    PAD1open(&hWND);
    PAD1close();
    PAD1shutdown();
    PAD1startPoll(1);
    PAD1query();
    PAD1configure();
    PAD1test();
    PAD1about();
    // Null arguments are accepted; DllConfig logs "none" for its null. SIFInitialize and
    // SIFBindModule are left to the binding tests.
    SIFGetDllInfo(nullptr);
    SIFCloseDLL();
    SIFDllAbout(nullptr);
    SIFDllConfig(nullptr);
    SIFSetRPCVersion("v");
    SIFRun_DVD();
    EXPECT_STREQ(plugin.Log(),
                 "PADinit(1);PADopen(GS handle);PADclose;PADshutdown;PADstartPoll(1);PADquery;PADconfigure;"
                 "PADtest;PADabout;GetDllInfo;CloseDLL;DllAbout;DllConfig(none);v;Run_DVD;");
}

// The library has every GS name except GSabout. The load counts one missing name and fills no slot
// at all, rather than the 18 it found.
TEST_F(PluginHost, GsLibraryLackingOnlyGsAboutIsRefused) {
    std::string lacking = TestLibPath("test_gs_no_about.so");
    EXPECT_EQ(LoadGsPluggin(lacking.c_str()), 1);
    EXPECT_FALSE(anyGsSlot());

    // Through the configured start-up, the GS failure is reported and names the missing entry
    // exactly once. Input still loads from the complete library, shown by its loaded line and the
    // filled PAD1poll slot.
    std::snprintf(GSPlugginToUse, PLUGIN_PATH_SIZE, "%s", lacking.c_str());
    std::snprintf(InputPlugginToUse, PLUGIN_PATH_SIZE, "%s", path.c_str());
    ClearCapturedOutput();
    LoadConfiguredPlugins();
    EXPECT_TRUE(EmuOutputContains("Emu:Plugin GS Error\nClose Zorvan and check Zorvan.ini\n"));
    EXPECT_EQ(countEmuLines("Emu:The plugin library '" + lacking + "' lacks GSabout"), 1) << "says which name";
    EXPECT_TRUE(EmuOutputContains("Emu:Plugin Input : Test Plugin 2.3 loaded \n"));
    EXPECT_FALSE(anyGsSlot());
    EXPECT_TRUE(PAD1poll != nullptr);
}

// Whatever is wrong with the library, the host reports it, with the
// loader's reason or the names missing, once per load, and carries on with
// empty slots.
TEST_F(PluginHost, LibrariesThatCannotServeLeaveEverySlotEmpty) {
    // PLUGIN_PATH_SIZE - 1 characters plus the terminator fill the buffer exactly. The loader then
    // gets a name it cannot open, and the load reports the loader's own reason.
    const std::string tooLong(PLUGIN_PATH_SIZE - 1, 'a');
    const std::string notAPlugin = TestLibPath("not_a_plugin.so");
    const struct {
        const char* what;
        std::string path;
        bool opens;
        u8 gsMissing, inputMissing, sifMissing;
        // An empty reason matches every message, since find("") is 0. The opened library's reason
        // is checked instead through the full list of missing names.
        const char* reason;  // what each load's message holds
    } cases[] = {
        {"empty path", "", false, 1, 1, 1, "no library is named"},
        {"no such file", "/nonexistent/plugins/none.so", false, 1, 1, 1, "No such file or directory"},
        {"a text file", std::string(ZORVAN_BIN_DIR) + "/zorvan.ini", false, 1, 1, 1, "zorvan.ini: "},
        {"path filling the buffer", tooLong, false, 1, 1, 1, "cannot open shared object file"},
        {"library without entries", notAPlugin, true, 19, 14, 8, ""},  // every name, below
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ClearCapturedOutput();
        // "ERROR LOAD DLL" goes to standard error, and only when the library cannot be opened at
        // all.
        testing::internal::CaptureStderr();
        u8 gs = LoadGsPluggin(c.path.c_str());
        u8 input = LoadInputPluggin(c.path.c_str());
        u8 sif = LoadSifPluggin(c.path.c_str());
        std::string printed = testing::internal::GetCapturedStderr();
        EXPECT_EQ(gs, c.gsMissing);
        EXPECT_EQ(input, c.inputMissing);
        EXPECT_EQ(sif, c.sifMissing);
        EXPECT_EQ(printed.find("ERROR LOAD DLL\n") != std::string::npos, !c.opens);
        const std::string unopened = "Emu:Cannot load the plugin library '" + c.path + "': ";
        const std::string lacking = "Emu:The plugin library '" + c.path + "' lacks ";
        // Each of the three loads says one thing: an unopened library gives three "Cannot load"
        // messages, and an opened but empty one gives three "lacks" messages.
        EXPECT_EQ(countEmuLinesWith(unopened, c.reason), c.opens ? 0 : 3) << "one message per load";
        EXPECT_EQ(countEmuLinesWith(lacking, c.reason), c.opens ? 3 : 0);
        EXPECT_EQ(Captured().emu.size(), 3u) << "nothing else is said";
        if (c.opens) {
            // The SIF message lists the missing names in lookup order, comma-separated and without
            // a kind prefix.
            EXPECT_EQ(countEmuLines(lacking + "GetDllInfo, CloseDLL, DllAbout, DllConfig, Initialize, BindModule, "
                                              "SetRPCVersion, Run_DVD"),
                      1);
        }
        EXPECT_FALSE(anyGsSlot());
        EXPECT_FALSE(anyInputSlot());
        EXPECT_FALSE(anySifSlot());
    }
}

// With no plugin at all, every call site of a program's life skips its call.
TEST_F(PluginHost, CallSitesSkipAbsentEntries) {
    // An empty path fails with one missing name and leaves every GS slot null.
    ASSERT_EQ(LoadGsPluggin(""), 1);
    // Marks GS as loaded, so the call sites below run as they would after start-up while every
    // slot is null.
    GSAlreadyLoad = 1;
    Ps2Bios.VSyncPending = 1;
    GSUpdate();
    // The pending vsync is still consumed even though no GSvsync can be called.
    EXPECT_EQ(Ps2Bios.VSyncPending, 0u);
    PadAndKeyUpdate();
    StopEmulation();
    EXPECT_TRUE(EmuOutputContains("...Stop Interpreter"));
    // With no SIF plugin, every one of the SIF_BOUND_SERVERS servers counts as a failed bind.
    ASSERT_EQ(BindSifPluggin(), SIF_BOUND_SERVERS);
}

TEST_F(PluginHost, StartUpReportsEachPluginAndInitialisesIt) {
    configureAll(path);
    LoadConfiguredPlugins();
    EXPECT_TRUE(EmuOutputContains("Emu:Plugin GS : Test Plugin 2.3 loaded \n"));
    EXPECT_TRUE(EmuOutputContains("Emu:Plugin Input : Test Plugin 2.3 loaded \n"));
    EXPECT_TRUE(EmuOutputContains("|_ Type: 1 (Support pad1)\n"));
    EXPECT_TRUE(EmuOutputContains("Emu:Plugin Sif : loaded \n"));
    EXPECT_FALSE(EmuOutputContains("Internal Bind"));
    // Start-up order: GSinit, then PADquery before PADinit(1), then SIF Initialize. The plugin
    // accepts every server, so no bind error is printed.
    EXPECT_STREQ(plugin.Log(), "GSinit;PADquery;PADinit(1);Initialize;");
}

// GSinit's answer is told, once, when it is not 0; start-up goes on.
TEST_F(PluginHost, AFailedGsInitIsToldOnce) {
    configureAll(path);
    // GSinit now answers -1; the message carries that answer, and start-up continues to the input
    // plugin.
    plugin.SetInitResult(-1);
    LoadConfiguredPlugins();
    const std::string told = "Emu:Plugin GS : GSinit failed, answering -1\n";
    EXPECT_EQ(countEmuLines(told), 1);
    EXPECT_TRUE(EmuOutputContains("Emu:Plugin Input : Test Plugin 2.3 loaded \n")) << "start-up goes on";
    plugin.SetInitResult(0);
    ClearCapturedOutput();
    LoadConfiguredPlugins();
    EXPECT_EQ(countEmuLines(told), 0) << "a plugin that starts is not reported";
}

// PADquery answers a pad mask: 1, 2 and 3 each name their pads, while 0 and 7 print no type line.
// PADinit(1) follows the query in every case.
TEST_F(PluginHost, PadQueryResultOnlyChangesTheTypeLine) {
    const struct {
        u32 pads;
        const char* line;  // null: no "|_ Type" line
    } cases[] = {
        {0, nullptr},
        {1, "|_ Type: 1 (Support pad1)\n"},
        {2, "|_ Type: 2 (Support pad2)\n"},
        {3, "|_ Type: 3 (Support pad1 and pad2)\n"},
        {7, nullptr},
    };
    // Only the input path is set, so the log holds just the input plugin's calls.
    std::snprintf(InputPlugginToUse, PLUGIN_PATH_SIZE, "%s", path.c_str());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pads);
        ClearCapturedOutput();
        plugin.Reset();
        plugin.SetPadsReported(c.pads);
        LoadConfiguredPlugins();
        EXPECT_EQ(EmuOutputContains("|_ Type"), c.line != nullptr);
        if (c.line) {
            EXPECT_TRUE(EmuOutputContains(c.line));
        }
        EXPECT_STREQ(plugin.Log(), "PADquery;PADinit(1);");
    }
}

// A plugin that cannot load is reported with its configured path, even an empty one as for SIF
// here.
TEST_F(PluginHost, MissingPluginsAreReportedWithTheirPath) {
    std::snprintf(GSPlugginToUse, PLUGIN_PATH_SIZE, "%s", path.c_str());
    std::snprintf(InputPlugginToUse, PLUGIN_PATH_SIZE, "%s", "plugins/absent.so");
    LoadConfiguredPlugins();
    EXPECT_TRUE(EmuOutputContains("Emu:Plugin Input Error \nname:plugins/absent.so\nClose Zorvan and check Zorvan.ini\n"));
    EXPECT_TRUE(EmuOutputContains("Emu:Plugin Sif Error \nname:\nClose Zorvan and check Zorvan.ini\n"));
    EXPECT_TRUE(EmuOutputContains("Emu:Plugin GS : Test Plugin 2.3 loaded \n"));
}

// This library accepts no server. Start-up binds once and prints the bind error, and the explicit
// BindSifPluggin call binds again, counting 19 failures.
TEST_F(PluginHost, SifPluginKnowingNoServerGivesNineteenFailures) {
    std::string refusing = TestLibPath("test_sif_refuses.so");
    TestPlugin refuser = OpenTestPlugin("test_sif_refuses.so");
    std::snprintf(SifPlugginToUse, PLUGIN_PATH_SIZE, "%s", refusing.c_str());
    LoadConfiguredPlugins();
    EXPECT_TRUE(EmuOutputContains("Emu:Plugin Sif : loaded \n"));
    EXPECT_TRUE(EmuOutputContains("Emu:Plugin Sif : Internal Bind Errror \n"));
    EXPECT_EQ(BindSifPluggin(), 19);

    // Records 0 to 13, then 15 to 18, then 14.
    std::vector<u32> expected;
    // Binding follows record order, except that record 14 is bound last.
    for (int index : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 16, 17, 18, 14}) {
        expected.push_back(SifServerIds[index]);
    }
    u32 ids[64];
    int count = refuser.BoundIds(ids, 64);
    // The library records the ids of both rounds, so only the second half is compared with the
    // expected order.
    ASSERT_EQ(count, 2 * SIF_BOUND_SERVERS);  // bound at start-up and again here
    EXPECT_EQ(std::vector<u32>(ids + SIF_BOUND_SERVERS, ids + count), expected);
}

TEST_F(PluginHost, BindingHandsOverTheCallbacksAndFillsTheRecords) {
    ASSERT_EQ(LoadSifPluggin(path.c_str()), 0);
    ASSERT_EQ(BindSifPluggin(), 0);
    // Binding gives the plugin the three host callbacks, and the initialise block keeps the memory
    // callback too.
    EXPECT_EQ(plugin.GetMemoryPointer(), &NimbrelGetMemoryPointer);
    EXPECT_EQ(plugin.SignalSema(), &NimbrelSignalSema);
    EXPECT_EQ(plugin.LogCallback(), &NimbrelLog);
    EXPECT_EQ(zorvanSifInitialize.GetMemoryPointer, &NimbrelGetMemoryPointer);
    for (int index = 0; index < SIF_BIND_RECORDS; ++index) {
        SCOPED_TRACE(index);
        const SifBindRecord& record = zorvanSIFBindModule[index];
        EXPECT_EQ(record.ServerId, SifServerIds[index]);
        // Only the first SIF_BOUND_SERVERS records get a handler; the remaining records keep their
        // id with no handler.
        EXPECT_EQ(record.Handler != nullptr, index < SIF_BOUND_SERVERS);
    }
    // Exact ids are fixed for records 15 and 14, so a reordering of the id table is caught.
    EXPECT_EQ(zorvanSIFBindModule[15].ServerId, 0x8000010Fu);
    EXPECT_EQ(zorvanSIFBindModule[14].ServerId, 0x80000006u);
}

TEST_F(PluginHost, MemoryCallbackReachesMainRamThroughAnyMirror) {
    u8* expected = MipsMemory + 0x00100000;
    // The address is masked with MAIN_RAM_MASK. Both 0x80100000 and 0x00100000 reach offset
    // 0x00100000, and 0xFFFFFFFF lands at offset MAIN_RAM_MASK, so no address reaches past main
    // RAM.
    EXPECT_EQ(NimbrelGetMemoryPointer(0x80100000), expected);
    EXPECT_EQ(NimbrelGetMemoryPointer(0x00100000), expected);
    EXPECT_EQ(NimbrelGetMemoryPointer(0xFFFFFFFF), MipsMemory + MAIN_RAM_MASK);
}

TEST_F(PluginHost, SignalCallbackCountsUpWithoutReleasingAnyThread) {
    SemaParamCopy param{};
    Ps2Bios.SemaInUse[0] = 1;
    Ps2Bios.SemaTable[0].Param = &param;
    NimbrelSignalSema(-1);
    NimbrelSignalSema(0);
    // Signals with -1 and with 0 both raise semaphore 0, so its count reaches 2; no thread is
    // woken.
    EXPECT_EQ(param.count, 2);
    // Out of range, or a semaphore not in use: ignored.
    NimbrelSignalSema(32);
    NimbrelSignalSema(5);
    EXPECT_EQ(param.count, 2);
    // Restored so no later reset sees a pointer to this stack variable.
    Ps2Bios.SemaInUse[0] = 0;
    Ps2Bios.SemaTable[0].Param = nullptr;
}

TEST_F(PluginHost, LogCallbackPrintsOnTheOutputPane) {
    // The "%s" appears literally in the output, so the argument is printed as text and never used
    // as a format.
    NimbrelLog("disc %s ready");
    EXPECT_TRUE(EmuOutputContains("[Nimbrel]:disc %s ready"));
}

namespace {

// Records what the shell hooks did during one program start.
struct StartHooks {
    bool runLoopInstalled = false;
    int fatalDialogs = 0;
    int exits = 0;
};
// Global so the captureless lambdas installed as hooks can reach it.
StartHooks hooks;

// Runs the initialisation steps until the run loop takes over or the exit
// path is taken.
void startProgram(const char* program) {
    hooks = {};
    Shell.InstallRunLoop = [] { hooks.runLoopInstalled = true; };
    Shell.ShowFatalDialog = [] { ++hooks.fatalDialogs; };
    Shell.ExitApplication = [] { ++hooks.exits; };
    ASSERT_TRUE(SetElfToExecute(program));
    // Puts the sequence back at its first step, so each start runs every step again.
    RestartInitSequence();
    // At most ZORVAN_LAST_INIT_STEP + 1 steps run, stopping early once the run loop is installed
    // or an exit is asked for, so a failing step cannot loop forever.
    for (int step = 0; step <= ZORVAN_LAST_INIT_STEP && !hooks.runLoopInstalled && !hooks.exits; ++step) {
        ZorvanInitProc();
    }
}

const std::string kProgram = std::string(ZORVAN_TEST_GUEST_DIR) + "/int_arith.elf";

}  // namespace

// The first start opens GS with the program's file name as title and then the pad. A second start
// first closes, shuts down and re-initialises GS, does the same for input, and only then reopens
// both.
TEST_F(PluginHost, LaterProgramStartReopensBothPluginsInOrder) {
    configureAll(path);
    LoadConfiguredPlugins();
    plugin.Reset();
    startProgram(kProgram.c_str());
    ASSERT_TRUE(hooks.runLoopInstalled);
    EXPECT_STREQ(plugin.Log(), "GSopen;int_arith.elf;PADopen(GS handle);") << "the window is titled after the program";
    EXPECT_EQ(ProgramWindowTitle(), "Zorvan 0.07.0 - int_arith.elf");
    // The window handle is the token the plugin's GSopen handed back.
    EXPECT_EQ(hWND, plugin.HandleToken());
    EXPECT_TRUE(EmuOutputContains("GS:OK"));
    EXPECT_TRUE(EmuOutputContains("Input:OK"));

    plugin.Reset();
    startProgram(kProgram.c_str());
    ASSERT_TRUE(hooks.runLoopInstalled);
    EXPECT_STREQ(plugin.Log(),
                 "GSclose;GSshutdown;GSinit;PADclose;PADshutdown;PADinit(1);GSopen;int_arith.elf;PADopen(GS handle);");
}

// When GSopen answers -1, the start shows one fatal dialog and asks once to exit. The run loop is
// never installed and "GS:OK" never appears.
TEST_F(PluginHost, FailedGsOpenEndsTheApplication) {
    configureAll(path);
    LoadConfiguredPlugins();
    plugin.SetOpenResult(-1);
    startProgram(kProgram.c_str());
    EXPECT_FALSE(hooks.runLoopInstalled);
    EXPECT_EQ(hooks.fatalDialogs, 1);
    EXPECT_EQ(hooks.exits, 1);
    EXPECT_TRUE(EmuOutputContains("FATAL ERROR while graphics initialisation...Sorry Exiting"));
    EXPECT_FALSE(EmuOutputContains("GS:OK"));
}

namespace {

// g_dir_make_tmp replaces the XXXXXX, so each call writes into a new folder. The name is copied
// before g_free. The temporary ofstream closes at the end of its statement, so the text is on disk
// before the path is returned.
std::string writeTempFile(const char* name, const std::string& text) {
    gchar* folder = g_dir_make_tmp("zorvan-ini-XXXXXX", nullptr);
    std::string file = std::string(folder) + "/" + name;
    g_free(folder);
    std::ofstream(file) << text;
    return file;
}

}  // namespace

TEST(ShellConfig, IniFileFillsThePathsAndToleratesBadInput) {
    // 1000 characters fit the reader's line buffer; 2000 do not, and the whole parse then fails
    // with -1 and a complaint on standard error.
    const std::string longPath(1000, 'p');
    const std::string overlongPath(2000, 'p');
    const struct {
        const char* what;
        std::string text;  // empty: no file at all
        int result;
        std::string gs, input, sif;
    } cases[] = {
        {"all three", "[Video]\nPluggin = plugins/g.so\n[Input]\nPluggin = plugins/i.so\n[SIF]\nPluggin = plugins/s.so\n",
         1, "plugins/g.so", "plugins/i.so", "plugins/s.so"},
        {"no SIF section", "[Video]\nPluggin = plugins/g.so\n[Input]\nPluggin = plugins/i.so\n", 1, "plugins/g.so",
         "plugins/i.so", ""},
        {"long value", "[Video]\nPluggin = " + longPath + "\n", 1, longPath, "", ""},
        // The ini reader refuses lines longer than its own buffer.
        {"line too long to read", "[Video]\nPluggin = " + overlongPath + "\n", -1, "", "", ""},
        {"missing file", "", -1, "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // An empty text stands for no file at all, so this path is one that does not exist.
        std::string file = c.text.empty() ? "/nonexistent/zorvan.ini" : writeTempFile("zorvan.ini", c.text);
        testing::internal::CaptureStderr();
        EXPECT_EQ(ZorvanLoadConfigFrom(file.c_str()), c.result);
        std::string complaint = testing::internal::GetCapturedStderr();
        if (c.result < 0) {
            EXPECT_NE(complaint.find("cannot parse file [" + file + "]"), std::string::npos) << complaint;
        } else {
            EXPECT_EQ(complaint, "");
        }
        // Every case expects all three buffers afresh, so a failed or partial parse keeps no path
        // from an earlier case.
        EXPECT_EQ(GSPlugginToUse, c.gs);
        EXPECT_EQ(InputPlugginToUse, c.input);
        EXPECT_EQ(SifPlugginToUse, c.sif);
    }
    // Cleared so later tests do not inherit the last case's paths.
    GSPlugginToUse[0] = InputPlugginToUse[0] = SifPlugginToUse[0] = '\0';
}
