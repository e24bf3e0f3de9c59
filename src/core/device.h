#pragma once
// Services of the device the game runs on. Frontends give their own; the headless
// one records what the game asked for.
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ls {

enum class Platform { Android, IOS, Desktop };
enum class Reachability { NotReachable, ViaCarrier, ViaLocalArea };

// Ticks of 100 ns since 1 January of year 1 (local time), as the game stores dates.
int64_t LocalTicksNow();
// The local ticks of a point in time (file times).
int64_t LocalTicksAt(std::chrono::system_clock::time_point time);
// The ticks of a civil local date and time.
int64_t TicksFromCivil(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
inline constexpr int64_t kTicksPerSecond = 10'000'000;

// Only web and store links are opened; anything else (file:, javascript:, ...) is refused.
bool IsOpenableUrl(std::string_view url);

// The edges of the screen that a cut-out (a notch, a camera hole) or a rounded corner takes,
// in pixels: what the game shows keeps inside them.
struct ScreenInsets {
    int left = 0, top = 0, right = 0, bottom = 0;
};

class DeviceServices {
public:
    virtual ~DeviceServices() = default;
    virtual int screenWidth() const = 0;   // pixels
    virtual int screenHeight() const = 0;  // pixels
    virtual float dpi() const = 0;
    virtual ScreenInsets safeInsets() const { return {}; }
    // The screen inside its insets: where the UI is laid out.
    int safeWidth() const;
    int safeHeight() const;
    virtual Platform platform() const = 0;
    virtual Reachability reachability() const = 0;
    // Short vibration with the platform's default length.
    virtual void Vibrate() = 0;
    // Opens a web or store address in the system's handler; false when refused or failed.
    virtual bool OpenURL(std::string_view url) = 0;
    virtual void Quit() = 0;
    virtual int64_t NowTicks() const = 0;
};

// Headless device: fixed screen, records calls; its clock can be set by tests.
class HeadlessDevice : public DeviceServices {
public:
    int screenWidth() const override { return width; }
    int screenHeight() const override { return height; }
    float dpi() const override { return dpiValue; }
    ScreenInsets safeInsets() const override { return insets; }
    Platform platform() const override { return platformValue; }
    Reachability reachability() const override { return reachable; }
    void Vibrate() override { ++vibrations; }
    bool OpenURL(std::string_view url) override;
    void Quit() override { quitRequested = true; }
    int64_t NowTicks() const override { return fixedTicks != 0 ? fixedTicks : LocalTicksNow(); }

    int width = 1280, height = 720;
    float dpiValue = 96;
    ScreenInsets insets;
    Platform platformValue = Platform::Desktop;
    Reachability reachable = Reachability::ViaLocalArea;
    int vibrations = 0;
    bool quitRequested = false;
    std::vector<std::string> openedUrls;
    int64_t fixedTicks = 0;  // 0: the real local time
};

}  // namespace ls
