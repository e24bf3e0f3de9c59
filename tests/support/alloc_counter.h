#pragma once
// Counts heap allocations made through operator new while a scope is open.
// The replacement operators live in alloc_counter.cpp of the program that uses them.
#include <cstddef>

namespace ls::test {

// Allocations counted since the program started (only while counting is on).
std::size_t AllocationCount();
void SetCountingAllocations(bool on);

class AllocationScope {
public:
    AllocationScope() : start_(AllocationCount()) { SetCountingAllocations(true); }
    ~AllocationScope() { SetCountingAllocations(false); }
    std::size_t count() const { return AllocationCount() - start_; }

private:
    std::size_t start_;
};

// The same for the allocations of the thread that opens the scope only (a desktop frame, while
// the GL driver's threads work on their own).
std::size_t ThreadAllocationCount();
void SetCountingThreadAllocations(bool on);

class ThreadAllocationScope {
public:
    ThreadAllocationScope() : start_(ThreadAllocationCount()) { SetCountingThreadAllocations(true); }
    ~ThreadAllocationScope() { SetCountingThreadAllocations(false); }
    std::size_t count() const { return ThreadAllocationCount() - start_; }

private:
    std::size_t start_;
};

}  // namespace ls::test
