// The run as a whole through the library: -seed against the clock's seed, -check, the lock.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "randomizer/randomizer.hpp"
#include "support/board_check.hpp"
#include "support/peers.hpp"
#include "support/support.hpp"
#include "support/texture_view.hpp"

using namespace testsupport;

namespace {

class WholeRun : public ::testing::Test {
protected:
    TempDir tmp;
    std::string path = tmp.file("R.WAD");

    void SetUp() override {
        const ProcessResult made = testsupport::Run({MKGRIMLOFT_BIN, "-bare", path});
        ASSERT_EQ(made.status, 0) << made.err;
        fresh = ReadFile(path);
        settings.syncFile = [](std::FILE *) { return 0; };
    }
    std::vector<char *> Argv(std::vector<std::string> &args) {
        args.insert(args.begin(), "grimloft");
        std::vector<char *> argv;
        for (std::string &a : args) {
            argv.push_back(a.data());
        }
        return argv;
    }
    // The board a run with these arguments leaves, starting from the fresh board.
    Bytes DealtBy(std::vector<std::string> args, std::uint32_t seed) {
        WriteFile(path, fresh);
        std::vector<char *> argv = Argv(args);
        EXPECT_EQ(
            randomizer::RunWithSeed(static_cast<int>(argv.size()), argv.data(), seed, settings), 0);
        return ReadFile(path);
    }
    Bytes fresh;
    randomizer::RunSettings settings;
};

TEST_F(WholeRun, SeedOptionDealsWhatTheClocksSeedDeals) {
    // Clock readings across the seed range, the first and last of it among them.
    for (std::uint32_t seconds : {0u, 1u, 1766275200u, 2147483647u, 4294967295u, 123456789u}) {
        const int seed = randomizer::SeedFromClock(seconds);
        SCOPED_TRACE(seed);
        const Bytes byClock = DealtBy({"m", path}, static_cast<std::uint32_t>(seed));
        // The run's own seed is overridden by -seed.
        const Bytes bySeed = DealtBy({"m", path, "-seed", std::to_string(seed)}, seed + 1u);
        EXPECT_EQ(bySeed, byClock);
        EXPECT_NE(DealtBy({"m", path}, seed + 1u), byClock);
    }
}

TEST_F(WholeRun, SeedOptionRepeatsARunOnTheRealClock) {
    // Run reads the clock itself: retried until the second did not change during the run.
    for (int attempt = 0; attempt < 20; ++attempt) {
        WriteFile(path, fresh);
        std::vector<std::string> args = {"h", path};
        std::vector<char *> argv = Argv(args);
        const std::time_t before = std::time(nullptr);
        ASSERT_EQ(randomizer::Run(static_cast<int>(argv.size()), argv.data()), 0);
        const std::time_t after = std::time(nullptr);
        if (before != after) {
            continue;
        }
        const Bytes byClock = ReadFile(path);
        const int seed = randomizer::SeedFromClock(static_cast<std::uint32_t>(before));
        EXPECT_EQ(DealtBy({"h", path, "-seed", std::to_string(seed)}, 0), byClock);
        return;
    }
    FAIL() << "the clock's second changed during every run";
}

TEST_F(WholeRun, CheckWritesNothingAndShowsNoDeal) {
    std::vector<std::string> args = {"-check", "h", path};
    std::vector<char *> argv = Argv(args);
    const ChildResult r = InChild([&] {
        return randomizer::RunWithSeed(static_cast<int>(argv.size()), argv.data(), 7, settings);
    });
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, path + ": MAP01: a board level, ready to deal\n");
    // A -bare board: a board level, which no engine can play.
    EXPECT_EQ(r.err, "grimloft: " + path +
                         ": MAP01: no engine can play it yet: it has no nodes and no textures; "
                         "make it again with mkgrimloft, with zdbsp and an IWAD installed\n");
    EXPECT_EQ(ReadFile(path), fresh);
}

TEST_F(WholeRun, GivesUpWhenAnotherRunHoldsTheFile) {
    const int fd = open(path.c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(flock(fd, LOCK_EX), 0);
    std::vector<std::string> args = {"h", path};
    std::vector<char *> argv = Argv(args);
    const ChildResult r = InChild([&] {
        settings.lockWaitSeconds = 0.2;
        return randomizer::RunWithSeed(static_cast<int>(argv.size()), argv.data(), 7, settings);
    });
    close(fd);
    EXPECT_EQ(r.status, randomizer::kFileError);
    EXPECT_EQ(r.err,
              "grimloft: " + path + ": another run holds the file; gave up after 0.2 seconds\n");
    EXPECT_EQ(ReadFile(path), fresh);
    // Once the holder is gone, the next run deals.
    EXPECT_NE(DealtBy({"h", path}, 7), fresh);
}

// A rebuild of the board and a deal on it, in either order, never lose each other: the board
// left is the new one undealt, after a deal that was whole when it ended, or the new one dealt.
pid_t rebuild = -1;
std::vector<std::string> rebuildArgv;
bool rebuildStarted = false;

std::size_t StartRebuildAtFirstWrite(const void *data, std::size_t n, std::FILE *st) {
    if (!rebuildStarted) {
        rebuildStarted = true;
        rebuild = Start(rebuildArgv);
        // Long enough for the rebuild to reach the lock this deal holds.
        usleep(300 * 1000);
    }
    return std::fwrite(data, 1, n, st);
}

// Whether a file of a run in progress lies beside path: the rebuild writes one once it holds
// the lock on the board.
bool NewFileBeside(const std::string &folder) {
    for (const auto &e : std::filesystem::directory_iterator(folder)) {
        if (e.path().filename().string().rfind(".wad-new.", 0) == 0) {
            return true;
        }
    }
    return false;
}

TEST_F(WholeRun, ADealAndARebuildNeverLoseEachOther) {
    const std::string zdbsp = FindPeer("zdbsp");
    REQUIRE_PEER(zdbsp, "zdbsp (Debian package zdbsp)");
    // A node builder slow enough for a deal to come while the rebuild holds the board.
    std::filesystem::create_directory(tmp.path() / "bin");
    const std::string slow = tmp.file("bin/zdbsp");
    const std::string script = "#!/bin/sh\n/bin/sleep 1\nexec " + zdbsp + " \"$@\"\n";
    WriteFile(slow, Bytes(script.begin(), script.end()));
    ASSERT_EQ(chmod(slow.c_str(), 0755), 0);
    WriteFile(tmp.file("IWAD.WAD"), textureview::TinyIwad());
    rebuildArgv = {"/usr/bin/env", "PATH=" + tmp.file("bin"), MKGRIMLOFT_BIN,
                   "-iwad",        tmp.file("IWAD.WAD"),      path};
    ASSERT_EQ(testsupport::Run(rebuildArgv).status, 0);
    const Bytes rebuilt = ReadFile(path); // what every rebuild writes
    std::vector<std::string> args = {"h", path};
    std::vector<char *> argv = Argv(args);

    // The deal first, held at its first write while the rebuild starts and waits for it.
    ASSERT_EQ(testsupport::Run({GRIMLOFT_BIN, "e", path}).status, 0);
    rebuildStarted = false;
    settings.writeBytes = &StartRebuildAtFirstWrite;
    EXPECT_EQ(randomizer::RunWithSeed(static_cast<int>(argv.size()), argv.data(), 7, settings), 0);
    EXPECT_EQ(Wait(rebuild), 0);
    EXPECT_EQ(ReadFile(path), rebuilt) << "the rebuild came last";

    // The rebuild first, a deal started while it runs: the deal waits, and deals the new board.
    ASSERT_EQ(testsupport::Run({GRIMLOFT_BIN, "e", path}).status, 0);
    settings.writeBytes = randomizer::WriteToFile;
    rebuild = Start(rebuildArgv);
    for (int i = 0; i < 500 && !NewFileBeside(tmp.path().string()); ++i) {
        usleep(2000);
    }
    ASSERT_TRUE(NewFileBeside(tmp.path().string()));
    EXPECT_EQ(randomizer::RunWithSeed(static_cast<int>(argv.size()), argv.data(), 7, settings), 0)
        << randomizer::FirstProblem.text;
    EXPECT_EQ(Wait(rebuild), 0);
    const Bytes left = ReadFile(path);
    ASSERT_EQ(left.size(), rebuilt.size());
    EXPECT_NE(left, rebuilt) << "the deal went to the file the rebuild replaced";
    const DealReport deal = CheckDeal(left);
    EXPECT_EQ(deal.hazards, 18);
    EXPECT_TRUE(deal.problems.empty()) << deal.problems.front();
}

} // namespace
