/*
 * Supports the VU1 and VIF tests. On first use it opens a recording GS library with GModule and
 * resolves its entry points by name. SetUp resets the machine and points the GIF transfer entries
 * at that library, TearDown unhooks them, and Recorded reads back the blocks the library received.
 * The remaining helpers write micro memory and run VU1 from a given micro PC. They also reach VF
 * and VI registers, load and store through the guest memory map or raw into RAM, and run a VIFcode
 * stream through a decoder, checking registers before and after.
 */
#include "unit/vu1/vu1_test_support.h"

#include <gmodule.h>

#include <bit>
#include <cstring>
#include <string>

#include "memory/r5900_memory.h"
#include "support/test_support.h"
#include "vu/VIF_main.h"
#include "vu/r5900_cop2_micromode.h"
#include "vu/vu_state.h"

namespace vu1_test {

namespace {

// Entry points of the recording library; each stays null when the library or that symbol could not
// be found.
struct Recorder {
    void (*Reset)();
    int (*Count)();
    int (*Entry)(int);
    const u32* (*Pointer)(int);
    u32 (*Quadwords)(int);
    const u32* (*Words)(int);
    void (*GifTransfer)(const u32*, u32);
    void (*GifTransfer2)(const u32*);
};

// A lookup that fails records a non-fatal test failure naming the symbol and leaves the slot null.
template <typename Fn>
void resolve(GModule* library, const char* name, Fn& slot) {
    gpointer symbol = nullptr;
    EXPECT_TRUE(g_module_symbol(library, name, &symbol)) << name;
    slot = reinterpret_cast<Fn>(symbol);
}

// Opened once; the library stays loaded as a plugin would.
const Recorder& recorder() {
    // A function-local static, so the library is opened and resolved only on the first call and
    // never closed. If opening fails, an all-null Recorder comes back, which Recorded and SetUp
    // both check.
    static Recorder loaded = [] {
        Recorder r{};
        const std::string path = std::string(ZORVAN_TEST_LIB_DIR) + "/test_gs_recorder.so";
        GModule* library = g_module_open(path.c_str(), G_MODULE_BIND_LAZY);
        EXPECT_NE(library, nullptr) << path << ": " << g_module_error();
        if (!library) return r;
        resolve(library, "RecorderReset", r.Reset);
        resolve(library, "RecorderCount", r.Count);
        resolve(library, "RecorderEntry", r.Entry);
        resolve(library, "RecorderPointer", r.Pointer);
        resolve(library, "RecorderQuadwords", r.Quadwords);
        resolve(library, "RecorderWords", r.Words);
        resolve(library, "GSgifTransfer", r.GifTransfer);
        resolve(library, "GSgifTransfer2", r.GifTransfer2);
        return r;
    }();
    return loaded;
}

}  // namespace

// Copies each block's quadwords × 4 words from the library's buffer, so a block of 2 quadwords
// yields 8 words. The result is empty when RecorderCount was not resolved.
std::vector<RecordedBlock> Recorded() {
    std::vector<RecordedBlock> blocks;
    const Recorder& r = recorder();
    if (!r.Count) return blocks;
    for (int i = 0; i < r.Count(); ++i) {
        const u32* words = r.Words(i);
        const u32 quadwords = r.Quadwords(i);
        blocks.push_back({r.Entry(i), r.Pointer(i), quadwords, std::vector<u32>(words, words + quadwords * 4)});
    }
    return blocks;
}

// ResetMachine runs first and the recorder is cleared after it. The ASSERT returns from SetUp at
// once if the library never loaded, before any null entry is called.
void Vu1Test::SetUp() {
    zorvan_test::ResetMachine();
    const Recorder& r = recorder();
    ASSERT_NE(r.Reset, nullptr);
    r.Reset();
    MemoryDevices.GSgifTransfer = r.GifTransfer;
    MemoryDevices.GSgifTransfer2 = r.GifTransfer2;
    // VI and the other control registers survive a program start; each test
    // starts from zero.
    for (u32& reg : VectorUnit1.CCR) reg = 0;
    // Running is left at 1 here; RunMicroprogram sets it to 0 just before VU1_Execute, as startVu1
    // does for MSCAL.
    VectorUnit1.MicroPC = 0;
    VectorUnit1.Running = 1;
    VIF1_TransferAbandoned = 0;
}

// Unhooks both GS entries so nothing after this test reaches the recording library through
// MemoryDevices.
void Vu1Test::TearDown() {
    MemoryDevices.GSgifTransfer = nullptr;
    MemoryDevices.GSgifTransfer2 = nullptr;
}

// Pair i goes to byte (first + i) × 8, lower word then upper, wrapping at VU1_MEMORY_SIZE. For
// example, first 1 fills bytes 8 to 15.
void PutPairs(u32 first, const std::vector<Pair>& pairs) {
    for (size_t i = 0; i < pairs.size(); ++i) {
        const u32 at = ((first + u32(i)) * 8) % VU1_MEMORY_SIZE;
        std::memcpy(VectorUnit1.MicroMemory + at, &pairs[i].lower, 4);
        std::memcpy(VectorUnit1.MicroMemory + at + 4, &pairs[i].upper, 4);
    }
}

// `start` is stored in MicroPC as is, unlike MSCAL's IMMEDIATE, which startVu1 multiplies by
// VU1_PAIR_BYTES. To start at pair p, pass p × VU1_PAIR_BYTES.
void RunMicroprogram(u32 start) {
    VectorUnit1.MicroPC = start;
    VectorUnit1.Running = 0;
    VU1_Execute();
}

// Raw IEEE-754 bits, e.g. Bits(1.0f) is 0x3F800000.
u32 Bits(float value) { return std::bit_cast<u32>(value); }
float Lane(int reg, int lane) { return VectorUnit1.VF[reg].F[lane]; }
void SetVf(int reg, float x, float y, float z, float w) {
    VectorUnit1.VF[reg].F[0] = x;
    VectorUnit1.VF[reg].F[1] = y;
    VectorUnit1.VF[reg].F[2] = z;
    VectorUnit1.VF[reg].F[3] = w;
}
// VI registers are read and written as CCR entries by index.
u32 Vi(int reg) { return VectorUnit1.CCR[reg]; }
void SetVi(int reg, u32 value) { VectorUnit1.CCR[reg] = value; }

// The value goes in the lowest word of a 128-bit operand so that a word-sized store through
// MipsMemoryWrite sees it, as a guest store would.
void GuestWriteW(u32 address, u32 value) {
    Reg128 data{};
    data.UW[0] = value;
    MipsMemoryWrite(data, DataType::W, address, 0);
}

u32 GuestReadW(u32 address) {
    Reg128 data{};
    MipsMemoryRead(&data, DataType::W, address, 0);
    return data.UW[0];
}

// Counting(5, 3) gives {5, 6, 7}.
std::vector<u32> Counting(u32 first, u32 n) {
    std::vector<u32> words(n);
    for (u32 i = 0; i < n; ++i) words[i] = first + i;
    return words;
}

std::vector<u32> Join(const std::vector<std::vector<u32>>& parts) {
    std::vector<u32> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Register images are written before decoding and each expected one is read back after. The stream
// is copied into its own vector so the decoder reads an exact-size allocation.
void RunVifCase(const VifCase& c, void (*decode)(const u32*, u32)) {
    SCOPED_TRACE(c.name);
    for (const VifRegister& r : c.before) SpecialAreaWriteW(r.offset, r.value);
    std::vector<u32> words(c.stream);
    decode(words.data(), u32(words.size()));
    for (const VifRegister& r : c.after) {
        EXPECT_EQ(SpecialAreaReadW(r.offset), r.value) << std::hex << "register " << r.offset;
    }
    if (c.check) c.check();
}

void PutWords(u32 address, const std::vector<u32>& words) {
    for (size_t i = 0; i < words.size(); ++i) MipsMemoryWriteW(MipsMemory, words[i], address + u32(i) * 4);
}

// The 64-bit tag fills the lower half of the quadword; the two VIFcodes at +8 and +12 form the
// upper half, which sendTagAndData hands to the decoder ahead of the data.
void PutTag(u32 address, u64 tag, u32 vif0, u32 vif1) {
    MipsMemoryWriteDW(MipsMemory, tag, address);
    MipsMemoryWriteW(MipsMemory, vif0, address + 8);
    MipsMemoryWriteW(MipsMemory, vif1, address + 12);
}

}  // namespace vu1_test
