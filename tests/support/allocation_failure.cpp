// Replacement operator new and delete: failure injection and a live-block count for the array
// forms, an allocation count for all; and a count of the C heap calls, through the linker's
// wrapping of malloc, calloc and realloc.
#include "support/allocation_failure.h"

#include <cstdlib>
#include <new>

namespace tarvix::test {

namespace {

// Replaces the global allocation operators of the test program and keeps the counters that tests
// read. Array forms go through Allocate and Free, which track live blocks; scalar forms call
// malloc and free directly and add only to the allocation count. The nothrow array form first asks
// the active filter whether to fail. The variables have constant initial values, so they are valid
// even for allocations made before main.
AllocationFilter ActiveFilter = nullptr;
int NothrowOrdinal = 0;
long LiveBlocks = 0;
long Allocations = 0;
long HeapCalls = 0;

void* Allocate(std::size_t bytes) {
    ++Allocations;
    // malloc may return null for zero bytes, which would look like a failure, so one byte is
    // requested instead.
    void* block = std::malloc(bytes != 0 ? bytes : 1);
    if (block != nullptr)
        ++LiveBlocks;
    return block;
}

void Free(void* block) {
    // Deleting a null pointer is legal and must not lower the count, as no block was counted for
    // it.
    if (block == nullptr)
        return;
    --LiveBlocks;
    std::free(block);
}

}  // namespace

FailingAllocations::FailingAllocations(AllocationFilter filter) {
    NothrowOrdinal = 0;
    ActiveFilter = filter;
}

// Clears the filter and does not bring back an earlier one, so these objects must not be nested.
FailingAllocations::~FailingAllocations() {
    ActiveFilter = nullptr;
}

long LiveArrayBlocks() {
    return LiveBlocks;
}

long AllocationsSoFar() {
    return Allocations;
}

long HeapCallsSoFar() {
    return HeapCalls;
}

}  // namespace tarvix::test

extern "C" {
// With the linker's wrap option, calls to malloc reach __wrap_malloc, and __real_malloc names the
// original. Calling malloc inside the wrapper would recurse without end. C linkage keeps the names
// as the linker expects them.
void* __real_malloc(std::size_t bytes);
void* __real_calloc(std::size_t count, std::size_t bytes);
void* __real_realloc(void* block, std::size_t bytes);

void* __wrap_malloc(std::size_t bytes) {
    ++tarvix::test::HeapCalls;
    return __real_malloc(bytes);
}
void* __wrap_calloc(std::size_t count, std::size_t bytes) {
    ++tarvix::test::HeapCalls;
    return __real_calloc(count, bytes);
}
void* __wrap_realloc(void* block, std::size_t bytes) {
    ++tarvix::test::HeapCalls;
    return __real_realloc(block, bytes);
}
}

// The filter is not consulted here, so only nothrow requests can be made to fail.
void* operator new[](std::size_t bytes) {
    void* block = tarvix::test::Allocate(bytes);
    if (block == nullptr)
        throw std::bad_alloc();
    return block;
}

void* operator new[](std::size_t bytes, const std::nothrow_t&) noexcept {
    using namespace tarvix::test;
    // The ordinal advances only while a filter is installed, and refused requests count too: a
    // filter that returns ordinal == 2 lets the first request through and fails the second. A
    // refusal returns before Allocate, so neither counter changes.
    if (ActiveFilter != nullptr && ActiveFilter(bytes, ++NothrowOrdinal))
        return nullptr;
    return Allocate(bytes);
}

void operator delete[](void* block) noexcept {
    tarvix::test::Free(block);
}
// The compiler may choose the sized or the unsized form, so both must lead to Free or the live
// count would drift.
void operator delete[](void* block, std::size_t) noexcept {
    tarvix::test::Free(block);
}
void operator delete[](void* block, const std::nothrow_t&) noexcept {
    tarvix::test::Free(block);
}

void* operator new(std::size_t bytes) {
    ++tarvix::test::Allocations;
    void* block = std::malloc(bytes != 0 ? bytes : 1);
    if (block == nullptr)
        throw std::bad_alloc();
    return block;
}

void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept {
    ++tarvix::test::Allocations;
    return std::malloc(bytes != 0 ? bytes : 1);
}

void operator delete(void* block) noexcept {
    std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
    std::free(block);
}
void operator delete(void* block, const std::nothrow_t&) noexcept {
    std::free(block);
}
