// A close pass writes "Coins" mid-ride, so a committed write has to stay far below a frame.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/log.h"
#include "core/sqlite_store.h"
#include "support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

using BenchDir = ls::test::TempDir;

// A save with a game's worth of keys, opened again as at launch.
std::unique_ptr<ls::SqliteStore> OpenFilledStore(const BenchDir& dir, ls::Log& log) {
    {
        auto store = ls::SqliteStore::Open(dir.path(), log);
        for (int i = 0; i < 40; ++i) store->SetInt("Key" + std::to_string(i), i);
    }
    return ls::SqliteStore::Open(dir.path(), log);
}

void BM_StoreWriteInt(benchmark::State& state) {
    BenchDir dir;
    ls::Log log;
    auto store = OpenFilledStore(dir, log);
    if (!store->IsPersistent()) {
        state.SkipWithError("the store has no file");
        return;
    }
    int32_t coins = 0;
    for (auto _ : state) store->SetInt("Coins", coins += 105);
    if (!store->Healthy()) state.SkipWithError("a write failed");
}
BENCHMARK(BM_StoreWriteInt);

void BM_StoreReadInt(benchmark::State& state) {
    BenchDir dir;
    ls::Log log;
    auto store = OpenFilledStore(dir, log);
    store->SetInt("Coins", 1050);
    for (auto _ : state) benchmark::DoNotOptimize(store->GetInt("Coins"));
}
BENCHMARK(BM_StoreReadInt);

}  // namespace

BENCHMARK_MAIN();
