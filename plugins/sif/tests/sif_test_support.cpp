// The fake host of Nimbrel's tests.
#include "sif_test_support.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "plugins/sif/disc_state.h"
#include "plugins/sif/host_files.h"
#include "plugins/sif/sjdata_files.h"
#include "plugins/sif/iop_memory.h"
#include "plugins/sif/iop_modules.h"
#include "plugins/sif/nimbrel_version.h"
#include "plugins/sif/rpc_fileio.h"
#include "plugins/sif/sjpcm_stream.h"
#include "plugins/sif/wav_capture.h"

namespace sif_test {

namespace {

// One page of 4096 bytes, mapped after guest RAM and made inaccessible, so any access running past
// the store's end faults instead of reading stray memory.
constexpr size_t GUARD_SIZE = 4096;

// Mapped on first use by GuestRam and kept for the whole run, so each test's SetUp zeroes it
// rather than remapping it.
u8* ram;
std::vector<std::string> logLines;
std::vector<s32> semas;

// Guest addresses go through GUEST_RAM_MASK, so an uncached or mirrored alias of an address
// reaches the same bytes as the plain one.
void* fakeGetMemoryPointer(u32 address) { return GuestRam() + (address & GUEST_RAM_MASK); }
void fakeSignalSema(s32 id) { semas.push_back(id); }
void fakeLog(const char* text) { logLines.push_back(text); }

FakeAudio audio;
// Every attempt is counted, failed ones too; a successful open starts paused, so the stream must
// ask for play before the device runs.
bool fakeAudioOpen(int sampleRate, AudioPullFn, void*) {
    ++audio.opens;
    if (!audio.openSucceeds) return false;
    audio.sampleRate = sampleRate;
    audio.open = true;
    audio.paused = true;
    return true;
}
void fakeAudioClose() {
    ++audio.closes;
    audio.open = false;
}
void fakeAudioPause(bool paused) { audio.paused = paused; }
void fakeAudioLock() { ++audio.locks; }
void fakeAudioUnlock() { --audio.locks; }
// The stream puts this text into its "no audio device" log line.
const char* fakeAudioError() { return "no sound card"; }
const SjpcmOutputTable FAKE_AUDIO_OUTPUT = {fakeAudioOpen, fakeAudioClose, fakeAudioPause,
                                            fakeAudioLock, fakeAudioUnlock, fakeAudioError};

}  // namespace

u8* GuestRam() {
    if (!ram) {
        // A guard page right behind the store: any read or write past its end faults.
        void* area = mmap(nullptr, GUEST_RAM_SIZE + GUARD_SIZE, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        // With no guest RAM no test can run, so the process stops.
        if (area == MAP_FAILED) std::abort();
        ram = static_cast<u8*>(area);
        mprotect(ram + GUEST_RAM_SIZE, GUARD_SIZE, PROT_NONE);
    }
    return ram;
}

std::vector<std::string>& LogLines() { return logLines; }
std::vector<s32>& SignalledSemas() { return semas; }
FakeAudio& Audio() { return audio; }

// Unlike the plugin's pointer lookup, these helpers take plain offsets into the store with no
// masking; memcpy allows unaligned addresses and keeps host byte order.
u32 GuestWord(u32 address) {
    u32 value;
    std::memcpy(&value, GuestRam() + address, 4);
    return value;
}
void PutGuestWord(u32 address, u32 value) { std::memcpy(GuestRam() + address, &value, 4); }
void PutGuestBytes(u32 address, const std::string& bytes) { std::memcpy(GuestRam() + address, bytes.data(), bytes.size()); }
std::string GuestBytes(u32 address, u32 size) { return std::string(reinterpret_cast<char*>(GuestRam() + address), size); }

Send& Send::Word(u32 value) { return WordAt(Size(), value); }

Send& Send::WordAt(u32 offset, u32 value) {
    // Growing fills any gap with zeros: WordAt(8, x) on empty data gives 12 bytes, the first 8
    // zero.
    if (bytes.size() < offset + 4) bytes.resize(offset + 4);
    std::memcpy(bytes.data() + offset, &value, 4);
    return *this;
}

Send& Send::Text(u32 offset, const std::string& text) {
    if (bytes.size() < offset + text.size() + 1) bytes.resize(offset + text.size() + 1);
    std::memcpy(bytes.data() + offset, text.c_str(), text.size() + 1);
    return *this;
}

// The packet and send areas are cleared before each call, and all 16 receive words are set to
// UNTOUCHED, so a test can tell which words the service wrote.
u32 CallService(RpcHandler handler, u32 function, const Send& send, u32 sendSize, u32 recvSize) {
    u8* base = GuestRam();
    std::memset(base + PACKET_ADDRESS, 0, 0x40);
    PutGuestWord(PACKET_ADDRESS + RPC_PACKET_FUNCTION, function);
    PutGuestWord(PACKET_ADDRESS + RPC_PACKET_SEND_SIZE, sendSize ? sendSize : send.Size());
    PutGuestWord(PACKET_ADDRESS + RPC_PACKET_RECV_SIZE, recvSize);
    std::memset(base + SEND_ADDRESS, 0, 0x1000);
    if (!send.bytes.empty()) std::memcpy(base + SEND_ADDRESS, send.bytes.data(), send.bytes.size());
    for (u32 i = 0; i < 16; ++i) PutGuestWord(RECV_ADDRESS + i * 4, UNTOUCHED);
    handler(base + PACKET_ADDRESS, base + SEND_ADDRESS, base + RECV_ADDRESS);
    // Gives UNTOUCHED when the service writes no answer.
    return RecvWord(0);
}

u32 RecvWord(u32 index) { return GuestWord(RECV_ADDRESS + index * 4); }

// Only the first 2 MiB of guest RAM is cleared. The fake device table is installed before
// SjpcmReset, and audio is replaced after it, so counters start at zero.
void SifTest::SetUp() {
    std::memset(GuestRam(), 0, 0x200000);
    NimbrelHost = {fakeGetMemoryPointer, fakeSignalSema, fakeLog};
    FileioReset();
    IopHeapReset();
    DiscStateReset();
    SjdataReset();
    IopModulesReset();
    IopVersionReset();
    HostFilesSetRoot(".");
    SjpcmOutput = FAKE_AUDIO_OUTPUT;
    SjpcmReset();
    audio = FakeAudio{};
    logLines.clear();
    semas.clear();
}

// Closes any capture file a test left open.
void SifTest::TearDown() {
    FileioReset();
    SjpcmReset();
    WavCaptureClose();
}

std::string MakeTempFolder() {
    const char* tmp = std::getenv("TMPDIR");
    // An unset or empty TMPDIR falls back to /tmp.
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/nimbrel-test-XXXXXX";
    // mkdtemp rewrites the trailing XXXXXX in place, so it needs a writable, NUL-terminated
    // buffer.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!mkdtemp(name.data())) std::abort();
    return name.data();
}

void WriteHostFile(const std::string& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

// A missing file yields an empty string.
std::string ReadHostFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool HostFileExists(const std::string& path) {
    struct stat info;
    // lstat counts a dangling symbolic link as existing.
    return lstat(path.c_str(), &info) == 0;
}

}  // namespace sif_test
