// Downloads against a real HTTP server on loopback, with the data folder in a temporary one.
#include "core/http.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "core/behaviour.h"
#include "core/data_folder.h"
#include "core/game.h"
#include "support/loopback_server.h"
#include "support/pump.h"
#include "support/silent_listener.h"
#include "support/temp_dir.h"
#include "support/test_images.h"

namespace ls {
namespace {

using test::AsString;
using test::LoopbackServer;
using test::PumpUntil;
using test::SilentListener;
using test::TempDir;

// Each test gets its own server, temporary folder and sample PNG. The games are locals of the test
// bodies, so they are gone before the folder and server they use are destroyed.
class HttpTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto& s = server_.server;
        s.Get("/feed.json", [](const httplib::Request&, httplib::Response& r) {
            r.set_content(R"({"slots":[]})", "application/json");
        });
        // An error status with a body of its own: the download has to report the failure and still
        // keep the page.
        s.Get("/missing.png", [](const httplib::Request&, httplib::Response& r) {
            r.status = 404;
            r.set_content("<html>not here</html>", "text/html");
        });
        s.Get("/banner.png", [this](const httplib::Request&, httplib::Response& r) {
            r.set_content(AsString(png_), "image/png");
        });
        // At four bytes a pixel, 60000 x 60000 would take 14.4 GB, so the refusal has to come from
        // the size the header claims, before any pixels are decoded.
        s.Get("/huge.png", [](const httplib::Request&, httplib::Response& r) {
            r.set_content(AsString(test::PngHeaderClaiming(60000, 60000)), "image/png");
        });
        // The content type says PNG while the body starts like a GIF, so the answer depends on the
        // bytes and not on the header.
        s.Get("/not-an-image.png", [](const httplib::Request&, httplib::Response& r) {
            r.set_content("GIF89a....", "image/png");
        });
        // set_content sends the body with its length, so the client can tell from the headers that
        // 50 MiB is too much.
        s.Get("/big", [](const httplib::Request&, httplib::Response& r) {
            r.set_content(std::string(50u << 20, 'x'), "application/octet-stream");
        });
        // Chunked bodies announce no length. The size limit can be kept here only by counting the
        // bytes as they arrive.
        s.Get("/big-chunked", [](const httplib::Request&, httplib::Response& r) {
            r.set_chunked_content_provider("text/plain", [](size_t offset, httplib::DataSink& sink) {
                // The offset is what has been sent so far: 800 blocks of 64 KiB make the 50 MiB,
                // then done() ends the body. If the client hangs up first, write() returns false,
                // which ends the response early.
                if (offset >= (50u << 20)) {
                    sink.done();
                    return true;
                }
                const std::string block(64 * 1024, 'y');
                return sink.write(block.data(), block.size());
            });
        });
        // The number in the path is how many redirects are still to come: /hop/2 leads to /hop/1,
        // then to /hop/0, which answers with text. Asking for /hop/5 therefore follows exactly
        // five.
        s.Get(R"(/hop/(\d+))", [this](const httplib::Request& q, httplib::Response& r) {
            const int n = std::stoi(q.matches[1]);
            if (n == 0) return r.set_content("arrived", "text/plain");
            r.set_redirect(server_.Url("/hop/" + std::to_string(n - 1)));
        });
        // The first URL is plain HTTP, so a scheme check on the requested address alone would let
        // this through; the redirect target has to be checked as well.
        s.Get("/to-passwd", [](const httplib::Request&, httplib::Response& r) {
            r.set_redirect("file:///etc/passwd");
        });
        s.Get("/to-ftp", [](const httplib::Request&, httplib::Response& r) {
            r.set_redirect("ftp://192.0.2.1/x.png");
        });
        // Bytes keep coming at no more than 20 a second, so the connection is never idle for long.
        // What ends it is a limit on the whole transfer.
        s.Get("/slow", [](const httplib::Request&, httplib::Response& r) {
            r.set_chunked_content_provider("text/plain", [](size_t, httplib::DataSink& sink) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                return sink.write("z", 1);  // a byte now and then, for ever
            });
        });
        server_.Start();
    }

    // Games made in one test share the same data folder. The Game is returned as a temporary and
    // so is built directly in the caller's variable, without a copy or move.
    Game MakeGame(HttpSettings settings = {}) {
        GameOptions options;
        options.dataDir = dir_.path();
        options.http = std::move(settings);
        return Game(std::move(options));
    }

    // Waiting has to run the game, since a download becomes done only in the main thread's call
    // pass. The check is an EXPECT because ASSERT cannot be used in a function that returns a
    // value; on a timeout the unfinished download is still returned and the URL is printed.
    DownloadPtr Fetch(Game& game, const std::string& url, DownloadKind kind) {
        DownloadPtr d = game.http().Get(url, kind);
        EXPECT_TRUE(PumpUntil(game, [&] { return d->isDone(); })) << url;
        return d;
    }

    TempDir dir_;
    LoopbackServer server_;
    // The sides differ, so swapped width and height would show, and so do the four colour bytes,
    // which reveals a wrong channel order: 0x11 is red and 0x44 is alpha.
    std::vector<uint8_t> png_ = test::SolidPng(3, 2, 0x11223344);
};

TEST_F(HttpTest, TextBytesAndPicturesArriveOnTheMainThread) {
    Game game = MakeGame();
    DownloadPtr text = Fetch(game, server_.Url("/feed.json"), DownloadKind::Text);
    EXPECT_FALSE(text->hasError()) << text->error();
    EXPECT_EQ(text->status(), 200);
    EXPECT_EQ(text->text(), R"({"slots":[]})");

    DownloadPtr bytes = Fetch(game, server_.Url("/banner.png"), DownloadKind::Bytes);
    EXPECT_EQ(bytes->bytes(), png_);
    EXPECT_EQ(bytes->picture(), nullptr);

    // The server matches on the path without its query, so this reaches the same handler as
    // /banner.png.
    DownloadPtr image = Fetch(game, server_.Url("/banner.png?1712"), DownloadKind::Image);
    ASSERT_NE(image->picture(), nullptr) << image->error();
    EXPECT_EQ(image->picture()->width, 3);
    EXPECT_EQ(image->picture()->height, 2);
    EXPECT_EQ(image->picture()->rgba[0], 0x11);
    EXPECT_EQ(image->picture()->rgba[3], 0x44);
    // An image download keeps the encoded bytes next to the decoded picture.
    EXPECT_EQ(image->bytes(), png_);
}

// A finished download is handed to the main thread: it stays unfinished, whatever the worker
// did, until the thread that runs the frame's call pass takes it, and only then is it done.
TEST_F(HttpTest, DownloadsFinishOnlyInTheMainThreadsCallPass) {
    Game game = MakeGame();
    for (const DownloadKind kind : {DownloadKind::Text, DownloadKind::Image}) {
        DownloadPtr d = game.http().Get(server_.Url(kind == DownloadKind::Text ? "/feed.json" : "/banner.png"), kind);
        // No frame runs in this loop; it only watches for the worker to post its result. The
        // deadline keeps a lost download from hanging the test.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (game.mainThread().pendingCount() == 0 && !d->isDone() && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        EXPECT_FALSE(d->isDone()) << "finished on the download worker";
        ASSERT_EQ(game.mainThread().pendingCount(), 1u);
        // Runs the posted calls without a whole frame, which shows that this pass by itself is
        // what makes the download done.
        game.mainThread().RunPosted();
        EXPECT_TRUE(d->isDone());
        EXPECT_FALSE(d->hasError()) << d->error();
    }
}

// A routine waits for a download like any other wait, and resumes in a later frame.
TEST_F(HttpTest, RoutineWaitsForADownload) {
    struct Fetcher : Behaviour {
        LS_COMPONENT(Fetcher)
        std::string url, got;
        bool finished = false;
        Routine Run() {
            // The local handle lives in the routine's own frame, so the download stays alive while
            // the routine is suspended.
            DownloadPtr d = game().http().Get(url, DownloadKind::Text);
            co_await WaitFor(d);
            got = std::string(d->text());
            finished = true;
        }
        void Start() override { StartRoutine(Run()); }
    };
    Game game = MakeGame();
    auto* fetcher = game.CreateObject("fetcher")->AddComponent<Fetcher>();
    // Setting the URL after AddComponent is early enough, because Start, which begins the routine,
    // does not run before the first frame.
    fetcher->url = server_.Url("/feed.json");
    game.Frame(1.0 / 60);
    EXPECT_FALSE(fetcher->finished);
    ASSERT_TRUE(PumpUntil(game, [&] { return fetcher->finished; }));
    EXPECT_EQ(fetcher->got, R"({"slots":[]})");
}

// Every limit ends its transfer with an error; nothing hangs and nothing outside the data
// folder is read.
TEST_F(HttpTest, LimitsEndTransfersWithErrors) {
    SilentListener silent;
    {
        // The temporary stream is closed at the end of this statement, so the whole file is on
        // disk before any download reads it.
        std::ofstream(dir_.path() / "race_42.png", std::ios::binary) << AsString(png_);
    }
    std::error_code ec;
    // The link's own path lies inside the data folder and only its target is outside, so comparing
    // path text is not enough to refuse it.
    std::filesystem::create_symlink("/etc/passwd", dir_.path() / "escape.png", ec);
    struct Case {
        std::string name, url;
        DownloadKind kind;
        std::string errorPart;  // empty: must succeed
    };
    const std::string root = dir_.path().string();
    const std::vector<Case> cases = {
        {"http error page", server_.Url("/missing.png"), DownloadKind::Bytes, "HTTP 404"},
        {"50 MiB body with a length", server_.Url("/big"), DownloadKind::Text, "larger than 1048576"},
        {"50 MiB chunked body", server_.Url("/big-chunked"), DownloadKind::Text, "larger than 1048576"},
        {"five redirects", server_.Url("/hop/5"), DownloadKind::Text, ""},
        {"six redirects", server_.Url("/hop/6"), DownloadKind::Text, "redirect"},
        {"redirect to a file", server_.Url("/to-passwd"), DownloadKind::Text, "rotocol"},
        {"redirect to ftp", server_.Url("/to-ftp"), DownloadKind::Text, "rotocol"},
        {"server that never answers", silent.Url(), DownloadKind::Text, "timed out"},
        {"endless slow body", server_.Url("/slow"), DownloadKind::Text, "timed out"},
        {"picture claiming 60000 x 60000", server_.Url("/huge.png"), DownloadKind::Image, "larger than 4096"},
        {"not a PNG or JPEG", server_.Url("/not-an-image.png"), DownloadKind::Image, "not a PNG or JPEG"},
        {"ftp", "ftp://127.0.0.1/x.png", DownloadKind::Bytes, "scheme not allowed"},
        {"javascript", "javascript:alert(1)", DownloadKind::Text, "scheme not allowed"},
        {"no scheme", "/etc/passwd", DownloadKind::Text, "scheme not allowed"},
        {"our cache file", "file:///" + root + "/race_42.png", DownloadKind::Image, ""},
        {"file outside the folder", "file:///etc/passwd", DownloadKind::Bytes, "outside the data folder"},
        {"file climbing out", "file:///" + root + "/../../etc/passwd", DownloadKind::Bytes, "outside"},
        {"escaped climb", "file:///" + root + "/%2e%2e/x", DownloadKind::Bytes, "outside"},
        {"escaped slash", "file:///" + root + "%2f..%2f..%2fetc%2fpasswd", DownloadKind::Bytes, "outside"},
        {"escaped NUL", "file:///" + root + "/race_42.png%00.txt", DownloadKind::Bytes, "broken escape"},
        {"broken escape", "file:///" + root + "/race_42.png%4", DownloadKind::Bytes, "broken escape"},
        {"query", "file:///" + root + "/race_42.png?x", DownloadKind::Bytes, "query"},
        {"fragment", "file:///" + root + "/race_42.png#x", DownloadKind::Bytes, "fragment"},
        {"our cache file, escaped", FileUrl(root + "/race_42.png"), DownloadKind::Image, ""},
        {"escaped letters", "file://" + root + "/race_42%2Epng", DownloadKind::Image, ""},
        {"symlink out of the folder", "file:///" + root + "/escape.png", DownloadKind::Bytes, "outside"},
        {"missing cache file", "file:///" + root + "/gone_1.png", DownloadKind::Image, "ouldn't"},
    };
    // Short timeouts only where a timeout is the point, so a busy machine cannot fail the rest.
    HttpSettings quick;
    quick.connectTimeoutSeconds = 0.4;
    quick.transferTimeoutSeconds = 0.4;
    Game game = MakeGame();
    Game impatient = MakeGame(quick);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The expected error picks the game, so a new timeout case gets the short limits by
        // itself.
        const bool waitsForATimeout = c.errorPart == "timed out";
        DownloadPtr d = Fetch(waitsForATimeout ? impatient : game, c.url, c.kind);
        if (c.errorPart.empty()) {
            EXPECT_FALSE(d->hasError()) << d->error();
        } else {
            EXPECT_TRUE(d->hasError());
            EXPECT_NE(d->error().find(c.errorPart), std::string::npos) << d->error();
            // Holds for the 50 MiB bodies too: a failed transfer keeps at most 1 MiB of what was
            // sent.
            EXPECT_LE(d->bytes().size(), 1u << 20);
        }
    }
}

TEST_F(HttpTest, ErrorPageKeepsWhatTheServerSent) {
    Game game = MakeGame();
    // Asked for as bytes, yet text() still gives the body, so the page can be read whatever the
    // kind.
    DownloadPtr d = Fetch(game, server_.Url("/missing.png"), DownloadKind::Bytes);
    EXPECT_EQ(d->status(), 404);
    EXPECT_EQ(d->text(), "<html>not here</html>");
}

TEST_F(HttpTest, ManyDownloadsAtOnceAllFinish) {
    Game game = MakeGame();
    std::vector<DownloadPtr> all;
    // All 40 requests are made before the first frame runs, half for each path, so they are under
    // way together.
    for (int i = 0; i < 40; ++i)
        all.push_back(game.http().Get(server_.Url(i % 2 ? "/feed.json" : "/banner.png"), DownloadKind::Bytes));
    ASSERT_TRUE(PumpUntil(game, [&] {
        return std::all_of(all.begin(), all.end(), [](const DownloadPtr& d) { return d->isDone(); });
    }));
    for (const auto& d : all) EXPECT_FALSE(d->hasError()) << d->error();
}

// A game that ends with downloads under way stops its worker without waiting for them.
TEST_F(HttpTest, GameEndsWithDownloadsUnderWay) {
    // Declared before the game's block, so the listener is still holding its connections open when
    // the game is destroyed.
    SilentListener silent;
    const auto start = std::chrono::steady_clock::now();
    {
        Game game = MakeGame();
        // The handles are dropped at once; the transfers then belong to the game alone.
        for (int i = 0; i < 5; ++i) (void)game.http().Get(silent.Url(), DownloadKind::Text);
        game.Frame(1.0 / 60);
    }
    // The inner block has ended, so the time measured includes the game's destructor. Waiting for
    // five silent transfers to time out would show up here.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

TEST(ImageDecoderTest, DecodesPngWithinLimitsOnly) {
    std::string error;
    const auto png = test::SolidPng(16, 8, 0xff0000ff);
    auto picture = DecodeImage(png, ImageLimits{}, error);
    ASSERT_NE(picture, nullptr) << error;
    EXPECT_EQ(picture->rgba.size(), 16u * 8 * 4);
    // One less than the picture's width of 16, so this tests the limit right at its edge.
    EXPECT_EQ(DecodeImage(png, ImageLimits{.maxSide = 15}, error), nullptr);
    // In order: no bytes, half a PNG signature, a PNG cut off after 40 bytes (signature and header
    // take 33, so it breaks in the next chunk), a width of zero, a header with no pixel data, and
    // the bare start of a JPEG.
    const std::vector<std::vector<uint8_t>> broken = {
        {}, {0x89, 'P', 'N', 'G'}, std::vector<uint8_t>(png.begin(), png.begin() + 40),
        test::PngHeaderClaiming(0, 5), test::PngHeaderClaiming(4096, 4096), {0xff, 0xd8, 0xff, 0xe0, 0, 0}};
    for (const auto& bytes : broken) {
        SCOPED_TRACE(bytes.size());
        EXPECT_EQ(DecodeImage(bytes, ImageLimits{}, error), nullptr);
        EXPECT_FALSE(error.empty());
    }
}

// A picture larger than its fit box is scaled down as it is decoded, keeping its shape, each
// pixel the average of those it covers.
TEST(ImageDecoderTest, LargePicturesAreScaledDownToTheirFitBox) {
    struct Case {
        int width, height, boxWidth, boxHeight, wantWidth, wantHeight;
    };
    // The smaller of the two ratios is used: 1000 x 400 in 250 x 250 gives min(0.25, 0.625), so
    // 250 x 100. A box side of 0 sets no limit, so 300 x 20 with height 10 is halved to 150 x 10.
    // Small pictures are not enlarged, and 4000 x 1 keeps a height of 1 although a fortieth of it
    // would be zero.
    const std::vector<Case> cases = {
        {1000, 400, 250, 250, 250, 100}, {400, 1000, 250, 250, 100, 250}, {100, 50, 250, 250, 100, 50}, {300, 20, 0, 10, 150, 10},
        {4096, 4096, 512, 0, 512, 512},  {4000, 1, 100, 100, 100, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        std::string error;
        const auto picture = DecodeImage(test::SolidPng(c.width, c.height, 0x336699ff),
                                         ImageLimits{.maxSide = 8192, .fitWidth = c.boxWidth, .fitHeight = c.boxHeight},
                                         error);
        ASSERT_NE(picture, nullptr) << error;
        EXPECT_EQ(picture->width, c.wantWidth);
        EXPECT_EQ(picture->height, c.wantHeight);
        EXPECT_EQ(picture->rgba.size(), size_t(c.wantWidth) * c.wantHeight * 4);
        EXPECT_EQ(picture->rgba[0], 0x33);
        // Two bytes from the end is the blue of the last pixel, so both ends of the buffer are
        // checked.
        EXPECT_EQ(picture->rgba[picture->rgba.size() - 2], 0x99);
    }
    // A 4 x 2 checkerboard of black and white becomes grey at 2 x 1.
    auto checker = std::make_shared<Picture>();
    checker->width = 4;
    checker->height = 2;
    // Adding the row, i / 4, shifts the pattern by one on the second row: 0 1 0 1, then 1 0 1 0.
    // Channel 3 is alpha and stays at 255.
    for (int i = 0; i < 8; ++i)
        for (int c = 0; c < 4; ++c) checker->rgba.push_back(c == 3 || (i + i / 4) % 2 ? 255 : 0);
    // Each result pixel covers a 2 x 2 block with two white and two black pixels: 510 / 4 is
    // 127.5, which rounds to 128.
    const auto grey = FitPicture(checker, 2, 2);
    ASSERT_EQ(grey->width, 2);
    ASSERT_EQ(grey->height, 1);
    for (int c = 0; c < 3; ++c) EXPECT_EQ(grey->rgba[size_t(c)], 128);
    EXPECT_EQ(grey->rgba[3], 255);
    EXPECT_EQ(FitPicture(checker, 8, 8), checker);  // already fits: the same picture
}

}  // namespace
}  // namespace ls
