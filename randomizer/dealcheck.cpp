// Whether a dealt board is whole: every field a deal writes agrees with the hazards on the
// board, and the teleport chain runs from the first hazard to the end room.
#include <algorithm>
#include <bitset>
#include <cstring>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "randomizer/board.hpp"
#include "randomizer/board_format.hpp"
#include "randomizer/dealcheck.hpp"
#include "randomizer/records.hpp"
#include "randomizer/report.hpp"

namespace randomizer {

namespace {

using detail::Format;

// Compares a dealt map with the hazards found standing on it and collects disagreements as faults,
// changing nothing in the map. CheckDeal runs a Checker over it: Index builds lookups by sector
// and tag, CheckThings fills hazard from the thing types, and CheckSectors derives each hazard's
// number from its inner sector's tag. The teleport, chain and destination checks read these
// results, so the order of the calls matters. The layout flag marks a fault in the map's
// construction, not in the fields a deal writes. The square tables' indexes are used without
// tests, so the map should already meet what CheckBoard demands.
constexpr int kMaxTag = 32767;
// The highest step a player walks up.
constexpr int kPlayerStep = 24;

// CheckGate accepts a line as a gate's trigger only when its special is in this list, so a
// lowering special left out here would make a board that uses it look as if it had no gate.
bool LowersToHighestNeighbour(int special) {
    for (int s : {subs::kLowerToHighestW1, subs::kLowerToHighestSR, subs::kLowerToHighestWR,
                  subs::kLowerToHighestS1, subs::kTurboLowerW1, subs::kTurboLowerSR,
                  subs::kTurboLowerS1, subs::kTurboLowerWR}) {
        if (special == s) {
            return true;
        }
    }
    return false;
}

// Good for one pass: the faults, the hazard count and the tables build up in the members, and a
// second run on the same object would add to them. It keeps references, so the map and the board
// tables must outlive it.
struct Checker {
    Checker(const MapLumps &map, const BoardTables &board) : map(map), board(board) {}

    const MapLumps &map;
    const BoardTables &board;
    DealCheck result;
    // Filled by CheckThings from the map and then taken as the truth the other fields are measured
    // against. The outer ring stays false, which lets CheckNumbers look at neighbours there.
    bool hazard[kBoardSize][kBoardSize] = {};
    // The hazard's number as its inner sector's tag gives it (1 to hazards), 0 when that tag is
    // not one a deal gives a hazard, or -1 on a safe square.
    int number[kBoardSize][kBoardSize] = {};
    // By sector: the field square (kBoardSize * row + column) it is the inner sector of, or -1.
    std::vector<int> vaultOf;
    // By tag 0 to 32767: how many sectors have it, and the lowest of them.
    std::vector<int> tagCount, firstWithTag;
    // By sector: a teleport destination stands in it (filled for the sectors teleports lead to).
    std::vector<bool> holdsDestination;

    // The text goes on from the square's name, so callers begin it with a verb. Column comes
    // before row here, while the tables are indexed by row first.
    void Fault(int c, int r, const std::string &text, bool layout = false) {
        result.faults.push_back({c, r, Format("square (%d, %d) ", c, r) + text, layout});
    }
    void MapFault(const std::string &text, bool layout = false) {
        result.faults.push_back({-1, -1, text, layout});
    }

    MapSector Sector(int s) const { return LoadSector(map.Sectors, static_cast<std::size_t>(s)); }
    MapLinedef Line(int l) const { return LoadLinedef(map.Linedefs, static_cast<std::size_t>(l)); }
    // The sector on a side of a line, or -1 for no side or one that names no sector.
    int SectorOfSide(int side) const {
        if (side < 0 || static_cast<unsigned>(side) >= map.NumSidedefs) {
            return -1;
        }
        const int s = LoadSidedef(map.Sidedefs, static_cast<std::size_t>(side)).sector;
        // CheckBoard tests the sidedef numbers of lines but not the sector number inside a
        // sidedef, so the range is tested here before callers index by it.
        return s >= 0 && static_cast<unsigned>(s) < map.NumSectors ? s : -1;
    }

    void Index() {
        vaultOf.assign(map.NumSectors, -1);
        tagCount.assign(kMaxTag + 1, 0);
        firstWithTag.assign(kMaxTag + 1, -1);
        for (unsigned s = 0; s < map.NumSectors; ++s) {
            const int tag = LoadSector(map.Sectors, s).tag;
            // Negative tags stay out of the tables, so readers of tagCount and firstWithTag test
            // the sign first.
            if (tag >= 0) {
                // Sectors are visited in rising order, so the first to raise a count from 0 is the
                // lowest. With tags 5, 0 and 5 on sectors 0 to 2, tagCount[5] ends as 2 and
                // firstWithTag[5] as 0.
                if (tagCount[static_cast<std::size_t>(tag)]++ == 0) {
                    firstWithTag[static_cast<std::size_t>(tag)] = static_cast<int>(s);
                }
            }
        }
        for (int r = kFieldFirst; r <= kFieldLast; ++r) {
            for (int c = kFieldFirst; c <= kFieldLast; ++c) {
                vaultOf[static_cast<std::size_t>(board.InnerSector[r][c])] = kBoardSize * r + c;
            }
        }
    }

    void CheckThings() {
        for (int r = kFieldFirst; r <= kFieldLast; ++r) {
            for (int c = kFieldFirst; c <= kFieldLast; ++c) {
                const int type =
                    LoadThing(map.Things, static_cast<std::size_t>(board.TheThing[r][c])).type;
                // A thing of a wrong type leaves the square counted as safe, so the later checks
                // expect a safe square's number, tag and floor there, besides the fault below.
                hazard[r][c] = type == kCyberdemon;
                result.hazards += hazard[r][c] ? 1 : 0;
                if (type != kCyberdemon && type != kHealthBonus) {
                    Fault(c, r,
                          Format("has thing %d of type %d; a deal leaves a Cyberdemon (%d) or a "
                                 "health bonus (%d) there",
                                 board.TheThing[r][c], type, kCyberdemon, kHealthBonus));
                }
            }
        }
        if (result.hazards > kMaxCybers) {
            MapFault(Format("%d Cyberdemons stand on the field; a deal places at most %d",
                            result.hazards, kMaxCybers));
        }
    }

    // Both sides of every inner line, outer ring included, as the deal writes them.
    void CheckNumbers() {
        for (int r = 0; r < kBoardSize; ++r) {
            for (int c = 0; c < kBoardSize; ++c) {
                int around = 0;
                for (int dr = -1; dr <= 1; ++dr) {
                    for (int dc = -1; dc <= 1; ++dc) {
                        const int rr = r + dr, cc = c + dc;
                        // Outer ring squares have neighbours beyond the board, which are left out:
                        // corner (0, 0) has only three within it. The sum is at most 8, the
                        // highest index CountTextName needs.
                        if ((dr != 0 || dc != 0) && rr >= 0 && rr < kBoardSize && cc >= 0 &&
                            cc < kBoardSize && hazard[rr][cc]) {
                            ++around;
                        }
                    }
                }
                const char *want = hazard[r][c] ? kHazardText : CountTextName[around];
                char padded[subs::kNameSize] = {};
                // The rest of the field is filled with zero bytes, and a name as long as the field
                // gets no terminator. The comparison below takes all the bytes, so a right name
                // with stray bytes after its end counts as wrong.
                std::strncpy(padded, want, sizeof padded);
                for (int k = 0; k < board.NInnerLines[r][c] && !result.wrongNumber[r][c]; ++k) {
                    const int line = board.InnerLines[r][c][k];
                    const MapLinedef l = Line(line);
                    for (int side : {l.rightside, l.leftside}) {
                        const MapSidedef s =
                            LoadSidedef(map.Sidedefs, static_cast<std::size_t>(side));
                        if (std::memcmp(s.middletex, padded, sizeof padded) == 0) {
                            continue;
                        }
                        result.wrongNumber[r][c] = true;
                        const std::string why =
                            hazard[r][c] ? std::string("it holds a Cyberdemon")
                                         : Format("%d of its neighbours hold one", around);
                        Fault(c, r,
                              Format("shows \"%.8s\" on side %d of inner line %d, but %s: a "
                                     "deal writes \"%s\"",
                                     s.middletex, side, line, why.c_str(), want));
                        break;
                    }
                }
            }
        }
    }

    void CheckSectors() {
        const int n = result.hazards;
        // Three hazards have the tags kFirstHazardTag to kFirstHazardTag + 2. With none this is
        // one below kFirstHazardTag, but then no square takes the branch that reads it.
        const int lastTag = kFirstHazardTag + n - 1;
        int squareWithTag[kMaxCybers + 1];
        std::fill(std::begin(squareWithTag), std::end(squareWithTag), -1);
        for (int r = kFieldFirst; r <= kFieldLast; ++r) {
            for (int c = kFieldFirst; c <= kFieldLast; ++c) {
                const MapSector inner = Sector(board.InnerSector[r][c]);
                const MapSector door = Sector(board.DoorSector[r][c]);
                number[r][c] = -1;
                if (hazard[r][c]) {
                    // Stays 0 if the tag is out of range or already taken, which tells the later
                    // checks that this hazard's place in the chain is unknown. Of two squares with
                    // the same tag, the first in row order keeps the number.
                    number[r][c] = 0;
                    if (inner.tag < kFirstHazardTag || inner.tag > lastTag) {
                        Fault(c, r,
                              Format("holds a Cyberdemon, but its inner sector %d has tag %d; "
                                     "the inner sectors of %d hazards have tags %d to %d",
                                     board.InnerSector[r][c], inner.tag, n, kFirstHazardTag,
                                     lastTag));
                    } else if (int &other = squareWithTag[inner.tag - kFirstHazardTag];
                               other >= 0) {
                        Fault(c, r,
                              Format("has inner sector tag %d, as square (%d, %d) has; each "
                                     "hazard's inner sector has a tag of its own",
                                     inner.tag, other % kBoardSize, other / kBoardSize));
                    } else {
                        // The reference still names this tag's entry: a variable declared in an if
                        // condition lives through the else branches as well, and the range test
                        // before it has made the index valid.
                        other = kBoardSize * r + c;
                        number[r][c] = inner.tag - kFirstHazardTag + 1;
                    }
                } else if (inner.tag != 0) {
                    Fault(c, r,
                          Format("holds no Cyberdemon, but its inner sector %d has tag %d; a "
                                 "safe square's has tag 0",
                                 board.InnerSector[r][c], inner.tag));
                }
                const int floor = hazard[r][c] ? kOpenDoorFloor : kClosedDoorFloor;
                if (door.floorheight != floor) {
                    Fault(c, r,
                          Format("%s, but its door sector %d has floor %d; a deal sets it to %d",
                                 hazard[r][c] ? "holds a Cyberdemon" : "holds no Cyberdemon",
                                 board.DoorSector[r][c], door.floorheight, floor));
                }
                // The door sector is found as the first with the middle line's tag; another
                // sector with that tag moves with it whenever a line of that tag acts.
                if (door.tag >= 0 && tagCount[static_cast<std::size_t>(door.tag)] > 1) {
                    // The search starts after the door sector because that one is the lowest with
                    // its tag. If none is found this stays -1, and the test of second < 0 in the
                    // fault's last argument keeps it from being used as an index.
                    int second = -1;
                    for (unsigned s = static_cast<unsigned>(board.DoorSector[r][c]) + 1;
                         s < map.NumSectors && second < 0; ++s) {
                        second =
                            LoadSector(map.Sectors, s).tag == door.tag ? static_cast<int>(s) : -1;
                    }
                    Fault(c, r,
                          Format("has door sector %d with tag %d, which sector %d has too; "
                                 "whatever moves the one moves the other",
                                 board.DoorSector[r][c], door.tag, second),
                          // An inner sector's tag is the deal's to write; any other is not.
                          second < 0 || vaultOf[static_cast<std::size_t>(second)] < 0);
                }
            }
        }
    }

    // The tag a deal gives the square's teleport line.
    int WantedTeleportTag(int c, int r) const {
        if (!hazard[r][c]) {
            return kSafeTag;
        }
        // Hazard k + 1 has the tag kFirstHazardTag + k: with five hazards, hazard 2 leads to
        // kFirstHazardTag + 2, which is hazard 3, and hazard 5 to kEndTag. Callers keep number 0
        // away, as it would give the first hazard's tag.
        return number[r][c] < result.hazards ? kFirstHazardTag + number[r][c] : kEndTag;
    }

    void CheckTeleports() {
        for (int r = kFieldFirst; r <= kFieldLast; ++r) {
            for (int c = kFieldFirst; c <= kFieldLast; ++c) {
                const MapLinedef l = Line(board.TeleportLine[r][c]);
                // CheckBoard also takes kExitSpecial on this line, but a deal rewrites it, so
                // after a deal only kTeleportSpecial is right.
                if (l.special != kTeleportSpecial) {
                    Fault(c, r,
                          Format("has teleport line %d with special %d; a deal sets %d (teleport)",
                                 board.TeleportLine[r][c], l.special, kTeleportSpecial));
                }
                // A hazard whose own number is unknown has its fault reported already.
                if (number[r][c] == 0) {
                    continue;
                }
                const int want = WantedTeleportTag(c, r);
                if (l.tag == want) {
                    continue;
                }
                if (!hazard[r][c]) {
                    Fault(c, r,
                          Format("holds no Cyberdemon, but its teleport line %d has tag %d; a "
                                 "safe square's leads back to the sector tagged %d",
                                 board.TeleportLine[r][c], l.tag, kSafeTag));
                } else if (want == kEndTag) {
                    Fault(c, r,
                          Format("holds the last hazard, %d, but its teleport line %d has tag "
                                 "%d; the last leads to the end room, tagged %d",
                                 number[r][c], board.TeleportLine[r][c], l.tag, kEndTag));
                } else {
                    Fault(c, r,
                          Format("holds hazard %d, but its teleport line %d has tag %d; it leads "
                                 "to the next hazard's inner sector, tagged %d",
                                 number[r][c], board.TeleportLine[r][c], l.tag, want));
                }
            }
        }
        if (result.hazards < kFieldSquares && (tagCount[kSafeTag] == 0)) {
            MapFault(Format("no sector has tag %d, so the teleport lines of safe squares lead "
                            "nowhere",
                            kSafeTag),
                     true);
        } else if (result.hazards < kFieldSquares &&
                   vaultOf[static_cast<std::size_t>(firstWithTag[kSafeTag])] >= 0) {
            const int v = vaultOf[static_cast<std::size_t>(firstWithTag[kSafeTag])];
            MapFault(Format("the sector tagged %d that safe squares lead back to is sector %d, "
                            "the inner sector of square (%d, %d)",
                            kSafeTag, firstWithTag[kSafeTag], v % kBoardSize, v / kBoardSize));
        }
    }

    // Walks the teleport lines as the player would, from the first hazard's vault: each leads
    // to the lowest sector with its tag, and the walk ends in a sector that is no vault.
    void CheckChain() {
        const int n = result.hazards;
        if (n == 0) {
            return;
        }
        int square = -1;
        for (int r = kFieldFirst; r <= kFieldLast && square < 0; ++r) {
            for (int c = kFieldFirst; c <= kFieldLast && square < 0; ++c) {
                square = number[r][c] == 1 ? kBoardSize * r + c : -1;
            }
        }
        if (square < 0) {
            MapFault(Format("no Cyberdemon's inner sector has tag %d, so the chain of hazards "
                            "has no first vault",
                            kFirstHazardTag));
            return;
        }
        std::vector<bool> visited(kBoardSize * kBoardSize, false);
        // The loop has no bound of its own. It ends because the walk goes on into a vault only
        // when its number is step + 1, and no number is above the hazard count.
        for (int step = 1;; ++step) {
            visited[static_cast<std::size_t>(square)] = true;
            const int c = square % kBoardSize, r = square / kBoardSize;
            const int line = board.TeleportLine[r][c];
            const int tag = Line(line).tag;
            const int target = tag >= 0 ? firstWithTag[static_cast<std::size_t>(tag)] : -1;
            // Where the line has the tag the deal gives it, a broken chain is the layout's.
            const bool layout = tag == WantedTeleportTag(c, r);
            const std::string from = Format("the chain leaves hazard %d at square (%d, %d) by "
                                            "teleport line %d, tag %d, ",
                                            step, c, r, line, tag);
            if (target < 0) {
                MapFault(from + "which no sector has: it leads nowhere", layout);
                return;
            }
            // With several sectors to choose from the walk cannot tell where the player lands, so
            // it stops here and does not follow the lowest.
            if (tagCount[static_cast<std::size_t>(tag)] > 1) {
                MapFault(from + Format("a tag that %d sectors have: the teleport lands in "
                                       "whichever has a destination first",
                                       tagCount[static_cast<std::size_t>(tag)]),
                         layout);
                return;
            }
            const int next = vaultOf[static_cast<std::size_t>(target)];
            if (next < 0) {
                if (tag != kEndTag) {
                    MapFault(from + Format("for sector %d, which is neither a vault nor the end "
                                           "room (tagged %d)",
                                           target, kEndTag),
                             layout);
                } else if (step < n) {
                    // Reaching the end room is right only from the last hazard; with five hazards,
                    // leaving hazard 3 for it means that two are skipped.
                    MapFault(from +
                             Format("into the end room after %d of the %d hazards", step, n));
                }
                return;
            }
            const int nc = next % kBoardSize, nr = next / kBoardSize;
            if (!hazard[nr][nc]) {
                MapFault(from + Format("into square (%d, %d), a safe vault", nc, nr));
                return;
            }
            // Tested before the number: a visited vault would fail the number test too, but the
            // message about a cycle says more. An example is a walk through 1, 2, 3 and then 2
            // again.
            if (visited[static_cast<std::size_t>(next)]) {
                MapFault(from + Format("back into square (%d, %d): a cycle that never reaches "
                                       "the end room",
                                       nc, nr));
                return;
            }
            // A number of 0 fails here as well. From hazard 1 only hazard 2 will do; a link to
            // hazard 3 is reported even if the rest of the chain would reach the end room.
            if (number[nr][nc] != step + 1) {
                MapFault(from + Format("into square (%d, %d), which holds hazard %d; in dealing "
                                       "order hazard %d comes next",
                                       nc, nr, number[nr][nc], step + 1));
                return;
            }
            square = next;
        }
    }

    // Whether a teleport destination stands in each of the sectors the teleports lead to: the
    // later hazards' inner sectors and every sector tagged for the safe squares or the end room.
    // A point is in a sector when a ray from it crosses the sector's boundary an odd number of
    // times; only the boundaries of the sectors asked about are walked, once per destination.
    void CheckDestinations() {
        std::vector<bool> asked(map.NumSectors, false);
        for (unsigned s = 0; s < map.NumSectors; ++s) {
            const int tag = LoadSector(map.Sectors, s).tag;
            asked[s] = tag == kSafeTag || (tag == kEndTag && result.hazards > 0);
        }
        for (int r = kFieldFirst; r <= kFieldLast; ++r) {
            for (int c = kFieldFirst; c <= kFieldLast; ++c) {
                // Hazard 1 is not asked about, since no link of an intact chain leads to it; 0 and
                // -1 drop out with the same test.
                if (number[r][c] >= 2) {
                    asked[static_cast<std::size_t>(board.InnerSector[r][c])] = true;
                }
            }
        }
        // A boundary line of an asked sector: its ends and the asked sectors on its sides.
        struct Edge {
            int x1, y1, x2, y2, a, b;
        };
        std::vector<Edge> edges;
        for (unsigned i = 0; i < map.NumLinedefs; ++i) {
            const MapLinedef l = LoadLinedef(map.Linedefs, i);
            int a = SectorOfSide(l.rightside), b = SectorOfSide(l.leftside);
            // With the same sector on both sides the line bounds nothing, and counting it would
            // toggle that sector twice. Lines with no usable sector at all, -1 on both sides, drop
            // out here too.
            if (a == b) {
                continue;
            }
            a = a >= 0 && asked[static_cast<std::size_t>(a)] ? a : -1;
            b = b >= 0 && asked[static_cast<std::size_t>(b)] ? b : -1;
            if (a >= 0 || b >= 0) {
                const MapVertex u =
                    LoadVertex(map.Vertices, static_cast<std::size_t>(l.startvertex));
                const MapVertex v = LoadVertex(map.Vertices, static_cast<std::size_t>(l.endvertex));
                edges.push_back({u.x, u.y, v.x, v.y, a, b});
            }
        }
        // Kept from one thing to the next and not refilled, so each pass must leave it all false.
        std::vector<bool> inside(map.NumSectors, false);
        holdsDestination.assign(map.NumSectors, false);
        std::vector<int> toggled;
        for (unsigned i = 0; i < map.NumThings; ++i) {
            const MapThing t = LoadThing(map.Things, i);
            if (t.type != kTeleportDestination) {
                continue;
            }
            for (const Edge &e : edges) {
                // True when both ends are above t.y or both are not, so a level line is skipped
                // and the division below never has a zero divisor. Two lines that meet at the
                // ray's height count once: at y 64, a line from 0 to 64 is skipped and one from 64
                // to 128 is crossed.
                if ((e.y1 > t.y) == (e.y2 > t.y)) {
                    continue;
                }
                // The x where the line meets the thing's height. From (0, 0) to (64, 128) at y 32
                // it is 0 + 32 * 64 / 128 = 16, so a thing at x 10 is left of it and counts a
                // crossing. The product is a double, as distances across a map can overflow an int
                // when multiplied.
                const double x = e.x1 + static_cast<double>(t.y - e.y1) * (e.x2 - e.x1) /
                                            static_cast<double>(e.y2 - e.y1);
                // The ray runs towards larger x, so lines at or behind the thing are not crossed.
                if (t.x >= x) {
                    continue;
                }
                for (int s : {e.a, e.b}) {
                    if (s >= 0) {
                        inside[static_cast<std::size_t>(s)] = !inside[static_cast<std::size_t>(s)];
                        toggled.push_back(s);
                    }
                }
            }
            // A sector crossed three times is listed three times; the first entry records it and
            // sets inside back to false, so the others do nothing. Sectors crossed an even number
            // of times are false already.
            for (int s : toggled) {
                if (inside[static_cast<std::size_t>(s)]) {
                    holdsDestination[static_cast<std::size_t>(s)] = true;
                    inside[static_cast<std::size_t>(s)] = false;
                }
            }
            toggled.clear();
        }
        const auto holds = [this](int sector) {
            return holdsDestination[static_cast<std::size_t>(sector)];
        };
        for (int r = kFieldFirst; r <= kFieldLast; ++r) {
            for (int c = kFieldFirst; c <= kFieldLast; ++c) {
                if (number[r][c] >= 2 && !holds(board.InnerSector[r][c])) {
                    Fault(c, r,
                          Format("holds hazard %d, but no teleport destination stands in its "
                                 "inner sector %d: the teleport of hazard %d leads nowhere",
                                 number[r][c], board.InnerSector[r][c], number[r][c] - 1),
                          true);
                }
            }
        }
        for (int tag : {static_cast<int>(kSafeTag), static_cast<int>(kEndTag)}) {
            if (tag == kEndTag && result.hazards == 0) {
                continue;
            }
            // The first flag stays false when no sector has the tag; that case belongs to
            // CheckTeleports for the safe tag and to CheckChain for the end tag, so it is not
            // reported here.
            bool any = false, found = false;
            for (unsigned s = 0; s < map.NumSectors && !found; ++s) {
                if (LoadSector(map.Sectors, s).tag == tag) {
                    any = true;
                    found = holds(static_cast<int>(s));
                }
            }
            if (any && !found) {
                MapFault(Format("no teleport destination stands in a sector tagged %d: the "
                                "teleport lines %s lead nowhere",
                                tag, tag == kSafeTag ? "of safe squares" : "into the end room"),
                         true);
            }
        }
    }

    // The exit gate: a sector next to every field square's door sector that a line lowers to
    // its highest neighbour's floor. Up at the closed door floor while one of them is, it opens
    // once the player has lowered every safe square's door sector.
    void CheckGate() {
        // By sector: the field squares (bit kFieldSize * (row - 1) + column - 1) whose door
        // sector it borders.
        std::vector<std::bitset<kFieldSquares>> borders(map.NumSectors);
        std::vector<int> doorOf(map.NumSectors, -1);
        for (int r = kFieldFirst; r <= kFieldLast; ++r) {
            for (int c = kFieldFirst; c <= kFieldLast; ++c) {
                // Field positions count from kFieldFirst, so the first field square has bit 0 and
                // the one to its right bit 1. The bits must cover the field without gaps for all()
                // to mean every square.
                doorOf[static_cast<std::size_t>(board.DoorSector[r][c])] =
                    kFieldSize * (r - kFieldFirst) + c - kFieldFirst;
            }
        }
        // By sector: its lowest neighbour other than a door sector, the floor a gate opens onto;
        // none where only door sectors border it.
        std::vector<std::optional<int>> lowestOther(map.NumSectors);
        for (unsigned i = 0; i < map.NumLinedefs; ++i) {
            const MapLinedef l = LoadLinedef(map.Linedefs, i);
            const int a = SectorOfSide(l.rightside), b = SectorOfSide(l.leftside);
            if (a < 0 || b < 0 || a == b) {
                continue;
            }
            for (auto [from, to] : {std::pair{a, b}, std::pair{b, a}}) {
                const int door = doorOf[static_cast<std::size_t>(from)];
                if (door >= 0) {
                    borders[static_cast<std::size_t>(to)].set(static_cast<std::size_t>(door));
                } else {
                    std::optional<int> &lowest = lowestOther[static_cast<std::size_t>(to)];
                    const int floor = Sector(from).floorheight;
                    // Door sectors are kept out of this minimum because their floors change with
                    // the deal and during play, while the gate check needs the ground the gate
                    // opens onto.
                    lowest = lowest ? std::min(*lowest, floor) : floor;
                }
            }
        }
        int gate = -1;
        for (unsigned i = 0; i < map.NumLinedefs && gate < 0; ++i) {
            const MapLinedef l = LoadLinedef(map.Linedefs, i);
            // Tag 0 is what untagged sectors have, the inner sectors of safe squares among them,
            // so a line with tag 0 does not single out a gate.
            if (!LowersToHighestNeighbour(l.special) || l.tag == 0) {
                continue;
            }
            for (unsigned s = 0; s < map.NumSectors && gate < 0; ++s) {
                // Each field square's bit must be set: a door sector that does not touch the gate
                // could stay up without holding it shut. The first match is taken, by line number
                // and then by sector number.
                if (borders[s].all() && doorOf[s] < 0 && LoadSector(map.Sectors, s).tag == l.tag) {
                    gate = static_cast<int>(s);
                }
            }
        }
        if (gate < 0) {
            MapFault("has no exit gate: no sector next to every field square's door sector is "
                     "lowered by a line to its highest neighbour's floor",
                     true);
            return;
        }
        const int floor = Sector(gate).floorheight;
        const std::optional<int> ground = lowestOther[static_cast<std::size_t>(gate)];
        // With no other neighbour there is nothing to measure a step from, so being below the
        // closed door floor is enough.
        if (floor < kClosedDoorFloor && !ground) {
            MapFault(Format("the exit gate, sector %d, stands open: its floor %d is below the "
                            "closed door floor %d, and only door sectors border it",
                            gate, floor, kClosedDoorFloor),
                     true);
        } else if (floor < kClosedDoorFloor && floor - *ground <= kPlayerStep) {
            // A gate 24 above the lowest ground beside it is reported, one 25 above is not. A gate
            // at or above the closed door floor gives no fault in either branch.
            MapFault(Format("the exit gate, sector %d, stands open: its floor %d is within the %d "
                            "units a player climbs of the floor %d beside it",
                            gate, floor, kPlayerStep, *ground),
                     true);
        }
    }

    // The count panel, where the board has one, shows the count of the Cyberdemons dealt.
    void CheckCountPanel() {
        // A count outside 1 to kMaxCybers leaves nothing to compare the panel with; too many
        // hazards is already a fault from CheckThings.
        if (map.countPanel < 0 || static_cast<unsigned>(map.countPanel) >= map.NumSidedefs ||
            result.hazards < 1 || result.hazards > kMaxCybers) {
            return;
        }
        const MapSidedef side = LoadSidedef(map.Sidedefs, static_cast<std::size_t>(map.countPanel));
        // A name that fills the field has no terminator, so the length is bounded by the field.
        // Unlike the comparison in CheckNumbers, this one ignores bytes after the first zero.
        const std::string shown(side.middletex, strnlen(side.middletex, sizeof side.middletex));
        const std::string want = CountPanelTexture(result.hazards);
        if (shown != want) {
            MapFault(Format("the count panel, sidedef %d, shows %s where the %d Cyberdemons dealt "
                            "need %s",
                            map.countPanel, shown.c_str(), result.hazards, want.c_str()));
        }
    }
};

} // namespace

DealCheck CheckDeal(const MapLumps &map, const BoardTables &board) {
    Checker check(map, board);
    check.Index();
    check.CheckThings();
    check.CheckNumbers();
    check.CheckSectors();
    check.CheckTeleports();
    check.CheckChain();
    check.CheckDestinations();
    check.CheckGate();
    check.CheckCountPanel();
    // A plain return would copy a member of a local object, so the move is written out to spare
    // copying the faults.
    return std::move(check.result);
}

} // namespace randomizer
