// Writing a deal into the records: tags of the chain, door floors, textures, things.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>

#include "mkgrimloft/mkgrimloft.hpp"
#include "randomizer/randomizer.hpp"
#include "subs/names.hpp"
#include "support/tool_load.hpp"

namespace {

using namespace randomizer;

// Gives each test a freshly built, undealt board, loaded and sorted into the tables that the
// readers below index. A fatal assertion can only stand in a function returning void, and it
// leaves just this helper, so a calling test runs on after a failure here.
void LoadBoard() {
    testsupport::LoadIntoTool(mkgrimloft::BuildBoard());
    ASSERT_EQ(AnalyseBoard(), kOk) << FirstProblem.text;
}

// Deals the given squares, in order, and writes them into the records.
void Apply(std::initializer_list<std::pair<int, int>> hazards) {
    // X takes the column and Y the row, and the place in the list is the dealing order: the first
    // square becomes hazard 1, whose inner sector gets tag 100. NCybers, X and Y have to be filled
    // before CountCybers and the setters run.
    NCybers = static_cast<int>(hazards.size());
    int i = 0;
    for (auto [c, r] : hazards) {
        X[i] = c;
        Y[i] = r;
        ++i;
    }
    CountCybers();
    SetInnerLinesTextures();
    SetInnerSectorTags();
    SetTeleportLines();
    SetThings();
}

// The tables are indexed row first while the arguments come column first. The tag is read from the
// Sectors records, so it shows what the setters wrote.
int InnerTag(int c, int r) {
    return LoadSector(Sectors, static_cast<std::size_t>(InnerSector[r][c])).tag;
}
MapLinedef Teleport(int c, int r) {
    return LoadLinedef(Linedefs, static_cast<std::size_t>(TeleportLine[r][c]));
}
int DoorFloor(int c, int r) {
    return LoadSector(Sectors, static_cast<std::size_t>(DoorSector[r][c])).floorheight;
}
std::string Texture(int side) {
    const MapSidedef s = LoadSidedef(Sidedefs, static_cast<std::size_t>(side));
    return subs::Str8(s.middletex);
}

// Each hazard's teleport line carries the tag of the next hazard's inner sector, 100 to 101 to
// 102, and the last one carries 200.
TEST(Apply, ThreeHazardsChainInDealingOrder) {
    LoadBoard();
    Apply({{2, 5}, {4, 1}, {6, 6}});
    EXPECT_EQ(InnerTag(2, 5), 100);
    EXPECT_EQ(InnerTag(4, 1), 101);
    EXPECT_EQ(InnerTag(6, 6), 102);
    EXPECT_EQ(Teleport(2, 5).tag, 101);
    EXPECT_EQ(Teleport(4, 1).tag, 102);
    EXPECT_EQ(Teleport(6, 6).tag, 200);
    for (int r = 1; r <= 6; ++r) {
        for (int c = 1; c <= 6; ++c) {
            SCOPED_TRACE(testing::Message() << "(" << c << ", " << r << ")");
            // Every inner square must match one of two patterns: a hazard has its door floor at 0
            // and a thing of type 16, any other square has floor 96, type 2014, teleport tag 75
            // and inner tag 0.
            const bool hazard = HasCyber(c, r) != 0;
            EXPECT_EQ(Teleport(c, r).special, 97);
            if (!hazard) {
                EXPECT_EQ(Teleport(c, r).tag, 75);
                EXPECT_EQ(InnerTag(c, r), 0);
            }
            EXPECT_EQ(DoorFloor(c, r), hazard ? 0 : 96);
            EXPECT_EQ(LoadThing(Things, static_cast<std::size_t>(TheThing[r][c])).type,
                      hazard ? 16 : 2014);
        }
    }
}

// With no second hazard there is no tag 101 to lead to, so the line of the first goes straight to
// 200.
TEST(Apply, OneHazardIsFirstAndLast) {
    LoadBoard();
    Apply({{3, 3}});
    EXPECT_EQ(InnerTag(3, 3), 100);
    EXPECT_EQ(Teleport(3, 3).tag, 200);
    EXPECT_EQ(Teleport(3, 4).tag, 75);
}

TEST(Apply, NumbersOnBothSidesOuterRingIncluded) {
    LoadBoard();
    Apply({{1, 1}});
    // With the hazard on (1, 1), squares (0, 0), (2, 2) and (0, 2) touch it and show N1, (3, 3) is
    // two steps away and shows N0, and the hazard's own lines show no texture.
    struct Case {
        int c, r;
        const char *texture;
    } cases[] = {{1, 1, "-"}, {0, 0, "N1"}, {2, 2, "N1"}, {3, 3, "N0"}, {7, 7, "N0"}, {0, 2, "N1"}};
    for (const Case &k : cases) {
        SCOPED_TRACE(testing::Message() << "(" << k.c << ", " << k.r << ")");
        // Without this a square that has no inner lines would pass the loop with nothing compared.
        ASSERT_GT(NInnerLines[k.r][k.c], 0);
        for (int i = 0; i < NInnerLines[k.r][k.c]; ++i) {
            const MapLinedef l =
                LoadLinedef(Linedefs, static_cast<std::size_t>(InnerLines[k.r][k.c][i]));
            EXPECT_EQ(Texture(l.rightside), k.texture);
            EXPECT_EQ(Texture(l.leftside), k.texture);
        }
    }
    // The name is NUL-padded over its 8 bytes and its neighbours keep theirs.
    const MapLinedef l = LoadLinedef(Linedefs, static_cast<std::size_t>(InnerLines[0][0][0]));
    const MapSidedef s = LoadSidedef(Sidedefs, static_cast<std::size_t>(l.rightside));
    const char want[8] = {'N', '1', 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(s.middletex, want, 8), 0);
}

} // namespace
