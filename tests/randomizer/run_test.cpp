// The run as a whole through the library: -seed against the clock's seed, -check, the lock.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <ctime>
#include <string>
#include <vector>

#include "randomizer/randomizer.hpp"
#include "support/support.hpp"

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

} // namespace
