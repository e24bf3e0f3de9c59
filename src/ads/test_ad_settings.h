#pragma once
// How the test ad service behaves: the network it plays, from `--ads` on the command line.
// The defaults are a healthy network.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace ls {

// The network's frequency cap of interstitials, as a real network's console sets one: a load
// asked for less than `seconds` of real time after the last interstitial was shown, or (with
// `beforeFirstRide`) before the first ride of the run has started, answers "No fill".
struct InterstitialCap {
    double seconds = 0;            // 0: no cap at all
    bool beforeFirstRide = false;  // no interstitial before the first ride has started
};

struct TestAdSettings {
    double latency = 1;       // seconds of real time before a load or start answers
    double fill = 1;          // share of loads that get an ad (0..1); the rest report no fill
    bool failInit = false;    // starting the video service fails
    bool failLoad = false;    // every load fails with an error
    bool failShow = false;    // every video show fails
    bool neverAnswer = false;  // starts and loads never answer
    bool offline = false;     // the device has no network
    double videoSeconds = 5;  // length of a rewarded test video, real time
    uint64_t seed = 1;        // the fill draws
    std::optional<double> capSeconds;  // cap=S: the run's cap in place of the designer's
    InterstitialCap cap;               // what the network applies: see ResolveCap
};

// The cap a run applies: the designer's (ads.json), with cap=S's seconds in its place when
// given; a cap of 0 seconds lifts every part of it.
InterstitialCap ResolveCap(const TestAdSettings& settings, const InterstitialCap& designer);

// Parses "latency=0.5,fill=0.8,fail=load,offline"; false with `error` set on a bad setting.
bool ParseTestAdSettings(std::string_view text, TestAdSettings& settings, std::string& error);

// The option's lines for --help.
extern const char* const kTestAdSettingsHelp;

}  // namespace ls
