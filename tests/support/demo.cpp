// The demo writer: the lump format and the walk planner.
#include "support/demo.hpp"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace testsupport {

namespace {

constexpr std::int64_t kFrac = 65536;
constexpr std::int64_t kFriction = 0xE800;
constexpr std::int64_t kStopSpeed = 0x1000;
// Below half the game's largest single step (15 units), so no move is split in two, which
// would carry part of a step past a teleport.
constexpr int kRun = 48;
// The player's radius: a player pressed against a wall has its centre this far from it.
constexpr int kPlayerRadius = 16;
// A running player's forward move, the most the game's own controls give.
constexpr int kFullSpeed = 50;
// Tics a teleported player stands frozen, and one more for the tic of the teleport itself.
constexpr int kFrozen = 18;

std::int64_t FixedMul(std::int64_t a, std::int64_t b) { return (a * b) >> 16; }

// The game's thrust for a forward move along an axis: move × 2048 through the fine cosine,
// whose axis entries are 65535 (the table's samples sit half a step off the axes).
std::int64_t Thrust(int move) { return FixedMul(static_cast<std::int64_t>(move) * 2048, 65535); }

// One tic of the player's motion along an axis whose direction is sign: the think's thrust, the
// move, then friction, which stops a player who is slow and not pushed.
void MoveOneTic(int move, int sign, std::int64_t &position, std::int64_t &momentum) {
    momentum += sign * Thrust(move);
    position += momentum;
    if (move == 0 && momentum > -kStopSpeed && momentum < kStopSpeed) {
        momentum = 0;
    } else {
        momentum = FixedMul(momentum, kFriction);
    }
}

} // namespace

Bytes DemoLump(const std::vector<Tic> &tics, int skill, int episode, int map) {
    Bytes d = {109, // version 1.9
               static_cast<std::uint8_t>(skill - 1),
               static_cast<std::uint8_t>(episode),
               static_cast<std::uint8_t>(map),
               0, // not deathmatch
               0, // no respawn
               0, // not fast
               0, // monsters
               0, // the console player
               1,
               0,
               0,
               0};
    for (const Tic &t : tics) {
        d.insert(d.end(), {static_cast<std::uint8_t>(t.forward), static_cast<std::uint8_t>(t.side),
                           t.turn, t.buttons});
    }
    d.push_back(0x80);
    return d;
}

Walker::Walker(mkgrimloft::Point at, int angle)
    : x_(at.x * kFrac), y_(at.y * kFrac), angle_(((angle % 360) + 360) % 360) {}

mkgrimloft::Point Walker::at() const {
    auto round = [](std::int64_t v) { return static_cast<int>((v + kFrac / 2) >> 16); };
    return {round(x_), round(y_)};
}

int Walker::Axis() const { return angle_ == 0 || angle_ == 90 ? 1 : -1; }

std::int64_t Walker::Coord() const { return angle_ == 0 || angle_ == 180 ? x_ : y_; }

void Walker::SetCoord(std::int64_t v) { (angle_ == 0 || angle_ == 180 ? x_ : y_) = v; }

void Walker::SetCross(std::int64_t v) { (angle_ == 0 || angle_ == 180 ? y_ : x_) = v; }

void Walker::Step(int move, std::uint8_t turn, std::uint8_t buttons, int side) {
    tics_.push_back(
        {static_cast<std::int8_t>(move), static_cast<std::int8_t>(side), turn, buttons});
    // The player's think (thrust along the facing axis), then the move, then friction.
    std::int64_t position = Coord();
    MoveOneTic(move, Axis(), position, mom_);
    SetCoord(position);
    path_.push_back(at());
}

void Walker::Stop() {
    while (mom_ != 0) {
        Step(0);
    }
}

void Walker::Wait(int count) {
    for (int i = 0; i < count; ++i) {
        Step(0);
    }
}

void Walker::Use() {
    Step(0, 0, kUseButton);
    Step(0);
}

void Walker::Face(int angle) {
    angle = ((angle % 360) + 360) % 360;
    Stop();
    if (angle % 90 != 0) {
        throw std::invalid_argument("the walker faces along the axes only");
    }
    if (angle == angle_) {
        return;
    }
    const int delta = ((angle - angle_) % 360 + 360) % 360;
    angle_ = angle;
    Step(0, static_cast<std::uint8_t>(delta / 90 * 0x40));
}

void Walker::LookRound(int steps) {
    if (steps <= 0 || 256 % steps != 0) {
        throw std::invalid_argument("a look round turns by whole steps of the turn byte");
    }
    Stop();
    // The turn byte is the top byte of the angle: 256 of them make a circle.
    for (int i = 0; i < steps; ++i) {
        Step(0, static_cast<std::uint8_t>(256 / steps));
    }
}

void Walker::WalkTo(int coordinate) {
    Stop();
    const std::int64_t target = static_cast<std::int64_t>(coordinate) * kFrac;
    const std::int64_t start = Coord();
    const int sign = (target - start) * Axis() >= 0 ? 1 : -1; // forward or backward
    // Where the player comes to rest after run tics at full speed and one tic at last.
    auto rest = [&](int run, int last) {
        std::int64_t p = 0, m = 0;
        auto step = [&](int move) { MoveOneTic(move, 1, p, m); };
        for (int i = 0; i < run; ++i) {
            step(kRun);
        }
        step(last);
        while (m != 0) {
            step(0);
        }
        return p;
    };
    const std::int64_t distance = std::llabs(target - start);
    int bestRun = 0, bestLast = 0;
    std::int64_t bestError = distance;
    for (int run = 0; run < 400 && rest(run, 0) <= distance + 64 * kFrac; ++run) {
        for (int last = 0; last <= kRun; ++last) {
            const std::int64_t error = std::llabs(rest(run, last) - distance);
            if (error < bestError) {
                bestError = error, bestRun = run, bestLast = last;
            }
        }
    }
    for (int i = 0; i < bestRun; ++i) {
        Step(sign * kRun);
    }
    Step(sign * bestLast);
    Stop();
}

void Walker::HurryTo(int coordinate) {
    Stop();
    const std::int64_t target = static_cast<std::int64_t>(coordinate) * kFrac;
    const int sign = (target - Coord()) * Axis() >= 0 ? 1 : -1;
    const std::int64_t distance = std::llabs(target - Coord());
    struct State {
        std::int64_t p = 0, m = 0;
        int tics = 0;
        void Step(int move) {
            MoveOneTic(move, 1, p, m);
            ++tics;
        }
        void Glide() {
            while (m != 0 && tics < 1000) {
                Step(0);
            }
        }
    };
    // Where a tics of speeding up and then braking until the player turns back leave it: the
    // fewest that reach the distance, and a few round them.
    const auto braked = [](int a) {
        State s;
        for (int i = 0; i < a; ++i) {
            s.Step(kRun);
        }
        while (s.m > 0) {
            s.Step(-kRun);
        }
        return s.p;
    };
    int first = 0;
    while (first < 400 && braked(first) < distance) {
        ++first;
    }
    int bestA = 0, bestB = 0, bestLast = 0, bestTics = 0;
    std::int64_t bestError = distance + 1;
    for (int a = std::max(0, first - 3); a <= first + 1; ++a) {
        State run;
        for (int i = 0; i < a; ++i) {
            run.Step(kRun);
        }
        for (int b = 0; b < 40 && run.m >= 0; ++b) {
            for (int last = -kRun; last <= kRun; ++last) {
                State s = run;
                s.Step(last);
                s.Glide();
                // Within a quarter of a unit, the quickest; else the nearest.
                const std::int64_t error = std::llabs(s.p - distance);
                const bool better = error <= kFrac / 4 ? bestError > kFrac / 4 || s.tics < bestTics
                                                       : error < bestError;
                if (better) {
                    bestError = error, bestA = a, bestB = b, bestLast = last, bestTics = s.tics;
                }
            }
            run.Step(-kRun);
        }
    }
    for (int i = 0; i < bestA; ++i) {
        Step(sign * kRun);
    }
    for (int i = 0; i < bestB; ++i) {
        Step(-sign * kRun);
    }
    Step(sign * bestLast);
    Stop();
}

void Walker::GoTo(mkgrimloft::Point to) {
    const mkgrimloft::Point here = at();
    if (to.x != here.x && to.y != here.y) {
        throw std::invalid_argument("the walker goes along one axis at a time");
    }
    if (to == here) {
        return;
    }
    if (to.x != here.x) {
        Face(to.x > here.x ? 0 : 180);
        WalkTo(to.x);
    } else {
        Face(to.y > here.y ? 90 : 270);
        WalkTo(to.y);
    }
}

void Walker::Route(const std::vector<mkgrimloft::Point> &points) {
    for (const mkgrimloft::Point &p : points) {
        GoTo(p);
    }
}

void Walker::BackTo(int coordinate) { WalkTo(coordinate); }

void Walker::Slide(int coordinate, int forward, int side, int pinned) {
    Stop();
    const std::int64_t target = static_cast<std::int64_t>(coordinate) * kFrac;
    const int sign = (target - Coord()) * Axis() >= 0 ? 1 : -1;
    for (int i = 0; i < 2000 && (Coord() - target) * Axis() * sign < 0; ++i) {
        Step(sign * forward, 0, 0, side);
        SetCross(static_cast<std::int64_t>(pinned) * kFrac);
        path_.back() = at();
    }
    Stop();
}

void Walker::RunPast(int coordinate) {
    Stop();
    const std::int64_t target = static_cast<std::int64_t>(coordinate) * kFrac;
    for (int i = 0; i < 2000 && (Coord() - target) * Axis() <= 0; ++i) {
        Step(kFullSpeed);
    }
}

void Walker::Hold(int forward, int side, int count) {
    const mkgrimloft::Point last = at();
    for (int i = 0; i < count; ++i) {
        tics_.push_back({static_cast<std::int8_t>(forward), static_cast<std::int8_t>(side), 0, 0});
        path_.push_back(last);
    }
}

void Walker::Anchor(int limit) {
    PushTo(limit, 0);
    for (int i = 0; i < 40; ++i) {
        tics_.push_back({static_cast<std::int8_t>(kRun), 0, 0, 0});
        path_.push_back(at());
    }
    Wait(10); // what speed the pushes left, the wall takes
}

void Walker::PushTo(int limit, int count) {
    Stop();
    const std::int64_t wall = static_cast<std::int64_t>(limit) * kFrac;
    // Pushes only until the player meets it: pushing on would carry the player through as soon
    // as the way opens, at a tic the walker cannot know.
    for (int i = 0; i < 100 && (Coord() - wall) * Axis() < 0; ++i) {
        Step(kRun);
    }
    SetCoord(wall);
    mom_ = 0; // the game slides a blocked player up to the wall and keeps no speed into it
    path_.back() = at();
    Wait(count);
}

void Walker::CrossTeleport(int line, mkgrimloft::Point landing, int landingAngle) {
    Stop();
    const std::int64_t lineAt = static_cast<std::int64_t>(line) * kFrac;
    for (int i = 0; i < 400; ++i) {
        Step(kRun);
        if ((Coord() - lineAt) * Axis() > 0) {
            x_ = landing.x * kFrac;
            y_ = landing.y * kFrac;
            mom_ = 0;
            angle_ = ((landingAngle % 360) + 360) % 360;
            path_.back() = at();
            Wait(kFrozen + 1);
            return;
        }
    }
    throw std::logic_error("the walk never reached the teleport line");
}

} // namespace testsupport

#include "mkgrimloft/layout.hpp"
#include "support/board_check.hpp"

namespace testsupport {

mkgrimloft::Point KnownDeal::HazardSquare(int k) const {
    for (int r = randomizer::kFieldFirst; r <= randomizer::kFieldLast; ++r) {
        for (int c = randomizer::kFieldFirst; c <= randomizer::kFieldLast; ++c) {
            if (hazard[r][c] == k) {
                return {c, r};
            }
        }
    }
    throw std::out_of_range("no hazard " + std::to_string(k));
}

KnownDeal ReadDeal(const Bytes &wad, const std::string &map) {
    const MapView m = ViewMap(wad, map);
    KnownDeal deal;
    for (int r = randomizer::kFieldFirst; r <= randomizer::kFieldLast; ++r) {
        for (int c = randomizer::kFieldFirst; c <= randomizer::kFieldLast; ++c) {
            const SquareParts &p = m.squares[r][c];
            const int tag = GetLE16(
                wad, m.sectors + subs::kSectorSize * static_cast<std::size_t>(p.innerSector) +
                         subs::kSectorTag);
            const int type =
                GetLE16(wad, m.things + subs::kThingSize * static_cast<std::size_t>(p.thing) +
                                 subs::kThingType);
            if (type == subs::kCyberdemon) {
                deal.hazard[r][c] = tag - randomizer::kFirstHazardTag + 1;
                ++deal.count;
            }
        }
    }
    return deal;
}

Walker FromTheStart() {
    Walker w(mkgrimloft::HallLanding(), mkgrimloft::kStartAngle);
    w.Face(mkgrimloft::kLandingAngle);
    return w;
}

void OpenDoor(Walker &w) {
    w.Use();
    // Eight units a tic up to 60: high enough for the player after seven.
    w.Wait(8);
}

void EnterDoorway(Walker &w, int column, int row) {
    const mkgrimloft::VaultPlaces v = mkgrimloft::Vault(column, row);
    GoToDoorstep(w, column, row);
    w.PushTo(v.doorstep.y, 0);
    OpenDoor(w);
}

void EnterVault(Walker &w, int column, int row) {
    const mkgrimloft::VaultPlaces v = mkgrimloft::Vault(column, row);
    EnterDoorway(w, column, row);
    w.CrossTeleport(v.entryY, v.pad, v.padAngle);
}

void RunThroughHazards(Walker &w, const KnownDeal &deal, int from) {
    for (int k = from; k <= deal.count; ++k) {
        const mkgrimloft::Point sq = deal.HazardSquare(k);
        const mkgrimloft::VaultPlaces v = mkgrimloft::Vault(sq.x, sq.y);
        if (w.angle() != v.inward) {
            w.Face(v.inward);
        }
        if (k < deal.count) {
            const mkgrimloft::Point next = deal.HazardSquare(k + 1);
            const mkgrimloft::VaultPlaces n = mkgrimloft::Vault(next.x, next.y);
            w.CrossTeleport(v.teleportY, n.landing, n.inward);
        } else {
            w.CrossTeleport(v.teleportY, mkgrimloft::EndRoomLanding(), 90);
        }
    }
}

void TakeBonusAndLeave(Walker &w, int column, int row) {
    const mkgrimloft::VaultPlaces v = mkgrimloft::Vault(column, row);
    w.GoTo(v.pickup);
    w.BackTo(v.passage.x);
    w.Face(v.inward);
    w.CrossTeleport(v.teleportY, mkgrimloft::ReturnLanding(), mkgrimloft::kReturnAngle);
}

void WalkOut(Walker &w) {
    const mkgrimloft::ExitPlaces e = mkgrimloft::Exit();
    if (w.at() != mkgrimloft::HallLanding()) {
        BackToTheHall(w);
    }
    w.Face(0);
    // Over the open gate, a step up and down again, and the exit line; a shut gate stops the
    // player at its face.
    w.WalkTo(e.endX - 24);
}

void RunOut(Walker &w) {
    const mkgrimloft::ExitPlaces e = mkgrimloft::Exit();
    w.Face(0);
    w.RunPast(e.exitX + 8);
}

int DoorstepEnd(const mkgrimloft::VaultPlaces &v) {
    // A walk comes to rest within a unit of where it means to.
    return v.entryY - (v.inward == 90 ? 4 : -4);
}

int LaneY(int column, int row) { return mkgrimloft::Vault(column, row).route.back().y; }

int LaneHalf(int column, int row) {
    return std::abs(mkgrimloft::Vault(column, row).laneWall - LaneY(column, row));
}

void TouchDoorstep(Walker &w, int column, int row) {
    const mkgrimloft::VaultPlaces v = mkgrimloft::Vault(column, row);
    w.GoTo(v.route.back());
    w.Face(v.inward);
    // Against the door, open it, into the portal as far as it goes short of the point of no
    // return, a look round there, and back out to the lane.
    w.PushTo(v.doorstep.y, 0);
    OpenDoor(w);
    w.WalkTo(DoorstepEnd(v));
    w.Wait(20);
    w.BackTo(v.route.back().y);
}

void TouchEveryDoorstep(Walker &w) {
    for (int row = randomizer::kFieldFirst; row <= randomizer::kFieldLast; row += 2) {
        // Up the west street to the lane, east along it past both rows' doorways, back west.
        const std::vector<mkgrimloft::Point> &way = mkgrimloft::Vault(1, row).route;
        w.Route(row == randomizer::kFieldFirst ? way : std::vector<mkgrimloft::Point>{way[3]});
        for (int c = randomizer::kFieldFirst; c <= randomizer::kFieldLast; ++c) {
            TouchDoorstep(w, c, row);
            TouchDoorstep(w, c, row + 1);
        }
        w.GoTo(way[3]);
    }
    BackToTheHall(w);
}

void BackToTheHall(Walker &w) {
    const std::vector<mkgrimloft::Point> &way = mkgrimloft::Vault(1, 1).route;
    w.Route({{way[2].x, w.at().y}, way[2], way[1], way[0]});
    w.Face(mkgrimloft::kLandingAngle);
}

int LaneWestX() {
    return randomizer::kSquareSpacing * randomizer::kFieldFirst - mkgrimloft::kVaultShift - 1;
}

int LaneEastX() {
    return randomizer::kSquareSpacing * randomizer::kFieldLast + mkgrimloft::kVaultShift + 1;
}

void ResyncToTheHall(Walker &w) {
    const std::vector<mkgrimloft::Point> &way = mkgrimloft::Vault(1, 1).route;
    const int corner = mkgrimloft::kStreetLow + kPlayerRadius;
    w.GoTo({way[2].x, w.at().y});
    w.Face(180);
    w.Anchor(corner);
    w.Face(270);
    w.Anchor(corner);
    w.Route({{corner, way[2].y}, way[2], way[1], way[0]});
    w.Face(mkgrimloft::kLandingAngle);
}

void GoToDoorstep(Walker &w, int column, int row) {
    const mkgrimloft::VaultPlaces v = mkgrimloft::Vault(column, row);
    if (w.at() == mkgrimloft::HallLanding()) {
        w.Route(v.route);
    } else {
        // Along the lane to the west street, along it to the other lane, along that one.
        const mkgrimloft::Point west = v.route[3];
        w.Route({{west.x, w.at().y}, west, v.route.back()});
    }
    w.Face(v.inward);
}

int Number(const KnownDeal &deal, int column, int row) {
    int n = 0;
    for (int r = row - 1; r <= row + 1; ++r) {
        for (int c = column - 1; c <= column + 1; ++c) {
            n += (r != row || c != column) && deal.hazard[r][c] != 0 ? 1 : 0;
        }
    }
    return n;
}

std::pair<std::size_t, std::size_t> SlidePastDoorway(Walker &w, int column, int row, int direction,
                                                     int forward, int side) {
    const mkgrimloft::VaultPlaces v = mkgrimloft::Vault(column, row);
    const int lane = v.route.back().y, pinned = v.doorstep.y, door = v.doorstep.x;
    // From the middle of the wall before the doorway to the middle of the wall after it (doors
    // on one wall are a square apart), kept where the player's whole width is in the lane.
    const int low = LaneWestX() + kPlayerRadius + 1, high = LaneEastX() - kPlayerRadius - 1;
    const int from = std::clamp(door - direction * randomizer::kSquareHalf, low, high);
    const int to = std::clamp(door + direction * randomizer::kSquareHalf, low, high);
    // Along the lane's middle, then sideways up to the wall: a player who walks touching a wall
    // may stick on a door's jamb.
    w.Route({v.route[0], v.route[1], v.route[2], v.route[3], {from, lane}, {from, pinned}});
    w.Face(direction > 0 ? 0 : 180);
    // Facing east a wall north of the lane is on the left (a negative strafe).
    const int left = (pinned > lane) == (direction > 0) ? -1 : 1;
    const std::size_t begin = w.tics().size();
    w.Slide(to, forward, left * side, pinned);
    return {begin, w.tics().size()};
}

} // namespace testsupport
