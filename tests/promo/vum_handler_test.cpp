// Banners on screen: the handler follows its set and opens the promoted app's link.
#include "promo/vum_handler.h"

#include "promo/promo_fixture.h"

namespace ls::test {
namespace {

// Puts handlers on image objects and watches tint, picture and opened links while the manager's
// sets load and refresh. SetUp serves one feed for all the tests and builds the game without
// running a frame, so a test can add banners before the first fetch starts. AddBanner ties a
// handler to a set and a number, and the device's list of opened links shows what a press did.
class VumHandlerTest : public PromoTest {
protected:
    void SetUp() override {
        PromoTest::SetUp();
        server_.SetFeed(MainFeedText({
            {"11", "market://details?id=com.a", server_.ImageUrl("a.png?1")},
            {"12", "market://details?id=com.b", server_.ImageUrl("b.png?1")},
            {"21", "javascript:alert(1)", server_.ImageUrl("js.png?1")},
            {"31", "", server_.ImageUrl("empty.png?1")},
            {"41", "https://x.invalid/?a=1;rm -rf ~", server_.ImageUrl("shell.png?1")},
        }));
        MakeGame();
        // Set before the first frame, so the first fetch already rotates: with nothing stored it
        // picks position 1 of screen 1, which is com.b.
        manager_->isAd1 = true;
    }
    VUM_Handler* AddBanner(const std::string& name, int bannerID, bool back = false) {
        SceneObject* o = game_->CreateObject(name);
        o->AddComponent<Image>();
        return o->AddComponent<VUM_Handler>([&](VUM_Handler& h) {
            h.bannerID = bannerID;
            h.backscreen_ad = back;
        });
    }
    // Needs the Image that AddBanner puts on the same object; the pointer is not checked.
    Image& ImageOf(VUM_Handler* h) { return *h->object().GetComponent<Image>(); }
    std::vector<std::string>& opened() { return device_->openedUrls; }
};

TEST_F(VumHandlerTest, ClearUntilReadyThenShowsItsBanner) {
    VUM_Handler* banner = AddBanner("Banner1", 1);
    EXPECT_EQ(ImageOf(banner).tint.a, 0);
    banner->FncBtnPress();  // not ready: only the log line
    EXPECT_TRUE(opened().empty());
    EXPECT_TRUE(capture_->Contains("Banner1: I am clicked."));
    ASSERT_TRUE(MainReady());
    EXPECT_EQ(ImageOf(banner).tint.a, 0);  // the frame it became ready in has passed its Update
    game_->Frame(1.0 / 60);
    EXPECT_EQ(ImageOf(banner).picture, manager_->Main_BannerTextures[0]);
    EXPECT_EQ(ImageOf(banner).tint.a, 1);
    banner->FncBtnPress();
    EXPECT_EQ(opened(), (std::vector<std::string>{"market://details?id=com.b"}));
}

// When a refresh completes the old picture stays one frame; the frame after shows the new pick.
TEST_F(VumHandlerTest, SwitchesOneFrameAfterARefresh) {
    VUM_Handler* banner = AddBanner("Banner1", 1);
    ASSERT_TRUE(MainReady());
    game_->Frame(1.0 / 60);
    game_->Frame(1.0 / 60);
    const Texture first = ImageOf(banner).picture;
    ASSERT_EQ(first, manager_->Main_BannerTextures[0]);
    manager_->ResetMainBanners();
    // Pumped by hand and not with MainReady, so that the picture can be checked after every single
    // frame of the refresh.
    while (!manager_->Main_VUMReady()) {
        game_->Frame(1.0 / 60);
        EXPECT_EQ(ImageOf(banner).picture, first);  // refreshing: the old picture stays
        std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    const Texture second = manager_->Main_BannerTextures[0];
    ASSERT_NE(second, first);  // isAd1: screen 1 moved on to the other app
    game_->Frame(1.0 / 60);
    EXPECT_EQ(ImageOf(banner).picture, first);
    // textureSet is already false here although the old picture is still up; the next frame puts
    // in the new one.
    EXPECT_FALSE(banner->textureSet);
    game_->Frame(1.0 / 60);
    EXPECT_EQ(ImageOf(banner).picture, second);
}

TEST_F(VumHandlerTest, TwoHandlersWithTheSameNumberAgree) {
    VUM_Handler* a = AddBanner("A", 1);
    VUM_Handler* b = AddBanner("B", 1);
    ASSERT_TRUE(MainReady());
    game_->Frame(1.0 / 60);
    EXPECT_EQ(ImageOf(a).picture, ImageOf(b).picture);
    a->FncBtnPress();
    b->FncBtnPress();
    ASSERT_EQ(opened().size(), 2u);
    EXPECT_EQ(opened()[0], opened()[1]);
}

// opens and showsPicture are separate because a banner with a refused link still shows its
// picture, as the "javascript" and "empty link" cases do.
struct LinkCase {
    std::string name;
    int bannerID;
    bool back;
    bool opens;
    bool showsPicture;
};

// Links that are empty, not web or store addresses, or numbers outside the set open nothing.
TEST_F(VumHandlerTest, OnlyWebAndStoreLinksOpen) {
    const std::vector<LinkCase> cases = {
        {"store link", 1, false, true, true},
        {"javascript", 2, false, false, true},
        {"empty link", 3, false, false, true},
        {"a shell command after a web link", 4, false, true, true},
        {"banner 0", 0, false, false, false},
        {"beyond the set", 6, false, false, false},
        {"far beyond", 1000000, false, false, false},
        {"negative", -1, false, false, false},
        {"back-screen 1", 1, true, true, true},
        {"back-screen beyond the limit", 4, true, false, false},
    };
    // The feed gives four main banners, one per screen, but three back-screen links, since
    // "javascript:alert(1)" and the empty link contain no "=".
    ASSERT_TRUE(BothReady());
    for (const LinkCase& c : cases) {
        SCOPED_TRACE(c.name);
        VUM_Handler* h = AddBanner(c.name, c.bannerID, c.back);
        game_->Frame(1.0 / 60);
        game_->Frame(1.0 / 60);
        // The device keeps its list from case to case, so it is emptied right before the press.
        opened().clear();
        h->FncBtnPress();
        EXPECT_EQ(!opened().empty(), c.opens);
        EXPECT_EQ(ImageOf(h).picture != nullptr, c.showsPicture);
        EXPECT_EQ(h->textureSet, c.showsPicture);
    }
    // Banner numbers start at 1. Numbers outside the set give an empty link or a null picture.
    EXPECT_EQ(manager_->GetAdURL(0, false), "");
    EXPECT_EQ(manager_->GetAdTexture(0, true), nullptr);
    EXPECT_EQ(manager_->GetAdURL(4, true), "");
}

}  // namespace
}  // namespace ls::test
