// grimloft -play with stand-in engines on the test's own PATH: which engine it starts, with what
// command line, in place of itself, after the usual deal; and what it says when it cannot play.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "randomizer/randomizer.hpp"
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
        // Boards with nodes, as an engine needs them.
        const std::string zdbsp = FindPeer("zdbsp");
        REQUIRE_PEER(zdbsp, "zdbsp");
        zdbspFolder = std::filesystem::path(zdbsp).parent_path().string();
        WriteFile(iwad, textureview::TinyIwad());
        // A Doom 1 IWAD: E1M1 and no MAP01, with what the board's textures need.
        std::vector<TestLump> doom1 = {{"E1M1", {}}};
        for (const auto &l : textureview::Lumps(textureview::TinyIwad())) {
            doom1.push_back({l.name, l.data});
        }
        WriteFile(doom1Iwad, MakeWad(doom1, "IWAD"));
        for (const auto &[from, to] : {std::pair{iwad, board}, std::pair{doom1Iwad, doom1Board}}) {
            const ProcessResult made =
                testsupport::Run({MKGRIMLOFT_BIN, "-iwad", from, to}, {{"PATH", zdbspFolder}});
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
        // The boards' IWADs where a player keeps them, and none from the test's own
        // surroundings: the standard folders are a stand-in, empty unless a case fills it.
        env.insert(env.begin(), {{"DOOMWADDIR", tmp.path().string()},
                                 {"DOOMWADPATH", ""},
                                 {"GRIMLOFT_IWAD_FOLDERS", tmp.file("standard")}});
        std::filesystem::remove(record);
        return RunIn(tmp.path().string(), args, env);
    }

    // The same run in a child of the test, with the games folders given: the real ones hold
    // real engines.
    ProcessResult GrimloftHere(std::vector<std::string> args, const std::string &path,
                               const std::vector<std::string> &games) {
        args.insert(args.begin(), "grimloft");
        std::filesystem::remove(record);
        return InChild([&] {
            setenv("PATH", path.c_str(), 1);
            // The boards' IWADs where a player keeps them, as Grimloft() has it.
            setenv("DOOMWADDIR", tmp.path().c_str(), 1);
            setenv("DOOMWADPATH", "", 1);
            setenv("GRIMLOFT_IWAD_FOLDERS", tmp.file("standard").c_str(), 1);
            if (chdir(tmp.path().c_str()) != 0) {
                return 99;
            }
            std::vector<char *> argv;
            for (std::string &a : args) {
                argv.push_back(a.data());
            }
            argv.push_back(nullptr);
            randomizer::RunSettings settings;
            settings.gamesFolders = games;
            return randomizer::RunWithSeed(static_cast<int>(args.size()), argv.data(), 1, settings);
        });
    }

    std::string readlink_, zdbspFolder;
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
        // The words after -- go to the engine, after its own, as they are; --name=value.
        {{"-play", "--engine=woof", "12", "BOARD.WAD", "--", "-record", "my demo", "--", "12"},
         all,
         all + "/woof",
         iwadAt + boardAt + "-warp\n1\n-record\nmy demo\n--\n12\n"},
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
        // Its one map without naming it.
        {{"-play", "12", "D1BOARD.WAD"},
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

TEST_F(GrimloftPlay, TheVariableGrimloftHoldsDefaultsThatTheCommandLineOverrides) {
    const std::string all = Engines("all", {"chocolate-doom", "crispy-doom", "woof"});
    const std::string iwadAt = "-iwad\n" + iwad + "\n", boardAt = "-file\n" + board + "\n";
    struct Case {
        std::string variable;
        std::vector<std::string> args;
        std::string engine; // the engine's arguments; empty when none is started
        std::string out = "";
    } cases[] = {
        {"-play -engine woof -skill 4",
         {"12", "BOARD.WAD"},
         all + "/woof\n" + iwadAt + boardAt + "-warp\n1\n-skill\n4\n"},
        {"-play\t-engine woof  -skill 4 ",
         {"-engine", "crispy-doom", "--skill=2", "12", "BOARD.WAD"},
         all + "/crispy-doom\n" + iwadAt + boardAt + "-warp\n1\n-skill\n2\n"},
        {"-engine woof -skill 4",
         {"-play", "12", "BOARD.WAD"},
         all + "/woof\n" + iwadAt + boardAt + "-warp\n1\n-skill\n4\n"},
        // The engine's defaults wait for a -play; a check sets a default -play aside.
        {"-engine woof -skill 4 -v",
         {"-seed", "9", "3", "BOARD.WAD"},
         "",
         "BOARD.WAD: MAP01: dealt 3 Cyberdemons (seed 9)\n"},
        {"-play -seed 9",
         {"-check", "BOARD.WAD"},
         "",
         "BOARD.WAD: MAP01: a board level, ready to deal\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.variable);
        const ProcessResult r = Grimloft(c.args, {{"PATH", all}, {"GRIMLOFT", c.variable}});
        EXPECT_EQ(r.status, c.engine.empty() ? 0 : kGameStatus) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(ReadText(record), c.engine);
    }
    // What the variable holds is checked as the command line is, before any file is opened.
    const std::string options = "GRIMLOFT holds options only, such as -engine woof -skill 4";
    const struct Refused {
        std::string variable, err;
    } refused[] = {
        {"hard", "\"hard\" is no option; " + options},
        {"-play -- 5", "\"--\" is no option; " + options},
        {"-frob", "unknown option -frob"},
        {"-skill 9", "-skill takes a skill from 1 to 5, not \"9\""},
        {"-play -check", "-check deals nothing, so -play has nothing to play: give one of the two"},
    };
    for (const Refused &c : refused) {
        SCOPED_TRACE(c.variable);
        const auto before = Snapshot(tmp.path().string());
        const ProcessResult r =
            Grimloft({"12", "BOARD.WAD"}, {{"PATH", all}, {"GRIMLOFT", c.variable}});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "grimloft: in GRIMLOFT: " + c.err + " (grimloft -h for help)\n");
        EXPECT_EQ(Snapshot(tmp.path().string()), before);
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
    // A board that is not mkgrimloft's (its signature lump renamed), and one whose IWAD has
    // since gone.
    Bytes other = ReadFile(board);
    const std::string sig = "GRIMLOFT";
    const auto at = std::find_end(other.begin(), other.end(), sig.begin(), sig.end());
    ASSERT_NE(at, other.end());
    *(at + 7) = 'X';
    WriteFile(tmp.file("OTHER.WAD"), other);
    std::filesystem::remove(doom1Iwad);
    struct Case {
        std::vector<std::string> args;
        std::string iwad, notice;
    } cases[] = {
        {{"-play", "12", "OTHER.WAD"}, wads + "/freedoom2.wad", ""},
        {{"-play", "12", "D1BOARD.WAD", "E1M1"},
         wads + "/doom.wad",
         "grimloft: D1BOARD.WAD: the board was built with DOOM1.WAD, which is not in "
         "DOOMWADDIR, DOOMWADPATH or the standard folders; playing with " +
             wads + "/doom.wad\n"},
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

TEST_F(GrimloftPlay, FindsAnEngineInTheGamesFoldersOffThePathAndPassesOverWhatCannotStart) {
    // As Debian installs them: only in the games folder, which root's PATH lacks.
    const std::string games = Engines("games", {"chocolate-doom", "woof"});
    const std::string bin = Engines("bin", {"woof"}), broken = Engines("broken", {"woof"});
    std::ofstream(broken + "/woof") << "exit 0\n"; // no #! line: no system can start it
    const std::string none = tmp.file("nothing");
    struct Case {
        std::vector<std::string> args;
        std::string path, engine, err;
    } cases[] = {
        {{"-play", "12", "BOARD.WAD"},
         none,
         games + "/chocolate-doom",
         "grimloft: starting " + games + "/chocolate-doom, which is not on the PATH\n"},
        {{"-play", "-engine", "woof", "12", "BOARD.WAD"},
         none,
         games + "/woof",
         "grimloft: starting " + games + "/woof, which is not on the PATH\n"},
        {{"-play", "-engine", "woof", "12", "BOARD.WAD"},
         broken + ":" + bin,
         bin + "/woof",
         "grimloft: passing over " + broken + "/woof: neither an ELF program nor a #! script\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path + " " + c.args[1]);
        const ProcessResult r = GrimloftHere(c.args, c.path, {tmp.file("none"), games});
        EXPECT_EQ(r.status, kGameStatus) << r.err;
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(ReadText(record).rfind(c.engine + "\n-iwad\n" + iwad + "\n", 0), 0u)
            << ReadText(record);
    }
}

TEST_F(GrimloftPlay, ABoardNoEngineCanPlayIsRefusedAndNothingIsDealt) {
    const std::string engines = Engines("bin", {"woof"});
    ASSERT_EQ(testsupport::Run({MKGRIMLOFT_BIN, "-bare", tmp.file("BARE.WAD")}).status, 0);
    // A board whose node lumps are empty, as an editor that builds no nodes leaves it.
    Bytes noNodes = ReadFile(board);
    const std::size_t directory = static_cast<std::uint32_t>(GetLE32(noNodes, 8));
    for (std::size_t e = directory; e + 16 <= noNodes.size(); e += 16) {
        if (GetName8(noNodes, e + 8) == "SSECTORS" || GetName8(noNodes, e + 8) == "NODES") {
            PutLE32(noNodes, e + 4, 0);
        }
    }
    WriteFile(tmp.file("NONODES.WAD"), noNodes);
    // A board mkgrimloft made from no IWAD: nodes and a texture list, and a record of no IWAD.
    Bytes noIwad = ReadFile(board);
    const std::string key = "\niwad ";
    const auto at = std::search(noIwad.begin(), noIwad.end(), key.begin(), key.end());
    ASSERT_NE(at, noIwad.end());
    const std::size_t entry = noIwad.size() - 16; // the signature lump is the last
    ASSERT_EQ(GetName8(noIwad, entry + 8), "GRIMLOFT");
    PutLE32(noIwad, entry + 4,
            static_cast<std::int32_t>(at + 1 - noIwad.begin()) - GetLE32(noIwad, entry));
    WriteFile(tmp.file("NOIWAD.WAD"), noIwad);
    const std::string todo = "; make it again with mkgrimloft, with zdbsp and an IWAD installed";
    struct Case {
        std::string wad, why;
    } cases[] = {
        {"BARE.WAD", "it has no nodes and no textures"},
        {"NONODES.WAD", "it has no nodes"},
        {"NOIWAD.WAD", "it has only its own textures, from no IWAD"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.wad);
        const Bytes before = ReadFile(tmp.file(c.wad));
        const ProcessResult r = Grimloft({"-play", "12", c.wad}, {{"PATH", engines}});
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, "grimloft: " + c.wad + ": MAP01: no engine can play it: " + c.why + todo +
                             " (nothing was dealt)\n");
        EXPECT_FALSE(std::filesystem::exists(record)) << "an engine was started";
        EXPECT_EQ(ReadFile(tmp.file(c.wad)), before);
        // The check says the same, and that the board deals.
        const ProcessResult check = Grimloft({"-check", c.wad}, {});
        EXPECT_EQ(check.status, 0);
        EXPECT_EQ(check.out, c.wad + ": MAP01: a board level, ready to deal\n");
        EXPECT_EQ(check.err, "grimloft: " + c.wad + ": MAP01: no engine can play it yet: " + c.why +
                                 todo + "\n");
    }
    // A board an engine can play: nothing said.
    const ProcessResult check = Grimloft({"-check", "BOARD.WAD"}, {});
    EXPECT_EQ(check.err, "");
}

TEST_F(GrimloftPlay, WithoutAnEngineItSaysWhatToInstallAndDealsNothing) {
    const std::string engines = Engines("bin", {"woof", "not-executable"});
    chmod((engines + "/not-executable").c_str(), 0644);
    const std::string broken = Engines("broken", {"chocolate-doom", "woof"});
    std::ofstream(broken + "/chocolate-doom") << "exit 0\n";
    std::ofstream(broken + "/woof") << "\x7f"
                                       "ELF and no more\n";
    const std::string games = Engines("games", {}), where = "on the PATH or in " + games;
    // Root needs no sudo to install.
    const std::string apt = geteuid() == 0 ? "apt install " : "sudo apt install ";
    const std::string none = "grimloft: to play, install a Doom engine (" + apt +
                             "chocolate-doom) or give -engine PROGRAM\ngrimloft: none of "
                             "chocolate-doom, crispy-doom, dsda-doom or woof is " +
                             where + "\n";
    struct Case {
        std::vector<std::string> args;
        std::string path, err;
    } cases[] = {
        {{"-play", "12", "BOARD.WAD"}, tmp.file("nowhere"), none},
        // The current folder is never searched, however the PATH names it.
        {{"-play", "12", "BOARD.WAD"}, ".:", none},
        {{"-play", "12", "BOARD.WAD"}, "./:./.:.", none},
        {{"-play", "12", "BOARD.WAD"}, "bin:../" + tmp.path().filename().string() + "/bin", none},
        // What cannot start is passed over, with a line each, and none is left.
        {{"-play", "12", "BOARD.WAD"},
         broken,
         "grimloft: passing over " + broken +
             "/chocolate-doom: neither an ELF program nor a #! script\ngrimloft: passing over " +
             broken + "/woof: a damaged ELF program\n" + none},
        {{"-play", "-engine", "chocolate-doom", "12", "BOARD.WAD"},
         engines,
         "grimloft: -engine chocolate-doom: install it (" + apt +
             "chocolate-doom) or give its path; it is not " + where + "\n"},
        {{"-play", "-engine", "not-executable", "12", "BOARD.WAD"},
         engines,
         "grimloft: -engine not-executable: install it or give its path; it is not " + where +
             "\n"},
        {{"-play", "-engine", engines + "/not-executable", "12", "BOARD.WAD"},
         engines,
         "grimloft: -engine " + engines +
             "/not-executable: not a program that can be run (not a file this user may run): "
             "give another\n"},
        {{"-play", "-engine", broken + "/woof", "12", "BOARD.WAD"},
         engines,
         "grimloft: -engine " + broken +
             "/woof: not a program that can be run (a damaged ELF program): give another\n"},
    };
    // A stand-in in the run's own folder, which a search of the current folder would find.
    Engines(".", {"woof"});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        const auto before = Snapshot(tmp.path().string());
        const ProcessResult r = GrimloftHere(c.args, c.path, {games});
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(Snapshot(tmp.path().string()), before);
    }
}

// A board names its IWAD, and a board may come from anyone: what it names is only looked up by
// name where the player's IWADs are, and only an IWAD found there is ever given to the engine.
TEST_F(GrimloftPlay, ABoardsRecordLeadsOnlyToAnIwadInTheIwadFolders) {
    const std::string engines = Engines("bin", {"woof"});
    std::filesystem::create_directories(tmp.path() / "standard");
    std::filesystem::create_directories(tmp.path() / "home/other/wads");
    std::filesystem::create_directories(tmp.path() / "sub");
    const std::string standard = tmp.file("standard/freedoom2.wad");
    WriteFile(standard, textureview::TinyIwad());
    // IWADs outside the folders, and a file in them that is no IWAD.
    WriteFile(tmp.file("home/other/wads/IWAD.WAD"), MakeWad({{"OTHER", {}}}, "IWAD"));
    WriteFile(tmp.file("sub/evil.wad"), MakeWad({{"EVIL", {}}}, "IWAD"));
    WriteFile(tmp.file("passwd"), Bytes{'r', 'o', 'o', 't', ':', 'x', '\n'});
    const auto lumps = textureview::Lumps(ReadFile(board));
    const std::string sig = "board level made by mkgrimloft\n";
    const auto gone = [&](const std::string &name, const std::string &why) {
        return "grimloft: HOSTILE.WAD: the board was built with " + name +
               (why.empty() ? ", which is not in DOOMWADDIR, DOOMWADPATH or the standard folders"
                            : why) +
               "; playing with " + standard + "\n";
    };
    struct Case {
        const char *what;
        std::string record, iwad, notice;
    } cases[] = {
        {"a path in another user's home", "iwad " + tmp.file("home/other/wads/IWAD.WAD") + "\n",
         iwad, ""},
        {"the password file", "iwad /etc/passwd\n", standard, gone("passwd", "")},
        {"a name relative to the player's folder", "iwad ../../passwd\n", standard,
         gone("passwd", "")},
        {"a relative path to an IWAD", "iwad sub/evil.wad\n", standard, gone("evil.wad", "")},
        {"an IWAD of that name, but not the one recorded",
         "iwad IWAD.WAD\niwad-size 12\niwad-md5 0123456789abcdef0123456789abcdef\n", standard,
         gone("IWAD.WAD", ", but " + iwad + " is another version of it")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<TestLump> hostile;
        for (const auto &l : lumps) {
            const std::string text = sig + c.record;
            hostile.push_back(
                {l.name, l.name == "GRIMLOFT" ? Bytes(text.begin(), text.end()) : l.data});
        }
        WriteFile(tmp.file("HOSTILE.WAD"), MakeWad(hostile));
        const ProcessResult r = Grimloft({"-play", "12", "HOSTILE.WAD"}, {{"PATH", engines}});
        EXPECT_EQ(r.status, kGameStatus) << r.err;
        EXPECT_EQ(r.err, c.notice);
        const std::string args = ReadText(record);
        EXPECT_EQ(args.rfind(engines + "/woof\n-iwad\n" + c.iwad + "\n", 0), 0u) << args;
    }
}

TEST_F(GrimloftPlay, AnIwadTypedIsLookedUpAsEnginesLookUpIwads) {
    const std::string engines = Engines("bin", {"woof"});
    for (const char *folder : {"standard", "doomwaddir", "path"}) {
        std::filesystem::create_directories(tmp.path() / folder);
    }
    WriteFile(tmp.file("standard/freedoom1.wad"), textureview::TinyIwad());
    WriteFile(tmp.file("doomwaddir/mine.wad"), textureview::TinyIwad());
    WriteFile(tmp.file("path/onpath.wad"), textureview::TinyIwad());
    // The current folder comes first, as it does for the engines.
    WriteFile(tmp.file("here.wad"), textureview::TinyIwad());
    WriteFile(tmp.file("doomwaddir/here.wad"), textureview::TinyIwad());
    const std::vector<std::pair<std::string, std::string>> env = {
        {"PATH", engines},
        {"DOOMWADDIR", tmp.file("doomwaddir")},
        {"DOOMWADPATH", tmp.file("nothing") + ":" + tmp.file("path")}};
    struct Case {
        std::string typed, iwad;
    } cases[] = {
        {"freedoom1.wad", tmp.file("standard/freedoom1.wad")},
        {"mine.wad", tmp.file("doomwaddir/mine.wad")},
        {"onpath.wad", tmp.file("path/onpath.wad")},
        {"here.wad", tmp.file("here.wad")},
        {"./doomwaddir/mine.wad", tmp.file("doomwaddir/mine.wad")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        const ProcessResult r = Grimloft({"-play", "-iwad", c.typed, "12", "BOARD.WAD"}, env);
        EXPECT_EQ(r.status, kGameStatus) << r.err;
        EXPECT_EQ(r.err, "");
        const std::string args = ReadText(record);
        EXPECT_EQ(args.rfind(engines + "/woof\n-iwad\n" + c.iwad + "\n", 0), 0u) << args;
    }
    // One that is not there is refused before anything is dealt; without -play, it means
    // nothing, and is refused too.
    const Bytes before = ReadFile(board);
    const ProcessResult missing = Grimloft({"-play", "-iwad", "gone.wad", "12", "BOARD.WAD"}, env);
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.err, "grimloft: BOARD.WAD: -iwad gone.wad: no IWAD of that name in the "
                           "current folder, DOOMWADDIR, DOOMWADPATH or the standard folders\n");
    const ProcessResult alone = Grimloft({"-iwad", "mine.wad", "12", "BOARD.WAD"}, env);
    EXPECT_EQ(alone.status, 1);
    EXPECT_EQ(alone.err, "grimloft: -iwad goes with -play (grimloft -h for help)\n");
    EXPECT_EQ(ReadFile(board), before);
}

} // namespace
