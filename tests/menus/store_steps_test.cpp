// The transaction table: each money and progress step of the game, cut at each write it makes
// to the disk, by a disk that fails there (full, I/O error) or by the process being killed
// there. Once space returns or the game starts again, the save holds the whole step or none of
// it, never half: a chest used and its coins unpaid, a bike without its payment, a stage
// unlocked without its record.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/device.h"
#include "core/game.h"
#include "core/keys.h"
#include "core/log.h"
#include "core/sqlite_store.h"
#include "core/ui.h"
#include "menus/bike_select.h"
#include "menus/daily_reward_manager.h"
#include "menus/env_select.h"
#include "menus/main_menu.h"
#include "ride/game_manager.h"
#include "scenes/game_scenes.h"
#include "support/faulty_vfs.h"
#include "support/game_content.h"
#include "support/temp_dir.h"
#include "support/test_disk.h"

namespace ls {
namespace {

namespace fs = std::filesystem;
using Values = std::map<std::string, std::string>;

constexpr int64_t kNow = 639'000'000'000'000'000;  // the local time of every run, in ticks
constexpr int64_t kTwoDays = 2LL * 24 * 3600 * 10'000'000;

// The game on a save in `dir`, as a player starts it.
struct Session {
    Log storeLog;
    std::unique_ptr<Game> game;
    explicit Session(const fs::path& dir) {
        GameOptions options;
        options.store = SqliteStore::Open(dir, storeLog);
        game = std::make_unique<Game>(std::move(options));
        static_cast<HeadlessDevice&>(game->device()).fixedTicks = kNow;
        scenes::RegisterGameScenes(*game, test::GameContent());
    }
    Store& store() { return game->store(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) game->Frame(1.0 / 60);
    }
    void LoadMenu() {
        game->LoadSceneNow(scenes::kMainMenuScene);
        Frames(1);
    }
    // Road 0 in the stored mode, `seconds` of it ridden.
    void RideFor(double seconds) {
        game->LoadSceneNow(scenes::RideScene(0));
        Frames(static_cast<int>(seconds * 60));
    }
    bool Tap(const std::string& name) {
        SceneObject* o = game->FindByName(name);
        Button* b = o ? o->GetComponent<Button>() : nullptr;
        const bool fired = b && b->Click();
        Frames(1);
        return fired;
    }
};

int Price(int bike) { return test::GameContent()->bikes.bikes[static_cast<size_t>(bike)].price; }
int RoadPrice(int road) {
    return test::GameContent()->menu.environmentPrices[static_cast<size_t>(road)];
}
int Videos(int bike) {
    return test::GameContent()->bikes.bikes[static_cast<size_t>(bike)].unlockVideos;
}

// A player who has had the first start, with every value the menu would write on loading.
void Played(Store& store, int coins) {
    MainMenu::WriteFirstRunDefaults(store, 0);
    store.SetInt(keys::kCoins, coins);
    store.SetFloat(keys::kNativeWidth, 1280);
    store.SetFloat(keys::kNativeHeight, 720);
    store.SetString(keys::kLastChestOpen, std::to_string(kNow - kTwoDays));
    store.SetInt(keys::kFirstHelp, keys::kFlagOn);
}

struct MoneyStep {
    const char* name;
    std::function<void(Store&)> prepare;  // the save before the game starts
    std::function<void(Session&)> setUp;  // the player's way to the step; saved before it
    std::function<void(Session&)> run;    // the step itself
};

BikeSelect* Garage(Session& s) {
    s.LoadMenu();
    s.Tap("GarageButton");
    auto* garage = s.game->FindObjectOfType<BikeSelect>();
    if (garage) garage->Nextbtn();  // bike 1, not owned
    return garage;
}

std::vector<MoneyStep> MoneySteps() {
    return {
        {"first-run defaults", [](Store&) {}, [](Session&) {},
         [](Session& s) { MainMenu::WriteFirstRunDefaults(s.store(), 1000); }},
        {"bike purchase", [](Store& store) { Played(store, Price(1)); },
         [](Session& s) { Garage(s); },
         [](Session& s) { s.game->FindObjectOfType<BikeSelect>()->BuyCurrentBike(); }},
        {"upgrade purchase",
         [](Store& store) {
             Played(store, test::GameContent()->bikes.upgrades.PriceOfNext(UpgradeKind::Handling, 1));
             store.SetInt(keys::BikeUpgradeKey(0, "Handling"), 1);
         },
         [](Session& s) {
             s.LoadMenu();
             s.Tap("GarageButton");  // bike 0, owned
         },
         [](Session& s) { s.game->FindObjectOfType<BikeSelect>()->BuyHandling(); }},
        {"road purchase", [](Store& store) { Played(store, RoadPrice(3)); },
         [](Session& s) {
             s.LoadMenu();
             s.Tap("PlayButton");
             s.Tap("Mode1");
             s.Tap("NextButton");  // the road list
         },
         [](Session& s) { s.game->FindObjectOfType<EnvSelect>()->BuyLevel(3); }},
        {"unlock by videos",
         [](Store& store) {
             Played(store, 0);
             store.SetInt(keys::BikeUnlockVideosKey(1), Videos(1) - 1);
         },
         [](Session& s) { Garage(s); },
         [](Session& s) { s.game->FindObjectOfType<BikeSelect>()->UnlockBikeOnWatchAD(); }},
        {"chest claim", [](Store& store) { Played(store, 500); },
         [](Session& s) {
             s.LoadMenu();
             s.game->FindObjectOfType<Daily_Reward_Manager>()->OpenDailyReward();
             s.Frames(2);
         },
         [](Session& s) {
             s.game->FindObjectOfType<Daily_Reward_Manager>()->chestButton[0]->Click();
         }},
        {"free-coins video", [](Store& store) { Played(store, 500); },
         [](Session& s) { s.LoadMenu(); },
         [](Session& s) { s.game->FindObjectOfType<MainMenu>()->GetFreeCoins(); }},
        {"endless ride's end and its record",
         [](Store& store) {
             Played(store, 0);
             store.SetInt(keys::kCurrentMode, 1);
         },
         [](Session& s) { s.RideFor(5); }, [](Session&) { GameManager::instance->beForeFailed(); }},
        {"career stage completed in a ride, with its record",
         [](Store& store) {
             Played(store, 0);
             store.SetInt(keys::kCurrentMode, 0);
             store.SetInt(keys::kSelectedStage, 3);
             store.SetInt(keys::kUnlockedStage, 3);
         },
         [](Session& s) { s.RideFor(5); }, [](Session&) { GameManager::instance->BeforeComplete(); }},
        {"career stage completed",
         [](Store& store) {
             Played(store, 0);
             store.SetInt(keys::kSelectedStage, 3);
             store.SetInt(keys::kUnlockedStage, 3);
         },
         [](Session& s) { s.game->CreateObject("GameManager")->AddComponent<GameManager>(); },
         [](Session&) { GameManager::instance->UpdateLevel(); }},
    };
}

// The save as the step left it, after a restart.
Values Reopened(const fs::path& dir) {
    {
        Log quiet;
        SqliteStore::Open(dir, quiet);  // a restart: the journal is replayed
    }
    return test::OnDisk(dir);
}

enum class Share { None, Whole, Half };

// How much of the step `dir` holds, against the values before the step and the keys it changes.
Share ShareOf(const Values& now, const Values& before, const Values& after) {
    int changed = 0, keys = 0;
    for (const auto& [key, value] : after) {
        const auto old = before.find(key);
        if (old != before.end() && old->second == value) continue;  // not part of the step
        ++keys;
        const auto held = now.find(key);
        if (held != now.end() && held->second == value) ++changed;
    }
    if (changed == 0) return Share::None;
    return changed == keys ? Share::Whole : Share::Half;
}

const char* Name(Share share) {
    switch (share) {
        case Share::None:
            return "none";
        case Share::Whole:
            return "whole";
        case Share::Half:
            return "half";
    }
    return "?";
}

struct Tally {
    int writes = 0, failures = 0, kills = 0, half = 0;
};

TEST(StoreStepsTest, EveryMoneyStepIsWholeOrNoneAtEveryWriteItMakes) {
    test::FaultyVfs& vfs = test::FaultyVfs::Install();
    std::map<std::string, Tally> tallies;
    for (const MoneyStep& step : MoneySteps()) {
        SCOPED_TRACE(step.name);
        Tally& tally = tallies[step.name];
        // A prepared save, copied fresh for every case.
        test::TempDir prepared;
        {
            Session s(prepared.path());
            step.prepare(s.store());
        }
        auto freshCopy = [&](const test::TempDir& into) {
            fs::copy(prepared.path(), into.path(),
                     fs::copy_options::recursive | fs::copy_options::overwrite_existing);
            fs::remove(into.path() / "save" / "game.lock");
        };

        // The step without faults: the writes it makes and the values it leaves.
        Values before, after;
        {
            test::TempDir dir;
            freshCopy(dir);
            {
                Session s(dir.path());
                step.setUp(s);
                before = test::OnDisk(dir.path());
                vfs.Heal();
                step.run(s);
                tally.writes = vfs.writes();
            }
            after = test::OnDisk(dir.path());
        }
        ASSERT_GT(tally.writes, 0);
        ASSERT_NE(before, after) << "the step changed nothing";

        for (int nth = 1; nth <= tally.writes; ++nth) {
            for (test::DiskFault fault : {test::DiskFault::Full, test::DiskFault::IoError}) {
                SCOPED_TRACE(testing::Message()
                             << (fault == test::DiskFault::Full ? "disk full" : "I/O error")
                             << " at write " << nth);
                test::TempDir dir;
                freshCopy(dir);
                {
                    Session s(dir.path());
                    step.setUp(s);
                    vfs.Break(fault, test::DiskCall::Write, nth);
                    step.run(s);
                    const Share meanwhile = ShareOf(test::OnDisk(dir.path()), before, after);
                    EXPECT_EQ(meanwhile, Share::None) << Name(meanwhile) << " while the disk fails";
                    tally.half += meanwhile == Share::Half;
                    vfs.Heal();  // space returns; nothing else is written before the game closes
                }
                const Share share = ShareOf(Reopened(dir.path()), before, after);
                EXPECT_EQ(share, Share::Whole) << Name(share) << " after space returned";
                tally.half += share == Share::Half;
                ++tally.failures;
            }

            SCOPED_TRACE(testing::Message() << "killed at write " << nth);
            test::TempDir dir;
            freshCopy(dir);
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                Session s(dir.path());
                step.setUp(s);
                vfs.KillAtWrite(nth);
                step.run(s);
                _exit(3);  // not killed: the step wrote less than it did before
            }
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;
            const Share share = ShareOf(Reopened(dir.path()), before, after);
            EXPECT_NE(share, Share::Half) << "half the step after a restart";
            tally.half += share == Share::Half;
            ++tally.kills;
        }
    }
    for (const auto& [name, t] : tallies) {
        std::cout << "store step \"" << name << "\": " << t.writes << " writes, " << t.failures
                  << " injected failures, " << t.kills << " kills, " << t.half << " half steps\n";
    }
}

}  // namespace
}  // namespace ls
