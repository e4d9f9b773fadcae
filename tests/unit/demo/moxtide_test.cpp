// Moxtide end to end: the demo runs headless through the whole machine with
// the real GS plugin (offscreen) and SIF plugin; the snapshot shows the
// message, the shapes and the pad lamp where they belong, the log shows the
// IOP services called in order, the audio file holds the tune's notes, and a
// held Cross button turns the lamp.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "guest_sound/tone_measure.h"
#include "support/snapshot_bitmap.h"

namespace {

using zorvan_test::Bitmap;
using zorvan_test::Rgb;
using zorvan_test::TempDir;

constexpr Rgb BACKGROUND{16, 24, 64}, TEXT{240, 240, 240}, LAMP{240, 224, 16}, LAMP_HELD{224, 32, 224};
constexpr const char* kSnapshotFrame = "90";
constexpr const char* kCrossButton = "0x4000";
// Enough for the snapshot frame and a little more; the demo itself never ends.
constexpr const char* kInstructionBudget = "30000000";
constexpr int kBudgetSpent = 124;

int shell(const std::string& command) {
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A program folder of its own: the emulator, the real GS and SIF plugins, the
// held-button pad and the host folder, so that the ini beside it names that pad.
std::string folderWithHeldPad(const TempDir& dir) {
    const std::string bin = dir.path() + "/bin", real = ZORVAN_BIN_DIR;
    std::ofstream ini;
    if (shell("mkdir -p '" + bin + "/plugins' && cp '" + real + "/zorvan' '" + bin + "/' && ln -s '" + real +
              "/plugins/Quillra.so' '" + real + "/plugins/Nimbrel.so' '" + bin + "/plugins/' && ln -s '" +
              ZORVAN_TEST_LIB_DIR + "/held_pad.so' '" + bin + "/plugins/' && ln -s '" + real + "/host' '" + bin +
              "/host'") != 0)
        return "";
    ini.open(bin + "/zorvan.ini");
    ini << "[Video]\nPluggin = plugins/Quillra.so\n[Input]\nPluggin = plugins/held_pad.so\n"
           "[SIF]\nPluggin = plugins/Nimbrel.so\n";
    return ini.good() ? bin : "";
}

struct DemoRun {
    int status = -1;
    std::string output;
    Bitmap snapshot;
    bool snapshotLoaded = false;
};

DemoRun runMoxtide(const TempDir& dir, const std::string& binFolder, const std::string& environment,
                   const char* budget = kInstructionBudget, const std::string& options = "") {
    DemoRun run;
    const std::string output = dir.path() + "/output.txt", shots = dir.path() + "/shots";
    run.status = shell(environment + " XDG_CONFIG_HOME='" + dir.path() + "/config' '" + binFolder +
                       "/zorvan' --headless " + options + " --max-instructions " + budget + " --snapshot-at " +
                       kSnapshotFrame + " --snapshot-dir '" + shots + "' '" + ZORVAN_BIN_DIR +
                       "/demos/moxtide.elf' >'" + output + "' 2>&1");
    std::ifstream file(output);
    run.output.assign(std::istreambuf_iterator<char>(file), {});
    run.snapshotLoaded = run.snapshot.load(shots + "/snap001.bmp", 640, 448);
    return run;
}

struct PixelCheck {
    int x, y;
    std::vector<Rgb> allowed;
    const char* what;
};

void expectPixels(const Bitmap& snapshot, const std::vector<PixelCheck>& checks) {
    for (const PixelCheck& p : checks) {
        const Rgb seen = snapshot.at(p.x, p.y);
        bool found = false;
        for (const Rgb& c : p.allowed) found = found || seen == c;
        EXPECT_TRUE(found) << p.what << " at " << p.x << "," << p.y << " is " << seen;
    }
}

TEST(Moxtide, DrawsTheMessageTheShapesAndTheLamp) {
    TempDir dir("zorvan-moxtide");
    ASSERT_FALSE(dir.path().empty());
    DemoRun run = runMoxtide(dir, ZORVAN_BIN_DIR, "");
    ASSERT_EQ(run.status, kBudgetSpent) << run.output;
    ASSERT_TRUE(run.snapshotLoaded) << run.output;
    // The message starts at (116,40) in 4-pixel font pixels: M, O, X ...
    expectPixels(run.snapshot, {
        {118, 42, {TEXT}, "the M's left stroke, top"},
        {118, 66, {TEXT}, "the M's left stroke, bottom"},
        {122, 46, {TEXT}, "the M's inner corner"},
        {126, 52, {TEXT}, "the M's middle stroke"},
        {126, 46, {BACKGROUND}, "the M's notch"},
        {126, 62, {BACKGROUND}, "below the M's middle"},
        {138, 50, {BACKGROUND}, "between M and O"},
        {150, 54, {BACKGROUND}, "inside the O"},
        {142, 54, {TEXT}, "the O's left side"},
        {110, 54, {BACKGROUND}, "left of the message"},
        {300, 90, {BACKGROUND}, "below the message"},
        {540, 390, {LAMP}, "the lamp VU1 drew"},
        {470, 390, {BACKGROUND}, "left of the lamp"},
        {610, 390, {BACKGROUND}, "right of the lamp"},
        {20, 200, {BACKGROUND}, "the background"},
    });
    // The textured sprite swings between x 80 and 160, 128 wide: x 160-208
    // is always on it, and crosses a border of its 32-pixel checks.
    std::vector<Rgb> checks;
    for (int x = 160; x <= 208; ++x) {
        const Rgb c = run.snapshot.at(x, 360);
        if (std::find(checks.begin(), checks.end(), c) == checks.end()) checks.push_back(c);
    }
    ASSERT_EQ(checks.size(), 2u) << "the texture's two colours, nothing else";
    const Rgb orange = checks[0].r > checks[0].b ? checks[0] : checks[1];
    const Rgb teal = checks[0].r > checks[0].b ? checks[1] : checks[0];
    EXPECT_GT(orange.r, orange.b) << orange;
    EXPECT_GT(teal.b, teal.r) << teal;
    // Gouraud shading: inside the triangle wherever it has swung, with a
    // different mix of colours at its two lower corners.
    const Rgb middle = run.snapshot.at(320, 250), lower_left = run.snapshot.at(260, 270),
              lower_right = run.snapshot.at(380, 270);
    EXPECT_NE(middle, BACKGROUND);
    EXPECT_NE(lower_left, BACKGROUND);
    EXPECT_NE(lower_right, BACKGROUND);
    EXPECT_GT(lower_left.g, lower_left.b) << lower_left;
    EXPECT_GT(lower_right.b, lower_right.g) << lower_right;
}

TEST(Moxtide, CallsTheIopServicesInOrder) {
    TempDir dir("zorvan-moxtide");
    ASSERT_FALSE(dir.path().empty());
    DemoRun run = runMoxtide(dir, ZORVAN_BIN_DIR, "");
    const char* const lines[] = {
        "[RPC:fileio] open(\"host:moxtide/font.txt\"",
        "[RPC:fileio] read(",
        "[RPC:fileio] close(",
        "moxtide: font loaded, 12 glyphs",
        "[RPC:osdsnd] SpuInit()",
        "[RPC:osdsnd] SpuSetCore(CORE1)",
        "[RPC:osdsnd] StSetMasterVol(CORE1, left=0x3FFF, right=0x3FFF)",
        "[RPC:sjpcm] SjPCM_Init(0)",
        "[RPC:sjpcm] SjPCM_Setvol(0x00003FFF)",
        "[RPC:sjpcm] SjPCM_Play()",
        "[RPC:sjpcm] SjPCM_Enqueue(",
        "size=800, wait=0)",
        "[RPC:sjpcm] SjPCM_Enqueue(",
    };
    size_t at = 0;
    for (const char* line : lines) {
        const size_t found = run.output.find(line, at);
        ASSERT_NE(found, std::string::npos) << "missing, or out of order: " << line << "\n" << run.output;
        at = found + 1;
    }
    EXPECT_EQ(run.output.find("moxtide: cross held"), std::string::npos);

    EXPECT_NE(run.output.find("moxtide: 60 frames, "), std::string::npos) << "the drawing thread kept going";
}

// The tune's pitches in Hz, one per step of 12 frames (tune.c); 0 is its rest.
constexpr double C4 = 261.63, D4 = 293.66, E4 = 329.63, F4 = 349.23, G4 = 392.00, A4 = 440.00, B4 = 493.88,
                 C5 = 523.25;
constexpr double kMelody[] = {C4, E4, G4, E4, A4, G4, E4, C4, D4, F4, A4, F4, G4, B4, C5, 0};
constexpr int kSteps = int(std::size(kMelody));
// Well inside half the semitone (about 6%) between E4 and F4, the tune's nearest two pitches.
constexpr double kPitchTolerance = 0.015;
// The disk driver plays in real time, and so does the run (--realtime), unless
// the host is too slow: about 200 frames of tune (3.3 s, all of it), so that a
// slow run still makes every note.
constexpr const char* kAudioBudget = "12000000";
// Blocks dropped when the emulator runs ahead leave pieces of notes, down to
// one 800-sample block each (a low note's holds four periods, one of them
// maybe cut by a splice); this many periods of one pitch make a note heard.
constexpr size_t kLeastPeriods = 3;
// Each splice of dropped blocks and each note's start leave an odd period;
// when the emulator runs well ahead, every block boundary is a splice, and a
// low note's block holds just over four periods. A wrong pitch names next to none.
constexpr double kLeastNamedShare = 0.7;
// Dropping whole blocks may lose a note entirely, but not three in a row.
constexpr int kMostStepsAhead = 3;
constexpr int kLeastDistinctPitches = 4;

struct NotesHeard {
    std::vector<double> pitches;  // in the order heard, one per note
    size_t periods = 0, named = 0;
};

// The tune's pitch within tolerance of a frequency, or 0.
double tunePitchNear(double frequency) {
    for (double pitch : kMelody)
        if (pitch > 0 && std::fabs(frequency - pitch) <= pitch * kPitchTolerance) return pitch;
    return 0;
}

// Names each period of sound by the tune's pitch it matches; consecutive
// periods of one pitch (across silences and odd periods) are one note. A run
// too short to be a note, such as a splice that happens to match, is passed
// over without splitting the note around it.
NotesHeard notesHeard(const ToneChannel& channel) {
    NotesHeard heard;
    double current = 0;
    size_t run = 0;
    auto endRun = [&] {
        if (run >= kLeastPeriods && (heard.pitches.empty() || heard.pitches.back() != current))
            heard.pitches.push_back(current);
        run = 0;
    };
    for (const SoundStretch& stretch : SoundStretches(channel, 0)) {
        const std::vector<double> crossings = RisingCrossings(channel, stretch);
        for (size_t i = 1; i < crossings.size(); ++i) {
            ++heard.periods;
            const double pitch = tunePitchNear(TONE_RATE / (crossings[i] - crossings[i - 1]));
            if (pitch == 0) continue;
            ++heard.named;
            if (pitch != current) {
                endRun();
                current = pitch;
            }
            ++run;
        }
    }
    endRun();
    return heard;
}

// Whether the notes follow the melody from its start, each a few steps after
// the one before; empty if so, else the first note out of place.
std::string outOfOrder(const std::vector<double>& pitches) {
    std::vector<int> steps{-1};  // where in the melody the last note may have been
    for (size_t n = 0; n < pitches.size(); ++n) {
        std::vector<int> next;
        for (int step : steps)
            for (int ahead = 1; ahead <= kMostStepsAhead; ++ahead) {
                const int at = (step + ahead) % kSteps;
                if (kMelody[at] == pitches[n] && std::find(next.begin(), next.end(), at) == next.end())
                    next.push_back(at);
            }
        if (next.empty()) return "note " + std::to_string(n) + " (" + std::to_string(pitches[n]) + " Hz)";
        steps = next;
    }
    return "";
}

std::string describe(const std::vector<double>& pitches) {
    std::string text;
    for (double pitch : pitches) text += std::to_string(int(pitch)) + " ";
    return text;
}

TEST(Moxtide, PlaysTheTunesNotesInOrder) {
    TempDir dir("zorvan-moxtide");
    ASSERT_FALSE(dir.path().empty());
    const std::string sound = dir.path() + "/moxtide.raw";
    DemoRun run = runMoxtide(dir, ZORVAN_BIN_DIR,
                             "unset ZORVAN_NO_AUDIO; SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE='" + sound + "'",
                             kAudioBudget, "--realtime");
    ASSERT_EQ(run.status, kBudgetSpent) << run.output;
    EXPECT_EQ(run.output.find("[RPC:sjpcm] audio is off"), std::string::npos) << run.output;
    StereoSound heard;
    ASSERT_TRUE(ReadStereoSound(sound.c_str(), heard)) << run.output;
    const char* const names[2] = {"left", "right"};
    for (int c = 0; c < 2; ++c) {
        const NotesHeard notes = notesHeard(heard.channels[c]);
        SCOPED_TRACE(std::string(names[c]) + ": " + std::to_string(heard.channels[c].size()) + " samples, notes " +
                     describe(notes.pitches));
        ASSERT_GT(notes.periods, 0u) << "no sound at all";
        EXPECT_GE(double(notes.named), kLeastNamedShare * double(notes.periods))
            << notes.named << " of " << notes.periods << " periods at one of the tune's pitches";
        std::vector<double> distinct = notes.pitches;
        std::sort(distinct.begin(), distinct.end());
        distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
        EXPECT_GE(int(distinct.size()), kLeastDistinctPitches);
        EXPECT_EQ(outOfOrder(notes.pitches), "") << "out of the melody's order";
    }
}

TEST(Moxtide, HeldCrossButtonTurnsTheLamp) {
    TempDir dir("zorvan-moxtide");
    ASSERT_FALSE(dir.path().empty());
    const std::string bin = folderWithHeldPad(dir);
    ASSERT_FALSE(bin.empty());
    DemoRun run = runMoxtide(dir, bin, std::string("ZORVAN_TEST_HELD_BUTTONS=") + kCrossButton);
    ASSERT_EQ(run.status, kBudgetSpent) << run.output;
    ASSERT_TRUE(run.snapshotLoaded) << run.output;
    EXPECT_NE(run.output.find("moxtide: cross held"), std::string::npos) << run.output;
    expectPixels(run.snapshot, {
        {540, 390, {LAMP_HELD}, "the lamp with Cross held"},
        {118, 42, {TEXT}, "the message is still drawn"},
        {470, 390, {BACKGROUND}, "left of the lamp"},
    });
}

}  // namespace
