/*
 * Replaces the program's global operator new and delete with versions built on malloc and free.
 * The forms of new here go through Allocate, which adds one to a process-wide count and to a
 * per-thread count, each behind its own switch. Nothing resets the counts, so a caller reads one
 * before and after and subtracts.
 */
#include "support/alloc_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<std::size_t> gCount{0};
std::atomic<bool> gCounting{false};
// Each thread has its own copy of these two, so they need no atomics, and counting turned on in
// one thread leaves the others uncounted.
thread_local std::size_t tCount = 0;
thread_local bool tCounting = false;

void* Allocate(std::size_t size) {
    if (gCounting.load(std::memory_order_relaxed)) gCount.fetch_add(1, std::memory_order_relaxed);
    if (tCounting) ++tCount;
    // malloc(0) may return null, which would look like running out of memory, so a request for 0
    // bytes asks for 1.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
}  // namespace

namespace ls::test {
std::size_t AllocationCount() { return gCount.load(); }
void SetCountingAllocations(bool on) { gCounting.store(on); }
std::size_t ThreadAllocationCount() { return tCount; }
void SetCountingThreadAllocations(bool on) { tCounting = on; }
}  // namespace ls::test

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
// The nothrow forms too (the standard library's temporary buffers use them), so that every
// block freed above came from malloc.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
