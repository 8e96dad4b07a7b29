// Array allocations that fail on demand, for testing the engine's out-of-memory paths. The
// engine allocates its tables with nothrow array new; this test program replaces the array
// forms of operator new and delete to pick failures and to count live blocks, and counts the
// scalar forms too, so that a test can show that a search allocates nothing.
#pragma once

#include <cstddef>

namespace tarvix::test {

// Decides whether a nothrow array allocation of the given size fails; ordinal numbers these
// allocations from 1 since the filter was installed.
using AllocationFilter = bool (*)(std::size_t bytes, int ordinal);

// While it lives, nothrow array allocations picked by the filter return nullptr.
class FailingAllocations {
  public:
    explicit FailingAllocations(AllocationFilter filter);
    ~FailingAllocations();
    FailingAllocations(const FailingAllocations&) = delete;
    FailingAllocations& operator=(const FailingAllocations&) = delete;
};

// Array blocks allocated and not yet freed, in the whole test program.
long LiveArrayBlocks();

// Calls of any form of operator new so far, in the whole test program.
long AllocationsSoFar();

// Calls of malloc, calloc and realloc so far from the engine's code, the tablebase library and
// the tests (the test program is linked to wrap them), not from the shared C++ runtime.
long HeapCallsSoFar();

}  // namespace tarvix::test
