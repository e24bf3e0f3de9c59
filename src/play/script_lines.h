#pragma once
// Splits a script's bytes into lines as they arrive, so a script is never held whole: LF,
// CRLF or a lone CR ends a line, a UTF-8 byte-order mark before the first line is dropped, and
// a line that is too long or holds bytes that are not text stops the split with an error
// naming the line.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace ls::play {

class ScriptLines {
public:
    // The longest line a script may have, in bytes (without its line end).
    static constexpr size_t kMaxLineBytes = 4096;

    // Takes each whole line with its number (from 1); returns false with `error` set to stop.
    using LineHandler = std::function<bool(int number, std::string_view line, std::string& error)>;
    explicit ScriptLines(LineHandler onLine);

    // More bytes of the script; false once the split has stopped (see error()).
    bool Feed(std::string_view bytes);
    // The end of the script: hands over a last line that has no line end.
    bool Finish();

    // Why the split stopped, naming the line; empty while it goes on.
    const std::string& error() const { return error_; }
    // Bytes taken so far, the byte-order mark included.
    size_t bytesSeen() const { return bytesSeen_; }

private:
    bool EndLine();
    bool Fail(std::string what);

    LineHandler onLine_;
    std::string line_;  // the line being gathered, at most kMaxLineBytes
    int number_ = 1;
    bool afterCarriageReturn_ = false;  // a LF right after a CR ends nothing more
    size_t bytesSeen_ = 0;
    std::string error_;
};

}  // namespace ls::play
