// Tests of the board analysis: square boxes, line, sector and thing sorting, referenced vertices.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "mkgrimloft/mkgrimloft.hpp"
#include "randomizer/randomizer.hpp"
#include "support/tool_load.hpp"

namespace {

using mkgrimloft::Level;

constexpr std::int16_t kTwoSided = 4;

// Loads a hand-made level into the tool's buffers and analyses it.
void Load(const Level &level) {
    testsupport::LoadIntoTool(level);
    randomizer::AnalyseBoard();
}

// A level of single lines between given points; each line gets two sides facing sectors 0 and 1.
struct LineSpec {
    int x1, y1, x2, y2;
    std::int16_t flags, special, tag;
};
Level Lines(std::initializer_list<LineSpec> specs) {
    Level l;
    l.sectors = {{0, 128, "FLOOR", "CEIL", 160, 0, 0}, {0, 128, "FLOOR", "CEIL", 160, 0, 0}};
    for (const LineSpec &s : specs) {
        const auto v = static_cast<std::int16_t>(l.vertices.size());
        l.vertices.push_back({static_cast<std::int16_t>(s.x1), static_cast<std::int16_t>(s.y1)});
        l.vertices.push_back({static_cast<std::int16_t>(s.x2), static_cast<std::int16_t>(s.y2)});
        const auto side = static_cast<std::int16_t>(l.sidedefs.size());
        l.sidedefs.push_back({0, 0, "-", "-", "N0", 0});
        l.sidedefs.push_back({0, 0, "-", "-", "N0", 1});
        l.linedefs.push_back({v, static_cast<std::int16_t>(v + 1), s.flags, s.special, s.tag, side,
                              static_cast<std::int16_t>(side + 1)});
    }
    return l;
}

TEST(PosInSquare, OpenBoxesOf160Units) {
    struct Case {
        int x, y, column, row, in;
    } cases[] = {
        {0, 0, 0, 0, 1},     {79, 79, 0, 0, 1},   {80, 0, 0, 0, 0},      {80, 0, 1, 0, 0},
        {-80, 0, 0, 0, 0},   {-79, -79, 0, 0, 1}, {81, 0, 1, 0, 1},      {239, 10, 1, 0, 1},
        {240, 10, 1, 0, 0},  {160, 160, 1, 1, 1}, {1199, 1199, 7, 7, 1}, {1200, 1120, 7, 7, 0},
        {90, 10, 1, 0, 1},   {90, 10, 0, 0, 0},   {800, 399, 5, 2, 1},   {800, 400, 5, 2, 0},
        {800, 400, 5, 3, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "(" << c.x << ", " << c.y << ") in (" << c.column << ", " << c.row << ")");
        EXPECT_EQ(randomizer::PosInSquare(c.x, c.y, c.column, c.row), c.in);
    }
}

TEST(SortLinedefs, ClassesByPlaceFlagsAndSpecial) {
    Load(Lines({
        {90, 10, 230, 10, kTwoSided, 0, 0},      // 0: inner line of (1, 0)
        {70, 10, 100, 10, kTwoSided, 0, 0},      // 1: crosses the edge x = 80: no square
        {80, 20, 100, 20, kTwoSided, 0, 0},      // 2: starts on the edge: no square
        {330, 330, 350, 330, 0, 5, 7},           // 3: one-sided middle line: ignored
        {330, 340, 350, 340, kTwoSided, 5, 7},   // 4: middle line of (2, 2)
        {330, 350, 350, 350, kTwoSided, 97, 0},  // 5: teleport line of (2, 2)
        {330, 360, 350, 360, kTwoSided, 52, 0},  // 6: a later teleport line of (2, 2) wins
        {330, 370, 350, 370, kTwoSided, 101, 0}, // 7: outer line: no class
        {330, 380, 350, 380, kTwoSided, 11, 0},  // 8: inner line of (2, 2)
        {330, 390, 350, 390, kTwoSided, 5, 7},   // 9: second middle line of (2, 2)
    }));
    using namespace randomizer;
    EXPECT_EQ(NInnerLines[0][1], 1);
    EXPECT_EQ(InnerLines[0][1][0], 0);
    EXPECT_EQ(NInnerLines[0][0], 0);
    EXPECT_EQ(NMiddleLines[2][2], 2);
    EXPECT_EQ(MiddleLines[2][2][0], 4);
    EXPECT_EQ(MiddleLines[2][2][1], 9);
    EXPECT_EQ(InnerSector[2][2], 1); // the middle line's left side faces sector 1
    EXPECT_EQ(TeleportLine[2][2], 6);
    EXPECT_EQ(CurrentBoard.NTeleportLines[2][2], 2);
    EXPECT_EQ(NInnerLines[2][2], 1);
    EXPECT_EQ(InnerLines[2][2][0], 8);
    int classified = 0;
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 8; ++c) {
            classified +=
                NInnerLines[r][c] + NMiddleLines[r][c] + CurrentBoard.NTeleportLines[r][c];
        }
    }
    EXPECT_EQ(classified, 6); // lines 0, 4, 5, 6, 8, 9
}

TEST(SortLinedefs, MoreThanFourLinesAreCountedButNotStored) {
    Load(Lines({{170, 100, 180, 100, kTwoSided, 0, 0},
                {170, 110, 180, 110, kTwoSided, 0, 0},
                {170, 120, 180, 120, kTwoSided, 0, 0},
                {170, 130, 180, 130, kTwoSided, 0, 0},
                {170, 140, 180, 140, kTwoSided, 0, 0},
                {170, 150, 180, 150, kTwoSided, 0, 0}}));
    EXPECT_EQ(randomizer::NInnerLines[1][1], 6);
    EXPECT_EQ(randomizer::InnerLines[1][1][3], 3);
}

TEST(SortLinedefs, ABadVertexIndexIsSkippedNotRead) {
    Level l = Lines({{170, 100, 180, 100, kTwoSided, 0, 0}});
    l.linedefs[0].endvertex = 500;
    Load(l);
    EXPECT_EQ(randomizer::NInnerLines[1][1], 0);
}

TEST(SortSectors, DoorIsTheLowestSectorWithTheMiddleLineTag) {
    Level l = Lines({{330, 340, 350, 340, kTwoSided, 5, 1007}});
    l.sectors.push_back({8, 128, "F", "C", 160, 0, 1007});
    l.sectors.push_back({8, 128, "F", "C", 160, 0, 1007});
    Load(l);
    EXPECT_EQ(randomizer::DoorSector[2][2], 2);
    // A square without middle lines looks at the slot's start value, linedef 0.
    EXPECT_EQ(randomizer::DoorSector[3][3], 2);
}

TEST(SortThings, LaterThingReplacesEarlierAndDestinationsDoNotCount) {
    Level l;
    l.things = {
        {160, 160, 0, 1, 7},    // 0: player start in (1, 1)
        {170, 170, 0, 2014, 7}, // 1: replaces it
        {180, 180, 0, 14, 7},   // 2: teleport destination: never the square's thing
        {190, 150, 0, 11, 7},   // 3: deathmatch start: never either
        {80, 160, 0, 2014, 7},  // 4: on an edge: no square
        {480, 320, 0, 2014, 7}, // 5: (3, 2)
    };
    Load(l);
    EXPECT_EQ(randomizer::TheThing[1][1], 1);
    EXPECT_EQ(randomizer::TheThing[2][3], 5);
    EXPECT_EQ(randomizer::TheThing[1][0], -1);
    EXPECT_EQ(randomizer::TheThing[0][0], -1);
}

TEST(ReferredTo, OnlyVerticesThatLinesUse) {
    Level l = Lines({{170, 100, 180, 100, kTwoSided, 0, 0}});
    l.vertices.push_back({175, 175}); // unreferenced, inside square (1, 1)
    Load(l);
    EXPECT_EQ(randomizer::ReferredTo(0), 1);
    EXPECT_EQ(randomizer::ReferredTo(1), 1);
    EXPECT_EQ(randomizer::ReferredTo(2), 0);
    EXPECT_EQ(randomizer::VertInSquare(0, 1, 1), 1);
    EXPECT_EQ(randomizer::VertInSquare(2, 1, 1), 0);
    EXPECT_EQ(randomizer::VertInSquare(0, 2, 1), 0);
    Load(Level{});
    EXPECT_EQ(randomizer::ReferredTo(0), 0);
}

// The tables as a value are the very tables the run's sorts fill, and making them changes
// nothing of the run's own.
TEST(SortBoard, GivesTheSortsTablesAndLeavesTheRunsAlone) {
    Load(mkgrimloft::BuildBoard());
    const randomizer::MapLumps board = randomizer::CurrentMap;
    const randomizer::BoardTables sorted = randomizer::CurrentBoard;
    Load(Lines({{170, 100, 180, 100, kTwoSided, 0, 0}}));
    const randomizer::BoardTables before = randomizer::CurrentBoard;
    const randomizer::BoardTables value = randomizer::SortBoard(board);
    int squaresWithParts = 0;
    for (int r = 0; r < randomizer::kBoardSize; ++r) {
        for (int c = 0; c < randomizer::kBoardSize; ++c) {
            SCOPED_TRACE(testing::Message() << "square (" << c << ", " << r << ")");
            EXPECT_EQ(value.NInnerLines[r][c], sorted.NInnerLines[r][c]);
            EXPECT_EQ(value.NMiddleLines[r][c], sorted.NMiddleLines[r][c]);
            // Only the stored slots hold lines; the others keep what they held before.
            for (int k = 0; k < std::min(sorted.NInnerLines[r][c], randomizer::kMaxSquareLines);
                 ++k) {
                EXPECT_EQ(value.InnerLines[r][c][k], sorted.InnerLines[r][c][k]);
            }
            for (int k = 0; k < std::min(sorted.NMiddleLines[r][c], randomizer::kMaxSquareLines);
                 ++k) {
                EXPECT_EQ(value.MiddleLines[r][c][k], sorted.MiddleLines[r][c][k]);
            }
            EXPECT_EQ(value.NTeleportLines[r][c], sorted.NTeleportLines[r][c]);
            EXPECT_EQ(value.TeleportLine[r][c], sorted.TeleportLine[r][c]);
            EXPECT_EQ(value.InnerSector[r][c], sorted.InnerSector[r][c]);
            EXPECT_EQ(value.DoorSector[r][c], sorted.DoorSector[r][c]);
            EXPECT_EQ(value.TheThing[r][c], sorted.TheThing[r][c]);
            squaresWithParts += sorted.TheThing[r][c] >= 0 && sorted.DoorSector[r][c] >= 0;
        }
    }
    EXPECT_GE(squaresWithParts, 36); // the board's field at least: the comparison saw its parts
    EXPECT_EQ(std::memcmp(&before, &randomizer::CurrentBoard, sizeof before), 0);
}

} // namespace

// The analysis of a map value sorts and checks as the run's own analysis of the loaded map does,
// and returns the same problem rather than recording it: the run's problem, map and tables stay
// as they were.
TEST(AnalyseBoard, AValueIsCheckedAsTheLoadedMapIsAndTheRunsStateStays) {
    Level badVertex = mkgrimloft::BuildBoard();
    badVertex.linedefs[3].startvertex = 30000;
    Level noThings = mkgrimloft::BuildBoard();
    noThings.things.clear();
    const struct Case {
        const char *what;
        Level level;
    } cases[] = {
        {"a board", mkgrimloft::BuildBoard()},
        {"a line to a missing vertex", badVertex},
        {"no things", noThings},
        {"one stray line", Lines({{170, 100, 180, 100, kTwoSided, 0, 0}})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Load(c.level);
        const randomizer::Problem loaded = randomizer::FirstProblem;
        const randomizer::BoardTables tables = randomizer::CurrentBoard;
        const std::vector<std::uint8_t> linedefs = randomizer::Linedefs;
        const randomizer::Found<randomizer::BoardTables> value = randomizer::AnalyseBoard(
            testsupport::MapOf(c.level), {randomizer::wadname, randomizer::maptarg});
        EXPECT_EQ(value.problem.status, loaded.status);
        EXPECT_EQ(value.problem.text, loaded.text);
        EXPECT_EQ(value.problem.detail, loaded.detail);
        EXPECT_EQ(std::memcmp(value.value.TheThing, tables.TheThing, sizeof tables.TheThing), 0);
        EXPECT_EQ(std::memcmp(value.value.DoorSector, tables.DoorSector, sizeof tables.DoorSector),
                  0);
        EXPECT_EQ(randomizer::FirstProblem.text, loaded.text);
        EXPECT_EQ(std::memcmp(&tables, &randomizer::CurrentBoard, sizeof tables), 0);
        EXPECT_EQ(randomizer::Linedefs, linedefs);
    }
    // A problem the run has already recorded does not stop the analysis of a value, nor is it
    // touched by it.
    randomizer::FirstProblem = {};
    randomizer::Fail(randomizer::kNotAWad, "x");
    const auto analysed = randomizer::AnalyseBoard(testsupport::MapOf(cases[1].level));
    EXPECT_EQ(analysed.problem.status, randomizer::kNotABoard);
    EXPECT_NE(analysed.problem.detail.find("refers to vertex 30000"), std::string::npos)
        << analysed.problem.detail;
    EXPECT_EQ(randomizer::FirstProblem.text, "x");
}
