// The save-state file: what is written reads back the same, and every kind
// of hostile or stale file is refused with its own message, read from memory
// that faults one byte past either end.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "state/state_file.h"
#include "support/guarded_buffer.h"

namespace {

using zorvan_test::GuardedBuffer;

// The hash bytes follow i * 7 + 1. The sections include a small one, a 100000-byte one with a
// repeating pattern, and an empty one, so a round trip covers tiny, large and zero-length bodies.
StateImage sampleImage() {
    StateImage image;
    image.EmulatorVersion = "Zorvan 0.07.0";
    for (u32 i = 0; i < STATE_PROGRAM_HASH_BYTES; ++i) image.ProgramHash[i] = u8(i * 7 + 1);
    std::vector<u8> big(100000);
    for (size_t i = 0; i < big.size(); ++i) big[i] = u8(i * 31 >> 3);
    image.Sections.push_back({"cpu", {1, 2, 3, 4, 5}});
    image.Sections.push_back({"main-ram", big});
    image.Sections.push_back({"empty", {}});
    return image;
}

std::vector<u8> sampleFile() {
    std::vector<u8> file;
    std::string error;
    EXPECT_TRUE(EncodeStateFile(sampleImage(), file, error)) << error;
    return file;
}

// Decodes from a guarded copy, so that a read past the end faults.
bool decodeGuarded(const std::vector<u8>& file, StateImage& image, std::string& error) {
    GuardedBuffer buffer(file.size());
    // The copy is skipped for an empty file, since an empty vector's data() need not point
    // anywhere.
    if (!file.empty()) std::memcpy(buffer.data(), file.data(), file.size());
    return DecodeStateFile(buffer.data(), buffer.size(), image, error);
}

// Copies the header out, applies the change, and, when recheck is set, stores a new HeaderCheck
// before writing the header back.
void setHeader(std::vector<u8>& file, const std::function<void(StateFileHeader&)>& change, bool recheck) {
    StateFileHeader header;
    std::memcpy(&header, file.data(), sizeof header);
    change(header);
    if (recheck) {
        // Recompute the check as a forger would, so that the field itself is what is refused.
        u64 hash = 0xCBF29CE484222325ull;
        // The check covers the header with its HeaderCheck field zeroed, followed by the section
        // table.
        StateFileHeader zeroed = header;
        zeroed.HeaderCheck = 0;
        auto mix = [&hash](const u8* p, size_t n) {
            // Each byte is XORed in and then multiplied, so every byte affects the result.
            for (size_t i = 0; i < n; ++i) hash = (hash ^ p[i]) * 0x100000001B3ull;
        };
        mix(reinterpret_cast<const u8*>(&zeroed), sizeof zeroed);
        // At most STATE_MAX_SECTIONS entries are hashed, so a SectionCount of 100000 still hashes
        // a bounded range. The table is left out when the file is too short to hold it.
        const size_t table = std::min<size_t>(header.SectionCount, STATE_MAX_SECTIONS) * sizeof(StateTableEntry);
        if (sizeof header + table <= file.size()) mix(file.data() + sizeof header, table);
        header.HeaderCheck = hash;
    }
    std::memcpy(file.data(), &header, sizeof header);
}

void setEntry(std::vector<u8>& file, u32 index, const std::function<void(StateTableEntry&)>& change) {
    StateTableEntry entry;
    // Entries follow the header directly, each sizeof(StateTableEntry) bytes long.
    u8* at = file.data() + sizeof(StateFileHeader) + index * sizeof entry;
    std::memcpy(&entry, at, sizeof entry);
    change(entry);
    std::memcpy(at, &entry, sizeof entry);
    // The header check is recomputed, so what gets refused is the entry itself and not a stale
    // check.
    setHeader(file, [](StateFileHeader&) {}, true);
}

TEST(StateFile, ReadsBackWhatItWrote) {
    const StateImage original = sampleImage();
    StateImage read;
    std::string error;
    ASSERT_TRUE(decodeGuarded(sampleFile(), read, error)) << error;
    EXPECT_EQ(read.EmulatorVersion, original.EmulatorVersion);
    EXPECT_EQ(0, std::memcmp(read.ProgramHash, original.ProgramHash, STATE_PROGRAM_HASH_BYTES));
    ASSERT_EQ(read.Sections.size(), original.Sections.size());
    for (size_t i = 0; i < read.Sections.size(); ++i) {
        EXPECT_EQ(read.Sections[i].Name, original.Sections[i].Name);
        EXPECT_EQ(read.Sections[i].Bytes, original.Sections[i].Bytes) << original.Sections[i].Name;
    }
}

// 32 MiB of zeros with one byte set must encode to less than 64 KiB.
TEST(StateFile, AMostlyEmptyMachineCompressesToLittle) {
    StateImage image;
    image.EmulatorVersion = "Zorvan";
    image.Sections.push_back({"main-ram", std::vector<u8>(32u << 20)});
    image.Sections.back().Bytes[12345] = 7;
    std::vector<u8> file;
    std::string error;
    ASSERT_TRUE(EncodeStateFile(image, file, error)) << error;
    EXPECT_LT(file.size(), 64u * 1024);
}

struct HostileCase {
    const char* what;
    std::function<void(std::vector<u8>&)> spoil;
    const char* message;  // a fragment the refusal must contain
};

TEST(StateFile, RefusesHostileFilesEachWithItsMessage) {
    // Flipping a table byte without recomputing the check is reported as a corrupted header, so
    // the header check covers the table too. Entry 0 holds 5 bytes, so giving it 6 breaks the
    // match with the body.
    const std::vector<HostileCase> cases = {
        {"empty file", [](std::vector<u8>& f) { f.clear(); }, "too short"},
        {"cut inside the header", [](std::vector<u8>& f) { f.resize(40); }, "too short"},
        {"wrong magic", [](std::vector<u8>& f) { f[0] = 'X'; }, "wrong magic"},
        {"another format version",
         [](std::vector<u8>& f) { setHeader(f, [](StateFileHeader& h) { h.FormatVersion = 99; }, true); },
         "format version 99"},
        {"header byte flipped", [](std::vector<u8>& f) { f[offsetof(StateFileHeader, ProgramHash) + 3] ^= 1; },
         "header is corrupted"},
        {"version text without its end",
         [](std::vector<u8>& f) {
             // Every byte of the version field is filled, leaving no terminating zero.
             setHeader(f, [](StateFileHeader& h) { std::memset(h.EmulatorVersion, 'A', sizeof h.EmulatorVersion); },
                       true);
         },
         "emulator version"},
        {"no sections", [](std::vector<u8>& f) { setHeader(f, [](StateFileHeader& h) { h.SectionCount = 0; }, true); },
         "0 sections"},
        {"sections beyond the limit",
         [](std::vector<u8>& f) { setHeader(f, [](StateFileHeader& h) { h.SectionCount = 100000; }, true); },
         "at most 64"},
        {"cut inside the table", [](std::vector<u8>& f) { f.resize(sizeof(StateFileHeader) + 30); },
         "truncated inside its section table"},
        {"table byte flipped", [](std::vector<u8>& f) { f[sizeof(StateFileHeader) + 1] ^= 0x20; },
         "header is corrupted"},
        {"section size beyond any section",
         [](std::vector<u8>& f) { setEntry(f, 1, [](StateTableEntry& e) { e.Bytes = 1ull << 40; }); },
         "beyond what any section holds"},
        {"sizes that overflow when added",
         [](std::vector<u8>& f) {
             // Each of the three sections alone is within the limit, but their sum is not.
             setEntry(f, 0, [](StateTableEntry& e) { e.Bytes = STATE_MAX_SECTION_BYTES; });
             setEntry(f, 1, [](StateTableEntry& e) { e.Bytes = STATE_MAX_SECTION_BYTES; });
             setEntry(f, 2, [](StateTableEntry& e) { e.Bytes = STATE_MAX_SECTION_BYTES; });
         },
         "more than a state holds"},
        {"section name without its end",
         [](std::vector<u8>& f) { setEntry(f, 0, [](StateTableEntry& e) { std::memset(e.Name, 'n', sizeof e.Name); }); },
         "no readable name"},
        {"a name twice",
         [](std::vector<u8>& f) { setEntry(f, 2, [](StateTableEntry& e) { std::strcpy(e.Name, "cpu"); }); },
         "appears twice"},
        {"a table size that does not match the body",
         [](std::vector<u8>& f) { setEntry(f, 0, [](StateTableEntry& e) { e.Bytes = 6; }); },
         "does not hold the sizes"},
        {"body cut short", [](std::vector<u8>& f) { f.resize(f.size() - 10); }, "truncated (its body is cut short)"},
        {"bytes after the body", [](std::vector<u8>& f) { f.push_back(0); }, "bytes after its body"},
        {"body byte flipped",
         [](std::vector<u8>& f) { f[f.size() - 20] ^= 0x55; },
         "corrupted"},
        {"checksum byte flipped", [](std::vector<u8>& f) { f[f.size() - 1] ^= 1; }, "corrupted"},
    };
    for (const HostileCase& c : cases) {
        std::vector<u8> file = sampleFile();
        c.spoil(file);
        StateImage image;
        // A marker that shows whether a refused decode wrote anything into the image.
        image.EmulatorVersion = "untouched";
        std::string error;
        EXPECT_FALSE(decodeGuarded(file, image, error)) << c.what;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
        EXPECT_EQ(image.EmulatorVersion, "untouched") << c.what << ": a refused file changed the image";
    }
}

TEST(StateFile, EveryTruncationIsRefused) {
    const std::vector<u8> file = sampleFile();
    // Steps of 1 byte cover the header and table at every cut, then steps of 97 sample the rest of
    // the file.
    for (size_t length = 0; length < file.size(); length += (length < 200 ? 1 : 97)) {
        std::vector<u8> cut(file.begin(), file.begin() + length);
        StateImage image;
        std::string error;
        EXPECT_FALSE(decodeGuarded(cut, image, error)) << "cut at " << length;
        EXPECT_FALSE(error.empty()) << "cut at " << length;
    }
}

TEST(StateFile, WriterRefusesWhatTheTableCannotName) {
    StateImage image = sampleImage();
    // The name is longer than a table entry's name field.
    image.Sections[0].Name = "a-name-far-too-long-for-the-table";
    std::vector<u8> file;
    std::string error;
    EXPECT_FALSE(EncodeStateFile(image, file, error));
    EXPECT_NE(error.find("does not fit the table"), std::string::npos) << error;
}

}  // namespace
