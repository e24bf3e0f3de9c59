// Upgrades on the real physics world: each kind changes what it says it changes on a bike of
// the catalog, level 0 leaves the bike exactly as designed, and the garage's stats follow.
#include <string>

#include "core/keys.h"
#include "core/memory_store.h"
#include "core/physics/rigid_body.h"
#include "ride/bike_catalog.h"
#include "ride/bike_factory.h"
#include "ride/bike_upgrades.h"
#include "ride/tyre_grip.h"
#include "ride_fixture.h"

namespace ls::test {
namespace {

const BikeCatalog& ShippedBikes() {
    static const BikeCatalog catalog = LoadBikeCatalog();
    return catalog;
}

UpgradeLevels Levels(int engine, int brakes, int handling) {
    UpgradeLevels l;
    l[UpgradeKind::Engine] = engine;
    l[UpgradeKind::Brakes] = brakes;
    l[UpgradeKind::Handling] = handling;
    return l;
}

// What a few seconds of riding measure on one bike.
struct Ride {
    float topSpeed = 0;        // after 30 s of throttle, m/s
    float secondsTo43 = 0;     // from standing, at full throttle
    float afterBraking = 0;    // speed after 1.5 s of brake from the top speed
    float sidewaysAfter = 0;   // sideways speed after 0.25 s of half steer, m/s
    float slideLeft = 0;       // sideways speed 0.1 s after letting go of the steer
    Vec3 end{};                // where the bike is after all of it
};

class UpgradeRide : public RideTest {
protected:
    Ride RideWith(const UpgradeLevels& levels, bool tune = true, size_t bikeNumber = 0) {
        const SceneObject* tmpl = BuildBikeTemplate(game, ShippedBikes().bikes[bikeNumber]);
        SceneObject* root = game.Instantiate(*tmpl, {0, 0.43f, 100}, kIdentityQuat);
        if (tune) ApplyTuning(*root, ShippedBikes().upgrades.TuningAt(levels));
        auto* bike = root->GetComponent<BikeController>();
        auto* body = root->GetComponent<RigidBody>();
        for (int i = 0; i < 600 && !bike->timer; ++i) Frames(1);
        EXPECT_TRUE(bike->timer);
        Ride r;
        bike->isThrottle = true;
        for (int frame = 1; frame <= 30 * 60; ++frame) {
            Frames(1);
            if (r.secondsTo43 == 0 && bike->currentSpeed >= 43) r.secondsTo43 = static_cast<float>(frame * kFrame);
        }
        r.topSpeed = bike->currentSpeed;
        bike->isThrottle = false;
        bike->isBrake = true;
        RunFor(1.5);
        r.afterBraking = bike->currentSpeed;
        bike->isBrake = false;
        bike->isThrottle = true;
        RunFor(5);
        bike->steerInput = 0.5f;
        RunFor(0.25);
        r.sidewaysAfter = body->velocity().x;
        bike->steerInput = 0;
        RunFor(0.1);
        r.slideLeft = body->velocity().x;
        r.end = root->transform().position();
        game.Remove(root);
        Frames(1);
        return r;
    }
};

TEST_F(UpgradeRide, LevelZeroIsTheBikeAsDesignedToTheLastBit) {
    const Ride stock = RideWith(Levels(0, 0, 0), false);
    const Ride tuned = RideWith(Levels(0, 0, 0), true);
    EXPECT_EQ(tuned.end, stock.end);
    EXPECT_EQ(tuned.topSpeed, stock.topSpeed);
    EXPECT_EQ(tuned.afterBraking, stock.afterBraking);
    EXPECT_EQ(tuned.sidewaysAfter, stock.sidewaysAfter);
}

// Each kind at level 3 against the stock bike: what it improves, and that it leaves the
// other kinds' numbers alone.
struct EffectCase {
    const char* name;
    UpgradeLevels levels;
    bool faster, brakesHarder, steersSharper;
};

class UpgradeEffect : public UpgradeRide, public ::testing::WithParamInterface<EffectCase> {};

TEST_P(UpgradeEffect, ChangesWhatItSaysOnly) {
    const Ride stock = RideWith(Levels(0, 0, 0));
    const Ride up = RideWith(GetParam().levels);
    if (GetParam().faster) {
        EXPECT_GT(up.topSpeed, stock.topSpeed * 1.1f);
        EXPECT_LT(up.secondsTo43, stock.secondsTo43 - 0.2f);
    } else {
        EXPECT_EQ(up.topSpeed, stock.topSpeed);
        EXPECT_EQ(up.secondsTo43, stock.secondsTo43);
    }
    if (GetParam().brakesHarder) {
        EXPECT_LT(up.afterBraking, stock.afterBraking - 10);
    } else if (!GetParam().faster) {
        EXPECT_EQ(up.afterBraking, stock.afterBraking);
    }
    if (GetParam().steersSharper) {
        EXPECT_GT(up.sidewaysAfter, stock.sidewaysAfter * 1.05f);  // into the next lane sooner
        // and the slide dies sooner once the rider lets go
        EXPECT_LT(up.slideLeft / up.sidewaysAfter, stock.slideLeft / stock.sidewaysAfter);
    } else {
        EXPECT_NEAR(up.sidewaysAfter, stock.sidewaysAfter, 1e-3f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, UpgradeEffect,
    ::testing::Values(EffectCase{"Engine", Levels(3, 0, 0), true, false, false},
                      EffectCase{"Brakes", Levels(0, 3, 0), false, true, false},
                      EffectCase{"Handling", Levels(0, 0, 3), false, false, true},
                      EffectCase{"All", Levels(3, 3, 3), true, true, true}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(UpgradeLevels, EachLevelGivesAtLeastTheOneBelowAndStatsFollow) {
    const UpgradeCatalog& u = ShippedBikes().upgrades;
    for (UpgradeKind kind : kUpgradeKindsInOrder) {
        SCOPED_TRACE(std::string(UpgradeName(kind)));
        BikeStats before = StatsOf(ShippedBikes().bikes[0], u.TuningAt({}));
        for (int level = 1; level <= kUpgradeMaxLevel; ++level) {
            UpgradeLevels levels;
            levels[kind] = level;
            EXPECT_GT(u.PriceOfNext(kind, level - 1), level > 1 ? u.PriceOfNext(kind, level - 2) : 0);
            const BikeStats now = StatsOf(ShippedBikes().bikes[0], u.TuningAt(levels));
            if (kind == UpgradeKind::Engine) {
                EXPECT_GT(now.topSpeed, before.topSpeed);
                EXPECT_GT(now.pull, before.pull);
            } else if (kind == UpgradeKind::Handling) {
                EXPECT_GT(now.handling, before.handling);
            }
            before = now;
        }
    }
}

TEST(UpgradeLevels, TheGaragesTopSpeedIsTheOneRidden) {
    // The stat comes from the same rules the ride runs; the ride's own figure is measured in
    // the catalog tuning test (about 76 m/s for the first bike).
    const BikeStats s = StatsOf(ShippedBikes().bikes[0], {});
    EXPECT_NEAR(s.topSpeed, 76.4f, 1.5f);
    EXPECT_GT(s.pull, 0);
}

struct StoredLevelCase {
    int stored;
    int read;
};

class StoredLevel : public ::testing::TestWithParam<StoredLevelCase> {};

TEST_P(StoredLevel, IsReadWithinZeroToThreeAndNeverWrittenBack) {
    MemoryStore store;
    for (UpgradeKind kind : kUpgradeKindsInOrder)
        store.SetInt(keys::BikeUpgradeKey(2, UpgradeName(kind)), GetParam().stored);
    const UpgradeLevels levels = StoredUpgrades(store, 2);
    for (UpgradeKind kind : kUpgradeKindsInOrder) {
        EXPECT_EQ(levels[kind], GetParam().read);
        EXPECT_EQ(store.GetInt(keys::BikeUpgradeKey(2, UpgradeName(kind))), GetParam().stored);
    }
    EXPECT_EQ(StoredUpgrades(store, 1)[UpgradeKind::Engine], 0);  // each bike its own
}

INSTANTIATE_TEST_SUITE_P(Values, StoredLevel,
                         ::testing::Values(StoredLevelCase{0, 0}, StoredLevelCase{2, 2}, StoredLevelCase{3, 3},
                                           StoredLevelCase{4, 3}, StoredLevelCase{2147483647, 3},
                                           StoredLevelCase{-1, 0}));

}  // namespace
}  // namespace ls::test
