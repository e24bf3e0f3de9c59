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

}  // namespace ls::test
