// The banner picture cache of VUM_Manager: memory first, then dated files directly in the
// persistent data folder, then the network; and the purge of files unused for 30 days.
#include <filesystem>

#include "core/data_folder.h"
#include "core/device.h"
#include "core/game.h"
#include "core/http.h"
#include "promo/picture_disk_cache.h"
#include "promo/cache_file_name.h"
#include "promo/vum_manager.h"

namespace ls {

namespace {
// 30 days in ticks of 100 ns.
constexpr int64_t kCacheLifetimeTicks = 25'920'000'000'000;
}  // namespace

bool VUM_Manager::NeedToDownload(const std::string& URL, int32_t TimeStamp) {
    auto it = CachedURLs.find(URL);
    if (it != CachedURLs.end() && it->second == TimeStamp) {
        DebugLog("Don't need to re-download " + URL + " because we have it stored in a list and the timestamp is up to date!");
        return false;
    }
    if (it != CachedURLs.end()) {
        DebugLog("We need to re-download " + URL + " because it's out of date!");
    } else {
        DebugLog("We need to download " + URL + " because we haven't cached it yet!");
    }
    return true;
}

namespace {
size_t BytesOf(const Texture& picture) { return picture ? picture->rgba.size() : 0; }
}  // namespace

void VUM_Manager::SetCachedTexture(const std::string& URL, int32_t TimeStamp, Texture DLTexture) {
    Texture& slot = CachedTextures[URL];
    cachedBytes_ -= std::min(cachedBytes_, BytesOf(slot));
    slot = std::move(DLTexture);
    cachedBytes_ += BytesOf(slot);
    CachedURLs[URL] = TimeStamp;
    MarkShown(URL);
    PruneMemoryCache(URL);
}

void VUM_Manager::MarkShown(std::string_view URL) {
    if (auto it = shownAt_.find(URL); it != shownAt_.end()) {
        it->second = ++shownClock_;
    } else {
        shownAt_.emplace(std::string(URL), ++shownClock_);
    }
}

// A refresh finds most pictures here: looked up by views, it makes no strings.
Texture VUM_Manager::FromMemory(std::string_view imageUrl) {
    const std::string_view base = BaseUrlView(imageUrl);
    const auto stamp = CachedURLs.find(base);
    if (stamp == CachedURLs.end() || stamp->second != UrlTimeStamp(imageUrl)) return nullptr;
    const auto picture = CachedTextures.find(base);
    if (picture == CachedTextures.end() || !picture->second) return nullptr;
    DebugLog("Don't need to re-download ", base,
             " because we have it stored in a list and the timestamp is up to date!");
    MarkShown(base);
    return picture->second;
}

// Least recently shown first, until the pictures fit their bytes; the one just stored stays.
void VUM_Manager::PruneMemoryCache(const std::string& keep) {
    while (cachedBytes_ > memoryCacheBytes && CachedTextures.size() > 1) {
        auto oldest = shownAt_.end();
        for (auto it = shownAt_.begin(); it != shownAt_.end(); ++it)
            if (it->first != keep && (oldest == shownAt_.end() || it->second < oldest->second)) oldest = it;
        if (oldest == shownAt_.end()) return;
        const std::string url = oldest->first;
        shownAt_.erase(oldest);
        if (auto it = CachedTextures.find(url); it != CachedTextures.end()) {
            cachedBytes_ -= std::min(cachedBytes_, BytesOf(it->second));
            CachedTextures.erase(it);
        }
        CachedURLs.erase(url);
    }
}

// One banner picture. Ends with step.result set, or with step.redo when a cache file failed
// to load (it is deleted, and the caller does the same picture again without the file cache).
Routine VUM_Manager::BannerImage(std::string url, bool main, bool allowFileCache, ImageStep& step) {
    const std::string base = BaseUrl(url);
    const int32_t VUMTimeStamp = UrlTimeStamp(url);
    if (!NeedToDownload(base, VUMTimeStamp)) {
        step.result = CachedTextures[base];
        MarkShown(base);
        co_return;
    }
    DebugLog((main ? "Re-downloading (main) " : "Re-downloading (backscreen) ") + base);
    // The file-name messages are sink messages for the main set and debug lines for the other.
    auto note = [&](const std::string& message) { main ? DebugLog(message) : log().Debug(message); };
    const CacheFileName name = MakeCacheFileName(base, VUMTimeStamp);
    note("Filename: " + name.name);
    note("Filetype: " + name.extension);
    note("FullFilename: " + name.fileName);
    // Only names the purge knows as the cache's go to disk; any other picture stays in memory.
    const bool haveFolder = !game().dataDir().empty() && IsCacheFileName(name.fileName);
    std::error_code ec;
    const std::filesystem::path folderPath = haveFolder ? std::filesystem::absolute(game().dataDir(), ec) : "";
    std::string LocalName = haveFolder ? (folderPath / name.fileName).string() : std::string();
    note("LocalName: " + LocalName);
    DataFolder folder(folderPath);
    bool NeedToRewrite = false;
    const bool FileExists = haveFolder && folder.Exists(name.fileName);

    ImageLimits limits;
    limits.fitWidth = pictureMaxWidth;
    limits.fitHeight = pictureMaxHeight;
    DownloadPtr request;
    if (FileExists && UseCaching && allowFileCache) {
        DebugLog(main ? "A local file was found and caching is enabled! (Main)"
                      : "A local file was found and caching is enabled!");
        request = game().http().GetImage(FileUrl(LocalName), limits);
    } else {
        DebugLog((main ? "Re-downloading (main) banner from URL: " : "Re-downloading banner from URL: ") + url);
        request = game().http().GetImage(RequestUrl(url), limits);
        NeedToRewrite = true;
    }
    co_await WaitFor(request);

    const std::string tag = main ? "VUM Image (Main)" : "VUM Image (Backscreen)";
    // Every file operation from here runs on the background worker; the routine waits for it,
    // the frame does not. (Each job is named before it is awaited: a temporary in an await
    // expression is not safe with every compiler.)
    if (request->hasError()) {
        DebugLog(tag + " Error: " + request->error());
        if (!NeedToRewrite) {
            DebugLog(tag + " is corrupt and will be deleted!");
            JobPtr deleting = game().worker().Run([folder, file = name.fileName]() mutable { folder.Delete(file); });
            co_await WaitFor(deleting);
            step.redo = true;
            co_return;
        }
        // An error page is not a picture: nothing is written, and the placeholder stands in
        // for this manager's life, so the same picture is not fetched over and over.
        SetCachedTexture(base, VUMTimeStamp, Placeholder());
        step.result = Placeholder();
        co_return;
    }
    if (NeedToRewrite) {
        if (haveFolder) {
            DebugLog(tag + " WritingAllBytes!");
            auto written = std::make_shared<CacheWrite>(CacheWrite::Failed);
            // The finished download no longer changes, so the worker reads its bytes in place.
            JobPtr writing = game().worker().Run(
                [folder, file = name.fileName, request, limits = diskCache, written]() mutable {
                    *written = WriteCacheFile(folder, file, request->bytes(), limits);
                });
            co_await WaitFor(writing);
            if (*written != CacheWrite::Written)
                log().Error(tag + " did not keep " + LocalName + ": " + CacheWriteProblem(*written));
        }
    } else {
        DebugLog(tag + " SettingLastWriteTime!");
        auto touched = std::make_shared<bool>(false);
        JobPtr touching = game().worker().Run([folder, file = name.fileName, touched]() mutable {
            *touched = folder.SetLastWriteTime(file, std::chrono::system_clock::now());
        });
        co_await WaitFor(touching);
        if (!*touched)
            DebugLog(tag + " File IO Exception with set last write time: could not set the time of " + LocalName);
    }
    SetCachedTexture(base, VUMTimeStamp, request->picture());
    step.result = request->picture();
}

void VUM_Manager::CleanOldCacheData() {
    DebugLog("Cleaning old cache data!");
    CacheCleanedThisSession = true;
    if (game().dataDir().empty()) {
        DebugLog("Application data path was null or empty!");
        return;
    }
    DataFolder folder(game().dataDir());
    const std::vector<std::string> files = folder.ListFiles();
    if (files.empty()) {
        DebugLog("No files found in data directory! (Probably a clean install)");
        return;
    }
    const int64_t now = game().device().NowTicks();
    for (const std::string& file : files) {
        // The folder may be shared (a player's documents): only our own files are ours to purge.
        if (!IsCacheFileName(file) && !DataFolder::IsWriteLeftover(file)) continue;
        const auto written = folder.LastWriteTime(file);
        if (written && now >= LocalTicksAt(*written) + kCacheLifetimeTicks) folder.Delete(file);
    }
}

}  // namespace ls
