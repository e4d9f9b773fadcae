// The machine's part of a save state: the CPU record, the five memory stores,
// the kernel record, both vector units and their VIF decoders, the DMA
// channels (inside the kernel record), the emulated clock and the SIF command
// link. Saved as named sections; loaded in two steps so that a refused state
// changes nothing: every section is decoded and checked into a staging copy,
// and only a staging copy that passed is committed over the running machine.
#pragma once

#include <memory>
#include <string>

#include "state/state_file.h"

// Appends the machine's sections. False, with the reason, when the machine
// has no memory yet or holds something a state cannot name.
bool SaveMachineSections(StateImage& image, std::string& error);

struct MachineStaging;
struct MachineStagingDeleter {
    void operator()(MachineStaging* staging) const;
};
using MachineStagingPtr = std::unique_ptr<MachineStaging, MachineStagingDeleter>;

// Decodes and checks every machine section of image into a new staging copy:
// a section missing or of the wrong size, a host-side reference (thread,
// semaphore or parameter block) that names nothing of the kernel record, a
// queue or chain index beyond its table are refused with the reason. Touches
// nothing of the running machine.
MachineStagingPtr StageMachineSections(const StateImage& image, std::string& error);

// Puts a staged machine in place of the running one, then drops every
// translation of the recompiler, which was made from the RAM just replaced.
// The memory stores must exist (a program was started).
void CommitMachineStaging(MachineStaging& staging);
