// The banner picture cache: memory, dated files directly in the data folder, the network, and
// the purge of files unused for 30 days.
#include <chrono>
#include <fstream>

#include "core/data_folder.h"
#include "core/device.h"
#include "core/sqlite_store.h"
#include "promo/cache_file_name.h"
#include "promo/picture_disk_cache.h"
#include "promo/promo_fixture.h"

namespace ls::test {
namespace {

namespace fs = std::filesystem;

struct NameCase {
    std::string url;
    int32_t timeStamp;
    std::string fileName;
};

TEST(CacheFileNameTest, TimestampsAndCleanNames) {
    const std::vector<NameCase> cases = {
        {"http://h/img/race.png?42", 42, "race_42.png"},
        {"http://h/img/race.png", 0, "race_0.png"},
        {"http://h/img/race.png?", 0, "race_0.png"},
        {"http://h/img/race.png?soon", 0, "race_0.png"},
        {"http://h/img/race.png?  -7 ", -7, "race_-7.png"},
        {"http://h/img/race.png?+8", 8, "race_8.png"},
        {" http://h/img/race.png ? 12 ", 12, "race_12.png"},
        {"http://h/img/race.png?99999999999", 0, "race_0.png"},
        {"http://h/img/race.png?12?34", 12, "race_12.png"},
        {"http://h/img/banner.big.jpg?3", 3, "banner.big_3.jpg"},
        {"http://h/img/noext?5", 5, "noext_5"},
        {"http://h/img/../../x.png?1", 1, "x_1.png"},
        {"http://h/img/%2e%2e%2fx.png?1", 1, "2e2e2fx_1.png"},
        {"http://h/img/.hidden.png?1", 1, "hidden_1.png"},
        {"http://h/img/..png?1", 1, "image_1.png"},
        {"http://h/img/a..b.png?1", 1, "a.b_1.png"},
        {"http://h/img/?1", 1, "image_1"},
        {"http://h/img/x.p%2fng?1", 1, "x_1"},
        {"http://h/img/sp ace;rm -rf $HOME.png", 0, "spacerm-rfHOME_0.png"},
        {"http://h/img/" + std::string(500, 'n') + ".png?2", 2, std::string(kMaxNameLength, 'n') + "_2.png"},
        {"file:///etc/passwd", 0, "passwd_0"},
        {"C:\\games\\evil.png", 0, "evil_0.png"},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(UrlTimeStamp(c.url), c.timeStamp);
        const CacheFileName name = MakeCacheFileName(BaseUrl(c.url), UrlTimeStamp(c.url));
        EXPECT_EQ(name.fileName, c.fileName);
        EXPECT_TRUE(DataFolder::IsSafeName(name.fileName));
        EXPECT_NE(name.fileName.front(), '.');
    }
}

TEST(CacheFileNameTest, RequestsGoWithoutWhiteSpaceAroundTheTimestamp) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"http://h/img/race.png? 12 ", "http://h/img/race.png?12"},
        {" http://h/img/race.png ?\t12\n", "http://h/img/race.png?12"},
        {"http://h/img/race.png?12", "http://h/img/race.png?12"},
        {"http://h/img/race.png", "http://h/img/race.png"},
        {"http://h/img/race.png?12?34", "http://h/img/race.png?12?34"},
    };
    for (const auto& [url, request] : cases) EXPECT_EQ(RequestUrl(url), request) << url;
}

struct DiskBoundCase {
    std::string name;
    DiskCacheLimits limits;
    std::vector<std::string> kept;  // of old_1, mid_1, new_1 (10 bytes each, oldest first) and in_1
    CacheWrite result = CacheWrite::Written;
};

// The cache's files stay within their bytes and count, the oldest written going first; other
// files are neither counted nor deleted; and a write never takes the disk's last free space.
TEST(PictureDiskCacheTest, WritesMakeRoomOldestFirstAndLeaveTheDiskItsMargin) {
    const uint64_t kHuge = uint64_t(1) << 62;
    const std::vector<DiskBoundCase> cases = {
        {"room for all", {1000, 10, 0}, {"in_1.png", "mid_1.png", "new_1.png", "old_1.png"}},
        {"four files at most: nothing goes", {1000, 4, 0}, {"in_1.png", "mid_1.png", "new_1.png", "old_1.png"}},
        {"three files at most: the oldest goes", {1000, 3, 0}, {"in_1.png", "mid_1.png", "new_1.png"}},
        {"one file at most", {1000, 1, 0}, {"in_1.png"}},
        {"25 bytes at most: two go", {25, 10, 0}, {"in_1.png", "new_1.png"}},
        {"a picture over the byte bound is not written", {5, 10, 0}, {"mid_1.png", "new_1.png", "old_1.png"},
         CacheWrite::TooLarge},
        {"no room left on the disk above the margin", {1000, 10, kHuge}, {"mid_1.png", "new_1.png", "old_1.png"},
         CacheWrite::DiskLow},
    };
    for (const DiskBoundCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        DataFolder folder(dir.path());
        const auto now = std::chrono::system_clock::now();
        int age = 3;
        for (const char* name : {"old_1.png", "mid_1.png", "new_1.png"}) {
            ASSERT_TRUE(folder.WriteAllBytes(name, std::vector<uint8_t>(10, 1)));
            ASSERT_TRUE(folder.SetLastWriteTime(name, now - std::chrono::hours(age--)));
        }
        ASSERT_TRUE(folder.WriteAllBytes("notes.txt", std::vector<uint8_t>(500, 2)));  // not the cache's
        ASSERT_TRUE(folder.SetLastWriteTime("notes.txt", now - std::chrono::hours(100)));
        EXPECT_EQ(WriteCacheFile(folder, "in_1.png", std::vector<uint8_t>(10, 3), c.limits), c.result);
        std::vector<std::string> kept = folder.ListFiles();
        const auto notes = std::find(kept.begin(), kept.end(), "notes.txt");
        ASSERT_NE(notes, kept.end());
        kept.erase(notes);
        EXPECT_EQ(kept, c.kept);
    }
    // Writing a file again replaces it: the old copy is not counted against the new one.
    TempDir dir;
    DataFolder folder(dir.path());
    ASSERT_TRUE(folder.WriteAllBytes("a_1.png", std::vector<uint8_t>(10, 1)));
    EXPECT_EQ(WriteCacheFile(folder, "a_1.png", std::vector<uint8_t>(10, 2), {10, 1, 0}), CacheWrite::Written);
    EXPECT_EQ(folder.ReadAllBytes("a_1.png"), std::vector<uint8_t>(10, 2));
}

class ImageCacheTest : public PromoTest {
protected:
    Slot S(const std::string& slotid, const std::string& image) {
        return {slotid, "market://details?id=com." + slotid, server_.ImageUrl(image)};
    }
    void ServeOneBanner(const std::string& image) { server_.SetFeed(MainFeedText({S("11", image)})); }
    fs::file_time_type TimeOf(const std::string& name) { return fs::last_write_time(dataDir() / name); }
    void Age(const std::string& name, std::chrono::hours by) {
        fs::last_write_time(dataDir() / name, fs::last_write_time(dataDir() / name) - by);
    }
};

TEST_F(ImageCacheTest, DownloadWritesTheDatedFileAndAReloadUsesIt) {
    ServeOneBanner("race.png?42");
    MakeMainOnly();
    ASSERT_TRUE(MainReady());
    EXPECT_EQ(server_.imageHits("race.png"), 1);
    ASSERT_TRUE(fs::exists(dataDir() / "race_42.png"));
    const auto written = TimeOf("race_42.png");
    const Texture downloaded = manager_->Main_BannerTextures.at(0);
    ASSERT_EQ(downloaded->width, 4);
    EXPECT_EQ(manager_->CachedURLs.at(server_.ImageUrl("race.png")), 42);

    // A second fetch of the same manager: memory only, no request and no file touched.
    Age("race_42.png", std::chrono::hours(1));
    const auto aged = TimeOf("race_42.png");
    Refresh();
    EXPECT_EQ(manager_->Main_BannerTextures.at(0), downloaded);
    EXPECT_EQ(server_.imageHits("race.png"), 1);
    EXPECT_EQ(TimeOf("race_42.png"), aged);
    EXPECT_FALSE(capture_->Contains("SettingLastWriteTime"));

    // A new manager (the next run): the file is read and its time refreshed.
    MakeMainOnly();
    ASSERT_TRUE(MainReady());
    EXPECT_EQ(server_.imageHits("race.png"), 1);
    EXPECT_TRUE(capture_->Contains("A local file was found and caching is enabled! (Main)"));
    EXPECT_TRUE(capture_->Contains("VUM Image (Main) SettingLastWriteTime!"));
    EXPECT_GT(TimeOf("race_42.png"), aged);
    EXPECT_EQ(manager_->Main_BannerTextures.at(0)->rgba, downloaded->rgba);
    (void)written;
}

// The next run reads the picture from its file, whatever characters the folder's path holds.
TEST_F(ImageCacheTest, AFolderWithUrlCharactersInItsPathUsesItsCache) {
    for (const std::string folder : {"per%25cent", "what?", "hash#tag", "with space", "all %?# of them"}) {
        SCOPED_TRACE(folder);
        dataFolderName_ = folder;
        const std::string image = "race" + std::to_string(server_.totalImageHits()) + ".png";
        ServeOneBanner(image + "?42");
        MakeMainOnly();
        ASSERT_TRUE(MainReady());
        ASSERT_EQ(server_.imageHits(image), 1);
        MakeMainOnly();
        ASSERT_TRUE(MainReady());
        EXPECT_EQ(server_.imageHits(image), 1) << "downloaded again";
        EXPECT_TRUE(capture_->Contains("A local file was found and caching is enabled! (Main)"));
        EXPECT_FALSE(capture_->Contains("is corrupt and will be deleted!"));
        EXPECT_EQ(manager_->Main_BannerTextures.at(0)->width, 4);
    }
}

// White space around the timestamp is no part of the address asked for.
TEST_F(ImageCacheTest, WhiteSpaceAroundTheTimestampIsTrimmedBeforeTheRequest) {
    for (const std::string query : {"? 12 ", "?12\t", " ?12", "?\n12"}) {
        SCOPED_TRACE(query);
        const std::string image = "race" + std::to_string(server_.totalImageHits()) + ".png";
        ServeOneBanner(image + query);
        MakeMainOnly();
        ASSERT_TRUE(MainReady());
        EXPECT_EQ(server_.imageHits(image), 1);
        EXPECT_EQ(manager_->Main_BannerTextures.at(0)->width, 4);
        EXPECT_TRUE(fs::exists(dataDir() / (image.substr(0, image.size() - 4) + "_12.png")));
    }
}

// Pictures are kept at the size a banner is drawn at, whether they come from the network or a file.
TEST_F(ImageCacheTest, PicturesAreScaledDownToTheBannerSize) {
    server_.SetImage("big.png", SolidPng(1000, 400, 0x336699ff));
    ServeOneBanner("big.png?3");
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "downloaded" : "from its file");
        MakeMainOnly();
        manager_->pictureMaxWidth = manager_->pictureMaxHeight = 250;
        ASSERT_TRUE(MainReady());
        EXPECT_EQ(server_.imageHits("big.png"), 1);
        const Texture picture = manager_->Main_BannerTextures.at(0);
        EXPECT_EQ(picture->width, 250);
        EXPECT_EQ(picture->height, 100);
        EXPECT_EQ(picture->rgba[0], 0x33);
    }
    EXPECT_EQ(DataFolder(dataDir()).ReadAllBytes("big_3.png"), SolidPng(1000, 400, 0x336699ff));  // kept as sent
}

// The memory cache holds its bytes of pictures; the least recently shown goes first.
TEST_F(ImageCacheTest, MemoryCacheKeepsToItsBytesLeastRecentlyShownFirst) {
    server_.SetFeed(MainFeedText({S("11", "a.png?1"), S("21", "b.png?1")}));
    MakeMainOnly();
    manager_->memoryCacheBytes = 2 * 4 * 2 * 4;  // two of the server's 4 x 2 pictures
    ASSERT_TRUE(MainReady());
    EXPECT_EQ(manager_->CachedTextures.size(), 2u);
    // a is shown again (from memory), then c arrives: b, shown longest ago, makes room.
    manager_->MainRootNode =
        nlohmann::json::parse(MainFeedText({S("11", "a.png?1"), S("21", "c.png?1")}));
    Refresh();
    EXPECT_EQ(server_.imageHits("a.png"), 1);
    EXPECT_EQ(server_.imageHits("c.png"), 1);
    EXPECT_EQ(manager_->CachedTextures.size(), 2u);
    EXPECT_EQ(manager_->CachedTextures.count(server_.ImageUrl("a.png")), 1u);
    EXPECT_EQ(manager_->CachedTextures.count(server_.ImageUrl("b.png")), 0u);
    EXPECT_EQ(manager_->CachedURLs.count(server_.ImageUrl("b.png")), 0u);
    // b again: read back (from its file), and a, now the longest ago, goes.
    manager_->MainRootNode = nlohmann::json::parse(MainFeedText({S("11", "c.png?1"), S("21", "b.png?1")}));
    Refresh();
    EXPECT_EQ(manager_->CachedTextures.count(server_.ImageUrl("a.png")), 0u);
    EXPECT_EQ(manager_->CachedTextures.size(), 2u);
    EXPECT_EQ(manager_->Main_BannerTextures.at(1)->width, 4);
}

// The manager keeps its files within its disk bounds, and says so when a picture is not kept.
TEST_F(ImageCacheTest, TheFilesOnDiskKeepToTheirBounds) {
    server_.SetFeed(MainFeedText({S("11", "a.png?1"), S("21", "b.png?1"), S("31", "c.png?1")}));
    MakeMainOnly();
    manager_->diskCache.maxFiles = 2;
    ASSERT_TRUE(MainReady());
    EXPECT_EQ(FilesInData().size(), 2u) << testing::PrintToString(FilesInData());
    EXPECT_TRUE(fs::exists(dataDir() / "c_1.png"));  // the newest stays

    server_.SetFeed(MainFeedText({S("11", "d.png?1")}));
    MakeMainOnly();
    manager_->diskCache.freeMarginBytes = uint64_t(1) << 62;  // more than any disk has free
    ASSERT_TRUE(MainReady());
    EXPECT_EQ(manager_->Main_BannerTextures.at(0)->width, 4);  // shown all the same
    EXPECT_FALSE(fs::exists(dataDir() / "d_1.png"));
    EXPECT_TRUE(capture_->Contains("did not keep"));
    EXPECT_TRUE(capture_->Contains("the disk is nearly full"));
}

TEST_F(ImageCacheTest, ANewTimestampDownloadsAgainUnderANewName) {
    ServeOneBanner("race.png?42");
    MakeMainOnly();
    ASSERT_TRUE(MainReady());
    ServeOneBanner("race.png?43");
    MakeMainOnly();
    ASSERT_TRUE(MainReady());
    EXPECT_EQ(server_.imageHits("race.png"), 2);
    EXPECT_TRUE(fs::exists(dataDir() / "race_42.png"));  // stays until it is 30 days old
    EXPECT_TRUE(fs::exists(dataDir() / "race_43.png"));
}

TEST_F(ImageCacheTest, ACorruptCacheFileIsDeletedAndDownloadedAgain) {
    ServeOneBanner("race.png?42");
    fs::create_directories(dataDir());
    std::ofstream(dataDir() / "race_42.png") << "not a picture at all";
    MakeMainOnly();
    ASSERT_TRUE(MainReady());
    EXPECT_TRUE(capture_->Contains("VUM Image (Main) Error: "));
    EXPECT_TRUE(capture_->Contains("VUM Image (Main) is corrupt and will be deleted!"));
    EXPECT_EQ(server_.imageHits("race.png"), 1);
    EXPECT_EQ(manager_->Main_BannerTextures.at(0)->width, 4);
    EXPECT_EQ(DataFolder(dataDir()).ReadAllBytes("race_42.png"), SolidPng(4, 2, PromoServer::ColourOf("race.png")));
}

// An error page is not a picture: it is not written, and the placeholder stands in for it for
// the manager's life, so it is not asked for again at every refresh.
TEST_F(ImageCacheTest, AFailedDownloadIsNotCachedOnDiskNorRetried) {
    server_.SetMissing("gone.png");
    server_.SetFeed(MainFeedText({S("11", "gone.png?5")}));
    MakeMainOnly();
    ASSERT_TRUE(MainReady());
    EXPECT_EQ(manager_->Main_BannerTextures.at(0), VUM_Manager::Placeholder());
    EXPECT_TRUE(capture_->Contains("VUM Image (Main) Error: HTTP 404"));
    EXPECT_FALSE(capture_->Contains("WritingAllBytes"));
    EXPECT_TRUE(FilesInData().empty());
    for (int i = 0; i < 3; ++i) Refresh();
    EXPECT_EQ(server_.imageHits("gone.png"), 1);
}

TEST_F(ImageCacheTest, BothSetsShareTheMemoryCache) {
    server_.SetFeed(FeedText({S("11", "shared.png?1"), S("12", "b.png?1"), S("13", "c.png?1")}));
    MakeGame();
    ASSERT_TRUE(BothReady());
    EXPECT_EQ(server_.imageHits("shared.png"), 1);
    EXPECT_EQ(manager_->CachedTextures.size(), 3u);
}

struct PurgeCase {
    std::string name;
    int64_t ageTicks;  // how long before "now" the file was last written
    bool deleted;
};

TEST_F(ImageCacheTest, PurgeDeletesCacheFilesThirtyDaysOld) {
    constexpr int64_t kThirtyDays = 25'920'000'000'000;
    const std::vector<PurgeCase> cases = {
        {"exactly 30 days", kThirtyDays, true},
        {"a tick younger", kThirtyDays - 1, false},
        {"a year", kThirtyDays * 12, true},
        {"today", 0, false},
    };
    for (const PurgeCase& c : cases) {
        SCOPED_TRACE(c.name);
        MakeGame();
        DataFolder folder(dataDir());
        ASSERT_TRUE(folder.WriteAllBytes("old_1.png", std::vector<uint8_t>{1, 2, 3}));
        const auto written = std::chrono::system_clock::now() - std::chrono::hours(24 * 400);
        ASSERT_TRUE(folder.SetLastWriteTime("old_1.png", written));
        device_->fixedTicks = LocalTicksAt(*folder.LastWriteTime("old_1.png")) + c.ageTicks;
        manager_->CleanOldCacheData();
        EXPECT_TRUE(manager_->CacheCleanedThisSession);
        EXPECT_EQ(folder.Exists("old_1.png"), !c.deleted);
        folder.Delete("old_1.png");
    }
}

// The data folder may be shared (`--data-dir ~/Documents`): of the files a year old, the purge
// deletes only those the picture cache names, and the leftovers of its own cut-short writes.
TEST_F(ImageCacheTest, PurgeLeavesFilesThatAreNotTheCachesAlone) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"race_42.png", true},
        {"race_-7.jpg", true},
        {"RACE_1.PNG", true},
        {"banner.big_3.jpeg", true},
        {"a-b_c_0.png", true},
        {".write-123-4.tmp", true},
        {"notes.txt", false},
        {"report_2019.pdf", false},
        {"race.png", false},
        {"race_.png", false},
        {"_12.png", false},
        {"race_12", false},
        {"race_012.png", false},
        {"race_-0.png", false},
        {"race_99999999999.png", false},
        {"race_1e3.png", false},
        {"my photo_12.png", false},
        {".hidden_1.png", false},
        {"race_12.png.bak", false},
        {"race_12.gif", false},
        {".write-abc-1.tmp", false},
        {".write-1-2.tmp.keep", false},
        {std::string(kMaxNameLength + 1, 'n') + "_1.png", false},
    };
    MakeGame();
    DataFolder folder(dataDir());
    const auto aYearAgo = std::chrono::system_clock::now() - std::chrono::hours(24 * 365);
    for (const auto& [name, deleted] : cases) {
        std::ofstream(dataDir() / name) << "bytes";
        ASSERT_TRUE(folder.SetLastWriteTime(name, aYearAgo)) << name;
    }
    manager_->CleanOldCacheData();
    for (const auto& [name, deleted] : cases) {
        EXPECT_EQ(folder.Exists(name), !deleted) << name;
        EXPECT_EQ(IsCacheFileName(name), deleted && name[0] != '.') << name;
    }
}

// A picture whose cache name the purge would not know is never written: it stays in memory.
TEST_F(ImageCacheTest, APictureWithoutAPictureExtensionIsNotWrittenToDisk) {
    ServeOneBanner("noext?5");
    MakeMainOnly();
    ASSERT_TRUE(MainReady());
    EXPECT_EQ(manager_->Main_BannerTextures.at(0)->width, 4);
    EXPECT_TRUE(FilesInData().empty()) << testing::PrintToString(FilesInData());
}

TEST_F(ImageCacheTest, PurgeOfAnEmptyFolderOrNoFolderIsStillDone) {
    MakeGame();
    manager_->CleanOldCacheData();
    EXPECT_TRUE(manager_->CacheCleanedThisSession);
    EXPECT_TRUE(capture_->Contains("No files found in data directory! (Probably a clean install)"));

    Game bare;  // no data folder at all
    auto* manager = bare.CreateObject("m")->AddComponent<VUM_Manager>([](VUM_Manager& m) { m.DebugLogging = true; });
    auto sink = std::make_shared<CaptureSink>();
    bare.log().AddSink(sink);
    manager->CleanOldCacheData();
    EXPECT_TRUE(manager->CacheCleanedThisSession);
    EXPECT_TRUE(sink->Contains("Application data path was null or empty!"));
}

// The saved game lives in its own subfolder, which the purge never enters.
TEST_F(ImageCacheTest, SavedGameSurvivesAPurgeThirtyOneDaysAhead) {
    ServeOneBanner("race.png?1");
    {
        Log storeLog;
        auto store = SqliteStore::Open(dataDir(), storeLog);
        store->SetInt("Coins", 1234);
    }
    Log storeLog;
    MakeGame(SqliteStore::Open(dataDir(), storeLog));
    device_->fixedTicks = LocalTicksNow() + 31LL * 24 * 3600 * kTicksPerSecond;
    ASSERT_TRUE(BothReady());
    ASSERT_TRUE(RunUntil([&] { return manager_->CacheCleanedThisSession; }));
    EXPECT_FALSE(fs::exists(dataDir() / "race_1.png"));  // just written, yet 31 days old by the clock
    EXPECT_EQ(game_->store().GetInt("Coins"), 1234);
    game_.reset();
    Log reopenLog;
    EXPECT_EQ(SqliteStore::Open(dataDir(), reopenLog)->GetInt("Coins"), 1234);
}

}  // namespace
}  // namespace ls::test
