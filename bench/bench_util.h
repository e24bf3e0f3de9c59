#pragma once
// Shared benchmark step: runs the timed loop while counting heap allocations, and reports
// them per iteration under `counter`.
#include <benchmark/benchmark.h>

#include "support/alloc_counter.h"

namespace ls::bench {

template <class Step>
void RunCountingAllocations(benchmark::State& state, const char* counter, Step&& step) {
    const size_t before = test::AllocationCount();
    test::SetCountingAllocations(true);
    for (auto _ : state) step();
    test::SetCountingAllocations(false);
    state.counters[counter] =
        benchmark::Counter(double(test::AllocationCount() - before) / double(state.iterations()));
}

}  // namespace ls::bench
