// The built grimloft binary on its command line: option words, mistakes in the order of the
// arguments, WAD names on a case-sensitive file system, and runs at overlapping times.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <signal.h>
#include <string>
#include <vector>

#include "subs/names.hpp"
#include "subs/options.hpp"
#include "support/board_check.hpp"
#include "support/support.hpp"

using namespace testsupport;

namespace {

// Runs the built grimloft in a fresh temporary directory and compares its exit status, standard
// output and standard error with exact texts, then looks at the WAD files it leaves. Each test
// starts with two -bare boards, which SetUp makes with mkgrimloft, and mostly walks a table of
// cases through Grimloft. Snapshot before and after a run shows which files changed, and CheckDeal
// counts the hazards dealt. The statuses expected throughout are 0 for success, 1 for a refused
// command line, 2 for a file that cannot be opened and 3 for a WAD without the wanted map or with
// a spoilt header.
class GrimloftCommandLine : public ::testing::Test {
protected:
    TempDir tmp;
    // Initialised from tmp, so it must stay declared after it: members are initialised in the
    // order of declaration.
    std::string dir = tmp.path().string();

    // A failed ASSERT here keeps the test body from running, so no test goes on without its two
    // boards.
    void SetUp() override {
        // The default file and one named on the line, both boards, in the run's directory.
        for (const char *name : {"GRIMLOFT.WAD", "mine.WAD"}) {
            const ProcessResult made = testsupport::Run({MKGRIMLOFT_BIN, "-bare", tmp.file(name)});
            ASSERT_EQ(made.status, 0) << made.err;
        }
    }
    // Takes args by value because the program's path is put in front of them. The run has dir as
    // its working directory, which is why the cases can name a board as plain "mine" and why a run
    // without a WAD name finds GRIMLOFT.WAD.
    ProcessResult Grimloft(std::vector<std::string> args) {
        args.insert(args.begin(), GRIMLOFT_BIN);
        return RunIn(dir, args);
    }
};

// Brackets each argument so that empty ones and ones with blanks can be told apart in a failure
// message: "-seed" and "" give "[-seed][]".
std::string Trace(const std::vector<std::string> &args) {
    std::string t;
    for (const std::string &a : args) {
        t += "[" + a + "]";
    }
    return t;
}

// Covers runs that must leave every file as it was: help, version, checks and refused command
// lines. The mistake met first decides, so "-h -frob" prints the usage with status 0 while "--frob
// -h" is refused with status 1.
TEST_F(GrimloftCommandLine, OptionWordsAndMistakesChangeNoFile) {
    const std::string hint = " (grimloft -h for help)\n";
    const std::string order = "grimloft COUNT WAD [MAP]";
    // Follows "grimloft: " and the file's name in the cases below. Every successful -check here
    // ends with it, since both boards lack nodes and textures, and in the "-5" case it comes after
    // the note about the count.
    const std::string bare = ": MAP01: no engine can play it yet: it has no nodes and no textures; "
                             "make it again with mkgrimloft, with zdbsp and an IWAD installed\n";
    // How strictly out and err are compared depends on their text: an out that starts with "usage:
    // " is only a beginning, and an err without a final newline is only a piece. Adding or
    // dropping that newline in a case therefore changes what it tests.
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out; // the whole of standard output, or its start for the usage
        std::string err; // a piece of standard error, or the whole when it ends in a newline;
                         // empty: nothing there
    } cases[] = {
        {{"-h"}, 0, "usage: grimloft [options] [--] [COUNT|LEVEL] [WAD] [MAP]\n", ""},
        {{"-help"}, 0, "usage: grimloft", ""},
        {{"--help"}, 0, "usage: grimloft", ""},
        {{"5", "mine", "--HELP"}, 0, "usage: grimloft", ""},
        {{"-h", "-frob"}, 0, "usage: grimloft", ""},
        {{"-version"}, 0, std::string("grimloft ") + subs::kVersion + "\n", ""},
        {{"--version"}, 0, std::string("grimloft ") + subs::kVersion + "\n", ""},
        {{"-frob"}, 1, "", "grimloft: unknown option -frob" + hint},
        {{"--frob", "-h"}, 1, "", "grimloft: unknown option --frob" + hint},
        {{"5", "mine", "-x"}, 1, "", "grimloft: unknown option -x" + hint},
        // The boards are -bare: a board level, which no engine can play.
        {{"-5", "mine", "-check"},
         0,
         "mine.WAD: MAP01: a board level, ready to deal\n",
         "grimloft: -5 is fewer than one: dealing 1\ngrimloft: mine.WAD" + bare},
        {{"-check"},
         0,
         "GRIMLOFT.WAD: MAP01: a board level, ready to deal\n",
         "grimloft: GRIMLOFT.WAD" + bare},
        {{"--check", "e", "GRIMLOFT"},
         0,
         "GRIMLOFT.WAD: MAP01: a board level, ready to deal\n",
         "grimloft: GRIMLOFT.WAD" + bare},
        {{"-check", "5", "mine", "MAP02"},
         3,
         "",
         "grimloft: mine.WAD: has no map MAP02; it holds MAP01: name it after the WAD\n"},
        {{"-check", "5", "nope"}, 2, "", "nope.WAD: cannot open"},
        // A file name first would deal the default file with the count its first letter gives.
        {{"mine.WAD"}, 1, "", order},
        {{"GRIMLOFT.WAD"}, 1, "", order},
        {{"mine.WAD", "5"}, 1, "", order},
        {{"other.wad"}, 1, "", "\"other.wad\" is a file name, but the count comes first"},
        {{"boards/x"}, 1, "", order},
        {{"-seed", "32768", "5", "mine"},
         1,
         "",
         "grimloft: -seed takes a number from 0 to 32767, not \"32768\"" + hint},
        {{"-seed", "-1", "5", "mine"}, 1, "", "not \"-1\""},
        {{"-seed", "1e3", "5", "mine"}, 1, "", "not \"1e3\""},
        {{"-seed", "", "5", "mine"}, 1, "", "not \"\""},
        {{"-seed", "+5", "5", "mine"}, 1, "", "not \"+5\""},
        {{"5", "mine", "-seed"}, 1, "", "grimloft: -seed needs a number from 0 to 32767" + hint},
        {{"--seed=x", "5", "mine"},
         1,
         "",
         "grimloft: --seed takes a number from 0 to 32767, not \"x\"" + hint},
        {{"--check=yes", "mine"}, 1, "", "grimloft: --check takes no value, not \"yes\"" + hint},
        {{"5", "mine", "-seed", "99999999999999999999"}, 1, "", "not \"99999999999999999999\""},
        // Playing: the engine's options need -play, and a check has nothing to play.
        {{"-skill", "3"}, 1, "", "grimloft: -skill goes with -play" + hint},
        {{"5", "mine", "--engine", "woof"}, 1, "", "grimloft: -engine goes with -play" + hint},
        {{"-play", "-check"},
         1,
         "",
         "grimloft: -check deals nothing, so -play has nothing to play: give one of the two" +
             hint},
        {{"-play", "-skill", "0"}, 1, "", "grimloft: -skill takes a skill from 1 to 5, not \"0\""},
        {{"-play", "-skill", "6"}, 1, "", "not \"6\""},
        {{"-play", "-skill", "3x"}, 1, "", "not \"3x\""},
        {{"-play", "-skill", "+3"}, 1, "", "not \"+3\""},
        {{"-play", "-skill"}, 1, "", "grimloft: -skill needs a skill from 1 to 5" + hint},
        {{"-play", "-engine"}, 1, "", "grimloft: -engine needs the name of a Doom engine" + hint},
        {{"-play", "-engine", ""}, 1, "", "-engine needs the name of a Doom engine"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(Trace(c.args));
        // Taken anew for each case, so a changed file is reported under the case that changed it.
        const auto before = Snapshot(dir);
        const ProcessResult r = Grimloft(c.args);
        EXPECT_EQ(r.status, c.status);
        // rfind with position 0 can match only at the start, so this asks whether out begins with
        // "usage: ". All other cases, those with an empty out included, must match standard output
        // exactly.
        if (c.out.rfind("usage: ", 0) == 0) {
            EXPECT_EQ(r.out.rfind(c.out, 0), 0u) << r.out;
            // The usage names every option and argument.
            for (const char *word :
                 {"-seed N", "-v, -verbose", "-check", "-play", "-engine NAME", "-skill N",
                  "-h, -help", "-version", "COUNT|LEVEL", "WAD", "MAP"}) {
                EXPECT_NE(r.out.find(word), std::string::npos) << word;
            }
        } else {
            EXPECT_EQ(r.out, c.out);
        }
        // The empty test must come first, as back() on an empty string is undefined. An empty err
        // demands a silent standard error.
        if (c.err.empty() || c.err.back() == '\n') {
            EXPECT_EQ(r.err, c.err);
        } else {
            EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
            // With only a piece given, the count of newlines still holds the message to a single
            // line, so a second complaint about the same command line fails the case.
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        }
        EXPECT_EQ(Snapshot(dir), before);
    }
}

// The cases deal onto the same mine.WAD one after another, without a new board between them. Going
// from 14 hazards to 8 and then to 3 shows that a deal replaces the hazards of the one before it
// instead of adding to them.
TEST_F(GrimloftCommandLine, OptionsAnywhereAndTheSeedRepeatsADeal) {
    struct Case {
        std::vector<std::string> args;
        std::string out;
        int hazards;
    } cases[] = {
        {{"1", "mine", "-seed", "3", "-v"}, "mine.WAD: MAP01: dealt 1 Cyberdemon (seed 3)\n", 1},
        {{"--seed", "0", "--verbose", "--", "12", "mine"},
         "mine.WAD: MAP01: dealt 12 Cyberdemons (seed 0)\n",
         12},
        {{"-v", "m", "mine", "-seed", "32767"},
         "mine.WAD: MAP01: dealt 14 Cyberdemons (seed 32767)\n",
         14},
        {{"e", "mine", "map01"}, "", 8}, // without options, a deal prints nothing
        // --name=value is --name value.
        {{"--seed=5", "--verbose", "3", "mine"},
         "mine.WAD: MAP01: dealt 3 Cyberdemons (seed 5)\n",
         3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(Trace(c.args));
        const ProcessResult r = Grimloft(c.args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, "");
        // Read back from the file, so the count announced under -v is checked against the board
        // itself, and the run that prints nothing is checked as well.
        const DealReport rep = CheckDeal(ReadFile(tmp.file("mine.WAD")));
        EXPECT_EQ(rep.hazards, c.hazards);
        EXPECT_TRUE(rep.problems.empty());
    }
    // Words after the map are not read, and a note says so.
    const ProcessResult extra = Grimloft({"2", "mine", "MAP01", "-", "x y"});
    EXPECT_EQ(extra.status, 0);
    // A lone "-" is listed among the ignored words and not refused as an unknown option. The words
    // are quoted one by one, so "x y" shows as one argument.
    EXPECT_EQ(extra.err, "grimloft: ignoring \"-\" \"x y\": only COUNT, WAD and MAP are read "
                         "(with -play, words after -- go to the engine)\n");
    EXPECT_EQ(CheckDeal(ReadFile(tmp.file("mine.WAD"))).hazards, 2);
    // The same seed deals the same board again.
    ASSERT_EQ(Grimloft({"h", "mine", "-seed", "1234"}).status, 0);
    const Bytes first = ReadFile(tmp.file("mine.WAD"));
    // A different deal in between makes the last comparison count: without it, a third run that
    // wrote nothing would still leave the bytes of the first.
    ASSERT_EQ(Grimloft({"e", "mine", "-seed", "99"}).status, 0);
    EXPECT_NE(ReadFile(tmp.file("mine.WAD")), first);
    ASSERT_EQ(Grimloft({"h", "mine", "-seed", "1234"}).status, 0);
    EXPECT_EQ(ReadFile(tmp.file("mine.WAD")), first);
}

TEST_F(GrimloftCommandLine, WithoutAMapNamedTheFilesOneMapIsDealtElseItsMapsAreNamed) {
    // mine.WAD with its map renamed E1M1, as on a Doom 1 board.
    Bytes doom1 = ReadFile(tmp.file("mine.WAD"));
    const std::string map01 = "MAP01";
    // Takes the last MAP01 in the file, in case the same letters also occur earlier.
    const auto at = std::find_end(doom1.begin(), doom1.end(), map01.begin(), map01.end());
    // Must stop the test here, since the copy below would otherwise write past the end of the
    // buffer.
    ASSERT_NE(at, doom1.end());
    // The fifth byte, a NUL, covers the final 1 of MAP01; with four bytes the name would read
    // E1M11. The length stays the same, so no offset in the file moves.
    std::copy_n("E1M1\0", 5, at);
    WriteFile(tmp.file("d1.WAD"), doom1);
    // Two maps, the second with its THINGS in small letters: the message expected below names
    // both, so the case of a lump's name must not hide a map.
    WriteFile(tmp.file("two.WAD"),
              MakeWad({{"E1M1", {}}, {"THINGS", {}}, {"E1M2", {}}, {"things", {}}, {"DATA", {}}}));
    // Here THINGS follows DATA, which is no map name, so a THINGS lump alone must not make the
    // entry before it count as a map.
    WriteFile(tmp.file("none.WAD"), MakeWad({{"DATA", {}}, {"THINGS", {}}}));
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out, err;
    } cases[] = {
        {{"-v", "-seed", "4", "5", "d1"}, 0, "d1.WAD: E1M1: dealt 5 Cyberdemons (seed 4)\n", ""},
        {{"-check", "d1"}, 0, "d1.WAD: E1M1: a board level, ready to deal\n", ""},
        // A map named is the one dealt, or none.
        {{"5", "d1", "MAP01"},
         3,
         "",
         "grimloft: d1.WAD: has no map MAP01; it holds E1M1: name it "
         "after the WAD\n"},
        {{"5", "mine", "E1M1"},
         3,
         "",
         "grimloft: mine.WAD: has no map E1M1; it holds MAP01: name "
         "it after the WAD\n"},
        {{"5", "two"},
         3,
         "",
         "grimloft: two.WAD: has no map MAP01; it holds E1M1 and E1M2: name "
         "one after the WAD\n"},
        {{"5", "none"}, 3, "", "grimloft: none.WAD: has no map MAP01 nor any other map\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(Trace(c.args));
        const ProcessResult r = Grimloft(c.args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out, c.out);
        // The -bare board's note aside.
        EXPECT_EQ(r.err.substr(0, c.err.size()), c.err);
    }
    // CheckDeal is given the map's name because this board no longer has a MAP01. The five hazards
    // come from the first case, as the later runs on d1 only check or are refused.
    EXPECT_EQ(CheckDeal(ReadFile(tmp.file("d1.WAD")), "E1M1").hazards, 5);
}

TEST_F(GrimloftCommandLine, MissingDefaultFileSaysHowToMakeOne) {
    std::filesystem::remove(tmp.file("GRIMLOFT.WAD"));
    // Taken after the removal, so the comparison at the end shows that the failed run did not
    // create the missing file.
    const auto before = Snapshot(dir);
    const ProcessResult r = Grimloft({"5"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "grimloft: GRIMLOFT.WAD: cannot open for update: No such file or directory "
                     "(make one with: mkgrimloft GRIMLOFT.WAD)\n");
    EXPECT_EQ(Snapshot(dir), before);
}

// Every word for the count, as the first argument before a board: what it deals, or the one
// line that refuses it before any file is opened.
TEST_F(GrimloftCommandLine, CountWordsDealWhatTheySayOrAreRefused) {
    // Builds the whole message, newline included, for an exact comparison. The quotes around the
    // word keep "" and " 7" visible.
    const auto refused = [](const std::string &word) {
        return "grimloft: \"" + word +
               "\" is no count: give a whole number from 1 to 35, or a level: easy, medium or "
               "hard (grimloft -h for help)\n";
    };
    // Numbers outside 1 to 35 are brought to the nearer end with a note, not refused: 0 and -5
    // deal 1, 36 deals 35, and 99999999999, too large for 32 bits, also deals 35 instead of
    // wrapping round. "-5" is thus read as a count although it starts like an option.
    struct Case {
        std::string word;
        int status;
        int hazards;     // dealt onto mine.WAD; 0 when refused
        std::string err; // the whole of standard error
    } cases[] = {
        {"1", 0, 1, ""},
        {"35", 0, 35, ""},
        {"+20", 0, 20, ""},
        {"007", 0, 7, ""},
        {"e", 0, 8, ""},
        {"E", 0, 8, ""},
        {"easy", 0, 8, ""},
        {"m", 0, 14, ""},
        {"Med", 0, 14, ""},
        {"MEDIUM", 0, 14, ""},
        {"h", 0, 18, ""},
        {"hA", 0, 18, ""},
        {"HARD", 0, 18, ""},
        {"0", 0, 1, "grimloft: 0 is fewer than one: dealing 1\n"},
        {"-5", 0, 1, "grimloft: -5 is fewer than one: dealing 1\n"},
        {"36", 0, 35, "grimloft: 36 is more than the board holds: dealing 35\n"},
        {"99999999999", 0, 35, "grimloft: 99999999999 is more than the board holds: dealing 35\n"},
        {"MAP01", 1, 0, refused("MAP01")},
        {"help", 1, 0, refused("help")},
        {"abc", 1, 0, refused("abc")},
        {"x12", 1, 0, refused("x12")},
        {"-?", 1, 0, refused("-?")},
        {"1e3", 1, 0, refused("1e3")},
        {"12abc", 1, 0, refused("12abc")},
        {"", 1, 0, refused("")},
        {" 7", 1, 0, refused(" 7")},
        {"12.5", 1, 0, refused("12.5")},
        {"Expert", 1, 0, refused("Expert")},
        {"hurry", 1, 0, refused("hurry")},
        {"easyx", 1, 0, refused("easyx")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE("[" + c.word + "]");
        const auto before = Snapshot(dir);
        const ProcessResult r = Grimloft({c.word, "mine"});
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.err);
        const auto after = Snapshot(dir);
        // Zero hazards marks a refused word, for which the whole directory must be unchanged; a
        // deal never has zero, as even "0" deals 1.
        if (c.hazards == 0) {
            EXPECT_EQ(after, before);
            continue;
        }
        EXPECT_EQ(CheckDeal(after.at("mine.WAD")).hazards, c.hazards);
        // The default board must not be touched when another WAD is named.
        EXPECT_EQ(after.at("GRIMLOFT.WAD"), before.at("GRIMLOFT.WAD"));
    }
    // A refused word is refused before the file is looked at: a missing one is not reported.
    const ProcessResult r = Grimloft({"abc", "missing"});
    // Status 1 and not 2, which a missing file would give.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, refused("abc"));
}

// The name typed is the file dealt: only a name without an extension gets .WAD.
TEST_F(GrimloftCommandLine, WadNamesAreUsedAsTyped) {
    // The folder's name has a dot so that "./a.b/x" tests where an extension is looked for: only
    // in the last part of the path, so x still gets .WAD.
    std::filesystem::create_directory(tmp.file("a.b"));
    std::filesystem::create_directory(tmp.file("dir"));
    // Three spellings of x.wad stand side by side, so opening the wrong one shows as a change to a
    // file that should have kept its bytes. This needs a file system that tells case apart.
    for (const char *name : {"x.wad", "x.Wad", "x.WAD", "x.v2", "x.bak", "a.b/x.WAD", "y.wad"}) {
        ASSERT_EQ(testsupport::Run({MKGRIMLOFT_BIN, "-bare", tmp.file(name)}).status, 0);
    }
    struct Case {
        const char *typed, *dealt; // dealt: nullptr when the run is refused
        int status;
        std::string err;
    } cases[] = {
        {"x", "x.WAD", 0, ""},
        {"x.wad", "x.wad", 0, ""},
        {"x.Wad", "x.Wad", 0, ""},
        {"x.v2", "x.v2", 0, ""},
        {"x.bak", "x.bak", 0, ""},
        {"./a.b/x", "a.b/x.WAD", 0, ""},
        {"dir/", nullptr, 1,
         "grimloft: \"dir/\" is a folder; give the board WAD file (grimloft -h for help)\n"},
        // y.WAD is missing; the board beside it is named, and no second one suggested.
        {"y", nullptr, 2, "grimloft: y.WAD: no such file; y.wad is here\n"},
        {"./Y.WAD", nullptr, 2, "grimloft: ./Y.WAD: no such file; ./y.wad is here\n"},
        {"z", nullptr, 2,
         "grimloft: z.WAD: cannot open for update: No such file or directory (make one with: "
         "mkgrimloft z.WAD)\n"},
    };
    // Raised before each run, refused ones included, so the ten cases ask for 3 to 12 hazards. No
    // number repeats, so a board left by an earlier case cannot pass for the one just dealt, and
    // all stay below the limit of 35, where the count would be cut.
    int count = 2;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        const auto before = Snapshot(dir);
        ++count;
        const ProcessResult r = Grimloft({std::to_string(count), c.typed});
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err, c.err);
        const auto after = Snapshot(dir);
        for (const auto &[name, bytes] : after) {
            // The null test must come first, because comparing a std::string with a null pointer
            // is undefined. For a refused run every file thus goes to the other branch and must be
            // unchanged.
            if (c.dealt != nullptr && name == c.dealt) {
                EXPECT_EQ(CheckDeal(bytes).hazards, count);
            } else {
                // A file that the run created has no entry in before, so at() throws and the test
                // fails for it too.
                EXPECT_EQ(bytes, before.at(name)) << name << " changed";
            }
        }
    }
}

// Gives both programs the same typed name in the same directory, so any difference in how they
// complete it makes grimloft miss the file mkgrimloft wrote.
TEST_F(GrimloftCommandLine, MkgrimloftNamesItsFileAsGrimloftOpensIt) {
    for (const char *typed : {"my.wad", "plain", "old.bak", "map.v2"}) {
        SCOPED_TRACE(typed);
        ASSERT_EQ(RunIn(dir, {MKGRIMLOFT_BIN, "-bare", typed}).status, 0);
        const ProcessResult r = Grimloft({"5", typed, "-v"});
        EXPECT_EQ(r.status, 0) << r.err;
        // Only the beginning is compared: no seed is given, so the seed printed at the end of the
        // line is not known here.
        EXPECT_EQ(r.out.rfind(subs::WadFileName(typed) + ": MAP01: dealt 5 Cyberdemons", 0), 0u)
            << r.out;
    }
    // Spelled out without WadFileName, so these also check the naming rule itself: only "plain",
    // which has no extension, gains .WAD.
    EXPECT_TRUE(std::filesystem::exists(tmp.file("my.wad")));
    EXPECT_TRUE(std::filesystem::exists(tmp.file("plain.WAD")));
    EXPECT_TRUE(std::filesystem::exists(tmp.file("old.bak")));
    EXPECT_TRUE(std::filesystem::exists(tmp.file("map.v2")));
}

// ---- Runs at overlapping times ----------------------------------------------------------------

TEST_F(GrimloftCommandLine, RunsAtOverlappingTimesLeaveOneWholeDeal) {
    const std::string wad = tmp.file("mine.WAD");
    // Two counts and two seeds per pair: a mixed result shows as numbers that disagree.
    for (int pair = 0; pair < 30; ++pair) {
        SCOPED_TRACE(pair);
        // Both runs are started before either is waited for, so they compete for the file. In pair
        // 3 the easy deal has seed 6 and the hard one seed 7.
        const pid_t a = Start({GRIMLOFT_BIN, "e", wad, "-seed", std::to_string(2 * pair)});
        const pid_t b = Start({GRIMLOFT_BIN, "h", wad, "-seed", std::to_string(2 * pair + 1)});
        ASSERT_GT(a, 0);
        ASSERT_GT(b, 0);
        EXPECT_EQ(Wait(a), 0);
        EXPECT_EQ(Wait(b), 0);
        const DealReport rep = CheckDeal(ReadFile(wad));
        // Either run may write last, so both 8 and 18 are right; any other count means that the
        // two deals were mixed.
        EXPECT_TRUE(rep.hazards == 8 || rep.hazards == 18) << rep.hazards;
        for (const std::string &p : rep.problems) {
            ADD_FAILURE() << p;
        }
        // Stops at the first damaged board, as later pairs would deal onto it and repeat the
        // failure.
        if (!rep.problems.empty()) {
            break;
        }
    }
}

TEST_F(GrimloftCommandLine, AWaitingRunReadsWhatTheHolderWrote) {
    const std::string wad = tmp.file("mine.WAD");
    const int fd = open(wad.c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    // The lock belongs to this open of the file, so the run, which opens the file itself, has to
    // wait until it is released here.
    ASSERT_EQ(flock(fd, LOCK_EX), 0);
    // The pause below gives the run time to reach the lock. If it is slower than that, it meets
    // the spoilt header anyway and the expected status stays the same, so a busy machine cannot
    // make the test fail.
    const pid_t run = Start({GRIMLOFT_BIN, "5", wad});
    ASSERT_GT(run, 0);
    // While the run waits, the holder spoils the header in place: a run that read before it
    // had the lock would deal the board it saw and succeed.
    usleep(200 * 1000);
    // Overwrites the WAD's identifier and lump count, the first eight bytes, and must come before
    // the unlock. Writing through fd keeps it the same file, so the waiting run sees the change
    // even if it has already opened it.
    ASSERT_EQ(pwrite(fd, "JUNK\xff\xff\xff\x7f", 8, 0), 8);
    ASSERT_EQ(flock(fd, LOCK_UN), 0);
    close(fd);
    // Status 3 shows that the run opened the file but could not use what it held; 0 would mean it
    // had dealt a board read before the lock was its own.
    EXPECT_EQ(Wait(run), 3);
}

} // namespace
