#pragma once
// A private X server for tests and benchmarks that need a window. Xvfb picks a free
// display number itself (-displayfd); the server is stopped when the object goes.
#include <sys/types.h>

#include <string>

namespace ls::test {

class XvfbDisplay {
  public:
    XvfbDisplay() = default;
    ~XvfbDisplay() { Stop(); }
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    // Starts the server and points DISPLAY at it; false with `error` when it cannot.
    bool Start(std::string& error, const std::string& screen = "1280x720x24");
    void Stop();
    const std::string& display() const { return display_; }

  private:
    pid_t pid_ = -1;
    std::string display_;
};

}  // namespace ls::test
