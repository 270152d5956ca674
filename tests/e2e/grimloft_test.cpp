// The built grimloft binary on boards from the built mkgrimloft binary and the board module.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "mkgrimloft/mkgrimloft.hpp"
#include "support/board_check.hpp"
#include "support/support.hpp"
#include "wdir/writer.hpp"

using namespace testsupport;

namespace {

// Runs the built grimloft program as a child process on a real board file and judges it by exit
// status, stderr and the bytes left on disk. SetUp has mkgrimloft write a fresh board into a
// temporary directory for each test, and Deal runs the tool under test. Tests of good input read
// the file back and pass it to CheckDeal; tests of bad input spoil a copy of a good board in
// memory, write it out and expect the same bytes after the run. Expected statuses are 1 for an
// unusable argument, 2 for a file that cannot be opened, 3 for a damaged WAD and 4 for a map that
// is no board.
class GrimloftRun : public ::testing::Test {
protected:
    TempDir tmp;
    // Built from tmp, so it has to stay declared after it: members are initialised in declaration
    // order.
    std::string wad = tmp.file("BOARD.WAD");

    void SetUp() override {
        const ProcessResult made = testsupport::Run({MKGRIMLOFT_BIN, "-bare", wad});
        // A fatal failure here makes GoogleTest skip the test body, so no test goes on without a
        // board.
        ASSERT_EQ(made.status, 0) << made.err;
    }
    // Takes the arguments by value because the program's path is inserted in front of them. The
    // callers pass the level or count, then the file, then the map name, and may leave off the
    // later ones.
    ProcessResult Deal(std::vector<std::string> args) {
        args.insert(args.begin(), GRIMLOFT_BIN);
        return testsupport::Run(args);
    }
};

// Every byte outside the fields a deal may write is the same in both files.
void ExpectOnlyDealFieldsChanged(const Bytes &before, const Bytes &after) {
    // Has to be fatal, since the loop below indexes both files by the size of the first. It
    // returns from this helper only; the calling test carries on.
    ASSERT_EQ(before.size(), after.size());
    // Worked out from the file as it was before the deal, so a deal that damaged the structure
    // could not move the permitted positions along with it.
    const std::set<std::size_t> fields = DealFields(before);
    // Differences are counted and reported once, which keeps a badly damaged file from producing a
    // failure per byte.
    std::size_t changedOutside = 0;
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (before[i] != after[i] && fields.count(i) == 0) {
            ++changedOutside;
        }
    }
    EXPECT_EQ(changedOutside, 0u);
}

// Deals eight times in a row onto one file, so each case after the first also shows that a deal
// copes with what the previous one left. Counts outside 1 to 35 are brought to the nearest limit
// with a note on stderr, and the status is still 0: 0 deals 1 and 77 deals 35.
TEST_F(GrimloftRun, DealsEachLevelAndCountConsistently) {
    struct Case {
        std::string arg;
        int hazards;
        std::string err; // the note on a count the board cannot take as it is
    } cases[] = {{"e", 8, ""},
                 {"m", 14, ""},
                 {"h", 18, ""},
                 {"1", 1, ""},
                 {"35", 35, ""},
                 {"12", 12, ""},
                 {"0", 1, "grimloft: 0 is fewer than one: dealing 1\n"},
                 {"77", 35, "grimloft: 77 is more than the board holds: dealing 35\n"}};
    // Read once, before the first deal, and used as the baseline for every case. A stray write by
    // an early case therefore still shows up in the later ones.
    const Bytes fresh = ReadFile(wad);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arg);
        const ProcessResult r = Deal({c.arg, wad});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.err);
        const Bytes dealt = ReadFile(wad);
        ExpectOnlyDealFieldsChanged(fresh, dealt);
        const DealReport rep = CheckDeal(dealt);
        EXPECT_EQ(rep.hazards, c.hazards);
        for (const std::string &p : rep.problems) {
            ADD_FAILURE() << p;
        }
    }
}

TEST_F(GrimloftRun, DefaultsToTwelveHazardsInGrimloftWadOfTheWorkingDirectory) {
    // No arguments: GRIMLOFT.WAD in the current directory, MAP01, 12 hazards.
    const std::string here = tmp.file("GRIMLOFT.WAD");
    // After the rename no BOARD.WAD is left, so the tool can succeed only by picking the default
    // name itself.
    std::rename(wad.c_str(), here.c_str());
    // The change of directory happens in the shell that std::system starts, so the test process
    // keeps its own. The binary's path is resolved after the cd, so it must be absolute; the
    // quotes keep spaces in either path intact.
    const std::string cmd = "cd '" + tmp.path().string() + "' && '" GRIMLOFT_BIN "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    const DealReport rep = CheckDeal(ReadFile(here));
    EXPECT_EQ(rep.hazards, 12);
    EXPECT_TRUE(rep.problems.empty());
}

// The larger deal goes first on purpose: if any of its 18 hazards survived the second run, the
// count would come out above 8.
TEST_F(GrimloftRun, SecondRunLeavesOnlyTheSecondDeal) {
    ASSERT_EQ(Deal({"h", wad}).status, 0);
    ASSERT_EQ(Deal({"e", wad}).status, 0);
    const DealReport rep = CheckDeal(ReadFile(wad));
    EXPECT_EQ(rep.hazards, 8);
    for (const std::string &p : rep.problems) {
        ADD_FAILURE() << p;
    }
}

TEST_F(GrimloftRun, AddsTheWadExtensionAndMatchesTheMapOnFiveCharacters) {
    const std::string base = tmp.file("BOARD");
    // The name is given without an extension while the file on disk is BOARD.WAD, and the map name
    // is in lower case with three characters too many. The run succeeds only if both are resolved
    // to the existing board and its MAP01.
    ASSERT_EQ(Deal({"3", base, "map01xyz"}).status, 0);
    EXPECT_EQ(CheckDeal(ReadFile(base + ".WAD")).hazards, 3);
}

// ---- Bad input: one line on stderr, a non-zero status, the file unchanged ----------------------

struct BadCase {
    const char *what;
    // Edits the file's bytes in place. The view it receives was made from the undamaged board, so
    // its offsets hold only until the edit moves or resizes something.
    std::function<void(Bytes &, const MapView &)> spoil;
    // 3 where the header, directory or lumps are at fault, 4 where the WAD can be read but its map
    // does not have the parts of a board.
    int status;
    const char *message; // a piece of the one-line message
};

// Changes the board as a level and then builds the WAD anew. Added lines or vertices make lumps
// longer, which shifts later lumps and the directory; patching bytes in a finished file could not
// do that without moving everything by hand.
Bytes WithBoardLevel(const std::function<void(mkgrimloft::Level &)> &change) {
    mkgrimloft::Level level = mkgrimloft::BuildBoard();
    change(level);
    return wdir::BuildWad(mkgrimloft::MapLumps(level));
}

// Offset of directory entry i and of the named entry's fields.
std::size_t DirEntryAt(const Bytes &w, std::size_t i) {
    // The header holds the directory's offset at byte 8, and each entry takes 16 bytes: offset,
    // length, then an eight-byte name. Entry 3 thus starts 48 bytes into the directory.
    return static_cast<std::size_t>(GetLE32(w, 8)) + 16 * i;
}
// Searches from the start and returns the first match, so in a WAD with two maps it finds MAP01's
// lump. A missing name throws, which fails the test instead of letting a case patch the wrong
// bytes.
std::size_t FindEntry(const Bytes &w, const std::string &name) {
    for (std::size_t i = 0; i < static_cast<std::size_t>(GetLE32(w, 4)); ++i) {
        if (GetName8(w, DirEntryAt(w, i) + 8) == name) {
            return DirEntryAt(w, i);
        }
    }
    throw std::runtime_error("no entry " + name);
}

// Runs the tool on one spoiled board after another. Every case changes a single aspect of the
// file, so that the message expected belongs to that fault and not to a side effect of it.
TEST_F(GrimloftRun, RefusesBadInputAndLeavesTheFileUnchanged) {
    const Bytes good = ReadFile(wad);
    const MapView view = ViewMap(good);
    // The array is indexed by row and then column, while the tool's messages give the column
    // first.
    const SquareParts &sq = view.squares[4][3]; // square (3, 4)
    // A linedef record is 14 bytes: its two vertices at 0 and 2, flags at 4, special at 6, tag at
    // 8, right sidedef at 10 and left sidedef at 12. The cases below add these offsets to reach
    // the field they spoil.
    const auto line = [&](int i) { return view.linedefs + 14 * static_cast<std::size_t>(i); };
    const BadCase cases[] = {
        {"file too short for a header", [](Bytes &w, const MapView &) { w.resize(7); }, 3,
         "too short for a WAD header"},
        {"directory past the end", [](Bytes &w, const MapView &) { w.resize(w.size() - 20); }, 3,
         "directory runs past the end"},
        {"header claims 2^32-1 entries", [](Bytes &w, const MapView &) { PutLE32(w, 4, -1); }, 3,
         "directory runs past the end"},
        {"no map marker", [](Bytes &w, const MapView &) { w[DirEntryAt(w, 0) + 8] = 'X'; }, 3,
         "has no map MAP01 nor any other map"},
        // A file that is no WAD at all is named so, its first bytes shown safely.
        {"other file, too short",
         [](Bytes &w, const MapView &) { w = {'G', 'I', 'F', '8', '9', 'a'}; }, 3,
         ": not a WAD file (it begins with \"GIF8\")\n"},
        {"other file, directory past the end",
         [](Bytes &w, const MapView &) {
             // The literal is split after \x7f because a hex escape takes in all hex digits that
             // follow, and the E would become part of it. The message must show the unprintable
             // bytes as escapes, which also keeps the newline from breaking the one-line rule.
             std::memcpy(w.data(),
                         "\x7f"
                         "E\nL",
                         4);
             // The same cut with the usual first bytes is reported as a directory past the end.
             // Here the foreign first bytes turn it into the message that this is no WAD file.
             w.resize(w.size() - 20);
         },
         3, ": not a WAD file (it begins with \"\\x7fE\\x0aL\")\n"},
        {"empty file", [](Bytes &w, const MapView &) { w.clear(); }, 3,
         ": not a WAD file (it is empty)\n"},
        // The deal is never written over the header or the directory of a damaged file.
        {"lump over the header",
         [](Bytes &w, const MapView &) {
             const std::size_t e = FindEntry(w, "LINEDEFS");
             // Offset 4 and length 20 cover bytes 4 to 23, which overlap the 12-byte header while
             // lying well within the file, so a check against the file's size alone would let it
             // pass.
             PutLE32(w, e, 4);
             PutLE32(w, e + 4, 20);
         },
         3,
         "MAP01: LINEDEFS (offset 4, length 20) overlaps the WAD header; the file looks damaged"},
        {"lump on the directory",
         [](Bytes &w, const MapView &) {
             const std::size_t e = FindEntry(w, "THINGS");
             // Puts the lump exactly at the start of the directory; the length of 20 is two whole
             // ten-byte things, so the length itself gives no cause for complaint.
             PutLE32(w, e, GetLE32(w, 8));
             PutLE32(w, e + 4, 20);
         },
         3, "THINGS (offset "},
        {"lump running into the directory",
         [](Bytes &w, const MapView &) {
             const std::size_t e = FindEntry(w, "SECTORS");
             // Two 26-byte sectors starting 26 bytes before the directory: the first ends right at
             // it and the second lies on top of it. Comparing only the lump's start with the
             // directory would miss this.
             PutLE32(w, e, GetLE32(w, 8) - 26);
             PutLE32(w, e + 4, 52);
         },
         3, "overlaps the directory; the file looks damaged"},
        {"lump missing from the window",
         [](Bytes &w, const MapView &) { w[FindEntry(w, "SECTORS") + 8] = 'X'; }, 3,
         "has no SECTORS lump"},
        {"lump twice in the window",
         [](Bytes &w, const MapView &) {
             // All eight bytes of the name are written, with zeros as padding. The renamed entry
             // lies within MAP01's own lumps, so the map then has two candidates for its things.
             std::memcpy(&w[FindEntry(w, "SEGS") + 8], "THINGS\0\0", 8);
         },
         3, "has two THINGS lumps"},
        {"lump outside the file",
         [](Bytes &w, const MapView &) { PutLE32(w, FindEntry(w, "LINEDEFS") + 4, 0x7FFFFFF0); }, 3,
         "LINEDEFS lies outside the file"},
        {"negative lump offset",
         [](Bytes &w, const MapView &) { PutLE32(w, FindEntry(w, "THINGS"), -4); }, 3,
         "THINGS lies outside the file"},
        {"vertex index out of range",
         [&](Bytes &w, const MapView &) { PutLE16(w, line(0) + 2, 30000); }, 4,
         "refers to vertex 30000"},
        {"sidedef index out of range",
         [&](Bytes &w, const MapView &) { PutLE16(w, line(0) + 10, 30000); }, 4,
         "refers to sidedef 30000"},
        {"inner line without its left sidedef",
         [&](Bytes &w, const MapView &) { PutLE16(w, line(sq.innerLines.at(0)) + 12, -1); }, 4,
         "square (3, 4) has inner line"},
        {"no teleport line",
         [&](Bytes &w, const MapView &) { PutLE16(w, line(sq.teleportLine) + 4, 0); }, 4,
         "square (3, 4) has no teleport line"},
        {"no middle line",
         [&](Bytes &w, const MapView &) {
             // Clearing the flags removes the two-sided bit and leaves the special alone, and the
             // line no longer counts as a middle line. All of them have to go, since a single one
             // left would still give the square a middle line.
             for (int m : sq.middleLines) {
                 PutLE16(w, line(m) + 4, 0);
             }
         },
         4, "square (3, 4) has no middle line"},
        {"middle line without a left side",
         [&](Bytes &w, const MapView &) { PutLE16(w, line(sq.middleLines.back()) + 12, -1); }, 4,
         "square (3, 4) has middle line"},
        {"inner sector out of range",
         [&](Bytes &w, const MapView &v) {
             // The inner sector is reached through the left sidedef of a middle line. A sidedef is
             // 30 bytes with its sector number at 28, so the next line redirects that side to a
             // sector the map does not have.
             const int side = GetLE16(w, line(sq.middleLines.back()) + 12);
             PutLE16(w, v.sidedefs + 30 * static_cast<std::size_t>(side) + 28, 9999);
         },
         4, "square (3, 4) has inner sector 9999"},
        {"no door sector",
         [&](Bytes &w, const MapView &v) {
             // Offset 24 of a 26-byte sector is its tag. The middle lines keep their old tag,
             // which then no longer leads to this door sector.
             PutLE16(w, v.sectors + 26 * static_cast<std::size_t>(sq.doorSector) + 24, 9);
         },
         4, "square (3, 4) has no door sector"},
        {"no thing",
         [&](Bytes &w, const MapView &v) {
             // Offset 6 of a ten-byte thing is its type. The thing stays where it was, so this
             // shows that a thing's position alone does not make it the square's own.
             PutLE16(w, v.things + 10 * static_cast<std::size_t>(sq.thing) + 6, 14);
         },
         4, "square (3, 4) has no thing"},
        // A lamp a mapper added to a vault: the deal would turn it into the Cyberdemon and leave
        // the vault's own thing beside it.
        {"a second thing in a vault",
         [&](Bytes &w, const MapView &v) {
             const std::size_t own = v.things + 10 * static_cast<std::size_t>(sq.thing);
             // An existing thing is moved and retyped instead of a new one being added, which
             // keeps the lump's length and the whole directory as they were.
             for (std::size_t i = 0; i < v.nthings; ++i) {
                 const std::size_t t = v.things + 10 * i;
                 if (GetLE16(w, t + 6) == 1) { // the player start becomes a lamp in (3, 4)
                     // Sixteen units away on both axes from the square's own thing, so that the
                     // two stand apart but in the same vault.
                     PutLE16(w, t, static_cast<std::int16_t>(GetLE16(w, own) + 16));
                     PutLE16(w, t + 2, static_cast<std::int16_t>(GetLE16(w, own + 2) + 16));
                     PutLE16(w, t + 6, 2028);
                 }
             }
         },
         4, "square (3, 4) holds 2 things; a deal would make the last a Cyberdemon"},
        // Found by fuzzing: the deal wrote one square's tag or floor over another's.
        {"inner sector of another square",
         [&](Bytes &w, const MapView &v) {
             const int side = GetLE16(w, line(sq.middleLines.back()) + 12);
             // The clash is reported at the later of the two squares in row order: (4, 4) comes
             // after (3, 4).
             PutLE16(w, v.sidedefs + 30 * static_cast<std::size_t>(side) + 28,
                     static_cast<std::int16_t>(v.squares[4][4].innerSector));
         },
         4, "square (4, 4) has sector"},
        {"door sector of another square as inner sector",
         [&](Bytes &w, const MapView &v) {
             const int side = GetLE16(w, line(sq.middleLines.back()) + 12);
             PutLE16(w, v.sidedefs + 30 * static_cast<std::size_t>(side) + 28,
                     static_cast<std::int16_t>(v.squares[1][1].doorSector));
         },
         4, "which square (1, 1) also has as its door sector"},
        {"door sector of another square",
         [&](Bytes &w, const MapView &v) {
             const int tag = GetLE16(w, line(v.squares[1][1].middleLines[0]) + 8);
             // All middle lines get the foreign tag together, so the square stays consistent in
             // itself and the clash with square (1, 1) is the only fault.
             for (int m : sq.middleLines) {
                 PutLE16(w, line(m) + 8, static_cast<std::int16_t>(tag));
             }
         },
         4, "square (3, 4) has sector"},
    };
    for (const BadCase &c : cases) {
        SCOPED_TRACE(c.what);
        // Every case starts from its own copy of the good board, so damage never adds up across
        // cases.
        Bytes bad = good;
        c.spoil(bad, view);
        WriteFile(wad, bad);
        const ProcessResult r = Deal({"e", wad});
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out, "");
        // Searching backwards from position 0 can match only at the very start, which makes this a
        // test for the prefix.
        EXPECT_EQ(r.err.rfind("grimloft: " + wad + ": ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        if (c.status == 4) {
            EXPECT_EQ(r.err.rfind("grimloft: " + wad + ": MAP01: not a board level: ", 0), 0u)
                << r.err;
        }
        // Compared with the spoiled bytes, not the good ones: a refused file must be neither dealt
        // onto nor repaired.
        EXPECT_EQ(ReadFile(wad), bad);
    }
}

// The first four bytes matter only for wording a refusal. With a sound header and directory behind
// them, even unprintable ones are accepted and the deal goes ahead.
TEST_F(GrimloftRun, AcceptsAnyFourBytesWhereTheRestIsSound) {
    Bytes w = ReadFile(wad);
    std::memcpy(w.data(), "\x01Z?\xff", 4);
    WriteFile(wad, w);
    const ProcessResult r = Deal({"e", wad});
    EXPECT_EQ(r.status, 0) << r.err;
    const Bytes dealt = ReadFile(wad);
    EXPECT_EQ(CheckDeal(dealt).hazards, 8);
    // The baseline contains the odd four bytes, so the deal has to leave them in place as well.
    ExpectOnlyDealFieldsChanged(w, dealt);
}

// Optimisers point directory entries at shared bytes and let lines share sidedefs; a deal
// written there would change another lump or show a square's number elsewhere.
TEST_F(GrimloftRun, RefusesWadsPackedByAnOptimiser) {
    // The board as MAP01 and again as MAP02 after it.
    std::vector<mkgrimloft::Lump> lumps = mkgrimloft::MapLumps(mkgrimloft::BuildBoard());
    // The temporary list lives until the loop ends, so its lumps can be moved out one by one.
    for (mkgrimloft::Lump &l : mkgrimloft::MapLumps(mkgrimloft::BuildBoard(), "MAP02")) {
        lumps.push_back(std::move(l));
    }
    const Bytes good = wdir::BuildWad(lumps);
    const std::size_t map02 = 11; // MAP02's marker, after MAP01's eleven entries
    const auto entry = [&](const Bytes &w, std::size_t i) { return DirEntryAt(w, i); };
    // Copies an entry's offset and length but not its name, so two differently placed entries
    // describe the same bytes.
    const auto copyPlace = [](Bytes &w, std::size_t to, std::size_t from) {
        PutLE32(w, to, GetLE32(w, from));
        PutLE32(w, to + 4, GetLE32(w, from + 4));
    };
    const MapView view = ViewMap(good);
    const auto line = [&](int i) { return view.linedefs + 14 * static_cast<std::size_t>(i); };
    const BadCase cases[] = {
        {"a lump of another map on the same bytes",
         [&](Bytes &w, const MapView &) {
             copyPlace(w, entry(w, map02 + 1), FindEntry(w, "THINGS")); // MAP02's THINGS
         },
         3, "THINGS shares bytes with entry 12 (THINGS)"},
        {"a lump of another map overlapping the end",
         [&](Bytes &w, const MapView &) {
             const std::size_t sectors = FindEntry(w, "SECTORS");
             // Starts MAP02's LINEDEFS on the last byte of MAP01's SECTORS. If SECTORS were at
             // offset 1000 with 260 bytes, the other lump would start at 1259, where 1260 would be
             // free of overlap.
             PutLE32(w, entry(w, map02 + 2), GetLE32(w, sectors) + GetLE32(w, sectors + 4) - 1);
         },
         3, "SECTORS shares bytes with entry 13 (LINEDEFS)"},
        {"two of the five on the same bytes",
         [&](Bytes &w, const MapView &) {
             copyPlace(w, FindEntry(w, "SECTORS"), FindEntry(w, "LINEDEFS"));
         },
         3, "LINEDEFS shares bytes with entry 8 (SECTORS)"},
        {"two of the five overlapping by one byte",
         [&](Bytes &w, const MapView &) {
             const std::size_t vertexes = FindEntry(w, "VERTEXES");
             PutLE32(w, vertexes, GetLE32(w, vertexes) - 1); // into the SIDEDEFS before it
         },
         3, "VERTEXES shares bytes with entry 3 (SIDEDEFS)"},
        {"an inner sidedef shared with another square's inner line",
         [&](Bytes &w, const MapView &v) {
             const int side = GetLE16(w, line(v.squares[4][3].innerLines.at(0)) + 10);
             // Both lines now draw the same right sidedef, so a texture dealt onto one square
             // would appear on the other too.
             PutLE16(w, line(v.squares[4][4].innerLines.at(0)) + 10,
                     static_cast<std::int16_t>(side));
         },
         4, "square (3, 4) has an inner line whose sidedef"},
        {"an inner sidedef shared with the square's own middle line",
         [&](Bytes &w, const MapView &v) {
             const int side = GetLE16(w, line(v.squares[2][5].innerLines.at(0)) + 12);
             PutLE16(w, line(v.squares[2][5].middleLines.at(0)) + 10,
                     static_cast<std::int16_t>(side));
         },
         4, "square (5, 2) has an inner line whose sidedef"},
    };
    for (const BadCase &c : cases) {
        SCOPED_TRACE(c.what);
        Bytes bad = good;
        c.spoil(bad, view);
        WriteFile(wad, bad);
        const ProcessResult r = Deal({"e", wad});
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err.rfind("grimloft: " + wad + ": MAP01: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // Expected for both statuses, so that the user learns the likely cause whether it is lumps
        // or sidedefs that are shared.
        EXPECT_NE(r.err.find("the WAD looks packed by an optimiser"), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_EQ(ReadFile(wad), bad);
    }
    // The same two maps with nothing shared deal as usual.
    WriteFile(wad, good);
    // The control for the cases above: a second map in the file is no reason for refusal in
    // itself.
    EXPECT_EQ(Deal({"e", wad}).status, 0);
}

TEST_F(GrimloftRun, RefusesSquaresWithTooManyLines) {
    struct Case {
        const char *what;
        // Decides what the added two-sided lines count as: with 0 they are inner lines, with 5
        // middle lines.
        std::int16_t special;
        const char *message;
    } cases[] = {{"five more inner lines", 0, "inner lines; a square holds at most 4"},
                 {"five more middle lines", 5, "middle lines; a square holds at most 4"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Five short two-sided lines more in square (2, 3), away from its other parts' ends.
        const Bytes bad = WithBoardLevel([&](mkgrimloft::Level &l) {
            // Taken before the push, so it is the index the new sidedef is about to get. The five
            // lines use that one sidedef on both sides.
            const auto side = static_cast<std::int16_t>(l.sidedefs.size());
            l.sidedefs.push_back({0, 0, "-", "-", "-", 0});
            // Five lines exceed the limit of 4 by themselves, however many the square already has.
            for (int k = 0; k < 5; ++k) {
                const auto v = static_cast<std::int16_t>(l.vertices.size());
                l.vertices.push_back({static_cast<std::int16_t>(250 + 4 * k), 530});
                l.vertices.push_back({static_cast<std::int16_t>(251 + 4 * k), 531});
                // Joins the two vertices just added, with flag 4 for two-sided. For k = 0 the line
                // runs from (250, 530) to (251, 531), for k = 4 from (266, 530) to (267, 531), so
                // none of them touch.
                l.linedefs.push_back(
                    {v, static_cast<std::int16_t>(v + 1), 4, c.special, 1234, side, side});
            }
        });
        WriteFile(wad, bad);
        const ProcessResult r = Deal({"e", wad});
        EXPECT_EQ(r.status, 4);
        EXPECT_NE(r.err.find("square (2, 3) has "), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(ReadFile(wad), bad);
    }
}

TEST_F(GrimloftRun, RefusesWhatCannotBeOpenedOrDoesNotFit) {
    const ProcessResult missing = Deal({"e", tmp.file("NOPE.WAD")});
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("NOPE.WAD: cannot open"), std::string::npos) << missing.err;

    const Bytes before = ReadFile(wad);
    // Sixteen characters are one more than the limit. This run names the real board, which is why
    // the file is compared again at the end.
    const ProcessResult longMap = Deal({"e", wad, std::string(16, 'M')});
    EXPECT_EQ(longMap.status, 1);
    EXPECT_NE(longMap.err.find("map name is longer than 15"), std::string::npos);
    const ProcessResult longName = Deal({"e", std::string(300, 'w')});
    EXPECT_EQ(longName.status, 1);
    EXPECT_NE(longName.err.find("longer than 255"), std::string::npos);
    EXPECT_EQ(ReadFile(wad), before);
}

} // namespace
