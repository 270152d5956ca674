// Long runs of the built tools on one board: a thousand deals back to back, each shown by
// wadinfo -board as the file holds it, and two hundred pairs of runs at overlapping times, each
// leaving the file as one of the two runs made one after the other would. Outside the default
// test run (label soak); CI runs it once.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/board_check.hpp"
#include "support/support.hpp"

using namespace testsupport;

namespace {

// The grid wadinfo -board prints, north first, as the independent reading of the file sees it:
// '*' on a square whose thing is a Cyberdemon, else the count of those around it on a square
// with number walls, blank on one without.
std::string ExpectedGrid(const Bytes &wad) {
    const MapView view = ViewMap(wad);
    bool hazard[8][8] = {};
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 8; ++c) {
            const int thing = view.squares[r][c].thing;
            hazard[r][c] =
                thing >= 0 &&
                GetLE16(wad, view.things + 10 * static_cast<std::size_t>(thing) + 6) == 16;
        }
    }
    std::string grid;
    for (int r = 7; r >= 0; --r) {
        grid += "  " + std::to_string(r) + " |";
        for (int c = 0; c < 8; ++c) {
            int around = 0;
            for (int dr = -1; dr <= 1; ++dr) {
                for (int dc = -1; dc <= 1; ++dc) {
                    const int rr = r + dr, cc = c + dc;
                    around += (dr != 0 || dc != 0) && rr >= 0 && rr < 8 && cc >= 0 && cc < 8 &&
                                      hazard[rr][cc]
                                  ? 1
                                  : 0;
                }
            }
            grid += ' ';
            grid += hazard[r][c]                            ? '*'
                    : view.squares[r][c].innerLines.empty() ? ' '
                                                            : static_cast<char>('0' + around);
        }
        grid += '\n';
    }
    return grid;
}

// The grid's rows as wadinfo printed them, up to each row's end.
std::string PrintedGrid(const std::string &out) {
    std::string grid;
    for (int r = 7; r >= 0; --r) {
        const std::string head = "  " + std::to_string(r) + " |";
        const std::size_t at = out.find("\n" + head);
        if (at == std::string::npos) {
            return "";
        }
        grid += out.substr(at + 1, head.size() + 16) + '\n';
    }
    return grid;
}

TEST(Soak, AThousandDealsBackToBackEachShownAsDealt) {
    TempDir tmp;
    const std::string wad = tmp.file("SOAK.WAD");
    ASSERT_EQ(testsupport::Run({MKGRIMLOFT_BIN, "-bare", wad}).status, 0);
    for (int i = 0; i < 1000; ++i) {
        SCOPED_TRACE(i);
        const int count = 1 + i % 35;
        const ProcessResult deal = testsupport::Run(
            {GRIMLOFT_BIN, std::to_string(count), wad, "-seed", std::to_string(i)});
        ASSERT_EQ(deal.status, 0) << deal.err;
        const Bytes file = ReadFile(wad);
        const DealReport rep = CheckDeal(file);
        ASSERT_TRUE(rep.problems.empty()) << rep.problems.front();
        ASSERT_EQ(rep.hazards, count);
        const ProcessResult info =
            testsupport::Run({WADINFO_BIN, "-board", wad}, {{"WADINFO", ""}});
        ASSERT_EQ(info.status, 0) << info.err;
        ASSERT_EQ(PrintedGrid(info.out), ExpectedGrid(file)) << info.out;
        const std::string agree = "MAP01: " + std::to_string(count) +
                                  (count == 1 ? " hazard" : " hazards") +
                                  "; every number agrees with the hazards around its square\n";
        ASSERT_NE(info.out.find(agree), std::string::npos) << info.out;
    }
}

// A run alone on a copy of from; gives the copy's bytes afterwards.
Bytes DealtCopy(const std::string &from, const std::string &copy,
                const std::vector<std::string> &args) {
    std::filesystem::copy_file(from, copy, std::filesystem::copy_options::overwrite_existing);
    std::vector<std::string> argv{GRIMLOFT_BIN};
    argv.insert(argv.end(), args.begin(), args.end());
    argv.insert(argv.begin() + 2, copy); // count, WAD, then the options
    const ProcessResult r = Run(argv);
    EXPECT_EQ(r.status, 0) << r.err;
    return ReadFile(copy);
}

TEST(Soak, TwoHundredPairsOfOverlappingRunsEachLeaveOneWholeDeal) {
    TempDir tmp;
    const std::string wad = tmp.file("SOAK.WAD");
    const std::string before = tmp.file("BEFORE.WAD"), copy = tmp.file("COPY.WAD");
    ASSERT_EQ(testsupport::Run({MKGRIMLOFT_BIN, "-bare", wad}).status, 0);
    for (int round = 0; round < 200; ++round) {
        SCOPED_TRACE(round);
        // Two counts and two seeds: a mixed result shows in the bytes.
        const std::vector<std::string> a = {std::to_string(1 + (7 * round) % 35), "-seed",
                                            std::to_string(2 * round)};
        const std::vector<std::string> b = {std::to_string(1 + (7 * round + 11) % 35), "-seed",
                                            std::to_string(2 * round + 1)};
        // What the two give one after the other, in either order.
        std::filesystem::copy_file(wad, before, std::filesystem::copy_options::overwrite_existing);
        DealtCopy(before, copy, a);
        const Bytes aThenB = DealtCopy(copy, tmp.file("AB.WAD"), b);
        DealtCopy(before, copy, b);
        const Bytes bThenA = DealtCopy(copy, tmp.file("BA.WAD"), a);

        const int runA = Start({GRIMLOFT_BIN, a[0], wad, a[1], a[2]});
        const int runB = Start({GRIMLOFT_BIN, b[0], wad, b[1], b[2]});
        ASSERT_GT(runA, 0);
        ASSERT_GT(runB, 0);
        EXPECT_EQ(Wait(runA), 0);
        EXPECT_EQ(Wait(runB), 0);
        const Bytes got = ReadFile(wad);
        ASSERT_TRUE(got == aThenB || got == bThenA) << "a mixed deal";
        const DealReport rep = CheckDeal(got);
        ASSERT_TRUE(rep.problems.empty()) << rep.problems.front();
    }
}

} // namespace
