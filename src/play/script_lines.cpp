/*
 * Cuts a byte stream into numbered, checked lines and hands them to a callback. Feed gathers bytes
 * and calls EndLine at a line end; Finish does so for an unended last line. The gathered line, its
 * number and the carriage-return flag live in members, so chunks may be cut anywhere. A non-empty
 * error_ marks the split as stopped for good.
 */
#include "play/script_lines.h"

#include <cstdio>

namespace ls::play {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Control characters other than tab (line ends are taken before this is asked).
bool IsControl(unsigned char c) { return (c < 0x20 && c != '\t') || c == 0x7f; }

std::string Hex(unsigned char c) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02x", c);
    return text;
}

// The offset of the first byte that does not belong to well-formed UTF-8, or npos.
size_t FirstInvalidUtf8(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        size_t length = 0;
        unsigned char low = 0x80, high = 0xbf;  // the bounds of the second byte
        if (c < 0x80) length = 1;
        else if (c >= 0xc2 && c <= 0xdf) length = 2;
        else if (c >= 0xe0 && c <= 0xef) {
            length = 3;
            if (c == 0xe0) low = 0xa0;   // no overlong forms
            if (c == 0xed) high = 0x9f;  // no surrogates
        } else if (c >= 0xf0 && c <= 0xf4) {
            length = 4;
            if (c == 0xf0) low = 0x90;
            if (c == 0xf4) high = 0x8f;  // nothing past U+10FFFF
        } else {
            return i;
        }
        // The sequence is cut off by the end of the line.
        if (i + length > s.size()) return i;
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(s[i + k]);
            if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xbf)) return i;
        }
        i += length;
    }
    return std::string_view::npos;
}

}  // namespace

ScriptLines::ScriptLines(LineHandler onLine) : onLine_(std::move(onLine)) { line_.reserve(kMaxLineBytes); }

// Returns false so that callers can return its result directly. number_ still names the current
// line, as EndLine raises it only after the handler has accepted.
bool ScriptLines::Fail(std::string what) {
    error_ = "line " + std::to_string(number_) + " " + std::move(what);
    return false;
}

bool ScriptLines::EndLine() {
    std::string_view line = line_;
    if (number_ == 1 && line.starts_with(kByteOrderMark)) line.remove_prefix(kByteOrderMark.size());
    // Checked on the whole line, since a multi-byte character may arrive split between two Feed
    // calls.
    if (const size_t bad = FirstInvalidUtf8(line); bad != std::string_view::npos)
        return Fail("is not text: byte " + Hex(static_cast<unsigned char>(line[bad])) + " is not UTF-8");
    std::string problem;
    // The handler must fill in problem when it refuses, because error_ is what stops later calls.
    // The view points into line_ and is void once that is cleared, so the handler has to copy what
    // it keeps.
    if (!onLine_(number_, line, problem)) {
        error_ = std::move(problem);
        return false;
    }
    line_.clear();
    ++number_;
    return true;
}

bool ScriptLines::Feed(std::string_view bytes) {
    if (!error_.empty()) return false;
    for (const char ch : bytes) {
        ++bytesSeen_;
        const auto c = static_cast<unsigned char>(ch);
        // The CR of a CRLF has already ended the line, so its LF is dropped: "a\r\n\nb" is "a", an
        // empty line and "b".
        const bool lfAfterCr = c == '\n' && afterCarriageReturn_;
        afterCarriageReturn_ = c == '\r';
        if (lfAfterCr) continue;
        if (c == '\n' || c == '\r') {
            if (!EndLine()) return false;
            continue;
        }
        if (IsControl(c)) return Fail("is not text: it holds the control byte " + Hex(c));
        // Tested before the byte is added: 4096 bytes pass, and the next one fails.
        if (line_.size() >= kMaxLineBytes)
            return Fail("is longer than " + std::to_string(kMaxLineBytes) + " bytes");
        line_.push_back(ch);
    }
    return true;
}

bool ScriptLines::Finish() {
    if (!error_.empty()) return false;
    return line_.empty() || EndLine();
}

}  // namespace ls::play
