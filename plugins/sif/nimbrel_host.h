// What Nimbrel knows of its host: the three callbacks given at Initialize,
// the log line, and guest memory reached only through bounded blocks.
#pragma once

#include <string>

#include "base/types.h"
#include "plugins/sif_entries.h"

struct NimbrelHostCallbacks {
    NimbrelGetMemoryPointerFn GetMemoryPointer;
    NimbrelSignalSemaFn SignalSema;
    NimbrelLogFn Log;
};
extern NimbrelHostCallbacks NimbrelHost;
// The host's function told of writes to guest main RAM; null when the host
// gave none.
extern NimbrelMemoryWrittenFn NimbrelMemoryWrittenHook;
// The host's function given the program's own output (descriptors 1 and 2);
// null when the host gave none.
extern NimbrelProgramOutputFn NimbrelProgramOutputHook;

// The host's main RAM: 32 MiB, addressed by the low 25 bits.
constexpr u32 GUEST_RAM_SIZE = 0x2000000;
constexpr u32 GUEST_RAM_MASK = GUEST_RAM_SIZE - 1;
// One log line is cut here (the host prints it as one line).
constexpr int NIMBREL_LOG_LINE = 1024;

// Formats one line and hands it to the host's log; text past 1023 characters is cut.
void NimbrelPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A run of guest main RAM: size is what is left up to the end of the store,
// so nothing reached through it lies outside. size 0 = nothing reachable.
struct GuestBlock {
    u8* data;
    u32 size;
};

// The block that starts at a guest address (its low 25 bits).
GuestBlock GuestBlockAt(u32 guestAddress);
// The block a host pointer handed to a handler starts; empty unless the
// pointer lies inside the host's main RAM.
GuestBlock GuestBlockOf(void* hostPointer);
// The guest address of a block start (for log lines and records).
u32 GuestAddressOf(const GuestBlock& block);

// Reads give 0 and writes do nothing where the block ends.
u32 BlockWord(const GuestBlock& block, u32 offset);
u16 BlockHalf(const GuestBlock& block, u32 offset);
u8 BlockByte(const GuestBlock& block, u32 offset);
void BlockPutWord(const GuestBlock& block, u32 offset, u32 value);
void BlockPutByte(const GuestBlock& block, u32 offset, u8 value);
// Copies bytes in or out; only the part inside the block moves. Returns the count moved.
u32 BlockCopyIn(const GuestBlock& block, u32 offset, const void* source, u32 size);
u32 BlockCopyOut(const GuestBlock& block, u32 offset, void* target, u32 size);
// Tells the host that count bytes from offset in the block were written, so
// code it translated from them is dropped. Blocks outside main RAM (IOP
// memory, the host's copies) are ignored.
void NoteBlockWritten(const GuestBlock& block, u32 offset, u32 count);
// The bytes left in the block from offset on.
u32 BlockRoom(const GuestBlock& block, u32 offset);

// A guest text: up to the first NUL, at most maxLength characters, never past
// the block. complete is false when no NUL was found within those bounds.
struct GuestText {
    std::string text;
    bool complete;
};
GuestText BlockText(const GuestBlock& block, u32 offset, u32 maxLength);
