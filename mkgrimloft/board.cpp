// The board level. Squares are 160 units apart; square (c, r) is centred on (160c, 160r).
//
// Play: the player starts in the hall south of the board, before the rules sign, and walks the
// street that runs round the board and three lanes between its rows. Each inner square is a
// vault off a lane: an alcove, a door, and a room that holds the square's number panel, its
// thing (a health bonus or a Cyberdemon), its teleport line and the chain's landing.
//   Nothing outside tells the vaults apart: the door stays shut until the player steps into the
//   alcove, and walls between rooms are solid, with a void behind them. Stepping in is the
//   commitment: the lines before the alcove open the door and lower the square's bar.
//   A safe room: the number, the bonus, and the teleport line back to the hall (tag 75).
//   A hazard room: the Cyberdemon, deaf, wakes when it sees the player; a line only monsters
//   cannot cross keeps it in its half of the room, where it has room to move and so to fire.
//   Its teleport line leads on to the next hazard's room and the last to the end room (tag 200),
//   whose floor burns until the player dies: a lost game ends there.
// The deal's door sector is a bar in a sealed closet far from the board: up (96) on a safe
// square, down (0) on a hazard. Entering a vault lowers its bar. The exit gate is another
// sector that borders every bar; the line before it lowers the gate to its highest neighbour,
// so the gate opens only when every bar is down, that is when every safe vault has been entered.
// The outer ring squares carry number pillars on the street, the player's first clues.
#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "mkgrimloft/layout.hpp"
#include "mkgrimloft/mkgrimloft.hpp"
#include "randomizer/board_format.hpp"
#include "subs/maprecords.hpp"
#include "subs/subs.hpp"

namespace mkgrimloft {

namespace {

// Values of the Doom map format that the board uses.
using subs::kAllSkills;
using subs::kAmbush;
using subs::kBlockMonsters;
using subs::kBurningFloor;
using subs::kDoorOpenWaitClose;
using subs::kExitW1;
using subs::kFastDoorOpenWR;
using subs::kHealthBonus;
using subs::kImpassable;
using subs::kLowerToHighestWR;
using subs::kLowerToLowestW1;
using subs::kLowerUnpegged;
using subs::kPlayer1Start;
using subs::kTeleportDestination;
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
constexpr std::int16_t kGateTag = 250;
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

bool IsOuter(int c, int r) {
    return c < kFieldFirst || c > kFieldLast || r < kFieldFirst || r > kFieldLast;
}

using Corner = std::pair<int, int>;

// A vault's bar (the deal's door sector) and door tags: unique per inner square, clear of 0,
// 75, 100 to 134, 200 and 250.
int BarTag(int c, int r) { return 1 + (r - kFieldFirst) * kFieldSize + (c - kFieldFirst); }
int DoorTag(int c, int r) { return 300 + BarTag(c, r); }

// The sealed closet of bars, far south of everything so that no one hears them move: a row of
// bars between a base at floor 0 below and a strip of the gate sector above.
constexpr int kClosetX = 0, kClosetY = -2400, kBarWidth = 16, kBarDepth = 16;

// Half the side of an outer ring number pillar: its faces are one number texture wide.
constexpr int kPillarHalf = 32;
// A pillar's centre on the street: outer squares next to the board keep it clear of the rooms.
int PillarCentre(int i) {
    return i == 0 ? -40 : i == kBoardSize - 1 ? kSquareSpacing * i + 40 : kSquareSpacing * i;
}

// Draws one vault from its own frame: x' from the west wall, y' from the front wall inward.
class VaultDraw {
public:
    VaultDraw(Builder &b, int c, int r) : b_(b), f_(Frame(c, r)) {}

    Corner P(int xl, int yl) const { return {f_.X(xl), f_.Y(yl)}; }

    // Corners listed clockwise in the frame; a vault south of its lane is the mirror image.
    void Loop(int sector, std::vector<Corner> local) {
        std::vector<Corner> corners;
        for (const Corner &c : local) {
            corners.push_back(P(c.first, c.second));
        }
        if (f_.s < 0) {
            std::reverse(corners.begin(), corners.end());
        }
        b_.Loop(sector, corners);
    }

    void Attr(int x1, int y1, int x2, int y2, const LineAttr &attr) {
        b_.Attr(f_.X(x1), f_.Y(y1), f_.X(x2), f_.Y(y2), attr);
    }

    // A line inside one sector whose front faces the vault's front (the way the player comes).
    void Free(int x1, int y1, int x2, int y2, int sector, std::int16_t special, std::int16_t tag,
              std::int16_t flags, const std::string &mid) {
        if (f_.s < 0) {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        b_.Free(f_.X(x1), f_.Y(y1), f_.X(x2), f_.Y(y2), sector, special, tag, flags, mid);
    }

private:
    Builder &b_;
    VaultFrame f_;
};

void BuildVault(Builder &b, int street, int c, int r) {
    VaultDraw v(b, c, r);
    const VaultFrame f = Frame(c, r);
    const int W = kRoomWidth, D = kRoomDepth, w = kDoorWidth;

    const int room = b.AddSector(0, 128, "FLAT14", "CEIL3_5", 160, 0, "STARTAN3");
    // As high as the door, so that its faces show the door texture whole on both sides.
    const int porch = b.AddSector(0, 72, "FLAT14", "CEIL3_5", 160, 0, "STARTAN3");
    const int door = b.AddSector(0, 0, "FLAT14", "CEIL3_5", 160, DoorTag(c, r), "DOORTRAK");

    v.Loop(door, {{0, -kDoorDepth}, {0, 0}, {w, 0}, {w, -kDoorDepth}});
    v.Loop(porch, {{0, 0}, {0, kPorchDepth}, {w, kPorchDepth}, {w, 0}});
    // The west wall steps in behind the teleport line, so the line can span the walkway while
    // both its ends lie in the square.
    v.Loop(room, {{0, kPorchDepth},
                  {0, kNotchY},
                  {kNotchX, kNotchY},
                  {kNotchX, kTeleportY},
                  {kNotchX, D},
                  {kCageX, D},
                  {W, D},
                  {W, 0},
                  {kCageX, 0},
                  {w, 0},
                  {w, kPorchDepth}});

    // The door's faces straddle the square's west edge: they belong to no square.
    LineAttr outer;
    outer.front = street;
    outer.upper = "DOOR3";
    v.Attr(0, -kDoorDepth, w, -kDoorDepth, outer);
    LineAttr inner;
    inner.special = kDoorOpenWaitClose; // used from the room: the way out on foot
    inner.front = porch;
    inner.upper = "DOOR3";
    v.Attr(0, 0, w, 0, inner);
    LineAttr jamb;
    jamb.flags = kLowerUnpegged;
    v.Attr(0, -kDoorDepth, 0, 0, jamb);
    v.Attr(w, -kDoorDepth, w, 0, jamb);
    // Inside the square, so a special that acts on nothing keeps it out of the number lines.
    LineAttr porchSide;
    porchSide.special = kOuterSpecial;
    porchSide.tag = kNoSectorTag;
    v.Attr(w, 0, w, kPorchDepth, porchSide);

    // Out in the lane before the alcove, where a walker along the wall (centre 16 from it) never
    // comes: stepping in lowers the bar, then opens the door fast.
    const int wall = -kDoorDepth - kAlcoveDepth;
    v.Free(0, wall - kLowerLineOut, w, wall - kLowerLineOut, street, kLowerToLowestW1,
           static_cast<std::int16_t>(BarTag(c, r)), 0, "-");
    v.Free(0, wall - kOpenLineOut, w, wall - kOpenLineOut, street, kFastDoorOpenWR,
           static_cast<std::int16_t>(DoorTag(c, r)), 0, "-");

    // The pen: a line only monsters cannot cross, as the outer-line special keeps it out of the
    // square's number lines. The Cyberdemon has room to step north and south, so it fires.
    b.Free(f.X(kCageX), f.Y(0), f.X(kCageX), f.Y(kTeleportY), room, kOuterSpecial, kNoSectorTag,
           kBlockMonsters, "-");
    b.Free(f.X(kCageX), f.Y(kTeleportY), f.X(kCageX), f.Y(D), room, kOuterSpecial, kNoSectorTag,
           kBlockMonsters, "-");
    // Across the walkway from wall to pen; monsters cannot cross it either, or they would
    // teleport.
    v.Free(kNotchX, kTeleportY, kCageX, kTeleportY, room, kTeleportSpecial, kSafeTag,
           kBlockMonsters, "-");
    // The number panel facing the door, one whole texture wide, read as the player walks in.
    v.Free(kPanelX0, kPanelY, kPanelX1, kPanelY, room, 0, 0, kImpassable | kLowerUnpegged,
           CountTextName[0]);
    // The middle line marks the room and names the bar; behind the panel, it is never crossed.
    v.Free(kMiddleX0, kMiddleY, kMiddleX1, kMiddleY, room, kMiddleSpecial,
           static_cast<std::int16_t>(BarTag(c, r)), kImpassable, "-");

    const int inward = f.s > 0 ? 90 : 270;
    AddThing(b.level, f.X(kPathX), f.Y(kLandingY), inward, kTeleportDestination, kAllSkills);
    // Facing the door and deaf: it wakes only when it sees the player.
    AddThing(b.level, f.X(kThingX), f.Y(kThingY), 180, kHealthBonus, kAllSkills | kAmbush);
}

// The street with its lanes: one sector round and between the vault bands, each band a hole
// with an alcove cut into it before every door.
void StreetHoles(Builder &b, int street) {
    // Bands of rooms between the lanes: rows (1), (2, 3), (4, 5), (6).
    struct Band {
        int south, north;
        int southRow, northRow; // rows whose doors open on the band's south and north sides
    };
    const Band bands[] = {
        {80, kFirstLaneY - kLaneHalf, 0, 1},
        {kFirstLaneY + kLaneHalf, kFirstLaneY + kLanePitch - kLaneHalf, 2, 3},
        {kFirstLaneY + kLanePitch + kLaneHalf, kFirstLaneY + 2 * kLanePitch - kLaneHalf, 4, 5},
        {kFirstLaneY + 2 * kLanePitch + kLaneHalf, 1040, 6, 0}};
    const int x0 = kSquareSpacing * kFieldFirst - kVaultShift - 1,
              x1 = kSquareSpacing * kFieldLast - kVaultShift + kRoomWidth + 1;
    for (const Band &band : bands) {
        // Counter-clockwise round the hole: west to east along the south side, back along the
        // north side.
        std::vector<Corner> hole{{x0, band.south}};
        for (int c = kFieldFirst; c <= kFieldLast && band.southRow != 0; ++c) {
            const int w = kSquareSpacing * c - kVaultShift;
            hole.insert(hole.end(), {{w, band.south},
                                     {w, band.south + kAlcoveDepth},
                                     {w + kDoorWidth, band.south + kAlcoveDepth},
                                     {w + kDoorWidth, band.south}});
        }
        hole.emplace_back(x1, band.south);
        hole.emplace_back(x1, band.north);
        for (int c = kFieldLast; c >= kFieldFirst && band.northRow != 0; --c) {
            const int w = kSquareSpacing * c - kVaultShift;
            hole.insert(hole.end(), {{w + kDoorWidth, band.north},
                                     {w + kDoorWidth, band.north - kAlcoveDepth},
                                     {w, band.north - kAlcoveDepth},
                                     {w, band.north}});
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
        // Up until dealt: the deal sets it to 0 or 96.
        const int bar =
            b.AddSector(kClosedDoorFloor, 128, "FLAT20", "CEIL3_5", 0, BarTag(c, r), "SUPPORT3");
        const int bx = x0 + i * kBarWidth;
        b.Loop(bar, {{bx, y0 + kBarDepth},
                     {bx, y0 + 2 * kBarDepth},
                     {bx + kBarWidth, y0 + 2 * kBarDepth},
                     {bx + kBarWidth, y0 + kBarDepth}});
    }
}

void BuildBase(Builder &b) {
    const int street = b.AddSector(0, 160, "FLOOR4_8", "CEIL3_5", 160, 0, "BROWN1");
    // As high as the rules sign.
    const int hall = b.AddSector(0, 128, "FLOOR0_1", "CEIL3_5", 192, kSafeTag, "STONE2");
    const int corridor = b.AddSector(0, 128, "FLOOR0_1", "CEIL3_5", 176, 0, "STONE2");
    const int gate = b.AddSector(96, 128, "FLAT20", "CEIL3_5", 176, kGateTag, "SUPPORT3");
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
                  {kHallEast, kHallSouth},
                  {signSouthWest + 256, kHallSouth},
                  {signSouthWest, kHallSouth}});
    LineAttr sign;
    sign.mid = std::string(kSignTexturePrefix).append("1");
    b.Attr(signSouthWest + 256, kHallSouth, signSouthWest, kHallSouth, sign);
    sign.mid = std::string(kSignTexturePrefix).append("2");
    b.Attr(kHallWest, signWestSouth, kHallWest, signWestSouth + 256, sign);
    const int gw = kGateWestX, ge = kGateWestX + kGateDepth;
    // The walls stop where the trigger and exit lines meet them.
    const int tx = kExitTriggerX, xx = kExitLineX;
    b.Loop(corridor, {{kHallEast, cy - ch},
                      {kHallEast, cy + ch},
                      {tx, cy + ch},
                      {gw, cy + ch},
                      {gw, cy - ch},
                      {tx, cy - ch}});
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

    // Walked over on the way to the gate: the gate sinks to the highest floor beside it, 0 once
    // every bar is down, and stays at 96 while one is up.
    b.Free(tx, cy - ch, tx, cy + ch, corridor, kLowerToHighestWR, kGateTag, 0, "-");
    b.Free(xx, cy - ch, xx, cy + ch, corridor, kExitW1, 0, 0, "-");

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
            b.Free(x - h, y - h, x - h, y + h, street, 0, 0, kFlags, undealt);
            b.Free(x - h, y + h, x + h, y + h, street, 0, 0, kFlags, undealt);
            b.Free(x + h, y + h, x + h, y - h, street, 0, 0, kFlags, undealt);
            b.Free(x + h, y - h, x - h, y - h, street, 0, 0, kFlags, undealt);
        }
    }

    const Point landing = HallLanding();
    AddThing(b.level, landing.x, landing.y, kStartAngle, kPlayer1Start, kAllSkills);
    AddThing(b.level, landing.x, landing.y, kLandingAngle, kTeleportDestination, kAllSkills);
    const Point endLanding = EndRoomLanding();
    AddThing(b.level, endLanding.x, endLanding.y, 90, kTeleportDestination, kAllSkills);
}

// Specials a square would record, so that a line wrongly counted would change the analysis.
constexpr std::int16_t kOptionSpecials[] = {0, kMiddleSpecial, kTeleportSpecial, kExitSpecial,
                                            kOuterSpecial};

void StreetLine(Builder &b, int x1, int y1, int x2, int y2, int n) {
    const std::int16_t special = kOptionSpecials[n % 5];
    b.Free(x1, y1, x2, y2, 0, special, special == 0 ? 0 : kNoSectorTag, 0, "-");
}

// Two-sided street lines, each from one square into the next, in the open rows and columns.
void AddCrossingLines(Builder &b) {
    int n = 0;
    for (int c = 0; c + 1 < kBoardSize; ++c) {
        StreetLine(b, kSquareSpacing * c + 40, -60, kSquareSpacing * c + 120, -60, n++);
        StreetLine(b, kSquareSpacing * c + 40, 1180, kSquareSpacing * c + 120, 1180, n++);
    }
    for (int r = 0; r + 1 < kBoardSize; ++r) {
        StreetLine(b, -60, kSquareSpacing * r + 40, -60, kSquareSpacing * r + 120, n++);
        StreetLine(b, 1180, kSquareSpacing * r + 40, 1180, kSquareSpacing * r + 120, n++);
    }
    // Along the lanes between the rows of vaults, clear of the lines before the doorways.
    for (int k = 0; k < 3; ++k) {
        const int y = kFirstLaneY + kLanePitch * k + 10;
        for (int c = kFieldFirst; c < kFieldLast; ++c) {
            StreetLine(b, kSquareSpacing * c + 40, y, kSquareSpacing * c + 120, y, n++);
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
