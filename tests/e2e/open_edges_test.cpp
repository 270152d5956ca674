// The three built tools at the edges of opening a WAD: claims past the file, special files,
// read errors, a standard output that fails, and a check without write access.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/support.hpp"

using namespace testsupport;

namespace {

// Runs argv with an alarm that survives the exec: a tool that waits on its input is killed by
// it (status 128 + SIGALRM) and the test fails instead of hanging.
ProcessResult RunBounded(const std::vector<std::string> &argv, const std::string &out = "") {
    return InChild([&] {
        if (!out.empty()) {
            const int fd = open(out.c_str(), O_WRONLY);
            if (fd < 0 || dup2(fd, 1) < 0) {
                return 126;
            }
            close(fd);
        }
        alarm(10);
        return ExecArgv(argv);
    });
}

class OpenEdges : public ::testing::Test {
protected:
    TempDir tmp;
    std::string board = tmp.file("BOARD.WAD");

    void SetUp() override {
        const ProcessResult made = testsupport::Run({MKGRIMLOFT_BIN, "-bare", board});
        ASSERT_EQ(made.status, 0) << made.err;
    }
    // The commands that open path as a WAD or an IWAD, one per way each tool reads one.
    std::vector<std::vector<std::string>> Readers(const std::string &path) const {
        return {{GRIMLOFT_BIN, "5", path},
                {GRIMLOFT_BIN, "-check", path},
                {WADINFO_BIN, path},
                {WADINFO_BIN, "-board", path},
                {WADINFO_BIN, "-demo", path},
                {WADINFO_BIN, "-ranges", path},
                {MKGRIMLOFT_BIN, "-iwad", path, tmp.file("OUT.WAD")}};
    }
};

std::string Tool(const std::string &bin) { return bin.substr(bin.rfind('/') + 1); }

TEST_F(OpenEdges, ClaimsPastTheFileAreTheOrdinaryDirectoryRefusal) {
    for (const std::uint32_t claim : {0x80000000u, 0xFFFFFFFFu}) {
        Bytes wad = ReadFile(board);
        PutLE32(wad, 4, static_cast<std::int32_t>(claim));
        const std::string path = tmp.file("claims.wad");
        WriteFile(path, wad);
        for (const auto &argv : Readers(path)) {
            SCOPED_TRACE(argv[1] + " " + std::to_string(claim));
            const ProcessResult r = RunBounded(argv);
            EXPECT_EQ(r.status, 3) << r.err;
            EXPECT_NE(r.err.find(Tool(argv[0]) + ": " + path +
                                 ": directory runs past the end of the file: the header claims " +
                                 std::to_string(claim) + " entries at offset "),
                      std::string::npos)
                << r.err;
            EXPECT_EQ(r.err.find("Assertion"), std::string::npos) << r.err;
            EXPECT_EQ(ReadFile(path), wad);
        }
        struct stat st {};
        EXPECT_NE(stat(tmp.file("OUT.WAD").c_str(), &st), 0) << "a board was written";
    }
}

TEST_F(OpenEdges, SpecialFilesAreRefusedAtOnceAndNeverWaitedOn) {
    const std::string fifo = tmp.file("fifo.wad");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string sock = tmp.file("sock.wad");
    const int sfd = BindSocket(sock);
    ASSERT_GE(sfd, 0);
    const struct {
        std::string path, kind;
    } files[] = {{fifo, "a FIFO"}, {sock, "a socket"}, {"/dev/zero", "a character device"}};
    for (const auto &f : files) {
        for (const auto &argv : Readers(f.path)) {
            SCOPED_TRACE(argv[1] + " " + f.path);
            // grimloft would deal /dev/zero.WAD: a device name has no extension.
            if (Tool(argv[0]) == "grimloft" && f.path == "/dev/zero") {
                continue;
            }
            const ProcessResult r = RunBounded(argv);
            EXPECT_EQ(r.status, 2) << r.err;
            EXPECT_NE(
                r.err.find(Tool(argv[0]) + ": " + f.path + ": is " + f.kind + ", not a WAD file\n"),
                std::string::npos)
                << r.err;
        }
    }
    close(sfd);
}

TEST_F(OpenEdges, AReadErrorIsAFileErrorWithTheSystemsMessage) {
    // The kernel's own EIO: the first page of the reading process's memory is never mapped.
    for (const auto &argv : Readers("/proc/self/mem")) {
        if (Tool(argv[0]) == "grimloft") {
            continue; // it would open /proc/self/mem.WAD
        }
        SCOPED_TRACE(argv[1]);
        const ProcessResult r = RunBounded(argv);
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_NE(r.err.find(": /proc/self/mem: cannot read: Input/output error\n"),
                  std::string::npos)
            << r.err;
    }
}

TEST_F(OpenEdges, AFailedWriteToStandardOutputIsAFileError) {
    const std::vector<std::vector<std::string>> cases = {
        {GRIMLOFT_BIN, "-h"},
        {GRIMLOFT_BIN, "-version"},
        {GRIMLOFT_BIN, "-v", "5", board},
        {GRIMLOFT_BIN, "-check", board},
        {WADINFO_BIN, "-h"},
        {WADINFO_BIN, "-version"},
        {WADINFO_BIN, board},
    };
    for (const auto &argv : cases) {
        SCOPED_TRACE(argv[1]);
        const ProcessResult r = RunBounded(argv, "/dev/full");
        EXPECT_EQ(r.status, 2) << r.err;
        // The board is -bare: the check says no engine can play it, on standard error.
        const std::string note =
            argv[1] != "-check"
                ? ""
                : "grimloft: " + board +
                      ": MAP01: no engine can play it yet: it has no nodes and no textures; make "
                      "it again with mkgrimloft, with zdbsp and an IWAD installed\n";
        EXPECT_EQ(r.err, note + Tool(argv[0]) + ": standard output: No space left on device\n");
    }
}

TEST_F(OpenEdges, CheckReadsABoardItMayNotWrite) {
    ASSERT_EQ(chmod(board.c_str(), 0444), 0);
    ASSERT_EQ(chmod(tmp.path().c_str(), 0755), 0);
    // The build folder may lie where the other user cannot reach: it runs a copy beside the board.
    const std::string grimloft = tmp.file("grimloft");
    WriteFile(grimloft, ReadFile(GRIMLOFT_BIN));
    ASSERT_EQ(chmod(grimloft.c_str(), 0755), 0);
    const Bytes before = ReadFile(board);
    for (const std::vector<std::string> &words :
         {std::vector<std::string>{"-check", "12", board}, {"-check", board}}) {
        SCOPED_TRACE(words.size());
        const ProcessResult r = InChild([&] {
            // Root may write any file: the check runs as a user who may not.
            if (geteuid() == 0 &&
                (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) {
                std::fprintf(stderr, "cannot drop privileges\n");
                return 100;
            }
            if (access(board.c_str(), R_OK) != 0 || access(board.c_str(), W_OK) == 0) {
                std::fprintf(stderr, "the board must be readable and not writable\n");
                return 101;
            }
            std::vector<std::string> argv{grimloft};
            argv.insert(argv.end(), words.begin(), words.end());
            return ExecArgv(argv);
        });
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, "grimloft: " + board +
                             ": MAP01: no engine can play it yet: it has no nodes and no textures; "
                             "make it again with mkgrimloft, with zdbsp and an IWAD installed\n");
        EXPECT_NE(r.out.find("MAP01"), std::string::npos) << r.out;
        EXPECT_EQ(ReadFile(board), before);
    }
    // Dealing still needs write access, and says so.
    const ProcessResult dealt = InChild([&] {
        if (geteuid() == 0 &&
            (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) {
            return 100;
        }
        execl(grimloft.c_str(), grimloft.c_str(), "12", board.c_str(),
              static_cast<char *>(nullptr));
        return 127;
    });
    EXPECT_EQ(dealt.status, 2);
    EXPECT_NE(dealt.err.find("cannot open for update: Permission denied"), std::string::npos)
        << dealt.err;
}

} // namespace
