// Tests of the console keys, on a pseudo-terminal and on input that is not a terminal.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "subs/console.hpp"
#include "support/support.hpp"

using namespace testsupport;

namespace {

struct KeyCase {
    std::string bytes;      // what the terminal sends
    std::vector<int> codes; // what GetKey gives for it, in order
};

// Reads one int from fd, waiting at most a generous while for a slow (sanitised) child.
bool ReadInt(int fd, int *v) {
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, 20000) > 0 && read(fd, v, sizeof *v) == static_cast<ssize_t>(sizeof *v);
}

void Drain(int fd) {
    char buf[256];
    pollfd p{fd, POLLIN, 0};
    while (poll(&p, 1, 0) > 0 && (p.revents & POLLIN) != 0 && read(fd, buf, sizeof buf) > 0) {
    }
}

// The child reads its keys from the slave side of a pseudo-terminal in its default mode, the
// way a user's terminal would deliver them; the parent types on the master side.
TEST(GetKey, ReadsKeysFromATerminal) {
    const std::vector<KeyCase> cases = {
        {"a", {97}},
        {"ab", {97, 98}},
        {"\xe9", {233}},
        {"\r", {13}}, // Enter, whatever the terminal made of it
        {std::string(1, '\0'), {303}},
        {"\x1bOP", {359}}, // F1 in its three common spellings
        {"\x1b[11~", {359}},
        {"\x1b[[A", {359}},
        {"\x1bOS", {362}},
        {"\x1b[15~", {363}},
        {"\x1b[21~", {368}},
        {"\x1b[23~", {433}},
        {"\x1b[24~", {434}},
        {"\x1b[A", {372}}, // cursor keys, normal and application mode, and with Ctrl
        {"\x1bOA", {372}},
        {"\x1b[1;5A", {372}},
        {"\x1b[B", {380}},
        {"\x1b[C", {377}},
        {"\x1b[D", {375}},
        {"\x1b[H", {371}},
        {"\x1b[4~", {379}},
        {"\x1b[2~", {382}},
        {"\x1b[3~", {383}},
        {"\x1b[5~", {373}},
        {"\x1b[6~", {381}},
        {"\x1b", {27}}, // Esc alone, and Esc before an ordinary key
        {"\x1bx", {27, 120}},
        {"\x1b\x1b[A", {27, 372}},
        {"\x1b[99~z", {122}}, // an unknown sequence is dropped whole
    };

    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const std::string slave = ptsname(master);
    int results[2], go[2];
    ASSERT_EQ(pipe(results), 0);
    ASSERT_EQ(pipe(go), 0);

    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        setsid();
        const int tty = open(slave.c_str(), O_RDWR); // becomes the controlling terminal
        if (tty < 0) {
            _exit(3);
        }
        dup2(tty, STDIN_FILENO);
        close(master);
        close(results[0]);
        close(go[1]);
        int code = subs::GetKey(); // nothing typed yet
        write(results[1], &code, sizeof code);
        char want;
        // For each case: the number of codes to wait for, then one more call that must find
        // nothing left of the keys.
        while (read(go[0], &want, 1) == 1) {
            for (int i = 0; i < want; ++i) {
                code = 0;
                for (int tries = 0; tries < 40000 && code == 0; ++tries) {
                    code = subs::GetKey();
                    if (code == 0) {
                        usleep(250);
                    }
                }
                write(results[1], &code, sizeof code);
            }
            code = subs::GetKey();
            write(results[1], &code, sizeof code);
        }
        _exit(0);
    }
    close(results[1]);
    close(go[0]);

    int code = -1;
    ASSERT_TRUE(ReadInt(results[0], &code));
    EXPECT_EQ(code, 0);
    for (const KeyCase &c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.bytes));
        ASSERT_EQ(write(master, c.bytes.data(), c.bytes.size()),
                  static_cast<ssize_t>(c.bytes.size()));
        const char want = static_cast<char>(c.codes.size());
        ASSERT_EQ(write(go[1], &want, 1), 1);
        for (int expected : c.codes) {
            ASSERT_TRUE(ReadInt(results[0], &code));
            EXPECT_EQ(code, expected);
        }
        ASSERT_TRUE(ReadInt(results[0], &code));
        EXPECT_EQ(code, 0) << "left over";
        Drain(master); // the terminal's echo between calls
    }
    close(go[1]);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    close(results[0]);
    close(master);
}

TEST(GetKey, NoKeyWaitsWhenInputIsNotATerminal) {
    TempDir tmp;
    WriteFile(tmp.file("keys"), {'a', 'b'});
    // The child's status is GetKey's result: input from a file is not typed keys.
    EXPECT_EQ(InChild([] { return subs::GetKey(); }, tmp.file("keys")).status, 0);
    EXPECT_EQ(InChild([] { return subs::GetKey(); }).status, 0);
}

} // namespace
