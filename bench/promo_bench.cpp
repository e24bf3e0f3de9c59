// Cross-promotion: a selection pass over a 200-entry feed, a 7-second refresh served from
// memory, and a picture loaded from its cache file.
#include <benchmark/benchmark.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "bench/bench_util.h"
#include "core/data_folder.h"
#include "core/game.h"
#include "core/http.h"
#include "promo/cache_file_name.h"
#include "promo/jar_loader.h"
#include "promo/vum_manager.h"
#include "support/temp_dir.h"
#include "support/test_images.h"

namespace ls {
namespace {

constexpr int kEntries = 200;

// A feed of 200 entries over 9 screens, every picture already in the memory cache, and a few
// installed apps to filter.
struct PromoBench {
    Game game;
    VUM_Manager* manager = nullptr;

    PromoBench() {
        JarLoader::ResetStatics();
        nlohmann::json slots = nlohmann::json::array();
        for (int i = 0; i < kEntries; ++i) {
            const int screen = 1 + i * 9 / kEntries;
            const std::string app = "com.lanesplitgames.app" + std::to_string(i);
            slots.push_back({{"slotid", std::to_string(screen) + std::to_string(i % 10)},
                             {"adurl", "https://play.google.com/store/apps/details?id=" + app},
                             {"imgurl", "http://127.0.0.1:1/img/app" + std::to_string(i) + ".png?7"}});
        }
        manager = game.CreateObject("VUM_Manager")->AddComponent<VUM_Manager>([](VUM_Manager& m) { m.isAd1 = true; });
        nlohmann::json reversed = nlohmann::json::array();
        for (auto it = slots.rbegin(); it != slots.rend(); ++it) reversed.push_back(*it);
        manager->MainRootNode = nlohmann::json{{"slots", reversed}};
        manager->BackscreenRootNode = nlohmann::json{{"slots", slots}};
        const Texture picture = BlankPicture(480, 200);
        for (const auto& s : slots) manager->SetCachedTexture(BaseUrl(s["imgurl"].get<std::string>()), 7, picture);
        game.Frame(1.0 / 60);  // start: both sets select at once from the kept documents
        while (!manager->Main_VUMReady() || !manager->Backscreen_VUMReady()) game.Frame(1.0 / 60);
        std::vector<std::string> installed;
        for (int i = 0; i < kEntries; i += 10) installed.push_back("com.lanesplitgames.app" + std::to_string(i));
        manager->SetInstalledApps(installed);
    }
    void RunUntilReady() {
        while (!manager->Main_VUMReady() || !manager->Backscreen_VUMReady()) game.Frame(1.0 / 60);
    }
};

void BM_MainSelection200(benchmark::State& state) {
    PromoBench b;
    bench::RunCountingAllocations(state, "allocs", [&] {
        b.manager->ResetMainBanners();
        b.RunUntilReady();
    });
    state.counters["banners"] = double(b.manager->Main_BannerURLs.size());
}
BENCHMARK(BM_MainSelection200);

void BM_BackscreenSelection200(benchmark::State& state) {
    PromoBench b;
    bench::RunCountingAllocations(state, "allocs", [&] {
        b.manager->ResetBackscreenBanners();
        b.RunUntilReady();
    });
}
BENCHMARK(BM_BackscreenSelection200);

// The 7-second refresh of both sets, every picture from memory: no file or network touched.
void BM_RefreshFromMemory(benchmark::State& state) {
    PromoBench b;
    bench::RunCountingAllocations(state, "allocs", [&] {
        b.manager->ResetMainBanners();
        b.manager->ResetBackscreenBanners();
        b.RunUntilReady();
    });
}
BENCHMARK(BM_RefreshFromMemory);

// A banner picture (480 x 200 PNG) read back from its cache file through a file:// download and
// decoded, as a new manager does at the next run.
void BM_CacheFileLoad(benchmark::State& state) {
    test::TempDir dir;
    const auto png = test::SolidPng(480, 200, 0x3366ccff);
    DataFolder(dir.path()).WriteAllBytes("race_42.png", png);
    GameOptions options;
    options.dataDir = dir.path();
    Game game(std::move(options));
    const std::string url = "file:///" + (dir.path() / "race_42.png").string();
    for (auto _ : state) {
        DownloadPtr d = game.http().Get(url, DownloadKind::Image);
        while (!d->isDone()) game.Frame(1.0 / 60);
        if (!d->picture()) state.SkipWithError(d->error().c_str());
    }
}
BENCHMARK(BM_CacheFileLoad)->UseRealTime();

}  // namespace
}  // namespace ls

BENCHMARK_MAIN();
