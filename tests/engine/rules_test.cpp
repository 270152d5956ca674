// The board's rules held to in real engines, with demos routed from the layout and the known
// deal: touching doorsteps wins nothing, a hazard entered is a lost game, an entered safe vault
// keeps its number in view, the exit lets a running player through, and a player sliding along
// a lane's wall opens nothing. Played in dsda-doom (the player's path, level statistics,
// frames) and Chocolate Doom (intermission statistics), on Doom II and Doom 1 boards.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/play_fixture.hpp"
#include "mkgrimloft/layout.hpp"
#include "support/board_check.hpp"

using namespace testsupport;
using namespace enginetest;

namespace {

// Tics a second.
constexpr int kSecond = 35;

// The first row of the lane the point lies in, between its walls and ends; 0 for none.
int LaneOf(Point p, int beyond = 0) {
    for (int row = randomizer::kFieldFirst; row <= randomizer::kFieldLast; row += 2) {
        if (std::abs(p.y - LaneY(1, row)) <= LaneHalf(1, row) + beyond && p.x >= LaneWestX() &&
            p.x <= LaneEastX()) {
            return row;
        }
    }
    return 0;
}

// The first tic at which the player is deeper into vault v's doorway than coord along the way
// in, -1 when never.
int FirstTicPast(const std::vector<GhostTic> &ghost, const mkgrimloft::VaultPlaces &v, int coord) {
    const int s = v.inward == 90 ? 1 : -1;
    for (std::size_t t = 0; t < ghost.size(); ++t) {
        if (std::abs(ghost[t].at.x - v.route.back().x) < 80 && (ghost[t].at.y - coord) * s > 0) {
            return static_cast<int>(t);
        }
    }
    return -1;
}

// Into every safe vault and out by its teleport, from the hall landing and back to it.
void EnterEverySafeVault(Walker &w, const KnownDeal &deal) {
    for (int r = randomizer::kFieldFirst; r <= randomizer::kFieldLast; ++r) {
        for (int c = randomizer::kFieldFirst; c <= randomizer::kFieldLast; ++c) {
            if (deal.hazard[r][c] == 0) {
                EnterVault(w, c, r);
                TakeBonusAndLeave(w, c, r);
            }
        }
    }
}

// Chocolate Doom's statistics line of a level won with every safe vault's bonus.
std::string ItemsLine(const KnownDeal &deal) {
    const int safe = randomizer::kFieldSquares - deal.count;
    return "Items: " + std::to_string(safe) + " / " + std::to_string(safe);
}

// Each test on a Doom II board (MAP01) and a Doom 1 board (E1M1), side by side.
struct DoorwayLooks;
class Rules : public Play, public ::testing::WithParamInterface<bool> {
protected:
    const Game &ThisGame() const { return GetParam() ? doom1_ : doom2_; }
    DoorwayLooks PlanDoorwayLooks(const Game &game);
};

TEST_P(Rules, TouchingEveryDoorstepNeverOpensTheExit) {
    const char *const levels[] = {"e", "m", "h"};
    const Game *game = &ThisGame();
    for (const char *level : levels) {
        SCOPED_TRACE(game->map + " at level " + level);
        const std::string board = Deal(*game, level, 40);
        Walker w = FromTheStart();
        TouchEveryDoorstep(w);
        WalkOut(w);
        w.Wait(5 * kSecond);

        const DsdaResult r = PlayDsda(*game, board, w.tics());
        EXPECT_FALSE(r.stat.finished) << "the doorsteps alone opened the exit";
        EXPECT_TRUE(Teleports(r.ghost).empty()) << "a doorstep let the player into a vault";
        EXPECT_EQ(r.analysis.at("reality"), "1") << "a doorstep hurt the player";
        ASSERT_FALSE(r.ghost.empty());
        // Every doorway was reached: the walk went as deep as its doorstep goes.
        for (int row = randomizer::kFieldFirst; row <= randomizer::kFieldLast; ++row) {
            for (int c = randomizer::kFieldFirst; c <= randomizer::kFieldLast; ++c) {
                const mkgrimloft::VaultPlaces v = mkgrimloft::Vault(c, row);
                const int s = v.inward == 90 ? 1 : -1;
                EXPECT_GE(FirstTicPast(r.ghost, v, DoorstepEnd(v) - s * 2), 0)
                    << "never at the doorstep of (" << c << ", " << row << ")";
            }
        }
        // It ends pressed against the shut gate.
        EXPECT_LE(std::abs(r.ghost.back().at.y - mkgrimloft::Exit().y), 2);
        EXPECT_LE(r.ghost.back().at.x, mkgrimloft::Exit().gateWestX - 16);
        std::printf("[ figures  ] %s level %s: 36 doorsteps touched, then the gate, in %zu "
                    "tics: %s\n",
                    game->map.c_str(), level, w.tics().size(),
                    r.stat.finished ? "finished" : "not finished");

        EXPECT_EQ(PlayChocolate(*game, board, w.tics()), "")
            << "Chocolate Doom reached the intermission";
    }
}

TEST_P(Rules, PastAHazardsPointOfNoReturnThePlayerDiesAndNeverReachesTheLane) {
    const Game *game = &ThisGame();
    const std::string board = Deal(*game, "m", 50);
    const KnownDeal deal = ReadDeal(ReadFile(board), game->map);
    // The first hazard dealt, whose teleport leads on to the next, and the last, whose
    // teleport leads to the end room.
    for (const int k : {1, deal.count}) {
        const Point square = deal.HazardSquare(k);
        const mkgrimloft::VaultPlaces v = mkgrimloft::Vault(square.x, square.y);
        // In over the point of no return, then at once off the pad and back toward the lane at
        // a run, and no more: nothing a player does brings them back.
        Walker w = FromTheStart();
        EnterVault(w, square.x, square.y);
        w.Hold(50, 0, 8);
        w.Face(v.inward + 180);
        w.Hold(50, 0, 3 * kSecond);
        w.Hold(0, 0, 60 * kSecond);
        for (const int skill : {1, 3, 5}) {
            SCOPED_TRACE(game->map + ", hazard " + std::to_string(k) + " at (" +
                         std::to_string(square.x) + ", " + std::to_string(square.y) + "), skill " +
                         std::to_string(skill));
            const DsdaResult r = PlayDsda(*game, board, w.tics(), skill);
            // The point of no return is a teleport onto the vault's pad.
            const auto jumps = Teleports(r.ghost);
            ASSERT_FALSE(jumps.empty()) << "the player never got past the point of no return";
            EXPECT_TRUE(Near(jumps[0].second, v.pad));
            const int past = jumps[0].first;
            const int died = DeathTic(r.ghost);
            EXPECT_GT(died, past) << "the player survived";
            int back = -1;
            for (std::size_t t = static_cast<std::size_t>(past); t < r.ghost.size(); ++t) {
                if (back < 0 && LaneOf(r.ghost[t].at) != 0) {
                    back = static_cast<int>(t);
                }
            }
            EXPECT_EQ(back, -1) << "the player was back in a lane at tic " << back;
            EXPECT_FALSE(r.stat.finished);
            std::printf("[ figures  ] %s skill %d, hazard %d of %d: past the point at tic "
                        "%d, dead at tic %d (%.2f s later)\n",
                        game->map.c_str(), skill, k, deal.count, past, died,
                        (died - past) / static_cast<double>(kSecond));

            // Chocolate Doom tells only of a finished level: a dead player's use starts the
            // level afresh, and only from the start does the winning walk win. A living player
            // would walk it from the wrong place.
            Walker again = w;
            again.Use();
            again.Wait(10);
            Walker fresh = FromTheStart();
            EnterEverySafeVault(fresh, deal);
            WalkOut(fresh);
            fresh.Wait(kSecond);
            std::vector<Tic> tics = again.tics();
            tics.insert(tics.end(), fresh.tics().begin(), fresh.tics().end());
            const std::string stats = PlayChocolate(*game, board, tics, "", skill);
            EXPECT_NE(stats.find(ItemsLine(deal)), std::string::npos)
                << "Chocolate Doom: the player was not dead, or the level did not start afresh\n"
                << stats;
        }
    }
}

// Two deals and a walk for looking at doorways from the lane. Deal a: its first safe square s is
// the vault entered; deal b: s safe as well, with another number, and a square u of another
// lane that is a hazard in one deal and safe in the other, never opened. The walk looks at s's
// doorway, goes in and out of s, looks again, and looks at u's doorway; the looks are the
// tics before, after and unopened.
struct DoorwayLooks {
    std::string boardA, boardB;
    KnownDeal a, b;
    Point s{0, 0}, u{0, 0};
    std::vector<Tic> tics;
    std::vector<std::size_t> looks; // before, after, unopened
};

DoorwayLooks Rules::PlanDoorwayLooks(const Game &game) {
    DoorwayLooks p;
    p.boardA = Deal(game, "e", 60);
    p.a = ReadDeal(ReadFile(p.boardA), game.map);
    for (int i = 0; i < randomizer::kFieldSquares && p.s.x == 0; ++i) {
        if (p.a.hazard[1 + i / 6][1 + i % 6] == 0) {
            p.s = {1 + i % 6, 1 + i / 6};
        }
    }
    const Point s = p.s;
    for (std::uint32_t seed = 61; seed < 200 && p.boardB.empty(); ++seed) {
        const std::string path = Deal(game, "e", seed);
        p.b = ReadDeal(ReadFile(path), game.map);
        if (p.b.hazard[s.y][s.x] != 0 || Number(p.b, s.x, s.y) == Number(p.a, s.x, s.y)) {
            continue;
        }
        for (int i = 0; i < randomizer::kFieldSquares && p.u.x == 0; ++i) {
            const int c = 1 + i % 6, r = 1 + i / 6;
            if ((r - 1) / 2 != (s.y - 1) / 2 &&
                (p.a.hazard[r][c] == 0) != (p.b.hazard[r][c] == 0)) {
                p.u = {c, r};
            }
        }
        if (p.u.x != 0) {
            p.boardB = path;
        }
    }
    Walker w = FromTheStart();
    GoToDoorstep(w, s.x, s.y);
    w.Wait(10);
    p.looks.push_back(w.tics().size() - 1);
    BackToTheHall(w);
    EnterVault(w, s.x, s.y);
    TakeBonusAndLeave(w, s.x, s.y);
    GoToDoorstep(w, s.x, s.y);
    w.Wait(10);
    p.looks.push_back(w.tics().size() - 1);
    GoToDoorstep(w, p.u.x, p.u.y);
    w.Wait(10);
    p.looks.push_back(w.tics().size() - 1);
    p.tics = w.tics();
    return p;
}

TEST_P(Rules, AnEnteredSafeVaultShowsItsNumberToTheLane) {
    const Game &game = ThisGame();
    const DoorwayLooks p = PlanDoorwayLooks(game);
    ASSERT_FALSE(p.boardB.empty()) << "no second deal to compare with";
    const Point s = p.s, u = p.u;
    const int na = Number(p.a, s.x, s.y), nb = Number(p.b, s.x, s.y);

    const std::vector<Bytes> fa = FramesAt(game, p.boardA, p.tics, p.looks);
    const std::vector<Bytes> fb = FramesAt(game, p.boardB, p.tics, p.looks);
    ASSERT_EQ(fa.size(), 3u);
    ASSERT_EQ(fb.size(), 3u);
    EXPECT_TRUE(fa[0] == fb[0]) << "s's doorway showed something of the deal before s was entered";
    EXPECT_FALSE(fa[1] == fb[1]) << "after s was entered, its doorway looks the same with " << na
                                 << " and " << nb;
    EXPECT_TRUE(fa[2] == fb[2]) << "the unopened doorway of (" << u.x << ", " << u.y
                                << ") shows what it holds";
    std::size_t differ = 0;
    for (std::size_t i = 0; i < fa[1].size(); ++i) {
        differ += fa[1][i] != fb[1][i] ? 1 : 0;
    }
    std::printf("[ figures  ] %s, dsda-doom: vault (%d, %d) with %d and %d: %zu of %zu bytes "
                "differ after it was entered, %s before; unopened (%d, %d) %s\n",
                game.map.c_str(), s.x, s.y, na, nb, differ, fa[1].size(),
                fa[0] == fb[0] ? "none" : "some", u.x, u.y, fa[2] == fb[2] ? "equal" : "differs");
}

TEST_P(Rules, AnEnteredSafeVaultShowsItsNumberToTheLaneInChocolateDoom) {
    const Game &game = ThisGame();
    const DoorwayLooks p = PlanDoorwayLooks(game);
    ASSERT_FALSE(p.boardB.empty()) << "no second deal to compare with";
    // Each look at the end of a demo of its own.
    std::vector<Play::LastView> ca, cb;
    for (const std::size_t end : p.looks) {
        std::vector<Tic> upTo(p.tics.begin(), p.tics.begin() + static_cast<long>(end) + 1);
        // Standing still long enough for a loaded machine's sampling of the screen to see the
        // view stay (the engine runs the demo at full speed).
        upTo.insert(upTo.end(), 1000, Tic{});
        ca.push_back(ChocolateLastView(game, p.boardA, upTo));
        cb.push_back(ChocolateLastView(game, p.boardB, upTo));
    }
    for (std::size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE("look " + std::to_string(k));
        EXPECT_FALSE(ca[k].pixels.empty()) << "no view stayed on the screen";
        EXPECT_FALSE(cb[k].pixels.empty()) << "no view stayed on the screen";
    }
    EXPECT_TRUE(ca[0].pixels == cb[0].pixels) << "s's doorway before it was entered";
    EXPECT_FALSE(ca[1].pixels == cb[1].pixels) << "s's doorway after it was entered";
    EXPECT_TRUE(ca[2].pixels == cb[2].pixels) << "the unopened doorway";
    std::printf("[ figures  ] %s, Chocolate Doom: vault (%d, %d) before %s, after %s; unopened "
                "(%d, %d) %s\n",
                game.map.c_str(), p.s.x, p.s.y, ca[0].pixels == cb[0].pixels ? "equal" : "differs",
                ca[1].pixels == cb[1].pixels ? "equal" : "differs", p.u.x, p.u.y,
                ca[2].pixels == cb[2].pixels ? "equal" : "differs");
}

// Every safe vault, the last left at its teleport, the way back to the hall and the run out at
// full speed from there.
std::vector<Tic> RunOutDemo(const KnownDeal &deal, std::size_t &landed) {
    Walker w = FromTheStart();
    EnterEverySafeVault(w, deal);
    BackToTheHall(w);
    landed = w.tics().size();
    RunOut(w);
    w.Wait(kSecond);
    return w.tics();
}

TEST_P(Rules, TheFastestRunFromTheLastVaultToTheExitNeverStops) {
    const Game *game = &ThisGame();
    for (const char *level : {"e", "h"}) {
        SCOPED_TRACE(game->map + " at level " + level);
        const std::string board = Deal(*game, level, 80);
        const KnownDeal deal = ReadDeal(ReadFile(board), game->map);
        std::size_t landed = 0;
        const std::vector<Tic> tics = RunOutDemo(deal, landed);
        const int safe = randomizer::kFieldSquares - deal.count;

        const DsdaResult r = PlayDsda(*game, board, tics);
        EXPECT_TRUE(r.stat.finished) << "the running player never reached the exit";
        EXPECT_EQ(r.stat.items, safe);
        // From its first step the player moves east every tic until over the exit line.
        const int exitX = mkgrimloft::Exit().exitX;
        std::size_t t = landed;
        while (t < r.ghost.size() && r.ghost[t].at.x == r.ghost[landed - 1].at.x) {
            ++t;
        }
        const std::size_t start = t;
        for (; t < r.ghost.size() && r.ghost[t].at.x <= exitX; ++t) {
            ASSERT_GT(r.ghost[t].at.x, r.ghost[t - 1].at.x)
                << "the player stopped at " << r.ghost[t].at.x << ", " << r.ghost[t].at.y
                << " at tic " << t;
        }
        // The level ends as the player crosses the exit line, and the path with it.
        ASSERT_GT(t, start);
        EXPECT_GT(r.ghost[t - 1].at.x, exitX - 17) << "the path ends short of the exit line";
        std::printf("[ figures  ] %s level %s: from the hall landing to the exit line in %zu "
                    "tics of running, %zu tics in all, items %d/%d\n",
                    game->map.c_str(), level, t - start, tics.size(), r.stat.items,
                    r.stat.totalItems);

        const std::string stats = PlayChocolate(*game, board, tics);
        EXPECT_NE(stats.find(ItemsLine(deal)), std::string::npos) << "Chocolate Doom: " << stats;
    }
}

TEST_P(Rules, SlidingAlongTheLaneWallsOpensNoVault) {
    struct Slide {
        int forward, side;
    };
    // Walking with the lightest strafe, and running with the running one.
    const Slide slides[] = {{25, 5}, {50, 40}};
    const Game *game = &ThisGame();
    const std::string board = Deal(*game, "h", 70);
    const Bytes wad = ReadFile(board);
    const KnownDeal deal = ReadDeal(wad, game->map);
    int count = 0;
    std::vector<std::string> stuck;
    for (const Slide &slide : slides) {
        for (int row = randomizer::kFieldFirst; row <= randomizer::kFieldLast; ++row) {
            for (int c = randomizer::kFieldFirst; c <= randomizer::kFieldLast; ++c) {
                const mkgrimloft::VaultPlaces v = mkgrimloft::Vault(c, row);
                const std::string where = "(" + std::to_string(c) + ", " + std::to_string(row) +
                                          "), forward " + std::to_string(slide.forward) +
                                          ", strafe " + std::to_string(slide.side);
                bool passed = false;
                for (const int direction : {1, -1}) {
                    const std::string way = direction > 0 ? "east" : "west";
                    SCOPED_TRACE(game->map + ", past the doorway of " + where + " going " + way);
                    Walker w = FromTheStart();
                    const auto leg =
                        SlidePastDoorway(w, c, row, direction, slide.forward, slide.side);
                    w.Wait(10);
                    const DsdaResult r = PlayDsda(*game, board, w.tics());
                    ASSERT_EQ(r.ghost.size() + 1, w.tics().size());
                    EXPECT_EQ(CrossedSpecialLines(wad, game->map, r.ghost), std::vector<int>{})
                        << "the slide crossed a vault's lines";
                    EXPECT_TRUE(Teleports(r.ghost).empty());
                    EXPECT_EQ(r.analysis.at("reality"), "1") << "the slide met a hazard";
                    // Never deeper than a player pressed against the wall; over the doorway so
                    // pressed, with at least half the player's width before the door.
                    const int lane = v.route.back().y;
                    bool over = false;
                    int deepest = 0;
                    for (std::size_t t = leg.first; t < r.ghost.size(); ++t) {
                        const Point at = r.ghost[t].at;
                        deepest = std::max(deepest, std::abs(at.y - lane));
                        over = over || (t + 1 < leg.second && std::abs(at.x - v.doorstep.x) <= 16 &&
                                        std::abs(at.y - v.doorstep.y) <= 1);
                    }
                    EXPECT_LE(deepest, std::abs(v.doorstep.y - lane) + 1) << "pulled in";
                    if (!over) {
                        const Point end = r.ghost[leg.second - 2].at;
                        stuck.push_back(where + " going " + way + " stops at " +
                                        std::to_string(end.x) + ", " + std::to_string(end.y));
                    }
                    passed = passed || over;
                    ++count;
                }
                // A slide that sticks on a jamb ends short of the door; from the other side
                // the player still gets past it.
                EXPECT_TRUE(passed) << "no slide got past the doorway of " << where;
            }
        }
    }
    std::printf("[ figures  ] %s: %d slides past a doorway, %zu stuck short of it\n",
                game->map.c_str(), count, stuck.size());
    for (const std::string &s : stuck) {
        std::printf("[ figures  ]   %s\n", s.c_str());
    }

    // A slide along each lane wall, then the game won as ever in Chocolate Doom: every safe
    // vault still opens, and no slide spoilt one or met a hazard.
    Walker w = FromTheStart();
    for (int row = randomizer::kFieldFirst; row <= randomizer::kFieldLast; ++row) {
        SlidePastDoorway(w, 3, row, row % 2 == 0 ? 1 : -1, 50, 40);
        ResyncToTheHall(w);
    }
    EnterEverySafeVault(w, deal);
    WalkOut(w);
    w.Wait(kSecond);
    const std::string stats = PlayChocolate(*game, board, w.tics());
    EXPECT_NE(stats.find(ItemsLine(deal)), std::string::npos)
        << "Chocolate Doom, after the slides: " << stats;
}

INSTANTIATE_TEST_SUITE_P(Boards, Rules, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return std::string(info.param ? "Doom1" : "Doom2");
                         });

} // namespace
