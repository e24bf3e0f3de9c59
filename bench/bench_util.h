#pragma once
// Shared benchmark steps: the thread's CPU clock, and the timed loop run while counting heap
// allocations, reported per iteration under `counter`.
#include <benchmark/benchmark.h>
#include <time.h>

#include "support/alloc_counter.h"

namespace ls::bench {

// CPU time of the calling thread, in seconds: what a step cost, whatever else the machine runs.
inline double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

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
