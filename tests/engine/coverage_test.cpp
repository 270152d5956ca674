// The proof that nothing of a deal shows before its commit: walks that reach every place a
// player can stand (found in the built map itself, so they follow the geometry), turning
// through eight directions at points at most 64 units apart, in dsda-doom's software and
// OpenGL renderers and in Chocolate Doom; every frame of every tic is hashed and compared
// between deals that differ at one vault. First with every door shut (the street, the lanes,
// the hall), then with each door open and the player in its portal, short of the teleport line.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "engine/play_fixture.hpp"
#include "mkgrimloft/layout.hpp"
#include "randomizer/randomizer.hpp"
#include "support/board_check.hpp"

using namespace testsupport;
using namespace enginetest;

namespace {

// ---- Where a player can stand, read from the built map ---------------------------------------

// The plan's cells: a player's centre on an 8-unit grid.
constexpr int kCell = 8;
// A player is 32 wide and 56 high and climbs 24; the plan keeps two units clear of every wall,
// for the walker's rounding and the game's small drift across its axis.
constexpr int kClear = 16 + 2, kHeight = 56, kStep = 24;
// Every place a player can stand lies within this, along each axis, of a point where the walk
// turns round: those points are at most 64 apart.
constexpr int kCover = 32;

struct MapLine {
    Point a, b;
    int flags, special, front, back;
};
struct Heights {
    int floor, ceiling;
};

// Specials the player triggers with the use key only: crossing their lines does nothing.
bool IsUseSpecial(int special) {
    return special == subs::kBlazingDoorRaiseDR || special == randomizer::kOuterSpecial ||
           special == subs::kLightOnSR || special == subs::kLightOffSR;
}
// The walk-over specials the board has: a centre must not cross their lines.
bool IsWalkSpecial(int special) {
    return special == randomizer::kTeleportSpecial || special == randomizer::kExitSpecial ||
           special == randomizer::kMiddleSpecial || special == subs::kTurboLowerWR ||
           special == subs::kRaiseCeilingW1;
}

// The places a player can reach from the start, with the doors shut or every door open, on
// kCell's grid. Found as the game moves a player: the player's square may touch no wall, no
// impassable line and no opening too low or too high, and its centre crosses no line that does
// something when walked over.
class Standing {
public:
    Standing(const Bytes &wad, const std::string &map, bool doorsOpen) {
        const MapView m = ViewMap(wad, map);
        std::vector<Point> vertices;
        for (std::size_t i = 0; i < m.nvertexes; ++i) {
            const std::size_t at = m.vertexes + subs::kVertexSize * i;
            vertices.push_back(
                {GetLE16(wad, at + subs::kVertexX), GetLE16(wad, at + subs::kVertexY)});
        }
        for (std::size_t i = 0; i < m.nsectors; ++i) {
            const std::size_t at = m.sectors + subs::kSectorSize * i;
            sectors_.push_back({GetLE16(wad, at + subs::kSectorFloorHeight),
                                GetLE16(wad, at + subs::kSectorCeilingHeight)});
        }
        const auto sideSector = [&](int side) {
            return side < 0 || static_cast<std::size_t>(side) >= m.nsidedefs
                       ? -1
                       : GetLE16(wad, m.sidedefs +
                                          subs::kSidedefSize * static_cast<std::size_t>(side) +
                                          subs::kSidedefSector);
        };
        for (std::size_t i = 0; i < m.nlinedefs; ++i) {
            const std::size_t at = m.linedefs + subs::kLinedefSize * i;
            const auto v1 =
                static_cast<std::uint16_t>(GetLE16(wad, at + subs::kLinedefStartVertex));
            const auto v2 = static_cast<std::uint16_t>(GetLE16(wad, at + subs::kLinedefEndVertex));
            lines_.push_back({vertices.at(v1), vertices.at(v2),
                              GetLE16(wad, at + subs::kLinedefFlags),
                              GetLE16(wad, at + subs::kLinedefSpecial),
                              sideSector(GetLE16(wad, at + subs::kLinedefRightSide)),
                              sideSector(GetLE16(wad, at + subs::kLinedefLeftSide))});
        }
        if (doorsOpen) {
            OpenDoors();
        }
        Grid();
    }

    // The cells reachable from start, as points.
    std::vector<Point> Reachable(Point start) const;
    // The cells of points, each reachable from the one before in this plan: the shortest way
    // along the axes, with as few turns as the shortest ways allow; empty when there is none.
    std::vector<Point> Way(Point from, Point to) const;
    // The number of steps from from to each cell (by the cell's index), -1 where there is none.
    std::vector<int> Distances(Point from) const;
    int IndexOf(Point p) const { return Index(p); }
    bool Contains(Point p) const {
        return Index(p) >= 0 && ok_[static_cast<std::size_t>(Index(p))];
    }
    // Lines with a special the plan does not know: walked over or used?
    const std::set<int> &Unknown() const { return unknown_; }

private:
    void OpenDoors();
    void Grid();
    bool Blocks(const MapLine &l) const;
    int Index(Point p) const {
        if ((p.x - x0_) % kCell != 0 || (p.y - y0_) % kCell != 0) {
            return -1;
        }
        const int i = (p.x - x0_) / kCell, j = (p.y - y0_) / kCell;
        return i < 0 || j < 0 || i >= nx_ || j >= ny_ ? -1 : j * nx_ + i;
    }
    Point At(int index) const { return {x0_ + index % nx_ * kCell, y0_ + index / nx_ * kCell}; }
    // The neighbours of a cell that a player can step to (bit k: direction k of kSteps).
    std::vector<std::uint8_t> moves_;
    std::vector<bool> ok_;
    std::vector<MapLine> lines_;
    std::vector<Heights> sectors_;
    std::set<int> unknown_;
    int x0_ = 0, y0_ = 0, nx_ = 0, ny_ = 0;
};

constexpr std::array<Point, 4> kSteps = {{{kCell, 0}, {0, kCell}, {-kCell, 0}, {0, -kCell}}};

void Standing::OpenDoors() {
    // A door opens to 4 below the lowest ceiling round it, as the game opens one.
    std::map<int, int> lowest;
    std::set<int> doors;
    for (const MapLine &l : lines_) {
        if (l.special == subs::kBlazingDoorRaiseDR && l.back >= 0) {
            for (const int s : {l.front, l.back}) {
                if (sectors_[static_cast<std::size_t>(s)].ceiling <=
                    sectors_[static_cast<std::size_t>(s)].floor) {
                    doors.insert(s);
                }
            }
        }
    }
    for (const MapLine &l : lines_) {
        if (l.back < 0) {
            continue;
        }
        for (const auto &[door, other] : {std::pair{l.front, l.back}, std::pair{l.back, l.front}}) {
            if (doors.count(door) != 0 && doors.count(other) == 0) {
                const int c = sectors_[static_cast<std::size_t>(other)].ceiling;
                lowest[door] = lowest.count(door) != 0 ? std::min(lowest[door], c) : c;
            }
        }
    }
    for (const auto &[door, ceiling] : lowest) {
        sectors_[static_cast<std::size_t>(door)].ceiling = ceiling - 4;
    }
}

bool Standing::Blocks(const MapLine &l) const {
    if (l.back < 0 || l.front < 0 || (l.flags & subs::kImpassable) != 0) {
        return true;
    }
    const Heights f = sectors_[static_cast<std::size_t>(l.front)];
    const Heights b = sectors_[static_cast<std::size_t>(l.back)];
    const int top = std::min(f.ceiling, b.ceiling), bottom = std::max(f.floor, b.floor);
    return bottom > kStep || top - std::max(bottom, 0) < kHeight;
}

// Whether the segment from a to b meets the closed square of half side h round c.
bool MeetsBox(Point a, Point b, Point c, int h) {
    double t0 = 0, t1 = 1;
    const double d[2] = {static_cast<double>(b.x - a.x), static_cast<double>(b.y - a.y)};
    const double p[2] = {static_cast<double>(a.x - c.x), static_cast<double>(a.y - c.y)};
    for (int k = 0; k < 2; ++k) {
        if (d[k] == 0) {
            if (p[k] < -h || p[k] > h) {
                return false;
            }
            continue;
        }
        double lo = (-h - p[k]) / d[k], hi = (h - p[k]) / d[k];
        if (lo > hi) {
            std::swap(lo, hi);
        }
        t0 = std::max(t0, lo);
        t1 = std::min(t1, hi);
        if (t0 > t1) {
            return false;
        }
    }
    return true;
}

long long Cross(Point o, Point a, Point b) {
    return static_cast<long long>(a.x - o.x) * (b.y - o.y) -
           static_cast<long long>(a.y - o.y) * (b.x - o.x);
}
// Whether segments ab and cd meet, touching included.
bool Meet(Point a, Point b, Point c, Point d) {
    const long long d1 = Cross(c, d, a), d2 = Cross(c, d, b), d3 = Cross(a, b, c),
                    d4 = Cross(a, b, d);
    if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) {
        return true;
    }
    const auto on = [](Point p, Point q, Point r) {
        return std::min(p.x, q.x) <= r.x && r.x <= std::max(p.x, q.x) &&
               std::min(p.y, q.y) <= r.y && r.y <= std::max(p.y, q.y);
    };
    return (d1 == 0 && on(c, d, a)) || (d2 == 0 && on(c, d, b)) || (d3 == 0 && on(a, b, c)) ||
           (d4 == 0 && on(a, b, d));
}

void Standing::Grid() {
    int minX = 1 << 20, minY = 1 << 20, maxX = -(1 << 20), maxY = -(1 << 20);
    for (const MapLine &l : lines_) {
        minX = std::min({minX, l.a.x, l.b.x});
        minY = std::min({minY, l.a.y, l.b.y});
        maxX = std::max({maxX, l.a.x, l.b.x});
        maxY = std::max({maxY, l.a.y, l.b.y});
    }
    const auto down = [](int v) {
        return v >= 0 ? v / kCell * kCell : -((-v + kCell - 1) / kCell) * kCell;
    };
    x0_ = down(minX);
    y0_ = down(minY);
    nx_ = (maxX - x0_) / kCell + 1;
    ny_ = (maxY - y0_) / kCell + 1;
    // Lines by 64-unit bucket, each in every bucket its reach (a player's half side) touches.
    constexpr int kBucket = 64;
    const int bx = (nx_ * kCell) / kBucket + 1, by = (ny_ * kCell) / kBucket + 1;
    std::vector<std::vector<int>> buckets(static_cast<std::size_t>(bx * by));
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        const MapLine &l = lines_[i];
        const int i0 = std::max(0, (std::min(l.a.x, l.b.x) - kClear - x0_) / kBucket);
        const int i1 = std::min(bx - 1, (std::max(l.a.x, l.b.x) + kClear - x0_) / kBucket);
        const int j0 = std::max(0, (std::min(l.a.y, l.b.y) - kClear - y0_) / kBucket);
        const int j1 = std::min(by - 1, (std::max(l.a.y, l.b.y) + kClear - y0_) / kBucket);
        for (int j = j0; j <= j1; ++j) {
            for (int k = i0; k <= i1; ++k) {
                buckets[static_cast<std::size_t>(j * bx + k)].push_back(static_cast<int>(i));
            }
        }
    }
    const auto near = [&](Point p) -> const std::vector<int> & {
        return buckets[static_cast<std::size_t>((p.y - y0_) / kBucket * bx +
                                                (p.x - x0_) / kBucket)];
    };
    const std::size_t n = static_cast<std::size_t>(nx_) * static_cast<std::size_t>(ny_);
    ok_.assign(n, false);
    moves_.assign(n, 0);
    for (std::size_t c = 0; c < n; ++c) {
        const Point p = At(static_cast<int>(c));
        bool clear = true;
        for (const int i : near(p)) {
            const MapLine &l = lines_[static_cast<std::size_t>(i)];
            if (Blocks(l) && MeetsBox(l.a, l.b, p, kClear)) {
                clear = false;
                break;
            }
        }
        ok_[c] = clear;
    }
    for (std::size_t c = 0; c < n; ++c) {
        const Point p = At(static_cast<int>(c));
        if (!ok_[c]) {
            continue;
        }
        for (std::size_t k = 0; k < kSteps.size(); ++k) {
            const Point q{p.x + kSteps[k].x, p.y + kSteps[k].y};
            if (!Contains(q)) {
                continue;
            }
            bool crosses = false;
            for (const int i : near(p)) {
                const MapLine &l = lines_[static_cast<std::size_t>(i)];
                if (l.special != 0 && !Blocks(l) && !IsUseSpecial(l.special) &&
                    Meet(p, q, l.a, l.b)) {
                    crosses = true;
                    if (!IsWalkSpecial(l.special)) {
                        unknown_.insert(l.special);
                    }
                }
            }
            if (!crosses) {
                moves_[c] |= static_cast<std::uint8_t>(1u << k);
            }
        }
    }
}

std::vector<Point> Standing::Reachable(Point start) const {
    std::vector<Point> out;
    if (!Contains(start)) {
        return out;
    }
    std::vector<bool> seen(ok_.size(), false);
    std::deque<int> queue{Index(start)};
    seen[static_cast<std::size_t>(Index(start))] = true;
    while (!queue.empty()) {
        const int c = queue.front();
        queue.pop_front();
        out.push_back(At(c));
        for (std::size_t k = 0; k < kSteps.size(); ++k) {
            const Point p = At(c);
            const int q = Index({p.x + kSteps[k].x, p.y + kSteps[k].y});
            if ((moves_[static_cast<std::size_t>(c)] & (1u << k)) != 0 && q >= 0 &&
                !seen[static_cast<std::size_t>(q)]) {
                seen[static_cast<std::size_t>(q)] = true;
                queue.push_back(q);
            }
        }
    }
    return out;
}

std::vector<int> Standing::Distances(Point from) const {
    std::vector<int> dist(ok_.size(), -1);
    if (Index(from) < 0) {
        return dist;
    }
    std::deque<int> queue{Index(from)};
    dist[static_cast<std::size_t>(Index(from))] = 0;
    while (!queue.empty()) {
        const int c = queue.front();
        queue.pop_front();
        const Point p = At(c);
        for (std::size_t k = 0; k < kSteps.size(); ++k) {
            const int q = Index({p.x + kSteps[k].x, p.y + kSteps[k].y});
            if ((moves_[static_cast<std::size_t>(c)] & (1u << k)) != 0 && q >= 0 &&
                dist[static_cast<std::size_t>(q)] < 0) {
                dist[static_cast<std::size_t>(q)] = dist[static_cast<std::size_t>(c)] + 1;
                queue.push_back(q);
            }
        }
    }
    return dist;
}

std::vector<Point> Standing::Way(Point from, Point to) const {
    // Distances to the goal, then from the start downhill, keeping on in a straight line
    // wherever a straight step also leads down.
    std::vector<int> dist(ok_.size(), -1);
    const int goal = Index(to), start = Index(from);
    if (goal < 0 || start < 0) {
        return {};
    }
    std::deque<int> queue{goal};
    dist[static_cast<std::size_t>(goal)] = 0;
    while (!queue.empty() && dist[static_cast<std::size_t>(start)] < 0) {
        const int c = queue.front();
        queue.pop_front();
        const Point p = At(c);
        for (std::size_t k = 0; k < kSteps.size(); ++k) {
            // Steps are the same both ways but for lines that only one way meets: step from
            // the neighbour into this cell.
            const int q = Index({p.x + kSteps[k].x, p.y + kSteps[k].y});
            const std::size_t back = (k + 2) % kSteps.size();
            if (q >= 0 && dist[static_cast<std::size_t>(q)] < 0 &&
                (moves_[static_cast<std::size_t>(q)] & (1u << back)) != 0) {
                dist[static_cast<std::size_t>(q)] = dist[static_cast<std::size_t>(c)] + 1;
                queue.push_back(q);
            }
        }
    }
    if (dist[static_cast<std::size_t>(start)] < 0) {
        return {};
    }
    std::vector<Point> way{from};
    int c = start;
    std::size_t heading = kSteps.size();
    while (c != goal) {
        const Point p = At(c);
        std::size_t chosen = kSteps.size();
        for (std::size_t pass = 0; pass < 2 && chosen == kSteps.size(); ++pass) {
            for (std::size_t k = 0; k < kSteps.size(); ++k) {
                if (pass == 0 && k != heading) {
                    continue;
                }
                const int q = Index({p.x + kSteps[k].x, p.y + kSteps[k].y});
                if (q >= 0 && (moves_[static_cast<std::size_t>(c)] & (1u << k)) != 0 &&
                    dist[static_cast<std::size_t>(q)] == dist[static_cast<std::size_t>(c)] - 1) {
                    chosen = k;
                    break;
                }
            }
        }
        heading = chosen;
        c = Index({p.x + kSteps[chosen].x, p.y + kSteps[chosen].y});
        way.push_back(At(c));
    }
    return way;
}

// Points among cells such that every cell is within cover of one along each axis: for each cell
// not yet covered, in order, the cell within cover of it that covers most of those not yet
// covered.
std::vector<Point> CoverPoints(const std::vector<Point> &cells, int cover) {
    std::set<std::pair<int, int>> all, left;
    for (const Point &p : cells) {
        all.insert({p.y, p.x});
    }
    left = all;
    std::vector<Point> points;
    const auto gain = [&](Point c) {
        int n = 0;
        for (int dy = -cover; dy <= cover; dy += kCell) {
            for (int dx = -cover; dx <= cover; dx += kCell) {
                n += static_cast<int>(left.count({c.y + dy, c.x + dx}));
            }
        }
        return n;
    };
    for (const auto &[y, x] : all) {
        if (left.count({y, x}) == 0) {
            continue;
        }
        Point best{x, y};
        int most = gain(best);
        for (int dy = -cover; dy <= cover; dy += kCell) {
            for (int dx = -cover; dx <= cover; dx += kCell) {
                const Point c{x + dx, y + dy};
                if (all.count({c.y, c.x}) != 0 && gain(c) > most) {
                    best = c;
                    most = gain(c);
                }
            }
        }
        points.push_back(best);
        for (int dy = -cover; dy <= cover; dy += kCell) {
            for (int dx = -cover; dx <= cover; dx += kCell) {
                left.erase({best.y + dy, best.x + dx});
            }
        }
    }
    return points;
}

// ---- The walks --------------------------------------------------------------------------------

// A demo with, for each tic, where the player is meant to be and which way the view faces.
struct Walk {
    Walker w = FromTheStart();
    Point cell = mkgrimloft::HallLanding(); // the cell of the plan the walk last went to
    std::vector<int> view;                  // degrees, 0 east, counter-clockwise
    int looks = 0;                          // points turned round at

    void Keep() {
        while (view.size() < w.tics().size()) {
            view.push_back(w.angle());
        }
    }
    // Along the cells of a way, one straight leg at a time.
    void Follow(const std::vector<Point> &way) {
        for (std::size_t i = 1; i < way.size(); ++i) {
            if (i + 1 < way.size() &&
                (way[i + 1].x == way[i - 1].x || way[i + 1].y == way[i - 1].y)) {
                continue; // straight on through this cell
            }
            const Point to = way[i];
            if (to.x != way[i - 1].x) {
                w.Face(to.x > cell.x ? 0 : 180);
                w.HurryTo(to.x);
            } else {
                w.Face(to.y > cell.y ? 90 : 270);
                w.HurryTo(to.y);
            }
            cell = to;
            Keep();
        }
    }
    void LookRound() {
        const std::size_t from = w.tics().size();
        w.LookRound(8);
        for (std::size_t t = from; t < w.tics().size(); ++t) {
            view.push_back((w.angle() + 45 * static_cast<int>(t - from + 1)) % 360);
        }
        ++looks;
    }
};

// The order of the points: each time the nearest one left by the way there.
std::vector<Point> Tour(const Standing &s, Point start, std::vector<Point> points) {
    std::vector<Point> order;
    Point at = start;
    while (!points.empty()) {
        const std::vector<int> dist = s.Distances(at);
        std::size_t best = points.size();
        for (std::size_t i = 0; i < points.size(); ++i) {
            const int d = dist[static_cast<std::size_t>(s.IndexOf(points[i]))];
            if (d >= 0 && (best == points.size() ||
                           d < dist[static_cast<std::size_t>(s.IndexOf(points[best]))])) {
                best = i;
            }
        }
        if (best == points.size()) {
            break; // the rest cannot be reached from here: never, as the points are reachable
        }
        at = points[best];
        order.push_back(at);
        points.erase(points.begin() + static_cast<long>(best));
    }
    return order;
}

// What the walks cover, from the built map.
struct Plan {
    std::vector<Point> shut;  // the cells a player reaches with every door shut
    std::vector<Point> looks; // where the shut walk turns round, in order
    // Per vault, in lane order: the cells of its open portal (reachable once its door is open,
    // short of the teleport line) and the points to turn round at there.
    struct Portal {
        Point vault;
        std::vector<Point> cells, looks;
    };
    std::vector<Portal> portals;
    std::set<int> unknown;
};

// The cell of the plan nearest to p that the plan holds, searching outward.
Point NearestCell(const std::set<std::pair<int, int>> &cells, Point p) {
    const Point base{p.x - ((p.x % kCell) + kCell) % kCell, p.y - ((p.y % kCell) + kCell) % kCell};
    for (int r = 0; r < 8 * kCell; r += kCell) {
        for (int dy = -r; dy <= r + kCell; dy += kCell) {
            for (int dx = -r; dx <= r + kCell; dx += kCell) {
                if (cells.count({base.y + dy, base.x + dx}) != 0) {
                    return {base.x + dx, base.y + dy};
                }
            }
        }
    }
    return p;
}

Plan MakePlan(const Bytes &wad, const std::string &map) {
    Plan plan;
    const Standing shut(wad, map, false), open(wad, map, true);
    plan.unknown = shut.Unknown();
    plan.unknown.insert(open.Unknown().begin(), open.Unknown().end());
    const Point start = mkgrimloft::HallLanding();
    plan.shut = shut.Reachable(start);
    plan.looks = Tour(shut, start, CoverPoints(plan.shut, kCover));
    std::set<std::pair<int, int>> shutSet;
    for (const Point &p : plan.shut) {
        shutSet.insert({p.y, p.x});
    }
    // Each portal cell belongs to the vault whose door is nearest.
    std::map<std::pair<int, int>, std::vector<Point>> byVault;
    for (const Point &p : open.Reachable(start)) {
        if (shutSet.count({p.y, p.x}) != 0) {
            continue;
        }
        std::pair<int, int> nearest{0, 0};
        long long best = -1;
        for (int r = randomizer::kFieldFirst; r <= randomizer::kFieldLast; ++r) {
            for (int c = randomizer::kFieldFirst; c <= randomizer::kFieldLast; ++c) {
                const mkgrimloft::VaultPlaces v = mkgrimloft::Vault(c, r);
                const long long d =
                    static_cast<long long>(p.x - v.doorstep.x) * (p.x - v.doorstep.x) +
                    static_cast<long long>(p.y - v.laneWall) * (p.y - v.laneWall);
                if (best < 0 || d < best) {
                    best = d;
                    nearest = {c, r};
                }
            }
        }
        byVault[nearest].push_back(p);
    }
    for (int row = randomizer::kFieldFirst; row <= randomizer::kFieldLast; row += 2) {
        for (int c = randomizer::kFieldFirst; c <= randomizer::kFieldLast; ++c) {
            for (const int r : {row, row + 1}) {
                Plan::Portal portal{{c, r}, byVault[{c, r}], {}};
                const int s = mkgrimloft::Vault(c, r).inward == 90 ? 1 : -1;
                // The deepest row, as near the point of no return as a player may stand: its
                // two ends, and its middle when they are far apart; they reach the whole portal.
                std::vector<Point> deepest;
                for (const Point &p : portal.cells) {
                    if (deepest.empty() || s * p.y > s * deepest[0].y) {
                        deepest = {p};
                    } else if (p.y == deepest[0].y) {
                        deepest.push_back(p);
                    }
                }
                std::sort(deepest.begin(), deepest.end(),
                          [](Point a, Point b) { return a.x < b.x; });
                if (!deepest.empty()) {
                    std::vector<Point> ends{deepest.front(), deepest.back()};
                    if (deepest.back().x - deepest.front().x > kCover) {
                        ends.push_back(deepest[deepest.size() / 2]);
                    }
                    for (const Point &p : ends) {
                        if (std::find(portal.looks.begin(), portal.looks.end(), p) ==
                            portal.looks.end()) {
                            portal.looks.push_back(p);
                        }
                    }
                }
                // The deepest first: the door shuts by itself behind a player who dawdles.
                std::sort(portal.looks.begin(), portal.looks.end(), [&](Point a, Point b) {
                    return s * a.y > s * b.y || (a.y == b.y && a.x < b.x);
                });
                plan.portals.push_back(portal);
            }
        }
    }
    return plan;
}

// Tics from the use of a door to the player's return to the lane's middle: the blazing door
// rises in 8 tics and waits 150 before it comes down, by when the player has long left the
// portal (and a door that meets a player goes up again).
constexpr int kDoorOpenTics = 160;

// The walk with every door shut, in part of parts: from the start to the part's first point,
// then on through its points, turning round at each.
Walk ShutWalk(const Bytes &wad, const std::string &map, const Plan &plan, int part, int parts) {
    const Standing shut(wad, map, false);
    Walk walk;
    walk.Keep();
    const std::size_t n = plan.looks.size();
    const std::size_t from = n * static_cast<std::size_t>(part) / static_cast<std::size_t>(parts);
    const std::size_t to = n * static_cast<std::size_t>(part + 1) / static_cast<std::size_t>(parts);
    if (part == 0) {
        walk.LookRound(); // the start itself
    }
    for (std::size_t i = from; i < to; ++i) {
        walk.Follow(shut.Way(walk.cell, plan.looks[i]));
        walk.LookRound();
    }
    return walk;
}

// The walk into every portal: along the lanes to each door, which it opens from the lane's
// middle, a look round from the open doorway, into the portal to each of its points, a look
// round at each, and back out to the lane.
Walk PortalWalk(const Bytes &wad, const std::string &map, const Plan &plan) {
    const Standing shut(wad, map, false), open(wad, map, true);
    std::set<std::pair<int, int>> shutSet;
    for (const Point &p : plan.shut) {
        shutSet.insert({p.y, p.x});
    }
    Walk walk;
    walk.Keep();
    for (const Plan::Portal &portal : plan.portals) {
        const mkgrimloft::VaultPlaces v = mkgrimloft::Vault(portal.vault.x, portal.vault.y);
        const Point front = NearestCell(shutSet, v.route.back());
        std::size_t next = 0;
        while (next < portal.looks.size()) {
            walk.Follow(shut.Way(walk.cell, front));
            walk.w.Face(v.inward);
            walk.Keep();
            const std::size_t used = walk.w.tics().size();
            walk.w.Use();
            walk.w.Wait(8);
            walk.Keep();
            walk.LookRound();
            // As many points as the door gives time for (one at least), then out; in again once
            // it has shut.
            for (bool first = true; next < portal.looks.size(); first = false) {
                Walk trial = walk;
                trial.Follow(open.Way(trial.cell, portal.looks[next]));
                trial.LookRound();
                trial.Follow(open.Way(trial.cell, front));
                if (!first && trial.w.tics().size() - used > kDoorOpenTics) {
                    break;
                }
                walk.Follow(open.Way(walk.cell, portal.looks[next]));
                walk.LookRound();
                ++next;
            }
            walk.Follow(open.Way(walk.cell, front));
            if (next < portal.looks.size()) {
                // The door shuts (8 tics down) after its wait; wait it out before using it again.
                walk.w.Wait(static_cast<int>(static_cast<long>(used) + 8 + 150 + 16 -
                                             static_cast<long>(walk.w.tics().size())));
                walk.Keep();
            }
        }
    }
    return walk;
}

// ---- The deals compared -----------------------------------------------------------------------

// The hazards of the first deal of every pair, in dealing order: eight, as the easy level deals,
// among them a vault in the middle of the field (3, 4), one on its west edge (1, 3) and one in
// its north-east corner (6, 6).
const std::vector<Point> kBase = {{1, 3}, {3, 4}, {6, 6}, {5, 2}, {2, 6}, {4, 1}, {2, 2}, {5, 5}};

// The second deal of a pair: the base with one hazard moved to another vault (at the same place
// in the dealing order, so that every other vault keeps its records). The count stays, so the
// hall shows the same. Every partner lies inside the field's border, where no outer pillar
// counts it; a vault on the border is counted by the pillars, which are the board's public
// clue, so for those pairs the second deal's pillars are given the first's: the two files then
// differ only in what must not show.
struct Pair {
    const char *name;
    Point moved, to;
    Point numbered; // a safe vault whose number differs between the deals, or (0, 0)
};
const Pair kPairs[] = {
    {"middle", {3, 4}, {5, 3}, {0, 0}},
    {"edge", {1, 3}, {4, 4}, {0, 0}},
    {"corner", {6, 6}, {3, 2}, {0, 0}},
    // (4, 5), safe in both, sees two hazards in the first deal and one in the second.
    {"number", {5, 5}, {2, 3}, {4, 5}},
};

bool OnBorder(Point p) {
    return p.x == randomizer::kFieldFirst || p.x == randomizer::kFieldLast ||
           p.y == randomizer::kFieldFirst || p.y == randomizer::kFieldLast;
}
bool IsOuter(int c, int r) {
    return c < randomizer::kFieldFirst || c > randomizer::kFieldLast ||
           r < randomizer::kFieldFirst || r > randomizer::kFieldLast;
}

// Deals hazards onto the board file at path through the tool's own dealing steps; with
// pillarsOf, the outer ring shows that deal's counts instead of its own.
int DealHazards(const std::string &path, const std::string &map, const std::vector<Point> &hazards,
                const std::vector<Point> *pillarsOf) {
    using namespace randomizer;
    ResetState();
    std::snprintf(wadname, sizeof wadname, "%s", path.c_str());
    std::snprintf(maptarg, sizeof maptarg, "%s", map.c_str());
    ReadGrimloft();
    AnalyseBoard();
    if (Failed()) {
        std::fprintf(stderr, "%s\n", FirstProblem.text.c_str());
        return 1;
    }
    int outer[kBoardSize][kBoardSize] = {};
    if (pillarsOf != nullptr) {
        NCybers = static_cast<int>(pillarsOf->size());
        for (std::size_t i = 0; i < pillarsOf->size(); ++i) {
            X[i] = (*pillarsOf)[i].x;
            Y[i] = (*pillarsOf)[i].y;
        }
        CountCybers();
        std::memcpy(outer, CyCount, sizeof outer);
    }
    NCybers = static_cast<int>(hazards.size());
    for (std::size_t i = 0; i < hazards.size(); ++i) {
        X[i] = hazards[i].x;
        Y[i] = hazards[i].y;
    }
    CountCybers();
    if (pillarsOf != nullptr) {
        for (int r = 0; r < kBoardSize; ++r) {
            for (int c = 0; c < kBoardSize; ++c) {
                if (IsOuter(c, r)) {
                    CyCount[r][c] = outer[r][c];
                }
            }
        }
    }
    SetInnerLinesTextures();
    SetInnerSectorTags();
    SetTeleportLines();
    SetThings();
    SetCountPanel();
    WriteGrimloft();
    if (Failed()) {
        std::fprintf(stderr, "%s\n", FirstProblem.text.c_str());
    }
    return Failed() ? 1 : 0;
}

// The middle textures of both sides of every line of the outer ring's squares: its pillars.
std::vector<std::string> Pillars(const Bytes &wad, const std::string &map) {
    const MapView m = ViewMap(wad, map);
    std::vector<std::string> out;
    for (int r = 0; r < randomizer::kBoardSize; ++r) {
        for (int c = 0; c < randomizer::kBoardSize; ++c) {
            if (!IsOuter(c, r)) {
                continue;
            }
            for (const int line : m.squares[r][c].innerLines) {
                for (const std::size_t side : {subs::kLinedefRightSide, subs::kLinedefLeftSide}) {
                    const int s = GetLE16(
                        wad,
                        m.linedefs + subs::kLinedefSize * static_cast<std::size_t>(line) + side);
                    out.push_back(GetName8(
                        wad, m.sidedefs + subs::kSidedefSize * static_cast<std::size_t>(s) +
                                 subs::kSidedefMiddleTex));
                }
            }
        }
    }
    return out;
}

// ---- The test -----------------------------------------------------------------------------------

using Renderer = Play::Renderer;
// The walks: the shut one in parts (run side by side), then the portals.
constexpr int kShutParts = 3;
using Param = std::tuple<Renderer, int>; // the renderer, the part (kShutParts: the portals)

class Coverage : public Play, public ::testing::WithParamInterface<Param> {};

const char *RendererName(Renderer r) {
    return r == Renderer::kDsdaSoftware ? "dsda-doom (software)"
           : r == Renderer::kDsdaOpenGL ? "dsda-doom (OpenGL)"
                                        : "Chocolate Doom";
}

std::string Where(const Walk &walk, std::size_t t) {
    const Point p = walk.w.path()[t];
    return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ") facing " +
           std::to_string(walk.view[t]);
}

TEST_P(Coverage, EveryFrameIsTheSameWhateverTheVaultsHold) {
    // Named copies, not a structured binding: clang 14 cannot capture one in a lambda.
    const Renderer renderer = std::get<0>(GetParam());
    const int part = std::get<1>(GetParam());
    const Game &game = doom2_;
    const Bytes &board = Board(game);
    ASSERT_FALSE(board.empty());

    // The deals: the base, and one for each pair, each checked by the independent reader.
    const std::string base = dir_.file("BASE.WAD");
    WriteFile(base, board);
    ASSERT_EQ(InChild([&] { return DealHazards(base, game.map, kBase, nullptr); }).status, 0);
    const Bytes baseWad = ReadFile(base);
    const KnownDeal baseDeal = ReadDeal(baseWad, game.map);
    EXPECT_EQ(CheckDeal(baseWad, game.map).problems, std::vector<std::string>{});
    const std::set<std::size_t> dealFields = DealFields(baseWad, game.map);
    std::vector<std::string> boards{base};
    for (const Pair &pair : kPairs) {
        SCOPED_TRACE(pair.name);
        std::vector<Point> hazards = kBase;
        *std::find(hazards.begin(), hazards.end(), pair.moved) = pair.to;
        const bool border = OnBorder(pair.moved) || OnBorder(pair.to);
        const std::string path = dir_.file(std::string(pair.name) + ".WAD");
        WriteFile(path, board);
        ASSERT_EQ(InChild([&] {
                      return DealHazards(path, game.map, hazards, border ? &kBase : nullptr);
                  }).status,
                  0);
        const Bytes wad = ReadFile(path);
        const KnownDeal deal = ReadDeal(wad, game.map);
        // The pair differs at the vault moved from and the one moved to, and nowhere else.
        for (int r = randomizer::kFieldFirst; r <= randomizer::kFieldLast; ++r) {
            for (int c = randomizer::kFieldFirst; c <= randomizer::kFieldLast; ++c) {
                const Point p{c, r};
                const int k = deal.hazard[r][c], b = baseDeal.hazard[r][c];
                if (p == pair.moved) {
                    EXPECT_TRUE(b != 0 && k == 0) << "the vault moved from";
                } else if (p == pair.to) {
                    EXPECT_TRUE(b == 0 && k == baseDeal.hazard[pair.moved.y][pair.moved.x]);
                } else {
                    EXPECT_EQ(k, b) << "(" << c << ", " << r << ")";
                }
            }
        }
        EXPECT_EQ(deal.count, baseDeal.count);
        // A whole deal, but for the pillars given the base's counts.
        for (const std::string &problem : CheckDeal(wad, game.map).problems) {
            int c = -1, r = -1;
            EXPECT_TRUE(border && std::sscanf(problem.c_str(), "(%d, %d)", &c, &r) == 2 &&
                        IsOuter(c, r))
                << problem;
        }
        EXPECT_EQ(Pillars(wad, game.map), Pillars(baseWad, game.map));
        if (pair.numbered.x != 0) {
            const Point s = pair.numbered;
            EXPECT_EQ(deal.hazard[s.y][s.x] + baseDeal.hazard[s.y][s.x], 0);
            EXPECT_NE(Number(deal, s.x, s.y), Number(baseDeal, s.x, s.y));
        }
        ASSERT_EQ(wad.size(), baseWad.size());
        std::size_t differ = 0;
        for (std::size_t i = 0; i < wad.size(); ++i) {
            if (wad[i] != baseWad[i]) {
                ++differ;
                EXPECT_EQ(dealFields.count(i), 1u) << "byte " << i << " is none a deal writes";
            }
        }
        EXPECT_GT(differ, 0u);
        boards.push_back(path);
    }
    // The middle, edge and corner vaults are what they are called.
    EXPECT_FALSE(OnBorder(kPairs[0].moved));
    EXPECT_TRUE(OnBorder(kPairs[1].moved) && kPairs[1].moved.y != 1 && kPairs[1].moved.y != 6);
    EXPECT_TRUE(kPairs[2].moved.x == 6 && kPairs[2].moved.y == 6);

    const Plan plan = MakePlan(baseWad, game.map);
    ASSERT_EQ(plan.unknown, std::set<int>{}) << "lines with specials the walk does not know";
    ASSERT_FALSE(plan.shut.empty());
    // Every place reached is within kCover of a point turned round at, along each axis.
    const auto uncovered = [](const std::vector<Point> &cells, const std::vector<Point> &looks) {
        std::size_t n = 0;
        for (const Point &c : cells) {
            n += std::none_of(looks.begin(), looks.end(),
                              [&](Point l) {
                                  return std::abs(l.x - c.x) <= kCover &&
                                         std::abs(l.y - c.y) <= kCover;
                              })
                     ? 1
                     : 0;
        }
        return n;
    };
    EXPECT_EQ(uncovered(plan.shut, plan.looks), 0u);
    ASSERT_EQ(plan.portals.size(), static_cast<std::size_t>(randomizer::kFieldSquares));
    std::size_t portalCells = 0, portalLooks = 0;
    for (const Plan::Portal &portal : plan.portals) {
        SCOPED_TRACE("the portal of (" + std::to_string(portal.vault.x) + ", " +
                     std::to_string(portal.vault.y) + ")");
        EXPECT_FALSE(portal.cells.empty());
        EXPECT_EQ(uncovered(portal.cells, portal.looks), 0u);
        portalCells += portal.cells.size();
        portalLooks += portal.looks.size();
    }
    const Walk walk = part < kShutParts ? ShutWalk(baseWad, game.map, plan, part, kShutParts)
                                        : PortalWalk(baseWad, game.map, plan);
    const std::vector<Tic> &tics = walk.w.tics();
    ASSERT_EQ(walk.view.size(), tics.size());

    if (renderer == Renderer::kDsdaSoftware) {
        // The player goes where the walk means, every tic, and never teleports: the coverage
        // is real. (dsda-doom's path holds every tic but the last.)
        const DsdaResult r = PlayDsda(game, base, tics);
        ASSERT_EQ(r.ghost.size() + 1, tics.size());
        std::size_t off = 0;
        for (std::size_t t = 0; t < r.ghost.size(); ++t) {
            if (!Near(r.ghost[t].at, walk.w.path()[t], 2) && off++ < 5) {
                ADD_FAILURE() << "tic " << t << ": the player is at " << r.ghost[t].at.x << ", "
                              << r.ghost[t].at.y << ", the walk meant " << Where(walk, t);
            }
        }
        EXPECT_EQ(off, 0u) << "tics off the walk";
        EXPECT_TRUE(Teleports(r.ghost).empty());
        EXPECT_EQ(r.analysis.at("reality"), "1");
    }

    // The OpenGL renderer under Xvfb does not draw every frame of a demo the same way twice: the
    // base deal is drawn a second time, and a frame of a pair counts as differing only where the
    // base's two runs agree.
    const bool control = renderer == Renderer::kDsdaOpenGL;
    if (control) {
        boards.push_back(base);
    }
    // Every deal side by side, each in its own folder.
    std::vector<FrameRun> runs(boards.size());
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < boards.size(); ++i) {
        threads.emplace_back([&, i] {
            runs[i] =
                FrameHashes(renderer, game, boards[i], tics, dir_.file("run" + std::to_string(i)));
        });
    }
    for (std::thread &t : threads) {
        t.join();
    }
    if (renderer == Renderer::kDsdaOpenGL && runs[0].hashes.empty() &&
        std::getenv("CI") == nullptr) {
        GTEST_SKIP() << "dsda-doom's OpenGL renderer gave no frames under Xvfb here:\n"
                     << runs[0].log;
    }
    for (std::size_t i = 0; i < runs.size(); ++i) {
        ASSERT_EQ(runs[i].hashes.size(), tics.size()) << runs[i].log;
    }
    // A walk of views, not one screen over and over.
    const std::set<std::string> distinct(runs[0].hashes.begin(), runs[0].hashes.end());
    EXPECT_GT(distinct.size(), tics.size() / 2);

    std::printf("[ figures  ] %s, %s: %zu tics, %d points turned round at in 8 directions "
                "(of %zu cells reachable with the doors shut, %zu points in all)\n",
                RendererName(renderer),
                part < kShutParts ? ("shut walk part " + std::to_string(part + 1) + " of " +
                                     std::to_string(kShutParts))
                                        .c_str()
                                  : "portal walk",
                tics.size(), walk.looks, plan.shut.size(), plan.looks.size());
    std::printf("[ figures  ] the portals: %zu cells reachable once the doors are open, short of "
                "the teleport lines, %zu points in them\n",
                portalCells, portalLooks);
    std::vector<bool> steady(tics.size(), true);
    if (control) {
        std::size_t unsteady = 0;
        for (std::size_t t = 0; t < tics.size(); ++t) {
            steady[t] = runs.back().hashes[t] == runs[0].hashes[t];
            unsteady += steady[t] ? 0 : 1;
        }
        std::printf("[ figures  ]   the base deal drawn again: %zu of %zu frames differ, left out "
                    "of the comparisons\n",
                    unsteady, tics.size());
        // Far fewer than all: a renderer that never repeats itself proves nothing.
        EXPECT_LT(unsteady, tics.size() / 100) << "the OpenGL renderer hardly repeats its frames";
        runs.pop_back();
    }
    // In OpenGL, a pair whose frames differ is drawn again too: a frame counts only where each
    // deal drew it the same way twice (a second run that fails leaves every difference counted).
    std::vector<FrameRun> again(runs.size());
    if (control) {
        std::vector<std::thread> rerun;
        for (std::size_t i = 1; i < runs.size(); ++i) {
            bool differs = false;
            for (std::size_t t = 0; t < tics.size() && !differs; ++t) {
                differs = steady[t] && runs[i].hashes[t] != runs[0].hashes[t];
            }
            if (differs) {
                rerun.emplace_back([&, i] {
                    again[i] = FrameHashes(renderer, game, boards[i], tics,
                                           dir_.file("again" + std::to_string(i)));
                });
            }
        }
        for (std::thread &t : rerun) {
            t.join();
        }
    }
    for (std::size_t i = 1; i < runs.size(); ++i) {
        const Pair &pair = kPairs[i - 1];
        std::vector<std::size_t> differ;
        std::size_t unsteady = 0;
        for (std::size_t t = 0; t < tics.size(); ++t) {
            if (steady[t] && runs[i].hashes[t] != runs[0].hashes[t]) {
                if (!again[i].hashes.empty() && again[i].hashes[t] != runs[i].hashes[t]) {
                    ++unsteady;
                } else {
                    differ.push_back(t);
                }
            }
        }
        if (control && !runs[i].hashes.empty()) {
            std::printf("[ figures  ]   pair %s drawn again: %zu frames that differed did not "
                        "repeat\n",
                        pair.name, unsteady);
        }
        std::printf("[ figures  ]   pair %s ((%d, %d) to (%d, %d)): %zu of %zu frames differ\n",
                    pair.name, pair.moved.x, pair.moved.y, pair.to.x, pair.to.y, differ.size(),
                    tics.size());
        std::string where;
        for (std::size_t k = 0; k < differ.size(); ++k) {
            // The first of each run of differing tics, and how long it is.
            std::size_t end = k;
            while (end + 1 < differ.size() && differ[end + 1] == differ[end] + 1) {
                ++end;
            }
            where += "\n    tic " + std::to_string(differ[k]) + " at " + Where(walk, differ[k]) +
                     (end > k ? " (and the " + std::to_string(end - k) + " tics after)" : "");
            std::printf("[ figures  ]     tic %zu at %s%s\n", differ[k],
                        Where(walk, differ[k]).c_str(),
                        end > k ? (" and " + std::to_string(end - k) + " tics after").c_str() : "");
            k = end;
        }
        EXPECT_TRUE(differ.empty()) << RendererName(renderer) << ", pair " << pair.name << ": "
                                    << differ.size() << " frames differ:" << where;
    }
}

INSTANTIATE_TEST_SUITE_P(Board, Coverage,
                         ::testing::Combine(::testing::Values(Renderer::kDsdaSoftware,
                                                              Renderer::kDsdaOpenGL,
                                                              Renderer::kChocolate),
                                            ::testing::Range(0, kShutParts + 1)),
                         [](const ::testing::TestParamInfo<Param> &info) {
                             const Renderer r = std::get<0>(info.param);
                             const int part = std::get<1>(info.param);
                             return std::string(r == Renderer::kDsdaSoftware ? "DsdaSoftware"
                                                : r == Renderer::kDsdaOpenGL ? "DsdaOpenGL"
                                                                             : "Chocolate") +
                                    (part < kShutParts ? "_Shut" + std::to_string(part + 1)
                                                       : "_Portals");
                         });

} // namespace
