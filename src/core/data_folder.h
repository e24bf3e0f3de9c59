#pragma once
// The persistent data folder: files directly in one folder, by bare name. Names come from
// downloaded feeds, so anything that could reach outside the folder is refused.
#include <chrono>
#include <cstdint>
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

    // True for the name of a temporary file a write left behind when it was cut short.
    static bool IsWriteLeftover(std::string_view name);
    // A bare file name: not empty, not ".", no '/' or '\\', no "..", no NUL.
    static bool IsSafeName(std::string_view name);

  private:
    std::optional<std::filesystem::path> PathOf(std::string_view name) const;

    std::filesystem::path root_;
};

}  // namespace ls
