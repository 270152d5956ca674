// The board played to the end in real engines: built with Freedoom's texture lumps (Doom II and
// Doom 1) and zdbsp's nodes, dealt with fixed seeds at each level, then walked by demos written
// from the known deal and layout, played in dsda-doom (finish line, level statistics, damage
// taken, the player's path, rendered frames) and Chocolate Doom (intermission statistics).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "randomizer/randomizer.hpp"
#include "support/demo.hpp"
#include "support/peers.hpp"
#include "support/support.hpp"

using namespace testsupport;
using mkgrimloft::Point;

namespace {

struct Game {
    std::string iwad, map; // the IWAD and the board's map in it
};

struct Peers {
    std::string zdbsp, dsda, chocolate, xvfb, timeout, env;
};

// Where the player was at the end of one tic, from dsda-doom's exported ghost.
struct GhostTic {
    Point at;
    int sprite, frame;
};

std::vector<GhostTic> ReadGhost(const std::string &path) {
    const Bytes g = ReadFile(path);
    std::vector<GhostTic> out;
    // A version and a player count, then nine 32-bit fields a tic: x, y, z, angle (16.16),
    // sprite, frame, episode, map, tic.
    for (std::size_t at = 8; at + 36 <= g.size(); at += 36) {
        out.push_back({{GetLE32(g, at) >> 16, GetLE32(g, at + 4) >> 16},
                       GetLE32(g, at + 16),
                       GetLE32(g, at + 20) & 0x7FFF});
    }
    return out;
}

// The tics at which the player's position jumps (a teleport), with where it landed.
std::vector<std::pair<int, Point>> Teleports(const std::vector<GhostTic> &ghost) {
    std::vector<std::pair<int, Point>> out;
    for (std::size_t i = 1; i < ghost.size(); ++i) {
        if (std::abs(ghost[i].at.x - ghost[i - 1].at.x) +
                std::abs(ghost[i].at.y - ghost[i - 1].at.y) >
            64) {
            out.emplace_back(static_cast<int>(i), ghost[i].at);
        }
    }
    return out;
}

bool Near(Point a, Point b, int by = 2) {
    return std::abs(a.x - b.x) <= by && std::abs(a.y - b.y) <= by;
}

std::string ReadText(const std::string &path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteText(const std::string &path, const std::string &text) { std::ofstream(path) << text; }

// The figures of dsda-doom's level statistics line "MAP01 - 7:18.31 (7:18)  K: 0/8  I: 28/28".
struct LevelStat {
    bool finished = false;
    int kills = -1, monsters = -1, items = -1, totalItems = -1;
};
LevelStat ParseLevelStat(const std::string &text, const std::string &map) {
    LevelStat s;
    if (text.rfind(map + " - ", 0) != 0) {
        return s;
    }
    s.finished = std::sscanf(text.c_str() + text.find(" K: "), " K: %d/%d I: %d/%d", &s.kills,
                             &s.monsters, &s.items, &s.totalItems) == 4;
    return s;
}

struct DsdaResult {
    std::string output;
    LevelStat stat;
    std::map<std::string, std::string> analysis;
    std::vector<GhostTic> ghost;
};

class Play : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        peers_.zdbsp = FindPeer("zdbsp");
        peers_.dsda = FindPeer("dsda-doom");
        peers_.chocolate = FindPeer("chocolate-doom");
        peers_.xvfb = FindPeer("xvfb-run");
        peers_.timeout = FindPeer("timeout");
        peers_.env = FindPeer("env");
    }

    void SetUp() override {
        doom2_ = {FindFreedoom2(), "MAP01"};
        const std::string dir =
            doom2_.iwad.empty() ? "" : std::filesystem::path(doom2_.iwad).parent_path().string();
        const std::string doom1 = dir + "/freedoom1.wad";
        doom1_ = {std::filesystem::is_regular_file(doom1) ? doom1 : "", "E1M1"};
        REQUIRE_PEER(doom2_.iwad, "freedoom2.wad (Debian package freedoom)");
        REQUIRE_PEER(doom1_.iwad, "freedoom1.wad (Debian package freedoom)");
        REQUIRE_PEER(peers_.zdbsp, "zdbsp (Debian package zdbsp)");
        REQUIRE_PEER(peers_.dsda, "dsda-doom (Debian package dsda-doom)");
        REQUIRE_PEER(peers_.chocolate, "chocolate-doom (Debian package chocolate-doom)");
        crispy_ = FindPeer("crispy-doom");
        woof_ = FindPeer("woof");
        REQUIRE_PEER(crispy_, "crispy-doom (Debian package crispy-doom)");
        REQUIRE_PEER(woof_, "woof (Debian package woof-doom)");
        REQUIRE_PEER(peers_.xvfb, "xvfb-run (Debian package xvfb)");
        REQUIRE_PEER(FindPeer("xauth"), "xauth (Debian package xauth)");
        REQUIRE_PEER(peers_.timeout, "timeout (coreutils)");
        REQUIRE_PEER(peers_.env, "env (coreutils)");
        // No sound devices, no mouse grab, no end screen: nothing that waits for a person.
        WriteText(dir_.file("default.cfg"), "snd_sfxdevice 0\nsnd_musicdevice 0\nuse_mouse 0\n");
        WriteText(dir_.file("extra.cfg"), "show_endoom 0\ngrabmouse 0\nfullscreen 0\n");
    }

    // The board for game's IWAD, with its textures and nodes, built once per game.
    const Bytes &Board(const Game &game) {
        Bytes &board = boards_[game.iwad];
        if (board.empty()) {
            const std::string path = dir_.file("BOARD.WAD");
            const std::string search = std::filesystem::path(peers_.zdbsp).parent_path().string() +
                                       ":" +
                                       (std::getenv("PATH") == nullptr ? "" : std::getenv("PATH"));
            const ProcessResult made =
                testsupport::Run({MKGRIMLOFT_BIN, "-iwad", game.iwad, path}, {{"PATH", search}});
            EXPECT_EQ(made.status, 0) << made.err;
            EXPECT_EQ(made.err, "") << "the board lacks textures or nodes";
            board = ReadFile(path);
        }
        return board;
    }

    // The board dealt at level (e, m or h) with a fixed seed, written to a file of its own.
    std::string Deal(const Game &game, const std::string &level, std::uint32_t seed) {
        const std::string path = dir_.file("DEALT" + level + std::to_string(seed) + ".WAD");
        WriteFile(path, Board(game));
        const ProcessResult dealt = InChild([&] {
            std::string prog = "grimloft", l = level, w = path, m = game.map;
            char *argv[] = {prog.data(), l.data(), w.data(), m.data(), nullptr};
            return randomizer::RunWithSeed(4, argv, seed);
        });
        EXPECT_EQ(dealt.status, 0) << dealt.err;
        return path;
    }

    // Plays demo on board in dsda-doom at full speed, drawing nothing.
    DsdaResult PlayDsda(const Game &game, const std::string &board, const std::vector<Tic> &tics,
                        int skill = 3) {
        const std::string run = dir_.file("run"), demo = dir_.file("run/demo.lmp");
        std::filesystem::remove_all(run);
        std::filesystem::create_directory(run);
        WriteFile(demo, DemoLump(tics, skill, 1, 1));
        const ProcessResult played = testsupport::Run(
            {peers_.env, "-C", run, peers_.timeout, "120", peers_.dsda, "-iwad", game.iwad, "-file",
             board, "-timedemo", demo, "-nodraw", "-nosound", "-nomusic", "-levelstat", "-analysis",
             "-export_ghost", dir_.file("run/ghost")},
            {{"HOME", run}});
        DsdaResult r;
        r.output = played.out + played.err;
        EXPECT_NE(r.output.find("Timed " + std::to_string(tics.size()) + " gametics"),
                  std::string::npos)
            << r.output;
        r.stat = ParseLevelStat(ReadText(dir_.file("run/levelstat.txt")), game.map);
        std::istringstream analysis(ReadText(dir_.file("run/analysis.txt")));
        for (std::string key, value; analysis >> key >> value;) {
            r.analysis[key] = value;
        }
        r.ghost = ReadGhost(dir_.file("run/ghost.gst"));
        return r;
    }

    // Plays demo in engine (Chocolate Doom by default; Crispy Doom and Woof take the same
    // options) under a virtual X server; gives its intermission statistics ("" when the level
    // did not end).
    std::string PlayChocolate(const Game &game, const std::string &board,
                              const std::vector<Tic> &tics, std::string engine = "") {
        engine = engine.empty() ? peers_.chocolate : engine;
        const std::string demo = dir_.file("choco.lmp"), stats = dir_.file("choco.txt");
        std::filesystem::remove(stats);
        WriteFile(demo, DemoLump(tics, 3, 1, 1));
        std::vector<std::string> argv = {peers_.timeout,
                                         "120",
                                         peers_.xvfb,
                                         "-a",
                                         "-s",
                                         "-screen 0 640x480x24",
                                         engine,
                                         "-iwad",
                                         game.iwad,
                                         "-file",
                                         board,
                                         "-timedemo",
                                         demo,
                                         "-nodraw",
                                         "-nosound",
                                         "-nomusic",
                                         "-nogui",
                                         "-config",
                                         dir_.file("default.cfg"),
                                         "-statdump",
                                         stats};
        if (engine == peers_.chocolate) {
            // Chocolate Doom reads a PWAD's DEHACKED lump (the level's name) only when asked.
            argv.insert(argv.end(), {"-dehlump", "-extraconfig", dir_.file("extra.cfg")});
        }
        const ProcessResult played = testsupport::Run(argv, {{"HOME", dir_.path().string()}});
        std::string output = played.out + played.err;
        std::transform(output.begin(), output.end(), output.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        EXPECT_NE(output.find("timed " + std::to_string(tics.size()) + " gametics"),
                  std::string::npos)
            << output;
        return ReadText(stats);
    }

    // dsda-doom's rendered frames of demo, one a tic, as raw 24-bit pixels; also the frame size.
    std::vector<Bytes> Frames(const Game &game, const std::string &board,
                              const std::vector<Tic> &tics) {
        const std::string run = dir_.file("frames"), demo = dir_.file("frames/demo.lmp");
        const std::string raw = dir_.file("frames/video.rgb");
        std::filesystem::remove_all(run);
        std::filesystem::create_directory(run);
        WriteFile(demo, DemoLump(tics, 3, 1, 1));
        // The video dump pipes each frame to a command: here, straight into a file.
        WriteText(dir_.file("frames/dsda.cfg"),
                  "cap_soundcommand \"cat > /dev/null\"\ncap_videocommand \"cat > " + raw +
                      "\"\ncap_muxcommand \"true\"\ncap_fps 35\ncap_tempfile1 \"" +
                      dir_.file("frames/t1") + "\"\ncap_tempfile2 \"" + dir_.file("frames/t2") +
                      "\"\nscreen_resolution \"320x200\"\nuse_fullscreen 0\n");
        const ProcessResult played = testsupport::Run({peers_.env,
                                                       "-C",
                                                       run,
                                                       peers_.timeout,
                                                       "300",
                                                       peers_.xvfb,
                                                       "-a",
                                                       "-s",
                                                       "-screen 0 640x480x24",
                                                       peers_.dsda,
                                                       "-iwad",
                                                       game.iwad,
                                                       "-file",
                                                       board,
                                                       "-timedemo",
                                                       demo,
                                                       "-nosound",
                                                       "-nomusic",
                                                       "-config",
                                                       dir_.file("frames/dsda.cfg"),
                                                       "-window",
                                                       "-viddump",
                                                       dir_.file("frames/out.mkv")},
                                                      {{"HOME", run}});
        const Bytes video = ReadFile(raw);
        std::vector<Bytes> frames;
        EXPECT_FALSE(video.empty()) << played.out << played.err;
        if (video.empty() || video.size() % tics.size() != 0) {
            ADD_FAILURE() << video.size() << " bytes of video for " << tics.size() << " tics";
            return frames;
        }
        const std::size_t size = video.size() / tics.size();
        for (std::size_t i = 0; i < tics.size(); ++i) {
            frames.emplace_back(video.begin() + static_cast<long>(i * size),
                                video.begin() + static_cast<long>((i + 1) * size));
        }
        return frames;
    }

    TempDir dir_;
    Game doom2_, doom1_;
    std::string crispy_, woof_;
    static inline Peers peers_;
    static inline std::map<std::string, Bytes> boards_;
};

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
            // Each safe vault sent the player back to the hall.
            int back = 0;
            for (const auto &t : Teleports(r.ghost)) {
                back += Near(t.second, mkgrimloft::HallLanding()) ? 1 : 0;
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

TEST_F(Play, ASafeVaultsDoorOpensFromInsideAndItsTeleportSendsThePlayerBack) {
    const std::string board = Deal(doom2_, "e", 11);
    const KnownDeal deal = ReadDeal(ReadFile(board));
    int c = 1, r = 1;
    while (deal.hazard[r][c] != 0) {
        c = c % 6 + 1;
        r += c == 1 ? 1 : 0;
    }
    const mkgrimloft::VaultPlaces v = mkgrimloft::Vault(c, r);
    Walker w = FromTheStart();
    EnterVault(w, c, r);
    // Inside, once the door has shut behind the player (it stays open about four seconds):
    // use it, and walk out to the lane.
    w.Wait(200);
    w.Face(v.inward + 180);
    w.Use();
    w.Wait(40);
    const std::size_t out = w.tics().size();
    w.GoTo(v.route.back());
    const std::size_t inLane = w.tics().size();
    // Back in once the door has shut again, then on over the teleport line.
    w.Wait(250);
    w.Face(v.inward);
    w.PushTo(v.laneWall, 12);
    w.GoTo(v.stand);
    w.Face(v.inward);
    w.CrossTeleport(v.teleportY, mkgrimloft::HallLanding(), mkgrimloft::kLandingAngle);
    w.Wait(10);

    const DsdaResult played = PlayDsda(doom2_, board, w.tics());
    // The ghost holds every tic but the last.
    ASSERT_EQ(played.ghost.size() + 1, w.tics().size());
    EXPECT_EQ(played.ghost[out - 1].at.y, v.stand.y) << "the player was still inside";
    EXPECT_TRUE(Near(played.ghost[inLane - 1].at, v.route.back()))
        << "the door did not open from inside: the player is at " << played.ghost[inLane - 1].at.x
        << ", " << played.ghost[inLane - 1].at.y;
    const auto jumps = Teleports(played.ghost);
    ASSERT_EQ(jumps.size(), 1u);
    EXPECT_TRUE(Near(jumps[0].second, mkgrimloft::HallLanding()));
    EXPECT_TRUE(Near(played.ghost.back().at, mkgrimloft::HallLanding()));
}

TEST_F(Play, AHazardVaultHurtsOnEverySkillAndItsChainEndsInTheEndRoom) {
    for (const Game *game : {&doom2_, &doom1_}) {
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(game->map + " at level " + kLevels[i]);
            const std::string board = Deal(*game, kLevels[i], 20 + i);
            const KnownDeal deal = ReadDeal(ReadFile(board), game->map);
            ASSERT_EQ(deal.count, kHazards[i]);
            const Point first = deal.HazardSquare(1);

            // In through the door of the first hazard dealt, and on over every teleport line.
            Walker chain = FromTheStart();
            EnterDoorway(chain, first.x, first.y);
            RunThroughHazards(chain, deal, 1);
            chain.Wait(35 * 15);
            const DsdaResult r = PlayDsda(*game, board, chain.tics());
            std::vector<Point> expected;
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

            // Standing in the first hazard's room: hurt within three seconds of the door
            // opening, at every skill (1 halves the damage, 5 doubles the pace).
            for (int skill = 1; skill <= 5; ++skill) {
                SCOPED_TRACE("skill " + std::to_string(skill));
                Walker w = FromTheStart();
                EnterDoorway(w, first.x, first.y);
                const std::size_t opened = w.tics().size() - 12;
                w.GoTo(mkgrimloft::Vault(first.x, first.y).stand);
                w.Wait(static_cast<int>(opened + 105 - std::min(w.tics().size(), opened + 105)));
                const DsdaResult hurt = PlayDsda(*game, board, w.tics(), skill);
                EXPECT_EQ(hurt.analysis.at("reality"), "0") << "the Cyberdemon never hit";
                EXPECT_TRUE(Teleports(hurt.ghost).empty());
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

    // The same walk on both: to the doorstep, a look at the door, then in.
    const mkgrimloft::VaultPlaces v = mkgrimloft::Vault(square.x, square.y);
    Walker w = FromTheStart();
    w.Route(v.route);
    w.Face(v.inward);
    w.Wait(10);
    const std::size_t outside = w.tics().size() - 1;
    w.PushTo(v.laneWall, 12);
    w.GoTo(v.stand);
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
    EXPECT_TRUE(hazard[outside] == safe[outside]) << "the doorstep shows which vault is which";
    // Inside, the frames do differ: the comparison can tell them apart.
    EXPECT_FALSE(hazard[inside] == safe[inside]);
}

} // namespace
