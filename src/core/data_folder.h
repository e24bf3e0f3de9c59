#pragma once
// The persistent data folder: files directly in one folder, by bare name. Names come from
// downloaded feeds, so anything that could reach outside the folder is refused.
#include <chrono>
#include <cstdint>
#include <functional>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ls {

class DataFolder {
  public:
    using TimePoint = std::chrono::system_clock::time_point;

    explicit DataFolder(std::filesystem::path root) : root_(std::move(root)) {}
    const std::filesystem::path& Root() const { return root_; }

    // True for a regular file of that name.
    bool Exists(std::string_view name) const;
    // Writes a temporary file and renames it over the name, so readers see the old bytes or the
    // new ones, never a part. Creates the folder if needed.
    bool WriteAllBytes(std::string_view name, std::span<const uint8_t> bytes);
    std::optional<std::vector<uint8_t>> ReadAllBytes(std::string_view name) const;
    // True when a file was removed.
    bool Delete(std::string_view name);
    std::optional<TimePoint> LastWriteTime(std::string_view name) const;
    bool SetLastWriteTime(std::string_view name, TimePoint time);
    // Names of the regular files directly in the folder, sorted; subfolders are left out.
    std::vector<std::string> ListFiles() const;
    struct FileInfo {
        std::string name;
        uint64_t bytes = 0;
        TimePoint written;
    };
    // The same files with their sizes and last write times, sorted by name.
    std::vector<FileInfo> ListFileInfo() const;
    // Bytes free on the folder's disk for this process, or none when it cannot be told.
    std::optional<uint64_t> AvailableBytes() const;

    // Runs before every fsync of a write, on the writing thread: a test or benchmark slows the
    // disk with it. None by default.
    static void SetBeforeSyncHook(std::function<void()> hook);

    // True for the name of a temporary file a write left behind when it was cut short.
    static bool IsWriteLeftover(std::string_view name);
    // A bare file name: not empty, not ".", no '/' or '\\', no "..", no NUL.
    static bool IsSafeName(std::string_view name);

  private:
    std::optional<std::filesystem::path> PathOf(std::string_view name) const;

    std::filesystem::path root_;
};

}  // namespace ls
