// The board level. Squares are 160 units apart; square (c, r) is centred on (160c, 160r).
//
// Play: the player starts in the hall south of the board, before the rules sign, and walks the
// street that runs round the board and three lanes between its rows. Each inner square is a
// vault off a lane: a door under a lintel, a portal behind it, and a sealed room that holds the
// square's number panel, its thing (a health bonus or a Cyberdemon), its teleport line and the
// chain's landing.
//   Nothing outside tells the vaults apart. The door opens with the use key onto the portal,
//   which is the same in every vault; its teleport line is the point of no return and puts the
//   player on the pad in the room. A player who turns back in the portal has changed nothing.
//   Off the pad the square's bar drops; the passage out crosses the gate line, the line that
//   raises the lintel (bringing the number plate into view from the lane for good) and the
//   square's teleport line. There is no other way out of a room.
//   A safe room: the number, the bonus, and the teleport line back to the hall (tag 75).
//   A hazard room: the Cyberdemon, deaf, wakes when it sees the player on the pad; a line only
//   monsters cannot cross keeps it in its pen, where it has room to move and so to fire. Its
//   teleport line leads on to the next hazard's room and the last to the end room (tag 200),
//   whose floor burns until the player dies: a lost game ends there.
// The deal's door sector is a bar in a sealed closet far from the board: up (96) on a safe
// square, down (0) on a hazard. The exit gate is another sector that borders every bar; each
// vault's gate line sinks the gate to its highest neighbour (plus 8) at four units a tic, so
// the gate opens, whole, only once every bar is down: once every safe vault has been entered.
// The outer ring squares carry number pillars on the street, the player's first clues.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "mkgrimloft/layout.hpp"
#include "mkgrimloft/mkgrimloft.hpp"
#include "randomizer/board_format.hpp"
#include "subs/assert.hpp"
#include "subs/maprecords.hpp"

namespace mkgrimloft {

namespace {

// Values of the Doom map format that the board uses.
using subs::kAllSkills;
using subs::kAmbush;
using subs::kBlazingDoorRaiseDR;
using subs::kBlockMonsters;
using subs::kBurningFloor;
using subs::kExitW1;
using subs::kHealthBonus;
using subs::kImpassable;
using subs::kLightOffSR;
using subs::kLightOnSR;
using subs::kLowerUnpegged;
using subs::kPlayer1Start;
using subs::kRaiseCeilingW1;
using subs::kTeleportDestination;
using subs::kTurboLowerWR;
using subs::kTwoSided;
// The line roles, tags and floors that grimloft reads and deals.
using randomizer::CountTextName;
using randomizer::kClosedDoorFloor;
using randomizer::kEndTag;
using randomizer::kExitSpecial;
using randomizer::kMiddleSpecial;
using randomizer::kOuterSpecial;
using randomizer::kSafeTag;
using randomizer::kTeleportSpecial;
constexpr int kIndexLimit = 32767; // map records index each other with int16 fields

struct LineAttr {
    std::int16_t special = 0, tag = 0, flags = 0;
    int front = -1;                        // sector that must be on the right side, -1 for any
    std::string upper, lower, mid;         // texture overrides for both sides
    std::int16_t xoffset = 0, yoffset = 0; // both sides' texture offsets
};

using Corner = std::pair<int, int>;

// A two-sided line standing inside one sector rather than between two: a trigger, a sign, a
// pillar's face. Its front faces the right of from -> to; both sides show mid.
struct FreeLine {
    Corner from, to;
    int sector = 0;
    std::int16_t special = 0;
    std::int16_t tag = 0;
    std::int16_t flags = 0;
    std::string mid = "-";
};

// Builds sectors from boundary loops: a loop lists a sector's corners with the sector on the
// right of each step (clockwise around a room, counter-clockwise around a hole). An edge met
// again in the opposite direction by another sector becomes one two-sided line, so the sides
// of every line are consistent by construction.
class Builder {
public:
    Level level;

    // The index of the vertex at (x, y), added the first time a line or loop needs it.
    std::int16_t VertexAt(int x, int y) {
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
        subs::MapSector s{};
        s.floorheight = static_cast<std::int16_t>(floor);
        s.ceilingheight = static_cast<std::int16_t>(ceiling);
        subs::SetName(s.floorflat, floorflat);
        subs::SetName(s.ceilingflat, ceilingflat);
        s.light = static_cast<std::int16_t>(light);
        s.tag = static_cast<std::int16_t>(tag);
        level.sectors.push_back(s);
        walls_.emplace_back(wall);
        return static_cast<int>(level.sectors.size()) - 1;
    }

    std::int16_t AddSide(int sector, const std::string &upper, const std::string &lower,
                         const std::string &mid) {
        subs::MapSidedef s{};
        subs::SetName(s.uppertex, upper);
        subs::SetName(s.lowertex, lower);
        subs::SetName(s.middletex, mid);
        s.sector = static_cast<std::int16_t>(sector);
        level.sidedefs.push_back(s);
        return static_cast<std::int16_t>(level.sidedefs.size() - 1);
    }

    void Loop(int sector, const std::vector<std::pair<int, int>> &corners) {
        for (std::size_t i = 0; i < corners.size(); ++i) {
            const auto &a = corners[i];
            const auto &b = corners[(i + 1) % corners.size()];
            edges_.push_back({VertexAt(a.first, a.second), VertexAt(b.first, b.second), sector});
        }
    }

    void Attr(int x1, int y1, int x2, int y2, const LineAttr &attr) {
        attrs_[Key(VertexAt(x1, y1), VertexAt(x2, y2))] = attr;
    }

    // A two-sided line inside one sector (a trigger, a sign).
    void AddFreeLine(const FreeLine &line) {
        const std::int16_t right = AddSide(line.sector, "-", "-", line.mid);
        const std::int16_t left = AddSide(line.sector, "-", "-", line.mid);
        level.linedefs.push_back({VertexAt(line.from.first, line.from.second),
                                  VertexAt(line.to.first, line.to.second),
                                  static_cast<std::int16_t>(kTwoSided | line.flags), line.special,
                                  line.tag, right, left});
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
        level.sidedefs[static_cast<std::size_t>(side)].xoffset = attr.xoffset;
        level.sidedefs[static_cast<std::size_t>(side)].yoffset = attr.yoffset;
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
        for (const std::int16_t side : {right, left}) {
            level.sidedefs[static_cast<std::size_t>(side)].xoffset = attr.xoffset;
            level.sidedefs[static_cast<std::size_t>(side)].yoffset = attr.yoffset;
        }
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

bool IsOuter(int c, int r) {
    return c < kFieldFirst || c > kFieldLast || r < kFieldFirst || r > kFieldLast;
}

// Half the side of an outer ring number pillar: its faces are one number texture wide.
constexpr int kPillarHalf = 32;
// A pillar's centre on the street: outer squares next to the board keep it clear of the rooms.
int PillarCentre(int i) {
    constexpr int kOut = kSquareHalf / 2; // halfway from the square's centre to the board's edge
    return i == 0 ? -kOut : i == kBoardSize - 1 ? kSquareSpacing * i + kOut : kSquareSpacing * i;
}

// Draws one vault from its own frame: x' along the lane from the reference wall, y' from the
// lane's wall inward. The frame turns, never mirrors, so loops listed clockwise stay clockwise.
class VaultDraw {
public:
    VaultDraw(Builder &b, int c, int r) : b_(b), f_(Frame(c, r)) {}

    Corner P(int xl, int yl) const { return {f_.X(xl), f_.Y(yl)}; }

    void Loop(int sector, const std::vector<Corner> &local) {
        std::vector<Corner> corners;
        for (const Corner &c : local) {
            corners.push_back(P(c.first, c.second));
        }
        b_.Loop(sector, corners);
    }

    void Attr(int x1, int y1, int x2, int y2, const LineAttr &attr) {
        b_.Attr(f_.X(x1), f_.Y(y1), f_.X(x2), f_.Y(y2), attr);
    }

    // A line inside one sector, its ends in the vault's frame: its front faces the right.
    void AddFreeLine(FreeLine line) {
        line.from = P(line.from.first, line.from.second);
        line.to = P(line.to.first, line.to.second);
        b_.AddFreeLine(line);
    }

    void Thing(int xl, int yl, int angle, std::int16_t type, std::int16_t flags) {
        AddThing(b_.level, f_.X(xl), f_.Y(yl), f_.Angle(angle), type, flags);
    }

private:
    Builder &b_;
    VaultFrame f_;
};

void BuildVault(Builder &b, int street, int c, int r) {
    VaultDraw v(b, c, r);
    const int W = kRoomWidth, B = kRoomBackY;
    const int bar = BarTag(c, r);

    const int lintel = b.AddSector(0, kLintelCeiling, kLintelFlat, "CEIL3_5", kLintelLight,
                                   PlateTag(c, r), "BROWN1");
    const int door = b.AddSector(0, 0, "FLAT14", "CEIL3_5", 160, 0, "DOORTRAK");
    const int portal = b.AddSector(0, kPortalCeiling, "GATE3", "CEIL3_5", 160, 0, "STARTAN3");
    const int F = kRoomFloor, C = kRoomFloor + kRoomHeight;
    const int room = b.AddSector(F, C, "FLAT14", "CEIL3_5", 160, 0, "STARTAN3");
    const int pad = b.AddSector(F, C, "GATE1", "CEIL3_5", 160, EntryTag(c, r), "STARTAN3");
    const int recess = b.AddSector(F, C, "FLAT14", "CEIL3_5", 160, 0, "STARTAN3");
    // The thing never sees a player on the pad, so whatever it is, the player who lands there
    // sees it first, for as long as they stay; it wakes once they step off.
    b.level.unseen.emplace_back(room, pad);

    // The portal's east wall is the door's east jamb carried on.
    static_assert(kPortalX1 == kDoorX1);
    const int d0 = kDoorX0, d1 = kDoorX1, dd = kDoorDepth;
    v.Loop(lintel, {{d0, -kLintelDepth}, {d0, kPlateY0}, {d0, 0}, {d1, 0}, {d1, -kLintelDepth}});
    v.Loop(door, {{d0, 0}, {d0, dd}, {d1, dd}, {d1, 0}});
    v.Loop(portal, {{0, dd},
                    {0, kEntryY},
                    {0, kPortalY1},
                    {kPortalX1, kPortalY1},
                    {kPortalX1, kEntryY},
                    {kPortalX1, dd},
                    {d0, dd}});
    v.Loop(pad, {{0, kRoomFrontY}, {0, kPadY1}, {kPadX1, kPadY1}, {kPadX1, kRoomFrontY}});
    v.Loop(room, {{0, kPadY1},
                  {0, kPassageY},
                  {0, kPlateLineY},
                  {0, kNotchY},
                  {kNotchX, kNotchY},
                  {kNotchX, kTeleportY},
                  {kNotchX, B},
                  {kSlotX0, B},
                  {kSlotX0, kTeleportY},
                  {kSlotX0, kPlateLineY},
                  {kSlotX0, kPassageY},
                  {kSlotX1, kPassageY},
                  {kSlotX1, B},
                  {W, B},
                  {W, kPanelY1},
                  {W, kPanelY0},
                  {W, kRoomEastFrontY},
                  {kPenX, kRoomEastFrontY},
                  {kRoomEastX, kRoomEastFrontY},
                  {kRoomEastX, kRoomFrontY},
                  {kPadX1, kRoomFrontY},
                  {kPadX1, kPadY1}});
    v.Loop(
        recess,
        {{W, kPanelY0}, {W, kPanelY1}, {W + kPanelRecess, kPanelY1}, {W + kPanelRecess, kPanelY0}});

    // The plate: the lintel's side at x' kDoorX0, in its square, across the vault's half of the
    // lane, so that it faces along the lane both ways. The lintel's low ceiling holds its number
    // under the floor until the plate line raises it. The rest of the lintel's edge lies on the
    // lane's middle line, in no square.
    LineAttr plate;
    plate.front = street;
    plate.mid = CountTextName[0];
    plate.xoffset = kPlateColumnOffset;
    plate.yoffset = kPlateRowOffset;
    v.Attr(d0, kPlateY0, d0, 0, plate);
    // The door's faces lie in the square too: their numbers hang out of reach of any opening.
    const auto face = [](int front) {
        LineAttr a;
        a.special = kBlazingDoorRaiseDR;
        a.front = front;
        a.upper = "DOOR3";
        a.mid = CountTextName[0];
        a.yoffset = kHiddenRowOffset;
        return a;
    };
    v.Attr(d0, 0, d1, 0, face(lintel));
    v.Attr(d0, dd, d1, dd, face(portal)); // used from the portal: the way back to the lane
    LineAttr jamb;
    jamb.flags = kLowerUnpegged;
    v.Attr(d0, 0, d0, dd, jamb);
    v.Attr(d1, 0, d1, dd, jamb);
    // Off the pad: both ways drop the bar. The east side is the square's middle line (the
    // inner sector on its left); the north side reaches the reference wall, so it is no
    // square's.
    LineAttr drop;
    drop.special = kMiddleSpecial;
    drop.tag = static_cast<std::int16_t>(bar);
    drop.front = pad;
    v.Attr(kPadX1, kRoomFrontY, kPadX1, kPadY1, drop);
    v.Attr(0, kPadY1, kPadX1, kPadY1, drop);
    LineAttr panel;
    panel.front = room;
    panel.flags = kImpassable | kLowerUnpegged;
    panel.mid = CountTextName[0];
    v.Attr(W, kPanelY0, W, kPanelY1, panel);

    // The point of no return: the portal's teleport line, from the reference wall across, so
    // that it belongs to no square; its front faces the door.
    v.AddFreeLine({.from = {0, kEntryY},
                   .to = {kPortalX1, kEntryY},
                   .sector = portal,
                   .special = kTeleportSpecial,
                   .tag = static_cast<std::int16_t>(EntryTag(c, r))});
    // The pen, open to the player only: the outer-line special keeps it out of the number lines.
    v.AddFreeLine({.from = {kPenX, kRoomEastFrontY},
                   .to = {kPenX, kPassageY},
                   .sector = room,
                   .special = kOuterSpecial,
                   .tag = kNoSectorTag,
                   .flags = kBlockMonsters});
    // The passage's lines, each from the reference wall to the slot: no square's.
    v.AddFreeLine({.from = {0, kPassageY},
                   .to = {kSlotX0, kPassageY},
                   .sector = room,
                   .special = kTurboLowerWR,
                   .tag = kGateTag});
    v.AddFreeLine({.from = {0, kPlateLineY},
                   .to = {kSlotX0, kPlateLineY},
                   .sector = room,
                   .special = kRaiseCeilingW1,
                   .tag = static_cast<std::int16_t>(PlateTag(c, r))});
    // The square's teleport line, its front toward the pad; monsters cannot cross it.
    v.AddFreeLine({.from = {kNotchX, kTeleportY},
                   .to = {kSlotX0, kTeleportY},
                   .sector = room,
                   .special = kTeleportSpecial,
                   .tag = kSafeTag,
                   .flags = kBlockMonsters});

    v.Thing(kPadLandingX, kPadLandingY, 0, kTeleportDestination, kAllSkills);
    v.Thing(kPathX, kChainLandingY, 90, kTeleportDestination, kAllSkills);
    // Facing the pad and deaf: it wakes only when it sees the player.
    v.Thing(kThingX, kThingY, 180, kHealthBonus, kAllSkills | kAmbush);
}

// The street with its lanes: one sector round and between the vault bands, each band a hole
// whose lane walls are broken by each vault's lintel.
void StreetHoles(Builder &b, int street) {
    // Bands of rooms between the lanes: rows (1), (2, 3), (4, 5), (6).
    static_assert(kLanes == 3, "four bands between and beside three lanes: kFieldSize");
    struct Band {
        int south, north;
        int southRow, northRow; // rows whose doors open on the band's south and north sides
    };
    const Band bands[] = {
        {kSquareSpacing * kFieldFirst - kSquareHalf, kFirstLaneY - kLaneHalf, 0, 1},
        {kFirstLaneY + kLaneHalf, kFirstLaneY + kLanePitch - kLaneHalf, 2, 3},
        {kFirstLaneY + kLanePitch + kLaneHalf, kFirstLaneY + 2 * kLanePitch - kLaneHalf, 4, 5},
        {kFirstLaneY + 2 * kLanePitch + kLaneHalf, kSquareSpacing * kFieldLast + kSquareHalf, 6,
         0}};
    // From the west wall of the westmost north-of-lane room to the east wall of the eastmost
    // south-of-lane one, a unit clear of both.
    const int x0 = kSquareSpacing * kFieldFirst - kVaultShift - 1,
              x1 = kSquareSpacing * kFieldLast + kVaultShift + 1;
    // Along a band's side in the direction of travel: each vault's lintel juts into the lane,
    // and its two flag switches follow it on the wall.
    const auto doorways = [&b](std::vector<Corner> &hole, int c, int row) {
        const VaultFrame f = Frame(c, row);
        const int k = kSwitchWidth;
        for (const auto &[xl, yl] : std::vector<Corner>{{kDoorX0, 0},
                                                        {kDoorX0, kPlateY0},
                                                        {kDoorX0, -kLintelDepth},
                                                        {kDoorX1, -kLintelDepth},
                                                        {kDoorX1, 0},
                                                        {kFlagSwitchX0, 0},
                                                        {kFlagSwitchX0 + k, 0},
                                                        {kClearSwitchX0, 0},
                                                        {kClearSwitchX0 + k, 0}}) {
            hole.emplace_back(f.X(xl), f.Y(yl));
        }
        LineAttr flag;
        flag.tag = static_cast<std::int16_t>(PlateTag(c, row));
        flag.mid = kFlagSwitchTexture;
        flag.xoffset = 16; // the switch plate, in the middle of the texture, at hand's height
        flag.flags = kLowerUnpegged;
        flag.special = kLightOffSR;
        b.Attr(f.X(kFlagSwitchX0), f.Y(0), f.X(kFlagSwitchX0 + k), f.Y(0), flag);
        flag.special = kLightOnSR;
        flag.mid = kClearSwitchTexture;
        b.Attr(f.X(kClearSwitchX0), f.Y(0), f.X(kClearSwitchX0 + k), f.Y(0), flag);
    };
    for (const Band &band : bands) {
        // Counter-clockwise round the hole: west to east along the south side, back along the
        // north side.
        std::vector<Corner> hole{{x0, band.south}};
        for (int c = kFieldFirst; c <= kFieldLast && band.southRow != 0; ++c) {
            doorways(hole, c, band.southRow);
        }
        hole.emplace_back(x1, band.south);
        hole.emplace_back(x1, band.north);
        for (int c = kFieldLast; c >= kFieldFirst && band.northRow != 0; --c) {
            doorways(hole, c, band.northRow);
        }
        hole.emplace_back(x0, band.north);
        b.Loop(street, hole);
    }
}

void BuildBars(Builder &b, int gate) {
    const int base = b.AddSector(0, 128, "FLAT20", "CEIL3_5", 0, 0, "SUPPORT3");
    const int x0 = kClosetX, y0 = kClosetY, n = kFieldSquares;
    const int x1 = x0 + n * kBarWidth;
    std::vector<Corner> baseLoop{{x0, y0}, {x0, y0 + kBarDepth}};
    std::vector<Corner> gateLoop{{x0, y0 + 2 * kBarDepth},
                                 {x0, y0 + 3 * kBarDepth},
                                 {x1, y0 + 3 * kBarDepth},
                                 {x1, y0 + 2 * kBarDepth}};
    // Both edges along the bars stop at every bar's corner, so each bar borders both.
    for (int i = 1; i <= n; ++i) {
        baseLoop.emplace_back(x0 + i * kBarWidth, y0 + kBarDepth);
        if (i < n) {
            gateLoop.emplace_back(x1 - i * kBarWidth, y0 + 2 * kBarDepth);
        }
    }
    baseLoop.emplace_back(x1, y0);
    b.Loop(base, baseLoop);
    b.Loop(gate, gateLoop);
    for (int i = 0; i < n; ++i) {
        const int c = kFieldFirst + i % kFieldSize, r = kFieldFirst + i / kFieldSize;
        // Up until dealt: the deal sets it to 0 or 96. The ceiling under the floor is what
        // drops it in one tic (a floor raised to a lower ceiling lands there at once).
        const int bar = b.AddSector(kClosedDoorFloor, kBarCeiling, "FLAT20", "CEIL3_5", 0,
                                    BarTag(c, r), "SUPPORT3");
        const int bx = x0 + i * kBarWidth;
        b.Loop(bar, {{bx, y0 + kBarDepth},
                     {bx, y0 + 2 * kBarDepth},
                     {bx + kBarWidth, y0 + 2 * kBarDepth},
                     {bx + kBarWidth, y0 + kBarDepth}});
    }
}

// The count panel's window, off the hall's east wall between kCountPanelSouth and
// kCountPanelNorth (the hall's loop has those corners): its back wall shows the default count
// until the first deal writes the count dealt.
void DrawCountPanel(Builder &b) {
    const int window = b.AddSector(kCountPanelSill, kCountPanelSill + kCountPanelHeight, "FLAT20",
                                   "FLAT20", 192, 0, "STONE2");
    const int x0 = kHallEast, x1 = kHallEast + kCountPanelDepth;
    b.Loop(window, {{x0, kCountPanelSouth},
                    {x0, kCountPanelNorth},
                    {x1, kCountPanelNorth},
                    {x1, kCountPanelSouth}});
    LineAttr back;
    back.mid = randomizer::CountPanelTexture(randomizer::kDefaultCybers);
    b.Attr(x1, kCountPanelNorth, x1, kCountPanelSouth, back);
}

// The sidedef of the count panel's back wall, once the loops are lines.
int CountPanelSide(Builder &b) {
    const std::int16_t from = b.VertexAt(kHallEast + kCountPanelDepth, kCountPanelNorth);
    const std::int16_t to = b.VertexAt(kHallEast + kCountPanelDepth, kCountPanelSouth);
    for (const subs::MapLinedef &l : b.level.linedefs) {
        if (l.startvertex == from && l.endvertex == to) {
            return l.rightside;
        }
    }
    subs::AssertFail("mkgrimloft", __LINE__, "the count panel's back wall is a line");
    return -1;
}

void BuildBase(Builder &b) {
    const int street =
        b.AddSector(0, kStreetCeiling, "FLOOR4_8", "CEIL3_5", kLaneLight, kSafeTag, "BROWN1");
    // As high as the rules sign.
    const int hall = b.AddSector(0, 128, "FLOOR0_1", "CEIL3_5", 192, 0, "STONE2");
    const int corridor = b.AddSector(0, 128, "FLOOR0_1", "CEIL3_5", 176, 0, "STONE2");
    const int gate = b.AddSector(kGateFloor, 128, "FLAT20", "CEIL3_5", 176, kGateTag, "SUPPORT3");
    const int end = b.AddSector(0, 128, "NUKAGE1", "CEIL5_1", 208, kEndTag, "TEKWALL4");
    b.level.sectors[static_cast<std::size_t>(end)].special = kBurningFloor;

    b.Loop(street, {{kStreetLow, kStreetLow},
                    {kStreetLow, kStreetHigh},
                    {kStreetHigh, kStreetHigh},
                    {kStreetHigh, kStreetLow},
                    {kHallEast, kStreetLow},
                    {kHallWest, kStreetLow}});
    StreetHoles(b, street);
    const int cy = kHallLandingY, ch = kCorridorHalf;
    // The rules sign: one panel before the start, facing it, and one on the wall to its right.
    const int signSouthWest = (kHallWest + kHallEast) / 2 - 128, signWestSouth = kHallSouth + 32;
    b.Loop(hall, {{kHallWest, kHallSouth},
                  {kHallWest, signWestSouth},
                  {kHallWest, signWestSouth + 256},
                  {kHallWest, kStreetLow},
                  {kHallEast, kStreetLow},
                  {kHallEast, cy + ch},
                  {kHallEast, cy - ch},
                  {kHallEast, kCountPanelNorth},
                  {kHallEast, kCountPanelSouth},
                  {kHallEast, kHallSouth},
                  {signSouthWest + 256, kHallSouth},
                  {signSouthWest, kHallSouth}});
    LineAttr sign;
    sign.mid = std::string(kSignTexturePrefix).append("1");
    b.Attr(signSouthWest + 256, kHallSouth, signSouthWest, kHallSouth, sign);
    sign.mid = std::string(kSignTexturePrefix).append("2");
    b.Attr(kHallWest, signWestSouth, kHallWest, signWestSouth + 256, sign);
    DrawCountPanel(b);
    const int gw = kGateWestX, ge = kGateWestX + kGateDepth;
    // The walls stop where the exit line meets them.
    const int xx = kExitLineX;
    b.Loop(corridor, {{kHallEast, cy - ch}, {kHallEast, cy + ch}, {gw, cy + ch}, {gw, cy - ch}});
    b.Loop(gate, {{gw, cy - ch}, {gw, cy + ch}, {ge, cy + ch}, {ge, cy - ch}});
    b.Loop(corridor, {{ge, cy - ch},
                      {ge, cy + ch},
                      {xx, cy + ch},
                      {kExitEndX, cy + ch},
                      {kExitEndX, cy - ch},
                      {xx, cy - ch}});
    b.Loop(end, {{kHallWest + 80, kEndSouth},
                 {kHallWest + 80, kEndNorth},
                 {kHallEast - 80, kEndNorth},
                 {kHallEast - 80, kEndSouth}});
    LineAttr gateFace;
    gateFace.lower = "SUPPORT3";
    b.Attr(gw, cy - ch, gw, cy + ch, gateFace);
    b.Attr(ge, cy - ch, ge, cy + ch, gateFace);
    BuildBars(b, gate);

    for (int r = kFieldFirst; r <= kFieldLast; ++r) {
        for (int c = kFieldFirst; c <= kFieldLast; ++c) {
            BuildVault(b, street, c, r);
        }
    }
    b.Close();
    b.level.countPanel = CountPanelSide(b);

    b.AddFreeLine(
        {.from = {xx, cy - ch}, .to = {xx, cy + ch}, .sector = corridor, .special = kExitW1});

    // Number pillars on the outer ring: the counts of the border squares' inner neighbours.
    for (int r = 0; r < kBoardSize; ++r) {
        for (int c = 0; c < kBoardSize; ++c) {
            if (!IsOuter(c, r)) {
                continue;
            }
            // Faces as wide as the texture, so each shows the whole number; lower unpegged sets
            // it on the floor under the street's higher ceiling.
            const int x = PillarCentre(c), y = PillarCentre(r), h = kPillarHalf;
            constexpr std::int16_t kFlags = kImpassable | kLowerUnpegged;
            const char *const undealt = CountTextName[0];
            b.AddFreeLine({.from = {x - h, y - h},
                           .to = {x - h, y + h},
                           .sector = street,
                           .flags = kFlags,
                           .mid = undealt});
            b.AddFreeLine({.from = {x - h, y + h},
                           .to = {x + h, y + h},
                           .sector = street,
                           .flags = kFlags,
                           .mid = undealt});
            b.AddFreeLine({.from = {x + h, y + h},
                           .to = {x + h, y - h},
                           .sector = street,
                           .flags = kFlags,
                           .mid = undealt});
            b.AddFreeLine({.from = {x + h, y - h},
                           .to = {x - h, y - h},
                           .sector = street,
                           .flags = kFlags,
                           .mid = undealt});
        }
    }

    const Point landing = HallLanding();
    AddThing(b.level, landing.x, landing.y, kStartAngle, kPlayer1Start, kAllSkills);
    const Point back = ReturnLanding();
    AddThing(b.level, back.x, back.y, kReturnAngle, kTeleportDestination, kAllSkills);
    const Point endLanding = EndRoomLanding();
    AddThing(b.level, endLanding.x, endLanding.y, 90, kTeleportDestination, kAllSkills);
}

// Specials a square would record, so that a line wrongly counted would change the analysis.
constexpr std::int16_t kOptionSpecials[] = {0, kMiddleSpecial, kTeleportSpecial, kExitSpecial,
                                            kOuterSpecial};

void StreetLine(Builder &b, int x1, int y1, int x2, int y2, int n) {
    const std::int16_t special = kOptionSpecials[n % 5];
    b.AddFreeLine({.from = {x1, y1},
                   .to = {x2, y2},
                   .sector = 0,
                   .special = special,
                   .tag = static_cast<std::int16_t>(special == 0 ? 0 : kNoSectorTag)});
}

// Two-sided street lines, each from one square into the next, in the open rows and columns.
void AddCrossingLines(Builder &b) {
    int n = 0;
    for (int c = 0; c + 1 < kBoardSize; ++c) {
        StreetLine(b, kSquareSpacing * c + 40, -60, kSquareSpacing * c + 120, -60, n++);
        StreetLine(b, kSquareSpacing * c + 40, kSquareSpacing * (kBoardSize - 1) + 60,
                   kSquareSpacing * c + 120, kSquareSpacing * (kBoardSize - 1) + 60, n++);
    }
    for (int r = 0; r + 1 < kBoardSize; ++r) {
        StreetLine(b, -60, kSquareSpacing * r + 40, -60, kSquareSpacing * r + 120, n++);
        StreetLine(b, kSquareSpacing * (kBoardSize - 1) + 60, kSquareSpacing * r + 40,
                   kSquareSpacing * (kBoardSize - 1) + 60, kSquareSpacing * r + 120, n++);
    }
    // Along the lanes between the rows of vaults, in the north half between two lintels: over
    // a square's edge and short of the next vault's lintel.
    for (int k = 0; k < kLanes; ++k) {
        const int y = kFirstLaneY + kLanePitch * k + 10;
        for (int c = kFieldFirst; c < kFieldLast; ++c) {
            const int end = kSquareSpacing * (c + 1) - kVaultShift + kDoorX0 - 2;
            StreetLine(b, kSquareSpacing * c + 40, y, end, y, n++);
        }
    }
}

// Street lines ending on a square's edge, and short ones lying along an edge.
void AddEdgeLines(Builder &b) {
    int n = 0;
    for (int c = 0; c + 1 < kBoardSize; ++c) {
        const int edge = kSquareSpacing * c + kSquareHalf;
        StreetLine(b, edge, -30, edge - 24, -30, n++);
        StreetLine(b, edge, -50, edge, -40, n++);
        StreetLine(b, edge - 24, 1150, edge, 1150, n++);
        StreetLine(b, edge, 1120, edge, 1100, n++);
    }
    for (int r = 0; r + 1 < kBoardSize; ++r) {
        const int edge = kSquareSpacing * r + kSquareHalf;
        StreetLine(b, -30, edge, -30, edge + 20, n++);
        StreetLine(b, 1150, edge - 20, 1150, edge, n++);
    }
}

void AddStrayVertices(Level &level) {
    for (int r = 0; r < kBoardSize; ++r) {
        for (int c = 0; c < kBoardSize; ++c) {
            level.vertices.push_back({static_cast<std::int16_t>(kSquareSpacing * c - 77),
                                      static_cast<std::int16_t>(kSquareSpacing * r + 3)});
            level.vertices.push_back({static_cast<std::int16_t>(kSquareSpacing * c + 31),
                                      static_cast<std::int16_t>(kSquareSpacing * r + 77)});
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
            b.level.linedefs.push_back(
                {b.VertexAt(x1, y1), b.VertexAt(x2, y2), kTwoSided, 0, 0, right, left});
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
