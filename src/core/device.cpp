/*
 * Turns calendar dates and clock times into 100 ns ticks, filters links and works out the usable
 * screen area. The current time flows from the system clock through the local calendar fields into
 * TicksFromCivil, which counts days and then seconds. The link filter is a prefix test that the
 * headless device applies before it records an address.
 */
#include "core/device.h"

#include <algorithm>
#include <chrono>
#include <ctime>

namespace ls {

namespace {
// Days from 1 January of year 1 (proleptic Gregorian) to the given date.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    // Years here start in March, so a leap day falls at the end and March counts as month 0. For
    // 1970-01-01 the year becomes 1969, doy 306 and doe 135080, and daysSince1970 comes out as 0.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    const int64_t daysSince1970 = era * 146097 + static_cast<int64_t>(doe) - 719468;
    return daysSince1970 + 719162;  // 0001-01-01 is 719162 days before 1970-01-01
}
}  // namespace

int64_t TicksFromCivil(int year, int month, int day, int hour, int minute, int second) {
    const int64_t days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    const int64_t seconds = days * 86400 + hour * 3600 + minute * 60 + second;
    return seconds * kTicksPerSecond;
}

int64_t LocalTicksNow() { return LocalTicksAt(std::chrono::system_clock::now()); }

int64_t LocalTicksAt(std::chrono::system_clock::time_point now) {
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    // Only whole seconds go through the calendar; the rest is added afterwards, so 123456789 ns
    // adds 1234567 ticks.
    const auto sub = std::chrono::duration_cast<std::chrono::nanoseconds>(
                         now.time_since_epoch() % std::chrono::seconds(1))
                         .count();
    return TicksFromCivil(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                          local.tm_min, local.tm_sec) +
           sub / 100;
}

bool IsOpenableUrl(std::string_view url) {
    for (std::string_view scheme : {"http://", "https://", "market://", "itms-apps://"})
        if (url.size() > scheme.size() && url.substr(0, scheme.size()) == scheme) return true;
    return false;
}

bool HeadlessDevice::OpenURL(std::string_view url) {
    if (!IsOpenableUrl(url)) return false;
    openedUrls.emplace_back(url);
    return true;
}

int DeviceServices::safeWidth() const {
    const ScreenInsets in = safeInsets();
    // Negative insets count as 0 and the result never drops below 0: a width of 1280 with insets
    // 44 and -5 gives 1236.
    return std::max(0, screenWidth() - std::max(0, in.left) - std::max(0, in.right));
}

int DeviceServices::safeHeight() const {
    const ScreenInsets in = safeInsets();
    return std::max(0, screenHeight() - std::max(0, in.top) - std::max(0, in.bottom));
}

}  // namespace ls
