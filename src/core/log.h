#pragma once
// Debug and error lines, fanned out to sinks (stderr, a file, a capture for tests).
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace ls {

enum class LogLevel { Debug, Error };

class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void Write(LogLevel level, std::string_view line) = 0;
};

class Log {
public:
    void AddSink(std::shared_ptr<LogSink> sink) { sinks_.push_back(std::move(sink)); }
    void RemoveSink(const LogSink* sink);
    void Debug(std::string_view line) { Write(LogLevel::Debug, line); }
    void Error(std::string_view line) { Write(LogLevel::Error, line); }
    void Write(LogLevel level, std::string_view line);

private:
    std::vector<std::shared_ptr<LogSink>> sinks_;
};

// Keeps every line; tests read it back.
class CaptureSink : public LogSink {
public:
    struct Line {
        LogLevel level;
        std::string text;
    };
    void Write(LogLevel level, std::string_view line) override {
        lines.push_back({level, std::string(line)});
    }
    // Number of lines (of the level, if given) that contain `text`.
    int Count(std::string_view text) const;
    int Count(LogLevel level, std::string_view text) const;
    bool Contains(std::string_view text) const { return Count(text) > 0; }
    std::vector<Line> lines;
};

// Writes lines to stderr; debug lines only when verbose.
class StderrSink : public LogSink {
public:
    explicit StderrSink(bool verbose) : verbose_(verbose) {}
    void Write(LogLevel level, std::string_view line) override;

private:
    bool verbose_;
};

// Writes error lines to a stream after a prefix ("lanesplit: "), for command-line tools whose
// errors go to the stream they were given.
class StreamSink : public LogSink {
public:
    StreamSink(std::ostream& out, std::string prefix) : out_(out), prefix_(std::move(prefix)) {}
    void Write(LogLevel level, std::string_view line) override {
        if (level == LogLevel::Error) out_ << prefix_ << line << '\n';
    }

private:
    std::ostream& out_;
    std::string prefix_;
};

class FileSink : public LogSink {
public:
    explicit FileSink(const std::string& path) : out_(path, std::ios::app) {}
    void Write(LogLevel level, std::string_view line) override;

private:
    std::ofstream out_;
};

}  // namespace ls
