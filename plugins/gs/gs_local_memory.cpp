/*
 * Owns the one 8 MiB GS local memory buffer: allocated zero-filled once, then freed and nulled.
 */
#include "plugins/gs/gs_local_memory.h"

#include <cstdlib>

u32* GSLocalMemory = nullptr;

bool GsLocalMemoryAllocate() {
    if (GSLocalMemory) return true;
    GSLocalMemory = static_cast<u32*>(std::calloc(GS_LOCAL_MEMORY_WORDS, sizeof(u32)));
    return GSLocalMemory != nullptr;
}

void GsLocalMemoryFree() {
    std::free(GSLocalMemory);
    GSLocalMemory = nullptr;
}
