// Selection of the main and back-screen banners against a real feed server on loopback.
#include "promo/vum_manager.h"

#include <set>

#include "core/keys.h"
#include "promo/promo_fixture.h"

namespace ls::test {
namespace {

// Drives one VUM_Manager at a time through fetches and refreshes and compares its links, pictures
// and log lines with tables of cases. Slots are built from short app names that Link turns into
// store links, so an expected pick can be written as one letter. The usual order is to set the
// feed, call MakeGame, adjust the fresh manager and only then run frames, because the first frame
// starts the fetches. The server's feed and image counters add up over a whole test, while the log
// capture starts empty with each MakeGame.
std::string Link(const std::string& app) { return "market://details?id=com." + app; }

class VumManagerTest : public PromoTest {
protected:
    // The number after "?" is the picture's timestamp, here the length of the app name: "a" gives
    // a.png?1 and "lanesplit.self" gives lanesplit.self.png?14. The same app therefore has the
    // same picture address in every slot.
    Slot S(const std::string& slotid, const std::string& app) {
        return {slotid, Link(app), server_.ImageUrl(app + ".png?" + std::to_string(app.size()))};
    }
    std::vector<std::string> Picks() const { return manager_->Main_BannerURLs; }
};

struct MainCase {
    std::string name;
    // The slotid must be exactly two characters and one space must follow, because the test cuts
    // each entry at fixed offsets.
    std::vector<std::string> feed;        // "slotid app", in reading order
    std::vector<std::string> installed;
    bool isAd1 = false;
    // -1 means that the key is absent, so a stored -1 cannot be written as a case; the negative
    // case uses -5.
    int storedBefore = -1;  // -1: nothing stored
    // One inner list per fetch: the first is the initial load and each later one follows a
    // Refresh. A screen that ends without a banner has no entry, so the next screen's pick moves
    // up.
    std::vector<std::vector<std::string>> picksPerFetch;  // apps of main banners 1, 2, ...
    // With -1 here the key is checked to be absent only if storedBefore is -1 too.
    int storedAfter = -1;   // "VUM_ADSlot_0" after the last fetch; -1: not stored
    // Counted over all fetches of the case: a screen holding only this app logs the line on each
    // of its two fetches, which makes 2.
    int allInstalledLines = 0;
};

// With isAd1 set, the position stored for the screen moves on by one before each pick and wraps at
// the end. For a, b, c with nothing stored the picks are b (1), c (2), a (0) and b (1), leaving 1
// in the store. Stored values of 57 or -5 lead to position 0. With isAd1 clear the second eligible
// entry is taken, or the only one, and nothing is stored. Picks come in the order in which screens
// first appear in the feed, so 21, 11, 12, 31 gives screens 2, 1, 3.
TEST_F(VumManagerTest, MainBannersOnePerScreen) {
    const std::vector<MainCase> cases = {
        {"isAd1 clear always picks the second", {"11 a", "12 b", "13 c", "21 d"}, {}, false, -1,
         {{"b", "d"}, {"b", "d"}, {"b", "d"}}, -1},
        {"isAd1 set: positions 1, 2, 0, 1", {"11 a", "12 b", "13 c", "21 d"}, {}, true, -1,
         {{"b", "d"}, {"c", "d"}, {"a", "d"}, {"b", "d"}}, 1},
        {"a stored position carries on", {"11 a", "12 b", "13 c"}, {}, true, 1, {{"c"}, {"a"}}, 0},
        {"a position past the end starts again", {"11 a", "12 b"}, {}, true, 57, {{"a"}}, 0},
        {"a negative stored position", {"11 a", "12 b"}, {}, true, -5, {{"a"}}, 0},
        {"one eligible entry is picked every time", {"11 a", "12 x", "21 d"}, {"com.x"}, true, -1,
         {{"a", "d"}, {"a", "d"}}, 0},
        {"installed apps are left out", {"11 a", "12 b", "13 c", "21 d", "22 e"}, {"com.b", "com.d"}, false, -1,
         {{"c", "e"}}, -1},
        {"an all-installed screen runs again with its filter off", {"11 a", "12 b", "21 d", "22 e"},
         {"com.b", "com.d", "com.e"}, false, -1, {{"a", "e"}}, -1, 1},
        {"this app itself never becomes a main banner", {"11 self", "12 b", "21 d"}, {}, false, -1,
         {{"b", "d"}}, -1},
        {"a screen of only this app stays without a banner", {"11 self", "21 d"}, {}, false, -1, {{"d"}, {"d"}}, -1,
         2},
        {"blank names in the installed list are no names: the filter stays on",
         {"11 a", "12 b", "13 c", "21 d"}, {"com.b", " ", "", "\t"}, false, -1, {{"c", "d"}}, -1},
        {"screens looked up by number, not position", {"21 d", "11 a", "12 b", "31 f"}, {}, false, -1,
         {{"d", "b", "f"}}, -1},
    };
    for (const MainCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Slot> slots;
        for (const std::string& spec : c.feed) {
            // "12 b" becomes slotid "12" and app "b".
            const std::string slotid = spec.substr(0, 2), app = spec.substr(3);
            // "self" becomes com.lanesplit.self, the BundleID that the fixture gives the manager.
            slots.push_back(S(slotid, app == "self" ? "lanesplit.self" : app));
        }
        server_.SetFeed(MainFeedText(slots));
        auto store = std::make_unique<MemoryStore>();
        // The position has to be in the store before MakeGame takes ownership of it.
        if (c.storedBefore != -1) store->SetInt("VUM_ADSlot_0", c.storedBefore);
        MakeGame(std::move(store));
        // MakeGame replaces both the manager and the Java bridge, so isAd1 and the installed list
        // are set anew for each case, after it and before the first frame.
        manager_->isAd1 = c.isAd1;
        Install(c.installed);
        // The server outlives the cases, so hits are measured as a difference from here.
        const int feedHits = server_.feedHits();
        const auto& expected = c.picksPerFetch;
        for (size_t fetch = 0; fetch < expected.size(); ++fetch) {
            if (fetch > 0) {
                Refresh();
            } else {
                ASSERT_TRUE(MainReady());
            }
            std::vector<std::string> want;
            for (const auto& app : expected[fetch]) want.push_back(Link(app == "self" ? "lanesplit.self" : app));
            EXPECT_EQ(Picks(), want) << "fetch " << fetch + 1;
            EXPECT_EQ(manager_->Main_BannerTextures.size(), want.size());
        }
        if (c.storedAfter >= 0) {
            // -99 is the default returned for a missing key and matches no expected position, so
            // an unwritten key cannot pass as a stored one.
            EXPECT_EQ(game_->store().GetInt("VUM_ADSlot_0", -99), c.storedAfter);
        } else if (c.storedBefore == -1) {
            EXPECT_EQ(game_->store().GetInt("VUM_ADSlot_0", -99), -99);
        }
        EXPECT_EQ(capture_->Count("All games in slot installed (Main) Screen ID: "), c.allInstalledLines);
        // The back-screen set fetches beside the main one: let its request arrive before counting.
        RunUntil([&] { return server_.feedHits() - feedHits >= 2; }, 5);
        EXPECT_EQ(server_.feedHits() - feedHits, 2);  // once per set, kept for every later fetch
    }
}

struct InstalledCase {
    std::string name;
    std::string first, second;  // what PackageLister answers for each prefix
    std::vector<std::string> apps;
    // The line is logged for an answer that has text but no names in it: ",,," logs it once, while
    // an empty answer does not log it. In the fourth case only the second prefix, " , ,", logs it.
    int emptyLines;  // "Installed package array length was 0"
};

TEST_F(VumManagerTest, InstalledListsReadAsTrimmedNames) {
    const std::vector<InstalledCase> cases = {
        {"names each followed by a comma", "com.a,com.b,", "", {"com.a", "com.b"}, 0},
        {"spaces around names and commas", "  com.a , com.b ,  ", "", {"com.a", "com.b"}, 0},
        {"both prefixes, first one first", "com.a,", "com.c,", {"com.a", "com.c"}, 0},
        {"blank and empty pieces are no names", "com.a, ,,\t,com.b,", " , ,", {"com.a", "com.b"}, 1},
        {"only separators", ",,,", "", {}, 1},
        {"only white space", "   ", "", {}, 1},
        {"nothing at all", "", "", {}, 0},
    };
    for (const InstalledCase& c : cases) {
        SCOPED_TRACE(c.name);
        MakeGame();
        // The bridge looks its answer up by the prefix it is called with, so each list is stored
        // under the manager's own prefix.
        java_->lists[manager_->firstPackagePrefix] = c.first;
        java_->lists[manager_->secondPackagePrefix] = c.second;
        // Called directly, without a frame, so the counted lines come from this one call.
        manager_->UpdateInstalledPackages();
        EXPECT_EQ(manager_->InstalledApps(), c.apps);
        EXPECT_EQ(capture_->Count("Installed package array length was 0"), c.emptyLines);
    }
}

// A feed that names a newer timestamp for a picture held in memory brings the new picture: the
// memory cache serves a picture only at the timestamp it was stored with.
TEST_F(VumManagerTest, ANewTimestampReplacesThePictureHeldInMemory) {
    server_.SetFeed(MainFeedText({S("11", "a")}));
    // The back-screen set would download a.png as well and spoil the exact image counts below.
    MakeMainOnly();
    ASSERT_TRUE(MainReady());
    const Texture first = manager_->Main_BannerTextures.at(0);
    // New bytes under the same name: 6 by 3 pixels where the generated picture is 4 by 2, so the
    // width tells which one was loaded.
    server_.SetImage("a.png", SolidPng(6, 3, 0x22aa44ff));
    // The kept feed now names the picture at a newer timestamp (as a second feed would).
    manager_->MainRootNode = nlohmann::json::parse(MainFeedText({{"11", Link("a"), server_.ImageUrl("a.png?9")}}));
    // A refresh reads the kept document and does not ask the server for the feed again, which is
    // why the document itself was replaced above.
    Refresh();
    EXPECT_EQ(server_.imageHits("a.png"), 2);
    ASSERT_NE(manager_->Main_BannerTextures.at(0), first);
    EXPECT_EQ(manager_->Main_BannerTextures.at(0)->width, 6);
    // The cache key is the address without its "?9"; the timestamp is the value kept under it.
    EXPECT_EQ(manager_->CachedURLs.at(server_.ImageUrl("a.png")), 9);
    // The same timestamp again is served from memory.
    Refresh();
    EXPECT_EQ(server_.imageHits("a.png"), 2);
}

struct BackCase {
    std::string name;
    std::vector<std::string> feed;  // "slotid app", feed order
    std::vector<std::string> installed;
    // A set, because the order of the links is shuffled.
    std::set<std::string> links;    // apps in the set, any order
    // At most three pictures are loaded even when more links are collected: four eligible links
    // still give 3.
    size_t pictures;
    // 1 when the first pass found fewer than three links and the feed was read again with
    // installed apps let in.
    int lessThanMessages;
};

// In the "too few" case com.b and com.c are installed, so the first pass collects only a. The
// re-run keeps a, adds b and c, and drops the second b and a as duplicates, which ends at three
// links with one message.
TEST_F(VumManagerTest, BackscreenBannersShuffledWithoutDuplicates) {
    const std::vector<BackCase> cases = {
        {"all eligible", {"11 a", "12 b", "21 c", "22 d"}, {}, {"a", "b", "c", "d"}, 3, 0},
        {"this app itself is welcome here", {"11 lanesplit.self", "12 b", "21 c"}, {}, {"lanesplit.self", "b", "c"}, 3, 0},
        {"duplicates by the text after the first =", {"11 a", "12 a", "21 b", "22 c", "23 b"}, {}, {"a", "b", "c"}, 3, 0},
        {"too few: a re-run takes installed apps, duplicates still out",
         {"11 a", "12 b", "21 c", "22 b", "23 a"}, {"com.b", "com.c"}, {"a", "b", "c"}, 3, 1},
        {"fewer links than the limit: pictures for what there is", {"11 a", "12 a", "21 b"}, {"com.a"}, {"a", "b"}, 2, 1},
        {"a link without = is left out", {"11 a", "12 b"}, {}, {"a", "b"}, 2, 1},
    };
    for (const BackCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Slot> slots;
        for (const std::string& spec : c.feed) slots.push_back(S(spec.substr(0, 2), spec.substr(3)));
        // Link puts an "=" into every address, so the plain link is added by hand. The case is
        // recognised by its name, and renaming it would drop this slot.
        if (c.name.find("without =") != std::string::npos)
            slots.push_back({"13", "https://example.invalid/plain", server_.ImageUrl("plain.png")});
        server_.SetFeed(FeedText(slots));
        MakeGame();
        Install(c.installed);
        ASSERT_TRUE(RunUntil([&] { return manager_->Backscreen_VUMReady(); }));
        std::set<std::string> got(manager_->Backscreen_BannerURLs.begin(), manager_->Backscreen_BannerURLs.end());
        std::set<std::string> want;
        for (const auto& app : c.links) want.insert(Link(app));
        EXPECT_EQ(got, want);
        // The comparison of sets above cannot see a repeated link, so the length of the list is
        // checked as well.
        EXPECT_EQ(manager_->Backscreen_BannerURLs.size(), want.size()) << "no duplicates";
        EXPECT_EQ(manager_->Backscreen_BannerTextures.size(), c.pictures);
        // Image addresses are kept for every link, not only for the three whose pictures are
        // loaded.
        EXPECT_EQ(manager_->Backscreen_BannerImageURLs.size(), want.size());
        EXPECT_EQ(capture_->Count("Less than 3 games in slot installed (Backscreen)"), c.lessThanMessages);
        // Links and image addresses are shuffled together.
        for (size_t i = 0; i < manager_->Backscreen_BannerURLs.size(); ++i) {
            // Link("") is the common front part of every link, so cutting off its length leaves
            // the app name, which is also the picture's name.
            const std::string app = manager_->Backscreen_BannerURLs[i].substr(Link("").size());
            EXPECT_NE(manager_->Backscreen_BannerImageURLs[i].find("/img/" + app + ".png"), std::string::npos);
        }
    }
}

TEST_F(VumManagerTest, BackscreenOrderReshufflesOnRefresh) {
    std::vector<Slot> slots;
    // Eight links, a to h, have 40320 possible orders, so five shuffles that all come out equal
    // are very unlikely.
    for (char app = 'a'; app <= 'h'; ++app) slots.push_back(S(std::string("1") + app, std::string(1, app)));
    server_.SetFeed(FeedText(slots));
    MakeGame();
    ASSERT_TRUE(RunUntil([&] { return manager_->Backscreen_VUMReady(); }));
    std::set<std::vector<std::string>> orders;
    for (int i = 0; i < 5; ++i) {
        // The order is noted before each refresh, so the first load counts as a sample and the
        // result of the last refresh does not.
        orders.insert(manager_->Backscreen_BannerURLs);
        Refresh(false);
    }
    EXPECT_GT(orders.size(), 1u);
    // One request per set; the five refreshes added none.
    EXPECT_EQ(server_.feedHits(), 2);
}

// Refreshes reuse the lists' strings and view the kept document: with links short enough to
// live inside their strings, a re-run that appends to the first pass's links, and documents
// swapped between refreshes, every pass picks what its document holds.
TEST_F(VumManagerTest, BackscreenPicksFollowTheKeptDocumentOverRefreshes) {
    // The picture is named after the slotid, so each link has its own image address and a broken
    // pairing shows.
    auto slot = [&](const std::string& slotid, const std::string& link) {
        return Slot{slotid, link, server_.ImageUrl("p" + slotid + ".png?1")};
    };
    // "com.a1" is in "k=com.a12" too: a duplicate, as is any link holding a collected key.
    const std::vector<Slot> shortLinks = {slot("11", "k=com.a1"), slot("12", "k=com.a12"), slot("13", "j=com.b=z"),
                                          slot("21", "k=com.c"), slot("22", "q=com.a1")};
    // The first pass collects "k=com.a1" and "j=com.b=z", drops "k=com.a12" and "q=com.a1" for
    // containing com.a1, and skips the installed com.c. Two links are too few, so the re-run adds
    // "k=com.c".
    const std::set<std::string> shortPicks = {"k=com.a1", "j=com.b=z", "k=com.c"};
    std::vector<Slot> longLinks;
    std::set<std::string> longPicks;
    for (char app = 'd'; app <= 'k'; ++app) {
        longLinks.push_back(S(std::string("3") + app, std::string(1, app) + "_with_a_long_name"));
        longPicks.insert(longLinks.back().adurl);
    }
    server_.SetFeed(FeedText(shortLinks));
    MakeGame();
    // Makes the first pass over the short links fall short, so that the re-run is exercised; the
    // long links hold no com.c and need none.
    Install({"com.c"});
    ASSERT_TRUE(RunUntil([&] { return manager_->Backscreen_VUMReady(); }));
    auto picks = [&] {
        return std::set<std::string>(manager_->Backscreen_BannerURLs.begin(), manager_->Backscreen_BannerURLs.end());
    };
    EXPECT_EQ(picks(), shortPicks);
    EXPECT_EQ(capture_->Count("Less than 3 games in slot installed (Backscreen)"), 1);
    // The order covers a change from short to long links, the way back, and a refresh on an equal
    // document. The pointers refer to the locals above, which outlive the loop.
    const struct {
        const std::vector<Slot>* feed;
        const std::set<std::string>* want;
    } rounds[] = {{&longLinks, &longPicks}, {&shortLinks, &shortPicks}, {&longLinks, &longPicks}, {&longLinks, &longPicks}};
    for (const auto& round : rounds) {
        // Replaced only while the set is ready, so no fetch is reading the old document.
        manager_->BackscreenRootNode = nlohmann::json::parse(FeedText(*round.feed));
        Refresh(false);
        EXPECT_EQ(picks(), *round.want);
        EXPECT_EQ(manager_->Backscreen_BannerURLs.size(), round.want->size());
        for (size_t i = 0; i < manager_->Backscreen_BannerURLs.size(); ++i) {
            const auto& link = manager_->Backscreen_BannerURLs[i];
            // Links are unique within each feed, so the first match is the slot the link came
            // from.
            const auto it = std::find_if(round.feed->begin(), round.feed->end(), [&](const Slot& s) { return s.adurl == link; });
            ASSERT_NE(it, round.feed->end()) << link;
            EXPECT_EQ(manager_->Backscreen_BannerImageURLs[i], it->imgurl) << "links and pictures stay paired";
        }
    }
}

TEST_F(VumManagerTest, IncludedScreenIdsLeaveOtherBannersWithPlaceholders) {
    server_.SetFeed(MainFeedText({S("11", "a"), S("21", "b"), S("31", "c")}));
    // With the back-screen set fetching too, a.png and c.png could be requested for it and the
    // zero counts below would fail.
    MakeMainOnly();
    manager_->includedScreenIDs = {2};
    ASSERT_TRUE(MainReady());
    // A screen left out keeps its entry, so banner numbers do not shift: screen 2 is still at
    // index 1.
    ASSERT_EQ(manager_->Main_BannerTextures.size(), 3u);
    // The placeholder is one shared texture, so comparing it directly is enough to recognise it.
    EXPECT_EQ(manager_->Main_BannerTextures[0], VUM_Manager::Placeholder());
    EXPECT_EQ(manager_->Main_BannerTextures[0]->width, 100);
    EXPECT_EQ(manager_->Main_BannerTextures[0]->height, 100);
    EXPECT_NE(manager_->Main_BannerTextures[1], VUM_Manager::Placeholder());
    EXPECT_EQ(manager_->Main_BannerTextures[1]->width, 4);
    EXPECT_EQ(manager_->Main_BannerTextures[2], VUM_Manager::Placeholder());
    EXPECT_EQ(server_.imageHits("a.png"), 0);
    EXPECT_EQ(server_.imageHits("c.png"), 0);
}

TEST_F(VumManagerTest, ResetsActOnlyOnAReadySet) {
    server_.SetFeed(MainFeedText({S("11", "a"), S("12", "b")}));
    MakeGame();
    game_->Frame(1.0 / 60);  // started: the feed is on its way
    // Both resets and the G key come while the sets are still loading, and must neither log a
    // reset nor start a second fetch.
    manager_->ResetMainBanners();
    manager_->ResetBackscreenBanners();
    game_->input().SetKey(Key::G, true);
    game_->Frame(1.0 / 60);
    game_->input().SetKey(Key::G, false);
    EXPECT_EQ(capture_->Count("Resetting main banners"), 0);
    EXPECT_EQ(capture_->Count("Resetting backscreen banners"), 0);
    ASSERT_TRUE(BothReady());
    // Still one fetch, so the early resets were dropped and not saved up for when the set became
    // ready.
    EXPECT_EQ(capture_->Count("Fetching main banners.."), 1);
    // Ready: the G key refreshes the main set.
    game_->input().SetKey(Key::G, true);
    game_->Frame(1.0 / 60);
    game_->input().SetKey(Key::G, false);
    EXPECT_EQ(capture_->Count("Resetting main banners"), 1);
    // The reset clears the ready state within the same frame; the pictures come back only over
    // later frames.
    EXPECT_FALSE(manager_->Main_VUMReady());
    ASSERT_TRUE(MainReady());
    EXPECT_EQ(capture_->Count("Fetching main banners.."), 2);
}

// Both sets refresh every 7 seconds of game time, from the kept feed and the memory cache.
TEST_F(VumManagerTest, RefreshEverySevenSecondsFromMemory) {
    server_.SetFeed(MainFeedText({S("11", "a"), S("12", "b"), S("13", "c"), S("21", "d")}));
    MakeGame();
    manager_->isAd1 = true;
    // This wait holds game time still, so the first repeating refresh, due at 1 s, is still to
    // come when the counts are taken.
    ASSERT_TRUE(BothReady());
    const int imageHits = server_.totalImageHits();
    std::vector<std::string> seen;
    double lastReady = manager_->MainLastUpdated();
    for (int refresh = 0; refresh < 3; ++refresh) {
        // Game time runs here: the refresh is a repeating call on it.
        ASSERT_TRUE(PumpUntil(*game_, [&] { return manager_->Main_VUMReady() && manager_->MainLastUpdated() > lastReady; }));
        EXPECT_NEAR(manager_->MainLastUpdated() - lastReady, refresh == 0 ? 1.0 - lastReady + lastReady : 7.0, 7.1);
        lastReady = manager_->MainLastUpdated();
        seen.push_back(manager_->Main_BannerURLs.at(0));
    }
    // The first load picked b at position 1, so the three refreshes pick c (2), a (0) and b (1).
    EXPECT_EQ(seen, (std::vector<std::string>{Link("c"), Link("a"), Link("b")}));
    // The refreshes fall at 1, 8 and 15 s of game time, and the loop ends just after the third.
    EXPECT_NEAR(game_->clock().time, 1 + 7 + 7, 0.2);
    EXPECT_EQ(server_.totalImageHits(), imageHits);
    EXPECT_EQ(server_.feedHits(), 2);  // one per set, once for the manager's life
}

struct FeedFailure {
    std::string name;
    // The "server error" body is a well-formed feed, so in that case the status alone causes the
    // refusal.
    std::string body;
    int status;
};

TEST_F(VumManagerTest, AFailedFeedLeavesTheSetsEmptyForTheManagersLife) {
    const std::vector<FeedFailure> cases = {
        {"server error", R"({"slots":[]})", 500},
        {"not found", "<html>gone</html>", 404},
        {"not JSON", "<html>hello</html>", 200},
        {"no slots", R"({"banners":[]})", 200},
        {"slots not an array", R"({"slots":{"slotid":"11"}})", 200},
        {"a bare array", R"([{"slotid":"11"}])", 200},
    };
    for (const FeedFailure& c : cases) {
        SCOPED_TRACE(c.name);
        server_.SetFeed(c.body, c.status);
        MakeGame();
        const int hits = server_.feedHits();
        // The result is not checked here, because the exact count after the long run covers it.
        RunUntil([&] { return server_.feedHits() - hits >= 2; });
        // 540 frames of 1/60 s make 9 s, which passes the refreshes due at 1 s and 8 s.
        RunFrames(9 * 60);  // past the first refreshes
        EXPECT_FALSE(manager_->Main_VUMReady());
        EXPECT_FALSE(manager_->Backscreen_VUMReady());
        EXPECT_FALSE(manager_->MainRootNode.has_value());
        EXPECT_EQ(server_.feedHits() - hits, 2);  // not retried
        // The repeating refresh finds sets that never became ready and leaves them alone.
        EXPECT_EQ(capture_->Count("Resetting"), 0);
        // MakeGame creates the data folder, so it can be listed even though nothing was saved in
        // it.
        EXPECT_TRUE(FilesInData().empty());
    }
}

// Debug lines are written to the log; sink messages only while DebugLogging is on.
TEST_F(VumManagerTest, DebugLinesAndSinkMessages) {
    server_.SetFeed(MainFeedText({S("11", "a"), S("21", "b"), S("22", "c")}));
    // AddManager copies this flag into the manager, so it has to be set before MakeGame.
    debugLogging_ = false;
    MakeGame();
    Install({"com.b", "com.c"});
    game_->Frame(1.0 / 60);
    manager_->CancelInvoke();  // no 7-second refresh in the middle, however slow the machine
    ASSERT_TRUE(BothReady());
    // Both apps of screen 2 are installed, while screen 1 still has a. The line is logged although
    // DebugLogging is off.
    EXPECT_EQ(capture_->Count("All games in slot installed (Main) Screen ID: 2"), 1);
    EXPECT_EQ(capture_->Count("test>>>>>>"), 3);
    // Back-screen pictures only. The two sets load side by side and share the memory cache, so a
    // picture the main set fetched first reaches the back-screen set without its file-name lines.
    int fileNameLines = 0;
    // rfind with position 0 tests whether the line starts with the text, and the true or false
    // result is added as 1 or 0.
    for (const auto& line : capture_->lines) fileNameLines += line.text.rfind("Filename: ", 0) == 0;
    EXPECT_GE(fileNameLines, 1);
    EXPECT_LE(fileNameLines, 3);
    EXPECT_EQ(capture_->Count("LocalName: "), fileNameLines);
    EXPECT_EQ(capture_->Count("Fetching"), 0);
    EXPECT_EQ(capture_->Count("Main VUM marked as ready!"), 0);
    EXPECT_EQ(capture_->Count("VUM Manager is awake!"), 0);
    // The screen digit of every back-screen entry, alone on its line.
    int digitLines = 0;
    for (const auto& line : capture_->lines) digitLines += line.text == "1" || line.text == "2";
    // Only a passes the first time, as b and c are installed. One link is fewer than three, so the
    // three entries are read again, making six digit lines.
    EXPECT_EQ(digitLines, 3 + 3);  // the first pass and the re-run

    std::filesystem::remove_all(dataDir());  // download again, with every message
    debugLogging_ = true;
    // Creates the folder again and brings a new bridge with no lists, which is why the message
    // about an empty installed list is expected below.
    MakeGame();
    ASSERT_TRUE(BothReady());
    for (const char* message :
         {"VUM Manager is awake!", "Updating Installed packages!", "Installed package list was null or empty!",
          "Fetching main banners..", "Fetching backscreen banners..", "We need to download ",
          "Re-downloading (main) http", "Re-downloading (backscreen) http", "Re-downloading (main) banner from URL: ",
          "Re-downloading banner from URL: ", "VUM Image (Main) WritingAllBytes!",
          "VUM Image (Backscreen) WritingAllBytes!", "Main VUM marked as ready!", "Backscreen VUM marked as ready!",
          "A set of VUM ads has completed loading!", "Cleaning old cache data!", "Filetype: .png",
          "FullFilename: a_1.png"})
        EXPECT_TRUE(capture_->Contains(message)) << message;
    // This second fetch is needed for the reset and "Don't need to re-download" messages, as the
    // pictures are now already held.
    Refresh();
    EXPECT_TRUE(capture_->Contains("Resetting main banners"));
    EXPECT_TRUE(capture_->Contains("Don't need to re-download "));
    EXPECT_EQ(capture_->Count("Cleaning old cache data!"), 1);  // once per manager
}

}  // namespace
}  // namespace ls::test
