#pragma once
// House-ad banners of the publisher's other apps: downloads the promotion feed once per
// manager, picks the main banners (one per screen, rotating) and the back-screen banners
// (shuffled), leaves out installed apps, loads their pictures through a memory and file cache,
// and rebuilds both sets from the retained feed every 7 seconds.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/behaviour.h"
#include "core/http.h"
#include "core/picture.h"
#include "promo/feed_entry.h"
#include "promo/picture_disk_cache.h"
#include "promo/string_pool.h"
#include "promo/vum_grouping.h"

namespace ls {

using Texture = std::shared_ptr<const Picture>;

class VUM_Manager : public Behaviour {
public:
    LS_COMPONENT(VUM_Manager)

    static inline VUM_Manager* Instance = nullptr;

    std::string BundleID = "com.lanesplit.game";
    std::map<std::string, int32_t, std::less<>> CachedURLs;
    std::map<std::string, Texture, std::less<>> CachedTextures;
    bool Main_VUMReady() const { return mainReady_; }
    std::vector<int32_t> includedScreenIDs;
    std::string VUM_AdURL = "http://promo.lanesplit.invalid/ad/1.json";
    std::string VUM_AdURL_Backscreen = "http://promo.lanesplit.invalid/ad/1.json";
    std::vector<std::string> Main_BannerURLs;
    std::vector<std::string> Main_BannerImageURLs;
    std::vector<Texture> Main_BannerTextures;
    bool Backscreen_VUMReady() const { return backscreenReady_; }
    int32_t Backscreen_AdLimit = 3;
    std::vector<std::string> Backscreen_BannerURLs;
    std::vector<std::string> Backscreen_BannerImageURLs;
    std::vector<Texture> Backscreen_BannerTextures;
    const std::vector<std::string>& InstalledApps() const { return installedApps_; }
    void SetInstalledApps(std::vector<std::string> apps) { installedApps_ = std::move(apps); }
    double MainLastUpdated() const { return mainLastUpdated_; }
    double BackscreenLastUpdated() const { return backscreenLastUpdated_; }
    bool UseCaching = true;
    // Sink messages go to the log as debug lines while this is on (off in the game).
    bool DebugLogging = false;
    bool CacheCleanedThisSession = false;
    std::optional<nlohmann::json> BackscreenRootNode;
    std::optional<nlohmann::json> MainRootNode;
    bool isAd1 = false, isAd2 = false, isAd3 = false, isAd4 = false, isAd5 = false;
    // Pictures are kept at most this size (the largest a banner is drawn at); larger ones are
    // scaled down as they are decoded.
    int pictureMaxWidth = 512, pictureMaxHeight = 512;
    // Bytes of decoded pixels the memory cache holds; past it the least recently shown
    // picture goes first (the banner lists keep whatever they show).
    size_t memoryCacheBytes = size_t(16) << 20;
    // Bounds of the picture files in the data folder, and the free space they leave the save.
    DiskCacheLimits diskCache;
    // Prefixes of the publisher's package names, each ending in ".".
    std::string firstPackagePrefix = "com.lanesplit.";
    std::string secondPackagePrefix = "com.lanesplitgames.";

    void Wake() override;
    void Start() override;
    void Update() override;
    void OnRemoved() override;

    void ResetMainBanners();
    void ResetBackscreenBanners();
    // Downloads `URL` and lets it go; nothing looks at the result.
    void ProcessRequest(std::string URL);
    void FncStartBody() {}
    // Banner numbers are 1-based; a number outside the set gives no picture and the empty link.
    Texture GetAdTexture(int bannerIndex, bool isBackscreen);
    std::string GetAdURL(int bannerIndex, bool isBackscreen);

    bool NeedToDownload(const std::string& URL, int32_t TimeStamp);
    void SetCachedTexture(const std::string& URL, int32_t TimeStamp, Texture DLTexture);
    void CleanOldCacheData();
    void UpdateInstalledPackages();

    // The picture that stands for a banner whose own picture is not (yet) loaded: 100 × 100, clear.
    static Texture Placeholder();

private:
    struct ImageStep {
        Texture result;
        bool redo = false;
    };
    Routine FetchMainBanners(std::vector<bool> SkipInstalledCheck);
    Routine FetchBackscreenBanners(bool SkipInstalledCheck);
    Routine BannerImage(std::string url, bool main, bool allowFileCache, ImageStep& step);
    Routine RunRequest(std::string URL);
    void OnVUMComplete();
    void DebugLog(std::string_view Message);
    // The same for a message made of parts: put together only while the sink is on.
    template <class... Parts>
    void DebugLog(std::string_view first, const Parts&... rest) {
        if (DebugLogging) DebugLog((std::string(first) + ... + std::string(rest)));
    }
    bool IsInstalled(std::string_view adurl) const;
    bool IsOwnApp(std::string_view adurl) const;
    bool SaveSlotOf(int screen) const;
    static std::optional<nlohmann::json> ParseFeed(std::string_view text, bool reversed);
    // Parses a downloaded feed on the background worker; `out` is filled once the routine resumes.
    Routine ParseFeedOffThread(DownloadPtr feed, bool reversed, std::optional<nlohmann::json>& out);
    // The document's usable entries, into `out` (its room kept from pass to pass).
    static void ReadEntries(const nlohmann::json& root, std::vector<FeedEntry>& out);
    size_t GroupMainScreens(const std::vector<bool>& skip);
    void SelectMainBanners(const std::vector<bool>& skip);
    void SelectBackscreenBanners(bool SkipInstalledCheck);
    Routine LoadImages(bool main);
    // The picture the memory cache holds for an image URL at its timestamp, or none.
    Texture FromMemory(std::string_view imageUrl);

    void MarkShown(std::string_view URL);
    void PruneMemoryCache(const std::string& keep);

    std::vector<std::string> installedApps_;
    // A selection pass's working lists, kept so that every refresh reuses their room. The
    // entries view the kept documents and live only within one synchronous pass.
    std::vector<FeedEntry> mainEntries_, backscreenEntries_;
    std::vector<VUM_Grouping> groupings_;
    std::vector<std::string_view> backscreenKeys_;  // duplicate keys of the links collected
    StringPool spareStrings_;
    std::map<std::string, uint64_t, std::less<>> shownAt_;  // base URL -> when the cache last served it
    uint64_t shownClock_ = 0;
    size_t cachedBytes_ = 0;
    bool mainReady_ = false, backscreenReady_ = false;
    double mainLastUpdated_ = 0, backscreenLastUpdated_ = 0;
};

}  // namespace ls
