// wadinfo -board and -demo on boards that mkgrimloft builds and grimloft deals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "mkgrimloft/mkgrimloft.hpp"
#include "support/board_check.hpp"
#include "support/support.hpp"
#include "wdir/writer.hpp"

using namespace testsupport;

namespace {

// Builds boards with mkgrimloft, deals on them with grimloft and compares what wadinfo prints with
// the bytes of the file. Each test gets a fresh fixture, so a temporary folder of its own, and
// rewrites the WAD there as it goes. Where a test needs a damaged deal, it reads the file back,
// finds records through ViewMap, patches a byte or swaps a lump, and expects status 3 with the
// place named. Levels that are no board, and the files for -demo, are put together in memory
// instead, because the tools would not make them.
class WadinfoBoard : public ::testing::Test {
protected:
    TempDir tmp;
    std::string wad = tmp.file("BOARD.WAD");

    // Sets WADINFO for the child, so that a value in the environment of whoever runs the tests
    // cannot change the output under test.
    ProcessResult Wadinfo(const std::vector<std::string> &args) {
        std::vector<std::string> argv{WADINFO_BIN};
        argv.insert(argv.end(), args.begin(), args.end());
        return testsupport::Run(argv, {{"WADINFO", ""}});
    }
};

// The grid's rows, north first, as the eight characters of its squares.
std::vector<std::string> GridRows(const std::string &out) {
    std::vector<std::string> rows;
    // Row 7 is read first, so index 0 of the result is the northern edge: a square in row r is
    // found at index 7 - r.
    for (int r = 7; r >= 0; --r) {
        const std::string head = "  " + std::to_string(r) + " |";
        // The newline ties the head to the start of a line, so the same text further along a line
        // is not taken for a row. It also means a grid on the very first line of the output would
        // not be found.
        const std::size_t at = out.find("\n" + head);
        if (at == std::string::npos) {
            // One missing row gives an empty result rather than a short one, so a caller's check
            // for eight rows catches it.
            return {};
        }
        std::string row;
        for (int c = 0; c < 8; ++c) {
            // Skips the newline, the head and one space, then takes every second character. With
            // the five-character head "  7 |", column 0 is at + 7 and column 7 at + 21.
            row += out[at + 1 + head.size() + 1 + 2 * static_cast<std::size_t>(c)];
        }
        rows.push_back(row);
    }
    return rows;
}

TEST_F(WadinfoBoard, ShowsTheDealtBoardAndThatItsNumbersAgree) {
    ASSERT_EQ(testsupport::Run({MKGRIMLOFT_BIN, wad}).status, 0);
    ASSERT_EQ(testsupport::Run({GRIMLOFT_BIN, "h", wad}).status, 0);
    const ProcessResult r = Wadinfo({"-board", wad});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> rows = GridRows(r.out);
    // Has to stop the test on failure, since the loops below index eight rows without a check.
    ASSERT_EQ(rows.size(), 8u) << r.out;
    // The marks agree with an independent reading of the file.
    const MapView view = ViewMap(ReadFile(wad));
    int stars = 0;
    for (int r7 = 0; r7 < 8; ++r7) {
        // The printed rows run from the north and MapView counts from the south, so printed row 0
        // is compared with squares[7].
        const int row = 7 - r7;
        for (int c = 0; c < 8; ++c) {
            const char mark = rows[static_cast<std::size_t>(r7)][static_cast<std::size_t>(c)];
            // Stars are only counted here. A hazard's mark says nothing of the square's inner
            // lines, so the comparison below is left to the other squares.
            stars += mark == '*' ? 1 : 0;
            if (mark != '*') {
                EXPECT_EQ(mark == ' ', view.squares[row][c].innerLines.empty()) << c << "," << row;
            }
        }
    }
    // The same 18 must come from the grid and from the summary line, so a grid that drops a hazard
    // fails even when the total is right.
    EXPECT_EQ(stars, 18);
    EXPECT_NE(
        r.out.find("MAP01: 18 hazards; every number agrees with the hazards around its square\n"),
        std::string::npos)
        << r.out;
}

TEST_F(WadinfoBoard, NamesSquaresWhoseNumbersDisagree) {
    ASSERT_EQ(testsupport::Run({MKGRIMLOFT_BIN, wad}).status, 0);
    // Seed 1 puts the one hazard on (5, 4), far from the corner whose number is changed below.
    ASSERT_EQ(testsupport::Run({GRIMLOFT_BIN, "-seed", "1", "1", wad}).status, 0);
    Bytes w = ReadFile(wad);
    const MapView view = ViewMap(w);
    // Square (0, 7) is a corner of the outer ring with no hazard next to it, so "N0".
    const int line = view.squares[7][0].innerLines.at(0);
    // A LINEDEFS record is 14 bytes and holds the number of its front sidedef at byte 10. Going
    // through the line finds the sidedef that carries this square's number.
    const int side = GetLE16(w, view.linedefs + 14 * static_cast<std::size_t>(line) + 10);
    // A SIDEDEFS record is 30 bytes with the middle texture's name at byte 20, so byte 21 is the
    // digit: "N0" becomes "N5" and no other byte changes.
    w.at(view.sidedefs + 30 * static_cast<std::size_t>(side) + 21) = '5';
    WriteFile(wad, w);
    const ProcessResult r = Wadinfo({"-board", wad});
    EXPECT_EQ(r.status, 3);
    // Row 7 is printed first, so the square (0, 7) is the first character of the first row. The
    // grid shows the number as the file has it, not the one a deal would write.
    EXPECT_EQ(GridRows(r.out).at(0).at(0), '5');
    EXPECT_NE(r.out.find("MAP01: square (0, 7) shows \"N5\" on side " + std::to_string(side) +
                         " of inner line " + std::to_string(line) +
                         ", but 0 of its neighbours hold one: a deal writes \"N0\"\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("MAP01: not a whole deal: 1 fault\n"), std::string::npos) << r.out;
    // The summary is a separate finding from the fault above: it names squares, column first,
    // where the fault names the side and the line.
    EXPECT_NE(
        r.out.find("MAP01: 1 hazard; 1 square disagrees with the hazards around it: (0, 7)\n"),
        std::string::npos)
        << r.out;
}

TEST_F(WadinfoBoard, NamesACountPanelShowingAnotherCountThanTheOneDealt) {
    ASSERT_EQ(testsupport::Run({MKGRIMLOFT_BIN, wad}).status, 0);
    ASSERT_EQ(testsupport::Run({GRIMLOFT_BIN, "m", wad}).status, 0);
    // The untouched deal must pass first, so that the status 3 below can only come from the
    // patched byte.
    ASSERT_EQ(Wadinfo({"-board", wad}).status, 0);
    Bytes w = ReadFile(wad);
    const MapView view = ViewMap(w);
    // A negative countPanel means none was found, and the offset below would then be computed from
    // a huge unsigned number.
    ASSERT_GE(view.countPanel, 0) << "the board records no count panel";
    const std::size_t at = view.sidedefs + 30 * static_cast<std::size_t>(view.countPanel) + 20;
    // Pins the name before the edit. Its last digit is at index 6, so writing '8' there turns
    // GLCNT14 into GLCNT18, the name the message must quote.
    ASSERT_EQ(GetName8(w, at), "GLCNT14");
    // The count of another level, as a deal cut off before the panel would not leave it, but a
    // hand edit or a stale copy of the lump would.
    w.at(at + 6) = '8';
    WriteFile(wad, w);
    const ProcessResult r = Wadinfo({"-board", wad});
    EXPECT_EQ(r.status, 3);
    EXPECT_NE(r.out.find("MAP01: the count panel, sidedef " + std::to_string(view.countPanel) +
                         ", shows GLCNT18 where the 14 Cyberdemons dealt need GLCNT14\n"),
              std::string::npos)
        << r.out;
    // Exactly one fault: the panel is wrong, but the numbers on the squares still agree with the
    // hazards.
    EXPECT_NE(r.out.find("MAP01: not a whole deal: 1 fault\n"), std::string::npos) << r.out;
    // A new deal mends it.
    ASSERT_EQ(testsupport::Run({GRIMLOFT_BIN, "m", wad}).status, 0);
    EXPECT_EQ(Wadinfo({"-board", wad}).status, 0);
}

// A deal cut off part-way leaves each lump from the one deal or the other: every mix that is
// not one of the two deals whole is refused, and one that is (a lump the deals left alike) is
// accepted.
TEST_F(WadinfoBoard, RefusesEveryHalfWrittenDeal) {
    ASSERT_EQ(testsupport::Run({MKGRIMLOFT_BIN, wad}).status, 0);
    const Bytes fresh = ReadFile(wad);
    // Restores the undealt board before dealing, so two results differ only through their count
    // and seed and not through what an earlier deal left behind.
    const auto deal = [&](const std::string &count, int seed) {
        WriteFile(wad, fresh);
        const ProcessResult r =
            testsupport::Run({GRIMLOFT_BIN, "-seed", std::to_string(seed), count, wad});
        EXPECT_EQ(r.status, 0) << r.err;
        return ReadFile(wad);
    };
    // Two pairs keep the count and change only the seed, so their mixes cannot be told by the
    // count alone. The other two change both.
    struct Pair {
        std::string countA;
        int seedA;
        std::string countB;
        int seedB;
    } pairs[] = {{"12", 5, "12", 9}, {"e", 1, "h", 2}, {"1", 3, "35", 4}, {"m", 100, "m", 101}};
    // Offsets taken from the undealt board are used on both deals, which holds only while a deal
    // rewrites lumps in place and keeps their sizes.
    const MapView view = ViewMap(fresh);
    const struct {
        const char *name;
        std::size_t offset, size;
    } lumps[] = {{"VERTEXES", view.vertexes, 4 * view.nvertexes},
                 {"LINEDEFS", view.linedefs, 14 * view.nlinedefs},
                 {"SIDEDEFS", view.sidedefs, 30 * view.nsidedefs},
                 {"SECTORS", view.sectors, 26 * view.nsectors},
                 {"THINGS", view.things, 10 * view.nthings}};
    // Four pairs, two ways and five lumps make 40 mixes. The eight that swap VERTEXES change
    // nothing, which leaves 32 to be refused.
    int refused = 0;
    for (const Pair &p : pairs) {
        const Bytes a = deal(p.countA, p.seedA), b = deal(p.countB, p.seedB);
        // Each lump is tried both ways round, as one lump of the first deal inside the second and
        // the reverse.
        for (int way = 0; way < 2; ++way) {
            const Bytes &from = way == 0 ? a : b, &rest = way == 0 ? b : a;
            for (const auto &lump : lumps) {
                SCOPED_TRACE(p.countA + "/" + std::to_string(p.seedA) + " and " + p.countB + "/" +
                             std::to_string(p.seedB) + ", " + lump.name + " from the " +
                             (way == 0 ? "first" : "second"));
                Bytes mixed = rest;
                std::copy_n(from.begin() + static_cast<std::ptrdiff_t>(lump.offset), lump.size,
                            mixed.begin() + static_cast<std::ptrdiff_t>(lump.offset));
                WriteFile(wad, mixed);
                const ProcessResult r = Wadinfo({"-board", wad});
                // Equal bytes mean the deals left this lump alike, so the file is still one whole
                // deal and must be accepted.
                if (mixed == rest) {
                    EXPECT_EQ(r.status, 0) << r.out;
                    EXPECT_NE(r.out.find("MAP01: a whole deal: "), std::string::npos) << r.out;
                } else {
                    ++refused;
                    EXPECT_EQ(r.status, 3) << r.out;
                    EXPECT_NE(r.out.find("\nMAP01: not a whole deal: "), std::string::npos)
                        << r.out;
                    EXPECT_EQ(r.out.find("MAP01: a whole deal"), std::string::npos) << r.out;
                    // The refusal must be on standard error too, with the file's path, and must
                    // tell the user how to mend the board.
                    EXPECT_NE(r.err.find("wadinfo: " + wad + ": MAP01: not a whole deal ("),
                              std::string::npos)
                        << r.err;
                    EXPECT_NE(
                        r.err.find("a new deal with grimloft writes every dealt field again\n"),
                        std::string::npos)
                        << r.err;
                }
            }
        }
    }
    // A deal leaves the vertices alone and changes each of the other four lumps.
    EXPECT_EQ(refused, 4 * 2 * static_cast<int>(std::size(pairs)));
}

TEST_F(WadinfoBoard, AMapThatIsNoBoardIsSaidSoAndTheToolGoesOn) {
    // MAP01 a small non-board level, MAP02 the board.
    mkgrimloft::Level small;
    // The least that makes a map: one line between two vertices, with one side, one sector and -1
    // for the missing back side.
    small.vertices = {{0, 0}, {64, 0}};
    small.sidedefs = {{0, 0, "-", "-", "-", 0}};
    small.sectors = {{0, 128, "F", "C", 160, 0, 0}};
    small.linedefs = {{0, 1, 1, 0, 0, 0, -1}};
    std::vector<mkgrimloft::Lump> lumps = mkgrimloft::MapLumps(small, "MAP01");
    const std::vector<mkgrimloft::Lump> board =
        mkgrimloft::MapLumps(mkgrimloft::BuildBoard(), "MAP02");
    lumps.insert(lumps.end(), board.begin(), board.end());
    WriteFile(wad, wdir::BuildWad(lumps));
    const ProcessResult r = Wadinfo({"-board", wad});
    // A map that is no board is reported but is not an error, so the status stays 0 and the board
    // after it is still read.
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("MAP01: not a board level: square (1, 1) has no teleport line"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("MAP02: 0 hazards; every number agrees"), std::string::npos) << r.out;
}

TEST_F(WadinfoBoard, AVaultWithASecondThingIsNoBoard) {
    // A mapper's lamp beside a vault's own thing: the deal would make the lamp the Cyberdemon.
    mkgrimloft::Level board = mkgrimloft::BuildBoard();
    const subs::MapThing vault = board.things.at(0);
    // Placed 16 units from the vault's own thing on both axes, which keeps it in the same square.
    // Being last in the list, it is the one a deal would change.
    board.things.push_back({static_cast<std::int16_t>(vault.x + 16),
                            static_cast<std::int16_t>(vault.y + 16), 0, 2028, 7});
    WriteFile(wad, wdir::BuildWad(mkgrimloft::MapLumps(board)));
    const ProcessResult r = Wadinfo({"-board", wad});
    EXPECT_NE(r.out.find("MAP01: not a board level: square ("), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(" holds 2 things; a deal would make the last a Cyberdemon"),
              std::string::npos)
        << r.out;
}

TEST_F(WadinfoBoard, ChecksEachFilesLumpsAgainstThatFilesOwnSize) {
    // A small file whose LINEDEFS claims more bytes than it has, though fewer than the board
    // listed before it: it was once checked against the board's size.
    ASSERT_EQ(testsupport::Run({MKGRIMLOFT_BIN, wad}).status, 0);
    const std::string small = tmp.file("SMALL.WAD");
    Bytes w = MakeWad({{"MAP01", {}},
                       {"THINGS", Bytes(10, 0)},
                       {"LINEDEFS", Bytes(14, 0)},
                       {"SIDEDEFS", Bytes(30, 0)},
                       {"VERTEXES", Bytes(8, 0)},
                       {"SECTORS", Bytes(26, 0)}});
    // The header holds the directory's offset at byte 8. Entries are 16 bytes, LINEDEFS is the
    // third, and its length is at byte 4 of the entry.
    PutLE32(w, static_cast<std::size_t>(GetLE32(w, 8)) + 16 * 2 + 4, 40000);
    // Makes sure the false range would fit inside the board's file. Otherwise a check against the
    // wrong size would refuse it as well and the test would prove nothing.
    ASSERT_LT(w.size() + 40000, ReadFile(wad).size());
    WriteFile(small, w);
    // The order matters: the larger board has to be read before the small file. The expected
    // offset 22 is the 12-byte header plus the 10 bytes of THINGS.
    const ProcessResult r = Wadinfo({"-board", wad, small});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find(small +
                         ":\nMAP01: not a board level: LINEDEFS lies outside the file "
                         "(offset 22, length 40000, file size " +
                         std::to_string(w.size()) + ")\n"),
              std::string::npos)
        << r.out;
}

TEST_F(WadinfoBoard, DemoVersionOfEachFile) {
    struct Case {
        std::uint8_t first;
        int version;
    } cases[] = {{109, 9}, {106, 6}, {105, 0}};
    // The version comes from the demo's first byte: 109 gives 9 and 106 gives 6, but 105 gives 0
    // and not 5.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.first);
        const std::string path = tmp.file("D.WAD");
        WriteFile(path, MakeWad({{"DEMO1", Bytes{c.first, 2, 1, 1}}}));
        const ProcessResult r = Wadinfo({"-demo", path});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, path + ": DEMO1 version " + std::to_string(c.version) + "\n");
    }
    const std::string none = tmp.file("N.WAD");
    WriteFile(none, MakeWad({{"THINGS", {}}}));
    const ProcessResult r = Wadinfo({"-demo", none});
    // Without a DEMO1 the tool prints a notice and still gives the file its version line, with 0.
    EXPECT_EQ(r.out, "Version identifier wad: " + none + " does not contain a DEMO1\n" + none +
                         ": DEMO1 version 0\n");
}

} // namespace
