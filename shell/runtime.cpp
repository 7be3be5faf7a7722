// The run-time services: the heap and its blocks, and the fatal run-time errors.
#include "shell/runtime.h"

#include <cstdio>
#include <cstdlib>
#include <map>

// Keeps the size of each live block in a map, beside totals in Heap that GetMem and FreeMem move
// in opposite directions. A request that cannot be met leaves through RunError, which throws, so
// callers of GetMem never receive null.
HeapState Heap;

namespace {
std::map<void*, std::uint16_t>& LiveBlocks() {
    static std::map<void*, std::uint16_t> blocks;
    return blocks;
}
} // namespace

void ResetHeap() {
    for (auto& [block, size] : LiveBlocks()) std::free(block);
    LiveBlocks().clear();
    Heap = HeapState{};
}

void RunError(int code, std::string_view what) {
    std::fprintf(stderr, "plot3d: run-time error %d: %.*s\n", code, static_cast<int>(what.size()),
                 what.data());
    std::fflush(stderr);
    throw ProgramHalt{code};
}

void* GetMem(std::uint16_t size) {
    // A size of 0 still asks for one byte, so that a null result means failure.
    void* block = size <= Heap.Available ? std::malloc(size == 0 ? 1 : size) : nullptr;
    if (!block) RunError(HeapOverflowError, "heap overflow");
    Heap.Available -= size;
    Heap.InUse += size;
    ++Heap.Blocks;
    LiveBlocks()[block] = size;
    return block;
}

void FreeMem(void* block, std::uint16_t size) {
    if (!block) return;
    auto it = LiveBlocks().find(block);
    // The recorded size wins over the caller's: taken with 100 and returned with 80, Available
    // grows by 100.
    const std::uint16_t taken = it == LiveBlocks().end() ? size : it->second;
    if (taken != size) ++Heap.SizeMismatches;
    if (it != LiveBlocks().end()) LiveBlocks().erase(it);
    Heap.Available += taken;
    Heap.InUse -= taken;
    --Heap.Blocks;
    std::free(block);
}
