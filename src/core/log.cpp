/*
 * Hands each line to the attached sinks in the order they were added, and each sink decides for
 * itself what to drop or prefix.
 */
#include "core/log.h"

#include <algorithm>
#include <cstdio>

namespace ls {

void Log::RemoveSink(const LogSink* sink) {
    // Matches by address, so a sink added twice goes completely and an unknown pointer changes
    // nothing.
    std::erase_if(sinks_, [&](const auto& s) { return s.get() == sink; });
}

void Log::Write(LogLevel level, std::string_view line) {
    for (auto& sink : sinks_) sink->Write(level, line);
}

int CaptureSink::Count(std::string_view text) const {
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const Line& l) {
        return l.text.find(text) != std::string::npos;
    }));
}

int CaptureSink::Count(LogLevel level, std::string_view text) const {
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const Line& l) {
        return l.level == level && l.text.find(text) != std::string::npos;
    }));
}

static const char* Prefix(LogLevel level) { return level == LogLevel::Error ? "error: " : ""; }

void StderrSink::Write(LogLevel level, std::string_view line) {
    if (level == LogLevel::Debug && !verbose_) return;
    // The precision bounds the print because a string_view need not end in a null byte.
    std::fprintf(stderr, "%s%.*s\n", Prefix(level), static_cast<int>(line.size()), line.data());
}

void FileSink::Write(LogLevel level, std::string_view line) {
    out_ << Prefix(level) << line << '\n';
    // Flushed line by line so that the last lines survive if the program crashes.
    out_.flush();
}

}  // namespace ls
