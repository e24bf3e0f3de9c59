#pragma once
// A promotion server on loopback (feed and banner pictures, counting what it serves), a data
// folder in a temporary directory, and a game holding one VUM_Manager.
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/game.h"
#include "core/log.h"
#include "core/memory_store.h"
#include "promo/jar_loader.h"
#include "promo/vum_manager.h"
#include "support/loopback_server.h"
#include "support/pump.h"
#include "support/temp_dir.h"
#include "support/test_images.h"

namespace ls::test {

struct Slot {
    std::string slotid, adurl, imgurl;
};

class PromoServer {
public:
    PromoServer() {
        server_.server.Get("/ad/1.json", [this](const httplib::Request&, httplib::Response& r) {
            std::lock_guard lock(mutex_);
            ++feedHits_;
            r.status = feedStatus_;
            r.set_content(feed_, "application/json");
        });
        server_.server.Get(R"(/img/([^?]*))", [this](const httplib::Request& q, httplib::Response& r) {
            std::lock_guard lock(mutex_);
            const std::string name = q.matches[1];
            ++imageHits_[name];
            if (auto it = images_.find(name); it != images_.end()) {
                r.set_content(AsString(it->second), "image/png");
            } else if (missing_.count(name)) {
                r.status = 404;
                r.set_content("<html>no such picture</html>", "text/html");
            } else {
                r.set_content(AsString(SolidPng(4, 2, ColourOf(name))), "image/png");
            }
        });
        // Hostile ones.
        server_.server.Get("/big.json", [](const httplib::Request&, httplib::Response& r) {
            r.set_content(std::string(50u << 20, ' '), "application/json");
        });
        server_.server.Get("/huge.png", [](const httplib::Request&, httplib::Response& r) {
            r.set_content(AsString(PngHeaderClaiming(60000, 60000)), "image/png");
        });
        server_.server.Get("/to-passwd", [](const httplib::Request&, httplib::Response& r) {
            r.set_redirect("file:///etc/passwd");
        });
        server_.server.Get("/to-ftp", [](const httplib::Request&, httplib::Response& r) {
            r.set_redirect("ftp://192.0.2.1/ad/1.json");
        });
        server_.Start();
    }
    std::string FeedUrl() const { return server_.Url("/ad/1.json"); }
    std::string ImageUrl(const std::string& name) const { return server_.Url("/img/" + name); }
    void SetFeed(std::string text, int status = 200) {
        std::lock_guard lock(mutex_);
        feed_ = std::move(text);
        feedStatus_ = status;
    }
    void SetImage(const std::string& name, std::vector<uint8_t> bytes) {
        std::lock_guard lock(mutex_);
        images_[name] = std::move(bytes);
    }
    void SetMissing(const std::string& name) {
        std::lock_guard lock(mutex_);
        missing_[name] = true;
    }
    int feedHits() {
        std::lock_guard lock(mutex_);
        return feedHits_;
    }
    int imageHits(const std::string& name) {
        std::lock_guard lock(mutex_);
        return imageHits_[name];
    }
    int totalImageHits() {
        std::lock_guard lock(mutex_);
        int n = 0;
        for (const auto& [name, hits] : imageHits_) n += hits;
        return n;
    }
    // A colour per picture name, so tests can tell pictures apart.
    static uint32_t ColourOf(const std::string& name) {
        uint32_t h = 2166136261u;
        for (unsigned char c : name) h = (h ^ c) * 16777619u;
        return h | 0xff;
    }
    LoopbackServer& loopback() { return server_; }

private:
    LoopbackServer server_;
    std::mutex mutex_;
    std::string feed_ = R"({"slots":[]})";
    int feedStatus_ = 200;
    std::map<std::string, std::vector<uint8_t>> images_;
    std::map<std::string, bool> missing_;
    std::map<std::string, int> imageHits_;
    int feedHits_ = 0;
};

// The feed document for slots in the order given.
inline std::string FeedText(const std::vector<Slot>& slots) {
    nlohmann::json doc;
    doc["slots"] = nlohmann::json::array();
    for (const Slot& s : slots) doc["slots"].push_back({{"slotid", s.slotid}, {"adurl", s.adurl}, {"imgurl", s.imgurl}});
    return doc.dump();
}

// The main set reads its feed from the last entry to the first: this takes slots in that
// reading order and serves them reversed.
inline std::string MainFeedText(std::vector<Slot> readingOrder) {
    std::reverse(readingOrder.begin(), readingOrder.end());
    return FeedText(readingOrder);
}

// The Java side as the game sees it on a phone: PackageLister answering from lists the test
// sets. (The bridge itself is tested against a real Java VM in the JNI tests.)
class ListerBridge : public JavaBridge {
public:
    std::map<std::string, std::string> lists;  // prefix -> "name,name,"
    int listCalls = 0;
    bool AttachCurrentThread() override { return true; }
    JavaRef FindClass(std::string_view) override { return std::make_shared<int>(1); }
    JavaRef GetStaticObjectField(const JavaRef&, std::string_view, std::string_view) override {
        return std::make_shared<int>(2);
    }
    std::optional<std::string> CallStaticString(const JavaRef&, std::string_view method, std::string_view,
                                                std::span<const JavaArg> args) override {
        if (method != "GetPackageList" || args.size() != 2) return std::nullopt;
        ++listCalls;
        auto it = lists.find(std::get<std::string>(args[1]));
        return it == lists.end() ? std::string() : it->second;
    }
    std::optional<int32_t> CallStaticInt(const JavaRef&, std::string_view, std::string_view,
                                         std::span<const JavaArg>) override {
        return std::nullopt;
    }
    bool CallStaticVoid(const JavaRef&, std::string_view, std::string_view, std::span<const JavaArg>) override {
        return false;
    }
};

class PromoTest : public ::testing::Test {
protected:
    void SetUp() override { JarLoader::ResetStatics(); }
    void TearDown() override { JarLoader::ResetStatics(); }

    std::filesystem::path dataDir() const { return dir_.path() / dataFolderName_; }

    // Installed apps, as PackageLister reports them for the first prefix.
    void Install(const std::vector<std::string>& apps) {
        std::string list;
        for (const auto& app : apps) list += app + ",";
        java_->lists[manager_->firstPackagePrefix] = list;
    }

    // A game whose store is `store` (none: in memory), with the manager set up but not started.
    VUM_Manager* MakeGame(std::unique_ptr<Store> store = nullptr, HttpSettings http = {}) {
        GameOptions options;
        options.dataDir = dataDir();
        options.store = std::move(store);
        auto device = std::make_unique<HeadlessDevice>();
        device_ = device.get();
        options.device = std::move(device);
        options.http = std::move(http);
        options.seed = 7;
        auto java = std::make_unique<ListerBridge>();
        java_ = java.get();
        options.java = std::move(java);
        std::filesystem::create_directories(dataDir());
        manager_ = nullptr;
        game_.reset();
        JarLoader::ResetStatics();
        game_ = std::make_unique<Game>(std::move(options));
        capture_ = std::make_shared<CaptureSink>();
        game_->log().AddSink(capture_);
        return AddManager(debugLogging_);
    }
    // The back-screen set fetches the same pictures at the same time (both sets may): tests of
    // the main set alone point the other at a feed that is not there.
    VUM_Manager* MakeMainOnly() {
        MakeGame();
        manager_->VUM_AdURL_Backscreen = server_.loopback().Url("/no-such-feed");
        return manager_;
    }
    VUM_Manager* AddManager(bool debugLogging = true) {
        SceneObject* o = game_->CreateObject("VUM_Manager");
        manager_ = o->AddComponent<VUM_Manager>([&](VUM_Manager& m) {
            m.VUM_AdURL = server_.FeedUrl();
            m.VUM_AdURL_Backscreen = server_.FeedUrl();
            m.BundleID = "com.lanesplit.self";
            m.DebugLogging = debugLogging;
        });
        return manager_;
    }
    // Waiting on the network holds game time still: on a slow machine the manager's repeating
    // refresh (first after 1 s of game time) would otherwise fire in the middle of a wait.
    bool RunUntil(const std::function<bool()>& done, double seconds = 10) {
        return PumpUntil(*game_, done, seconds, 0.0);
    }
    bool MainReady() {
        return RunUntil([&] { return manager_->Main_VUMReady(); });
    }
    bool BothReady() {
        return RunUntil([&] { return manager_->Main_VUMReady() && manager_->Backscreen_VUMReady(); });
    }
    // Runs frames for a while without expecting anything (a set that must stay not ready).
    void RunFrames(int frames) {
        for (int i = 0; i < frames; ++i) {
            game_->Frame(1.0 / 60);
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
    }
    void Refresh(bool main = true) {
        if (main) {
            manager_->ResetMainBanners();
            ASSERT_TRUE(MainReady());
        } else {
            manager_->ResetBackscreenBanners();
            ASSERT_TRUE(RunUntil([&] { return manager_->Backscreen_VUMReady(); }));
        }
    }
    std::vector<std::string> FilesInData() const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dataDir()))
            if (e.is_regular_file()) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    TempDir dir_;
    PromoServer server_;
    std::unique_ptr<Game> game_;
    HeadlessDevice* device_ = nullptr;
    ListerBridge* java_ = nullptr;
    VUM_Manager* manager_ = nullptr;
    std::shared_ptr<CaptureSink> capture_;
    bool debugLogging_ = true;
    std::string dataFolderName_ = "data";
};

}  // namespace ls::test
