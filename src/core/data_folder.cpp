/*
 * Reads, writes, lists and dates files kept flat in one folder, addressed by bare name. Reading,
 * writing, deleting and time changes all turn the name into a path through one check, so a refused
 * name looks to the caller like a missing file or a failed write. Writes go to a temporary file
 * that is synced and then renamed into place, and a name test tells such temporaries from other
 * files. Failures come back as false, an empty optional or a shorter list. The hook and its mutex
 * are shared by every folder object in the process.
 */
#include "core/data_folder.h"

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fstream>
#include <mutex>

namespace ls {

namespace fs = std::filesystem;

namespace {

bool IsRegularFile(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

std::mutex hookMutex;
std::function<void()>& BeforeSyncHook() {
    static std::function<void()> hook;
    return hook;
}

// The hook is copied under the lock and run after it is released, so a slow hook does not hold up
// other writers and a hook may itself call SetBeforeSyncHook without deadlocking.
void RunBeforeSyncHook() {
    std::function<void()> hook;
    {
        std::lock_guard lock(hookMutex);
        hook = BeforeSyncHook();
    }
    if (hook) hook();
}

// write may take only part of the bytes, so the span is cut from the front by what was taken until
// it is empty; a call interrupted by a signal is repeated. Empty input succeeds without a write.
bool WriteFully(int fd, std::span<const uint8_t> bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes = bytes.subspan(static_cast<size_t>(written));
    }
    return true;
}

}  // namespace

namespace {
constexpr std::string_view kTempPrefix = ".write-";
constexpr std::string_view kTempSuffix = ".tmp";
}  // namespace

bool DataFolder::IsWriteLeftover(std::string_view name) {
    if (name.size() <= kTempPrefix.size() + kTempSuffix.size() || !name.starts_with(kTempPrefix) ||
        !name.ends_with(kTempSuffix))
        return false;
    // For ".write-812-3.tmp" the middle is "812-3": the process id and the counter that
    // WriteAllBytes puts there. A second dash would land in the right-hand part and fail the digit
    // test.
    const std::string_view middle = name.substr(kTempPrefix.size(), name.size() - kTempPrefix.size() - kTempSuffix.size());
    const size_t dash = middle.find('-');
    auto digits = [](std::string_view d) {
        return !d.empty() && std::all_of(d.begin(), d.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    return dash != std::string_view::npos && digits(middle.substr(0, dash)) && digits(middle.substr(dash + 1));
}

bool DataFolder::IsSafeName(std::string_view name) {
    // The explicit length of 3 keeps the NUL in the searched set; without it the view would end
    // before it. A ".." inside a longer name, as in "a..b", is refused too.
    return !name.empty() && name != "." && name.find("..") == std::string_view::npos &&
           name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

std::optional<fs::path> DataFolder::PathOf(std::string_view name) const {
    if (!IsSafeName(name)) return std::nullopt;
    return root_ / fs::path(std::string(name));
}

bool DataFolder::Exists(std::string_view name) const {
    const auto path = PathOf(name);
    return path && IsRegularFile(*path);
}

bool DataFolder::WriteAllBytes(std::string_view name, std::span<const uint8_t> bytes) {
    const auto path = PathOf(name);
    if (!path) return false;
    try {
        std::error_code ec;
        fs::create_directories(root_, ec);
        // Unique per process and call, so two writers never share a temporary file; short, so
        // a long name still fits. A crash can leave one behind: IsWriteLeftover knows it, and
        // the image cache's purge of old files removes it.
        static std::atomic<unsigned> counter{0};
        const fs::path temp = root_ / (std::string(kTempPrefix) + std::to_string(::getpid()) + "-" +
                                       std::to_string(counter.fetch_add(1)) + std::string(kTempSuffix));
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0) return false;
        // fsync before the rename: otherwise a crash can leave the new name on empty data.
        bool ok = WriteFully(fd, bytes);
        if (ok) RunBeforeSyncHook();
        ok = ok && ::fsync(fd) == 0;
        // close runs whether or not the write succeeded, and its own failure also discards the
        // temporary; the old file under the name stays untouched.
        if (::close(fd) != 0 || !ok) {
            ::unlink(temp.c_str());
            return false;
        }
        fs::rename(temp, *path, ec);
        if (ec) {
            ::unlink(temp.c_str());
            return false;
        }
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

std::optional<std::vector<uint8_t>> DataFolder::ReadAllBytes(std::string_view name) const {
    const auto path = PathOf(name);
    if (!path || !IsRegularFile(*path)) return std::nullopt;
    try {
        std::ifstream in(*path, std::ios::binary);
        if (!in) return std::nullopt;
        std::vector<uint8_t> bytes;
        char buffer[64 * 1024];
        // The last read usually comes up short and fails, yet gcount still tells how many bytes it
        // got: a file of 100 KiB arrives as 65536, then 36864, then 0, which ends the loop.
        while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
            bytes.insert(bytes.end(), buffer, buffer + in.gcount());
        }
        if (in.bad()) return std::nullopt;
        return bytes;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

bool DataFolder::Delete(std::string_view name) {
    const auto path = PathOf(name);
    if (!path || !IsRegularFile(*path)) return false;
    std::error_code ec;
    return fs::remove(*path, ec);
}

std::optional<DataFolder::TimePoint> DataFolder::LastWriteTime(std::string_view name) const {
    const auto path = PathOf(name);
    if (!path || !IsRegularFile(*path)) return std::nullopt;
    std::error_code ec;
    const auto time = fs::last_write_time(*path, ec);
    if (ec) return std::nullopt;
    return std::chrono::time_point_cast<TimePoint::duration>(std::chrono::file_clock::to_sys(time));
}

bool DataFolder::SetLastWriteTime(std::string_view name, TimePoint time) {
    const auto path = PathOf(name);
    if (!path || !IsRegularFile(*path)) return false;
    std::error_code ec;
    fs::last_write_time(*path, std::chrono::file_clock::from_sys(time), ec);
    return !ec;
}

std::vector<std::string> DataFolder::ListFiles() const {
    std::vector<std::string> names;
    try {
        std::error_code ec;
        // An error while stepping ends the loop, and the names gathered so far are returned.
        for (fs::directory_iterator it(root_, ec), end; !ec && it != end; it.increment(ec)) {
            std::error_code typeError;
            if (it->is_regular_file(typeError)) names.push_back(it->path().filename().string());
        }
        std::sort(names.begin(), names.end());
    } catch (const std::exception&) {
        names.clear();
    }
    return names;
}

std::vector<DataFolder::FileInfo> DataFolder::ListFileInfo() const {
    std::vector<FileInfo> files;
    for (std::string& name : ListFiles()) {
        std::error_code ec;
        const fs::path path = root_ / name;
        const uint64_t bytes = fs::file_size(path, ec);
        // A file deleted since the listing is skipped.
        if (ec) continue;
        const auto written = LastWriteTime(name);
        if (!written) continue;
        files.push_back({std::move(name), bytes, *written});
    }
    return files;
}

std::optional<uint64_t> DataFolder::AvailableBytes() const {
    struct statvfs info {};
    if (::statvfs(root_.c_str(), &info) != 0) return std::nullopt;
    // Both are widened first so the product cannot wrap in 32 bits: 1000 free blocks of 4096 bytes
    // give 4096000.
    return uint64_t(info.f_bavail) * uint64_t(info.f_frsize);
}

void DataFolder::SetBeforeSyncHook(std::function<void()> hook) {
    std::lock_guard lock(hookMutex);
    BeforeSyncHook() = std::move(hook);
}

}  // namespace ls
