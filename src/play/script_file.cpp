/*
 * Turns a script file into commands and writes the JSON report of a run. LoadScript reads
 * fixed-size chunks and pushes them through ScriptLines, which calls AddScriptLine for a whole
 * line at a time, so memory holds the commands but not the text. The first failure at any stage
 * ends the load, and its message carries the file name.
 */
#include "play/script_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>

#include "play/script_lines.h"

namespace ls::play {

namespace {

// An open file descriptor, closed when it goes.
class FileHandle {
public:
    explicit FileHandle(int fd) : fd_(fd) {}
    // A negative descriptor means the open failed, so there is nothing to close. Copying is
    // deleted because two owners would close the same number twice.
    ~FileHandle() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

std::string Reason(int error) { return std::strerror(error); }

// Opens the script without waiting: a pipe nobody writes to would hold a blocking open for
// ever. A pipe is then read blocking, which ends at once when it has no writer.
bool OpenScript(const std::string& name, int& fd, bool& isPipe, std::string& error) {
    fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = "cannot read the script " + name + ": " + Reason(errno);
        return false;
    }
    struct stat info {};
    // Asks about the open descriptor, not the path, so the answer is about the very file that will
    // be read. On this and the later failures fd stays open for the caller to close.
    if (::fstat(fd, &info) != 0) {
        error = "cannot read the script " + name + ": " + Reason(errno);
        return false;
    }
    // A folder can be opened read-only and would fail only at the first read, with a less helpful
    // reason.
    if (S_ISDIR(info.st_mode)) {
        error = "the script " + name + " is a folder, not a file";
        return false;
    }
    isPipe = S_ISFIFO(info.st_mode);
    // Clears O_NONBLOCK alone and keeps the other flags. With it left on, reading a pipe whose
    // writer has sent nothing yet would fail with EAGAIN instead of waiting.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        error = "cannot read the script " + name + ": " + Reason(errno);
        return false;
    }
    return true;
}

}  // namespace

std::optional<std::vector<ScriptCommand>> LoadScript(const std::filesystem::path& file, std::string& error) {
    const std::string name = file.string();
    int fd = -1;
    bool isPipe = false;
    const bool opened = OpenScript(name, fd, isPipe, error);
    // Takes ownership before the result is looked at, so a descriptor opened by a failed
    // OpenScript is closed too.
    FileHandle handle(fd);
    if (!opened) return std::nullopt;

    std::vector<ScriptCommand> commands;
    ScriptLines lines([&](int number, std::string_view line, std::string& problem) {
        return AddScriptLine(number, line, commands, problem);
    });
    std::array<char, 16384> buffer;
    for (;;) {
        const ssize_t got = ::read(handle.get(), buffer.data(), buffer.size());
        // A signal arrived before any data; nothing was lost, so the read is repeated.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            error = "cannot read the script " + name + ": " + Reason(errno);
            return std::nullopt;
        }
        if (got == 0) break;
        if (!lines.Feed(std::string_view(buffer.data(), static_cast<size_t>(got)))) {
            error = name + ": " + lines.error();
            return std::nullopt;
        }
    }
    if (!lines.Finish()) {
        error = name + ": " + lines.error();
        return std::nullopt;
    }
    // Counts bytes, not commands: a pipe that carried only a comment is a valid script with no
    // commands, and so is an empty regular file.
    if (isPipe && lines.bytesSeen() == 0) {
        error = "the script " + name + " is a pipe that nothing was written to";
        return std::nullopt;
    }
    return commands;
}

bool WriteReport(const std::string& json, const std::string& file, std::ostream& out, std::string& error) {
    if (file == "-") {
        out << json << '\n';
        return true;
    }
    std::ofstream f(file);
    f << json << '\n';
    // A failed open leaves the stream in a failed state and the writes then do nothing, so this
    // one test covers the open as well.
    if (f) return true;
    error = "cannot write the report to " + file;
    return false;
}

}  // namespace ls::play
