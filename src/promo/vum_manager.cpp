#include "promo/vum_manager.h"

#include <algorithm>
#include <array>

#include "core/game.h"
#include "core/http.h"
#include "core/image_decoder.h"
#include "core/keys.h"
#include "promo/cache_file_name.h"
#include "promo/jar_loader.h"

namespace ls {

namespace {

constexpr int kScreens = 9;  // screen digits 1 to 9
constexpr const char* kRerunSuffix = "(This is a re-run to include apps already installed)";

std::string SlotKey(int k) { return std::string(keys::kAdSlotPrefix) + std::to_string(k); }

}  // namespace

void VUM_Manager::DebugLog(std::string_view Message) {
    if (DebugLogging) log().Debug(Message);
}

Texture VUM_Manager::Placeholder() {
    static const Texture blank = BlankPicture(100, 100, 0xffffff00);
    return blank;
}

void VUM_Manager::Wake() {
    Instance = this;
    DebugLog("VUM Manager is awake!");
}

void VUM_Manager::OnRemoved() {
    if (Instance == this) Instance = nullptr;
}

void VUM_Manager::Start() {
    UpdateInstalledPackages();
    StartRoutine(FetchMainBanners({}));
    StartRoutine(FetchBackscreenBanners(false));
    InvokeRepeating("ResetMainBanners", 1, 7, [this] { ResetMainBanners(); });
    InvokeRepeating("ResetBackscreenBanners", 1, 7, [this] { ResetBackscreenBanners(); });
}

void VUM_Manager::Update() {
    if (game().input().GetKeyDown(Key::G)) ResetMainBanners();
}

void VUM_Manager::ResetMainBanners() {
    if (!mainReady_) return;
    DebugLog("Resetting main banners");
    mainReady_ = false;
    spareStrings_.Reclaim(Main_BannerURLs);
    spareStrings_.Reclaim(Main_BannerImageURLs);
    Main_BannerTextures.clear();
    StartRoutine(FetchMainBanners({}));
}

void VUM_Manager::ResetBackscreenBanners() {
    if (!backscreenReady_) return;
    DebugLog("Resetting backscreen banners");
    backscreenReady_ = false;
    spareStrings_.Reclaim(Backscreen_BannerURLs);
    spareStrings_.Reclaim(Backscreen_BannerImageURLs);
    Backscreen_BannerTextures.clear();
    StartRoutine(FetchBackscreenBanners(false));
}

void VUM_Manager::ProcessRequest(std::string URL) { StartRoutine(RunRequest(std::move(URL))); }

Routine VUM_Manager::RunRequest(std::string URL) {
    DownloadPtr request = game().http().Get(std::move(URL), DownloadKind::Bytes);
    co_await WaitFor(request);
}

bool VUM_Manager::IsInstalled(std::string_view adurl) const {
    return std::any_of(installedApps_.begin(), installedApps_.end(),
                       [&](const std::string& app) { return adurl.find(app) != std::string_view::npos; });
}

bool VUM_Manager::IsOwnApp(std::string_view adurl) const {
    return !BundleID.empty() && adurl.find(BundleID) != std::string_view::npos;
}

void VUM_Manager::ReadEntries(const nlohmann::json& root, std::vector<FeedEntry>& out) {
    out.clear();
    const auto slots = root.find("slots");
    if (slots == root.end() || !slots->is_array()) return;
    for (const auto& raw : *slots)
        if (auto entry = ReadFeedEntry(raw)) out.push_back(*entry);
}

bool VUM_Manager::SaveSlotOf(int screen) const {
    const std::array<bool, 5> flags = {isAd1, isAd2, isAd3, isAd4, isAd5};
    return screen >= 1 && screen <= 5 && flags[size_t(screen - 1)];
}

// A feed document ({"slots": [...]}), or none when the text is not JSON or has no "slots"
// array: such a feed is treated as a failed download.
std::optional<nlohmann::json> VUM_Manager::ParseFeed(std::string_view text, bool reversed) {
    nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) return std::nullopt;
    auto slots = parsed.find("slots");
    if (slots == parsed.end() || !slots->is_array()) return std::nullopt;
    nlohmann::json document = nlohmann::json::object();
    nlohmann::json& out = document["slots"] = nlohmann::json::array();
    if (reversed) {
        for (auto it = slots->rbegin(); it != slots->rend(); ++it)
            if (!it->is_null()) out.push_back(std::move(*it));
    } else {
        out = std::move(*slots);
    }
    return document;
}

// A megabyte of deep nesting takes a parser a good part of a second: never on the frame.
Routine VUM_Manager::ParseFeedOffThread(DownloadPtr feed, bool reversed, std::optional<nlohmann::json>& out) {
    auto parsed = std::make_shared<std::optional<nlohmann::json>>();
    // The download is finished and no longer changes: the worker may read its text.
    JobPtr job = game().worker().Run([feed, reversed, parsed] { *parsed = ParseFeed(feed->text(), reversed); });
    co_await WaitFor(job);
    out = std::move(*parsed);
}

Routine VUM_Manager::FetchMainBanners(std::vector<bool> SkipInstalledCheck) {
    const bool rerun = !SkipInstalledCheck.empty();
    DebugLog("Fetching main banners..", rerun ? kRerunSuffix : "");
    if (!MainRootNode) {
        DownloadPtr feed = game().http().Get(VUM_AdURL, DownloadKind::Text);
        co_await WaitFor(feed);
        if (feed->hasError()) co_return;
        co_await ParseFeedOffThread(feed, true, MainRootNode);
        if (!MainRootNode) co_return;
    }
    // From here to the images the pass runs in one go, so its entries' views stay valid.
    ReadEntries(*MainRootNode, mainEntries_);
    const size_t screens = GroupMainScreens(SkipInstalledCheck);

    // Screens left empty run once more with their installed filter off. A re-run never runs
    // again, so a screen that only promotes this app itself stays without a banner.
    if (!rerun) {
        std::vector<bool> skip;
        for (size_t g = 0; g < screens; ++g) {
            const VUM_Grouping& grouping = groupings_[g];
            if (!grouping.SlotIDs.empty()) continue;
            if (skip.empty()) skip.assign(kScreens, false);
            skip[size_t(grouping.ScreenID - 1)] = true;
            log().Debug("All games in slot installed (Main) Screen ID: " + std::to_string(grouping.ScreenID));
        }
        if (!skip.empty()) {
            StartRoutine(FetchMainBanners(std::move(skip)));
            co_return;
        }
    }

    SelectMainBanners(SkipInstalledCheck);
    co_await LoadImages(true);
    mainReady_ = true;
    mainLastUpdated_ = time().time;
    DebugLog("Main VUM marked as ready!");
    OnVUMComplete();
}

// The screen groupings of the main entries, in the order the screens first appear: the first
// `count` of groupings_ (the list keeps its room, and each grouping its list's, between passes).
size_t VUM_Manager::GroupMainScreens(const std::vector<bool>& skip) {
    auto eligible = [&](const FeedEntry& e) {
        if (IsOwnApp(e.adurl)) return false;
        return (!skip.empty() && skip[size_t(e.screen - 1)]) || !IsInstalled(e.adurl);
    };
    std::array<int, kScreens + 1> groupOf;
    groupOf.fill(-1);
    size_t count = 0;
    for (const FeedEntry& e : mainEntries_) {
        if (groupOf[size_t(e.screen)] < 0) {
            groupOf[size_t(e.screen)] = static_cast<int>(count);
            if (count == groupings_.size()) groupings_.emplace_back();
            groupings_[count].ScreenID = e.screen;
            groupings_[count].SlotIDs.clear();
            ++count;
        }
        if (eligible(e)) groupings_[size_t(groupOf[size_t(e.screen)])].SlotIDs.emplace_back(1, e.position);
    }
    return count;
}

// One eligible entry per screen: the one after the stored position when there is one, else
// the first; with the screen's isAd flag the new position is stored for the next fetch.
void VUM_Manager::SelectMainBanners(const std::vector<bool>& skip) {
    auto eligible = [&](const FeedEntry& e) {
        if (IsOwnApp(e.adurl)) return false;
        return (!skip.empty() && skip[size_t(e.screen - 1)]) || !IsInstalled(e.adurl);
    };
    std::array<int, kScreens + 1> eligibleCount{};
    for (const FeedEntry& e : mainEntries_)
        if (eligible(e)) ++eligibleCount[size_t(e.screen)];
    std::array<int, kScreens + 1> position, seen;
    position.fill(-1);
    seen.fill(0);
    for (const FeedEntry& e : mainEntries_) {
        if (!eligible(e)) continue;
        const size_t s = size_t(e.screen);
        if (position[s] < 0) {
            const int k = e.screen - 1;
            const int64_t next = int64_t(store().GetInt(SlotKey(k), 0)) + 1;
            position[s] = next >= 0 && next < eligibleCount[s] ? static_cast<int>(next) : 0;
            if (SaveSlotOf(e.screen)) store().SetInt(SlotKey(k), position[s]);
        } else {
            ++seen[s];
        }
        if (seen[s] == position[s]) {
            spareStrings_.Append(Main_BannerURLs, e.adurl);
            spareStrings_.Append(Main_BannerImageURLs, e.imgurl);
        }
    }
}

Routine VUM_Manager::FetchBackscreenBanners(bool SkipInstalledCheck) {
    DebugLog("Fetching backscreen banners..", SkipInstalledCheck ? kRerunSuffix : "");
    if (!BackscreenRootNode) {
        DownloadPtr feed = game().http().Get(VUM_AdURL_Backscreen, DownloadKind::Text);
        co_await WaitFor(feed);
        if (feed->hasError()) co_return;
        co_await ParseFeedOffThread(feed, false, BackscreenRootNode);
        if (!BackscreenRootNode) co_return;
    }
    ReadEntries(*BackscreenRootNode, backscreenEntries_);
    SelectBackscreenBanners(SkipInstalledCheck);
    const int count = static_cast<int>(Backscreen_BannerURLs.size());
    if (!SkipInstalledCheck && count < Backscreen_AdLimit) {
        DebugLog("Less than ", std::to_string(Backscreen_AdLimit), " games in slot installed (Backscreen)");
        StartRoutine(FetchBackscreenBanners(true));
        co_return;
    }
    for (int i = 0; i < count; ++i) {
        const int r = game().random().Range(i, count);
        std::swap(Backscreen_BannerURLs[size_t(i)], Backscreen_BannerURLs[size_t(r)]);
        std::swap(Backscreen_BannerImageURLs[size_t(i)], Backscreen_BannerImageURLs[size_t(r)]);
    }
    co_await LoadImages(false);
    backscreenReady_ = true;
    backscreenLastUpdated_ = time().time;
    DebugLog("Backscreen VUM marked as ready!");
    OnVUMComplete();
}

// Every eligible entry once: installed apps left out unless told otherwise, and any entry whose
// link holds the duplicate key of a link already collected (a re-run's lists hold the first
// pass's links, so it adds only what the installed filter kept out).
void VUM_Manager::SelectBackscreenBanners(bool SkipInstalledCheck) {
    // The lists do not move while the pass collects, so the keys may view their links.
    Backscreen_BannerURLs.reserve(Backscreen_BannerURLs.size() + backscreenEntries_.size());
    Backscreen_BannerImageURLs.reserve(Backscreen_BannerImageURLs.size() + backscreenEntries_.size());
    backscreenKeys_.clear();
    for (const std::string& link : Backscreen_BannerURLs)
        if (const auto key = DuplicateKey(link)) backscreenKeys_.push_back(*key);
    for (const FeedEntry& e : backscreenEntries_) {
        log().Debug(std::to_string(e.screen));
        // A link needs a duplicate key; an empty one would match every later link.
        const auto key = DuplicateKey(e.adurl);
        if (!key || key->empty()) continue;
        if (!SkipInstalledCheck && IsInstalled(e.adurl)) continue;
        const bool duplicate = std::any_of(backscreenKeys_.begin(), backscreenKeys_.end(), [&](std::string_view kept) {
            return e.adurl.find(kept) != std::string_view::npos;
        });
        if (duplicate) continue;
        spareStrings_.Append(Backscreen_BannerURLs, e.adurl);
        spareStrings_.Append(Backscreen_BannerImageURLs, e.imgurl);
        backscreenKeys_.push_back(*key);
    }
}

// Pictures for the banners that can show: the main banners (those in includedScreenIDs when
// it is not empty), or the first Backscreen_AdLimit back-screen banners. Then the end of the frame.
Routine VUM_Manager::LoadImages(bool main) {
    const std::vector<std::string>& urls = main ? Main_BannerImageURLs : Backscreen_BannerImageURLs;
    const size_t count = main ? urls.size() : std::min(urls.size(), size_t(std::max(Backscreen_AdLimit, 0)));
    for (size_t i = 0; i < count; ++i) {
        const bool included = !main || includedScreenIDs.empty() ||
                              std::find(includedScreenIDs.begin(), includedScreenIDs.end(), int32_t(i + 1)) !=
                                  includedScreenIDs.end();
        if (main) Main_BannerTextures.push_back(Placeholder());
        Texture picture = Placeholder();
        if (Texture cached = included ? FromMemory(urls[i]) : nullptr) {
            picture = std::move(cached);
        } else if (included) {
            // A corrupt cache file is deleted and the same index done again, from the network.
            ImageStep step;
            for (bool allowFile = true;; allowFile = false) {
                step = {};
                co_await BannerImage(urls[i], main, allowFile, step);
                if (!step.redo) break;
            }
            if (step.result) picture = step.result;
        }
        if (main) {
            Main_BannerTextures[i] = picture;
        } else {
            Backscreen_BannerTextures.push_back(picture);
            log().Debug("test>>>>>>" + std::to_string(Backscreen_BannerTextures.size()));
        }
    }
    co_await EndOfFrame{};
}

void VUM_Manager::OnVUMComplete() {
    DebugLog("A set of VUM ads has completed loading!");
    UpdateInstalledPackages();
    if (mainReady_ && backscreenReady_ && !CacheCleanedThisSession) CleanOldCacheData();
}

Texture VUM_Manager::GetAdTexture(int bannerIndex, bool isBackscreen) {
    const std::string side = isBackscreen ? "True" : "False";
    log().Debug("GetAdTexture requested! bannerIndex:" + std::to_string(bannerIndex) + ", isBackscreen:" + side);
    log().Debug("COUNT IS>>>>>>>>>>>>>>" + std::to_string(Backscreen_BannerTextures.size()));
    const auto& list = isBackscreen ? Backscreen_BannerTextures : Main_BannerTextures;
    if (bannerIndex < 1 || size_t(bannerIndex) > list.size()) return nullptr;
    return list[size_t(bannerIndex - 1)];
}

std::string VUM_Manager::GetAdURL(int bannerIndex, bool isBackscreen) {
    log().Debug("BannerIndex>>>>>>>>>>>" + std::to_string(bannerIndex));
    DebugLog("GetAdURL requested! bannerIndex:" + std::to_string(bannerIndex) +
             ", isBackscreen:" + (isBackscreen ? "True" : "False"));
    const auto& list = isBackscreen ? Backscreen_BannerURLs : Main_BannerURLs;
    size_t limit = list.size();
    if (isBackscreen) limit = std::min(limit, size_t(std::max(Backscreen_AdLimit, 0)));
    std::string url;
    if (bannerIndex >= 1 && size_t(bannerIndex) <= limit) url = list[size_t(bannerIndex - 1)];
    DebugLog("GetAdURL return URL: " + url);
    return url;
}

namespace {

std::string Trim(std::string_view s) {
    const size_t begin = s.find_first_not_of(" \t\r\n\f\v");
    if (begin == std::string_view::npos) return {};
    const size_t end = s.find_last_not_of(" \t\r\n\f\v");
    return std::string(s.substr(begin, end - begin + 1));
}

}  // namespace

void VUM_Manager::UpdateInstalledPackages() {
    DebugLog("Updating Installed packages!");
    installedApps_.clear();
    const std::string a = JarLoader::GetPackageList(game(), firstPackagePrefix);
    const std::string b = JarLoader::GetPackageList(game(), secondPackagePrefix);
    if (a.empty() && b.empty()) {
        DebugLog("Installed package list was null or empty!");
        return;
    }
    for (const std::string& list : {a, b}) {
        if (list.empty()) continue;
        std::string names = Trim(list);
        if (!names.empty() && names.back() == ',') names.pop_back();  // each name ends in ","
        std::vector<std::string> pieces;
        for (size_t start = 0; start <= names.size();) {
            const size_t comma = std::min(names.find(',', start), names.size());
            // A blank name would match every link, so it is left out with the empty ones.
            if (std::string piece = Trim(std::string_view(names).substr(start, comma - start)); !piece.empty())
                pieces.push_back(std::move(piece));
            start = comma + 1;
        }
        if (pieces.empty()) {
            log().Debug("Installed package array length was 0");
            continue;
        }
        installedApps_.insert(installedApps_.end(), pieces.begin(), pieces.end());
    }
}

}  // namespace ls
