// An independent reading of a dealt board: squares found by the layout rules, the deal checked.
#include "support/board_check.hpp"

#include <strings.h>

#include <cstring>
#include <map>
#include <stdexcept>

namespace testsupport {

namespace {

// Squares are 160 units apart, centred on (160c, 160r), and both bounds are strict, so a point on
// a shared border lies in no square and no point lies in two. For c = 2, r = 1 the whole-number
// range is x 241 to 399 and y 81 to 239; x = 240 belongs to neither column 1 nor column 2.
bool InSquare(int x, int y, int c, int r) {
    return x > 160 * c - 80 && x < 160 * c + 80 && y > 160 * r - 80 && y < 160 * r + 80;
}

// The fields stand in the order of the 14-byte record, because LineAt fills them by position;
// reordering them would silently swap values.
struct Line {
    int v1, v2, flags, special, tag, right, left;
};

Line LineAt(const Bytes &w, const MapView &m, std::size_t i) {
    const std::size_t a = m.linedefs + 14 * i;
    return {GetLE16(w, a),     GetLE16(w, a + 2),  GetLE16(w, a + 4), GetLE16(w, a + 6),
            GetLE16(w, a + 8), GetLE16(w, a + 10), GetLE16(w, a + 12)};
}

} // namespace

// Works in stages that depend on each other: find the map's marker, then the lumps behind it, then
// sort lines, sectors and things into squares. The result holds offsets and indexes into w rather
// than copies, so it describes only a buffer with this same layout. CheckDeal and DealFields both
// start here, and the exceptions for a short WAD or an absent map pass through them.
MapView ViewMap(const Bytes &w, const std::string &map) {
    if (w.size() < 12) {
        throw std::runtime_error("short WAD");
    }
    const auto n = static_cast<std::size_t>(GetLE32(w, 4));
    const auto dir = static_cast<std::size_t>(GetLE32(w, 8));
    std::size_t marker = n;
    for (std::size_t i = 0; i < n; ++i) {
        // At most five characters are compared, ignoring case, so "map01" finds MAP01. The first
        // match wins.
        if (strncasecmp(GetName8(w, dir + 16 * i + 8).c_str(), map.c_str(), 5) == 0) {
            marker = i;
            break;
        }
    }
    if (marker == n) {
        throw std::runtime_error("no map " + map);
    }
    MapView m;
    // The count panel: a line "count panel MAP01 793" in the GRIMLOFT lump's text.
    for (std::size_t i = 0; i < n; ++i) {
        // A directory entry is 16 bytes: data offset at 0, length at 4, name at 8.
        const std::size_t e = dir + 16 * i;
        if (GetName8(w, e + 8) != "GRIMLOFT") {
            continue;
        }
        const auto off = static_cast<std::size_t>(GetLE32(w, e));
        const auto len = static_cast<std::size_t>(GetLE32(w, e + 4));
        const std::string text(w.begin() + static_cast<long>(off),
                               w.begin() + static_cast<long>(off + len));
        // The leading newline ties the match to the start of a line, and the trailing space ends
        // the map name. The name comes from the directory because this search, unlike the one for
        // the marker, is case-sensitive.
        const std::string key = "\ncount panel " + GetName8(w, dir + 16 * marker + 8) + " ";
        const std::size_t at = text.find(key);
        if (at != std::string::npos) {
            m.countPanel = std::stoi(text.substr(at + key.size()));
        }
    }
    // Looks at no more than ten entries after the marker, so lumps of the same names belonging to
    // later maps are not picked up.
    for (std::size_t i = marker + 1; i <= marker + 10 && i < n; ++i) {
        const std::size_t e = dir + 16 * i;
        const std::string name = GetName8(w, e + 8);
        const auto off = static_cast<std::size_t>(GetLE32(w, e));
        const auto len = static_cast<std::size_t>(GetLE32(w, e + 4));
        struct {
            const char *name;
            std::size_t *off, *count, size;
        } lumps[] = {{"VERTEXES", &m.vertexes, &m.nvertexes, 4},
                     {"LINEDEFS", &m.linedefs, &m.nlinedefs, 14},
                     {"SIDEDEFS", &m.sidedefs, &m.nsidedefs, 30},
                     {"SECTORS", &m.sectors, &m.nsectors, 26},
                     {"THINGS", &m.things, &m.nthings, 10}};
        // The division drops a partial record at the end: 30 bytes of LINEDEFS count as 2 lines.
        for (auto &l : lumps) {
            if (strcasecmp(name.c_str(), l.name) == 0) {
                *l.off = off;
                *l.count = len / l.size;
            }
        }
    }
    // The literal rules: every two-sided line whose two referenced vertices lie in one square.
    std::vector<bool> referredSet(m.nvertexes, false);
    for (std::size_t i = 0; i < m.nlinedefs; ++i) {
        const Line l = LineAt(w, m, i);
        for (int v : {l.v1, l.v2}) {
            if (v >= 0 && static_cast<std::size_t>(v) < m.nvertexes) {
                referredSet[static_cast<std::size_t>(v)] = true;
            }
        }
    }
    const auto referred = [&](int v) {
        return v >= 0 && static_cast<std::size_t>(v) < m.nvertexes &&
               referredSet[static_cast<std::size_t>(v)];
    };
    const auto vx = [&](int v) { return GetLE16(w, m.vertexes + 4 * static_cast<std::size_t>(v)); };
    const auto vy = [&](int v) {
        return GetLE16(w, m.vertexes + 4 * static_cast<std::size_t>(v) + 2);
    };
    for (std::size_t i = 0; i < m.nlinedefs; ++i) {
        const Line l = LineAt(w, m, i);
        if ((l.flags & 4) == 0) {
            continue;
        }
        for (int r = 0; r < 8; ++r) {
            for (int c = 0; c < 8; ++c) {
                // The referred tests must come first, since vx and vy read at the vertex index
                // without a range check. A line that crosses or touches a border fails InSquare
                // for one of its ends and is filed nowhere.
                if (!referred(l.v1) || !referred(l.v2) || !InSquare(vx(l.v1), vy(l.v1), c, r) ||
                    !InSquare(vx(l.v2), vy(l.v2), c, r)) {
                    continue;
                }
                SquareParts &s = m.squares[r][c];
                // The empty branch keeps these lines out of innerLines, where CheckDeal would
                // expect a number texture on them.
                if (l.special == 101) {
                } else if (l.special == 97 || l.special == 52) {
                    // Either special marks the line, but CheckDeal accepts only 97 on the 36 inner
                    // squares.
                    s.teleportLine = static_cast<int>(i);
                } else if (l.special == 5) {
                    s.middleLines.push_back(static_cast<int>(i));
                    // Outer squares' middle lines are never dealt, so they may lack a left side.
                    if (l.left >= 0 && static_cast<std::size_t>(l.left) < m.nsidedefs) {
                        s.innerSector =
                            GetLE16(w, m.sidedefs + 30 * static_cast<std::size_t>(l.left) + 28);
                    }
                } else {
                    s.innerLines.push_back(static_cast<int>(i));
                }
            }
        }
    }
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 8; ++c) {
            SquareParts &s = m.squares[r][c];
            // The door is the first sector that shares the tag of the square's first middle line.
            // A square without middle lines keeps its initial doorSector.
            if (!s.middleLines.empty()) {
                const int tag = LineAt(w, m, static_cast<std::size_t>(s.middleLines[0])).tag;
                for (std::size_t k = 0; k < m.nsectors; ++k) {
                    if (GetLE16(w, m.sectors + 26 * k + 24) == tag) {
                        s.doorSector = static_cast<int>(k);
                        break;
                    }
                }
            }
        }
    }
    for (std::size_t i = 0; i < m.nthings; ++i) {
        const std::size_t a = m.things + 10 * i;
        const int type = GetLE16(w, a + 6);
        // These types are passed over so that they cannot take the place of the square's dealt
        // thing; among the others, the last one found in a square stands.
        if (type == 14 || type == 11) {
            continue;
        }
        for (int r = 0; r < 8; ++r) {
            for (int c = 0; c < 8; ++c) {
                if (InSquare(GetLE16(w, a), GetLE16(w, a + 2), c, r)) {
                    m.squares[r][c].thing = static_cast<int>(i);
                }
            }
        }
    }
    return m;
}

// Collects every mismatch instead of stopping at the first. The first pass must finish before the
// rest, because the teleport chain needs the total number of hazards and the neighbour counts need
// the whole hazard table. The 36 inner squares must have their thing, sectors and teleport line,
// as those indexes are used unchecked.
DealReport CheckDeal(const Bytes &w, const std::string &map) {
    const MapView m = ViewMap(w, map);
    DealReport rep;
    // Coordinates are reported column first, although the arrays are indexed row first.
    const auto problem = [&](int c, int r, const std::string &what) {
        rep.problems.push_back("(" + std::to_string(c) + ", " + std::to_string(r) + ") " + what);
    };
    bool hazard[8][8] = {};
    std::map<int, std::pair<int, int>> byTag; // inner-sector tag -> square
    for (int r = 1; r <= 6; ++r) {
        for (int c = 1; c <= 6; ++c) {
            const SquareParts &s = m.squares[r][c];
            const int type = GetLE16(w, m.things + 10 * static_cast<std::size_t>(s.thing) + 6);
            if (type != 16 && type != 2014) {
                problem(c, r, "thing type " + std::to_string(type));
            }
            // An unexpected type is reported above and then treated as safe, so the square is
            // still held to the rules for safe squares.
            hazard[r][c] = type == 16;
            rep.hazards += hazard[r][c] ? 1 : 0;
            const int tag =
                GetLE16(w, m.sectors + 26 * static_cast<std::size_t>(s.innerSector) + 24);
            const int floor = GetLE16(w, m.sectors + 26 * static_cast<std::size_t>(s.doorSector));
            if (hazard[r][c]) {
                // Two hazards with the same tag share one entry, which leaves a gap for the next
                // loop to find: tags 100, 100, 102 with three hazards are reported as 101 missing.
                byTag[tag] = {c, r};
                if (floor != 0) {
                    problem(c, r, "hazard with door floor " + std::to_string(floor));
                }
            } else {
                if (tag != 0) {
                    problem(c, r, "safe square with inner tag " + std::to_string(tag));
                }
                if (floor != 96) {
                    problem(c, r, "safe square with door floor " + std::to_string(floor));
                }
            }
        }
    }
    const int n = rep.hazards;
    // With n hazards, finding all n tags from 100 to 99 + n also proves that none is repeated or
    // out of range.
    for (int k = 0; k < n; ++k) {
        if (byTag.count(100 + k) == 0) {
            rep.problems.push_back("no hazard's inner sector has tag " + std::to_string(100 + k));
        }
    }
    for (int r = 1; r <= 6; ++r) {
        for (int c = 1; c <= 6; ++c) {
            const Line l = LineAt(w, m, static_cast<std::size_t>(m.squares[r][c].teleportLine));
            if (l.special != 97) {
                problem(c, r, "teleport special " + std::to_string(l.special));
            }
            int want = 75;
            if (hazard[r][c]) {
                const int tag = GetLE16(
                    w, m.sectors + 26 * static_cast<std::size_t>(m.squares[r][c].innerSector) + 24);
                // Each hazard leads to the next tag and the last one to 200. With three hazards,
                // 100 wants 101, 101 wants 102, and 102 wants 200 because 102 - 99 = 3. Safe
                // squares keep 75.
                want = tag - 99 == n ? 200 : tag + 1;
            }
            if (l.tag != want) {
                problem(c, r,
                        "teleport tag " + std::to_string(l.tag) + ", want " + std::to_string(want));
            }
        }
    }
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 8; ++c) {
            // The outer ring is counted too, though it never holds a hazard: corner (0, 0) can see
            // only (1, 1), so it shows N0 or N1.
            int around = 0;
            for (int dr = -1; dr <= 1; ++dr) {
                for (int dc = -1; dc <= 1; ++dc) {
                    const int rr = r + dr, cc = c + dc;
                    if ((dr != 0 || dc != 0) && rr >= 0 && rr < 8 && cc >= 0 && cc < 8 &&
                        hazard[rr][cc]) {
                        ++around;
                    }
                }
            }
            const std::string want = hazard[r][c] ? "-" : "N" + std::to_string(around);
            for (int line : m.squares[r][c].innerLines) {
                const Line l = LineAt(w, m, static_cast<std::size_t>(line));
                // Both sides must show the name, so each inner line needs a valid right and left
                // side.
                for (int side : {l.right, l.left}) {
                    const std::size_t at = m.sidedefs + 30 * static_cast<std::size_t>(side) + 20;
                    if (GetName8(w, at) != want) {
                        problem(c, r,
                                "inner line " + std::to_string(line) + " shows " + GetName8(w, at) +
                                    ", want " + want);
                    }
                    // The rest of the 8-byte field must be zero: after "N3" that is six bytes, so
                    // remains of a longer name are reported.
                    for (std::size_t b = at + want.size(); b < at + 8; ++b) {
                        if (w[b] != 0) {
                            problem(c, r, "texture name not NUL-padded");
                        }
                    }
                }
            }
        }
    }
    // A negative countPanel means the map names no panel, and the check is skipped.
    if (m.countPanel >= 0) {
        const std::string shown =
            GetName8(w, m.sidedefs + 30 * static_cast<std::size_t>(m.countPanel) + 20);
        if (shown != "GLCNT" + std::to_string(n)) {
            rep.problems.push_back("the count panel shows " + shown + " for " + std::to_string(n) +
                                   " hazards");
        }
    }
    return rep;
}

// Gives the byte offsets in w that hold dealt values, so a caller can tell them from the rest of
// the file. Being a set, it absorbs fields added twice, such as a sector shared by squares.
std::set<std::size_t> DealFields(const Bytes &w, const std::string &map) {
    const MapView m = ViewMap(w, map);
    std::set<std::size_t> f;
    const auto add = [&](std::size_t at, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) {
            f.insert(at + i);
        }
    };
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 8; ++c) {
            const SquareParts &s = m.squares[r][c];
            for (int line : s.innerLines) {
                const Line l = LineAt(w, m, static_cast<std::size_t>(line));
                add(m.sidedefs + 30 * static_cast<std::size_t>(l.right) + 20, 8);
                add(m.sidedefs + 30 * static_cast<std::size_t>(l.left) + 20, 8);
            }
            // Outer squares contribute only their number textures; their other parts are not dealt
            // and may be absent.
            if (r < 1 || r > 6 || c < 1 || c > 6) {
                continue;
            }
            add(m.sectors + 26 * static_cast<std::size_t>(s.innerSector) + 24, 2);
            add(m.sectors + 26 * static_cast<std::size_t>(s.doorSector), 2);
            // Four bytes cover two neighbouring fields, the special at 6 and the tag at 8.
            add(m.linedefs + 14 * static_cast<std::size_t>(s.teleportLine) + 6, 4);
            add(m.things + 10 * static_cast<std::size_t>(s.thing) + 6, 2);
        }
    }
    if (m.countPanel >= 0) {
        add(m.sidedefs + 30 * static_cast<std::size_t>(m.countPanel) + 20, 8);
    }
    return f;
}

} // namespace testsupport
