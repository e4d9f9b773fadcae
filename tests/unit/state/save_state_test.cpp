// A whole state with its plugins: a plugin without a freeze entry, or one
// that refuses, stops a save by name and nothing is written; a load checks
// the program and every plugin before anything changes, and hands each
// plugin back the bytes it saved.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

#include "ee/r5900_cpu.h"
#include "memory/r5900_memory.h"
#include "state/save_state.h"
#include "support/test_machine.h"

namespace {

// A plugin that keeps four bytes, refuses when told to, and records its calls.
struct FakePlugin {
    // The four bytes are what the plugin saves and loads. The two flags make its save or check
    // refuse, and loads counts the completed loads.
    u8 bytes[4] = {1, 2, 3, 4};
    bool refuseSave = false;
    bool refuseCheck = false;
    int loads = 0;
};
// A single global, because fakeFreeze is passed as a plain function pointer with no context
// argument.
FakePlugin fake;

// SIZE reports 4 bytes, and SAVE then copies size bytes, so it relies on the caller passing back
// the size that SIZE gave. CHECK refuses on its flag or on any other size, LOAD copies in and
// counts, and an unknown mode returns -1.
std::int64_t fakeFreeze(std::int32_t mode, std::uint8_t* data, std::uint64_t size, PluginStateMessageFn message) {
    switch (mode) {
    case PLUGIN_STATE_SIZE: return sizeof fake.bytes;
    case PLUGIN_STATE_SAVE:
        if (fake.refuseSave) {
            // The expected error shows this text appended after the plugin's name.
            if (message) message("its window is gone");
            return -1;
        }
        std::memcpy(data, fake.bytes, size);
        return 0;
    case PLUGIN_STATE_CHECK:
        if (fake.refuseCheck || size != sizeof fake.bytes) {
            if (message) message("its bytes make no sense");
            return -1;
        }
        return 0;
    case PLUGIN_STATE_LOAD:
        std::memcpy(fake.bytes, data, size);
        ++fake.loads;
        return 0;
    }
    return -1;
}

class SaveState : public ::testing::Test {
protected:
    // Each test gets its own temporary folder holding two program files with different contents,
    // and a state path that does not exist yet.
    void SetUp() override {
        fake = {};
        zorvan_test::ResetMachine();
        // mkdtemp fills in the XXXXXX in place, so the template must be a writable array.
        char folder[] = "/tmp/zorvan-state-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        dir = folder;
        program = dir + "/program.elf";
        other = dir + "/other.elf";
        writeFile(program, "program bytes");
        writeFile(other, "other program bytes");
        state = dir + "/saved.state";
    }
    void TearDown() override {
        // The state file may never have been written, and a failed remove is ignored.
        for (const std::string& path : {program, other, state}) std::remove(path.c_str());
        rmdir(dir.c_str());
    }
    static void writeFile(const std::string& path, const char* text) {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fputs(text, file);
        std::fclose(file);
    }
    // The context keeps elf.c_str(), so the string must outlive every use of the context. Callers
    // pass members or case fields that do.
    StateContext context(const PluginStatePart* parts, int count, const std::string& elf) {
        return {elf.c_str(), "Zorvan test", parts, count};
    }
    bool stateWritten() { return access(state.c_str(), F_OK) == 0; }

    std::string dir, program, other, state;
};

TEST_F(SaveState, APluginWithoutItsEntryOrRefusingStopsTheSaveByName) {
    const struct {
        const char* what;
        PluginStatePart part;
        bool refuseSave;
        const char* message;
    } cases[] = {
        {"no entry", {"Quill", "plugin-gs", nullptr}, false, "the plugin Quill cannot save its state"},
        {"refuses", {"Nimble", "plugin-sif", fakeFreeze}, true, "the plugin Nimble refused to save its state: its window is gone"},
    };
    for (const auto& c : cases) {
        fake.refuseSave = c.refuseSave;
        std::string error;
        // Each refused save must leave no state file behind.
        EXPECT_FALSE(SaveStateFile(state.c_str(), context(&c.part, 1, program), error)) << c.what;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
        EXPECT_FALSE(stateWritten()) << c.what;
    }
}

TEST_F(SaveState, LoadHandsEachPluginItsBytesAndTheMachineComesBack) {
    const PluginStatePart part{"Nimble", "plugin-sif", fakeFreeze};
    MipsCpu.PC = 0x00100200;
    MipsMemory[0x4000] = 0x42;
    std::string error;
    // After saving, the PC, the RAM byte and the plugin's bytes are all changed, so the load must
    // bring back each of them.
    ASSERT_TRUE(SaveStateFile(state.c_str(), context(&part, 1, program), error)) << error;
    MipsCpu.PC = 0x00300000;
    MipsMemory[0x4000] = 0;
    std::memset(fake.bytes, 0, sizeof fake.bytes);
    ASSERT_TRUE(LoadStateFile(state.c_str(), context(&part, 1, program), error)) << error;
    EXPECT_EQ(MipsCpu.PC, 0x00100200u);
    EXPECT_EQ(MipsMemory[0x4000], 0x42);
    EXPECT_EQ(fake.loads, 1);
    // bytes[3] is 4 again, so the plugin received the exact bytes it saved.
    EXPECT_EQ(fake.bytes[3], 4);
}

TEST_F(SaveState, ALoadRefusedChangesNeitherTheMachineNorThePlugins) {
    const PluginStatePart part{"Nimble", "plugin-sif", fakeFreeze};
    const PluginStatePart otherPart{"Quill", "plugin-gs", fakeFreeze};
    std::string error;
    // The state is saved against program and the Nimble part. Each case then changes one thing:
    // the program file, the plugin's check, or the plugin asked for.
    ASSERT_TRUE(SaveStateFile(state.c_str(), context(&part, 1, program), error)) << error;
    const struct {
        const char* what;
        std::string elf;
        const PluginStatePart* part;
        bool refuseCheck;
        const char* message;
    } cases[] = {
        {"another program", other, &part, false, "belongs to another program"},
        {"a plugin refuses its bytes", program, &part, true, "the plugin Nimble refused the state: its bytes make no sense"},
        {"a plugin the state lacks", program, &otherPart, false, "no section for the plugin Quill"},
    };
    for (const auto& c : cases) {
        // Reset for each case, so loads counts only this case's calls.
        fake = {};
        fake.refuseCheck = c.refuseCheck;
        MipsCpu.PC = 0x00300000;
        EXPECT_FALSE(LoadStateFile(state.c_str(), context(c.part, 1, c.elf), error)) << c.what;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
        // A refused load leaves the PC and the plugin's load count as they were.
        EXPECT_EQ(MipsCpu.PC, 0x00300000u) << c.what;
        EXPECT_EQ(fake.loads, 0) << c.what;
    }
}

}  // namespace
