// The board played to the end in real engines: built with Freedoom's texture lumps (Doom II and
// Doom 1) and zdbsp's nodes, dealt with fixed seeds at each level, then walked by demos written
// from the known deal and layout, played in dsda-doom (finish line, level statistics, damage
// taken, the player's path, rendered frames) and Chocolate Doom (intermission statistics).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <set>
#include <string>

#include "engine/play_fixture.hpp"
#include "mkgrimloft/layout.hpp"

using namespace testsupport;
using namespace enginetest;
using mkgrimloft::Point;

namespace {

const char *const kLevels[] = {"e", "m", "h"};
constexpr int kHazards[] = {8, 14, 18};

// Every safe vault in turn, then the exit.
std::vector<Tic> WinDemo(const KnownDeal &deal, int skipLast = 0) {
    Walker w = FromTheStart();
    int left = 36 - deal.count - skipLast;
    for (int r = 1; r <= 6; ++r) {
        for (int c = 1; c <= 6; ++c) {
            if (deal.hazard[r][c] == 0 && left-- > 0) {
                EnterVault(w, c, r);
                TakeBonusAndLeave(w, c, r);
            }
        }
    }
    WalkOut(w);
    w.Wait(35);
    return w.tics();
}

TEST_F(Play, OpeningEverySafeVaultOpensTheExit) {
    for (const Game *game : {&doom2_, &doom1_}) {
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(game->map + " at level " + kLevels[i]);
            const std::string board = Deal(*game, kLevels[i], 10 + i);
            const KnownDeal deal = ReadDeal(ReadFile(board), game->map);
            ASSERT_EQ(deal.count, kHazards[i]);
            const int safe = 36 - deal.count;
            const std::vector<Tic> tics = WinDemo(deal);

            const DsdaResult r = PlayDsda(*game, board, tics);
            ASSERT_TRUE(r.stat.finished) << "the exit never opened\n" << r.output;
            EXPECT_EQ(r.stat.items, safe);
            EXPECT_EQ(r.stat.totalItems, safe);
            EXPECT_EQ(r.stat.monsters, deal.count);
            EXPECT_EQ(r.stat.kills, 0);
            EXPECT_EQ(r.analysis.at("reality"), "1") << "a safe vault hurt the player";
            // Each safe vault sent the player back to the street, among the numbers.
            int back = 0;
            for (const auto &t : Teleports(r.ghost)) {
                back += Near(t.second, mkgrimloft::ReturnLanding()) ? 1 : 0;
            }
            EXPECT_EQ(back, safe);
            std::printf("[ figures  ] %s level %s: won in %zu tics, items %d/%d, kills %d/%d\n",
                        game->map.c_str(), kLevels[i], tics.size(), r.stat.items, r.stat.totalItems,
                        r.stat.kills, r.stat.monsters);

            const std::string stats = PlayChocolate(*game, board, tics);
            EXPECT_NE(stats.find("Items: " + std::to_string(safe) + " / " + std::to_string(safe)),
                      std::string::npos)
                << stats;
            EXPECT_NE(stats.find("Kills: 0 / " + std::to_string(deal.count)), std::string::npos)
                << stats;
            // Crispy Doom and Woof, once each: the same finish.
            if (i == 0 && game == &doom2_) {
                for (const std::string &other : {crispy_, woof_}) {
                    SCOPED_TRACE(other);
                    EXPECT_NE(
                        PlayChocolate(*game, board, tics, other)
                            .find("Items: " + std::to_string(safe) + " / " + std::to_string(safe)),
                        std::string::npos);
                }
            }
        }
    }
}

TEST_F(Play, TheExitStaysShutWhileOneSafeVaultIsUnopened) {
    const std::string board = Deal(doom2_, "e", 10);
    const KnownDeal deal = ReadDeal(ReadFile(board));
    const DsdaResult r = PlayDsda(doom2_, board, WinDemo(deal, 1));
    EXPECT_FALSE(r.stat.finished) << r.output;
    // The walk ends pressed against the gate, short of the exit line.
    ASSERT_FALSE(r.ghost.empty());
    EXPECT_EQ(r.ghost.back().at.y, mkgrimloft::Exit().y);
    EXPECT_LE(r.ghost.back().at.x, mkgrimloft::Exit().gateWestX - 16);
}

TEST_F(Play, APlayerMayTurnBackInThePortalAndItsTeleportIsTheWayIn) {
    const std::string board = Deal(doom2_, "e", 11);
    const KnownDeal deal = ReadDeal(ReadFile(board));
    int c = 1, r = 1;
    while (deal.hazard[r][c] != 0) {
        c = c % 6 + 1;
        r += c == 1 ? 1 : 0;
    }
    const mkgrimloft::VaultPlaces v = mkgrimloft::Vault(c, r);
    const int s = v.inward == 90 ? 1 : -1;
    Walker w = FromTheStart();
    EnterDoorway(w, c, r);
    // Into the portal, a few units short of its teleport line, a look round, and back out.
    w.WalkTo(v.entryY - s * 6);
    w.Wait(20);
    const std::size_t portal = w.tics().size();
    w.BackTo(v.route.back().y);
    const std::size_t inLane = w.tics().size();
    // Once the door has shut (it stays open about four seconds), in again and over the point
    // of no return: the pad, the bonus, the passage, home.
    w.Wait(200);
    w.PushTo(v.doorstep.y, 0);
    OpenDoor(w);
    w.CrossTeleport(v.entryY, v.pad, v.padAngle);
    TakeBonusAndLeave(w, c, r);
    w.Wait(10);

    const DsdaResult played = PlayDsda(doom2_, board, w.tics());
    // The ghost holds every tic but the last.
    ASSERT_EQ(played.ghost.size() + 1, w.tics().size());
    EXPECT_EQ(played.ghost[portal - 1].at.y, v.entryY - s * 6) << "the player never got in";
    EXPECT_TRUE(Near(played.ghost[inLane - 1].at, v.route.back()))
        << "the player did not get back to the lane: at " << played.ghost[inLane - 1].at.x << ", "
        << played.ghost[inLane - 1].at.y;
    const auto jumps = Teleports(played.ghost);
    ASSERT_EQ(jumps.size(), 2u);
    EXPECT_GT(jumps[0].first, static_cast<int>(inLane)) << "the portal let the player in early";
    EXPECT_TRUE(Near(jumps[0].second, v.pad));
    EXPECT_TRUE(Near(jumps[1].second, mkgrimloft::ReturnLanding()));
    EXPECT_TRUE(Near(played.ghost.back().at, mkgrimloft::ReturnLanding()));
    EXPECT_EQ(played.analysis.at("reality"), "1");
}

TEST_F(Play, AHazardVaultHurtsOnEverySkillAndItsChainEndsInTheEndRoom) {
    for (const Game *game : {&doom2_, &doom1_}) {
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(game->map + " at level " + kLevels[i]);
            const std::string board = Deal(*game, kLevels[i], 20 + i);
            const KnownDeal deal = ReadDeal(ReadFile(board), game->map);
            ASSERT_EQ(deal.count, kHazards[i]);
            const Point first = deal.HazardSquare(1);

            // In through the portal of the first hazard dealt, and on over every teleport line.
            Walker chain = FromTheStart();
            EnterVault(chain, first.x, first.y);
            RunThroughHazards(chain, deal, 1);
            chain.Wait(35 * 15);
            const DsdaResult r = PlayDsda(*game, board, chain.tics());
            std::vector<Point> expected{mkgrimloft::Vault(first.x, first.y).pad};
            for (int k = 2; k <= deal.count; ++k) {
                const Point sq = deal.HazardSquare(k);
                expected.push_back(mkgrimloft::Vault(sq.x, sq.y).landing);
            }
            expected.push_back(mkgrimloft::EndRoomLanding());
            const auto jumps = Teleports(r.ghost);
            ASSERT_EQ(jumps.size(), expected.size());
            for (std::size_t k = 0; k < expected.size(); ++k) {
                EXPECT_TRUE(Near(jumps[k].second, expected[k])) << "teleport " << k + 1;
            }
            // The end room's floor burns: the player dies there (the player's death frames).
            int died = -1;
            for (std::size_t t = static_cast<std::size_t>(jumps.back().first);
                 t < r.ghost.size() && died < 0; ++t) {
                died = r.ghost[t].frame >= 7 ? static_cast<int>(t) : -1;
            }
            EXPECT_GE(died, 0) << "the player survived the end room";
            EXPECT_TRUE(Near(r.ghost.back().at, mkgrimloft::EndRoomLanding()));
            std::printf("[ figures  ] %s level %s: the chain of %d hazards ends in the end room "
                        "at tic %d, the player dies at tic %d\n",
                        game->map.c_str(), kLevels[i], deal.count, jumps.back().first, died);

            // On the first hazard's pad the player is never hit, however long they look at the
            // Cyberdemon; stepping off wakes it, and it hits within three seconds, at every
            // skill (1 halves the damage, 5 doubles the pace).
            const mkgrimloft::VaultPlaces v = mkgrimloft::Vault(first.x, first.y);
            for (int skill = 1; skill <= 5; ++skill) {
                for (const int look : {0, 2 * 35}) {
                    SCOPED_TRACE("skill " + std::to_string(skill) + ", looking " +
                                 std::to_string(look) + " tics");
                    Walker w = FromTheStart();
                    EnterVault(w, first.x, first.y);
                    w.Wait(look);
                    const int off = static_cast<int>(w.tics().size());
                    w.GoTo(v.pickup);
                    w.Wait(105);
                    const DsdaResult hurt = PlayDsda(*game, board, w.tics(), skill);
                    EXPECT_EQ(hurt.analysis.at("reality"), "0") << "the Cyberdemon never hit";
                    const auto jumps = Teleports(hurt.ghost);
                    ASSERT_FALSE(jumps.empty());
                    EXPECT_TRUE(Near(jumps[0].second, v.pad));
                    const int landed = jumps[0].first;
                    // The player's pain frame (G) or a dying one: the first hit.
                    int hit = -1;
                    for (std::size_t t = 0; t < hurt.ghost.size() && hit < 0; ++t) {
                        hit = hurt.ghost[t].frame >= 6 ? static_cast<int>(t) : -1;
                    }
                    ASSERT_GE(hit, 0);
                    EXPECT_GE(hit, off) << "hit on the pad, " << hit - landed << " tics in";
                    if (i == 0) {
                        std::printf("[ figures  ] %s skill %d: landed at tic %d, off the pad "
                                    "%d tics later, first hit %d tics after landing\n",
                                    game->map.c_str(), skill, landed, off - landed, hit - landed);
                    }
                }
            }
        }
    }
}

TEST_F(Play, FromItsDoorstepAHazardVaultLooksJustLikeASafeOne) {
    // Two deals that differ on one square: a hazard in the first, safe in the second.
    const std::string hazardBoard = Deal(doom2_, "e", 30);
    const KnownDeal hazardDeal = ReadDeal(ReadFile(hazardBoard));
    const Point square = hazardDeal.HazardSquare(1);
    std::string safeBoard;
    for (std::uint32_t seed = 31; safeBoard.empty() && seed < 100; ++seed) {
        const std::string b = Deal(doom2_, "e", seed);
        if (ReadDeal(ReadFile(b)).hazard[square.y][square.x] == 0) {
            safeBoard = b;
        }
    }
    ASSERT_FALSE(safeBoard.empty());

    // The same walk on both: a look at the door from the lane, a look into the open portal
    // from the doorstep, then in.
    const mkgrimloft::VaultPlaces v = mkgrimloft::Vault(square.x, square.y);
    Walker w = FromTheStart();
    w.Route(v.route);
    w.Face(v.inward);
    w.Wait(10);
    const std::size_t outside = w.tics().size() - 1;
    w.PushTo(v.doorstep.y, 0);
    OpenDoor(w);
    w.Wait(4);
    const std::size_t open = w.tics().size() - 1;
    w.CrossTeleport(v.entryY, v.pad, v.padAngle);
    w.Wait(10);
    const std::size_t inside = w.tics().size() - 1;

    const std::vector<Bytes> hazard = Frames(doom2_, hazardBoard, w.tics());
    const std::vector<Bytes> safe = Frames(doom2_, safeBoard, w.tics());
    ASSERT_EQ(hazard.size(), w.tics().size());
    ASSERT_EQ(safe.size(), w.tics().size());
    // A rendered view, not a blank screen: walls, door and floor in many colours.
    std::set<std::uint32_t> colours;
    for (std::size_t p = 0; p + 2 < hazard[outside].size(); p += 3) {
        colours.insert(static_cast<std::uint32_t>(
            hazard[outside][p] << 16 | hazard[outside][p + 1] << 8 | hazard[outside][p + 2]));
    }
    EXPECT_GT(colours.size(), 32u);
    EXPECT_TRUE(hazard[outside] == safe[outside]) << "the door shows which vault is which";
    EXPECT_TRUE(hazard[open] == safe[open]) << "the open portal shows which vault is which";
    EXPECT_FALSE(hazard[outside] == hazard[open]) << "the door did not open";
    // Inside, the frames do differ: the comparison can tell them apart.
    EXPECT_FALSE(hazard[inside] == safe[inside]);
}

// A flag is the player's own mark: the switch beside a doorway darkens it, for anyone down the
// lane to see; the one beyond lights it again, just as it was; neither opens anything. The same
// walk without pressing either switch shows the doorway never touched.
TEST_F(Play, AFlagSwitchDarkensTheDoorwayAndTheOtherLightsItAgain) {
    const std::string board = Deal(doom2_, "e", 12);
    const mkgrimloft::VaultPlaces v = mkgrimloft::Vault(3, 2);
    const mkgrimloft::VaultFrame f = mkgrimloft::Frame(3, 2);
    std::vector<std::size_t> looks;
    const auto walk = [&](bool press) {
        Walker w = FromTheStart();
        w.Route(v.route);
        looks.clear();
        for (const int x : {mkgrimloft::kFlagSwitchX0, mkgrimloft::kClearSwitchX0}) {
            w.GoTo({f.X(x + mkgrimloft::kSwitchWidth / 2), f.laneY});
            w.Face(v.inward);
            if (press) {
                w.Use();
            } else {
                w.Wait(2);
            }
            w.GoTo(v.route.back());
            w.Face(v.inward);
            // Long enough for the switch to turn back.
            w.Wait(40);
            looks.push_back(w.tics().size() - 1);
        }
        return w.tics();
    };
    const std::vector<Tic> untouched = walk(false), flagged = walk(true);
    ASSERT_EQ(untouched.size(), flagged.size());
    const std::vector<Bytes> plain = FramesAt(doom2_, board, untouched, looks);
    const std::vector<Bytes> frames = FramesAt(doom2_, board, flagged, looks);
    ASSERT_EQ(plain.size(), 2u);
    ASSERT_EQ(frames.size(), 2u);
    // Darker when flagged, the sum of the frame's bytes tells; cleared, the same to the byte.
    const auto sum = [](const Bytes &frame) {
        long long total = 0;
        for (std::uint8_t b : frame) {
            total += b;
        }
        return total;
    };
    EXPECT_LT(sum(frames[0]), sum(plain[0]) / 2) << "the flag did not darken the doorway";
    EXPECT_TRUE(frames[1] == plain[1]) << "a cleared doorway looks unlike one never flagged";
    const DsdaResult played = PlayDsda(doom2_, board, flagged);
    EXPECT_TRUE(Teleports(played.ghost).empty()) << "a switch let the player in";
    std::printf("[ figures  ] a doorway's frame sums %lld never touched, %lld flagged, %lld "
                "cleared\n",
                sum(plain[1]), sum(frames[0]), sum(frames[1]));
}

} // namespace
