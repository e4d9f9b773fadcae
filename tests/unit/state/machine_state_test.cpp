// The machine's sections: a saved machine comes back whole, host pointers
// included, and a section that names something outside the machine's tables
// is refused before anything of the running machine changes.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <functional>
#include <string>

#include "ee/r5900_cpu.h"
#include "kernel/ps2bios.h"
#include "kernel/sif_commands.h"
#include "memory/r5900_memory.h"
#include "state/machine_state.h"
#include "support/test_machine.h"
#include "vu/VIF_main.h"
#include "vu/vu_state.h"

namespace {

// A machine with something in every kind of record, pointers included.
void fillMachine() {
    // Starting from a reset machine means only the values set here differ from a fresh machine, so
    // each restored check below shows that some section carried that value.
    zorvan_test::ResetMachine();
    MipsCpu.PC = 0x00123450;
    MipsCpu.GPR[9].UD[0] = 0x1122334455667788ull;
    MipsCpu.FPR[4] = 0x3F800000;
    MipsMemory[0x1234] = 0xAB;
    // The last byte of main RAM shows that the RAM section covers the full size.
    MipsMemory[MAIN_RAM_SIZE - 1] = 0xCD;
    SPRMemory[7] = 0x5A;
    Ps2Bios.ThreadParamPool[3].entry_add = 0x00200000;
    Ps2Bios.ThreadTable[5][2].Id = 3;
    // These Param fields point into the kernel's own pool and at the main thread's block, so a
    // load must rebuild them as addresses inside the receiving machine's tables.
    Ps2Bios.ThreadTable[5][2].Param = &Ps2Bios.ThreadParamPool[3];
    Ps2Bios.ThreadTable[0][0].Id = 1;
    Ps2Bios.ThreadTable[0][0].Param = &Ps2Bios.MainThreadParam;
    // ThreadById maps id 3 to slot [5][2] and id 1 to slot [0][0], matching the Id fields set
    // above.
    Ps2Bios.ThreadById[3] = &Ps2Bios.ThreadTable[5][2];
    Ps2Bios.ThreadById[1] = &Ps2Bios.ThreadTable[0][0];
    Ps2Bios.SemaTable[1].Param = &Ps2Bios.SemaParamPool[1];
    Ps2Bios.SemaParamPool[1].count = 2;
    Ps2Bios.Handlers.Alarms[4] = {1, 777, 10, 0x00104000, 5, 0};
    Ps2Bios.Clock.Frames = 61;
    VectorUnit1.DataMemory[100] = 9;
    VectorUnit1.VF[3].UW[2] = 0x40000000;
    // The VIF1 decoder is left mid-command, with a variable-length word list, so its section
    // carries more than fixed-size fields.
    Vif1Decoder.waiting = 1;
    Vif1Decoder.code = 0x50000004;
    Vif1Decoder.dataWords = 16;
    Vif1Decoder.words = {1, 2, 3};
    SifLink.QueueCount = 1;
    SifLink.Queue[0].Bytes = 64;
}

// A failed save is only recorded by EXPECT_TRUE, and the image is returned either way.
StateImage savedMachine() {
    fillMachine();
    StateImage image;
    std::string error;
    EXPECT_TRUE(SaveMachineSections(image, error)) << error;
    return image;
}

TEST(MachineState, ComesBackWholeWithItsPointers) {
    const StateImage image = savedMachine();
    // After the reset, every value checked below must come from the commit and not from what the
    // machine already held.
    zorvan_test::ResetMachine();  // another machine in its place
    std::string error;
    // Staging builds and checks the whole machine aside, and only CommitMachineStaging writes it
    // into the live machine.
    MachineStagingPtr staged = StageMachineSections(image, error);
    ASSERT_TRUE(staged) << error;
    CommitMachineStaging(*staged);

    EXPECT_EQ(MipsCpu.PC, 0x00123450u);
    EXPECT_EQ(MipsCpu.GPR[9].UD[0], 0x1122334455667788ull);
    // Pointer fields such as FPRPtr, ACCPtr and VFPtr must point at this machine's own registers
    // after the load.
    EXPECT_EQ(MipsCpu.FPRPtr[4], &MipsCpu.FPR[4]);
    EXPECT_EQ(*MipsCpu.FPRPtr[4], 0x3F800000u);
    EXPECT_EQ(MipsCpu.ACCPtr, &MipsCpu.ACC);
    EXPECT_EQ(MipsMemory[0x1234], 0xAB);
    EXPECT_EQ(MipsMemory[MAIN_RAM_SIZE - 1], 0xCD);
    EXPECT_EQ(SPRMemory[7], 0x5A);
    EXPECT_EQ(Ps2Bios.ThreadTable[5][2].Param, &Ps2Bios.ThreadParamPool[3]);
    EXPECT_EQ(Ps2Bios.ThreadTable[5][2].Param->entry_add, 0x00200000u);
    EXPECT_EQ(Ps2Bios.ThreadTable[0][0].Param, &Ps2Bios.MainThreadParam);
    EXPECT_EQ(Ps2Bios.ThreadById[3], &Ps2Bios.ThreadTable[5][2]);
    EXPECT_EQ(Ps2Bios.ThreadById[1], &Ps2Bios.ThreadTable[0][0]);
    // Entries that were null when saved stay null.
    EXPECT_EQ(Ps2Bios.ThreadById[2], nullptr);
    EXPECT_EQ(Ps2Bios.SemaTable[1].Param, &Ps2Bios.SemaParamPool[1]);
    EXPECT_EQ(Ps2Bios.SemaTable[0].Param, nullptr);
    EXPECT_EQ(Ps2Bios.Handlers.Alarms[4].DueLine, 777u);
    EXPECT_EQ(Ps2Bios.Clock.Frames, 61u);
    EXPECT_EQ(VectorUnit1.DataMemory[100], 9);
    EXPECT_EQ(VectorUnit1.VFPtr[3][2], reinterpret_cast<float*>(&VectorUnit1.VF[3].UW[2]));
    EXPECT_EQ(Vif1Decoder.waiting, 1);
    EXPECT_EQ(Vif1Decoder.words, (std::vector<u32>{1, 2, 3}));
    EXPECT_EQ(SifLink.QueueCount, 1u);
}

// Overwrites size bytes at offset in each section with the given name. The caller keeps offset +
// size within that section.
void patchSection(StateImage& image, const char* name, size_t offset, const void* bytes, size_t size) {
    for (StateSection& section : image.Sections) {
        if (section.Name == name) std::memcpy(section.Bytes.data() + offset, bytes, size);
    }
}

// Writes the bytes of value as they sit in memory, so the type chosen (u64, s16, u32) decides how
// wide the patch is.
template <typename T>
void patchValue(StateImage& image, const char* name, size_t offset, T value) {
    patchSection(image, name, offset, &value, sizeof value);
}

struct HostileSection {
    const char* what;
    std::function<void(StateImage&)> spoil;
    const char* message;
};

TEST(MachineState, RefusesSectionsBeyondTheMachineAndChangesNothing) {
    // The byte offset of ThreadTable[5][2] within Ps2BiosState. Rows hold
    // THREAD_SLOTS_PER_PRIORITY slots each, so slot [5][2] comes 5 rows plus 2 slots in.
    constexpr size_t slot52 = offsetof(Ps2BiosState, ThreadTable) + (5 * THREAD_SLOTS_PER_PRIORITY + 2) * sizeof(ThreadSlot);
    const std::vector<HostileSection> cases = {
        {"a missing section",
         [](StateImage& image) { image.Sections.erase(image.Sections.begin()); }, "no 'cpu' section"},
        {"a section of another size",
         [](StateImage& image) { image.Sections[1].Bytes.resize(100); }, "this machine's has"},
        {"a thread's parameter block beyond the pool",
         [](StateImage& image) { patchValue<u64>(image, "kernel", slot52 + offsetof(ThreadSlot, Param), 5000); },
         "parameter block beyond the pool"},
        {"a thread id beyond the table",
         [](StateImage& image) { patchValue<s16>(image, "kernel", slot52 + offsetof(ThreadSlot, Id), 999); },
         "id beyond the thread table"},
        {"a slot beyond the thread table",
         [](StateImage& image) {
             // The entry for id 3 in ThreadById, with 8 bytes per entry, gets a value far beyond
             // any slot.
             patchValue<u64>(image, "kernel", offsetof(Ps2BiosState, ThreadById) + 8 * 3, u64(1) << 40);
         },
         "slot beyond the thread table"},
        {"a semaphore's block beyond the pool",
         [](StateImage& image) {
             // The first semaphore slot's Param gets 33, which the refusal reports as a parameter
             // block.
             patchValue<u64>(image, "kernel", offsetof(Ps2BiosState, SemaTable) + offsetof(SemaSlot, Param), 33);
         },
         "semaphore names a parameter block"},
        {"a ready thread beyond the table",
         [](StateImage& image) { patchValue<s16>(image, "kernel", offsetof(Ps2BiosState, ReadyQueue), 300); },
         "thread queue names a thread beyond"},
        {"a handler chain beyond the table",
         [](StateImage& image) {
             // The first handler chain head is set to 500.
             patchValue<s16>(image, "kernel", offsetof(Ps2BiosState, Handlers) + offsetof(HandlerTables, Heads), 500);
         },
         "handler chain starts beyond"},
        {"a VIF decoder holding more than its code needs",
         // VIF0's word count (after its waiting byte, code and data words) above its data words, 0.
         [](StateImage& image) { patchValue<u32>(image, "vif", 1 + 4 + 4, 5); }, "waits for more data"},
        {"a VIF decoder whose words are cut short",
         [](StateImage& image) {
             // Taking 30 bytes off the vif section makes it shorter than its stored word lists
             // need.
             for (StateSection& s : image.Sections)
                 if (s.Name == "vif") s.Bytes.resize(s.Bytes.size() - 30);
         },
         "vif"},
        {"a SIF queue head beyond the queue",
         [](StateImage& image) {
             // The queue head is set to SIF_ANSWER_QUEUE itself, which the refusal reports against
             // the answer queue.
             patchValue<u32>(image, "sif-link", offsetof(SifCommandLink, QueueHead), SIF_ANSWER_QUEUE);
         },
         "answer queue"},
        {"a SIF answer longer than the buffer",
         [](StateImage& image) {
             // The first queued answer claims 4096 bytes, which the refusal reports as too long.
             patchValue<u32>(image, "sif-link", offsetof(SifCommandLink, Queue) + offsetof(SifAnswer, Bytes), 4096);
         },
         "too long"},
    };
    // Each case spoils a fresh image, so the cases do not build on one another.
    for (const HostileSection& c : cases) {
        StateImage image = savedMachine();
        c.spoil(image);
        // The running machine, as it must stay.
        MipsCpu.PC = 0x00777770;
        MipsMemory[0x1234] = 0x11;
        Ps2Bios.ThreadById[3] = nullptr;
        std::string error;
        EXPECT_FALSE(StageMachineSections(image, error)) << c.what;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
        EXPECT_EQ(MipsCpu.PC, 0x00777770u) << c.what;
        EXPECT_EQ(MipsMemory[0x1234], 0x11) << c.what;
        EXPECT_EQ(Ps2Bios.ThreadById[3], nullptr) << c.what;
    }
}

}  // namespace
