// The board in a real engine: built with Freedoom's texture lumps and zdbsp's nodes, dealt at
// each level, then played for a few seconds of a demo in Chocolate Doom under a virtual X server.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "support/board_check.hpp"
#include "support/peers.hpp"
#include "support/support.hpp"

using namespace testsupport;

namespace {

// One tic of player 1's commands: forward and side moves, the turn's high byte, buttons.
struct Tic {
    std::int8_t forward, side;
    std::uint8_t turn, buttons;
};
constexpr std::uint8_t kUse = 2;

// A demo in the format of the game's version 1.9: its header, the tics, the end marker.
Bytes Demo(const std::vector<Tic> &tics) {
    Bytes d = {109, // version
               2,   // skill: hurt me plenty
               1,   // episode
               1,   // map: MAP01
               0,   // not deathmatch
               0,   // no respawn
               0,   // not fast
               0,   // monsters
               0,   // the console player
               1,   0, 0, 0};
    for (const Tic &t : tics) {
        d.insert(d.end(), {static_cast<std::uint8_t>(t.forward), static_cast<std::uint8_t>(t.side),
                           t.turn, t.buttons});
    }
    d.push_back(0x80);
    return d;
}

// From the start in the safe hall: run north into the street, turn east, walk past the first
// vault doors and press use on one, then look about.
std::vector<Tic> WalkFromTheStart() {
    std::vector<Tic> tics;
    auto add = [&tics](int count, Tic t) { tics.insert(tics.end(), count, t); };
    add(10, {0, 0, 0, 0});   // stand while the level settles
    add(30, {50, 0, 0, 0});  // run north out of the hall
    add(8, {0, 0, 0xF8, 0}); // turn right, toward the east
    add(30, {25, 0, 0, 0});  // walk along the street
    add(6, {0, 0, 0x08, 0}); // turn left, toward the vaults
    add(20, {25, 0, 0, 0});
    add(2, {0, 0, 0, kUse}); // knock on a door
    add(40, {0, 10, 0x02, 0});
    return tics;
}

void WriteText(const std::string &path, const std::string &text) { std::ofstream(path) << text; }

TEST(Engine, ChocolateDoomPlaysTheDealtBoard) {
    const std::string iwad = FindFreedoom2(), zdbsp = FindPeer("zdbsp"),
                      engine = FindPeer("chocolate-doom"), xvfb = FindPeer("xvfb-run"),
                      timeout = FindPeer("timeout");
    REQUIRE_PEER(iwad, "freedoom2.wad (Debian package freedoom)");
    REQUIRE_PEER(zdbsp, "zdbsp (Debian package zdbsp)");
    REQUIRE_PEER(engine, "chocolate-doom (Debian package chocolate-doom)");
    REQUIRE_PEER(xvfb, "xvfb-run (Debian package xvfb)");
    REQUIRE_PEER(FindPeer("xauth"), "xauth (Debian package xauth)");
    REQUIRE_PEER(timeout, "timeout (coreutils)");

    TempDir dir;
    const std::string board = dir.file("GRIMLOFT.WAD"), demo = dir.file("walk.lmp");
    const std::string path = std::filesystem::path(zdbsp).parent_path().string() + ":" +
                             (std::getenv("PATH") == nullptr ? "" : std::getenv("PATH"));
    const ProcessResult made =
        testsupport::Run({MKGRIMLOFT_BIN, "-iwad", iwad, board}, {{"PATH", path}});
    ASSERT_EQ(made.status, 0) << made.err;
    ASSERT_EQ(made.err, "") << "the board lacks textures or nodes";

    const std::vector<Tic> tics = WalkFromTheStart();
    WriteFile(demo, Demo(tics));
    // No sound devices, no mouse grab, no end screen: nothing that waits for a person.
    WriteText(dir.file("default.cfg"), "snd_sfxdevice 0\nsnd_musicdevice 0\nuse_mouse 0\n");
    WriteText(dir.file("extra.cfg"), "show_endoom 0\ngrabmouse 0\nfullscreen 0\n");

    const std::regex timed("timed ([0-9]+) gametics in [0-9]+ realtics");
    for (const char *level : {"e", "m", "h"}) {
        SCOPED_TRACE(level);
        const ProcessResult dealt = testsupport::Run({GRIMLOFT_BIN, level, board});
        ASSERT_EQ(dealt.status, 0) << dealt.err;
        const DealReport report = CheckDeal(ReadFile(board));
        ASSERT_TRUE(report.problems.empty()) << report.problems.front();

        const ProcessResult played = testsupport::Run({timeout,        "120",
                                                       xvfb,           "-a",
                                                       "-s",           "-screen 0 640x480x24",
                                                       engine,         "-iwad",
                                                       iwad,           "-file",
                                                       board,          "-timedemo",
                                                       demo,           "-nosound",
                                                       "-nomusic",     "-nogui",
                                                       "-config",      dir.file("default.cfg"),
                                                       "-extraconfig", dir.file("extra.cfg")},
                                                      {{"HOME", dir.path().string()}});
        const std::string output = played.out + played.err;
        std::smatch m;
        ASSERT_TRUE(std::regex_search(output, m, timed)) << output;
        // The whole demo was played, not cut short.
        EXPECT_EQ(std::stoul(m[1].str()), tics.size()) << output;
        EXPECT_EQ(output.find("rror"), std::string::npos) << output;
        EXPECT_EQ(output.find("not found"), std::string::npos) << output;
    }
}

} // namespace
