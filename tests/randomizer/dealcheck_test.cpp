// The check of a dealt board: a whole deal passes, and each way a deal can be broken is named.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "mkgrimloft/mkgrimloft.hpp"
#include "randomizer/randomizer.hpp"
#include "support/tool_load.hpp"

namespace {

using namespace randomizer;

// The board dealt with hazards 1, 2, 3 on (2, 5), (4, 1), (6, 6).
void LoadDealtBoard() {
    // Loading and analysing come first, since the steps below work through the tables that the
    // analysis fills.
    testsupport::LoadIntoTool(mkgrimloft::BuildBoard());
    ASSERT_EQ(AnalyseBoard(), kOk) << FirstProblem.text;
    NCybers = 3;
    // Each pair is column, then row, while the tables are indexed row first: hazard 2 on (4, 1) is
    // found at InnerSector[1][4].
    const int squares[3][2] = {{2, 5}, {4, 1}, {6, 6}};
    // Sets the places by hand where a run would draw them with GenerateNCybers, so every test sees
    // the same deal. The remaining five steps then follow in the deal's own order.
    for (int i = 0; i < 3; ++i) {
        X[i] = squares[i][0];
        Y[i] = squares[i][1];
    }
    CountCybers();
    SetInnerLinesTextures();
    SetInnerSectorTags();
    SetTeleportLines();
    SetThings();
}

// Sectors are kept as bytes, so change works on a decoded copy, and only storing that copy back
// alters the board.
void SetSector(int s, const std::function<void(MapSector &)> &change) {
    MapSector v = LoadSector(Sectors, static_cast<std::size_t>(s));
    change(v);
    StoreSector(Sectors, static_cast<std::size_t>(s), v);
}
// Takes the column first, as the fault texts write a square, and turns the pair round for the
// row-first table.
void SetTeleportTag(int c, int r, int tag) {
    MapLinedef l = LoadLinedef(Linedefs, static_cast<std::size_t>(TeleportLine[r][c]));
    l.tag = static_cast<std::int16_t>(tag);
    StoreLinedef(Linedefs, static_cast<std::size_t>(TeleportLine[r][c]), l);
}
// The first sector with the tag, as the board's teleports find it.
int SectorTagged(int tag) {
    // Goes up by index, so of several sectors with the tag the lowest is given; -1 means that none
    // has it.
    for (unsigned s = 0; s < NumSectors; ++s) {
        if (LoadSector(Sectors, s).tag == tag) {
            return static_cast<int>(s);
        }
    }
    return -1;
}

// The exit gate: the sector a line lowers to its highest neighbour, slowly or fast.
int GateSector() {
    // The first line with either special decides, and its tag leads to the sector.
    for (unsigned i = 0; i < NumLinedefs; ++i) {
        const MapLinedef l = LoadLinedef(Linedefs, i);
        if (l.special == subs::kLowerToHighestWR || l.special == subs::kTurboLowerWR) {
            return SectorTagged(l.tag);
        }
    }
    // Records the failure without stopping, and gives the last sector so that the caller still has
    // an index inside the map.
    ADD_FAILURE() << "the board has no exit gate";
    return static_cast<int>(NumSectors) - 1;
}

// Makes every teleport destination in square (c, r) a deathmatch start, which no teleport
// lands on.
void RemoveDestinationsIn(int c, int r) {
    for (unsigned i = 0; i < NumThings; ++i) {
        MapThing t = LoadThing(Things, i);
        if (t.type == kTeleportDestination && ThingInSquare(static_cast<int>(i), c, r) != 0) {
            // The thing changes its type and is not erased, because erasing it would shift the
            // index of every later thing, and those indices appear in the expected texts.
            t.type = kDeathmatchStart;
            StoreThing(Things, i, t);
        }
    }
}
// Makes the teleport destination at (x, y) a deathmatch start.
void RemoveDestinationAt(int x, int y) {
    for (unsigned i = 0; i < NumThings; ++i) {
        MapThing t = LoadThing(Things, i);
        // Matches the exact point, so other destinations in the same sector or square stay in
        // place.
        if (t.type == kTeleportDestination && t.x == x && t.y == y) {
            t.type = kDeathmatchStart;
            StoreThing(Things, i, t);
        }
    }
}

TEST(DealCheck, AWholeDealHasNoFault) {
    LoadDealtBoard();
    const DealCheck check = CheckDeal(CurrentMap, CurrentBoard);
    EXPECT_EQ(check.hazards, 3);
    // The streamed text is evaluated only when the expectation fails, so front() is never called
    // on an empty list.
    EXPECT_TRUE(check.faults.empty()) << check.faults.front().text;
}

TEST(DealCheck, ChecksTheMapItIsGivenNotTheLoadedOne) {
    LoadDealtBoard();
    // A copy taken before the next load replaces the tool's buffers with an undealt board.
    const MapLumps dealt = CurrentMap;
    testsupport::LoadIntoTool(mkgrimloft::BuildBoard());
    ASSERT_EQ(AnalyseBoard(), kOk) << FirstProblem.text;
    // The tables are sorted from the same map that is checked, since the ones in CurrentBoard now
    // belong to the undealt board.
    const DealCheck given = CheckDeal(dealt, SortBoard(dealt));
    EXPECT_EQ(given.hazards, 3);
    EXPECT_TRUE(given.faults.empty());
    // The loaded board holds no hazard, so the 3 found above can only have come from the map
    // passed in.
    EXPECT_EQ(CheckDeal(CurrentMap, CurrentBoard).hazards, 0);
}

TEST(DealCheck, NamesEachWayADealIsBroken) {
    // The texts name records of the board, which each reload of it puts at the same indices.
    LoadDealtBoard();
    // In the unbroken deal the inner sectors of hazards 1, 2 and 3 have tags 100, 101 and 102. The
    // chain runs from (2, 5) by tag 101 to (4, 1), by 102 to (6, 6) and by 200 to the end room,
    // while safe squares send to tag 75. Each case breaks one of these links or another rule.
    struct Case {
        const char *what;
        // Run only after the loop has dealt the board afresh, so it looks up its records then,
        // while the fault text beside it is built now from the board loaded above.
        std::function<void()> change;
        std::string fault; // part of one fault's text
    } cases[] = {
        {"a thing that is neither",
         [] {
             MapThing t = LoadThing(Things, static_cast<std::size_t>(TheThing[3][3]));
             t.type = 3004;
             StoreThing(Things, static_cast<std::size_t>(TheThing[3][3]), t);
         },
         "square (3, 3) has thing " + std::to_string(TheThing[3][3]) + " of type 3004"},
        {"a number on the left side only",
         [] {
             // A line's two sides carry the same number in a whole deal, so changing the left one
             // alone is enough to make the square wrong.
             const MapLinedef l =
                 LoadLinedef(Linedefs, static_cast<std::size_t>(InnerLines[1][1][0]));
             MapSidedef s = LoadSidedef(Sidedefs, static_cast<std::size_t>(l.leftside));
             subs::SetName(s.middletex, "N2");
             StoreSidedef(Sidedefs, static_cast<std::size_t>(l.leftside), s);
         },
         "square (1, 1) shows \"N2\" on side"},
        {"a safe square's tag",
         [] { SetSector(InnerSector[3][3], [](MapSector &s) { s.tag = 103; }); },
         "square (3, 3) holds no Cyberdemon, but its inner sector"},
        {"a hazard's tag out of the deal's range",
         [] { SetSector(InnerSector[6][6], [](MapSector &s) { s.tag = 103; }); },
         "has tag 103; the inner sectors of 3 hazards have tags 100 to 102"},
        {"two hazards with one tag",
         [] { SetSector(InnerSector[6][6], [](MapSector &s) { s.tag = 101; }); },
         "square (6, 6) has inner sector tag 101, as square (4, 1) has"},
        {"a safe door down",
         [] { SetSector(DoorSector[3][3], [](MapSector &s) { s.floorheight = 0; }); },
         "square (3, 3) holds no Cyberdemon, but its door sector"},
        {"a hazard door up",
         [] { SetSector(DoorSector[1][4], [](MapSector &s) { s.floorheight = 96; }); },
         "square (4, 1) holds a Cyberdemon, but its door sector"},
        {"a door sector's tag on another sector",
         [] {
             // The last sector takes over the tag of the door of (2, 2), so that tag no longer
             // names one sector alone.
             const int tag = LoadSector(Sectors, static_cast<std::size_t>(DoorSector[2][2])).tag;
             SetSector(static_cast<int>(NumSectors) - 1,
                       [tag](MapSector &s) { s.tag = static_cast<std::int16_t>(tag); });
         },
         "which sector " + std::to_string(NumSectors - 1) + " has too"},
        {"a teleport line left as an exit",
         [] {
             // Puts back the exit special, 52, as if the deal had passed this square over.
             MapLinedef l = LoadLinedef(Linedefs, static_cast<std::size_t>(TeleportLine[4][2]));
             l.special = kExitSpecial;
             StoreLinedef(Linedefs, static_cast<std::size_t>(TeleportLine[4][2]), l);
         },
         "square (2, 4) has teleport line " + std::to_string(TeleportLine[4][2]) +
             " with special 52"},
        {"a safe square sent to the end room", [] { SetTeleportTag(3, 3, 200); },
         "square (3, 3) holds no Cyberdemon, but its teleport line " +
             std::to_string(TeleportLine[3][3]) + " has tag 200"},
        {"the last hazard not to the end room", [] { SetTeleportTag(6, 6, 75); },
         "holds the last hazard, 3, but its teleport line"},
        {"a cycle", [] { SetTeleportTag(4, 1, 100); },
         "the chain leaves hazard 2 at square (4, 1) by teleport line " +
             std::to_string(TeleportLine[1][4]) + ", tag 100, back into square (2, 5): a cycle"},
        {"a hazard skipped", [] { SetTeleportTag(2, 5, 102); },
         "into square (6, 6), which holds hazard 3; in dealing order hazard 2 comes next"},
        {"the end room too early", [] { SetTeleportTag(2, 5, 200); },
         "into the end room after 1 of the 3 hazards"},
        {"a safe vault in the chain",
         [] {
             // Both changes are needed: the safe vault first gets a tag that no hazard uses, then
             // hazard 2's line is sent to it. Without the first, tag 150 would lead nowhere and a
             // different fault would be named.
             SetSector(InnerSector[3][3], [](MapSector &s) { s.tag = 150; });
             SetTeleportTag(4, 1, 150);
         },
         "the chain leaves hazard 2 at square (4, 1) by teleport line " +
             std::to_string(TeleportLine[1][4]) + ", tag 150, into square (3, 3), a safe vault"},
        {"a hazard's tag on a sector outside the vaults",
         [] { SetSector(0, [](MapSector &s) { s.tag = 101; }); },
         "tag 101, a tag that 2 sectors have"},
        {"no end room", [] { SetSector(SectorTagged(kEndTag), [](MapSector &s) { s.tag = 0; }); },
         "tag 200, which no sector has: it leads nowhere"},
        {"no sector for the safe squares",
         [] { SetSector(SectorTagged(kSafeTag), [](MapSector &s) { s.tag = 0; }); },
         "no sector has tag 75, so the teleport lines of safe squares lead nowhere"},
        {"a chain without its first hazard",
         [] { SetSector(InnerSector[5][2], [](MapSector &s) { s.tag = 0; }); },
         "no Cyberdemon's inner sector has tag 100"},
        {"no landing in the second hazard's vault", [] { RemoveDestinationsIn(4, 1); },
         "square (4, 1) holds hazard 2, but no teleport destination stands in its inner sector"},
        {"no landing in the end room",
         [] {
             // The builder is asked for the point, so the case follows the board's layout without
             // repeating coordinates.
             const mkgrimloft::Point p = mkgrimloft::EndRoomLanding();
             RemoveDestinationAt(p.x, p.y);
         },
         "no teleport destination stands in a sector tagged 200"},
        {"no landing for the safe vaults",
         [] {
             // The safe squares' lines share one landing, so removing this single destination
             // breaks the way out of all of them.
             const mkgrimloft::Point p = mkgrimloft::ReturnLanding();
             RemoveDestinationAt(p.x, p.y);
         },
         "no teleport destination stands in a sector tagged 75"},
        {"no line lowers the gate",
         [] { SetSector(GateSector(), [](MapSector &s) { s.tag = 999; }); }, "has no exit gate"},
        {"a door sector cut off from the gate",
         [] {
             const int gate = GateSector(), door = DoorSector[3][3];
             // Removes the border between the gate and the door sector of (3, 3): each line with
             // one on either side gets the left side's sector on both, so the two are no longer
             // neighbours.
             for (unsigned i = 0; i < NumLinedefs; ++i) {
                 const MapLinedef l = LoadLinedef(Linedefs, i);
                 // A negative index means that the line lacks that side, and there is no record to
                 // load for it.
                 if (l.rightside < 0 || l.leftside < 0) {
                     continue;
                 }
                 MapSidedef right = LoadSidedef(Sidedefs, static_cast<std::size_t>(l.rightside));
                 const MapSidedef left =
                     LoadSidedef(Sidedefs, static_cast<std::size_t>(l.leftside));
                 // Which of the two sectors lies on the right depends on the line's direction, so
                 // both ways round count.
                 if ((right.sector == gate && left.sector == door) ||
                     (right.sector == door && left.sector == gate)) {
                     right.sector = left.sector; // the line now lies inside one sector
                     StoreSidedef(Sidedefs, static_cast<std::size_t>(l.rightside), right);
                 }
             }
         },
         "has no exit gate"},
        {"a gate that stands open",
         [] { SetSector(GateSector(), [](MapSector &s) { s.floorheight = 16; }); },
         "the exit gate, sector " + std::to_string(GateSector()) +
             ", stands open: its floor 16 is within the 24 units"},
        {"a low gate that only door sectors border",
         [] {
             const int gate = GateSector();
             // Marks the field's door sectors by sector index, so the loop below can tell in one
             // lookup which neighbours to keep.
             std::vector<bool> door(NumSectors, false);
             for (int r = kFieldFirst; r <= kFieldLast; ++r) {
                 for (int c = kFieldFirst; c <= kFieldLast; ++c) {
                     door[static_cast<std::size_t>(DoorSector[r][c])] = true;
                 }
             }
             // Every other neighbour's side of its lines becomes the gate's own.
             for (unsigned i = 0; i < NumLinedefs; ++i) {
                 const MapLinedef l = LoadLinedef(Linedefs, i);
                 if (l.rightside < 0 || l.leftside < 0) {
                     continue;
                 }
                 const int sides[2] = {l.rightside, l.leftside};
                 // Looks at the line from each side in turn. With a plain sector on the right and
                 // the gate on the left, the first pass makes the right side the gate's; the
                 // second then finds the gate on both sides and changes nothing.
                 for (int k = 0; k < 2; ++k) {
                     const auto at = static_cast<std::size_t>(sides[k]);
                     const auto other = static_cast<std::size_t>(sides[1 - k]);
                     MapSidedef s = LoadSidedef(Sidedefs, at);
                     if (LoadSidedef(Sidedefs, other).sector == gate && s.sector != gate &&
                         !door[static_cast<std::size_t>(s.sector)]) {
                         s.sector = static_cast<std::int16_t>(gate);
                         StoreSidedef(Sidedefs, at, s);
                     }
                 }
             }
             // The same floor height as in the case before, but with the other neighbours gone the
             // gate is measured against the closed doors' floor of 96, which gives another fault.
             SetSector(gate, [](MapSector &s) { s.floorheight = 16; });
         },
         "stands open: its floor 16 is below the closed door floor 96, and only door sectors "
         "border it"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Every change damages the loaded board, so each case begins with a fresh deal.
        LoadDealtBoard();
        c.change();
        const DealCheck check = CheckDeal(CurrentMap, CurrentBoard);
        // One change can break several rules at once, so the faults are joined and the expected
        // text need only appear somewhere among them.
        std::string all;
        for (const DealFault &f : check.faults) {
            all += f.text + "\n";
        }
        EXPECT_NE(all.find(c.fault), std::string::npos) << all;
    }
}

} // namespace
