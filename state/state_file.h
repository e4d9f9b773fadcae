// The save-state file: a fixed header (magic, format version, the emulator's
// version, the program's hash), a table of named sections with their sizes,
// then the sections' bytes one after the other in a single zstd frame that
// carries its own checksum. Toolkit-free and free of the machine: the machine
// sections are gathered and applied in state/machine_state.*.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "base/types.h"

// Raised whenever a section's layout or meaning changes: an older file is
// then refused instead of being read into the wrong fields.
constexpr u32 STATE_FORMAT_VERSION = 1;
constexpr char STATE_MAGIC[8] = {'Z', 'R', 'V', 'S', 'T', 'A', 'T', 'E'};
constexpr u32 STATE_VERSION_TEXT_BYTES = 24;  // "Zorvan 0.07.0" and room to grow
constexpr u32 STATE_PROGRAM_HASH_BYTES = 32;  // SHA-256 of the ELF file
constexpr u32 STATE_SECTION_NAME_BYTES = 16;  // NUL-padded, at least one NUL

// The machine has about a dozen sections and each plugin one; twice that and
// more is no file of ours, and a count read from a hostile header must not
// size a table.
constexpr u32 STATE_MAX_SECTIONS = 64;
// The largest section is the kernel record (its thread table is 45 MB); no
// section of the machine comes near this.
constexpr u64 STATE_MAX_SECTION_BYTES = 96ull << 20;
// All sections together: RAM, the kernel record, the GS plugin's local memory
// and the rest stay far below it. Decompression never allocates more.
constexpr u64 STATE_MAX_BODY_BYTES = 256ull << 20;

// Fixed header, little-endian, as it lies at the start of the file.
struct StateFileHeader {
    char Magic[8];
    u32 FormatVersion;
    u32 SectionCount;
    char EmulatorVersion[STATE_VERSION_TEXT_BYTES];
    u8 ProgramHash[STATE_PROGRAM_HASH_BYTES];
    u64 CompressedBytes;  // the zstd frame after the table
    u64 HeaderCheck;      // FNV-1a of the header (this field zero) and the table
};
static_assert(sizeof(StateFileHeader) == 88);

struct StateTableEntry {
    char Name[STATE_SECTION_NAME_BYTES];
    u64 Bytes;
};
static_assert(sizeof(StateTableEntry) == 24);

struct StateSection {
    std::string Name;
    std::vector<u8> Bytes;
};

// A whole state as the machine and the plugins produce or take it.
struct StateImage {
    std::string EmulatorVersion;
    u8 ProgramHash[STATE_PROGRAM_HASH_BYTES] = {};
    std::vector<StateSection> Sections;
};

// The section of that name, or null.
const StateSection* FindStateSection(const StateImage& image, const char* name);

// The file's bytes for an image. False, with the reason, for names that do
// not fit the table, too many or too large sections, or a compressor failure.
bool EncodeStateFile(const StateImage& image, std::vector<u8>& file, std::string& error);

// Reads a whole file's bytes into image. Every field is checked before it is
// used: a wrong magic, another format version, a header or table that does
// not add up, a truncated or corrupted body, counts and sizes beyond the
// limits above are refused with a message naming what is wrong. Never reads
// outside data[0, size) and never allocates more than the limits allow.
bool DecodeStateFile(const u8* data, size_t size, StateImage& image, std::string& error);

// The header alone (for a message naming the program or the version before
// the body is decompressed); false with the reason when it is unreadable.
bool ReadStateHeader(const u8* data, size_t size, StateFileHeader& header, std::string& error);

// SHA-256 of a file's bytes; false with the reason when it cannot be read.
bool HashProgramFile(const char* path, u8 (&hash)[STATE_PROGRAM_HASH_BYTES], std::string& error);
// Lowercase hex of the first bytes of a hash (folder names, messages).
std::string ProgramHashText(const u8* hash, u32 bytes);

// Whole-file reads and writes with the system's reason on failure. A write
// goes to a temporary file renamed over the target, so a crash never leaves
// half a state under the name.
bool ReadWholeFile(const char* path, std::vector<u8>& bytes, std::string& error);
bool WriteWholeFile(const char* path, const std::vector<u8>& bytes, std::string& error);
