// The board in a real engine: built with Freedoom's texture lumps and zdbsp's nodes, dealt at
// each level, then played for a few seconds of a demo in Chocolate Doom under a virtual X server.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string_view>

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

// The N of the engine's "timed N gametics in M realtics" line, or -1 when there is none.
long TimedGametics(const std::string &output) {
    for (std::size_t at = output.find("timed "); at != std::string::npos;
         at = output.find("timed ", at + 1)) {
        char *end = nullptr;
        const long n = std::strtol(output.c_str() + at + 6, &end, 10);
        if (end != output.c_str() + at + 6 && std::string_view(end).starts_with(" gametics in ")) {
            return n;
        }
    }
    return -1;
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
        // The engine ends a timed demo with this line; an error ends it before.
        const long gametics = TimedGametics(output);
        ASSERT_GE(gametics, 0) << output;
        // The whole demo was played, not cut short.
        EXPECT_EQ(gametics, static_cast<long>(tics.size())) << output;
        EXPECT_EQ(output.find("rror"), std::string::npos) << output;
        EXPECT_EQ(output.find("not found"), std::string::npos) << output;
    }
}

} // namespace
