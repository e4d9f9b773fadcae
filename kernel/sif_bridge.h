// The SIF link as the kernel serves it: the command packets caught in
// sceSifSetDma, the plugin entries the kernel calls (filled by the plugin
// host), and the bounds every guest structure of the link is held to.
#pragma once

#include "base/types.h"
#include "plugins/sif_entries.h"

// A service function of the SIF plugin: the call packet, the send data and
// the receive buffer, as host pointers. It answers into the receive buffer.
using SifRpcHandlerFn = NimbrelRpcHandlerFn;

// What the kernel needs of the SIF plugin. The host points BindRecords at its
// bind table, so a record whose Handler is null is simply not served.
struct SifPluginEntries {
    SIFSetRPCVersionFn SetRPCVersion;  // null when no SIF plugin is loaded
    const SifBindRecord* BindRecords;
    int RecordCount;
};
extern SifPluginEntries SifPlugin;

// Command ids of the SIF command packet (word at +0x08).
constexpr u32 SIF_CMDC_CHANGE_SADDR = 0x80000000;
constexpr u32 SIF_CMDC_SET_SREG = 0x80000001;
constexpr u32 SIF_CMDC_INIT_CMD = 0x80000002;
constexpr u32 SIF_CMDC_RESET_CMD = 0x80000003;
constexpr u32 SIF_CMDC_BIND = 0x80000009;
constexpr u32 SIF_CMDC_CALL = 0x8000000A;

// Offsets in the command packet.
constexpr u32 SIF_PACKET_COMMAND = 0x08;
constexpr u32 SIF_PACKET_RESET_TEXT = 0x18;
constexpr u32 SIF_PACKET_CLIENT = 0x1C;
constexpr u32 SIF_PACKET_SERVICE = 0x20;  // service id (bind) / function number (call)
constexpr u32 SIF_PACKET_RECEIVE = 0x28;
constexpr u32 SIF_PACKET_MODE = 0x30;
// Bytes of a packet the kernel may read: up to and with the mode word.
constexpr u32 SIF_PACKET_BYTES = 0x34;
// The reset packet's argument field; its text is read no further.
constexpr u32 SIF_RESET_TEXT_BYTES = 80;

// Offsets in the client record.
constexpr u32 SIF_CLIENT_SEMA = 0x08;
constexpr u32 SIF_CLIENT_END_FUNCTION = 0x1C;
constexpr u32 SIF_CLIENT_END_ARGUMENT = 0x20;
constexpr u32 SIF_CLIENT_SERVICE = 0x24;
constexpr u32 SIF_CLIENT_BYTES = 0x28;

// One 16-byte DMA transfer element of the array sceSifSetDma receives.
constexpr u32 SIF_ELEMENT_BYTES = 16;

// The services the kernel answers itself.
constexpr u32 SIF_SERVER_PADMAN = 0x8000010F;
constexpr u32 SIF_SERVER_XPADMAN = 0x80000100;

// The plugin may touch this many bytes from each of the three pointers it is
// handed (packet, send data, receive buffer). Where fewer remain before the
// end of main RAM, the reach past the end lands in the guard allocated after
// the store (MAIN_RAM_GUARD), so none leaves the allocation. 64 KiB is far
// beyond any send or receive block of the IOP services.
constexpr u32 SIF_RPC_BUFFER_SPAN = NIMBREL_RPC_BUFFER_SPAN;

// Serves an RPC call through the pad services, the plugin's bound function or
// the unknown-service answer; a call whose send data could not be located
// (sendKnown false) is refused.
void SifServeCall(u32 packet, u32 serviceId, bool sendKnown, u32 send, u32 receive);
// D_STAT's channel-5 (SIF0) bit goes up through the guest write path, then
// delivery runs the handlers of pending causes and channels.
void SifRaiseSif0Status();

// Globals of the last RPC and of the SIF registers.
extern u8* srpccall;      // host pointer of the last call packet
extern u8* scldat;        // host pointer of the last client record
extern u8* soft_reg;      // host pointer set by sceSifSetReg
extern u32 reg4;          // SIF register 4
extern u32 reg4_toggle;   // bit 18 flips on every read of register 4

// Main-RAM offset of a block of the given size at a guest address, or false
// when the block would run past the end of the store (it never wraps).
bool SifBlockInMainRam(u64 guestAddress, u64 bytes, u32& offset);
// The word at a main-RAM offset the caller has bounded.
u32 SifRamWord(u32 offset);
