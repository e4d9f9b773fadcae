// Our input plugin through its PS2E entries: the digital pad's poll reply,
// the default and configured key maps, key events and the open/close life.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <SDL2/SDL.h>
#include <glib.h>
#include <glib/gstdio.h>
#include <gmodule.h>
#include <gtest/gtest.h>

#include "plugins/platform/key_window.h"
#include "plugins/platform/vk_codes.h"
#include "plugins/pad_entries.h"

namespace {

// The plugin keeps its key map below the user's configuration folder; the
// tests give it a folder of their own before anything asks GLib for it.
// The folder goes when the test program ends.
const std::string kConfigHome = [] {
    // g_dir_make_tmp creates a folder with a unique name in place of XXXXXX; on failure it returns
    // null and the tests fall back to /tmp.
    gchar* folder = g_dir_make_tmp("zorvan-tessel-XXXXXX", nullptr);
    std::string path = folder ? folder : "/tmp";
    g_free(folder);
    setenv("XDG_CONFIG_HOME", path.c_str(), 1);
    // A copy of its own: the string below is destroyed before exit handlers run.
    static const std::string removal = "rm -rf '" + path + "'";
    // atexit takes a plain function pointer, so the lambda captures nothing and reaches the
    // command through the static string; the /tmp fallback is never removed.
    if (path != "/tmp") std::atexit([] { std::system(removal.c_str()); });
    return path;
}();

// Entry points resolved from the built plugin, one per PS2E entry the tests call; a
// zero-initialised Tessel leaves any unresolved entry null.
struct Tessel {
    PS2EgetLibNameFn getLibName;
    PS2EgetLibVersionFn getLibVersion;
    PS2EgetLibTypeFn getLibType;
    PADinitFn init;
    PADopenFn open;
    PADcloseFn close;
    PADshutdownFn shutdown;
    PADkeyEventFn keyEvent;
    PADstartPollFn startPoll;
    PADpollFn poll;
    PADqueryFn query;
};

template <typename Fn>
void resolve(GModule* library, const char* name, Fn& slot) {
    gpointer symbol = nullptr;
    // ASSERT_TRUE returns from resolve only, so loadTessel still resolves the other names and this
    // slot stays null.
    ASSERT_TRUE(g_module_symbol(library, name, &symbol)) << name;
    slot = reinterpret_cast<Fn>(symbol);
}

Tessel loadTessel() {
    Tessel tessel{};
    std::string path = std::string(ZORVAN_BIN_DIR) + "/plugins/Tessel.so";
    GModule* library = g_module_open(path.c_str(), G_MODULE_BIND_LAZY);
    EXPECT_NE(library, nullptr) << g_module_error();
    // With no library the empty Tessel comes back, and SetUp's ASSERT_NE on init ends the test.
    if (!library) return tessel;
    resolve(library, "PS2EgetLibName", tessel.getLibName);
    resolve(library, "PS2EgetLibVersion", tessel.getLibVersion);
    resolve(library, "PS2EgetLibType", tessel.getLibType);
    resolve(library, "PADinit", tessel.init);
    resolve(library, "PADopen", tessel.open);
    resolve(library, "PADclose", tessel.close);
    resolve(library, "PADshutdown", tessel.shutdown);
    resolve(library, "PADkeyEvent", tessel.keyEvent);
    resolve(library, "PADstartPoll", tessel.startPoll);
    resolve(library, "PADpoll", tessel.poll);
    resolve(library, "PADquery", tessel.query);
    return tessel;
}

// The key file the plugin reads in PADinit, below the temporary configuration folder.
std::string keyFilePath() { return kConfigHome + "/zorvan/Tessel.ini"; }

void writeKeyFile(const std::string& text) {
    g_mkdir_with_parents((kConfigHome + "/zorvan").c_str(), 0700);
    std::ofstream(keyFilePath()) << text;
}

class TesselPad : public ::testing::Test {
protected:
    void SetUp() override {
        // Removing the file first makes PADinit load the defaults, whatever an earlier test wrote.
        g_remove(keyFilePath().c_str());
        pad = loadTessel();
        ASSERT_NE(pad.init, nullptr);
        pad.init(1);
        keys = KeyWindowCreate();
        // PADopen reads the window through a pointer to a slot; slot is a member so a test can
        // open again with the same window.
        slot = keys;
        ASSERT_EQ(pad.open(&slot), 0);
    }
    void TearDown() override {
        // Guarded for a library that failed to load; shutting down before KeyWindowDestroy keeps
        // the plugin from holding a destroyed window.
        if (pad.shutdown) pad.shutdown();
        KeyWindowDestroy(keys);
        g_remove(keyFilePath().c_str());
    }

    // The whole reply of one pad read, as the host reads it: id, one byte
    // dropped, then two bytes per 16-bit word the id announces.
    std::vector<std::uint8_t> readPad() {
        std::vector<std::uint8_t> reply;
        pad.startPoll(1);
        std::uint8_t id = pad.poll(0);
        reply.push_back(id);
        reply.push_back(pad.poll(0));
        // The id's low nibble counts 16-bit words, zero meaning 16; for 0x41 that is 1 word, so
        // the reply has 4 bytes.
        int words = (id & 0x0F) ? (id & 0x0F) : 16;
        for (int i = 0; i < 2 * words; ++i) reply.push_back(pad.poll(0));
        return reply;
    }

    Tessel pad;
    KeyWindow* keys = nullptr;
    void* slot = nullptr;
};

// Assumes letter codes run consecutively from KEY_A; letter('V') is KEY_A + 21.
constexpr std::uint32_t letter(char c) { return vk::KEY_A + std::uint32_t(c - 'A'); }

}  // namespace

TEST_F(TesselPad, DescribesItselfAsAPadPluginForPortOne) {
    EXPECT_STREQ(pad.getLibName(), "Tessel Pad Plugin");
    // The version is (PS2E_PAD_VERSION << 16) | (major << 8) | minor, so 1.0 leaves 0x01 and 0x00
    // in the two low bytes.
    EXPECT_EQ((pad.getLibVersion() >> 8) & 0xFF, 1u);
    EXPECT_EQ(pad.getLibVersion() & 0xFF, 0u);
    // 2 is PS2E_LT_PAD and 1 is TESSEL_PADS, the single port with a pad.
    EXPECT_EQ(pad.getLibType(), 2u);
    EXPECT_EQ(pad.query(), 1u);
}

TEST_F(TesselPad, IdlePadAnswersTheDigitalProtocol) {
    EXPECT_EQ(readPad(), (std::vector<std::uint8_t>{0x41, 0x5A, 0xFF, 0xFF}));
    // Past the reply the line reads high; a new poll starts over.
    EXPECT_EQ(pad.poll(0), 0xFF);
    EXPECT_EQ(pad.poll(0), 0xFF);
    // PADstartPoll rewrites the reply with position 0, so a spent reply does not affect the next
    // read.
    EXPECT_EQ(readPad(), (std::vector<std::uint8_t>{0x41, 0x5A, 0xFF, 0xFF}));
}

TEST_F(TesselPad, DefaultKeysHoldTheirButtonsActiveLow) {
    const struct {
        const char* button;
        std::uint32_t key;
        std::uint8_t first, second;
    } cases[] = {
        {"Select", vk::BACK, 0xFE, 0xFF},     {"L3", letter('V'), 0xFD, 0xFF},
        {"R3", letter('B'), 0xFB, 0xFF},      {"Start", vk::RETURN, 0xF7, 0xFF},
        {"Up", vk::UP, 0xEF, 0xFF},           {"Right", vk::RIGHT, 0xDF, 0xFF},
        {"Down", vk::DOWN, 0xBF, 0xFF},       {"Left", vk::LEFT, 0x7F, 0xFF},
        {"L2", vk::KEY_0 + 1, 0xFF, 0xFE},    {"R2", vk::KEY_0 + 3, 0xFF, 0xFD},
        {"L1", letter('Q'), 0xFF, 0xFB},      {"R1", letter('E'), 0xFF, 0xF7},
        {"Triangle", letter('S'), 0xFF, 0xEF}, {"Circle", letter('C'), 0xFF, 0xDF},
        {"Cross", letter('X'), 0xFF, 0xBF},   {"Square", letter('Z'), 0xFF, 0x7F},
    };
    // Bits are active low; the first byte runs Select, L3, R3, Start, Up, Right, Down, Left from
    // bit 0, the second L2, R2, L1, R1, Triangle, Circle, Cross, Square, so Start clears 0x08 to
    // give 0xF7.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        KeyWindowPost(keys, c.key, KEYPRESS);
        EXPECT_EQ(readPad(), (std::vector<std::uint8_t>{0x41, 0x5A, c.first, c.second}));
        // Each key is released and the idle reply checked, so no button carries into the next
        // case.
        KeyWindowPost(keys, c.key, KEYRELEASE);
        EXPECT_EQ(readPad(), (std::vector<std::uint8_t>{0x41, 0x5A, 0xFF, 0xFF}));
    }
    KeyWindowPost(keys, vk::UP, KEYPRESS);
    KeyWindowPost(keys, letter('X'), KEYPRESS);
    // Keys on both bytes combine: Up clears 0x10 of the first, Cross 0x40 of the second.
    EXPECT_EQ(readPad(), (std::vector<std::uint8_t>{0x41, 0x5A, 0xEF, 0xBF}));
}

TEST_F(TesselPad, OnlyPortOneHasAPad) {
    KeyWindowPost(keys, letter('X'), KEYPRESS);
    // Port 2 gets the header but no buttons, since the plugin reports pressed buttons only for pad
    // 1, even with X held.
    pad.startPoll(2);
    EXPECT_EQ(pad.poll(0), 0x41);
    EXPECT_EQ(pad.poll(0), 0x5A);
    EXPECT_EQ(pad.poll(0), 0xFF);
    EXPECT_EQ(pad.poll(0), 0xFF);
}

TEST_F(TesselPad, KeyFileMovesButtonsAndIgnoresWhatCannotBeAKey) {
    // Cross on Space; Circle on F6 (the emulator's run key) and Square on a
    // code beyond the keyboard are refused; Triangle is not an integer.
    writeKeyFile("[Keyboard]\nCross=32\nCircle=117\nSquare=4096\nTriangle=S\n");
    // SetUp's PADinit ran before the file existed; this call reloads the map from it.
    pad.init(1);
    const struct {
        const char* what;
        std::uint32_t key;
        std::uint8_t second;
    } cases[] = {
        {"Cross now on Space", vk::SPACE, 0xBF},
        {"Cross no longer on X", letter('X'), 0xFF},
        {"Circle kept on C", letter('C'), 0xDF},
        {"F6 holds nothing", vk::F6, 0xFF},
        {"Square kept on Z", letter('Z'), 0x7F},
        {"Triangle kept on S", letter('S'), 0xEF},
    };
    // Only the second byte is checked, since every moved button sits there; Cross no longer on X
    // shows that a stored key replaces the default rather than adding to it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        KeyWindowPost(keys, c.key, KEYPRESS);
        EXPECT_EQ(readPad()[3], c.second);
        KeyWindowPost(keys, c.key, KEYRELEASE);
    }
}

// PADkeyEvent returns a pointer to one record it reuses, so each event's fields are read before
// the next call.
TEST_F(TesselPad, KeyEventsComeOutInOrderAsVirtualKeyCodes) {
    EXPECT_EQ(pad.keyEvent(), nullptr);
    KeyWindowPost(keys, vk::F6, KEYPRESS);
    KeyWindowPost(keys, vk::F6, KEYRELEASE);
    KeyWindowPost(keys, vk::ESCAPE, KEYPRESS);
    KeyWindowPost(keys, letter('X'), KEYPRESS);
    const keyEvent expected[] = {{vk::F6, KEYPRESS}, {vk::F6, KEYRELEASE}, {vk::ESCAPE, KEYPRESS},
                                 {letter('X'), KEYPRESS}};
    for (const keyEvent& want : expected) {
        keyEvent* got = pad.keyEvent();
        ASSERT_NE(got, nullptr);
        EXPECT_EQ(got->key, want.key);
        EXPECT_EQ(got->event, want.event);
    }
    EXPECT_EQ(pad.keyEvent(), nullptr);
}

TEST_F(TesselPad, WithoutAKeyWindowThePadStillAnswers) {
    // Reopening with a slot that holds null leaves the plugin without a key window: posted keys
    // give neither events nor buttons, yet the pad still answers.
    pad.close();
    void* empty = nullptr;
    EXPECT_EQ(pad.open(&empty), 0);
    KeyWindowPost(keys, letter('X'), KEYPRESS);
    EXPECT_EQ(pad.keyEvent(), nullptr);
    EXPECT_EQ(readPad(), (std::vector<std::uint8_t>{0x41, 0x5A, 0xFF, 0xFF}));
    // Only a null slot pointer itself makes PADopen fail.
    EXPECT_EQ(pad.open(nullptr), -1);
}

// After close or shutdown the key window may be gone: the plugin reads no
// keys from it any more.
TEST_F(TesselPad, ClosedPadForgetsTheKeyWindow) {
    KeyWindowPost(keys, letter('X'), KEYPRESS);
    // X stays down in the key window across shutdown; reopening with the same slot shows it again
    // as Cross, 0xBF.
    pad.shutdown();
    EXPECT_EQ(pad.keyEvent(), nullptr);
    EXPECT_EQ(readPad(), (std::vector<std::uint8_t>{0x41, 0x5A, 0xFF, 0xFF}));
    EXPECT_EQ(pad.open(&slot), 0);
    EXPECT_EQ(readPad(), (std::vector<std::uint8_t>{0x41, 0x5A, 0xFF, 0xBF}));
}

namespace {

// A game controller made in software: SDL treats it as any other device.
class VirtualController {
public:
    VirtualController() {
        // The constructor and destructor pair SDL_InitSubSystem with SDL_QuitSubSystem, which SDL
        // counts, so the subsystem stays up while each controller object lives.
        SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_DPAD_RIGHT + 1;
        desc.name = "Test Controller";
        // A negative index means the attach failed; joystick then stays null and attached()
        // reports it.
        deviceIndex = SDL_JoystickAttachVirtualEx(&desc);
        joystick = deviceIndex >= 0 ? SDL_JoystickOpen(deviceIndex) : nullptr;
    }
    ~VirtualController() {
        unplug();
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
    bool attached() const { return joystick != nullptr; }
    void press(SDL_GameControllerButton button, bool down) {
        SDL_JoystickSetVirtualButton(joystick, button, down ? SDL_PRESSED : SDL_RELEASED);
    }
    void tilt(SDL_GameControllerAxis axis, Sint16 value) { SDL_JoystickSetVirtualAxis(joystick, axis, value); }
    void unplug() {
        if (!joystick) return;
        SDL_JoystickClose(joystick);
        SDL_JoystickDetachVirtual(deviceIndex);
        joystick = nullptr;
    }

private:
    int deviceIndex = -1;
    SDL_Joystick* joystick = nullptr;
};

}  // namespace

// The first read runs with no controller attached, so the cases below cover a controller that
// arrives after PADopen.
TEST_F(TesselPad, GameControllerPlaysThePadAndMayComeAndGo) {
    const std::vector<std::uint8_t> idle = {0x41, 0x5A, 0xFF, 0xFF};
    EXPECT_EQ(readPad(), idle);
    auto controller = std::make_unique<VirtualController>();
    ASSERT_TRUE(controller->attached()) << SDL_GetError();

    const struct {
        const char* what;
        SDL_GameControllerButton button;  // SDL_CONTROLLER_BUTTON_INVALID: an axis instead
        SDL_GameControllerAxis axis;
        Sint16 deflection;
        std::uint8_t first, second;
    } cases[] = {
        {"A is Cross", SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_AXIS_INVALID, 0, 0xFF, 0xBF},
        {"Y is Triangle", SDL_CONTROLLER_BUTTON_Y, SDL_CONTROLLER_AXIS_INVALID, 0, 0xFF, 0xEF},
        {"Start", SDL_CONTROLLER_BUTTON_START, SDL_CONTROLLER_AXIS_INVALID, 0, 0xF7, 0xFF},
        {"d-pad down", SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_CONTROLLER_AXIS_INVALID, 0, 0xBF, 0xFF},
        {"left shoulder is L1", SDL_CONTROLLER_BUTTON_LEFTSHOULDER, SDL_CONTROLLER_AXIS_INVALID, 0, 0xFF, 0xFB},
        {"left trigger is L2", SDL_CONTROLLER_BUTTON_INVALID, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 32767, 0xFF, 0xFE},
        {"stick up is Up", SDL_CONTROLLER_BUTTON_INVALID, SDL_CONTROLLER_AXIS_LEFTY, -32768, 0xEF, 0xFF},
        {"stick slightly left is nothing", SDL_CONTROLLER_BUTTON_INVALID, SDL_CONTROLLER_AXIS_LEFTX, -8000, 0xFF,
         0xFF},
    };
    // A full trigger and a full stick give their buttons; a -8000 push on the stick's x axis gives
    // nothing, so small deflections press no direction.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.button != SDL_CONTROLLER_BUTTON_INVALID) {
            controller->press(c.button, true);
        } else {
            controller->tilt(c.axis, c.deflection);
        }
        EXPECT_EQ(readPad(), (std::vector<std::uint8_t>{0x41, 0x5A, c.first, c.second}));
        if (c.button != SDL_CONTROLLER_BUTTON_INVALID) {
            controller->press(c.button, false);
        } else {
            controller->tilt(c.axis, 0);
        }
        EXPECT_EQ(readPad(), idle);
    }

    // Keyboard and controller together.
    controller->press(SDL_CONTROLLER_BUTTON_A, true);
    KeyWindowPost(keys, vk::UP, KEYPRESS);
    // Controller Cross (second byte 0xBF) and keyboard Up (first byte 0xEF) are ORed into one
    // reply.
    EXPECT_EQ(readPad(), (std::vector<std::uint8_t>{0x41, 0x5A, 0xEF, 0xBF}));
    KeyWindowPost(keys, vk::UP, KEYRELEASE);

    // Unplugged with a button held: the button lets go. Plugged in again: it plays.
    controller->unplug();
    EXPECT_EQ(readPad(), idle);
    controller = std::make_unique<VirtualController>();
    ASSERT_TRUE(controller->attached());
    controller->press(SDL_CONTROLLER_BUTTON_B, true);
    // B is Circle, clearing 0x20 of the second byte.
    EXPECT_EQ(readPad(), (std::vector<std::uint8_t>{0x41, 0x5A, 0xFF, 0xDF}));
}
