// The pad read of each pad period: pad 1's reply from the input plugin into
// the pad data of the opened port, and the pad-area accessors both pad
// services share.
#include "base/print.h"
#include "kernel/kernel_reset.h"
#include "kernel/pad_services.h"
#include "kernel/ps2bios.h"
#include "memory/r5900_memory.h"

PadInputEntries PadInput{};

namespace {

// A reply's length in 16-bit words is the id's low nibble, 0 meaning 16: at
// most 32 data bytes.
constexpr int PAD_REPLY_MAX_BYTES = 32;
constexpr u8 PAD_ID_LENGTH_MASK = 0x0F;
// First button byte values that move the adjusted byte up and down.
constexpr u8 PAD_ADJUST_UP = 0xBF;
constexpr u8 PAD_ADJUST_DOWN = 0xEF;

int replyLength(u8 id) {
    const int words = id & PAD_ID_LENGTH_MASK;
    return words == 0 ? PAD_REPLY_MAX_BYTES : 2 * words;
}

void markStable(int i) {
    if (Ps2Bios.PadState[i]) {
        PadWriteByte(Ps2Bios.PadState[i] + PADMAN_STATE, PAD_STATE_STABLE);
        PadWriteByte(Ps2Bios.PadState[i] + PADMAN_STATE + 1, 0);
    }
    if (Ps2Bios.XPadState[i]) {
        PadWriteByte(Ps2Bios.XPadState[i] + XPADMAN_STATE, PAD_STATE_STABLE);
        PadWriteByte(Ps2Bios.XPadState[i] + XPADMAN_STATE + 1, 0);
    }
}

// The byte at +5 moves by one per read while its button byte is held, kept
// inside 0..0xFF.
void adjustByte(u32 data, u8 firstButtons) {
    u8 value = PadReadByte(data + PAD_DATA_ADJUST);
    if (firstButtons == PAD_ADJUST_UP) {
        if (value == 0xFF) value = 0xFE;
        value += 1;
    } else if (firstButtons == PAD_ADJUST_DOWN) {
        if (value == 0) value = 1;
        value -= 1;
    }
    PadWriteByte(data + PAD_DATA_ADJUST, value);
}

}  // namespace

bool PadAreaFits(u32 guestAddress, u32 bytes) { return (guestAddress & MAIN_RAM_MASK) + u64(bytes) <= MAIN_RAM_SIZE; }

// The raw accessors wrap inside main RAM, so even an unchecked address stays in it.
void PadWriteByte(u32 guestAddress, u8 value) {
    if (MipsMemory) MipsMemoryWriteB(MipsMemory, value, guestAddress & MAIN_RAM_MASK);
}

u8 PadReadByte(u32 guestAddress) {
    u64 value = 0;
    if (MipsMemory) MipsMemoryReadB(MipsMemory, &value, guestAddress & MAIN_RAM_MASK);
    return u8(value);
}

void PadWriteWord(u32 guestAddress, u32 value) {
    if (MipsMemory) MipsMemoryWriteW(MipsMemory, value, guestAddress & MAIN_RAM_MASK);
}

u32 PadReadWord(u32 guestAddress) {
    u64 value = 0;
    if (MipsMemory) MipsMemoryReadW(MipsMemory, &value, guestAddress & MAIN_RAM_MASK);
    return u32(value);
}

bool PadOpenAllowed(const char* service, u32 send, u32 sendBytes, u32 port) {
    if (port >= PAD_PORTS) {
        PrintfToEmuOutput("Emu:%s open refused: port %lu does not exist\n", service, (unsigned long)port);
        return false;
    }
    if (!PadAreaFits(send, sendBytes)) {
        PrintfToEmuOutput("Emu:%s open refused: send data at 0x%8.8lx runs past the end of main RAM\n", service,
                          (unsigned long)send);
        return false;
    }
    return true;
}

bool PadAreasFit(const char* service, u32 state, u32 stateBytes, u32 second, u32 secondBytes) {
    if (PadAreaFits(state, stateBytes) && PadAreaFits(second, secondBytes)) return true;
    PrintfToEmuOutput("Emu:%s open refused: pad areas 0x%8.8lx/0x%8.8lx run past the end of main RAM\n", service,
                      (unsigned long)state, (unsigned long)second);
    return false;
}

void PadResetData(u32 data) {
    PadWriteByte(data, 0);
    PadWriteByte(data + PAD_DATA_BUTTONS, PAD_RELEASED);
    PadWriteByte(data + PAD_DATA_BUTTONS + 1, PAD_RELEASED);
}

void PadReadStatus(int port) {
    const int i = port - 1;
    if (i < 0 || i >= int(PAD_PORTS) || Ps2Bios.PadData[i] == 0) return;
    if (!PadInput.StartPoll || !PadInput.Poll) return;
    markStable(i);
    PadInput.StartPoll(port);
    const int length = replyLength(PadInput.Poll(0));
    PadInput.Poll(0);  // the byte after the id carries nothing for us
    u8 reply[PAD_REPLY_MAX_BYTES];
    for (int n = 0; n < length; ++n) reply[n] = PadInput.Poll(0);
    const u32 data = Ps2Bios.PadData[i];
    PadWriteByte(data, 0);
    PadWriteByte(data + PAD_DATA_BUTTONS, reply[0]);
    PadWriteByte(data + PAD_DATA_BUTTONS + 1, reply[1]);
    adjustByte(data, reply[0]);
}

void PadPollUpdate() {
    if (!Ps2Bios.PadPollDue) return;
    if (Ps2Bios.PadData[0]) PadReadStatus(1);
    Ps2Bios.PadPollDue = 0;
}

void PadResetBookkeeping() {
    for (u32 port = 0; port < PAD_PORTS; ++port) {
        Ps2Bios.PadState[port] = Ps2Bios.PadBuffer[port] = 0;
        Ps2Bios.XPadState[port] = Ps2Bios.XPadBuffer[port] = 0;
        Ps2Bios.PadData[port] = 0;
    }
}
