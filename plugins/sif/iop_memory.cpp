// The IOP image and its first-fit heap: blocks in address order, each a start
// unit, a length in units and a used bit.
#include "plugins/sif/iop_memory.h"

#include <memory>
#include <vector>

namespace {

// Blocks stay contiguous and in address order: each block's start is the previous block's start
// plus its units. Allocation splits a free block, and freeing merges a block with its free
// neighbours on both sides.
struct HeapBlock {
    u32 start;  // in units from IOP_HEAP_BASE
    u32 units;
    bool used;
};

std::unique_ptr<u8[]> iopImage;
std::vector<HeapBlock> heap;

// The heap begins as one free block covering all 8192 units. This happens on first use, and again
// after IopHeapReset empties it.
void createHeapOnFirstUse() {
    if (heap.empty()) heap.push_back({0, IOP_HEAP_UNITS, false});
}

// Start 3 gives 0x100000 + 3 * 256 = 0x100300.
u32 addressOf(const HeapBlock& block) { return IOP_HEAP_BASE + block.start * IOP_HEAP_UNIT; }

}  // namespace

u8* IopMemory() {
    if (!iopImage) iopImage = std::make_unique<u8[]>(IOP_MEMORY_SIZE);
    return iopImage.get();
}

u32 IopHeapAlloc(u32 size) {
    // Rejecting anything over 2 MiB before rounding also keeps size + 255 from wrapping below.
    if (size == 0 || size > IOP_HEAP_UNITS * IOP_HEAP_UNIT) return 0;
    createHeapOnFirstUse();
    // Rounds up to whole units: 300 bytes becomes (300 + 255) / 256 = 2 units.
    u32 units = (size + IOP_HEAP_UNIT - 1) / IOP_HEAP_UNIT;
    for (size_t i = 0; i < heap.size(); ++i) {
        HeapBlock& block = heap[i];
        if (block.used || block.units < units) continue;
        // The insert may reallocate the vector, leaving block dangling, so the lines below index
        // heap[i] again.
        if (block.units > units) heap.insert(heap.begin() + i + 1, {block.start + units, block.units - units, false});
        heap[i].units = units;
        heap[i].used = true;
        return addressOf(heap[i]);
    }
    return 0;
}

s32 IopHeapFree(u32 address) {
    // No block starts off a unit boundary. On an empty heap the loop finds nothing and also gives
    // -1.
    if (address % IOP_HEAP_UNIT != 0) return -1;
    for (size_t i = 0; i < heap.size(); ++i) {
        if (!heap[i].used || addressOf(heap[i]) != address) continue;
        heap[i].used = false;
        // Merging the right neighbour first leaves i on the freed block, so the left merge can
        // then absorb it.
        if (i + 1 < heap.size() && !heap[i + 1].used) {
            heap[i].units += heap[i + 1].units;
            heap.erase(heap.begin() + i + 1);
        }
        if (i > 0 && !heap[i - 1].used) {
            heap[i - 1].units += heap[i].units;
            heap.erase(heap.begin() + i);
        }
        return 0;
    }
    return -1;
}

// Any address handed out before the reset can no longer be freed.
void IopHeapReset() { heap.clear(); }
