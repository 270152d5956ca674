// The board level checked from its records alone: the square layout the tool relies on, the
// rooms the teleporters lead to, and that the map is sound enough to build nodes for.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "mkgrimloft/mkgrimloft.hpp"
#include "subs/names.hpp"

using mkgrimloft::BoardOptions;
using mkgrimloft::BuildBoard;
using mkgrimloft::Level;

namespace {

// A mask tested against a line's flags. IndexProblems ties it to the sides: a line with the bit
// must have a valid left side, and one without it must have exactly -1. Once that holds, leftside
// >= 0 and this bit say the same thing, and the later checks use either.
constexpr int kTwoSided = 4;

// The square (column, row) whose open box holds the point, or (-1, -1).
std::pair<int, int> SquareOf(int x, int y) {
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 8; ++c) {
            // Squares are 160 units wide and centred on multiples of 160, so column 1 spans x from
            // 80 to 240. The comparisons are strict: (100, 0) is in square (1, 0), but (80, 0)
            // lies on an edge and belongs to no square. Edge points must stay homeless, as the
            // edge-vertex variation depends on it.
            if (160 * c - 80 < x && x < 160 * c + 80 && 160 * r - 80 < y && y < 160 * r + 80) {
                return {c, r};
            }
        }
    }
    return {-1, -1};
}

// The middle 36 of the 64 squares. The (-1, -1) that SquareOf gives for a point off the board is
// not inner either, so callers need no separate test for it.
bool IsInner(int c, int r) { return c >= 1 && c <= 6 && r >= 1 && r <= 6; }

// What the layout rules find in one square, written here from the rules, not from the builder.
struct Parts {
    // All four lists hold indices into the level's records, linedefs in the first three and things
    // in the last, in ascending order. The defaulted comparison therefore finds two squares equal
    // only if the same record numbers fill the same roles, which is how BoardOptions detects a
    // shifted or newly captured line.
    std::vector<int> inner, middle, teleports, things;
    // Both stay -1 in a square that has no middle line, so tests must check them before using them
    // as indices.
    int innerSector = -1, doorSector = -1;
    bool operator==(const Parts &) const = default;
};
using Board = std::array<std::array<Parts, 8>, 8>; // [row][column]

// Sorts lines into squares first, then looks up door sectors through the middle lines found, then
// places the things. It indexes vertices, sides and sectors unchecked, so it needs a level on
// which IndexProblems would find nothing.
Board Analyse(const Level &level) {
    std::vector<bool> referred(level.vertices.size(), false);
    for (const auto &l : level.linedefs) {
        referred[l.startvertex] = referred[l.endvertex] = true;
    }
    auto squareOfVertex = [&](int v) {
        return referred[v] ? SquareOf(level.vertices[v].x, level.vertices[v].y)
                           : std::make_pair(-1, -1);
    };
    Board board;
    for (int i = 0; i < static_cast<int>(level.linedefs.size()); ++i) {
        const auto &l = level.linedefs[i];
        const auto a = squareOfVertex(l.startvertex);
        // A line belongs to a square only when it is two-sided and both ends are inside that same
        // square. The test for a negative column is needed because two ends off the board both
        // give (-1, -1), compare equal, and would index the board with -1.
        if (!(l.flags & kTwoSided) || a.first < 0 || a != squareOfVertex(l.endvertex)) {
            continue;
        }
        Parts &p = board[a.second][a.first];
        // The special alone decides the role. 101 is passed over, 97 and 52 count as teleports, 5
        // as a middle line, and whatever is left, special 0 included, is taken as a line that
        // shows the number.
        switch (l.special) {
        case 101:
            break;
        case 97:
        case 52:
            p.teleports.push_back(i);
            break;
        case 5:
            p.middle.push_back(i);
            // With several middle lines the last one read decides the inner sector.
            // EveryInnerSquareHasItsParts then checks that the left sides of the others name the
            // same one.
            p.innerSector = level.sidedefs[l.leftside].sector;
            break;
        default:
            p.inner.push_back(i);
        }
    }
    for (auto &row : board) {
        for (Parts &p : row) {
            if (p.middle.empty()) {
                continue;
            }
            const std::int16_t tag = level.linedefs[p.middle[0]].tag;
            for (int s = 0; s < static_cast<int>(level.sectors.size()); ++s) {
                // The search stops at the lowest-numbered sector with the tag of the first middle
                // line. A second sector sharing that tag would go unnoticed here, so the test of
                // the inner squares looks for such sharing itself.
                if (level.sectors[s].tag == tag) {
                    p.doorSector = s;
                    break;
                }
            }
        }
    }
    for (int i = 0; i < static_cast<int>(level.things.size()); ++i) {
        const auto &t = level.things[i];
        const auto sq = SquareOf(t.x, t.y);
        // Types 14 and 11 are left out, so a square's teleport destination does not count as its
        // thing. Tests that need the destinations go through level.things themselves.
        if (t.type != 14 && t.type != 11 && sq.first >= 0) {
            board[sq.second][sq.first].things.push_back(i);
        }
    }
    return board;
}

// For each sector, the lines that bound it (lines with the sector on both sides bound nothing).
std::vector<std::vector<int>> Bounds(const Level &level) {
    std::vector<std::vector<int>> bounds(level.sectors.size());
    for (int i = 0; i < static_cast<int>(level.linedefs.size()); ++i) {
        const auto &l = level.linedefs[i];
        const int right = level.sidedefs[l.rightside].sector;
        const int left = l.leftside >= 0 ? level.sidedefs[l.leftside].sector : -1;
        // A one-sided line has left = -1 and so always passes. A line inside one sector, such as
        // the gate line in a room, must be dropped: a ray crossing it would flip the parity in
        // InSector without leaving the sector.
        if (right != left) {
            bounds[right].push_back(i);
            if (left >= 0) {
                bounds[left].push_back(i);
            }
        }
    }
    return bounds;
}

// Even-odd test against the sector's bounding lines; the half-open rule on y keeps a ray
// through a vertex counted once.
bool InSector(const Level &level, const std::vector<std::vector<int>> &bounds, int sector,
              double px, double py) {
    bool in = false;
    for (int i : bounds[sector]) {
        const auto &l = level.linedefs[i];
        const auto &a = level.vertices[l.startvertex];
        const auto &b = level.vertices[l.endvertex];
        // The ray runs from the point towards greater x. A horizontal line has both ends on the
        // same side of py and is skipped here, which also keeps the division below from dividing
        // by zero.
        if ((a.y > py) != (b.y > py)) {
            const double x = a.x + (py - a.y) * (b.x - a.x) / static_cast<double>(b.y - a.y);
            // Only crossings to the right of the point count. In a room from 0 to 10 on both axes,
            // the point (5, 5) meets the wall at x = 10 but not the one at x = 0: one crossing, so
            // inside. From (-5, 5) both walls count, and two crossings mean outside.
            if (x > px) {
                in = !in;
            }
        }
    }
    return in;
}

// Rebuilds the bounds of the whole level for a single point, which is fine for a few things on the
// plain board. A loop over every line should build them once and call the other overload, as
// SectorProblems does.
bool InSector(const Level &level, int sector, double px, double py) {
    return InSector(level, Bounds(level), sector, px, py);
}

// Puts one problem on each line for a failure message; an empty list gives an empty string.
std::string Join(const std::vector<std::string> &problems) {
    std::string all;
    for (const auto &p : problems) {
        all += p + "\n";
    }
    return all;
}

// Every index in range, sides where the flags say, and no zero-length line.
std::vector<std::string> IndexProblems(const Level &level) {
    // This check has to come before the others, since they use the indices without looking and
    // divide by a line's length. ExpectSound and CheckerFindsBrokenMaps both stop at a level that
    // fails here.
    std::vector<std::string> out;
    const auto nv = level.vertices.size(), ns = level.sidedefs.size(), nsec = level.sectors.size();
    auto ok = [](int i, std::size_t n) { return i >= 0 && static_cast<std::size_t>(i) < n; };
    for (std::size_t i = 0; i < level.linedefs.size(); ++i) {
        const auto &l = level.linedefs[i];
        const std::string at = std::string("line ").append(std::to_string(i));
        if (!ok(l.startvertex, nv) || !ok(l.endvertex, nv) || !ok(l.rightside, ns)) {
            out.push_back(at + ": vertex or right side out of range");
            // Skips the rest for this line, because the length test below would read the vertices
            // that were just found to be out of range.
            continue;
        }
        // The two cases differ in strictness: a two-sided line needs a left side in range, while a
        // one-sided line needs exactly -1, so a stray but valid index on a one-sided line is
        // reported too.
        if ((l.flags & kTwoSided) ? !ok(l.leftside, ns) : l.leftside != -1) {
            out.push_back(at + ": left side does not match the two-sided flag");
        }
        const auto &a = level.vertices[l.startvertex];
        const auto &b = level.vertices[l.endvertex];
        if (a.x == b.x && a.y == b.y) {
            out.push_back(at + ": zero length");
        }
    }
    for (std::size_t i = 0; i < ns; ++i) {
        if (!ok(level.sidedefs[i].sector, nsec)) {
            out.push_back(std::string("side ").append(std::to_string(i)).append(": bad sector"));
        }
    }
    if (nv > 32767 || ns > 32767 || nsec > 32767 || level.linedefs.size() > 32767) {
        out.push_back("more records than int16 indices reach");
    }
    return out;
}

// Twice the signed area of the triangle a, b, c: positive when c lies left of the direction from a
// to b, zero when the three are in line. For (0, 0), (10, 0), (0, 5) it gives 10 * 5 - 0 * 0 = 50.
// Each product is widened first, as two differences near 65535 multiply to more than 32 signed
// bits hold.
std::int64_t Orient(const subs::MapVertex &a, const subs::MapVertex &b, const subs::MapVertex &c) {
    return static_cast<std::int64_t>(b.x - a.x) * (c.y - a.y) -
           static_cast<std::int64_t>(b.y - a.y) * (c.x - a.x);
}

// Being in line with a and b is not enough, since the point could lie beyond either end; the box
// around the segment settles that. The ends themselves count as on the segment.
bool OnSegment(const subs::MapVertex &a, const subs::MapVertex &b, const subs::MapVertex &p) {
    return Orient(a, b, p) == 0 && std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) &&
           std::min(a.y, b.y) <= p.y && p.y <= std::max(a.y, b.y);
}

// Compares positions, not vertex indices, so two vertex records at the same place count as one
// meeting point.
bool Same(const subs::MapVertex &a, const subs::MapVertex &b) { return a.x == b.x && a.y == b.y; }

// Two lines may meet only at a shared end, and then must not run along each other.
bool Clash(const Level &level, const subs::MapLinedef &l, const subs::MapLinedef &m) {
    const auto &a = level.vertices[l.startvertex], &b = level.vertices[l.endvertex];
    const auto &c = level.vertices[m.startvertex], &d = level.vertices[m.endvertex];
    // Counts the pairs of ends that coincide. As no line has zero length, two pairs mean both
    // lines join the same two points, in either direction, and so lie on top of each other.
    const int shared = Same(a, c) + Same(a, d) + Same(b, c) + Same(b, d);
    if (shared >= 2) {
        return true;
    }
    if (shared == 1) {
        // p is the shared point, q the far end of the first line and s the far end of the second,
        // so both directions are measured from the same place.
        const auto &p = (Same(a, c) || Same(a, d)) ? a : b;
        const auto &q = Same(p, a) ? b : a;
        const auto &s = (Same(p, c)) ? d : c;
        const std::int64_t dot = static_cast<std::int64_t>(q.x - p.x) * (s.x - p.x) +
                                 static_cast<std::int64_t>(q.y - p.y) * (s.y - p.y);
        // In line and pointing the same way means one line runs along the other. With p at (0, 0)
        // and q at (10, 0), s at (5, 0) gives a dot product of 50 and clashes, while s at (-5, 0)
        // gives -50 and is a wall simply carried on.
        return Orient(p, q, s) == 0 && dot > 0;
    }
    const std::int64_t o1 = Orient(a, b, c), o2 = Orient(a, b, d);
    const std::int64_t o3 = Orient(c, d, a), o4 = Orient(c, d, b);
    // A true crossing needs the ends of each line strictly on opposite sides of the other. An
    // orientation of zero fails this on purpose and is left to the segment tests below.
    if (((o1 > 0 && o2 < 0) || (o1 < 0 && o2 > 0)) && ((o3 > 0 && o4 < 0) || (o3 < 0 && o4 > 0))) {
        return true;
    }
    // Catches an end resting on the other line and overlaps along one line. With a line from (0,
    // 0) to (10, 0) and another from (5, 0) to (5, 5), the first orientation is 0, so only this
    // test sees the T-junction.
    return OnSegment(a, b, c) || OnSegment(a, b, d) || OnSegment(c, d, a) || OnSegment(c, d, b);
}

// A sweep over x keeps this fast enough for the largest lattices.
std::vector<std::string> CrossingProblems(const Level &level) {
    std::vector<std::tuple<int, int, int>> spans; // min x, max x, line
    for (int i = 0; i < static_cast<int>(level.linedefs.size()); ++i) {
        const auto &l = level.linedefs[i];
        const int x1 = level.vertices[l.startvertex].x, x2 = level.vertices[l.endvertex].x;
        spans.emplace_back(std::min(x1, x2), std::max(x1, x2), i);
    }
    // Tuples sort by least x first, and the inner loop depends on that: once one span starts
    // beyond the right end of the current one, so do all after it. Of the spans 0-10, 4-6 and
    // 12-20, the first is compared with the second and stops at the third.
    std::sort(spans.begin(), spans.end());
    std::vector<std::string> out;
    // The limit of 20 keeps a badly broken map from flooding the message. It is tested between
    // outer steps only, so one line with many clashes can push the list past it.
    for (std::size_t i = 0; i < spans.size() && out.size() < 20; ++i) {
        for (std::size_t j = i + 1;
             j < spans.size() && std::get<0>(spans[j]) <= std::get<1>(spans[i]); ++j) {
            const int l = std::get<2>(spans[i]), m = std::get<2>(spans[j]);
            if (Clash(level, level.linedefs[l], level.linedefs[m])) {
                out.push_back(std::string("lines ")
                                  .append(std::to_string(l))
                                  .append(" and ")
                                  .append(std::to_string(m))
                                  .append(" cross or overlap"));
            }
        }
    }
    return out;
}

// Each sector's sides, walked with the sector on the right, enter and leave every vertex
// equally often; and a point just off each side lies in the sector that side names.
std::vector<std::string> SectorProblems(const Level &level) {
    std::vector<std::string> out;
    std::map<std::pair<int, int>, int> balance; // (sector, vertex) -> out minus in
    std::set<int> used;
    for (const auto &l : level.linedefs) {
        const int right = level.sidedefs[l.rightside].sector;
        // The right side is walked from start to end and the left side from end to start, so each
        // adds one leaving and one entering. A line with one sector on both sides cancels itself
        // out. A single reversed wall leaves one of its ends at 2 and the other at -2.
        --balance[{right, l.endvertex}];
        ++balance[{right, l.startvertex}];
        used.insert(right);
        if (l.leftside >= 0) {
            const int left = level.sidedefs[l.leftside].sector;
            ++balance[{left, l.endvertex}];
            --balance[{left, l.startvertex}];
            used.insert(left);
        }
    }
    for (const auto &[key, b] : balance) {
        if (b != 0) {
            out.push_back(std::string("sector ")
                              .append(std::to_string(key.first))
                              .append(" is open at vertex ")
                              .append(std::to_string(key.second)));
        }
    }
    // The indices are already known to be in range, so equal sizes mean that every sector is named
    // by some line.
    if (used.size() != level.sectors.size()) {
        out.push_back("a sector has no sides");
    }
    const auto bounds = Bounds(level);
    for (std::size_t i = 0; i < level.linedefs.size() && out.size() < 20; ++i) {
        const auto &l = level.linedefs[i];
        const auto &a = level.vertices[l.startvertex], &b = level.vertices[l.endvertex];
        const double dx = b.x - a.x, dy = b.y - a.y, len = std::sqrt(dx * dx + dy * dy);
        const double mx = (a.x + b.x) / 2.0, my = (a.y + b.y) / 2.0;
        // Turning the direction (dx, dy) by a right angle clockwise gives (dy, -dx). A line from
        // (0, 0) to (0, 10) heads up the map, and its offset is (0.5, 0), to the east, which is
        // its right. The division needs a length above zero, which IndexProblems has made sure of.
        const double nx = dy / len * 0.5, ny = -dx / len * 0.5; // half a unit to the right
        const std::string at = std::string("line ").append(std::to_string(i));
        if (!InSector(level, bounds, level.sidedefs[l.rightside].sector, mx + nx, my + ny)) {
            out.push_back(at + ": right side does not face its sector");
        }
        // The left side is probed at the mirrored point. Together with the balance above this
        // finds two sides that were exchanged, where the outline may still use the same vertices
        // but faces the wrong sectors.
        if (l.leftside >= 0 &&
            !InSector(level, bounds, level.sidedefs[l.leftside].sector, mx - nx, my - ny)) {
            out.push_back(at + ": left side does not face its sector");
        }
    }
    return out;
}

void ExpectSound(const Level &level) {
    const auto indices = IndexProblems(level);
    // An ASSERT leaves only this function, not the test that called it, but that is enough to keep
    // the next two checks from reading with bad indices. Their message is built only on failure,
    // so the second, costly call does not happen for a sound level.
    ASSERT_TRUE(indices.empty()) << Join(indices);
    EXPECT_TRUE(CrossingProblems(level).empty()) << Join(CrossingProblems(level));
    EXPECT_TRUE(SectorProblems(level).empty()) << Join(SectorProblems(level));
}

// Tags a door sector must not carry: 0, which untagged sectors share, 75 and 200, which mark the
// rooms that the teleport test looks for, and 100 to 134, which the deal writes.
bool Reserved(int tag) { return tag == 0 || tag == 75 || tag == 200 || (tag >= 100 && tag <= 134); }

TEST(Board, EveryInnerSquareHasItsParts) {
    const Level level = BuildBoard();
    const Board board = Analyse(level);
    // Filled across all the squares and judged after the loops, because two squares sharing a
    // sector or a tag can each look right on their own.
    std::set<int> doors, inners, doorTags;
    for (int r = 1; r <= 6; ++r) {
        for (int c = 1; c <= 6; ++c) {
            SCOPED_TRACE(std::string("square (")
                             .append(std::to_string(c))
                             .append(", ")
                             .append(std::to_string(r))
                             .append(")"));
            const Parts &p = board[r][c];
            // The fatal checks come before the code that indexes with their result: here
            // teleports[0], further down the door and inner sectors.
            ASSERT_EQ(p.teleports.size(), 1u);
            // Analyse also accepts 52 as a teleport, so the count alone would not show that the
            // square has the right kind.
            EXPECT_EQ(level.linedefs[p.teleports[0]].special, 97);
            ASSERT_GE(p.middle.size(), 1u);
            ASSERT_LE(p.middle.size(), 4u);
            ASSERT_GE(p.innerSector, 0);
            ASSERT_GE(p.doorSector, 0);
            EXPECT_NE(p.doorSector, p.innerSector);
            const int doorTag = level.sectors[p.doorSector].tag;
            EXPECT_FALSE(Reserved(doorTag)) << doorTag;
            for (int m : p.middle) {
                EXPECT_EQ(level.sidedefs[level.linedefs[m].leftside].sector, p.innerSector);
                EXPECT_EQ(level.linedefs[m].tag, doorTag);
            }
            doors.insert(p.doorSector);
            inners.insert(p.innerSector);
            doorTags.insert(doorTag);
            ASSERT_GE(p.inner.size(), 1u) << "the square would show no number";
            ASSERT_LE(p.inner.size(), 4u);
            for (int i : p.inner) {
                const auto &l = level.linedefs[i];
                ASSERT_GE(l.rightside, 0);
                ASSERT_GE(l.leftside, 0);
                EXPECT_STREQ(subs::Str8(level.sidedefs[l.rightside].middletex), "N0");
                EXPECT_STREQ(subs::Str8(level.sidedefs[l.leftside].middletex), "N0");
            }
            ASSERT_EQ(p.things.size(), 1u);
            bool landing = false;
            for (const auto &t : level.things) {
                // The destination must pass both tests: in this square by position and in the
                // inner sector by its outline, as the square holds other sectors besides.
                landing = landing || (t.type == 14 && SquareOf(t.x, t.y) == std::make_pair(c, r) &&
                                      InSector(level, p.innerSector, t.x, t.y));
            }
            EXPECT_TRUE(landing) << "no teleport destination in the inner sector";
        }
    }
    // Six rows of six squares make 36. A set drops duplicates, so any sector or tag used by two
    // squares would leave fewer.
    EXPECT_EQ(doors.size(), 36u);
    EXPECT_EQ(inners.size(), 36u);
    EXPECT_EQ(doorTags.size(), 36u);
    // The comparison inside the loop covers only a square's own two sectors; this one covers every
    // pair of squares.
    for (int d : doors) {
        EXPECT_EQ(inners.count(d), 0u) << "a door sector is another square's inner sector";
    }
    // A door tag on any other sector would make the lowest-index match find the wrong one.
    for (int s = 0; s < static_cast<int>(level.sectors.size()); ++s) {
        if (doorTags.count(level.sectors[s].tag)) {
            EXPECT_EQ(doors.count(s), 1u) << "sector " << s << " shares a door tag";
        }
    }
}

TEST(Board, OuterRingShowsNumbersAndNoOtherParts) {
    const Level level = BuildBoard();
    const Board board = Analyse(level);
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 8; ++c) {
            // Leaves the 28 squares of the border, 64 less 36. They show numbers but have no
            // teleport or middle line, so Analyse finds no inner or door sector for them.
            if (IsInner(c, r)) {
                continue;
            }
            SCOPED_TRACE(std::string("square (")
                             .append(std::to_string(c))
                             .append(", ")
                             .append(std::to_string(r))
                             .append(")"));
            const Parts &p = board[r][c];
            EXPECT_TRUE(p.teleports.empty());
            EXPECT_TRUE(p.middle.empty());
            EXPECT_GE(p.inner.size(), 1u);
            EXPECT_LE(p.inner.size(), 4u);
            for (int i : p.inner) {
                ASSERT_GE(level.linedefs[i].leftside, 0);
                EXPECT_STREQ(subs::Str8(level.sidedefs[level.linedefs[i].leftside].middletex),
                             "N0");
            }
        }
    }
}

TEST(Board, StartHallAndEndRoomAreReachableByTeleport) {
    const Level level = BuildBoard();
    int starts = 0;
    for (const auto &t : level.things) {
        if (t.type != 1) {
            continue;
        }
        ++starts;
        const auto sq = SquareOf(t.x, t.y);
        // A start outside all squares gives (-1, -1) and passes here as well, so the search over
        // the sectors below is what shows that it stands inside the map at all.
        EXPECT_FALSE(IsInner(sq.first, sq.second)) << "the player starts on the field";
        bool inLevel = false;
        for (int s = 0; s < static_cast<int>(level.sectors.size()); ++s) {
            inLevel = inLevel || InSector(level, s, t.x, t.y);
        }
        EXPECT_TRUE(inLevel);
    }
    EXPECT_EQ(starts, 1);
    // Each tag may be on more than one sector; a destination in any one of them is enough.
    for (int tag : {75, 200}) {
        SCOPED_TRACE(tag);
        bool landing = false;
        for (int s = 0; s < static_cast<int>(level.sectors.size()); ++s) {
            if (level.sectors[s].tag != tag) {
                continue;
            }
            for (const auto &t : level.things) {
                landing = landing || (t.type == 14 && InSector(level, s, t.x, t.y));
            }
        }
        EXPECT_TRUE(landing);
    }
    // Tags the deal writes must not already mark other sectors, or hazard teleports would
    // find them.
    for (const auto &s : level.sectors) {
        EXPECT_FALSE(s.tag >= 100 && s.tag <= 134) << s.tag;
    }
}

// How winning works, from the records: each square's door sector (a bar) borders the exit gate,
// and its ceiling lies under every floor the deal gives it, so the lines that name it (raise
// floor to the lowest ceiling) drop it to 0 at once. Those lines are the ways off the square's
// pad, which only the square's entry teleport reaches; in the same room a line sinks the gate
// to its highest neighbour, which the gate's other neighbours keep at 0.
TEST(Board, EveryBarDropsOffItsPadAndTheGateWaitsForEveryBar) {
    const Level level = BuildBoard();
    const Board board = Analyse(level);
    // Sectors are neighbours when some line has one on each side. Both directions are entered, and
    // a line within a single sector adds nothing, so no sector is its own neighbour.
    std::map<int, std::set<int>> neighbours;
    for (const auto &l : level.linedefs) {
        if (l.leftside < 0) {
            continue;
        }
        const int a = level.sidedefs[l.rightside].sector, b = level.sidedefs[l.leftside].sector;
        if (a != b) {
            neighbours[a].insert(b);
            neighbours[b].insert(a);
        }
    }
    // The right and left sector of a line, with -1 for a missing left. The braces widen the stored
    // numbers to int so that both branches, and the pairs compared later, have one type.
    const auto sides = [&](const subs::MapLinedef &l) {
        return std::make_pair(int{level.sidedefs[l.rightside].sector},
                              l.leftside < 0 ? -1 : int{level.sidedefs[l.leftside].sector});
    };
    const auto inNoSquare = [&](const subs::MapLinedef &l) {
        const auto &a = level.vertices[l.startvertex], &b = level.vertices[l.endvertex];
        // Ends that give different squares are what make Analyse pass over a line, so a line for
        // which this holds cannot become one of a square's parts.
        return SquareOf(a.x, a.y) != SquareOf(b.x, b.y);
    };
    int gate = -1;
    for (int s = 0; s < static_cast<int>(level.sectors.size()); ++s) {
        gate = level.sectors[s].tag == 250 ? s : gate;
    }
    ASSERT_GE(gate, 0);
    EXPECT_EQ(level.sectors[gate].floorheight, 96);
    for (int r = 1; r <= 6; ++r) {
        for (int c = 1; c <= 6; ++c) {
            SCOPED_TRACE(std::to_string(c) + ", " + std::to_string(r));
            const Parts &p = board[r][c];
            const int bar = p.doorSector;
            ASSERT_GE(bar, 0);
            EXPECT_EQ(neighbours[bar].count(gate), 1u);
            EXPECT_LE(level.sectors[bar].ceilingheight, 0) << "a raised floor would creep";
            for (int n : neighbours[bar]) {
                // With no neighbour's ceiling below the bar's own, the lowest ceiling around the
                // bar cannot pull the target of the floor movement under the bar's ceiling.
                EXPECT_GE(level.sectors[n].ceilingheight, level.sectors[bar].ceilingheight);
            }
            // Every line naming the bar leads off one pad into the square's room.
            int pad = -1, drops = 0;
            for (const auto &l : level.linedefs) {
                if (l.tag != level.sectors[bar].tag) {
                    continue;
                }
                ++drops;
                EXPECT_EQ(l.special, 5);
                const auto [right, left] = sides(l);
                EXPECT_EQ(left, p.innerSector);
                // The first line found sets the pad and each later one must agree with it, so all
                // the ways out start from a single sector.
                EXPECT_TRUE(pad < 0 || pad == right);
                pad = right;
            }
            EXPECT_GE(drops, 1);
            ASSERT_GE(pad, 0);
            for (const auto &l : level.linedefs) {
                const auto [right, left] = sides(l);
                if (right != pad && left != pad) {
                    continue;
                }
                // Looks at every line touching the pad, whichever side the pad is on: it must be a
                // solid wall or one of the lines that drop the bar. Anything else would let the
                // player leave with the bar still up.
                EXPECT_TRUE(l.leftside < 0 || l.special == 5) << "another way off the pad";
            }
            int entries = 0;
            for (const auto &l : level.linedefs) {
                if (l.special == 97 && l.tag == level.sectors[pad].tag) {
                    ++entries;
                    EXPECT_TRUE(inNoSquare(l)) << "the deal would rewrite the entry teleport";
                }
            }
            EXPECT_EQ(entries, 1);
            // The gate line, in the room and in no square.
            int gateLines = 0;
            for (const auto &l : level.linedefs) {
                // The line has the room's sector on both sides, so it lies inside the room and is
                // not part of its outline.
                if (l.special == 98 && l.tag == 250 &&
                    sides(l) == std::make_pair(p.innerSector, p.innerSector)) {
                    ++gateLines;
                    EXPECT_TRUE(inNoSquare(l));
                }
            }
            EXPECT_EQ(gateLines, 1);
        }
    }
    // The gate's other neighbours are the corridor's floor, lower than it.
    for (int n : neighbours[gate]) {
        // The bars border the gate as well and are told apart by their tags, which are never 0; an
        // untagged neighbour must have its floor at 0.
        EXPECT_TRUE(level.sectors[n].floorheight == 0 || level.sectors[n].tag != 0) << n;
    }
}

// Numbers outside the rooms: every inner line but the room's panel is passable and keeps its
// number out of sight, hanging at or under the floor below the lowest ceiling beside it; the
// plate (the one with a ceiling that a line of the room raises) shows it once that ceiling is
// up at its highest neighbour's.
TEST(Board, NumbersOutsideTheRoomsStayHiddenUntilTheVaultIsEntered) {
    const Level level = BuildBoard();
    const Board board = Analyse(level);
    // Entries start at 0 when first touched, so the highest ceiling found here is never below 0,
    // even for a sector whose neighbours all lie lower.
    std::map<int, int> highestNeighbourCeiling;
    for (const auto &l : level.linedefs) {
        if (l.leftside < 0) {
            continue;
        }
        const int a = level.sidedefs[l.rightside].sector, b = level.sidedefs[l.leftside].sector;
        highestNeighbourCeiling[a] =
            std::max(highestNeighbourCeiling[a], int{level.sectors[b].ceilingheight});
        highestNeighbourCeiling[b] =
            std::max(highestNeighbourCeiling[b], int{level.sectors[a].ceilingheight});
    }
    for (int r = 1; r <= 6; ++r) {
        for (int c = 1; c <= 6; ++c) {
            SCOPED_TRACE(std::to_string(c) + ", " + std::to_string(r));
            int panels = 0, plates = 0;
            for (int i : board[r][c].inner) {
                const auto &l = level.linedefs[i];
                const auto &right = level.sidedefs[l.rightside], &left = level.sidedefs[l.leftside];
                // The bit sets the panel apart from the passable lines. It stands in the room
                // itself, so the hiding rules below do not apply to it.
                if (l.flags & 1) {
                    ++panels;
                    EXPECT_EQ(right.sector, board[r][c].innerSector);
                    continue;
                }
                const auto &a = level.sectors[right.sector], &b = level.sectors[left.sector];
                EXPECT_EQ(l.flags & 16, 0) << "a number hung from the ceiling";
                // The renderer clips a line's middle texture at the floor only where the floor
                // changes across the line: a number hung under an unchanged floor shows over it.
                const std::string flatA = subs::Str8(a.floorflat); // Str8's buffer is shared
                EXPECT_TRUE(a.floorheight != b.floorheight || a.light != b.light ||
                            flatA != subs::Str8(b.floorflat))
                    << "line " << i << " leaves the floor in front of its number unclipped";
                // Must hold before the heights are worked out, because those use the right side's
                // offset for both faces.
                EXPECT_EQ(right.yoffset, left.yoffset);
                const int floor = std::max(a.floorheight, b.floorheight);
                const int low = std::min(a.ceilingheight, b.ceilingheight);
                // The number hangs from the lower of the two ceilings, shifted by the offset, so
                // this sum is its top edge. With a low ceiling of 8 and an offset of -8 the top is
                // at 0, and on a floor at 0 nothing shows.
                EXPECT_LE(low + right.yoffset, floor) << "line " << i << " shows its number";
                // Where a line of the room raises a ceiling beside it, the ceiling it reaches.
                const auto raisedTo = [&](int sector) {
                    const std::int16_t tag = level.sectors[sector].tag;
                    for (const auto &m : level.linedefs) {
                        // Tag 0 is excluded, or every untagged sector would match an untagged
                        // line. The line's right side must be in this square's room, so that
                        // another room's line does not count as revealing this number.
                        if (tag != 0 && m.special == 40 && m.tag == tag &&
                            level.sidedefs[m.rightside].sector == board[r][c].innerSector) {
                            return highestNeighbourCeiling[sector];
                        }
                    }
                    return int{level.sectors[sector].ceilingheight};
                };
                // The same sum with the ceilings as they stand after the room's line has run. Both
                // sides matter: if only one ceiling rises, the number still hangs from the other.
                const int top =
                    std::min(raisedTo(right.sector), raisedTo(left.sector)) + right.yoffset;
                if (top > floor) {
                    ++plates;
                    // Being just visible is not enough. With the floor at 0 and an offset of -8, a
                    // ceiling raised to 120 puts the top at 112 and passes, while one raised to
                    // 104 gives 96 and fails.
                    EXPECT_GT(top, floor + 96) << "the plate stays low";
                }
            }
            EXPECT_EQ(panels, 1);
            EXPECT_EQ(plates, 1);
        }
    }
}

// Every doorway the room's plate line raises has its flag switch (light off) and its clear
// switch (light on) on the lane's wall: one-sided lines, which no square takes. The two look
// different, and the light the clear switch sets (255) is the doorway's own, so a cleared
// doorway looks like one never flagged.
TEST(Board, EveryDoorwayHasAFlagSwitchAndAClearSwitch) {
    const Level level = BuildBoard();
    std::map<int, std::pair<int, int>> switches;   // lintel tag -> flag, clear switches
    std::map<int, std::set<std::string>> textures; // special -> the switches' textures
    int lintels = 0;
    for (const auto &l : level.linedefs) {
        lintels += l.special == 40 ? 1 : 0;
    }
    EXPECT_EQ(lintels, 36);
    for (const auto &l : level.linedefs) {
        if (l.special == 40) {
            // A pass of its own, so that every lintel tag is in the map with zero counts before
            // switches are counted. A doorway without any switch then fails as (0, 0) instead of
            // being absent, and line order does not matter.
            switches.emplace(l.tag, std::make_pair(0, 0));
        }
    }
    for (const auto &l : level.linedefs) {
        const auto at = switches.find(l.tag);
        if (at == switches.end() || (l.special != 138 && l.special != 139)) {
            continue;
        }
        EXPECT_EQ(l.leftside, -1) << "a switch the deal could take for a square's line";
        // The conditional picks which counter to raise: the first for 139, the flag switch, and
        // the second for 138, the clear switch.
        ++(l.special == 139 ? at->second.first : at->second.second);
        textures[l.special].insert(subs::Str8(level.sidedefs[l.rightside].middletex));
    }
    for (const auto &[tag, counts] : switches) {
        EXPECT_EQ(counts, std::make_pair(1, 1)) << "lintel tag " << tag;
    }
    // Each kind must look the same at every doorway. These are fatal because the next line reads
    // the first element of each set, which an empty set does not have.
    ASSERT_EQ(textures[139].size(), 1u);
    ASSERT_EQ(textures[138].size(), 1u);
    const std::string flag = *textures[139].begin(), clear = *textures[138].begin();
    EXPECT_NE(flag, clear) << "the two switches look alike";
    for (const std::string &t : {flag, clear}) {
        EXPECT_EQ(t.substr(0, 3), "SW1") << t << " is no switch the game animates";
    }
    int lit = 0;
    for (const auto &sector : level.sectors) {
        if (switches.count(sector.tag) != 0) {
            EXPECT_EQ(sector.light, 255) << "a doorway that clearing leaves brighter or darker";
            ++lit;
        }
    }
    // Counts sectors, while the check above counted lines: a lintel tag on an extra sector, or on
    // none, makes the two totals differ.
    EXPECT_EQ(lit, 36);
}

// The REJECT hides each pad from its own room, where the thing stands, and nothing else from
// anything: 36 bits, each from a square's inner sector to the sector its entry teleport lands in.
TEST(Board, ARoomsThingNeverSeesThePadOnly) {
    const Level level = BuildBoard();
    const Board board = Analyse(level);
    const auto lumps = MapLumps(level);
    // The map's marker is lump 0, which puts REJECT at 9 in the usual order of map lumps. The name
    // is checked below before any of the data is read.
    const std::vector<std::uint8_t> &reject = lumps[9].data;
    const std::size_t n = level.sectors.size();
    ASSERT_EQ(lumps[9].name, "REJECT");
    // One bit for each ordered pair of sectors, rounded up to whole bytes: 3 sectors would need 9
    // bits and so 2 bytes.
    ASSERT_EQ(reject.size(), (n * n + 7) / 8);
    std::set<std::pair<std::size_t, std::size_t>> set, expected;
    for (std::size_t bit = 0; bit < n * n; ++bit) {
        // Bits run from the lowest in each byte, and a pair's number is the looking sector times n
        // plus the sector seen. With n = 300, bit 605 is bit 5 of byte 75 and stands for sector 2
        // looking at sector 5.
        if (reject[bit / 8] & (1u << (bit % 8))) {
            set.emplace(bit / n, bit % n);
        }
    }
    for (int r = 1; r <= 6; ++r) {
        for (int c = 1; c <= 6; ++c) {
            // Numbers the inner squares row by row from 401: square (1, 1) has 401, (2, 1) has
            // 402, (1, 2) has 407 and (6, 6) has 436.
            const int entryTag = 400 + 1 + (r - 1) * 6 + (c - 1);
            for (std::size_t k = 0; k < n; ++k) {
                if (level.sectors[k].tag == entryTag) {
                    expected.emplace(board[r][c].innerSector, k);
                }
            }
        }
    }
    // Guards the comparison that follows: if no sector carried the entry tags, an empty REJECT
    // would match an empty expectation.
    EXPECT_EQ(expected.size(), 36u);
    EXPECT_EQ(set, expected);
}

TEST(Board, IsStructurallySound) { ExpectSound(BuildBoard()); }

TEST(Board, CheckerFindsBrokenMaps) {
    // The checks above are only worth something if they see faults.
    const Level good = BuildBoard();
    struct Case {
        const char *what;
        void (*breakIt)(Level &);
        // Which of the three checks must report the fault. Where indices is true the other two are
        // not run, so their values there are not used.
        bool indices, crossing, sectors;
    } cases[] = {
        {"side out of range", [](Level &l) { l.linedefs[0].rightside = 32000; }, true, false,
         false},
        {"zero length", [](Level &l) { l.linedefs[0].endvertex = l.linedefs[0].startvertex; }, true,
         false, false},
        {"reversed wall",
         [](Level &l) {
             for (auto &x : l.linedefs) {
                 if (x.leftside < 0) {
                     // Exchanging the ends turns the wall's right side outwards. One wall is
                     // enough, so the loop stops at the first.
                     std::swap(x.startvertex, x.endvertex);
                     break;
                 }
             }
         },
         false, false, true},
        {"two-sided line facing the wrong way",
         [](Level &l) {
             for (auto &x : l.linedefs) {
                 // The sectors must differ, since exchanging two sides that name the same sector
                 // would leave a map that is still right.
                 if (x.leftside >= 0 &&
                     l.sidedefs[x.leftside].sector != l.sidedefs[x.rightside].sector) {
                     std::swap(x.rightside, x.leftside);
                     break;
                 }
             }
         },
         false, false, true},
        {"line through the board",
         [](Level &l) {
             l.vertices.push_back({-100, 500});
             l.vertices.push_back({1250, 500});
             // Taken after both vertices are added, so n - 2 and n - 1 are the new ones. The line
             // uses the existing sides 0 and 1, which keeps every index valid and leaves the fault
             // to the geometry checks.
             const auto n = static_cast<std::int16_t>(l.vertices.size());
             l.linedefs.push_back({static_cast<std::int16_t>(n - 2),
                                   static_cast<std::int16_t>(n - 1), 4, 0, 0, 0, 1});
         },
         false, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Level broken = good;
        c.breakIt(broken);
        EXPECT_EQ(!IndexProblems(broken).empty(), c.indices);
        // The remaining checks would read out of range or divide by a zero length on a level whose
        // indices are already bad.
        if (!c.indices) {
            EXPECT_EQ(!CrossingProblems(broken).empty(), c.crossing);
            EXPECT_EQ(!SectorProblems(broken).empty(), c.sectors);
        }
    }
}

// Each variation adds what it names, stays sound, and changes no square's parts.
TEST(BoardOptions, LeaveEverySquareAsItWas) {
    const Level plain = BuildBoard();
    const Board expected = Analyse(plain);
    struct Case {
        const char *what;
        BoardOptions options;
    } cases[] = {
        {"stray vertices", {true, false, false, 0}},
        {"crossing lines", {false, true, false, 0}},
        {"edge vertices", {false, false, true, 0}},
        {"500 extra lines", {false, false, false, 500}},
        {"30000 extra lines", {false, false, false, 30000}},
        {"all at once", {true, true, true, 2000}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const Level level = BuildBoard(c.options);
        ExpectSound(level);
        const Board found = Analyse(level);
        for (int r = 0; r < 8; ++r) {
            for (int col = 0; col < 8; ++col) {
                // Compares record numbers, so this also requires that an option adds its records
                // after the plain ones instead of among them.
                EXPECT_TRUE(found[r][col] == expected[r][col])
                    << "square (" << col << ", " << r << ") changed";
            }
        }
        // The parts found are the same records, not only the same indices.
        ASSERT_GE(level.linedefs.size(), plain.linedefs.size());
        for (std::size_t i = 0; i < plain.linedefs.size(); ++i) {
            const auto &a = level.linedefs[i], &b = plain.linedefs[i];
            ASSERT_EQ(
                std::tie(a.startvertex, a.endvertex, a.special, a.tag, a.rightside, a.leftside),
                std::tie(b.startvertex, b.endvertex, b.special, b.tag, b.rightside, b.leftside))
                << "line " << i;
        }
    }
}

TEST(BoardOptions, AddWhatTheyName) {
    const Level plain = BuildBoard();
    // Takes everything after the plain board's lines as added. That holds because
    // LeaveEverySquareAsItWas checks that the plain lines keep their places at the front.
    auto added = [&](const Level &l) {
        return std::vector<subs::MapLinedef>(l.linedefs.begin() + plain.linedefs.size(),
                                             l.linedefs.end());
    };
    auto onEdge = [](const subs::MapVertex &v) {
        // Edges lie 80 units off each multiple of 160. For x = 80 the sum is 160 and for x = -80
        // it is 0, both divisible, while a square's centre at 0 gives 80.
        return (v.x + 80) % 160 == 0 || (v.y + 80) % 160 == 0;
    };
    {
        SCOPED_TRACE("crossing lines");
        const Level l = BuildBoard({false, true, false, 0});
        const auto lines = added(l);
        ASSERT_FALSE(lines.empty());
        for (const auto &x : lines) {
            const auto &a = l.vertices[x.startvertex], &b = l.vertices[x.endvertex];
            EXPECT_TRUE(x.flags & kTwoSided);
            const auto sa = SquareOf(a.x, a.y), sb = SquareOf(b.x, b.y);
            // Both ends are inside squares, but not the same one, so these lines test that Analyse
            // compares the two ends and does not go by one alone.
            EXPECT_TRUE(sa.first >= 0 && sb.first >= 0 && sa != sb);
        }
    }
    {
        SCOPED_TRACE("edge vertices");
        const Level l = BuildBoard({false, false, true, 0});
        const auto lines = added(l);
        ASSERT_FALSE(lines.empty());
        for (const auto &x : lines) {
            EXPECT_TRUE(x.flags & kTwoSided);
            // An end on an edge has no square, as the boxes are open, so such a line must be given
            // to none.
            EXPECT_TRUE(onEdge(l.vertices[x.startvertex]) || onEdge(l.vertices[x.endvertex]));
        }
    }
    {
        SCOPED_TRACE("stray vertices");
        const Level l = BuildBoard({true, false, false, 0});
        EXPECT_EQ(l.linedefs.size(), plain.linedefs.size());
        std::set<int> squares;
        for (std::size_t v = plain.vertices.size(); v < l.vertices.size(); ++v) {
            const auto sq = SquareOf(l.vertices[v].x, l.vertices[v].y);
            // Numbers the squares 0 to 63, row times 8 plus column. A vertex outside all of them
            // gives -1 * 8 - 1 = -9, which is removed before counting.
            squares.insert(sq.second * 8 + sq.first);
        }
        squares.erase(-9);
        EXPECT_EQ(squares.size(), 64u) << "stray vertices inside every square";
    }
    for (int n : {1, 500, 30000}) {
        SCOPED_TRACE(n);
        const Level l = BuildBoard({false, false, false, n});
        const auto lines = added(l);
        int lattice = 0;
        for (const auto &x : lines) {
            lattice += (x.flags & kTwoSided) ? 1 : 0;
        }
        // The annex's four walls are one-sided; everything else is the lattice.
        EXPECT_EQ(lattice, n);
        // The four walls come with any number of extra lines, even one: 500 asked for means 504
        // added.
        EXPECT_EQ(lines.size(), static_cast<std::size_t>(n) + 4);
    }
    {
        SCOPED_TRACE("more lines than int16 indices allow");
        const Level l = BuildBoard({false, false, false, 100000});
        EXPECT_TRUE(IndexProblems(l).empty()) << Join(IndexProblems(l));
        // The request cannot be met within int16 indices, so the builder has to stop short.
        // Together the two checks want a total above 30000 lines but not above 32767, so it may
        // neither overflow nor give up early.
        EXPECT_GT(l.linedefs.size(), 30000u);
    }
}

} // namespace
