// Reading a script file: line by line within bounds, so no input can make the reader hold more
// than a line; folders, pipes nobody writes to and files that are not text are refused with a
// message and exit status 2; a byte-order mark and CR or CRLF line ends are read as text.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/command_line.h"
#include "play/script.h"
#include "play/script_file.h"
#include "play/script_lines.h"
#include "support/temp_dir.h"

namespace ls::play {
namespace {

// Reduces each command to its verb and last argument, which is enough to compare whole scripts as
// short lists. "expect scene MainMenu" becomes "expect MainMenu", while "wait 4.1" becomes plain
// "wait", because the parser leaves args empty for it.
std::vector<std::string> Verbs(const std::vector<ScriptCommand>& commands) {
    std::vector<std::string> verbs;
    for (const ScriptCommand& c : commands) verbs.push_back(c.verb + (c.args.empty() ? "" : " " + c.args.back()));
    return verbs;
}

TEST(ScriptText, AByteOrderMarkAndEveryLineEndReadAsTheSameScript) {
    const std::vector<std::string> want = {"tap ACCEPT", "wait", "expect MainMenu", "quit"};
    struct Case {
        const char* name;
        std::string text;
    };
    // The last two cases end without a line end, so the final "quit" must still count as a
    // command. In the mixed case the blank lines and the "# note" line add nothing to the result.
    for (const Case& c : {Case{"LF", "tap ACCEPT\nwait 4.1\nexpect scene MainMenu\nquit\n"},
                          Case{"CRLF", "tap ACCEPT\r\nwait 4.1\r\nexpect scene MainMenu\r\nquit\r\n"},
                          Case{"CR", "tap ACCEPT\rwait 4.1\rexpect scene MainMenu\rquit\r"},
                          Case{"BOM and CRLF", "\xEF\xBB\xBFtap ACCEPT\r\nwait 4.1\r\nexpect scene MainMenu\r\nquit"},
                          Case{"mixed, blank lines", "tap ACCEPT\r\n\r\nwait 4.1\r\r# note\nexpect scene MainMenu\nquit"}}) {
        SCOPED_TRACE(c.name);
        std::string error;
        const auto commands = ParseScript(c.text, error);
        ASSERT_TRUE(commands) << error;
        EXPECT_EQ(Verbs(*commands), want);
    }
    // Line numbers count CR, LF and CRLF alike.
    std::string error;
    const auto commands = ParseScript("tap A\r\n\rtap B\ntap C", error);
    ASSERT_TRUE(commands) << error;
    EXPECT_EQ((*commands)[1].line, 3);
    EXPECT_EQ((*commands)[2].line, 4);
}

TEST(ScriptText, BytesThatAreNotTextAndOverlongLinesAreRefusedByLine) {
    struct Case {
        const char* name;
        std::string text;
        const char* message;
    };
    // These two sit on either side of the limit: 4097 bytes must be refused, while 2 bytes of "# "
    // plus 4094 letters make exactly 4096 and must pass. Line ends are not part of the count.
    const std::string longLine(ScriptLines::kMaxLineBytes + 1, 'a');
    const std::string longestLine = "# " + std::string(ScriptLines::kMaxLineBytes - 2, 'a');
    for (const Case& c : {
             // The explicit length of 19 keeps the zero byte and what follows it; built from the
             // bare literal, the string would stop at "wa".
             Case{"a zero byte", std::string("tap ACCEPT\nwa\0it 1\n", 19), "line 2 is not text: it holds the control byte 0x00"},
             Case{"a picture's header", "\x89PNG\r\n\x1a\n", "line 1 is not text: byte 0x89 is not UTF-8"},
             Case{"Latin-1", "tap ACCEPT\nexpect text Title caf\xe9\n", "line 2 is not text: byte 0xe9 is not UTF-8"},
             Case{"an encoded surrogate", "tap \xED\xA0\x80\n", "line 1 is not text: byte 0xed is not UTF-8"},
             Case{"a cut sequence", "tap \xE2\x82", "line 1 is not text: byte 0xe2 is not UTF-8"},
             Case{"an escape", "tap \x1b[31mRED\n", "line 1 is not text: it holds the control byte 0x1b"},
             Case{"a long line", "tap ACCEPT\n" + longLine + "\n", "line 2 is longer than 4096 bytes"},
             Case{"a long last line", longLine, "line 1 is longer than 4096 bytes"},
         }) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(ParseScript(c.text, error));
        // The whole message is compared, so the line number and the reported byte must both match.
        // For a broken multi-byte sequence that is its first byte: 0xe2 for the cut one, though
        // 0x82 follows it.
        EXPECT_EQ(error, c.message);
    }
    std::string error;
    // The same E2 82 that was refused above when cut short is accepted here once its third byte,
    // AC, completes the character.
    EXPECT_TRUE(ParseScript(longestLine + "\ntap \xE2\x82\xAC 5\n", error)) << error;  // 4096 bytes, and UTF-8
}

TEST(ScriptText, AScriptHoldsABoundedNumberOfCommands) {
    std::string text;
    // One command per line keeps line numbers and command counts equal, so the first command over
    // the limit is on line kMaxScriptCommands + 1, the number the error must name.
    for (size_t i = 0; i < kMaxScriptCommands; ++i) text += "wait 1\n";
    std::string error;
    // This parse is at the limit exactly, and the extra comment line must not push it over.
    ASSERT_TRUE(ParseScript(text + "# a comment is no command\n", error)) << error;
    EXPECT_FALSE(ParseScript(text + "quit\n", error));
    EXPECT_EQ(error, "line " + std::to_string(kMaxScriptCommands + 1) + ": the script holds more than " +
                         std::to_string(kMaxScriptCommands) + " commands");
}

// Runs scripts through the game's own command line, so the exit status and message are those a
// user would get. GoogleTest builds a new fixture for each test, so each has its own directory
// object.
class ScriptFileTest : public ::testing::Test {
protected:
    // The game's exit status and standard error for `--headless --script file`.
    std::pair<int, std::string> Run(const std::filesystem::path& file) {
        std::ostringstream out, err;
        const int status = app::RunCommandLine({"--headless", "--script", file.string()}, out, err);
        return {status, err.str()};
    }
    std::filesystem::path Write(const std::string& name, const std::string& bytes) {
        const auto file = dir.path() / name;
        // Binary mode keeps CR, LF and other bytes exactly as given. The unnamed stream is
        // destroyed at the end of this statement, which flushes and closes the file before its
        // path is handed to a reader.
        std::ofstream(file, std::ios::binary) << bytes;
        return file;
    }
    test::TempDir dir;
};

// Each refused with exit status 2 and a message that says what the file is; none is read whole
// or waited on.
TEST_F(ScriptFileTest, FilesThatAreNoScriptAreRefusedSayingWhatTheyAre) {
    const auto fifo = dir.path() / "pipe";
    // Opening a FIFO for reading normally blocks until a writer appears, and none ever does here,
    // so a reader that simply opened it would hang the test.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_directory(dir.path() / "scripts");
    struct Case {
        std::filesystem::path file;
        std::string message;
    };
    const std::string missing = (dir.path() / "missing.txt").string();
    // /dev/zero never ends and endless.txt is 10 MiB with no line end, so both need a reader that
    // gives up early: at the first bad byte, or once a line passes 4096 bytes.
    for (const Case& c : {
             Case{dir.path() / "scripts", "the script " + (dir.path() / "scripts").string() + " is a folder"},
             Case{fifo, "the script " + fifo.string() + " is a pipe that nothing was written to"},
             Case{"/dev/zero", "/dev/zero: line 1 is not text: it holds the control byte 0x00"},
             Case{Write("shot.png", "\x89PNG\r\n\x1a\n\0\0\0\rIHDR"), "shot.png: line 1 is not text"},
             Case{Write("endless.txt", std::string(10 << 20, 'w')), "endless.txt: line 1 is longer than 4096 bytes"},
             Case{missing, "cannot read the script " + missing + ": No such file or directory"},
         }) {
        SCOPED_TRACE(c.file);
        const auto [status, err] = Run(c.file);
        EXPECT_EQ(status, 2);
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
    }
}

TEST_F(ScriptFileTest, APipeWithAWriterAndAWindowsFileAreRead) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    const std::string piped = "tap ACCEPT\nwait 1\nquit\n";
    // The 23 bytes fit in the pipe's buffer, so this write does not block although nobody is
    // reading yet. The write end is closed before loading, since a reader sees the end of a pipe
    // only when no writer is left.
    ASSERT_EQ(::write(ends[1], piped.data(), piped.size()), static_cast<ssize_t>(piped.size()));
    ::close(ends[1]);
    std::string error;
    // The path names the descriptor that is already open, so the read end has to stay open until
    // LoadScript returns.
    const auto fromPipe = LoadScript("/dev/fd/" + std::to_string(ends[0]), error);
    ::close(ends[0]);
    ASSERT_TRUE(fromPipe) << error;
    EXPECT_EQ(fromPipe->size(), 3u);

    // The script has no "quit", so status 0 also shows that running out of commands after a met
    // expectation ends the game successfully.
    const auto file = Write("notepad.txt", "\xEF\xBB\xBF# saved by a Windows editor\r\ntap ACCEPT\r\nwait 4.1\r\nexpect scene MainMenu\r\n");
    const auto [status, err] = Run(file);
    EXPECT_EQ(status, 0) << err;
}

}  // namespace
}  // namespace ls::play
