// Loads, stores and the unaligned family, on a small fixture in main RAM.
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "ee/r5900_cpu.h"
#include "ee/r5900_exec.h"
#include "ee_test_util.h"
#include "memory/r5900_memory.h"

using namespace ee_test;

namespace {

// DATA is 8-byte aligned, so DATA + 8 starts a fresh doubleword for the unaligned sweeps.
constexpr u32 DATA = 0x1000;
// Bytes at DATA .. DATA + 15; every byte distinct, several with the top bit set.
constexpr std::array<u8, 16> kFixture = {0xAA, 0x11, 0x22, 0x33, 0x94, 0x55, 0x66, 0x77,
                                         0x88, 0x99, 0x0A, 0xBB, 0xCC, 0xDD, 0xEE, 0x7F};
// No two bytes are alike, which shows exactly which register bytes a load replaced.
constexpr u64 GARBAGE = 0x0123456789ABCDEF;

void putFixture() { std::memcpy(MipsMemory + DATA, kFixture.data(), kFixture.size()); }

// Copies count bytes, at most 8, into the low end of a u64, so on a little-endian host the first
// byte becomes the lowest.
u64 memoryBytes(u32 address, int count) {
    u64 value = 0;
    std::memcpy(&value, MipsMemory + address, count);
    return value;
}

// Runs the words from START_PC with the fixture in place.
void runProgram(const std::vector<RegValue>& before, const std::vector<u32>& words) {
    Prepare(before, words);
    putFixture();
    // One step per word: the programs hold no branches, so each step runs exactly one instruction.
    for (size_t i = 0; i < words.size(); ++i) MipsUpdateCpu();
}

struct LoadCase {
    const char* name;
    std::vector<RegValue> before;
    std::vector<u32> words;
    u32 reg;
    u64 expected;
};

// LD worked through: 0xFFFFFFFF00000FF8 + 8 is 0xFFFFFFFF00001000, truncated to 0x1000, which
// gives bytes AA 11 22 33 94 55 66 77, read as 0x77665594332211AA. LWR at 0x1002 replaces only the
// low two bytes, with 0x22 and 0x33.
const std::vector<LoadCase> kLoadCases = {
    {"LB sign-extends", {{A1, DATA}}, {Imm(OP_LB, A0, A1, 4)}, A0, 0xFFFFFFFFFFFFFF94},
    {"LB with a negative offset", {{A1, DATA + 4}}, {Imm(OP_LB, A0, A1, 0xFFFD)}, A0, 0x11},
    {"LBU zero-extends", {{A1, DATA}}, {Imm(OP_LBU, A0, A1, 0)}, A0, 0xAA},
    {"LH sign-extends", {{A1, DATA}}, {Imm(OP_LH, A0, A1, 8)}, A0, 0xFFFFFFFFFFFF9988},
    {"LHU zero-extends", {{A1, DATA}}, {Imm(OP_LHU, A0, A1, 8)}, A0, 0x9988},
    {"LW sign-extends", {{A1, DATA}}, {Imm(OP_LW, A0, A1, 8)}, A0, 0xFFFFFFFFBB0A9988},
    {"LW of a positive word clears the upper half", {{A0, GARBAGE}, {A1, DATA}}, {Imm(OP_LW, A0, A1, 4)},
     A0, 0x77665594},
    {"LWU zero-extends", {{A1, DATA}}, {Imm(OP_LWU, A0, A1, 8)}, A0, 0xBB0A9988},
    {"LD reads 64 bits", {{A1, DATA}}, {Imm(OP_LD, A0, A1, 8)}, A0, 0x7FEEDDCCBB0A9988},
    {"LW into register 0 leaves it zero", {{A1, DATA}}, {Imm(OP_LW, R0, A1, 8)}, R0, 0},
    {"LD uses the 64-bit base plus offset, truncated to 32 bits", {{A1, 0xFFFFFFFF00000FF8}},
     {Imm(OP_LD, A0, A1, 8)}, A0, 0x77665594332211AA},
    // The pairs compilers emit for an unaligned word, in both orders.
    {"LWR 0x1001 then LWL 0x1004 load the word at 0x1001", {{A0, GARBAGE}, {A1, DATA}},
     {Imm(OP_LWR, A0, A1, 1), Imm(OP_LWL, A0, A1, 4)}, A0, 0xFFFFFFFF94332211},
    {"LWL 0x1004 then LWR 0x1001 load the word at 0x1001", {{A0, GARBAGE}, {A1, DATA}},
     {Imm(OP_LWL, A0, A1, 4), Imm(OP_LWR, A0, A1, 1)}, A0, 0xFFFFFFFF94332211},
    {"LWR then LWL of a positive word clear the upper half", {{A0, 0xFFFFFFFFFFFFFFFF}, {A1, DATA}},
     {Imm(OP_LWR, A0, A1, 3), Imm(OP_LWL, A0, A1, 6)}, A0, 0x66559433},
    {"LWL then LWR of a positive word clear the upper half", {{A0, 0xFFFFFFFFFFFFFFFF}, {A1, DATA}},
     {Imm(OP_LWL, A0, A1, 6), Imm(OP_LWR, A0, A1, 3)}, A0, 0x66559433},
    {"LWR at an aligned address loads the whole word sign-extended", {{A0, GARBAGE}, {A1, DATA}},
     {Imm(OP_LWR, A0, A1, 8)}, A0, 0xFFFFFFFFBB0A9988},
    {"LWR inside a word keeps the upper half", {{A0, GARBAGE}, {A1, DATA}},
     {Imm(OP_LWR, A0, A1, 2)}, A0, 0x0123456789AB3322},
    {"LDR 0x1003 then LDL 0x100A load the doubleword at 0x1003", {{A0, GARBAGE}, {A1, DATA}},
     {Imm(OP_LDR, A0, A1, 3), Imm(OP_LDL, A0, A1, 10)}, A0, 0x0A99887766559433},
    {"LDL 0x100A then LDR 0x1003 load the doubleword at 0x1003", {{A0, GARBAGE}, {A1, DATA}},
     {Imm(OP_LDL, A0, A1, 10), Imm(OP_LDR, A0, A1, 3)}, A0, 0x0A99887766559433},
};

struct StoreCase {
    const char* name;
    std::vector<RegValue> before;
    std::vector<u32> words;
    u32 address;                 // the 8 bytes checked start here
    u64 expected;
};

// SW uses offset -4 from DATA + 8, so it lands on DATA + 4. The SDR/SDL pair writes 11 22 33 44 55
// at 0x1003..0x1007, so the first 8 bytes read back as 0x55443322112211AA.
const std::vector<StoreCase> kStoreCases = {
    {"SB stores one byte", {{A0, 0x1234567890ABCDEF}, {A1, DATA}}, {Imm(OP_SB, A0, A1, 1)},
     DATA, 0x776655943322EFAA},
    {"SH stores two bytes", {{A0, 0x1234567890ABCDEF}, {A1, DATA}}, {Imm(OP_SH, A0, A1, 2)},
     DATA, 0x77665594CDEF11AA},
    {"SW stores four bytes", {{A0, 0x1234567890ABCDEF}, {A1, DATA + 8}}, {Imm(OP_SW, A0, A1, 0xFFFC)},
     DATA, 0x90ABCDEF332211AA},
    {"SD stores eight bytes", {{A0, 0x1234567890ABCDEF}, {A1, DATA}}, {Imm(OP_SD, A0, A1, 8)},
     DATA + 8, 0x1234567890ABCDEF},
    {"SWR 0x1001 then SWL 0x1004 store the word at 0x1001", {{A0, 0x44332211}, {A1, DATA}},
     {Imm(OP_SWR, A0, A1, 1), Imm(OP_SWL, A0, A1, 4)}, DATA, 0x77665544332211AA},
    {"SWL 0x1004 then SWR 0x1001 store the word at 0x1001", {{A0, 0x44332211}, {A1, DATA}},
     {Imm(OP_SWL, A0, A1, 4), Imm(OP_SWR, A0, A1, 1)}, DATA, 0x77665544332211AA},
    {"SWL with offset -4 stores relative to base minus 4", {{A0, 0xA1B2C3D4}, {A1, DATA + 5}},
     {Imm(OP_SWL, A0, A1, 0xFFFC)}, DATA, 0x776655943322A1B2},
    {"SWL at an aligned word's last byte stores the whole word", {{A0, 0xA1B2C3D4}, {A1, DATA}},
     {Imm(OP_SWL, A0, A1, 3)}, DATA, 0x77665594A1B2C3D4},
    {"SWR at an aligned address stores the whole word", {{A0, 0xA1B2C3D4}, {A1, DATA}},
     {Imm(OP_SWR, A0, A1, 4)}, DATA, 0xA1B2C3D4332211AA},
    {"SDR 0x1003 then SDL 0x100A store the doubleword at 0x1003", {{A0, 0x8877665544332211}, {A1, DATA}},
     {Imm(OP_SDR, A0, A1, 3), Imm(OP_SDL, A0, A1, 10)}, DATA, 0x55443322112211AA},
};

// Byte-wise model of the little-endian unaligned family: the left forms move
// the bytes from the aligned base up to the address, the right forms those
// from the address up to the unit's end.
u64 modelLoad(bool left, int unitBytes, u32 address, u64 reg) {
    // k is the byte offset inside the aligned unit; for example, address 0x1002 with 4-byte units
    // gives k = 2 and base 0x1000.
    u32 k = address % unitBytes;
    u32 base = address - k;
    u8 bytes[8];
    std::memcpy(bytes, &reg, 8);
    for (u32 i = 0; i < u32(unitBytes); ++i) {
        u8 memoryByte = MipsMemory[base + i];
        // Left form: memory bytes 0..k fill the unit's top k + 1 register bytes, so at k = 1 of a
        // word, bytes 0 and 1 land in register bytes 2 and 3.
        if (left && i <= k) bytes[unitBytes - 1 - k + i] = memoryByte;
        // Right form: memory bytes k..end fill the register from byte 0. In both forms, register
        // bytes past the unit keep their old value.
        if (!left && i >= k) bytes[i - k] = memoryByte;
    }
    u64 result;
    std::memcpy(&result, bytes, 8);
    return result;
}

}  // namespace

TEST(EeLoadStore, Loads) {
    for (const LoadCase& c : kLoadCases) {
        SCOPED_TRACE(c.name);
        runProgram(c.before, c.words);
        EXPECT_EQ(Hex(ReadReg(c.reg)), Hex(c.expected)) << c.name;
        // PC must have advanced 4 bytes for every word run.
        EXPECT_EQ(MipsCpu.PC, START_PC + 4 * c.words.size()) << c.name;
    }
}

TEST(EeLoadStore, Stores) {
    for (const StoreCase& c : kStoreCases) {
        SCOPED_TRACE(c.name);
        runProgram(c.before, c.words);
        EXPECT_EQ(Hex(memoryBytes(c.address, 8)), Hex(c.expected)) << c.name;
    }
}

// Every byte offset of LWL, LWR, LDL and LDR against the byte-wise model; the
// word forms then sign-extend (LWR only at offset 0, keeping the upper half
// otherwise).
TEST(EeLoadStore, UnalignedLoadsMatchTheByteModel) {
    struct Form {
        const char* name;
        u32 op;
        bool left;
        int unitBytes;
    };
    const Form forms[] = {{"LWL", OP_LWL, true, 4}, {"LWR", OP_LWR, false, 4},
                          {"LDL", OP_LDL, true, 8}, {"LDR", OP_LDR, false, 8}};
    for (const Form& form : forms) {
        for (u32 k = 0; k < u32(form.unitBytes); ++k) {
            SCOPED_TRACE(std::string(form.name) + " at byte " + std::to_string(k));
            // Offsets sweep one aligned unit starting at DATA + 8, whose 8-byte alignment puts
            // both the word and the doubleword base at DATA + 8.
            u32 address = DATA + 8 + k;
            runProgram({{A0, GARBAGE}, {A1, address}}, {Imm(form.op, A0, A1, 0)});
            u64 expected = modelLoad(form.left, form.unitBytes, address, GARBAGE);
            // LWL always writes bit 31 of the word, and so does LWR at k = 0, so those results are
            // sign-extended; LWR at other offsets leaves the upper half as GARBAGE had it.
            if (form.unitBytes == 4 && (form.left || k == 0)) expected = signExtend32(u32(expected));
            EXPECT_EQ(Hex(ReadReg(A0)), Hex(expected));
        }
    }
}

// Every byte offset of SWL, SWR, SDL and SDR: the bytes of the register that
// the model assigns land in memory, every other byte of the fixture stays.
TEST(EeLoadStore, UnalignedStoresMatchTheByteModel) {
    struct Form {
        const char* name;
        u32 op;
        bool left;
        int unitBytes;
    };
    const Form forms[] = {{"SWL", OP_SWL, true, 4}, {"SWR", OP_SWR, false, 4},
                          {"SDL", OP_SDL, true, 8}, {"SDR", OP_SDR, false, 8}};
    // Every byte differs, so a byte taken from the wrong register position shows in the
    // comparison.
    const u64 value = 0xF1E2D3C4B5A69788;
    for (const Form& form : forms) {
        for (u32 k = 0; k < u32(form.unitBytes); ++k) {
            SCOPED_TRACE(std::string(form.name) + " at byte " + std::to_string(k));
            u32 address = DATA + 8 + k;
            runProgram({{A0, value}, {A1, address}}, {Imm(form.op, A0, A1, 0)});
            std::array<u8, 16> expected = kFixture;
            u8 regBytes[8];
            std::memcpy(regBytes, &value, 8);
            for (u32 i = 0; i < u32(form.unitBytes); ++i) {
                // The same byte mapping as modelLoad, in reverse: register bytes go to memory at
                // DATA + 8 + i.
                if (form.left && i <= k) expected[8 + i] = regBytes[form.unitBytes - 1 - k + i];
                if (!form.left && i >= k) expected[8 + i] = regBytes[i - k];
            }
            // All 16 bytes are compared, so a store that touched bytes outside its unit, including
            // DATA..DATA + 7, also fails.
            EXPECT_EQ(0, std::memcmp(MipsMemory + DATA, expected.data(), expected.size()));
        }
    }
}
