// Tests of the deal: the clock seed, distinct inner squares, repeatable deals, and counts.
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "randomizer/randomizer.hpp"

namespace {

using randomizer::CyCount;
using randomizer::X;
using randomizer::Y;

// The expected seeds equal the square of the seconds, kept to 32 bits and divided by 1024: 100
// gives 10000 and so 9, while 65536 squared wraps to 0.
TEST(Seed, FromTheClock) {
    struct Case {
        std::uint32_t seconds;
        int seed;
    } cases[] = {{0, 0}, {1, 0}, {100, 9}, {1024, 1024}, {65536, 0}, {0xFFFFFFFFu, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(randomizer::SeedFromClock(c.seconds), c.seed);
    }
    // Whatever the time, the seed fits 15 bits.
    for (std::uint32_t t = 1700000000u; t < 1700000000u + 5000u; t += 7) {
        const int s = randomizer::SeedFromClock(t);
        EXPECT_GE(s, 0);
        EXPECT_LE(s, 32767);
    }
}

// Pins the exact squares for seed 1, so a change to the generator or to the order of its draws
// shows up here.
TEST(Deal, SeedOneWithThreeHazards) {
    randomizer::SeedRandom(1);
    randomizer::NCybers = 3;
    randomizer::GenerateNCybers();
    randomizer::CountCybers();
    EXPECT_EQ(std::make_pair(X[0], Y[0]), std::make_pair(5, 4));
    EXPECT_EQ(std::make_pair(X[1], Y[1]), std::make_pair(6, 4));
    EXPECT_EQ(std::make_pair(X[2], Y[2]), std::make_pair(1, 6));
    // The first three draw pairs are the hazards: no square was drawn twice.
    randomizer::SeedRandom(1);
    for (int i = 0; i < 3; ++i) {
        // Each square takes two draws, column before row, and the remainder by 6 plus 1 keeps both
        // within the inner squares 1 to 6.
        EXPECT_EQ(randomizer::DrawRandom() % 6 + 1, X[i]);
        EXPECT_EQ(randomizer::DrawRandom() % 6 + 1, Y[i]);
    }
    // CyCount is indexed row first, so this is square (6, 5), which touches the hazards on (5, 4)
    // and (6, 4). Square (7, 4) touches only the second of them, and a hazard's own square holds
    // -1 in place of a count.
    EXPECT_EQ(CyCount[5][6], 2);
    EXPECT_EQ(CyCount[4][7], 1);
    EXPECT_EQ(CyCount[6][0], 1);
    EXPECT_EQ(CyCount[4][5], -1);
    // HasCyber takes the column first and returns the hazard's number in dealing order, counted
    // from 1, with 0 for none.
    EXPECT_EQ(randomizer::HasCyber(6, 4), 2);
    EXPECT_EQ(randomizer::HasCyber(1, 6), 3);
    EXPECT_EQ(randomizer::HasCyber(2, 2), 0);
}

TEST(Deal, HazardsAreDistinctInnerSquaresForEveryCount) {
    for (std::uint32_t seed : {0u, 1u, 9u, 12345u, 32767u}) {
        // There are 36 inner squares, so even the largest deal leaves one free. The set drops
        // repeats, and its size equals n only when all the squares differ.
        for (int n = 1; n <= 35; ++n) {
            randomizer::SeedRandom(seed);
            randomizer::NCybers = n;
            randomizer::GenerateNCybers();
            std::set<std::pair<int, int>> seen;
            for (int i = 0; i < n; ++i) {
                ASSERT_EQ(randomizer::IsInnerPos(X[i], Y[i]), 1);
                seen.emplace(X[i], Y[i]);
            }
            ASSERT_EQ(static_cast<int>(seen.size()), n) << "seed " << seed;
        }
    }
}

TEST(Deal, SameSeedSameDeal) {
    // The second deal overwrites X and Y, so the first has to be copied out. Seeding again before
    // it is what restarts the sequence of draws.
    int first[2][35];
    randomizer::NCybers = 35;
    randomizer::SeedRandom(4242);
    randomizer::GenerateNCybers();
    for (int i = 0; i < 35; ++i) {
        first[0][i] = X[i];
        first[1][i] = Y[i];
    }
    randomizer::SeedRandom(4242);
    randomizer::GenerateNCybers();
    for (int i = 0; i < 35; ++i) {
        EXPECT_EQ(X[i], first[0][i]);
        EXPECT_EQ(Y[i], first[1][i]);
    }
}

// Sets the hazards directly, then counts.
void Place(std::initializer_list<std::pair<int, int>> squares) {
    // No random draw is involved, so a test can choose the squares; CountCybers needs NCybers, X
    // and Y in place before it runs.
    randomizer::NCybers = static_cast<int>(squares.size());
    int i = 0;
    for (auto [c, r] : squares) {
        X[i] = c;
        Y[i] = r;
        ++i;
    }
    randomizer::CountCybers();
}

TEST(Counts, OneHazardInTheCorner) {
    Place({{1, 1}});
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 8; ++c) {
            SCOPED_TRACE(testing::Message() << "(" << c << ", " << r << ")");
            // Columns and rows start at 0, so the upper bound of 2 alone picks the squares around
            // (1, 1), the outer ones included.
            const int want = (c == 1 && r == 1) ? -1 : (c <= 2 && r <= 2) ? 1 : 0;
            EXPECT_EQ(CyCount[r][c], want);
        }
    }
}

TEST(Counts, ThirtyFiveHazardsLeaveOneSquareCountingItsInnerNeighbours) {
    struct Case {
        // Only inner squares can hold hazards, so a free corner such as (1, 1) counts 3, a free
        // square on the inner edge such as (6, 3) counts 5, and one in the middle counts all 8.
        int freeColumn, freeRow, count;
    } cases[] = {{1, 1, 3}, {3, 4, 8}, {6, 3, 5}, {6, 6, 3}};
    for (const Case &k : cases) {
        SCOPED_TRACE(testing::Message() << "free (" << k.freeColumn << ", " << k.freeRow << ")");
        randomizer::NCybers = 0;
        for (int r = 1; r <= 6; ++r) {
            for (int c = 1; c <= 6; ++c) {
                if (c != k.freeColumn || r != k.freeRow) {
                    X[randomizer::NCybers] = c;
                    Y[randomizer::NCybers] = r;
                    ++randomizer::NCybers;
                }
            }
        }
        randomizer::CountCybers();
        EXPECT_EQ(CyCount[k.freeRow][k.freeColumn], k.count);
        // The only inner neighbour of (0, 0) is (1, 1), so its count falls to 0 when that is the
        // free square. Square (0, 3) touches (1, 2), (1, 3) and (1, 4), none of which is free in
        // these cases.
        EXPECT_EQ(CyCount[0][0], k.freeColumn == 1 && k.freeRow == 1 ? 0 : 1);
        EXPECT_EQ(CyCount[0][3], 3);
    }
}

TEST(Counts, OuterSquaresNeverHoldAHazard) {
    Place({{1, 1}, {6, 6}, {3, 1}});
    for (int i = 0; i < 8; ++i) {
        // The four pairs walk the top, bottom, left and right edges, so the corners are visited
        // twice.
        for (auto [c, r] : {std::pair{i, 0}, {i, 7}, {0, i}, {7, i}}) {
            EXPECT_EQ(randomizer::HasCyber(c, r), 0);
            EXPECT_EQ(randomizer::IsInnerPos(c, r), 0);
            // The mark -1 belongs to hazards alone, so an outer square must hold a real count.
            EXPECT_GE(CyCount[r][c], 0);
        }
    }
}

} // namespace
