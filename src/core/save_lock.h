#pragma once
// One game per save: an advisory lock on a file beside the save, held for the life of the
// object. A second game on the same save sees it taken and must not write, or the last writer
// would silently win over the other's coins and bikes.
#include <filesystem>
#include <string>

namespace ls {

class SaveLock {
  public:
    enum class Result { Held, InUse, Unavailable };

    explicit SaveLock(std::filesystem::path file) : file_(std::move(file)) {}
    ~SaveLock();
    SaveLock(const SaveLock&) = delete;
    SaveLock& operator=(const SaveLock&) = delete;

    // Takes the lock without waiting. Unavailable: the lock file can be neither created nor
    // opened (a read-only folder that never held a game), `error` says why.
    Result Acquire(std::string& error);
    bool held() const { return fd_ >= 0; }
    const std::filesystem::path& file() const { return file_; }

  private:
    std::filesystem::path file_;
    int fd_ = -1;
};

}  // namespace ls
