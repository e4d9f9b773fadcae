// The save-state reader on arbitrary bytes: the file's header, table and
// compressed body, then every machine section's checks into a staging copy.
// Nothing may be read outside the input or the decompressed sections.
#include <cstddef>
#include <cstdint>
#include <string>

#include "state/machine_state.h"
#include "state/state_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    StateImage image;
    std::string error;
    if (!DecodeStateFile(data, size, image, error)) {
        if (error.empty()) __builtin_trap();  // every refusal says why
        return 0;
    }
    MachineStagingPtr staged = StageMachineSections(image, error);
    if (!staged && error.empty()) __builtin_trap();
    return 0;
}
