// The board level. Squares are 160 units apart; square (c, r) is centred on (160c, 160r).
//
// Play: the player starts in the safe hall south of the board and walks the street that runs
// round the board and along a lane south of each row of vaults. Each inner square is a closed
// vault behind a door on its south side:
//   room  the inner sector, with the number panel, the teleport line and a teleport landing;
//   gate  the door sector, a strip that a floor rises in, between the room and the cage;
//   cage  where the square's thing stands: a Cyberdemon fixed in place, or a health bonus.
// The dealt gate floor is 0 on a hazard square (the cage is open to the room) and 96 on a safe
// one (a wall the player cannot see over). Walking in through the door crosses the middle line,
// whose raise-floor action lifts the gate to the ceiling and seals the cage; the gate lines are
// switches of the same action, so a player teleported into a vault can seal its cage by hand.
// The teleport line across the back of the room is the way out: from a safe square back to the
// hall (tag 75), from a hazard square on to the next hazard's room and from the last one to the
// end room (tag 200), which holds the exit switch. The outer ring squares carry number pillars
// on the street, so the border counts are the player's first clues.
#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "mkgrimloft/mkgrimloft.hpp"
#include "subs/subs.hpp"

namespace mkgrimloft {

namespace {

constexpr int kGrid = 160; // distance between square centres

// Line specials and flags of the Doom map format that the board uses.
constexpr std::int16_t kImpassable = 1, kBlockMonsters = 2, kTwoSided = 4, kLowerUnpegged = 16;
constexpr std::int16_t kDoorOpenWaitClose = 1, kRaiseFloorW1 = 5, kExitS1 = 11, kTeleportWR = 97,
                       kRaiseFloorS1 = 101;
constexpr std::int16_t kPlayer1 = 1, kTeleportDest = 14, kHealthBonus = 2014;
constexpr std::int16_t kAllSkills = 7, kAmbush = 8;
constexpr std::int16_t kSafeTag = 75, kEndTag = 200;
// A tag no sector carries: option lines with tagged specials act on nothing.
constexpr std::int16_t kNoSectorTag = 999;
constexpr int kIndexLimit = 32767; // map records index each other with int16 fields

struct LineAttr {
    std::int16_t special = 0, tag = 0, flags = 0;
    int front = -1;                // sector that must be on the right side, -1 for any
    std::string upper, lower, mid; // texture overrides for both sides
};

// Builds sectors from boundary loops: a loop lists a sector's corners with the sector on the
// right of each step (clockwise around a room, counter-clockwise around a hole). An edge met
// again in the opposite direction by another sector becomes one two-sided line, so the sides
// of every line are consistent by construction.
class Builder {
public:
    Level level;

    std::int16_t V(int x, int y) {
        const auto key = std::make_pair(x, y);
        const auto it = vertexAt_.find(key);
        if (it != vertexAt_.end()) {
            return it->second;
        }
        if (level.vertices.size() >= static_cast<std::size_t>(kIndexLimit)) {
            subs::AssertFail("mkgrimloft", __LINE__, "vertex count <= 32767");
        }
        const auto index = static_cast<std::int16_t>(level.vertices.size());
        level.vertices.push_back({static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)});
        vertexAt_.emplace(key, index);
        return index;
    }

    int AddSector(int floor, int ceiling, const char *floorflat, const char *ceilingflat, int light,
                  int tag, const char *wall) {
        level.sectors.push_back(
            {static_cast<std::int16_t>(floor), static_cast<std::int16_t>(ceiling), floorflat,
             ceilingflat, static_cast<std::int16_t>(light), 0, static_cast<std::int16_t>(tag)});
        walls_.emplace_back(wall);
        return static_cast<int>(level.sectors.size()) - 1;
    }

    std::int16_t AddSide(int sector, const std::string &upper, const std::string &lower,
                         const std::string &mid) {
        level.sidedefs.push_back({0, 0, upper, lower, mid, static_cast<std::int16_t>(sector)});
        return static_cast<std::int16_t>(level.sidedefs.size() - 1);
    }

    void Loop(int sector, const std::vector<std::pair<int, int>> &corners) {
        for (std::size_t i = 0; i < corners.size(); ++i) {
            const auto &a = corners[i];
            const auto &b = corners[(i + 1) % corners.size()];
            edges_.push_back({V(a.first, a.second), V(b.first, b.second), sector});
        }
    }

    void Attr(int x1, int y1, int x2, int y2, const LineAttr &attr) {
        attrs_[Key(V(x1, y1), V(x2, y2))] = attr;
    }

    // A two-sided line inside one sector (a trigger, a sign), drawn from (x1, y1) to (x2, y2).
    void Free(int x1, int y1, int x2, int y2, int sector, std::int16_t special, std::int16_t tag,
              std::int16_t flags, const std::string &mid) {
        const std::int16_t right = AddSide(sector, "-", "-", mid);
        const std::int16_t left = AddSide(sector, "-", "-", mid);
        level.linedefs.push_back({V(x1, y1), V(x2, y2),
                                  static_cast<std::int16_t>(kTwoSided | flags), special, tag, right,
                                  left});
    }

    // Turns the loops given so far into lines, in the order their edges were given.
    void Close() {
        std::map<std::pair<std::int16_t, std::int16_t>, std::size_t> open;
        for (std::size_t i = 0; i < edges_.size(); ++i) {
            const auto key = std::make_pair(edges_[i].a, edges_[i].b);
            if (!open.emplace(key, i).second) {
                subs::AssertFail("mkgrimloft", __LINE__, "each directed edge in one loop");
            }
        }
        std::vector<bool> done(edges_.size(), false);
        for (std::size_t i = 0; i < edges_.size(); ++i) {
            if (done[i]) {
                continue;
            }
            done[i] = true;
            Edge e = edges_[i];
            const auto pair = open.find(std::make_pair(e.b, e.a));
            const auto at = attrs_.find(Key(e.a, e.b));
            const LineAttr attr = at == attrs_.end() ? LineAttr{} : at->second;
            if (pair == open.end() || done[pair->second]) {
                OneSided(e, attr);
                continue;
            }
            done[pair->second] = true;
            Edge other = edges_[pair->second];
            if (attr.front >= 0 && attr.front == other.sector) {
                std::swap(e, other);
            }
            TwoSided(e, other.sector, attr);
        }
        edges_.clear();
    }

private:
    struct Edge {
        std::int16_t a, b;
        int sector;
    };

    static std::pair<std::int16_t, std::int16_t> Key(std::int16_t a, std::int16_t b) {
        return std::minmax(a, b);
    }

    static const std::string &Or(const std::string &chosen, const std::string &fallback) {
        return chosen.empty() ? fallback : chosen;
    }

    void OneSided(const Edge &e, const LineAttr &attr) {
        const std::int16_t side = AddSide(e.sector, "-", "-", Or(attr.mid, walls_[e.sector]));
        level.linedefs.push_back({e.a, e.b, static_cast<std::int16_t>(kImpassable | attr.flags),
                                  attr.special, attr.tag, side, -1});
    }

    // Upper and lower textures go on both sides, so any floor or ceiling that moves shows a wall.
    void TwoSided(const Edge &e, int leftSector, const LineAttr &attr) {
        const std::string none = "-";
        const std::int16_t right = AddSide(e.sector, Or(attr.upper, walls_[e.sector]),
                                           Or(attr.lower, walls_[e.sector]), Or(attr.mid, none));
        const std::int16_t left = AddSide(leftSector, Or(attr.upper, walls_[leftSector]),
                                          Or(attr.lower, walls_[leftSector]), Or(attr.mid, none));
        level.linedefs.push_back({e.a, e.b, static_cast<std::int16_t>(kTwoSided | attr.flags),
                                  attr.special, attr.tag, right, left});
    }

    std::map<std::pair<int, int>, std::int16_t> vertexAt_;
    std::vector<std::string> walls_;
    std::vector<Edge> edges_;
    std::map<std::pair<std::int16_t, std::int16_t>, LineAttr> attrs_;
};

void AddThing(Level &level, int x, int y, int angle, std::int16_t type, std::int16_t flags) {
    level.things.push_back({static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                            static_cast<std::int16_t>(angle), type, flags});
}

bool IsOuter(int c, int r) { return c == 0 || c == 7 || r == 0 || r == 7; }

// The street's edge, 64 units outside the board so that its walls lie in no square.
constexpr int kStreetLow = -144, kStreetHigh = 1264;
// The safe hall opens off the street's south side; the end room lies north, reached only by
// teleport.
constexpr int kHallWest = 480, kHallEast = 640, kHallSouth = -400;
constexpr int kEndSouth = 1328, kEndNorth = 1488;

// Half the side of an outer ring number pillar: its faces are one number texture wide.
constexpr int kPillarHalf = 32;

// A vault's gate tag: unique per inner square, clear of 0, 75, 100 to 134 and 200.
int GateTag(int c, int r) { return 1 + (r - 1) * 6 + (c - 1); }

void BuildVault(Builder &b, int street, int c, int r) {
    const int cx = kGrid * c, cy = kGrid * r;
    auto P = [&](int dx, int dy) { return std::make_pair(cx + dx, cy + dy); };
    const int tag = GateTag(c, r);

    const int room = b.AddSector(0, 128, "FLAT14", "CEIL3_5", 144, 0, "GRAY1");
    const int gate = b.AddSector(96, 128, "CEIL5_1", "CEIL3_5", 144, tag, "METAL");
    const int cage = b.AddSector(0, 128, "FLAT20", "CEIL3_5", 112, 0, "SUPPORT3");
    const int door = b.AddSector(0, 0, "FLAT14", "CEIL3_5", 144, 0, "DOORTRAK");

    // The door's outer face lies on the square's south edge, so it belongs to no square and
    // keeps its door texture: only the middle line, the teleport line and the number panel count.
    b.Loop(door, {P(-56, -80), P(-56, -72), P(-16, -72), P(-16, -80)});
    b.Loop(room, {P(-72, -72), P(-72, 32), P(4, 32), P(4, -72), P(-16, -72), P(-56, -72)});
    b.Loop(gate, {P(4, -72), P(4, 32), P(12, 32), P(12, -72)});
    b.Loop(cage, {P(12, -72), P(12, 32), P(72, 32), P(72, -72)});

    LineAttr face;
    face.special = kDoorOpenWaitClose;
    face.front = street;
    face.upper = "DOOR3";
    b.Attr(cx - 56, cy - 80, cx - 16, cy - 80, face);

    LineAttr middle;
    middle.special = kRaiseFloorW1;
    middle.tag = static_cast<std::int16_t>(tag);
    middle.front = door; // the room is on the left
    middle.upper = "DOOR3";
    b.Attr(cx - 56, cy - 72, cx - 16, cy - 72, middle);

    LineAttr jamb;
    jamb.flags = kLowerUnpegged;
    b.Attr(cx - 56, cy - 80, cx - 56, cy - 72, jamb);
    b.Attr(cx - 16, cy - 80, cx - 16, cy - 72, jamb);

    LineAttr gateSwitch;
    gateSwitch.special = kRaiseFloorS1;
    gateSwitch.tag = static_cast<std::int16_t>(tag);
    gateSwitch.front = room;
    b.Attr(cx + 4, cy - 72, cx + 4, cy + 32, gateSwitch);
    // The cage's side keeps the Cyberdemon off the gate: a monster standing on it would stop
    // the gate floor short of the ceiling.
    gateSwitch.front = cage;
    gateSwitch.flags = kBlockMonsters;
    b.Attr(cx + 12, cy - 72, cx + 12, cy + 32, gateSwitch);

    // Across the back of the room, leaving gaps too narrow to pass: the player walking north
    // crosses it from its front side.
    b.Free(cx - 64, cy + 16, cx - 4, cy + 16, room, kTeleportWR, kSafeTag, 0, "-");
    // The number panel behind the teleport line, facing the door: one whole 64-unit texture,
    // read from the door as the player walks in (or looks in from the lane).
    b.Free(cx - 68, cy + 24, cx - 4, cy + 24, room, 0, 0, kImpassable | kLowerUnpegged, "N0");

    AddThing(b.level, cx - 36, cy - 48, 90, kTeleportDest, kAllSkills);
    // Far enough from the gate that the monster's 80-unit body never overlaps it; pressed
    // against the walls it cannot move, and deaf so it wakes only when it sees the player.
    AddThing(b.level, cx + 56, cy - 20, 180, kHealthBonus, kAllSkills | kAmbush);
}

void BuildBase(Builder &b) {
    const int street = b.AddSector(0, 160, "FLOOR4_8", "CEIL3_5", 160, 0, "BROWN1");
    const int hall = b.AddSector(0, 160, "FLOOR0_1", "CEIL3_5", 192, kSafeTag, "STONE2");
    const int end = b.AddSector(0, 128, "FLOOR7_1", "CEIL5_1", 208, kEndTag, "TEKWALL4");

    b.Loop(street, {{kStreetLow, kStreetLow},
                    {kStreetLow, kStreetHigh},
                    {kStreetHigh, kStreetHigh},
                    {kStreetHigh, kStreetLow},
                    {kHallEast, kStreetLow},
                    {kHallWest, kStreetLow}});
    // Each row of vaults is one solid block in the street, its doors on its south side and a
    // 40-unit lane between it and the next row.
    for (int r = 1; r <= 6; ++r) {
        const int south = kGrid * r - 80, north = kGrid * r + 40;
        std::vector<std::pair<int, int>> hole{{80, south}};
        for (int c = 1; c <= 6; ++c) {
            hole.emplace_back(kGrid * c - 56, south);
            hole.emplace_back(kGrid * c - 16, south);
        }
        hole.insert(hole.end(), {{1040, south}, {1040, north}, {80, north}});
        b.Loop(street, hole);
    }
    b.Loop(hall, {{kHallWest, kHallSouth},
                  {kHallWest, kStreetLow},
                  {kHallEast, kStreetLow},
                  {kHallEast, kHallSouth}});
    b.Loop(end, {{kHallWest, kEndSouth},
                 {kHallWest, kEndNorth},
                 {544, kEndNorth},
                 {576, kEndNorth},
                 {kHallEast, kEndNorth},
                 {kHallEast, kEndSouth}});
    LineAttr exitSwitch;
    exitSwitch.special = kExitS1;
    exitSwitch.mid = "SW1COMM";
    b.Attr(544, kEndNorth, 576, kEndNorth, exitSwitch);

    for (int r = 1; r <= 6; ++r) {
        for (int c = 1; c <= 6; ++c) {
            BuildVault(b, street, c, r);
        }
    }
    b.Close();

    // Number pillars on the outer ring: the counts of the border squares' inner neighbours.
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 8; ++c) {
            if (!IsOuter(c, r)) {
                continue;
            }
            // Faces as wide as the texture, so each shows the whole number; lower unpegged sets
            // it on the floor under the street's higher ceiling.
            const int x = kGrid * c, y = kGrid * r, h = kPillarHalf;
            constexpr std::int16_t kFlags = kImpassable | kLowerUnpegged;
            b.Free(x - h, y - h, x - h, y + h, street, 0, 0, kFlags, "N0");
            b.Free(x - h, y + h, x + h, y + h, street, 0, 0, kFlags, "N0");
            b.Free(x + h, y + h, x + h, y - h, street, 0, 0, kFlags, "N0");
            b.Free(x + h, y - h, x - h, y - h, street, 0, 0, kFlags, "N0");
        }
    }

    AddThing(b.level, (kHallWest + kHallEast) / 2, kHallSouth + 48, 90, kPlayer1, kAllSkills);
    AddThing(b.level, (kHallWest + kHallEast) / 2, kStreetLow - 96, 90, kTeleportDest, kAllSkills);
    AddThing(b.level, (kHallWest + kHallEast) / 2, kEndSouth + 48, 90, kTeleportDest, kAllSkills);
}

// Specials a square would record, so that a line wrongly counted would change the analysis.
constexpr std::int16_t kOptionSpecials[] = {0, kRaiseFloorW1, kTeleportWR, 52, kRaiseFloorS1};

void StreetLine(Builder &b, int x1, int y1, int x2, int y2, int n) {
    const std::int16_t special = kOptionSpecials[n % 5];
    b.Free(x1, y1, x2, y2, 0, special, special == 0 ? 0 : kNoSectorTag, 0, "-");
}

// Two-sided street lines, each from one square into the next, in the open rows and columns.
void AddCrossingLines(Builder &b) {
    int n = 0;
    for (int c = 0; c < 7; ++c) {
        StreetLine(b, kGrid * c + 40, -60, kGrid * c + 120, -60, n++);
        StreetLine(b, kGrid * c + 40, 1180, kGrid * c + 120, 1180, n++);
    }
    for (int r = 0; r < 7; ++r) {
        StreetLine(b, -60, kGrid * r + 40, -60, kGrid * r + 120, n++);
        StreetLine(b, 1180, kGrid * r + 40, 1180, kGrid * r + 120, n++);
    }
    // Along the lanes between the rows of vaults.
    for (int r = 1; r <= 5; ++r) {
        for (int c = 1; c <= 5; ++c) {
            StreetLine(b, kGrid * c + 40, kGrid * r + 60, kGrid * c + 120, kGrid * r + 60, n++);
        }
    }
}

// Street lines ending on a square's edge, and short ones lying along an edge.
void AddEdgeLines(Builder &b) {
    int n = 0;
    for (int c = 0; c < 7; ++c) {
        const int edge = kGrid * c + 80;
        StreetLine(b, edge, -30, edge - 24, -30, n++);
        StreetLine(b, edge, -50, edge, -40, n++);
        StreetLine(b, edge - 24, 1150, edge, 1150, n++);
        StreetLine(b, edge, 1120, edge, 1100, n++);
    }
    for (int r = 0; r < 7; ++r) {
        const int edge = kGrid * r + 80;
        StreetLine(b, -30, edge, -30, edge + 20, n++);
        StreetLine(b, 1150, edge - 20, 1150, edge, n++);
    }
}

void AddStrayVertices(Level &level) {
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 8; ++c) {
            level.vertices.push_back({static_cast<std::int16_t>(kGrid * c - 77),
                                      static_cast<std::int16_t>(kGrid * r + 3)});
            level.vertices.push_back({static_cast<std::int16_t>(kGrid * c + 31),
                                      static_cast<std::int16_t>(kGrid * r + 77)});
        }
    }
}

// A lattice of two-sided lines in a closed annex east of the board. Neighbouring lines share
// their vertices and every line shares one pair of sidedefs, so even 30,000 lines stay within
// the int16 indices of the map format.
void AddExtraLines(Builder &b, int count) {
    const int room = kIndexLimit - static_cast<int>(b.level.linedefs.size()) - 4;
    count = std::min(count, room);
    if (count <= 0) {
        return;
    }
    int k = 2;
    while (2 * k * (k - 1) < count) {
        ++k;
    }
    constexpr int kStep = 16, kWest = 1400, kSouth = 0;
    const int east = kWest + kStep * (k - 1), north = kSouth + kStep * (k - 1);
    const int annex = b.AddSector(0, 128, "FLOOR4_8", "CEIL3_5", 160, 0, "BROWN1");
    b.Loop(annex, {{kWest - kStep, kSouth - kStep},
                   {kWest - kStep, north + kStep},
                   {east + kStep, north + kStep},
                   {east + kStep, kSouth - kStep}});
    b.Close();
    const std::int16_t right = b.AddSide(annex, "-", "-", "-");
    const std::int16_t left = b.AddSide(annex, "-", "-", "-");
    int made = 0;
    auto add = [&](int x1, int y1, int x2, int y2) {
        if (made++ < count) {
            b.level.linedefs.push_back({b.V(x1, y1), b.V(x2, y2), kTwoSided, 0, 0, right, left});
        }
    };
    for (int j = 0; j < k && made < count; ++j) {
        for (int i = 0; i < k && made < count; ++i) {
            const int x = kWest + kStep * i, y = kSouth + kStep * j;
            if (i + 1 < k) {
                add(x, y, x + kStep, y);
            }
            if (j + 1 < k) {
                add(x, y, x, y + kStep);
            }
        }
    }
}

} // namespace

Level BuildBoard(const BoardOptions &options) {
    Builder b;
    BuildBase(b);
    // The variations only append, so every record of the plain board keeps its index.
    if (options.crossingLines) {
        AddCrossingLines(b);
    }
    if (options.edgeVertices) {
        AddEdgeLines(b);
    }
    if (options.extraLines > 0) {
        AddExtraLines(b, options.extraLines);
    }
    if (options.strayVertices) {
        AddStrayVertices(b.level);
    }
    return std::move(b.level);
}

} // namespace mkgrimloft
