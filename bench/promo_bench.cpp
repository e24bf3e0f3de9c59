// Cross-promotion: a selection pass over a 200-entry feed, a 7-second refresh served from
// memory (goal: at most 50 heap allocations a pass, counted as "allocs"), what ten refreshes
// pick, and a picture loaded from its cache file.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <climits>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <set>
#include <thread>

#include <nlohmann/json.hpp>

#include "bench/bench_util.h"
#include "core/data_folder.h"
#include "core/game.h"
#include "core/http.h"
#include "promo/cache_file_name.h"
#include "promo/jar_loader.h"
#include "promo/vum_manager.h"
#include "support/loopback_server.h"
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
        manager = game.CreateObject("VUM_Manager")->AddComponent<VUM_Manager>([](VUM_Manager& m) {
            m.isAd1 = true;
            m.memoryCacheBytes = size_t(1) << 30;  // all 200 stay in memory
        });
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

// What ten refreshes of both sets pick, as one number to hold beside another build's: the
// main banners and the shuffled back-screen links after each refresh, hashed in order.
void BM_PicksOfTenRefreshes(benchmark::State& state) {
    uint64_t hash = 14695981039346656037ull;
    auto add = [&](const std::vector<std::string>& list) {
        for (const std::string& s : list) {
            for (unsigned char c : s) hash = (hash ^ c) * 1099511628211ull;
            hash = (hash ^ 0xff) * 1099511628211ull;
        }
    };
    for (auto _ : state) {
        PromoBench b;
        for (int i = 0; i < 10; ++i) {
            b.manager->ResetMainBanners();
            b.manager->ResetBackscreenBanners();
            b.RunUntilReady();
            add(b.manager->Main_BannerURLs);
            add(b.manager->Backscreen_BannerURLs);
        }
    }
    state.counters["picks_hash_low32"] = double(hash & 0xffffffffu);
}
BENCHMARK(BM_PicksOfTenRefreshes)->Iterations(1);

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

// Peak RSS of a menu against a hostile feed: 30 entries whose pictures are 4096 x 4096, run
// (7-second refreshes on game time) until every picture has been loaded once. Arg 0: the
// memory cache unbounded and pictures kept at full size (as it was); arg 1: promo.json's
// bounds. Peak RSS is the process's, so run one arg per process:
//   build/bench/promo_bench --benchmark_filter='HostileFeedPeakRss/0'
void BM_HostileFeedPeakRss(benchmark::State& state) {
    constexpr int kHostileEntries = 30;
    const bool bounded = state.range(0) != 0;
    const std::string png = test::AsString(test::SolidPng(4096, 4096, 0x808080ff));
    test::LoopbackServer server;
    std::mutex mutex;
    std::set<std::string> served;
    nlohmann::json slots = nlohmann::json::array();
    for (int i = 0; i < kHostileEntries; ++i) {
        const int screen = 1 + i % 9;
        slots.push_back({{"slotid", std::to_string(screen) + std::to_string(i / 9)},
                         {"adurl", "https://play.google.com/store/apps/details?id=com.hostile.app" + std::to_string(100 + i)},
                         {"imgurl", server.Url("/img/huge" + std::to_string(i) + ".png?1")}});
    }
    const std::string feed = nlohmann::json{{"slots", slots}}.dump();
    server.server.Get("/ad/1.json", [&](const httplib::Request&, httplib::Response& r) {
        r.set_content(feed, "application/json");
    });
    server.server.Get(R"(/img/(.*))", [&](const httplib::Request& q, httplib::Response& r) {
        std::lock_guard lock(mutex);
        served.insert(q.matches[1]);
        r.set_content(png, "image/png");
    });
    server.Start();
    double gameSeconds = 0;
    size_t cachedBytes = 0;
    for (auto _ : state) {
        test::TempDir dir;
        JarLoader::ResetStatics();
        GameOptions options;
        options.dataDir = dir.path();
        Game game(std::move(options));
        auto* manager = game.CreateObject("VUM_Manager")->AddComponent<VUM_Manager>([&](VUM_Manager& m) {
            m.VUM_AdURL = m.VUM_AdURL_Backscreen = server.Url("/ad/1.json");
            m.isAd1 = m.isAd2 = m.isAd3 = m.isAd4 = m.isAd5 = true;
            if (!bounded) {
                m.pictureMaxWidth = m.pictureMaxHeight = 0;
                m.memoryCacheBytes = SIZE_MAX;
            }
        });
        auto allServed = [&] {
            std::lock_guard lock(mutex);
            return served.size() >= size_t(kHostileEntries);
        };
        // Until every picture was served and both sets hold what they loaded, or 20 game minutes.
        while (!(allServed() && manager->Main_VUMReady() && manager->Backscreen_VUMReady()) &&
               game.clock().time < 1200) {
            game.Frame(1.0 / 60);
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        gameSeconds = game.clock().time;
        cachedBytes = 0;
        for (const auto& [url, picture] : manager->CachedTextures) cachedBytes += picture->rgba.size();
        JarLoader::ResetStatics();
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MiB"] = double(usage.ru_maxrss) / 1024.0;
    state.counters["memory_cache_MiB"] = double(cachedBytes) / double(1 << 20);
    state.counters["pictures_served"] = double(served.size());
    state.counters["game_s"] = gameSeconds;
}
BENCHMARK(BM_HostileFeedPeakRss)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Serves the feeds it is given and one picture's bytes under every image name, counting the
// names served.
struct HostileServer {
    test::LoopbackServer server;
    std::mutex mutex;
    std::string feed, backscreenFeed, picture;  // guarded by mutex
    std::set<std::string> served;               // guarded by mutex
    HostileServer() {
        server.server.Get("/ad/1.json", [this](const httplib::Request&, httplib::Response& r) {
            std::lock_guard lock(mutex);
            r.set_content(feed, "application/json");
        });
        server.server.Get("/ad/back.json", [this](const httplib::Request&, httplib::Response& r) {
            std::lock_guard lock(mutex);
            r.set_content(backscreenFeed, "application/json");
        });
        server.server.Get(R"(/img/(.*))", [this](const httplib::Request& q, httplib::Response& r) {
            std::lock_guard lock(mutex);
            served.insert(q.matches[1]);
            r.set_content(picture, "image/png");
        });
        server.Start();
    }
    std::string Url(const std::string& path) const { return server.Url(path); }
    size_t servedCount() {
        std::lock_guard lock(mutex);
        return served.size();
    }
};

std::string HostileFeed(const test::LoopbackServer& server, int entries) {
    nlohmann::json slots = nlohmann::json::array();
    for (int i = 0; i < entries; ++i)
        slots.push_back({{"slotid", std::to_string(1 + i % 9) + std::to_string(i / 9)},
                         {"adurl", "https://play.google.com/store/apps/details?id=com.hostile.app" + std::to_string(100 + i)},
                         {"imgurl", server.Url("/img/pic" + std::to_string(i) + ".png?1")}});
    return nlohmann::json{{"slots", slots}}.dump();
}

// Size of the picture cache on disk against a hostile feed of 40 entries whose pictures are
// about 8 MiB each, after 5 minutes of menu (the back-screen set reshuffles every 7 s).
// Arg 0: no disk bounds (as it was); arg 1: promo.json's bounds.
void BM_HostileFeedDiskCache(benchmark::State& state) {
    const bool bounded = state.range(0) != 0;
    auto server = std::make_unique<HostileServer>();
    server->feed = HostileFeed(server->server, 40);
    server->picture = test::AsString(test::NoisePng(1440, 1440, 7));
    uint64_t bytes = 0;
    size_t files = 0;
    for (auto _ : state) {
        test::TempDir dir;
        JarLoader::ResetStatics();
        GameOptions options;
        options.dataDir = dir.path();
        Game game(std::move(options));
        game.CreateObject("VUM_Manager")->AddComponent<VUM_Manager>([&](VUM_Manager& m) {
            m.VUM_AdURL = m.VUM_AdURL_Backscreen = server->Url("/ad/1.json");
            m.isAd1 = m.isAd2 = m.isAd3 = m.isAd4 = m.isAd5 = true;
            if (!bounded) m.diskCache = {UINT64_MAX / 4, SIZE_MAX, 0};
        });
        while (game.clock().time < 300) {
            game.Frame(1.0 / 60);
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
        while (game.worker().outstanding() > 0) game.Frame(1.0 / 60);
        bytes = 0;
        files = 0;
        for (const auto& file : DataFolder(dir.path()).ListFileInfo()) bytes += file.bytes, ++files;
        JarLoader::ResetStatics();
    }
    state.counters["cache_MiB"] = double(bytes) / double(1 << 20);
    state.counters["cache_files"] = double(files);
    state.counters["picture_MiB"] = double(server->picture.size()) / double(1 << 20);
    state.counters["pictures_served"] = double(server->servedCount());
}
BENCHMARK(BM_HostileFeedDiskCache)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// The longest menu frame while every cache write's fsync takes 300 ms and the back-screen feed
// is a megabyte nested 500,000 deep: frames from the start until the main set is ready and
// the worker has nothing left.
void BM_MenuLongestFrameSlowDiskDeepFeed(benchmark::State& state) {
    HostileServer server;
    server.feed = HostileFeed(server.server, 9);
    server.backscreenFeed = std::string(500000, '[') + std::string(500000, ']');
    server.picture = test::AsString(test::SolidPng(480, 200, 0x3366ccff));
    DataFolder::SetBeforeSyncHook([] { std::this_thread::sleep_for(std::chrono::milliseconds(300)); });
    double longest = 0;
    int frames = 0;
    for (auto _ : state) {
        test::TempDir dir;
        JarLoader::ResetStatics();
        GameOptions options;
        options.dataDir = dir.path();
        Game game(std::move(options));
        auto* manager = game.CreateObject("VUM_Manager")->AddComponent<VUM_Manager>([&](VUM_Manager& m) {
            m.VUM_AdURL = server.Url("/ad/1.json");
            m.VUM_AdURL_Backscreen = server.Url("/ad/back.json");
        });
        longest = 0;
        frames = 0;
        while (!manager->Main_VUMReady() || game.worker().outstanding() > 0 || frames < 60) {
            const auto start = std::chrono::steady_clock::now();
            game.Frame(1.0 / 60);
            longest = std::max(longest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            ++frames;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        JarLoader::ResetStatics();
    }
    DataFolder::SetBeforeSyncHook(nullptr);
    state.counters["longest_frame_ms"] = longest;
    state.counters["frames"] = frames;
}
BENCHMARK(BM_MenuLongestFrameSlowDiskDeepFeed)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// What one frame waited for when the feed was parsed on it: the deep feed's parse.
void BM_ParseDeepFeed(benchmark::State& state) {
    const std::string deep = std::string(500000, '[') + std::string(500000, ']');
    for (auto _ : state) {
        auto parsed = nlohmann::json::parse(deep, nullptr, false);
        benchmark::DoNotOptimize(parsed);
    }
}
BENCHMARK(BM_ParseDeepFeed)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace ls

BENCHMARK_MAIN();
