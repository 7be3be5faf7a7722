// Run-time services of the program: fatal run-time errors and the heap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// Thrown to end the program at once with an exit code; the entry point turns it into the
// process's exit code. Nothing else is done on the way out but giving the screen back.
struct ProgramHalt {
    int Code;
};

// Writes one line "plot3d: run-time error CODE: WHAT" to standard error and ends the program.
[[noreturn]] void RunError(int code, std::string_view what);

inline constexpr int HeapOverflowError = 203;
inline constexpr int DiskWriteError = 101;

// The program's heap: blocks are taken with a size and given back with the same size.
// A block that cannot be had ends the program with run-time error 203.
void* GetMem(std::uint16_t size);
void FreeMem(void* block, std::uint16_t size);

struct HeapState {
    // Bytes the heap can still give: without a bound unless a test makes it small.
    std::size_t Available = static_cast<std::size_t>(-1);
    std::size_t InUse = 0;
    int Blocks = 0;
    int SizeMismatches = 0; // blocks given back with another size than they were taken with
};
extern HeapState Heap;
void ResetHeap(); // every block given back, the heap as the program loads it

// One heap block owned by a window for as long as it is open. Free() gives it back with the
// size asked again; a block still held when the program is ended early is given back on the
// way out.
class HeapBlock {
  public:
    explicit HeapBlock(std::uint16_t size) : Data(GetMem(size)), Size(size) {}
    HeapBlock(const HeapBlock&) = delete;
    HeapBlock& operator=(const HeapBlock&) = delete;
    ~HeapBlock() {
        if (Data) FreeMem(Data, Size);
    }
    void* Get() const { return Data; }
    void Free(std::uint16_t size) {
        FreeMem(Data, size);
        Data = nullptr;
    }

  private:
    void* Data;
    std::uint16_t Size;
};
