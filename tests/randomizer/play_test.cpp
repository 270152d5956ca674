// Tests of what -play reads and decides: the IWAD a board records, the IWAD it plays with, and
// the engine's command line for each kind of map name.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "randomizer/randomizer.hpp"
#include "subs/options.hpp"
#include "support/support.hpp"
#include "wdir/directory.hpp"
#include "wdir/records.hpp"

using namespace testsupport;

namespace {

// The IWAD that RecordedIwad reads from a WAD of the given lumps.
std::string RecordIn(const TempDir &dir, const std::vector<TestLump> &lumps) {
    const std::string path = dir.file("B.WAD");
    WriteFile(path, MakeWad(lumps));
    std::FILE *st = std::fopen(path.c_str(), "rb");
    EXPECT_NE(st, nullptr);
    wdir::WadHeader hdr{};
    wdir::WadDir wad{};
    wdir::InitDir(&wad);
    EXPECT_EQ(wdir::ReadHeader(st, &hdr), 0);
    wdir::ReadDir(&hdr, &wad, st);
    const std::string iwad = randomizer::RecordedIwad(st, wad);
    std::free(wad.dirp);
    std::fclose(st);
    return iwad;
}

Bytes Text(const std::string &s) { return {s.begin(), s.end()}; }

TEST(RecordedIwad, OnlyMkgrimloftsRecordGivesAPath) {
    TempDir dir;
    const std::string sig = randomizer::kBoardSignature;
    struct Case {
        std::string name;
        std::vector<TestLump> lumps;
        std::string iwad;
    } cases[] = {
        {"the record",
         {{"MAP01", {}}, {"GRIMLOFT", Text(sig + "iwad /games/doom2.wad\n")}},
         "/games/doom2.wad"},
        {"a path with spaces",
         {{"GRIMLOFT", Text(sig + "iwad /my games/d2.wad\nmore\n")}},
         "/my games/d2.wad"},
        {"an older board", {{"GRIMLOFT", Text(sig)}}, ""},
        {"no signature lump", {{"MAP01", {}}}, ""},
        {"another lump of that name", {{"GRIMLOFT", Text("iwad /games/doom2.wad\n")}}, ""},
        {"an unended line", {{"GRIMLOFT", Text(sig + "iwad /games/doom2.wad")}}, ""},
        {"an empty path", {{"GRIMLOFT", Text(sig + "iwad \n")}}, ""},
        {"another key", {{"GRIMLOFT", Text(sig + "name /games/doom2.wad\n")}}, ""},
        {"a NUL in the path",
         {{"GRIMLOFT", Text(sig + "iwad /games/doom2" + std::string(1, '\0') + ".wad\n")}},
         ""},
        {"too long to be a record",
         {{"GRIMLOFT", Text(sig + "iwad /" + std::string(9000, 'a') + "\n")}},
         ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RecordIn(dir, c.lumps), c.iwad);
    }
    EXPECT_EQ(randomizer::RecordedIwad(nullptr, wdir::WadDir{}), "");
}

TEST(RecordedIwad, ALumpOutsideTheFileIsNotRead) {
    TempDir dir;
    const std::string path = dir.file("B.WAD");
    WriteFile(path, MakeWad({{"GRIMLOFT", Text(std::string(randomizer::kBoardSignature) +
                                               "iwad /games/doom2.wad\n")}}));
    std::FILE *st = std::fopen(path.c_str(), "rb");
    ASSERT_NE(st, nullptr);
    wdir::WadHeader hdr{};
    wdir::WadDir wad{};
    wdir::InitDir(&wad);
    ASSERT_EQ(wdir::ReadHeader(st, &hdr), 0);
    wdir::ReadDir(&hdr, &wad, st);
    ASSERT_EQ(wad.nentries, 1);
    EXPECT_EQ(randomizer::RecordedIwad(st, wad), "/games/doom2.wad");
    for (const auto &[offset, length] :
         {std::pair{12, 4000}, std::pair{-8, 40}, std::pair{12, -1}}) {
        SCOPED_TRACE(offset);
        wad.dirp[0].offset = offset;
        wad.dirp[0].length = length;
        EXPECT_EQ(randomizer::RecordedIwad(st, wad), "");
    }
    std::free(wad.dirp);
    std::fclose(st);
}

TEST(PlayIwad, TheRecordedOneIfItIsThereElseTheGamesFirstFound) {
    TempDir dir;
    std::filesystem::create_directory(dir.path() / "wads");
    const std::string doom2 = dir.file("wads/freedoom2.wad"), doom1 = dir.file("wads/doom.wad");
    const std::string mine = dir.file("MINE.WAD");
    WriteFile(doom2, {});
    WriteFile(doom1, {});
    WriteFile(mine, {});
    const std::vector<std::string> folders = {dir.file("none"), dir.file("wads")};
    struct Case {
        std::string recorded, map;
        std::vector<std::string> folders;
        int status;
        std::string iwad, notice;
    } cases[] = {
        {mine, "MAP01", folders, randomizer::kOk, mine, ""},
        {mine, "E1M1", folders, randomizer::kOk, mine, ""},
        {dir.file("wads/../MINE.WAD"), "MAP01", {}, randomizer::kOk, mine, ""},
        {"", "MAP01", folders, randomizer::kOk, doom2, ""},
        {"", "map07", folders, randomizer::kOk, doom2, ""},
        {"", "E1M1", folders, randomizer::kOk, doom1, ""},
        {"", "e3m2", folders, randomizer::kOk, doom1, ""},
        {dir.file("GONE.WAD"), "MAP01", folders, randomizer::kOk, doom2,
         "the board was built with " + dir.file("GONE.WAD") + ", which is gone; playing with " +
             doom2},
        // A folder is no IWAD, whatever the record says.
        {dir.file("wads"), "E1M1", folders, randomizer::kOk, doom1,
         "the board was built with " + dir.file("wads") + ", which is gone; playing with " + doom1},
        {"", "MAP01", {dir.file("none")}, randomizer::kFileError, "", ""},
        {dir.file("GONE.WAD"), "E1M1", {}, randomizer::kFileError, "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.recorded + " " + c.map);
        std::string iwad = "unset", notice = "unset";
        const subs::Problem p = randomizer::PlayIwad(c.recorded, c.map, c.folders, iwad, notice);
        EXPECT_EQ(p.status, c.status) << p.text;
        if (c.status == randomizer::kOk) {
            EXPECT_EQ(iwad, c.iwad);
            EXPECT_EQ(notice, c.notice);
        }
    }
    // What is missing, and what to install.
    std::string iwad, notice;
    EXPECT_EQ(randomizer::PlayIwad("", "MAP01", {}, iwad, notice).text,
              "the board records no IWAD, and no doom2.wad or freedoom2.wad is in DOOMWADDIR or "
              "the install folders: install the package freedoom, or build the board again with "
              "mkgrimloft -iwad IWAD");
    EXPECT_EQ(randomizer::PlayIwad(dir.file("GONE.WAD"), "E1M1", {}, iwad, notice).text,
              "the board was built with " + dir.file("GONE.WAD") +
                  ", which is gone, and no doom.wad or freedoom1.wad is in DOOMWADDIR or the "
                  "install folders: install the package freedoom, or build the board again with "
                  "mkgrimloft -iwad IWAD");
}

// Folders of stand-in engines: a script that starts, and one the system cannot start.
class FindEngineTest : public ::testing::Test {
protected:
    TempDir dir;
    std::string Folder(const std::string &name, const std::vector<std::string> &good,
                       const std::vector<std::string> &bad = {}) {
        std::filesystem::create_directories(dir.path() / name);
        chmod(dir.file(name).c_str(), 0755);
        for (const auto &[programs, text] : {std::pair{good, std::string("#!/bin/sh\nexit 7\n")},
                                             std::pair{bad, std::string("exit 7\n")}}) {
            for (const std::string &p : programs) {
                WriteFile(dir.file(name + "/" + p), {text.begin(), text.end()});
                chmod(dir.file(name + "/" + p).c_str(), 0755);
            }
        }
        return dir.file(name);
    }
};

TEST_F(FindEngineTest, ThePathFirstThenTheGamesFoldersPassingOverWhatCannotStart) {
    const std::string empty = Folder("empty", {}), games = Folder("games", {"woof", "crispy-doom"});
    const std::string bin = Folder("bin", {"dsda-doom"}), broken = Folder("broken", {}, {"woof"});
    const std::string mixed = Folder("mixed", {"woof"}, {"chocolate-doom"});
    const std::string open = Folder("open", {"chocolate-doom"});
    chmod(open.c_str(), 0777);
    const std::string loose = Folder("loose", {"chocolate-doom"});
    chmod((loose + "/chocolate-doom").c_str(), 0777);
    struct Case {
        std::string path, named;
        std::vector<std::string> games;
        std::string engine;
        std::vector<std::string> notes;
    } cases[] = {
        // Any known engine on the PATH comes before the games folders.
        {bin, "", {games}, bin + "/dsda-doom", {}},
        {empty,
         "",
         {empty, games},
         games + "/crispy-doom",
         {"starting " + games + "/crispy-doom, which is not on the PATH"}},
        {empty,
         "woof",
         {games},
         games + "/woof",
         {"starting " + games + "/woof, which is not on the PATH"}},
        // A folder others may write to is not looked in.
        {empty,
         "",
         {open, games},
         games + "/crispy-doom",
         {"starting " + games + "/crispy-doom, which is not on the PATH"}},
        // In a games folder, a program others may change is passed over; on the PATH, the
        // PATH's owner chose it.
        {empty,
         "",
         {loose, games},
         games + "/crispy-doom",
         {"passing over " + loose + "/chocolate-doom: others may change it",
          "starting " + games + "/crispy-doom, which is not on the PATH"}},
        {loose, "", {games}, loose + "/chocolate-doom", {}},
        // One that cannot start is passed over, and the search goes on.
        {mixed,
         "",
         {},
         mixed + "/woof",
         {"passing over " + mixed + "/chocolate-doom: neither an ELF program nor a #! script"}},
        {broken + ":" + games,
         "woof",
         {},
         games + "/woof",
         {"passing over " + broken + "/woof: neither an ELF program nor a #! script"}},
        // A relative PATH entry is never searched.
        {"bin:./bin:" + empty,
         "",
         {games},
         games + "/crispy-doom",
         {"starting " + games + "/crispy-doom, which is not on the PATH"}},
    };
    const std::filesystem::path here = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path + " " + c.named);
        randomizer::FoundEngine found;
        const subs::Problem p = randomizer::FindEngine(c.path.c_str(), c.named, c.games, found);
        EXPECT_EQ(p.status, randomizer::kOk) << p.text;
        EXPECT_EQ(found.path, c.engine);
        EXPECT_EQ(found.notes, c.notes);
    }
    std::filesystem::current_path(here);
}

TEST_F(FindEngineTest, WithNoneItLeadsWithWhatToDo) {
    const std::string empty = Folder("empty", {}), broken = Folder("broken", {}, {"woof"});
    const std::vector<std::string> folders = {empty, dir.file("nowhere")};
    const std::string where = "on the PATH or in " + empty + " or " + dir.file("nowhere");
    // Root needs no sudo to install.
    const std::string apt = geteuid() == 0 ? "apt install " : "sudo apt install ";
    struct Case {
        std::string path, named, text;
        std::vector<std::string> notes;
    } cases[] = {
        {empty,
         "",
         "to play, install a Doom engine (" + apt +
             "chocolate-doom) or give -engine PROGRAM\ngrimloft: none of chocolate-doom, "
             "crispy-doom, dsda-doom or woof is " +
             where,
         {}},
        {broken,
         "woof",
         "-engine woof: install it (" + apt + "woof-doom) or give its path; it is not " + where,
         {"passing over " + broken + "/woof: neither an ELF program nor a #! script"}},
        {empty,
         "prboom-plus",
         "-engine prboom-plus: install it or give its path; it is not " + where,
         {}},
        {empty,
         broken + "/woof",
         "-engine " + broken +
             "/woof: not a program that can be run (neither an ELF program nor a #! script): "
             "give another",
         {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.named);
        randomizer::FoundEngine found;
        const subs::Problem p = randomizer::FindEngine(c.path.c_str(), c.named, folders, found);
        EXPECT_EQ(p.status, randomizer::kFileError);
        EXPECT_EQ(p.text, c.text);
        EXPECT_EQ(found.notes, c.notes);
        EXPECT_EQ(found.path, "");
    }
}

TEST(EngineArguments, WarpToTheMapByItsGamesNumbering) {
    const std::string wad = std::filesystem::current_path() / "B.WAD";
    struct Case {
        std::string engine, map;
        int skill;
        std::vector<std::string> tail;
    } cases[] = {
        {"/usr/games/woof", "MAP01", 0, {"-warp", "1"}},
        {"/usr/games/woof", "MAP32", 2, {"-warp", "32", "-skill", "2"}},
        {"/usr/games/dsda-doom", "map05", 0, {"-warp", "5"}},
        {"/usr/games/crispy-doom", "E2M3", 4, {"-warp", "2", "3", "-skill", "4"}},
        {"/usr/games/chocolate-doom", "E1M1", 0, {"-dehlump", "-warp", "1", "1"}},
        {"/opt/chocolate-doom", "BOARD", 5, {"-dehlump", "-skill", "5"}},
        // Only an engine of that very name is asked for its DEHACKED lump.
        {"/opt/chocolate-doom-setup", "MAP01", 0, {"-warp", "1"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.engine + " " + c.map);
        std::vector<std::string> want = {c.engine, "-iwad", "/i/D.WAD", "-file", wad};
        want.insert(want.end(), c.tail.begin(), c.tail.end());
        EXPECT_EQ(randomizer::EngineArguments(c.engine, "/i/D.WAD", "B.WAD", c.map, c.skill), want);
    }
}

} // namespace
