// The board after the node builder: zdbsp renumbers and adds vertices, and the tool must still
// find every square and deal onto it.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>

#include "randomizer/randomizer.hpp"
#include "support/board_check.hpp"
#include "support/peers.hpp"
#include "support/support.hpp"
#include "support/texture_view.hpp"
#include "support/tool_load.hpp"

using namespace testsupport;

namespace {

// The tool's board tables, filled by its own analysis from a WAD's map lumps.
struct Tables {
    // Line numbers by row, column and slot, with room for the four lines of each kind that a
    // square may have.
    std::array<std::array<std::array<int, 4>, 8>, 8> inner{}, middle{};
    std::array<std::array<int, 8>, 8> ninner{}, nmiddle{}, teleport{}, innerSector{}, door{},
        thing{};
    // Compares every element of every array, unused slots included, so those need a fixed value
    // for two boards to come out equal.
    bool operator==(const Tables &) const = default;
};
// Calls the tool's analysis directly in the test process and copies its result into a form that
// can be compared as a whole. Line, sector and thing numbers are kept as they are, so two boards
// are equal only if the parts also have the same numbers.
Tables Analyse(const Bytes &wad) {
    const auto lumps = textureview::Lumps(wad);
    const randomizer::MapLumps map = testsupport::LumpsOf(
        textureview::LumpData(lumps, "VERTEXES"), textureview::LumpData(lumps, "LINEDEFS"),
        textureview::LumpData(lumps, "SIDEDEFS"), textureview::LumpData(lumps, "SECTORS"),
        textureview::LumpData(lumps, "THINGS"));
    const randomizer::BoardTables board = randomizer::AnalyseBoard(map).value;
    Tables t;
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 8; ++c) {
            t.ninner[r][c] = board.NInnerLines[r][c];
            t.nmiddle[r][c] = board.NMiddleLines[r][c];
            for (int i = 0; i < 4; ++i) {
                // Slots past the count are set to -1 instead of being copied, so whatever the
                // analysis leaves there cannot affect the comparison. A square with two inner
                // lines gives its two numbers and then -1, -1.
                t.inner[r][c][i] = i < t.ninner[r][c] ? board.InnerLines[r][c][i] : -1;
                t.middle[r][c][i] = i < t.nmiddle[r][c] ? board.MiddleLines[r][c][i] : -1;
            }
            t.teleport[r][c] = board.TeleportLine[r][c];
            t.innerSector[r][c] = board.InnerSector[r][c];
            t.door[r][c] = board.DoorSector[r][c];
            t.thing[r][c] = board.TheThing[r][c];
        }
    }
    return t;
}

// Makes the same board twice, once bare and once through zdbsp, and uses the bare one as the
// reference for what the node builder may change. The finished board is then dealt onto at all
// three levels.
TEST(NodeBuiltBoard, TheToolFindsEverySquareAndDealsOntoIt) {
    const std::string zdbsp = FindPeer("zdbsp");
    REQUIRE_PEER(zdbsp, "zdbsp (Debian package zdbsp)");
    TempDir dir;
    const std::string bare = dir.file("BARE.WAD"), built = dir.file("BOARD.WAD");
    WriteFile(dir.file("IWAD.WAD"), textureview::TinyIwad());
    ASSERT_EQ(testsupport::Run({MKGRIMLOFT_BIN, "-bare", bare}).status, 0);
    // PATH is set to zdbsp's own directory so that mkgrimloft can find it, and the IWAD is the
    // tiny one written above, so no installed game is needed.
    const ProcessResult made =
        testsupport::Run({MKGRIMLOFT_BIN, "-iwad", dir.file("IWAD.WAD"), built},
                         {{"PATH", std::filesystem::path(zdbsp).parent_path().string()},
                          {"DOOMWADDIR", dir.path().string()}});
    ASSERT_EQ(made.status, 0) << made.err;
    EXPECT_EQ(made.err, "");

    const Bytes before = ReadFile(bare), after = ReadFile(built);
    const auto bareLumps = textureview::Lumps(before), lumps = textureview::Lumps(after);
    for (const char *node : {"SEGS", "SSECTORS", "NODES", "BLOCKMAP"}) {
        EXPECT_GT(textureview::LumpData(lumps, node).size(), 0u) << node;
    }
    const std::size_t sectors = textureview::LumpData(lumps, "SECTORS").size() / 26;
    // REJECT has one bit for each ordered pair of sectors, rounded up to whole bytes: 3 sectors
    // need 9 bits, and (9 + 7) / 8 gives 2 bytes.
    EXPECT_EQ(textureview::LumpData(lumps, "REJECT").size(), (sectors * sectors + 7) / 8);
    // The board's own REJECT, which the node builder does not keep.
    EXPECT_EQ(textureview::LumpData(lumps, "REJECT"), textureview::LumpData(bareLumps, "REJECT"));
    // The node builder adds vertices where it splits lines: vertices no linedef refers to.
    EXPECT_GT(textureview::LumpData(lumps, "VERTEXES").size(),
              textureview::LumpData(bareLumps, "VERTEXES").size());
    // LINEDEFS is not in this list because its vertex numbers change when the vertices are
    // renumbered.
    for (const char *kept : {"THINGS", "SIDEDEFS", "SECTORS"}) {
        EXPECT_EQ(textureview::LumpData(lumps, kept), textureview::LumpData(bareLumps, kept))
            << kept;
    }

    // The same squares, by the tool's analysis and by the independent reading.
    EXPECT_TRUE(Analyse(after) == Analyse(before));
    // A second reading that does not use the tool's analysis, so a mistake in that analysis cannot
    // hide by being the same for both files.
    const MapView viewBefore = ViewMap(before), viewAfter = ViewMap(after);
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 8; ++c) {
            const SquareParts &a = viewBefore.squares[r][c], &b = viewAfter.squares[r][c];
            EXPECT_EQ(a.innerLines, b.innerLines) << c << ", " << r;
            EXPECT_EQ(a.middleLines, b.middleLines) << c << ", " << r;
            EXPECT_EQ(a.teleportLine, b.teleportLine) << c << ", " << r;
            EXPECT_EQ(a.innerSector, b.innerSector) << c << ", " << r;
            EXPECT_EQ(a.doorSector, b.doorSector) << c << ", " << r;
            EXPECT_EQ(a.thing, b.thing) << c << ", " << r;
        }
    }

    // The three levels are dealt one after another onto the same file, so each later deal must
    // also replace the one before.
    for (const auto &[level, hazards] : {std::pair{"e", 8}, {"m", 14}, {"h", 18}}) {
        SCOPED_TRACE(level);
        const ProcessResult r = testsupport::Run({GRIMLOFT_BIN, level, built});
        ASSERT_EQ(r.status, 0) << r.err;
        const DealReport report = CheckDeal(ReadFile(built));
        EXPECT_EQ(report.hazards, hazards);
        // The message is evaluated only when the expectation fails, which means the list has an
        // entry and front() is valid.
        EXPECT_TRUE(report.problems.empty()) << report.problems.front();
    }
    // A deal changes no geometry, so the nodes built once stay the board's.
    const auto dealt = textureview::Lumps(ReadFile(built));
    // Compared with the board as it was before the first deal, so all three deals together must
    // have left these lumps alone.
    for (const char *node : {"VERTEXES", "SEGS", "SSECTORS", "NODES", "REJECT", "BLOCKMAP"}) {
        EXPECT_EQ(textureview::LumpData(dealt, node), textureview::LumpData(lumps, node)) << node;
    }
}

} // namespace
