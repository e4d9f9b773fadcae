// The fake host of Nimbrel's tests: 32 MiB of guest RAM followed by a guard
// page, the log lines and semaphore signals the plugin sends, and calls into
// a service with a packet, send data and receive buffer placed in that RAM.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plugins/sif/rpc_call.h"

namespace sif_test {

// Where the fake host places a call's pieces in guest RAM.
constexpr u32 PACKET_ADDRESS = 0x10000;
constexpr u32 SEND_ADDRESS = 0x11000;
constexpr u32 RECV_ADDRESS = 0x12000;
// Receive words a service leaves alone keep this value.
constexpr u32 UNTOUCHED = 0xCDCDCDCD;

u8* GuestRam();
std::vector<std::string>& LogLines();
std::vector<s32>& SignalledSemas();

u32 GuestWord(u32 address);
void PutGuestWord(u32 address, u32 value);
void PutGuestBytes(u32 address, const std::string& bytes);
std::string GuestBytes(u32 address, u32 size);

// Send data built word by word and text by text.
struct Send {
    std::vector<u8> bytes;
    Send& Word(u32 value);
    Send& WordAt(u32 offset, u32 value);
    Send& Text(u32 offset, const std::string& text);  // with its NUL
    u32 Size() const { return u32(bytes.size()); }
};

// Calls the handler; the packet's send size is sendSize (or the send data's
// size when 0). Returns the first receive word.
u32 CallService(RpcHandler handler, u32 function, const Send& send = {}, u32 sendSize = 0, u32 recvSize = 16);
u32 RecvWord(u32 index);

// The audio device the tests give the SjPCM stream: nothing plays; the test
// pulls frames itself. Records what the stream asked of it.
struct FakeAudio {
    bool openSucceeds = true;
    int opens = 0;
    int closes = 0;
    int sampleRate = 0;
    bool open = false;
    bool paused = true;
    int locks = 0;  // currently held
};
FakeAudio& Audio();

// A fresh fake host, a fresh plugin state, no log lines.
class SifTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

// A fresh empty folder below the temporary folder.
std::string MakeTempFolder();
void WriteHostFile(const std::string& path, const std::string& content);
std::string ReadHostFile(const std::string& path);
bool HostFileExists(const std::string& path);

}  // namespace sif_test
