// Volumes whose meeting no behaviour acts on are not paired: a listener that names the tags it
// acts on still hears every event about those, and no other; one that names none hears all.
#include <gtest/gtest.h>

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "support/physics_fixture.h"

namespace ls {
namespace {

using test::BoxDef;

// Records its trigger events; acts on the tags it is given (none: on every one).
class TagListener : public Behaviour {
public:
    LS_COMPONENT(TagListener)
    std::vector<std::string_view> tags;
    struct Call {
        bool enter;
        Collider* other;
        bool operator==(const Call&) const = default;
    };
    std::vector<Call> calls;

    void OnTriggerEnter(Collider& other) override { calls.push_back({true, &other}); }
    void OnTriggerLeave(Collider& other) override { calls.push_back({false, &other}); }
    std::span<const std::string_view> TriggerTagsHeard() const override { return tags; }
};

// What the listener acts on: a trigger counts as its own object's tag, a solid also as its body's.
bool CountsAsTag(const Collider& c, std::string_view tag) {
    if (c.object().CompareTag(tag)) return true;
    const RigidBody* body = c.attachedRigidbody();
    return !c.isTrigger() && body && body->object().CompareTag(tag);
}

std::vector<TagListener::Call> ActedOnBy(const TagListener& l) {
    std::vector<TagListener::Call> out;
    for (const auto& call : l.calls) {
        bool acts = l.tags.empty();
        for (std::string_view tag : l.tags) acts = acts || CountsAsTag(*call.other, tag);
        if (acts) out.push_back(call);
    }
    return out;
}

enum class HeardVolume { StaticTrigger, StaticSolid, TriggerOnKinematicBody };
enum class HeardMover { SolidOnBody, TriggerChild };
enum class Listens { OnVolume, OnMoverBody, OnMoverChild };

struct HearingCase {
    std::string name;
    HeardVolume volume;
    std::string volumeTag;
    HeardMover mover;
    std::string bodyTag, childTag;
    Listens where;
    std::vector<std::string_view> tags;
    int heard;  // enters (and as many leaves) the listener acts on
};

struct HearingRide {
    Game game;
    TagListener* listener = nullptr;
    TagListener* everything = nullptr;  // present: something on the same object hears all
};

// A body passes through a volume at z = 10; the listener sits where the case says.
void BuildHearingRide(HearingRide& r, const HearingCase& c, bool alsoHearAll) {
    Game& game = r.game;
    SceneObject* volume = nullptr;
    if (c.volume == HeardVolume::TriggerOnKinematicBody) {
        SceneObject* carrier =
            test::MakeBox(game, "carrier", {.position = {0, 0, 10}, .collider = false, .body = true, .kinematic = true});
        volume = test::MakeBox(game, "volume", {.position = {0, 0, 10}, .size = {4, 4, 2}, .trigger = true, .parent = carrier});
    } else {
        volume = test::MakeBox(game, "volume",
                               {.position = {0, 0, 10}, .size = {4, 4, 2}, .trigger = c.volume == HeardVolume::StaticTrigger});
    }
    volume->SetTag(c.volumeTag);
    const bool solid = c.mover == HeardMover::SolidOnBody;
    SceneObject* body = test::MakeBox(game, "mover", {.collider = solid, .body = true, .velocity = {0, 0, 10}});
    body->SetTag(c.bodyTag);
    SceneObject* child = nullptr;
    if (!solid) {
        child = test::MakeBox(game, "child", {.trigger = true, .parent = body});
        child->SetTag(c.childTag);
    }
    SceneObject* at = c.where == Listens::OnVolume ? volume : c.where == Listens::OnMoverBody ? body : child;
    r.listener = at->AddComponent<TagListener>([&](TagListener& l) { l.tags = c.tags; });
    if (alsoHearAll) r.everything = at->AddComponent<TagListener>();
}

class TriggerHearingTest : public ::testing::TestWithParam<HearingCase> {};

TEST_P(TriggerHearingTest, EveryEventActedOnIsStillHeardAndNoOther) {
    const HearingCase& c = GetParam();
    // As every pair was made before: a listener of everything beside it keeps the pair.
    HearingRide before, now;
    BuildHearingRide(before, c, true);
    BuildHearingRide(now, c, false);
    test::RunFrames(before.game, 150);
    test::RunFrames(now.game, 150);
    ASSERT_EQ(before.everything->calls.size(), 2u) << "the volume is passed once";
    const auto actedOn = ActedOnBy(*before.listener);
    EXPECT_EQ(static_cast<int>(actedOn.size()), 2 * c.heard);
    // The same calls, each naming the same part of its own ride.
    ASSERT_EQ(now.listener->calls.size(), actedOn.size());
    for (size_t i = 0; i < actedOn.size(); ++i) {
        EXPECT_EQ(now.listener->calls[i].enter, actedOn[i].enter);
        EXPECT_EQ(now.listener->calls[i].other->object().name(), actedOn[i].other->object().name());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, TriggerHearingTest,
    ::testing::Values(
        // A pass strip on the road side: the bike's solid counts as its body's tag.
        HearingCase{"SolidOfTaggedBodyThroughStaticTrigger", HeardVolume::StaticTrigger, "Untagged", HeardMover::SolidOnBody,
                    "Player", "", Listens::OnVolume, {"Player"}, 1},
        HearingCase{"SolidOfOtherBodyUnheard", HeardVolume::StaticTrigger, "Untagged", HeardMover::SolidOnBody, "Traffic Car",
                    "", Listens::OnVolume, {"Player"}, 0},
        // A trigger does not count as its body: a car's sensor is no car.
        HearingCase{"TriggerOfTaggedBodyUnheard", HeardVolume::StaticTrigger, "Untagged", HeardMover::TriggerChild, "Player",
                    "Untagged", Listens::OnVolume, {"Player"}, 0},
        HearingCase{"TaggedTriggerHeard", HeardVolume::StaticTrigger, "Untagged", HeardMover::TriggerChild, "Untagged",
                    "Player", Listens::OnVolume, {"Player"}, 1},
        // Two cars' sensors: each acts on cars and the road only.
        HearingCase{"SensorAgainstSensorUnheard", HeardVolume::TriggerOnKinematicBody, "Untagged", HeardMover::TriggerChild,
                    "Traffic Car", "Untagged", Listens::OnMoverChild, {"Traffic Car", "Road"}, 0},
        HearingCase{"SensorAgainstCarHeard", HeardVolume::TriggerOnKinematicBody, "Untagged", HeardMover::SolidOnBody,
                    "Traffic Car", "", Listens::OnVolume, {"Traffic Car", "Road"}, 1},
        // The rider's checkpoints: heard on the body's object from the static volume.
        HearingCase{"CheckpointHeardOnBody", HeardVolume::StaticTrigger, "Check", HeardMover::SolidOnBody, "Player", "",
                    Listens::OnMoverBody, {"Check"}, 1},
        HearingCase{"UntaggedVolumeUnheardOnBody", HeardVolume::StaticTrigger, "Untagged", HeardMover::SolidOnBody, "Player",
                    "", Listens::OnMoverBody, {"Check"}, 0},
        HearingCase{"EveryVolumeHeardOnBody", HeardVolume::StaticTrigger, "Untagged", HeardMover::SolidOnBody, "Player", "",
                    Listens::OnMoverBody, {}, 1},
        // A sensor reaching the road's edge: a static solid, heard by the trigger's own object.
        HearingCase{"RoadEdgeHeardBySensor", HeardVolume::StaticSolid, "Road", HeardMover::TriggerChild, "Traffic Car",
                    "Untagged", Listens::OnMoverChild, {"Traffic Car", "Road"}, 1},
        HearingCase{"OtherSolidUnheardBySensor", HeardVolume::StaticSolid, "Untagged", HeardMover::TriggerChild, "Traffic Car",
                    "Untagged", Listens::OnMoverChild, {"Traffic Car", "Road"}, 0}),
    [](const auto& p) { return p.param.name; });

// One body carries volumes that act on different things (a car's pass strip on the bike, its
// side sensor on cars): each hears what it acts on though both lie over the same mover, and a
// listener of everything on the carrying body's object still hears every volume's events.
struct MixedCase {
    std::string name;
    std::string moverTag;
    bool carrierHearsAll;
    int stripHeard, sensorHeard, carrierHeard;  // enters (and as many leaves)
};

class MixedVolumesTest : public ::testing::TestWithParam<MixedCase> {};

TEST_P(MixedVolumesTest, EachVolumeOfABodyHearsWhatItActsOn) {
    const MixedCase& c = GetParam();
    Game game;
    SceneObject* carrier =
        test::MakeBox(game, "carrier", {.position = {0, 0, 10}, .collider = false, .body = true, .kinematic = true});
    SceneObject* strip = test::MakeBox(game, "strip", {.position = {0, 0, 10}, .size = {4, 4, 2}, .trigger = true, .parent = carrier});
    SceneObject* sensor =
        test::MakeBox(game, "sensor", {.position = {0, 0, 10.5f}, .size = {4, 4, 2}, .trigger = true, .parent = carrier});
    auto* onStrip = strip->AddComponent<TagListener>([](TagListener& l) { l.tags = {"Player"}; });
    auto* onSensor = sensor->AddComponent<TagListener>([](TagListener& l) { l.tags = {"Traffic Car", "Road"}; });
    TagListener* onCarrier = c.carrierHearsAll ? carrier->AddComponent<TagListener>() : nullptr;
    SceneObject* mover = test::MakeBox(game, "mover", {.body = true, .velocity = {0, 0, 10}});
    mover->SetTag(c.moverTag);
    test::RunFrames(game, 150);
    EXPECT_EQ(static_cast<int>(ActedOnBy(*onStrip).size()), 2 * c.stripHeard);
    EXPECT_EQ(static_cast<int>(ActedOnBy(*onSensor).size()), 2 * c.sensorHeard);
    if (onCarrier) {
        EXPECT_EQ(static_cast<int>(onCarrier->calls.size()), 2 * c.carrierHeard);
    } else {
        // Nothing else comes: the volume that acts on neither is not even paired.
        EXPECT_EQ(onStrip->calls.size(), ActedOnBy(*onStrip).size());
        EXPECT_EQ(onSensor->calls.size(), ActedOnBy(*onSensor).size());
    }
}

INSTANTIATE_TEST_SUITE_P(Movers, MixedVolumesTest,
                         ::testing::Values(MixedCase{"BikeHeardByTheStrip", "Player", false, 1, 0, 0},
                                           MixedCase{"CarHeardByTheSensor", "Traffic Car", false, 0, 1, 0},
                                           MixedCase{"OtherHeardByNeither", "Untagged", false, 0, 0, 0},
                                           MixedCase{"CarHeardByBothOnTheCarrier", "Traffic Car", true, 0, 1, 2},
                                           MixedCase{"OtherHeardOnTheCarrier", "Untagged", true, 0, 0, 2}),
                         [](const auto& p) { return p.param.name; });

// What a volume counts as, or who listens, may change while it is in the world: the pairs are
// worked out again, so the events come as if it had been so from the start.
enum class HearingChange { Retag, ListenerJoins };

class HearingChangeTest : public ::testing::TestWithParam<HearingChange> {};

TEST_P(HearingChangeTest, HeardAfterTheChange) {
    Game game;
    SceneObject* volume = test::MakeBox(game, "volume", {.position = {0, 0, 10}, .size = {4, 4, 2}, .trigger = true});
    SceneObject* body =
        test::MakeBox(game, "mover", {.body = true, .velocity = {0, 0, 10}});
    const bool retag = GetParam() == HearingChange::Retag;
    body->SetTag(retag ? "Traffic Car" : "Player");
    TagListener* listener = nullptr;
    if (retag) listener = volume->AddComponent<TagListener>([](TagListener& l) { l.tags = {"Player"}; });
    test::RunFrames(game, 10);  // a metre on, far from the volume: no pair yet
    if (retag) {
        body->SetTag("Player");
    } else {
        listener = volume->AddComponent<TagListener>([](TagListener& l) { l.tags = {"Player"}; });
    }
    test::RunFrames(game, 140);
    ASSERT_EQ(listener->calls.size(), 2u);
    EXPECT_TRUE(listener->calls[0].enter);
    EXPECT_FALSE(listener->calls[1].enter);
}

INSTANTIATE_TEST_SUITE_P(Ways, HearingChangeTest, ::testing::Values(HearingChange::Retag, HearingChange::ListenerJoins),
                         [](const auto& p) { return p.param == HearingChange::Retag ? "Retag" : "ListenerJoins"; });

}  // namespace
}  // namespace ls
