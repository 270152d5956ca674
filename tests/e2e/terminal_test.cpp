// The three tools on a terminal and into a pipe: on a pseudo-terminal no control byte of a lump
// name, a file name or a word reaches the screen; into a pipe the bytes are the listing's own.
#include <gtest/gtest.h>

#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "support/support.hpp"

using namespace testsupport;

namespace {

struct TerminalResult {
    int status = -1;
    std::string shown; // standard output and standard error, as the terminal got them
};

// Runs argv in dir with standard output and standard error on one raw pseudo-terminal, so
// every byte the program writes arrives as written.
TerminalResult RunOnTerminal(const std::string &dir, const std::vector<std::string> &argv) {
    termios raw{};
    cfmakeraw(&raw);
    int master = -1;
    const pid_t pid = forkpty(&master, nullptr, &raw, nullptr);
    if (pid == 0) {
        std::vector<char *> args;
        for (const std::string &a : argv) {
            args.push_back(const_cast<char *>(a.c_str()));
        }
        args.push_back(nullptr);
        if (chdir(dir.c_str()) == 0) {
            execv(args[0], args.data());
        }
        _exit(127);
    }
    TerminalResult r;
    if (pid < 0) {
        ADD_FAILURE() << "forkpty: " << std::strerror(errno);
        return r;
    }
    char buf[4096];
    for (;;) {
        const ssize_t n = read(master, buf, sizeof buf);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break; // EIO once the program has closed its side
        }
        r.shown.append(buf, static_cast<std::size_t>(n));
    }
    close(master);
    int status = 0;
    waitpid(pid, &status, 0);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return r;
}

// Whether s holds a byte a terminal acts on: a C0 control but the newline, DEL, or a C1
// control in UTF-8 (U+0080..U+009F, CSI among them).
bool HasControlByte(const std::string &s) {
    for (std::size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        const bool c1 = c == 0xC2 && i + 1 < s.size() &&
                        static_cast<unsigned char>(s[i + 1]) >= 0x80 &&
                        static_cast<unsigned char>(s[i + 1]) <= 0x9F;
        if ((c < 0x20 && c != '\n') || c == 0x7F || c1) {
            return true;
        }
    }
    return false;
}

class Terminal : public ::testing::Test {
protected:
    TempDir tmp;
    std::string dir = tmp.path().string();
    // Lump names that would clear the screen, retitle the terminal and ring its bell.
    const std::string clear = "\x1b[2J\x1b[H";
    const std::string title = "\x1b]0;X\x07";

    void SetUp() override {
        WriteFile(tmp.file("evil.wad"), MakeWad({{clear, {1}}, {title, {2}}, {"OK", {}}}));
        const ProcessResult made = testsupport::Run({MKGRIMLOFT_BIN, "-bare", tmp.file("b.wad")});
        ASSERT_EQ(made.status, 0) << made.err;
    }
};

TEST_F(Terminal, NoControlByteReachesTheScreen) {
    const std::string evilName = "\x1b[31mred";
    struct Case {
        std::vector<std::string> argv;
        int status;
        std::string shown; // a piece of what the terminal shows
    } cases[] = {
        {{WADINFO_BIN, "-dir", "-types", "evil.wad"}, 0, "?[2J?[H Off:"},
        {{WADINFO_BIN, "-types", "evil.wad"}, 0, "    1 ?]0;X?   8 other\n"},
        {{WADINFO_BIN, "-dir", evilName + ".wad"}, 2, "wadinfo: ?[31mred.wad: cannot open"},
        {{GRIMLOFT_BIN, evilName, "b.wad"}, 1, "grimloft: \"?[31mred\" is no count"},
        {{GRIMLOFT_BIN, "-v", "5", "b.wad", "\x1b[2J"}, 3, "has no map ?[2J"},
        {{MKGRIMLOFT_BIN, "-bare", "-x\x1b[2J"}, 1, "mkgrimloft: unknown option -x?[2J"},
        {{MKGRIMLOFT_BIN, "-bare", "\x1b[2J/"}, 1, "mkgrimloft: ?[2J/: is a folder"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.argv));
        const TerminalResult r = RunOnTerminal(dir, c.argv);
        EXPECT_EQ(r.status, c.status) << testing::PrintToString(r.shown);
        EXPECT_FALSE(HasControlByte(r.shown)) << testing::PrintToString(r.shown);
        EXPECT_NE(r.shown.find(c.shown), std::string::npos) << testing::PrintToString(r.shown);
    }
}

// Into a pipe the listing is the documented one, byte for byte, names and all.
TEST_F(Terminal, APipeGetsTheBytesAsTheyAre) {
    const ProcessResult r = RunIn(dir, {WADINFO_BIN, "-dir", "evil.wad"}, {{"WADINFO", ""}});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "Wad directory:\nRESOURCE  OFFSET   LENGTH\n-------------------------\n  " +
                         clear + " Off:       c Len:       1\n   " + title +
                         " Off:       d Len:       1\n"
                         "       OK Off:       e Len:       0\n\n\n");
    const ProcessResult missing = RunIn(dir, {WADINFO_BIN, "\x1b[31m.wad"}, {{"WADINFO", ""}});
    EXPECT_EQ(missing.err, "wadinfo: \x1b[31m.wad: cannot open: No such file or directory\n");
}

} // namespace
