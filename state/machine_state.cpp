// The machine's sections of a save state, and their staged load.
#include "state/machine_state.h"

#include <cstring>
#include <vector>

#include "dma/DMA_main.h"
#include "ee/r5900_cpu.h"
#include "ee/recompiler/recompiler.h"
#include "kernel/bios_threads.h"
#include "kernel/ps2bios.h"
#include "kernel/r5900_syscalls.h"
#include "kernel/sif_bridge.h"
#include "kernel/sif_commands.h"
#include "kernel/syscall_handlers.h"
#include "memory/r5900_memory.h"
#include "vu/VIF_main.h"
#include "vu/vu_state.h"

namespace {

// The longest data a waiting VIFcode can ask for: DIRECT with an immediate
// of 0 moves 65,536 quadwords. A decoder in a state holding more is no
// decoder of ours.
constexpr u32 kMaxVifCodeWords = 65536 * 4;

// Host pointers never go into a file: a reference to a parameter block or a
// thread slot becomes its index + 1 (0 for none) in the pointer's own bytes.
using Ref = u64;
// A reference is stored in the pointer field's own eight bytes, so the encoding builds only where
// a pointer has exactly that size.
static_assert(sizeof(void*) == sizeof(Ref));

// Copies the field's bytes rather than converting the pointer, so a field filled by writeRef gives
// back the stored index.
template <typename T>
Ref readRef(T* const& field) {
    Ref value;
    std::memcpy(&value, &field, sizeof value);
    return value;
}
template <typename T>
void writeRef(T*& field, Ref value) {
    std::memcpy(&field, &value, sizeof value);
}

// Byte streams of the sections that are not one record.
struct Writer {
    // Each put appends the value's raw bytes in host order, with no tag or length. The matching
    // stage function must read the same fields, in the same order and at the same sizes.
    std::vector<u8> bytes;
    template <typename T>
    void put(const T& value) {
        const u8* p = reinterpret_cast<const u8*>(&value);
        bytes.insert(bytes.end(), p, p + sizeof value);
    }
    void putBytes(const void* data, size_t size) {
        const u8* p = static_cast<const u8*>(data);
        bytes.insert(bytes.end(), p, p + size);
    }
};

struct Reader {
    const std::vector<u8>& bytes;
    size_t at = 0;
    // Once ok is false, every later get reads nothing and returns a zero value, so a caller can
    // read a run of fields and check ok or finished once.
    bool ok = true;
    template <typename T>
    T get() {
        T value{};
        getBytes(&value, sizeof value);
        return value;
    }
    void getBytes(void* data, size_t size) {
        if (size == 0) return;  // an empty vector's data() may be null
        // at never passes size, so the subtraction gives the bytes left. With 10 bytes, at 8 and a
        // request for 4, only 2 remain and the reader fails.
        if (!ok || bytes.size() - at < size) {
            ok = false;
            return;
        }
        std::memcpy(data, bytes.data() + at, size);
        at += size;
    }
    // Trailing bytes fail too: a section must be used exactly.
    bool finished() const { return ok && at == bytes.size(); }
};

// Returning false lets a caller write return fail(...); StageMachineSections pairs it with nullptr
// through the comma operator.
bool fail(std::string& error, std::string message) {
    error = std::move(message);
    return false;
}

void addSection(StateImage& image, const char* name, const void* data, size_t size) {
    StateSection section;
    section.Name = name;
    section.Bytes.assign(static_cast<const u8*>(data), static_cast<const u8*>(data) + size);
    image.Sections.push_back(std::move(section));
}

// ---- The memory stores, in the order the decoder knows them.
struct StoreEntry {
    const char* name;
    u8** store;
    u32 size;
};
// This order is the index order of MachineStaging::Stores. Each name is a section name, and each
// size is the exact byte count a loaded section must have.
const StoreEntry kStores[] = {
    {"main-ram", &MipsMemory, MAIN_RAM_SIZE},
    {"scratchpad", &SPRMemory, SPR_SIZE},
    {"special-area", &SpecialAreaMemory, SPECIAL_AREA_SIZE},
    {"gs-area", &GSAreaMemory, GS_AREA_SIZE},
    {"bios-area", &BiosMemory, BIOS_AREA_SIZE},
};
constexpr int kStoreCount = sizeof kStores / sizeof kStores[0];

// ---- The kernel record's references.
Ref threadParamRef(const ThreadParamCopy* param) {
    // 0 means none, 1 the main thread's block, and 2 + k pool block k. For example,
    // ThreadParamPool[3] becomes 5, and decodeKernelRefs turns 5 back into pool[3].
    if (param == nullptr) return 0;
    if (param == &Ps2Bios.MainThreadParam) return 1;
    return Ref(param - Ps2Bios.ThreadParamPool) + 2;
}
Ref threadSlotRef(const ThreadSlot* slot) {
    // The table is indexed as one flat run of slots, row after row; slot n of that run becomes n +
    // 1.
    if (slot == nullptr) return 0;
    return Ref(slot - &Ps2Bios.ThreadTable[0][0]) + 1;
}

// Turns the live record's pointers into references in a copy of it.
void encodeKernelRefs(Ps2BiosState& copy) {
    // Runs on a copy, so the live Ps2Bios keeps its pointers for the machine that goes on running.
    for (auto& row : copy.ThreadTable) {
        for (ThreadSlot& slot : row) writeRef(slot.Param, threadParamRef(slot.Param));
    }
    for (SemaSlot& sema : copy.SemaTable) {
        writeRef(sema.Param, sema.Param == nullptr ? 0 : Ref(sema.Param - Ps2Bios.SemaParamPool) + 1);
    }
    for (ThreadSlot*& slot : copy.ThreadById) writeRef(slot, threadSlotRef(slot));
}

// Each id must lie from NO_THREAD up to MAX_THREADS - 1, so NO_THREAD itself is accepted.
bool queueValid(const ThreadQueue& queue) {
    for (s16 id : queue.Ids) {
        if (id < NO_THREAD || id >= MAX_THREADS) return false;
    }
    return true;
}

// Turns references back into pointers at the live record (where the staging
// copy will be committed), refusing any that names nothing, and checks the
// indexes the kernel uses unchecked.
bool decodeKernelRefs(Ps2BiosState& staged, std::string& error) {
    // The references decoded here point at the live Ps2Bios, not at staged, because the commit
    // copies the staged bytes over the live record unchanged.
    for (auto& row : staged.ThreadTable) {
        for (ThreadSlot& slot : row) {
            const Ref ref = readRef(slot.Param);
            // References up to MAX_THREADS + 1 are accepted, which names pool index MAX_THREADS -
            // 1 at most.
            if (ref > MAX_THREADS + 1) return fail(error, "a thread names a parameter block beyond the pool");
            // Clears the field's bytes first, so a reference of 0 leaves it empty and the two
            // lines after it set only 1 or 2 and above.
            writeRef(slot.Param, Ref(0));
            if (ref == 1) slot.Param = &Ps2Bios.MainThreadParam;
            if (ref >= 2) slot.Param = &Ps2Bios.ThreadParamPool[ref - 2];
            if (slot.Id < NO_THREAD || slot.Id >= MAX_THREADS)
                return fail(error, "a thread slot holds an id beyond the thread table");
        }
    }
    for (SemaSlot& sema : staged.SemaTable) {
        const Ref ref = readRef(sema.Param);
        if (ref > MAX_SEMAPHORES) return fail(error, "a semaphore names a parameter block beyond the pool");
        sema.Param = ref == 0 ? nullptr : &Ps2Bios.SemaParamPool[ref - 1];
        if (!queueValid(sema.Waiters)) return fail(error, "a semaphore's waiters name a thread beyond the table");
    }
    for (ThreadSlot*& slot : staged.ThreadById) {
        const Ref ref = readRef(slot);
        // The bound is the flat slot count: reference n names flat slot n - 1, and 0 names none.
        if (ref > Ref(THREAD_PRIORITIES) * THREAD_SLOTS_PER_PRIORITY)
            return fail(error, "a thread id names a slot beyond the thread table");
        slot = ref == 0 ? nullptr : &Ps2Bios.ThreadTable[0][0] + (ref - 1);
    }
    if (!queueValid(staged.ReadyQueue) || !queueValid(staged.WaitQueue))
        return fail(error, "a thread queue names a thread beyond the table");
    // The count may equal MAX_THREADS, but the current thread must be a valid index below it.
    if (staged.ThreadCount > MAX_THREADS || staged.CurrentThread >= MAX_THREADS)
        return fail(error, "the thread count or the current thread is beyond the thread table");
    const HandlerTables& handlers = staged.Handlers;
    // -1 in Next or in a head ends or empties a chain; anything else must index the record table.
    for (const HandlerRecord& record : handlers.Records) {
        if (record.Next < -1 || record.Next >= MAX_INTERRUPT_HANDLERS || record.Chain >= HANDLER_CHAINS)
            return fail(error, "a handler record names a chain or a record beyond the tables");
    }
    for (s16 head : handlers.Heads) {
        if (head < -1 || head >= MAX_INTERRUPT_HANDLERS) return fail(error, "a handler chain starts beyond the table");
    }
    return true;
}

// ---- Kernel calls, serial output and the SIF link: small globals beside the records.
constexpr u8 kSyscallBuiltIn = 0, kSyscallNull = 1;

// Writes one kind byte for each of the 256 entries, so any successful result is at least 256 bytes
// long. An entry that is neither built in nor null ends the save with an empty result, and
// SaveMachineSections takes that as failure.
std::vector<u8> saveKernelCalls(std::string& error) {
    Writer out;
    for (int n = 0; n < 256; ++n) {
        if (syscall_fct_ns[n] == syscall_fct[n]) {
            out.put(kSyscallBuiltIn);
        } else if (syscall_fct_ns[n] == SYSCALL_NULL) {
            out.put(kSyscallNull);
        } else {
            error = "kernel call " + std::to_string(n) + " has a handler a state cannot name";
            return {};
        }
    }
    // Field order and sizes must match stageKernelCalls exactly. Booleans go in as u8 so that each
    // takes a single byte.
    out.put(CanSetSyscall);
    out.put(AlreadyPrint);
    out.put(NbFlushCache);
    out.put(BiosDeci2);
    out.put(BiosDeci2Data);
    out.put(BiosDeciBuffer);
    out.put(u8(BiosDeci2Opened));
    out.put(u8(GuestExit.Called));
    out.put(GuestExit.Code);
    out.put(DMA_STDOUT_count);
    out.putBytes(DMA_STDOUT, sizeof DMA_STDOUT);
    return out.bytes;
}

// A main-RAM host pointer of the SIF globals as an offset + 1 (0: none).
u32 ramRef(const u8* pointer) { return pointer == nullptr ? 0 : u32(pointer - MipsMemory) + 1; }

// Main-RAM pointers go in as offset + 1. The load expects exactly the link record followed by five
// 4-byte values: reg4, its toggle and the three references.
std::vector<u8> saveSifLink() {
    Writer out;
    out.put(SifLink);
    out.put(reg4);
    out.put(reg4_toggle);
    out.put(ramRef(srpccall));
    out.put(ramRef(scldat));
    out.put(ramRef(soft_reg));
    return out.bytes;
}

// Each decoder is written as waiting, code, dataWords and a word count, then that many 4-byte
// words; the abandon flags and transfer counts follow.
std::vector<u8> saveVif() {
    Writer out;
    for (const VifDecoder* decoder : {&Vif0Decoder, &Vif1Decoder}) {
        out.put(decoder->waiting);
        out.put(decoder->code);
        out.put(decoder->dataWords);
        out.put(u32(decoder->words.size()));
        out.putBytes(decoder->words.data(), decoder->words.size() * 4);
    }
    out.put(VIF0_TransferAbandoned);
    out.put(VIF1_TransferAbandoned);
    out.put(nb_dma_transfert_VIF0);
    out.put(nb_dma_transfert_VIF1);
    return out.bytes;
}

// Clears the pointer views in a copy, so that no host address reaches the file; after a load,
// VectorUnitSetViews rebuilds them.
template <typename Unit>
std::vector<u8> unitBytes(const Unit& unit) {
    Unit copy = unit;
    std::memset(copy.VFPtr, 0, sizeof copy.VFPtr);
    std::memset(copy.ACCPtr, 0, sizeof copy.ACCPtr);
    std::memset(copy.CCRPtr, 0, sizeof copy.CCRPtr);
    std::vector<u8> bytes(sizeof copy);
    std::memcpy(bytes.data(), &copy, sizeof copy);
    return bytes;
}

}  // namespace

// Holds every section decoded and checked, so a bad state fails before any live global changes.
// CommitMachineStaging then copies it in with no step that can fail.
struct MachineStaging {
    MipsCpuState Cpu;
    std::vector<u8> Stores[kStoreCount];
    Ps2BiosState Kernel;
    VectorUnit0State Vu0;
    VectorUnit1State Vu1;
    VifDecoder Vif[2];
    u8 VifAbandoned[2];
    u64 VifTransfers[2];
    SifCommandLink Sif;
    u32 Reg4, Reg4Toggle;
    u32 SifRefs[3];
    u8 Syscalls[256];
    u8 CanSetSyscall, AlreadyPrint, Deci2Opened, ExitCalled;
    u64 FlushCaches;
    u32 Deci2, Deci2Data, DeciBuffer, ExitCode;
    u16 SerialCount;
    char Serial[DMA_STDOUT_SIZE];
};

// Defined here, where MachineStaging is a complete type, so the deleter can run its destructor.
void MachineStagingDeleter::operator()(MachineStaging* staging) const { delete staging; }

bool SaveMachineSections(StateImage& image, std::string& error) {
    for (const StoreEntry& store : kStores) {
        // Every store must exist, or there are no bytes to copy into the sections.
        if (*store.store == nullptr) return fail(error, "the machine has no memory yet: start a program first");
    }
    MipsCpuState cpu = MipsCpu;
    // The FPR views and the accumulator pointer are host addresses into the CPU record; the commit
    // rebuilds them.
    std::memset(cpu.FPRPtr, 0, sizeof cpu.FPRPtr);
    cpu.ACCPtr = nullptr;
    addSection(image, "cpu", &cpu, sizeof cpu);
    for (const StoreEntry& store : kStores) addSection(image, store.name, *store.store, store.size);

    // 45 MB, mostly zeros: on the heap, and compressed to little.
    std::unique_ptr<Ps2BiosState> kernel(new Ps2BiosState(Ps2Bios));
    // The encoding works on the heap copy, and reset frees that copy before the smaller sections
    // are built.
    encodeKernelRefs(*kernel);
    addSection(image, "kernel", kernel.get(), sizeof *kernel);
    kernel.reset();

    StateSection vu0{"vu0", unitBytes(VectorUnit0)};
    image.Sections.push_back(std::move(vu0));
    StateSection vu1{"vu1", unitBytes(VectorUnit1)};
    image.Sections.push_back(std::move(vu1));
    image.Sections.push_back({"vif", saveVif()});
    image.Sections.push_back({"sif-link", saveSifLink()});
    // Empty is the failure marker here, since a successful result is never empty.
    std::vector<u8> calls = saveKernelCalls(error);
    if (calls.empty()) return false;
    image.Sections.push_back({"kernel-calls", std::move(calls)});
    return true;
}

namespace {

// A size of 0 skips the length check, for sections whose length depends on their contents; those
// are checked by reading them through.
const std::vector<u8>* section(const StateImage& image, const char* name, size_t size, std::string& error) {
    const StateSection* found = FindStateSection(image, name);
    if (found == nullptr) {
        error = std::string("the state has no '") + name + "' section";
        return nullptr;
    }
    if (size != 0 && found->Bytes.size() != size) {
        error = std::string("the state's '") + name + "' section has " + std::to_string(found->Bytes.size()) +
                " bytes, this machine's has " + std::to_string(size);
        return nullptr;
    }
    return &found->Bytes;
}

template <typename T>
bool stageRecord(const StateImage& image, const char* name, T& record, std::string& error) {
    // The section must be exactly the record's size, so a state from a different layout is refused
    // here rather than partly copied.
    const std::vector<u8>* bytes = section(image, name, sizeof record, error);
    if (!bytes) return false;
    std::memcpy(static_cast<void*>(&record), bytes->data(), sizeof record);
    return true;
}

template <typename Unit>
bool stageUnit(const StateImage& image, const char* name, Unit& unit, std::string& error) {
    const std::vector<u8>* bytes = section(image, name, sizeof(Unit), error);
    if (!bytes) return false;
    std::memcpy(static_cast<void*>(&unit), bytes->data(), sizeof(Unit));
    VectorUnitSetViews(unit);  // points at the staging copy; set again once committed
    return true;
}

bool stageVif(const StateImage& image, MachineStaging& staged, std::string& error) {
    const std::vector<u8>* bytes = section(image, "vif", 0, error);
    if (!bytes) return false;
    Reader in{*bytes};
    for (VifDecoder& decoder : staged.Vif) {
        decoder.waiting = in.get<u8>();
        decoder.code = in.get<u32>();
        decoder.dataWords = in.get<u32>();
        const u32 count = in.get<u32>();
        // A short header stops the loop; the finished check below then reports the section as the
        // wrong size.
        if (!in.ok) break;
        // waiting must be 0 or 1, and count must not exceed dataWords, which must not exceed
        // 262,144 words.
        if (decoder.dataWords > kMaxVifCodeWords || count > decoder.dataWords || decoder.waiting > 1)
            return fail(error, "a VIF decoder in the state waits for more data than any VIFcode has");
        // Checks that the words are really present before resizing, so a count the bytes cannot
        // back does not allocate.
        if (bytes->size() - in.at < size_t(count) * 4) return fail(error, "the state's 'vif' section is cut short");
        decoder.words.resize(count);
        in.getBytes(decoder.words.data(), size_t(count) * 4);
    }
    staged.VifAbandoned[0] = in.get<u8>();
    staged.VifAbandoned[1] = in.get<u8>();
    staged.VifTransfers[0] = in.get<u64>();
    staged.VifTransfers[1] = in.get<u64>();
    if (!in.finished()) return fail(error, "the state's 'vif' section does not have the size its fields need");
    return true;
}

bool stageSif(const StateImage& image, MachineStaging& staged, std::string& error) {
    const std::vector<u8>* bytes = section(image, "sif-link", sizeof(SifCommandLink) + 5 * 4, error);
    if (!bytes) return false;
    Reader in{*bytes};
    staged.Sif = in.get<SifCommandLink>();
    staged.Reg4 = in.get<u32>();
    staged.Reg4Toggle = in.get<u32>();
    for (u32& ref : staged.SifRefs) {
        ref = in.get<u32>();
        // Offset + 1, so MAIN_RAM_SIZE names the last byte of main RAM and 0 names none.
        if (ref > MAIN_RAM_SIZE) return fail(error, "a SIF record of the state lies beyond main RAM");
    }
    const SifCommandLink& link = staged.Sif;
    // The head must index the queue, the count may fill it, and the receive buffer must fit whole
    // inside main RAM.
    if (link.QueueHead >= SIF_ANSWER_QUEUE || link.QueueCount > SIF_ANSWER_QUEUE ||
        link.ReceiveBuffer > MAIN_RAM_SIZE - SIF_RECEIVE_BUFFER_BYTES)
        return fail(error, "the state's SIF answer queue or receive buffer is beyond its bounds");
    for (const SifAnswer& answer : link.Queue) {
        if (answer.Bytes > SIF_RECEIVE_BUFFER_BYTES) return fail(error, "a SIF answer of the state is too long");
    }
    return true;
}

bool stageKernelCalls(const StateImage& image, MachineStaging& staged, std::string& error) {
    const std::vector<u8>* bytes = section(image, "kernel-calls", 0, error);
    if (!bytes) return false;
    Reader in{*bytes};
    in.getBytes(staged.Syscalls, sizeof staged.Syscalls);
    for (u8 kind : staged.Syscalls) {
        // Only the two kinds the save writes are accepted; the commit maps each one back to a
        // handler.
        if (kind > kSyscallNull) return fail(error, "the state installs a kernel call this machine does not know");
    }
    staged.CanSetSyscall = in.get<u8>();
    staged.AlreadyPrint = in.get<u8>();
    staged.FlushCaches = in.get<u64>();
    staged.Deci2 = in.get<u32>();
    staged.Deci2Data = in.get<u32>();
    staged.DeciBuffer = in.get<u32>();
    staged.Deci2Opened = in.get<u8>();
    staged.ExitCalled = in.get<u8>();
    staged.ExitCode = in.get<u32>();
    staged.SerialCount = in.get<u16>();
    in.getBytes(staged.Serial, sizeof staged.Serial);
    if (!in.finished()) return fail(error, "the state's 'kernel-calls' section does not have the size its fields need");
    // The length is checked against DMA_STDOUT_LINE_MAX, not just against the size of the buffer
    // copied in.
    if (staged.SerialCount > DMA_STDOUT_LINE_MAX) return fail(error, "the state's serial line is longer than its buffer");
    return true;
}

// The inverse of ramRef. Only meaningful once MipsMemory exists, which the commit's copy into the
// stores already requires.
u8* ramPointer(u32 ref) { return ref == 0 ? nullptr : MipsMemory + (ref - 1); }

}  // namespace

// Stages sections in a fixed order and stops at the first failure, returning null with the error
// set. Nothing live is written; only the vector-unit views point into the staging copy.
MachineStagingPtr StageMachineSections(const StateImage& image, std::string& error) {
    MachineStagingPtr staged(new MachineStaging());
    if (!stageRecord(image, "cpu", staged->Cpu, error)) return nullptr;
    // Run states past RUNSTATE_SINGLE_STEP are refused; the comma operator sets the error, then
    // returns nullptr.
    if (staged->Cpu.RunState > RUNSTATE_SINGLE_STEP) return fail(error, "the state's CPU run state is unknown"), nullptr;
    for (int i = 0; i < kStoreCount; ++i) {
        const std::vector<u8>* bytes = section(image, kStores[i].name, kStores[i].size, error);
        if (!bytes) return nullptr;
        staged->Stores[i] = *bytes;
    }
    if (!stageRecord(image, "kernel", staged->Kernel, error)) return nullptr;
    if (!decodeKernelRefs(staged->Kernel, error)) return nullptr;
    if (!stageUnit(image, "vu0", staged->Vu0, error) || !stageUnit(image, "vu1", staged->Vu1, error)) return nullptr;
    if (!stageVif(image, *staged, error) || !stageSif(image, *staged, error)) return nullptr;
    if (!stageKernelCalls(image, *staged, error)) return nullptr;
    return staged;
}

// Must follow a successful StageMachineSections. The order matters: the stores are filled before
// the SIF pointers are rebuilt into them, and the vector-unit views are set only after the units
// are copied.
void CommitMachineStaging(MachineStaging& staged) {
    MipsCpu = staged.Cpu;
    // The staged CPU's views still point at the staging copy, so all 32 FPR views and the
    // accumulator view are aimed at the live MipsCpu.
    for (int i = 0; i < 32; ++i) MipsCpu.FPRPtr[i] = &MipsCpu.FPR[i];
    MipsCpu.ACCPtr = &MipsCpu.ACC;
    // Copies into the existing allocations, so the stores must already be allocated at their
    // sizes.
    for (int i = 0; i < kStoreCount; ++i) std::memcpy(*kStores[i].store, staged.Stores[i].data(), kStores[i].size);
    // Copied byte for byte: the decoded references already point into the live record, so they are
    // correct once it lands.
    std::memcpy(static_cast<void*>(&Ps2Bios), &staged.Kernel, sizeof Ps2Bios);
    std::memcpy(static_cast<void*>(&VectorUnit0), &staged.Vu0, sizeof VectorUnit0);
    std::memcpy(static_cast<void*>(&VectorUnit1), &staged.Vu1, sizeof VectorUnit1);
    // The copied views still aim at the staging copy, which is freed after the commit; they are
    // rebuilt on the live units.
    VectorUnitSetViews(VectorUnit0);
    VectorUnitSetViews(VectorUnit1);
    Vif0Decoder = staged.Vif[0];
    Vif1Decoder = staged.Vif[1];
    VIF0_TransferAbandoned = staged.VifAbandoned[0];
    VIF1_TransferAbandoned = staged.VifAbandoned[1];
    nb_dma_transfert_VIF0 = staged.VifTransfers[0];
    nb_dma_transfert_VIF1 = staged.VifTransfers[1];
    SifLink = staged.Sif;
    reg4 = staged.Reg4;
    reg4_toggle = staged.Reg4Toggle;
    srpccall = ramPointer(staged.SifRefs[0]);
    scldat = ramPointer(staged.SifRefs[1]);
    soft_reg = ramPointer(staged.SifRefs[2]);
    // Each recorded kind is turned back into a handler: null stays SYSCALL_NULL, and built-in
    // takes syscall_fct's entry.
    for (int n = 0; n < 256; ++n) syscall_fct_ns[n] = staged.Syscalls[n] == kSyscallNull ? SYSCALL_NULL : syscall_fct[n];
    CanSetSyscall = staged.CanSetSyscall;
    AlreadyPrint = staged.AlreadyPrint;
    NbFlushCache = staged.FlushCaches;
    BiosDeci2 = staged.Deci2;
    BiosDeci2Data = staged.Deci2Data;
    BiosDeciBuffer = staged.DeciBuffer;
    BiosDeci2Opened = staged.Deci2Opened != 0;
    GuestExit = {staged.ExitCalled != 0, staged.ExitCode};
    DMA_STDOUT_count = staged.SerialCount;
    std::memcpy(DMA_STDOUT, staged.Serial, sizeof DMA_STDOUT);
    // The translations were made from the RAM just replaced.
    RecompilerReset();
}
