/*
 * Drives a running game through parsed commands in order, stopping at the first that fails. Run
 * hands commands to Do, which acts through the host or on the game itself and lets time pass with
 * Step or Wait; Expect compares state without running a frame. Step alone calls the host's Frame,
 * so touches, the autopilot and the record of the last ride all pass through it. ReportJson then
 * sums up the game's state and that record.
 */
#include "play/script_player.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <optional>
#include <thread>

#include <nlohmann/json.hpp>

#include "core/game.h"
#include "core/keys.h"
#include "core/screen_cover.h"
#include "core/ui.h"
#include "play/autopilot.h"
#include "ride/bike_controller.h"

namespace ls::play {

namespace {

constexpr int kDragFrames = 6;

// Every shown UI object in drawing order: canvases by sort order, then parents before
// children, so the last match is the one on top.
void DrawOrder(Game& game, std::vector<SceneObject*>& out) {
    std::vector<UiCanvas*> canvases;
    game.FindObjectsOfType(canvases);
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const UiCanvas* a, const UiCanvas* b) { return a->sortOrder < b->sortOrder; });
    std::function<void(SceneObject&)> walk = [&](SceneObject& o) {
        if (!o.activeInHierarchy()) return;
        out.push_back(&o);
        for (SceneObject* child : o.children()) walk(*child);
    };
    for (UiCanvas* c : canvases) walk(c->object());
}

bool HasCaption(const SceneObject& o, const std::string& name) {
    std::vector<Label*> labels;
    o.GetComponentsInChildren(labels);
    return std::any_of(labels.begin(), labels.end(), [&](const Label* l) { return l->text == name; });
}

std::string Quoted(const std::string& s) { return "'" + s + "'"; }

// The whole text must be a number: "1.5" passes, "1.5x" and "+1.5" do not. Unlike strtod,
// from_chars ignores the locale's decimal sign.
bool ParseDouble(const std::string& text, double& out) {
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size();
}

}  // namespace

// The topmost match; nothing beneath a page that covers the whole game (an ad) can be tapped,
// and `coveredBy` then names that page.
Button* FindTappable(Game& game, const std::string& name, std::string& coveredBy) {
    std::vector<SceneObject*> shown;
    DrawOrder(game, shown);
    for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
        Button* b = (*it)->GetComponent<Button>();
        // Comes before the cover test, so a button on the covering object itself can still be
        // tapped.
        if (b && b->interactable && ((*it)->name() == name || HasCaption(**it, name))) return b;
        const ScreenCover* cover = (*it)->GetComponent<ScreenCover>();
        if (cover && cover->isActiveAndEnabled()) {
            coveredBy = (*it)->name();
            return nullptr;
        }
    }
    return nullptr;
}

// An object of that name with no label does not end the search; one drawn beneath it may have it.
// Covers are not considered here, so a text under an ad is still found.
const Label* FindLabel(Game& game, const std::string& name) {
    std::vector<SceneObject*> shown;
    DrawOrder(game, shown);
    for (auto it = shown.rbegin(); it != shown.rend(); ++it)
        if ((*it)->name() == name)
            if (const Label* l = (*it)->GetComponentInChildren<Label>()) return l;
    return nullptr;
}

// A frame rate below 1 counts as 1, which keeps the step finite and positive; 60 gives about
// 0.0167 s.
ScriptPlayer::ScriptPlayer(ScriptHost& host, std::vector<ScriptCommand> commands, int fps)
    : host_(host), commands_(std::move(commands)), dt_(1.0 / std::max(fps, 1)) {}

// Defined here, where Autopilot is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
ScriptPlayer::~ScriptPlayer() = default;

ScriptOutcome ScriptPlayer::Run() {
    Step();  // the first frame starts the scene, as the first picture would
    for (const ScriptCommand& c : commands_) {
        ScriptOutcome outcome = Do(c);
        if (outcome.code != kScriptDone) {
            outcome.message = "line " + std::to_string(c.line) + ": " + outcome.message;
            return outcome;
        }
        // Asked after each command, so commands following a quit are not run and the script still
        // counts as done.
        if (quit_ || host_.QuitRequested()) break;
    }
    return {};
}

// One frame: the script's touches, then the autopilot (made afresh for each ride).
void ScriptPlayer::Step(const std::function<void(Game&)>& touches) {
    host_.Frame(dt_, [this, &touches](Game& game) {
        if (touches) touches(game);
        if (!autopilotOn_) return;
        const void* bike = BikeController::instance;
        // The address is only compared, never followed, to tell one ride's bike from the next. No
        // bike drops the autopilot.
        if (bike != autopilotBike_) {
            autopilot_ = bike ? std::make_unique<Autopilot>(game) : nullptr;
            autopilotBike_ = bike;
        }
        if (autopilot_) autopilot_->BeforeFrame();
    });
    const RideStatus status = ReadRideStatus();
    // Kept only from frames inside a ride, so the last ride's figures are still there for the
    // report after the game has left it.
    if (status.inRide) lastRide_ = status;
}

// Game time passes; while the game stands paused (a finished ride) frame time counts instead,
// so a wait always ends. Where frames outrun real time, the frames of a wait keep to real time
// while work on other threads is still to come back (a feed, its pictures), so a wait of S
// seconds lets it take up to S seconds of real time, as it would for a player.
void ScriptPlayer::Wait(double seconds) {
    using WallClock = std::chrono::steady_clock;
    double waited = 0;
    std::optional<std::pair<WallClock::time_point, double>> pacedFrom;  // wall time and `waited` then
    // The small allowance absorbs rounding: sixty steps of 1/60 s may add up to just under 1 and
    // would otherwise cost another frame.
    while (waited + 1e-9 < seconds && !host_.QuitRequested()) {
        Step();
        // Game time, or real time while the game stands still (paused, or under an ad).
        const Game& game = host_.game();
        const Clock& c = game.clock();
        waited += c.timeScale > 0 && !game.covered() ? c.deltaTime : c.unscaledDeltaTime;
        // Forgets the anchor, so frames run at full speed do not count towards the real time owed
        // when pacing starts again.
        if (!host_.OutrunsRealTime() || game.outstandingWork() == 0) {
            pacedFrom.reset();
            continue;
        }
        if (!pacedFrom) pacedFrom.emplace(WallClock::now(), waited);
        // Due times are measured from the anchor and not from the previous frame, so sleep errors
        // do not add up: anchored at waited = 0.5, the frame that reaches 1.5 is due one second
        // later.
        const auto due = pacedFrom->first + std::chrono::duration<double>(waited - pacedFrom->second);
        std::this_thread::sleep_until(std::chrono::time_point_cast<WallClock::duration>(due));
    }
}

// Reads args by position without checking their number, so a command must come with what its verb
// needs, as the parser splits it. A verb that matches no branch does nothing and counts as done.
ScriptOutcome ScriptPlayer::Do(const ScriptCommand& c) {
    Game& game = host_.game();
    if (c.verb == "tap") {
        std::string coveredBy;
        Button* b = FindTappable(game, c.args[0], coveredBy);
        if (!b && !coveredBy.empty())
            return {kScriptNoButton, Quoted(coveredBy) + " covers the game: nothing beneath it can be tapped"};
        if (!b) return {kScriptNoButton, "no shown, clickable button named or captioned " + Quoted(c.args[0])};
        b->Click();
        // Gives the game a frame to act on the click before the next command looks at it.
        Step();
    } else if (c.verb == "wait") {
        Wait(c.seconds);
    } else if (c.verb == "key") {
        // Press and release get a frame each, so the game can see the key down and then up.
        host_.Key(c.key, true);
        Step();
        host_.Key(c.key, false);
        Step();
    } else if (c.verb == "hold") {
        host_.Key(c.key, true);
        Wait(c.seconds);
        // Released even when Wait ended early because the game asked to quit.
        host_.Key(c.key, false);
        Step();
    } else if (c.verb == "drag") {
        const Vec2 start{static_cast<float>(game.device().screenWidth()) / 2,
                         static_cast<float>(game.device().screenHeight()) / 2};
        const Vec2 step = Vec2{c.dx, c.dy} / static_cast<float>(kDragFrames);
        // Eight touch frames: one Began, six Moved, one Ended. For a drag of 60 pixels from x =
        // 400 the moves go 410, 420 and so on to 460, and the end stays at 460 with no delta, so
        // the deltas add up to the whole drag.
        for (int i = 0; i <= kDragFrames + 1; ++i) {
            const TouchPhase phase = i == 0 ? TouchPhase::Began : i > kDragFrames ? TouchPhase::Ended : TouchPhase::Moved;
            const Vec2 delta = phase == TouchPhase::Moved ? step : Vec2{0, 0};
            const Vec2 at = start + step * static_cast<float>(std::min(i, kDragFrames));
            Step([&](Game& g) { g.input().SetTouches({Touch{0, phase, at, delta}}); });
        }
        // A further frame without touches, so the ended one is not seen again.
        Step([](Game& g) { g.input().ClearTouches(); });
    } else if (c.verb == "autopilot") {
        autopilotOn_ = c.args[0] == "on";
    } else if (c.verb == "expect") {
        return Expect(c);
    } else if (c.verb == "screenshot") {
        std::string error;
        if (!host_.Screenshot(c.args[0], error)) return {kScriptBad, error};
    } else if (c.verb == "background") {
        // Said before leaving, so whoever watches the log knows what the save must hold.
        game.log().Debug("script: to the background for " + std::to_string(c.seconds) + " s with " +
                         std::to_string(game.store().GetInt(keys::kCoins)) + " coins");
        std::string error;
        if (!host_.Background(c.seconds, error)) return {kScriptBad, error};
        Step();
    } else if (c.verb == "lose-context") {
        std::string error;
        if (!host_.LoseContext(error)) return {kScriptBad, error};
        Step();
    } else if (c.verb == "tilt") {
        // Runs no frame of its own; the tilt is set for the frames of later commands.
        host_.Tilt(c.dx);
    } else if (c.verb == "quit") {
        quit_ = true;
    }
    return {};
}

ScriptOutcome ScriptPlayer::Expect(const ScriptCommand& c) {
    Game& game = host_.game();
    const std::string& what = c.args[0];
    if (what == "scene") {
        const std::string& want = c.args[1];
        int index = -1;
        // Text that is a number to its last character is an index, anything else a name: "3" is
        // compared with the index, "3D" with the name.
        const bool byIndex = std::from_chars(want.data(), want.data() + want.size(), index).ptr == want.data() + want.size();
        if (byIndex ? game.activeSceneIndex() == index : game.activeSceneName() == want) return {};
        return {kScriptExpectFailed, "expected scene " + want + ", found " + game.activeSceneName() + " (" +
                                         std::to_string(game.activeSceneIndex()) + ")"};
    }
    if (what == "store") {
        const std::string& key = c.args[1];
        const std::string& want = c.args[2];
        const std::optional<keys::KeyType> type = keys::TypeOfKey(key);
        std::string found;
        bool same = false;
        if (type == keys::KeyType::Float) {
            const float v = game.store().GetFloat(key);
            double w = 0;
            // The tolerance is relative above 1 and absolute below: 0.025 for an expected 250,
            // 0.0001 for 0.5. An exact test would fail on values a float cannot hold.
            same = ParseDouble(want, w) && std::abs(v - w) <= 1e-4 * std::max(1.0, std::abs(w));
            found = std::to_string(v);
        } else if (type == keys::KeyType::String) {
            found = game.store().GetString(key);
            same = found == want;
        } else {
            // Keys of unknown type are read as integers too. The comparison is between texts, so
            // an expected "007" does not match a stored 7.
            found = std::to_string(game.store().GetInt(key));
            same = found == want;
        }
        if (same) return {};
        return {kScriptExpectFailed, "expected " + key + " = " + want + ", found " + found};
    }
    const Label* label = FindLabel(game, c.args[1]);
    if (!label) return {kScriptExpectFailed, "expected text " + Quoted(c.args[2]) + " in " + c.args[1] + ", found no shown label"};
    if (label->text == c.args[2]) return {};
    return {kScriptExpectFailed, "expected text " + Quoted(c.args[2]) + " in " + c.args[1] + ", found " + Quoted(label->text)};
}

std::string ScriptPlayer::ReportJson() const {
    Game& game = host_.game();
    // The ordered variant writes the fields in the order they are added here.
    nlohmann::ordered_json j;
    j["scene"] = game.activeSceneName();
    j["scene_index"] = game.activeSceneIndex();
    j["coins"] = game.store().GetInt(keys::kCoins);
    if (lastRide_) {
        nlohmann::ordered_json r;
        r["result"] = lastRide_->result;
        r["reasons"] = lastRide_->reasons;
        // Rounded to three decimals: 12.34567 becomes 12.346.
        r["distance"] = std::round(lastRide_->distance * 1000) / 1000;
        r["passes"] = lastRide_->passes;
        r["bonus_coins"] = lastRide_->bonusCoins;
        r["checkpoints"] = lastRide_->checkpoints;
        r["crashed"] = lastRide_->crashed;
        j["ride"] = r;
    } else {
        j["ride"] = nullptr;
    }
    return j.dump();
}

}  // namespace ls::play
