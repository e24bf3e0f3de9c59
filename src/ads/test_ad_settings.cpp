/*
 * Turns the text of `--ads` into a TestAdSettings and works out the frequency cap of the run. The
 * text is split at commas and each item is applied to a fresh copy of the defaults; the caller's
 * settings are replaced only once the whole text has parsed, so a failed parse leaves them as they
 * were. The parser fills `capSeconds` but not `cap`: storing the result of ResolveCap there is a
 * separate step for the caller.
 */
#include "ads/test_ad_settings.h"

#include <charconv>
#include <cmath>

namespace ls {

const char* const kTestAdSettingsHelp =
    "  --ads SETTINGS      how the test ad network behaves, comma separated (default: healthy):\n"
    "                      latency=S (seconds before an answer, default 1), fill=F (share of\n"
    "                      loads that get an ad, 0..1, default 1), fail=init|load|show (that step\n"
    "                      fails; repeatable), never-answer, offline, video=S (rewarded video\n"
    "                      length, default 5), seed=N, cap=S (at most one interstitial per S\n"
    "                      seconds of real time and none before the first ride; default from\n"
    "                      ads.json, 90; cap=0: no cap)\n";

namespace {

// Accepts the text only when all of it is a number: "5s" stops at the "s", and empty text is an
// error of from_chars. from_chars also reads "inf" and "nan", and a NaN would slip through the
// callers' range checks because its comparisons are false, hence isfinite.
bool ParseNumber(std::string_view text, double& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && std::isfinite(out);
}

// Applies one item. A repeated setting overwrites the earlier one ("fill=0.2,fill=0.5" leaves
// 0.5), while each `fail` adds its own flag.
bool ApplySetting(std::string_view name, std::string_view value, bool hasValue, TestAdSettings& s,
                  std::string& error) {
    auto needsValue = [&] {
        error = "--ads: '" + std::string(name) + "' needs a value";
        return false;
    };
    auto bad = [&](const char* what) {
        error = "--ads: " + std::string(name) + "=" + std::string(value) + ": " + what;
        return false;
    };
    if (name == "offline" || name == "never-answer") {
        if (hasValue) return bad("takes no value");
        (name == "offline" ? s.offline : s.neverAnswer) = true;
        return true;
    }
    // Checked before the missing value, so a mistyped name without "=" is reported as unknown. A
    // new setting needs both an entry here and a branch below: without the entry its branch is
    // never reached, without the branch it is accepted and ignored.
    static constexpr std::string_view kValued[] = {"latency", "fill", "video", "seed", "fail", "cap"};
    bool known = false;
    for (std::string_view k : kValued) known = known || name == k;
    if (!known) {
        error = "--ads: unknown setting '" + std::string(name) + "'";
        return false;
    }
    if (!hasValue) return needsValue();
    double number = 0;
    if (name == "latency") {
        if (!ParseNumber(value, number) || number < 0 || number > 600) return bad("needs seconds from 0 to 600");
        s.latency = number;
    } else if (name == "fill") {
        if (!ParseNumber(value, number) || number < 0 || number > 1) return bad("needs a share from 0 to 1");
        s.fill = number;
    } else if (name == "video") {
        if (!ParseNumber(value, number) || number <= 0 || number > 600) return bad("needs seconds above 0, at most 600");
        s.videoSeconds = number;
    } else if (name == "cap") {
        if (!ParseNumber(value, number) || number < 0 || number > 86400) return bad("needs seconds from 0 to 86400");
        // Stored even when 0: an optional holding 0 lifts the cap, an empty one keeps the
        // designer's.
        s.capSeconds = number;
    } else if (name == "seed") {
        const char* end = value.data() + value.size();
        // Read as an integer to keep all 64 bits; a minus sign, a fraction or an overflow is
        // refused. "12x" writes 12 before it is refused, which does not matter because the copy is
        // then dropped.
        auto [ptr, ec] = std::from_chars(value.data(), end, s.seed);
        if (ec != std::errc() || ptr != end) return bad("needs a whole number");
    } else if (name == "fail") {
        if (value == "init") s.failInit = true;
        else if (value == "load") s.failLoad = true;
        else if (value == "show") s.failShow = true;
        else return bad("needs init, load or show");
    }
    return true;
}

}  // namespace

// With a designer's cap of 90 seconds that also waits for the first ride, cap=30 gives 30 seconds
// and still waits, and cap=0 gives neither limit.
InterstitialCap ResolveCap(const TestAdSettings& settings, const InterstitialCap& designer) {
    InterstitialCap cap = designer;
    if (settings.capSeconds) cap.seconds = *settings.capSeconds;
    if (cap.seconds <= 0) return {};
    return cap;
}

bool ParseTestAdSettings(std::string_view text, TestAdSettings& settings, std::string& error) {
    TestAdSettings parsed;
    size_t start = 0;
    // `<=` lets a trailing comma or empty text make one more pass with an empty item, which is
    // skipped. For "latency=0.5,offline" the comma is at 11, so the second item starts at 12.
    while (start <= text.size()) {
        const size_t comma = text.find(',', start);
        const std::string_view item = text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        if (!item.empty()) {
            const size_t eq = item.find('=');
            const bool hasValue = eq != std::string_view::npos;
            // Only the first "=" splits, so "fill=0.5=1" has the value "0.5=1" and is refused.
            // Without "=", `eq` is npos and substr takes the whole item as the name.
            if (!ApplySetting(item.substr(0, eq), hasValue ? item.substr(eq + 1) : std::string_view{}, hasValue,
                              parsed, error))
                return false;
        }
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    settings = parsed;
    return true;
}

}  // namespace ls
