// The write-back: only the deal's bytes reach the disk, and a write stopped after any number of
// bytes leaves a board that the next run accepts and deals completely.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "mkgrimloft/mkgrimloft.hpp"
#include "randomizer/randomizer.hpp"
#include "support/board_check.hpp"
#include "support/support.hpp"
#include "wdir/writer.hpp"

using namespace testsupport;

namespace {

// Bytes the write layer lets through before it fails; negative for no limit.
long long budget = -1;
std::size_t written = 0;
// Calls of the write layer so far, and what happens just before the one numbered beforeCall.
std::size_t calls = 0;
std::size_t beforeCall = 0;
std::function<void()> atCall;
// The signal the flush to disk raises.
int stopSignal = 0;

std::size_t BudgetedWrite(const void *data, std::size_t n, std::FILE *st) {
    if (atCall && calls == beforeCall) {
        atCall();
    }
    ++calls;
    std::size_t allowed = n;
    if (budget >= 0) {
        allowed = std::min<std::size_t>(n, static_cast<std::size_t>(budget));
        budget -= static_cast<long long>(allowed);
    }
    const std::size_t done = std::fwrite(data, 1, allowed, st);
    written += done;
    return done;
}

class WriteBack : public ::testing::Test {
protected:
    TempDir tmp;
    std::string path = tmp.file("BOARD.WAD");
    Bytes fresh = wdir::BuildWad(mkgrimloft::MapLumps(mkgrimloft::BuildBoard()));
    int savedStderr = -1;
    randomizer::RunSettings settings;

    void SetUp() override {
        WriteFile(path, fresh);
        settings.writeBytes = &BudgetedWrite;
        // Thousands of runs here; the disk flush is tested on its own below.
        settings.syncFile = [](std::FILE *) { return 0; };
        budget = -1;
        written = 0;
        calls = 0;
        atCall = nullptr;
    }
    void TearDown() override { Quiet(false); }
    // The failing runs each print their one line; keep the test log readable.
    void Quiet(bool on) {
        if (on && savedStderr < 0) {
            std::fflush(stderr);
            savedStderr = dup(2);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, 2);
            close(null);
        } else if (!on && savedStderr >= 0) {
            std::fflush(stderr);
            dup2(savedStderr, 2);
            close(savedStderr);
            savedStderr = -1;
        }
    }
    int Deal(const char *count, std::uint32_t seed) {
        std::string prog = "grimloft", c = count, w = path;
        char *argv[] = {prog.data(), c.data(), w.data(), nullptr};
        return randomizer::RunWithSeed(3, argv, seed, settings);
    }
    // The faults the board check of wadinfo -board finds in the file's deal; -1 when the map
    // is not a board level.
    int DealFaults() {
        randomizer::ResetState();
        std::snprintf(randomizer::wadname, sizeof randomizer::wadname, "%s", path.c_str());
        std::snprintf(randomizer::maptarg, sizeof randomizer::maptarg, "MAP01");
        randomizer::ReadGrimloft();
        const int faults = randomizer::AnalyseBoard() == randomizer::kOk
                               ? static_cast<int>(randomizer::CheckDeal(randomizer::CurrentMap,
                                                                        randomizer::CurrentBoard)
                                                      .faults.size())
                               : -1;
        randomizer::CloseUnwritten();
        return faults;
    }
};

TEST_F(WriteBack, WritesOnlyTheBytesTheDealChanged) {
    ASSERT_EQ(Deal("h", 7), 0);
    const Bytes dealt = ReadFile(path);
    std::size_t differing = 0;
    for (std::size_t i = 0; i < dealt.size(); ++i) {
        differing += dealt[i] != fresh[i] ? 1 : 0;
    }
    EXPECT_GT(differing, 0u);
    EXPECT_EQ(written, differing);
    // Dealing the same seed again changes nothing, so nothing is written.
    written = 0;
    ASSERT_EQ(Deal("h", 7), 0);
    EXPECT_EQ(written, 0u);
    EXPECT_EQ(ReadFile(path), dealt);
}

TEST_F(WriteBack, AnInterruptedWriteLeavesABoardTheNextRunDealsCompletely) {
    // A first deal on disk, so that the interrupted one overwrites a real game.
    ASSERT_EQ(Deal("e", 1), 0);
    const Bytes before = ReadFile(path);
    written = 0;
    ASSERT_EQ(Deal("h", 2), 0);
    const std::size_t total = written;
    ASSERT_GT(total, 0u);

    Quiet(true);
    for (std::size_t stop = 0; stop < total; ++stop) {
        SCOPED_TRACE(stop);
        WriteFile(path, before);
        budget = static_cast<long long>(stop);
        ASSERT_EQ(Deal("h", 2), randomizer::kFileError);
        const Bytes partial = ReadFile(path);
        ASSERT_EQ(partial.size(), before.size());
        budget = -1;
        // The board check tells a deal cut off part-way from a whole one.
        ASSERT_EQ(DealFaults() == 0, partial == before);
        ASSERT_EQ(Deal("m", 3 + static_cast<std::uint32_t>(stop)), 0)
            << randomizer::FirstProblem.text;
        const DealReport rep = CheckDeal(ReadFile(path));
        ASSERT_EQ(rep.hazards, 14);
        ASSERT_TRUE(rep.problems.empty()) << rep.problems.front();
    }
    Quiet(false);
}

TEST_F(WriteBack, AFailedWriteIsReportedAndNeverSuccess) {
    budget = 0;
    Quiet(true);
    EXPECT_EQ(Deal("e", 5), randomizer::kFileError);
    Quiet(false);
    EXPECT_NE(randomizer::FirstProblem.text.find("cannot write"), std::string::npos)
        << randomizer::FirstProblem.text;
    EXPECT_EQ(ReadFile(path), fresh);
}

TEST_F(WriteBack, AFailedFlushToDiskFailsTheRun) {
    settings.syncFile = [](std::FILE *) {
        errno = EIO;
        return -1;
    };
    Quiet(true);
    EXPECT_EQ(Deal("e", 5), randomizer::kFileError);
    Quiet(false);
    EXPECT_NE(
        randomizer::FirstProblem.text.find("cannot flush the deal to disk: Input/output error"),
        std::string::npos)
        << randomizer::FirstProblem.text;
}

// A stop signal at any write of the write-back, or during the flush to disk, waits until the
// deal is whole on the disk and then ends the run: the file holds the whole new deal.
TEST_F(WriteBack, AStopSignalDuringTheWriteBackTakesEffectAfterTheWholeDeal) {
    ASSERT_EQ(Deal("e", 1), 0);
    const Bytes before = ReadFile(path);
    calls = 0;
    ASSERT_EQ(Deal("h", 2), 0);
    const std::size_t total = calls;
    ASSERT_GT(total, 1u);
    const Bytes whole = ReadFile(path);
    ASSERT_NE(whole, before);

    struct Case {
        int signal;
        std::size_t at; // the write it arrives before; total for the flush
    };
    std::vector<Case> cases;
    for (std::size_t at = 0; at <= total; ++at) {
        cases.push_back({SIGINT, at});
    }
    for (const int sig : {SIGTERM, SIGHUP, SIGQUIT}) {
        cases.push_back({sig, total / 2});
        cases.push_back({sig, total});
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(strsignal(c.signal)) + " before write " + std::to_string(c.at));
        WriteFile(path, before);
        const ProcessResult r = InChild([&] {
            const rlimit noCore{0, 0};
            setrlimit(RLIMIT_CORE, &noCore); // SIGQUIT would leave a core file
            calls = 0;
            beforeCall = c.at;
            atCall = [&] { raise(c.signal); };
            if (c.at == total) {
                atCall = nullptr;
                stopSignal = c.signal;
                settings.syncFile = [](std::FILE *) {
                    raise(stopSignal);
                    return 0;
                };
            }
            Deal("h", 2);
            return 0; // the signal was lost
        });
        EXPECT_EQ(r.status, 128 + c.signal) << r.err;
        EXPECT_EQ(ReadFile(path), whole);
    }
}

// Another program that cuts the file short (or extends it) while a deal is written leaves a file
// the deal cannot vouch for: the run says so and fails, never "dealt".
TEST_F(WriteBack, AFileCutShortFromOutsideDuringTheWriteFailsTheRun) {
    const auto size = static_cast<off_t>(fresh.size());
    // Cut to its header, to half, to nothing, or grown by another program's append.
    for (const off_t keep : {off_t{12}, size / 2, off_t{0}, size + 4096}) {
        SCOPED_TRACE(keep);
        WriteFile(path, fresh);
        atCall = [&] { ASSERT_EQ(truncate(path.c_str(), keep), 0); };
        beforeCall = 0;
        calls = 0;
        Quiet(true);
        EXPECT_EQ(Deal("h", 2), randomizer::kFileError);
        Quiet(false);
        EXPECT_NE(randomizer::FirstProblem.text.find("changed size while the deal was written (" +
                                                     std::to_string(fresh.size()) +
                                                     " bytes when read"),
                  std::string::npos)
            << randomizer::FirstProblem.text;
    }
    atCall = nullptr;
}

// A file that another program cuts short or extends after the lock, while its directory and
// lumps are read, is refused before anything is written, whatever it is cut to.
off_t changeTo = 0;
std::string changed;

TEST_F(WriteBack, AFileChangedWhileItIsReadIsRefusedWithNothingWritten) {
    const auto size = static_cast<off_t>(fresh.size());
    const auto directory = static_cast<off_t>(GetLE32(fresh, 8));
    changed = path;
    settings.afterDirectory = [](std::FILE *) {
        ASSERT_EQ(truncate(changed.c_str(), changeTo), 0);
    };
    // Its directory cut off (the lumps all still there), cut to half, grown by an append.
    for (const off_t to : {directory, size / 2, size + 4096}) {
        SCOPED_TRACE(to);
        WriteFile(path, fresh);
        changeTo = to;
        Bytes expected = fresh;
        expected.resize(static_cast<std::size_t>(to));
        Quiet(true);
        EXPECT_EQ(Deal("h", 2), randomizer::kFileError);
        Quiet(false);
        EXPECT_NE(randomizer::FirstProblem.text.find("changed size while it was read (" +
                                                     std::to_string(fresh.size()) +
                                                     " bytes when read"),
                  std::string::npos)
            << randomizer::FirstProblem.text;
        EXPECT_EQ(written, 0u);
        EXPECT_EQ(ReadFile(path), expected);
    }
}

// A file-size limit (ulimit -f) below the end of the file fails the write-back's writes past it:
// a write error with its line, never the signal, and the next run deals the board whole.
TEST_F(WriteBack, AFileSizeLimitIsAWriteErrorAndTheNextRunDealsWhole) {
    std::set<int> statuses;
    for (rlim_t limit = 0; limit <= fresh.size() + 4096; limit += 2048) {
        SCOPED_TRACE(limit);
        WriteFile(path, fresh);
        const ProcessResult r = InChild([&] {
            const rlimit size{limit, limit};
            setrlimit(RLIMIT_FSIZE, &size);
            return Deal("h", 2);
        });
        statuses.insert(r.status);
        if (r.status != 0) {
            EXPECT_EQ(r.status, randomizer::kFileError);
            EXPECT_NE(r.err.find(": File too large\n"), std::string::npos) << r.err;
        }
        EXPECT_EQ(ReadFile(path).size(), fresh.size());
        ASSERT_EQ(Deal("m", 3), 0) << randomizer::FirstProblem.text;
        EXPECT_EQ(DealFaults(), 0);
    }
    EXPECT_EQ(statuses, (std::set<int>{0, randomizer::kFileError}));
}

} // namespace
