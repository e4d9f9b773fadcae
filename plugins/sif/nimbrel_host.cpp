// The host callbacks, the log line and bounded access to guest main RAM.
#include "plugins/sif/nimbrel_host.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

NimbrelHostCallbacks NimbrelHost;
NimbrelMemoryWrittenFn NimbrelMemoryWrittenHook;
NimbrelProgramOutputFn NimbrelProgramOutputHook;

// Nothing is formatted without a Log callback. vsnprintf cuts the line at 1023 characters and
// always ends it with a NUL.
void NimbrelPrint(const char* format, ...) {
    if (!NimbrelHost.Log) return;
    char line[NIMBREL_LOG_LINE];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    NimbrelHost.Log(line);
}

namespace {

// The host pointer for guest address 0 is taken as the start of the 32 MiB store. Every range
// check below measures against it.
u8* guestRamBase() {
    if (!NimbrelHost.GetMemoryPointer) return nullptr;
    return static_cast<u8*>(NimbrelHost.GetMemoryPointer(0));
}

}  // namespace

// The size runs from the low 25 bits of the address to the end of the store. For example,
// 0x21FFFFF0 masks to 0x1FFFFF0 and leaves 16 bytes.
GuestBlock GuestBlockAt(u32 guestAddress) {
    if (!NimbrelHost.GetMemoryPointer) return {nullptr, 0};
    u8* data = static_cast<u8*>(NimbrelHost.GetMemoryPointer(guestAddress));
    if (!data) return {nullptr, 0};
    return {data, GUEST_RAM_SIZE - (guestAddress & GUEST_RAM_MASK)};
}

// A pointer outside main RAM, such as the IOP image, gives size 0, so every read returns 0 and
// every write does nothing.
GuestBlock GuestBlockOf(void* hostPointer) {
    u8* base = guestRamBase();
    u8* data = static_cast<u8*>(hostPointer);
    if (!base || !data || data < base || data >= base + GUEST_RAM_SIZE) return {nullptr, 0};
    return {data, u32(base + GUEST_RAM_SIZE - data)};
}

// Returns 0 both for a block at the store's start and for a block outside it.
u32 GuestAddressOf(const GuestBlock& block) {
    u8* base = guestRamBase();
    if (!base || !block.data || block.data < base || block.data >= base + GUEST_RAM_SIZE) return 0;
    return u32(block.data - base);
}

// An offset at or past the end gives 0 rather than wrapping, and every copy below then moves
// nothing.
u32 BlockRoom(const GuestBlock& block, u32 offset) { return offset < block.size ? block.size - offset : 0; }

// The host is given the guest address of the written bytes, which is the block's start plus
// offset.
void NoteBlockWritten(const GuestBlock& block, u32 offset, u32 count) {
    u8* base = guestRamBase();
    if (!NimbrelMemoryWrittenHook || !base || !block.data || count == 0) return;
    if (block.data < base || block.data >= base + GUEST_RAM_SIZE) return;
    NimbrelMemoryWrittenHook(u32(block.data - base) + offset, count);
}

// count is the smaller of size and the room left. With 3 bytes of room, a 4-byte copy moves 3.
u32 BlockCopyIn(const GuestBlock& block, u32 offset, const void* source, u32 size) {
    u32 count = size < BlockRoom(block, offset) ? size : BlockRoom(block, offset);
    if (count) {
        std::memmove(block.data + offset, source, count);
        NoteBlockWritten(block, offset, count);
    }
    return count;
}

u32 BlockCopyOut(const GuestBlock& block, u32 offset, void* target, u32 size) {
    u32 count = size < BlockRoom(block, offset) ? size : BlockRoom(block, offset);
    if (count) std::memmove(target, block.data + offset, count);
    return count;
}

// Assembles the bytes least significant first. Bytes past the block stay 0, so with only 78 56 in
// reach the result is 0x5678.
u32 BlockWord(const GuestBlock& block, u32 offset) {
    u8 bytes[4] = {};
    BlockCopyOut(block, offset, bytes, 4);
    return u32(bytes[0]) | u32(bytes[1]) << 8 | u32(bytes[2]) << 16 | u32(bytes[3]) << 24;
}

u16 BlockHalf(const GuestBlock& block, u32 offset) {
    u8 bytes[2] = {};
    BlockCopyOut(block, offset, bytes, 2);
    return u16(bytes[0] | bytes[1] << 8);
}

u8 BlockByte(const GuestBlock& block, u32 offset) {
    u8 value = 0;
    BlockCopyOut(block, offset, &value, 1);
    return value;
}

void BlockPutWord(const GuestBlock& block, u32 offset, u32 value) {
    // All four bytes or none: a half-written answer would only mislead.
    if (BlockRoom(block, offset) < 4) return;
    // Written least significant byte first, matching BlockWord.
    u8 bytes[4] = {u8(value), u8(value >> 8), u8(value >> 16), u8(value >> 24)};
    BlockCopyIn(block, offset, bytes, 4);
}

void BlockPutByte(const GuestBlock& block, u32 offset, u8 value) { BlockCopyIn(block, offset, &value, 1); }

// The search stops at the smaller of room and maxLength. When that limit is 0, memchr never sees a
// null start, and the result is an empty text marked incomplete.
GuestText BlockText(const GuestBlock& block, u32 offset, u32 maxLength) {
    u32 room = BlockRoom(block, offset);
    u32 limit = room < maxLength ? room : maxLength;
    const u8* start = block.data ? block.data + offset : nullptr;
    const void* end = limit ? std::memchr(start, 0, limit) : nullptr;
    if (end) return {std::string(reinterpret_cast<const char*>(start), static_cast<const u8*>(end) - start), true};
    return {limit ? std::string(reinterpret_cast<const char*>(start), limit) : std::string(), false};
}
