// The directory limit, measured on the built tools: a sparse file whose header claims a huge
// directory, all of it present as holes, is refused quickly and in little memory past the limit,
// and read with the directory held once at the limit. Peak memory is the child's own maximum
// resident size, as the system counts it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "support/support.hpp"
#include "wdir/records.hpp"

using namespace testsupport;

namespace {

struct Measured {
    int status = -1; // exit status, or 128 + signal
    double seconds = 0;
    long peakKb = 0;
};

// Runs argv with its output discarded and measures it.
Measured Measure(const std::vector<std::string> &argv) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        _exit(ExecArgv(argv));
    }
    Measured m;
    int raw = 0;
    struct rusage usage {};
    if (pid < 0 || wait4(pid, &raw, 0, &usage) != pid) {
        return m;
    }
    m.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    m.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    m.peakKb = usage.ru_maxrss;
    return m;
}

// A PWAD whose header claims entries at offset 12, the file truncated to hold them all: a few
// kilobytes on the disk whatever the claim.
void WriteSparseClaim(const std::string &path, std::uint64_t entries) {
    Bytes header = MakeWad({});
    PutLE32(header, 4, static_cast<std::int32_t>(static_cast<std::uint32_t>(entries)));
    PutLE32(header, 8, 12);
    WriteFile(path, header);
    ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(12 + 16 * entries)), 0);
}

TEST(DirectoryLimit, EveryToolRefusesPastItQuicklyAndHoldsTheDirectoryOnceAtIt) {
    TempDir tmp;
    const std::string wad = tmp.file("HUGE.WAD");
    const long directoryKb = static_cast<long>(wdir::kMostDirEntries) * 16 / 1024;
    struct Claim {
        const char *what;
        std::uint64_t entries;
        bool refusedForSize; // else read whole, and then refused as no board and no IWAD
    } claims[] = {
        {"2^32 - 1", 0xFFFFFFFFu, true},
        {"2^31", 0x80000000u, true},
        {"2^31 - 1", 0x7FFFFFFFu, true},
        {"2^30", 1u << 30, true},
        {"one past the limit", wdir::kMostDirEntries + 1u, true},
        {"the limit", wdir::kMostDirEntries, false},
    };
    const std::vector<std::vector<std::string>> tools = {
        {GRIMLOFT_BIN, "-check", wad},
        {GRIMLOFT_BIN, "e", wad},
        {WADINFO_BIN, "-dir", "-types", "-ranges", "-board", wad},
        {MKGRIMLOFT_BIN, "-iwad", wad, tmp.file("out.wad")},
    };
    for (const Claim &c : claims) {
        SCOPED_TRACE(c.what);
        WriteSparseClaim(wad, c.entries);
        for (const std::vector<std::string> &argv : tools) {
            SCOPED_TRACE(argv[1]);
            const Measured m = Measure(argv);
            const ProcessResult r = testsupport::Run(argv);
            // A wide bound: the failure it guards against took 15 seconds and all the memory.
            EXPECT_LT(m.seconds, 10.0);
            EXPECT_EQ(r.err.find("Assertion"), std::string::npos) << r.err;
            if (c.refusedForSize) {
                EXPECT_EQ(m.status, 3);
                EXPECT_NE(r.err.find("is larger than the 4194304 the tools read"),
                          std::string::npos)
                    << r.err;
                EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err; // one line
                EXPECT_LT(m.peakKb, 48 * 1024);
            } else {
                // Not a board and not an IWAD, but read: wadinfo lists it.
                EXPECT_EQ(m.status, argv[0] == std::string(WADINFO_BIN) ? 0 : 3) << r.err;
                // The directory once, plus the tool's own working memory; twice would not fit.
                EXPECT_LT(m.peakKb, directoryKb + 40 * 1024);
            }
        }
    }
    EXPECT_FALSE(std::filesystem::exists(tmp.file("out.wad")));
}

} // namespace
