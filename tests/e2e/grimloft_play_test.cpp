// grimloft -play with stand-in engines on the test's own PATH: which engine it starts, with what
// command line, in place of itself, after the usual deal; and what it says when it cannot play.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/peers.hpp"
#include "support/support.hpp"
#include "support/texture_view.hpp"

using namespace testsupport;

namespace {

constexpr int kGameStatus = 7; // what the stand-in engines exit with

std::string ReadText(const std::string &path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class GrimloftPlay : public ::testing::Test {
protected:
    TempDir tmp;
    std::string record = tmp.file("engine-args"), parent = tmp.file("engine-parent");
    std::string iwad = tmp.file("IWAD.WAD"), board = tmp.file("BOARD.WAD");
    std::string doom1Iwad = tmp.file("DOOM1.WAD"), doom1Board = tmp.file("D1BOARD.WAD");

    void SetUp() override {
        readlink_ = FindPeer("readlink");
        REQUIRE_PEER(readlink_, "readlink (coreutils)");
        WriteFile(iwad, textureview::TinyIwad());
        // A Doom 1 IWAD: E1M1 and no MAP01, with what the board's textures need.
        std::vector<TestLump> doom1 = {{"E1M1", {}}};
        for (const auto &l : textureview::Lumps(textureview::TinyIwad())) {
            doom1.push_back({l.name, l.data});
        }
        WriteFile(doom1Iwad, MakeWad(doom1, "IWAD"));
        for (const auto &[from, to] : {std::pair{iwad, board}, std::pair{doom1Iwad, doom1Board}}) {
            const ProcessResult made = testsupport::Run({MKGRIMLOFT_BIN, "-iwad", from, to},
                                                        {{"PATH", tmp.file("nothing")}});
            ASSERT_EQ(made.status, 0) << made.err;
        }
    }

    // A folder holding stand-ins for the named engines, each of which writes its arguments, one
    // a line, and the program of the process that started it, then exits with kGameStatus.
    std::string Engines(const std::string &folder, const std::vector<std::string> &names) {
        std::filesystem::create_directories(tmp.path() / folder);
        for (const std::string &name : names) {
            const std::string path = tmp.file(folder + "/" + name);
            std::ofstream(path) << "#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\" > '" << record << "'\n'"
                                << readlink_ << "' /proc/$PPID/exe > '" << parent << "'\nexit "
                                << kGameStatus << "\n";
            chmod(path.c_str(), 0755);
        }
        return tmp.file(folder);
    }

    ProcessResult Grimloft(std::vector<std::string> args,
                           std::vector<std::pair<std::string, std::string>> env) {
        args.insert(args.begin(), GRIMLOFT_BIN);
        // No IWAD from the test's own surroundings unless a case gives one.
        env.insert(env.begin(), {"DOOMWADDIR", tmp.file("no-iwads")});
        std::filesystem::remove(record);
        return RunIn(tmp.path().string(), args, env);
    }

    std::string readlink_;
};

TEST_F(GrimloftPlay, StartsTheFirstOrNamedEngineInItsPlaceOnTheDealtBoard) {
    const std::string all =
        Engines("all", {"chocolate-doom", "crispy-doom", "dsda-doom", "woof", "prboom-plus"});
    const std::string later = Engines("later", {"dsda-doom", "woof"});
    const std::string last = Engines("last", {"woof"});
    const std::string nothing = tmp.file("empty");
    std::filesystem::create_directory(nothing);
    const std::string iwadAt = "-iwad\n" + iwad + "\n", boardAt = "-file\n" + board + "\n";
    struct Case {
        std::vector<std::string> args;
        std::string path; // the PATH
        std::string engine, rest;
        std::string wad = "BOARD.WAD", map = "MAP01"; // what the line deals
    } cases[] = {
        // The first of the four, in that order, that the PATH has, wherever on the PATH.
        {{"-play", "12", "BOARD.WAD"},
         all,
         all + "/chocolate-doom",
         iwadAt + boardAt + "-dehlump\n-warp\n1\n"},
        {{"-play", "12", "BOARD.WAD"},
         nothing + ":" + last + ":" + later,
         later + "/dsda-doom",
         iwadAt + boardAt + "-warp\n1\n"},
        {{"-play", "12", "BOARD.WAD"},
         nothing + ":" + last,
         last + "/woof",
         iwadAt + boardAt + "-warp\n1\n"},
        // Each engine by name, and a skill.
        {{"-play", "-engine", "chocolate-doom", "-skill", "1", "12", "BOARD.WAD"},
         all,
         all + "/chocolate-doom",
         iwadAt + boardAt + "-dehlump\n-warp\n1\n-skill\n1\n"},
        {{"-play", "-engine", "crispy-doom", "-skill", "5", "12", "BOARD.WAD"},
         all,
         all + "/crispy-doom",
         iwadAt + boardAt + "-warp\n1\n-skill\n5\n"},
        {{"12", "--engine", "dsda-doom", "BOARD.WAD", "--play"},
         all,
         all + "/dsda-doom",
         iwadAt + boardAt + "-warp\n1\n"},
        {{"-play", "-engine", "woof", "-skill", "4", "12", "BOARD.WAD"},
         all,
         all + "/woof",
         iwadAt + boardAt + "-warp\n1\n-skill\n4\n"},
        // Another engine by name, or by its path, gets the same line without -dehlump.
        {{"-play", "-engine", "prboom-plus", "12", "BOARD.WAD"},
         all,
         all + "/prboom-plus",
         iwadAt + boardAt + "-warp\n1\n"},
        {{"-play", "-engine", last + "/woof", "12", "BOARD.WAD"},
         nothing,
         last + "/woof",
         iwadAt + boardAt + "-warp\n1\n"},
        // A Doom 1 board: its own IWAD and the warp to episode 1, map 1.
        {{"-play", "-engine", "chocolate-doom", "-skill", "3", "12", "D1BOARD.WAD", "E1M1"},
         all,
         all + "/chocolate-doom",
         "-iwad\n" + doom1Iwad + "\n-file\n" + doom1Board + "\n-dehlump\n-warp\n1\n1\n-skill\n3\n",
         "D1BOARD.WAD",
         "E1M1"},
        {{"-play", "12", "D1BOARD.WAD", "E1M1"},
         last,
         last + "/woof",
         "-iwad\n" + doom1Iwad + "\n-file\n" + doom1Board + "\n-warp\n1\n1\n",
         "D1BOARD.WAD",
         "E1M1"},
    };
    for (const Case &c : cases) {
        std::string trace = c.path + ":";
        for (const std::string &a : c.args) {
            trace += " " + a;
        }
        SCOPED_TRACE(trace);
        // The deal is the usual one: the same seed deals the same bytes as a run without -play.
        std::vector<std::string> args = c.args;
        args.insert(args.begin(), {"-seed", "321"});
        const std::string wad = tmp.file(c.wad), copy = tmp.file("COPY.WAD");
        std::filesystem::copy_file(wad, copy, std::filesystem::copy_options::overwrite_existing);
        ASSERT_EQ(Grimloft({"-seed", "321", "12", "COPY.WAD", c.map}, {}).status, 0);
        const ProcessResult r = Grimloft(args, {{"PATH", c.path}});
        // The game's status is the run's, and the engine's parent is the test, not grimloft:
        // grimloft became the engine.
        EXPECT_EQ(r.status, kGameStatus) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(ReadText(record), c.engine + "\n" + c.rest);
        EXPECT_NE(ReadText(parent), std::filesystem::canonical(GRIMLOFT_BIN).string() + "\n");
        EXPECT_FALSE(ReadText(parent).empty());
        EXPECT_EQ(ReadFile(wad), ReadFile(copy));
    }
}

// The engine starts on the board the run just dealt and holds it under the run's shared lock
// while it plays: a rebuild or another deal waits for the game, readers read along.
TEST_F(GrimloftPlay, TheEngineHoldsTheBoardItWasDealtWhileItPlays) {
    const std::string flock = FindPeer("flock");
    REQUIRE_PEER(flock, "flock (util-linux)");
    const std::string engines = tmp.file("holding");
    std::filesystem::create_directories(engines);
    const std::string engine = engines + "/chocolate-doom", seen = tmp.file("seen");
    std::ofstream(engine) << "#!/bin/sh\n'" << WADINFO_BIN << "' -board '" << board << "' > '"
                          << seen << "' 2>&1\n'" << flock << "' -n -x '" << board
                          << "' /bin/true; echo \"exclusive $?\" >> '" << seen << "'\n'" << flock
                          << "' -n -s '" << board << "' /bin/true; echo \"shared $?\" >> '" << seen
                          << "'\nexit " << kGameStatus << "\n";
    chmod(engine.c_str(), 0755);
    const ProcessResult r = Grimloft({"-play", "h", "BOARD.WAD"}, {{"PATH", engines}});
    EXPECT_EQ(r.status, kGameStatus) << r.err;
    const std::string text = ReadText(seen);
    EXPECT_NE(text.find("a whole deal"), std::string::npos) << text;
    EXPECT_NE(text.find("exclusive 1\nshared 0\n"), std::string::npos) << text;
}

TEST_F(GrimloftPlay, ABoardWithoutItsIwadPlaysWithTheOneMkgrimloftWouldFind) {
    const std::string engines = Engines("bin", {"woof"});
    const std::string wads = tmp.file("wads");
    std::filesystem::create_directory(wads);
    WriteFile(wads + "/freedoom2.wad", textureview::TinyIwad());
    WriteFile(wads + "/doom.wad", textureview::TinyIwad());
    // A board from before the IWAD was recorded, and one whose IWAD has since gone.
    ASSERT_EQ(testsupport::Run({MKGRIMLOFT_BIN, "-bare", tmp.file("BARE.WAD")}).status, 0);
    std::filesystem::remove(doom1Iwad);
    struct Case {
        std::vector<std::string> args;
        std::string iwad, notice;
    } cases[] = {
        {{"-play", "12", "BARE.WAD"}, wads + "/freedoom2.wad", ""},
        {{"-play", "12", "D1BOARD.WAD", "E1M1"},
         wads + "/doom.wad",
         "grimloft: D1BOARD.WAD: the board was built with " + doom1Iwad +
             ", which is gone; playing with " + wads + "/doom.wad\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args[2]);
        const ProcessResult r = Grimloft(c.args, {{"PATH", engines}, {"DOOMWADDIR", wads}});
        EXPECT_EQ(r.status, kGameStatus) << r.err;
        EXPECT_EQ(r.err, c.notice);
        const std::string args = ReadText(record);
        EXPECT_EQ(args.rfind(engines + "/woof\n-iwad\n" + c.iwad + "\n", 0), 0u) << args;
    }
}

TEST_F(GrimloftPlay, WithoutAnEngineItSaysWhatToInstallAndDealsNothing) {
    const std::string engines = Engines("bin", {"woof", "not-executable"});
    chmod((engines + "/not-executable").c_str(), 0644);
    // The line may go on to name an engine installed off the PATH, as on Debian.
    const std::string packages =
        "grimloft: no Doom engine on the PATH to play with: install one of the packages "
        "chocolate-doom, crispy-doom, dsda-doom or woof-doom (for example: sudo apt install "
        "chocolate-doom), or name one with -engine PROGRAM";
    struct Case {
        std::vector<std::string> args;
        std::string path, err;
    } cases[] = {
        {{"-play", "12", "BOARD.WAD"}, tmp.file("nowhere"), packages},
        // The current folder is never searched, however the PATH names it.
        {{"-play", "12", "BOARD.WAD"}, ".:", packages},
        {{"-play", "-engine", "chocolate-doom", "12", "BOARD.WAD"},
         engines,
         "grimloft: -engine chocolate-doom: no such program on the PATH\n"},
        {{"-play", "-engine", "not-executable", "12", "BOARD.WAD"},
         engines,
         "grimloft: -engine not-executable: no such program on the PATH\n"},
        {{"-play", "-engine", engines + "/not-executable", "12", "BOARD.WAD"},
         engines,
         "grimloft: -engine " + engines + "/not-executable: not a program that can be run\n"},
        {{"-play", "-engine", engines, "12", "BOARD.WAD"},
         engines,
         "grimloft: -engine " + engines + ": not a program that can be run\n"},
    };
    // A stand-in in the run's own folder, which a search of the current folder would find.
    Engines(".", {"woof"});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        const auto before = Snapshot(tmp.path().string());
        const ProcessResult r = Grimloft(c.args, {{"PATH", c.path}});
        EXPECT_EQ(r.status, 2);
        if (c.err == packages) {
            EXPECT_EQ(r.err.rfind(packages, 0), 0u) << r.err;
            EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
        } else {
            EXPECT_EQ(r.err, c.err);
        }
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(Snapshot(tmp.path().string()), before);
    }
}

} // namespace
