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
subs::IwadIdentity RecordIn(const TempDir &dir, const std::vector<TestLump> &lumps) {
    // Cases that share one TempDir all write this same name, so each call has to replace the WAD
    // left by the case before it.
    const std::string path = dir.file("B.WAD");
    WriteFile(path, MakeWad(lumps));
    std::FILE *st = std::fopen(path.c_str(), "rb");
    // EXPECT and not ASSERT, here and below: the ASSERT macros return without a value, which a
    // function that returns an identity cannot do.
    EXPECT_NE(st, nullptr);
    wdir::WadHeader hdr{};
    wdir::WadDir wad{};
    wdir::InitDir(&wad);
    EXPECT_EQ(wdir::ReadHeader(st, &hdr), 0);
    wdir::ReadDir(&hdr, &wad, st);
    const subs::IwadIdentity iwad = randomizer::RecordedIwad(st, wad);
    // The directory's entries are a C heap array that the caller releases. This may happen before
    // the return because the identity was already received as a value of its own.
    std::free(wad.dirp);
    std::fclose(st);
    return iwad;
}

// Copies by length, so a NUL inside the string goes into the lump and no terminator is added. The
// case with a NUL in the name depends on this.
Bytes Text(const std::string &s) { return {s.begin(), s.end()}; }

// 32 hexadecimal digits, the length of a written MD5 digest. One digit appended makes 33, which
// the table uses as a digest that must be refused.
const std::string kMd5 = "0123456789abcdef0123456789abcdef";

// Each row pairs a WAD's lumps with the identity read from them. Lines may come in any order, and
// a name keeps only what follows its last slash: /my games/d2.wad gives d2.wad. Size and digest
// count only as a pair: with size 5 and a digest of 33 digits, the size falls back to -1 as well.
// A record without the signature in front, or a name line without its newline, gives nothing.
TEST(RecordedIwad, OnlyMkgrimloftsRecordGivesAnIwadAndOnlyByItsName) {
    TempDir dir;
    const std::string sig = randomizer::kBoardSignature;
    // Puts the lines straight after the signature, in a GRIMLOFT lump that follows an empty MAP01.
    // The reader therefore has to find the lump by name, since it is not the first entry.
    const auto board = [&](const std::string &lines) {
        return std::vector<TestLump>{{"MAP01", {}}, {"GRIMLOFT", Text(sig + lines)}};
    };
    // Shared by the rows whose path ends in doom2.wad and which record neither size nor digest; -1
    // is the size of an IWAD known by name alone.
    const subs::IwadIdentity doom2{"doom2.wad", -1, ""};
    struct Case {
        std::string name;
        std::vector<TestLump> lumps;
        subs::IwadIdentity iwad;
    } cases[] = {
        {"the record",
         board("iwad freedoom2.wad\niwad-size 28592816\niwad-md5 " + kMd5 + "\n"),
         {"freedoom2.wad", 28592816, kMd5}},
        {"the lines in another order, and one more",
         board("map MAP01\niwad-md5 " + kMd5 + "\niwad-size 5\niwad d2.wad\n"),
         {"d2.wad", 5, kMd5}},
        {"a size that is no number",
         board("iwad d2.wad\niwad-size 5x\niwad-md5 " + kMd5 + "\n"),
         {"d2.wad", -1, ""}},
        {"a digest that is no MD5",
         board("iwad d2.wad\niwad-size 5\niwad-md5 " + kMd5 + "0\n"),
         {"d2.wad", -1, ""}},
        {"no digest", board("iwad d2.wad\niwad-size 5\n"), {"d2.wad", -1, ""}},
        // Older boards recorded the maker's path; a hostile one any path: a name is all it gives.
        {"an older board's path", board("iwad /games/doom2.wad\n"), doom2},
        {"another user's home", board("iwad /home/other/wads/doom2.wad\n"), doom2},
        {"a path with spaces", board("iwad /my games/d2.wad\nmore\n"), {"d2.wad", -1, ""}},
        {"the password file", board("iwad /etc/passwd\n"), {"passwd", -1, ""}},
        {"a name relative to the player's folder",
         board("iwad ../../etc/passwd\n"),
         {"passwd", -1, ""}},
        {"a relative path", board("iwad wads/doom2.wad\n"), doom2},
        {"a folder", board("iwad /games/\n"), {}},
        {"the parent folder", board("iwad /games/..\n"), {}},
        {"an older board", {{"GRIMLOFT", Text(sig)}}, {}},
        {"no signature lump", {{"MAP01", {}}}, {}},
        {"another lump of that name", {{"GRIMLOFT", Text("iwad /games/doom2.wad\n")}}, {}},
        {"an unended line", board("iwad /games/doom2.wad"), {}},
        {"an empty name", board("iwad \n"), {}},
        {"another key", board("name /games/doom2.wad\n"), {}},
        {"a NUL in the name", board("iwad doom2" + std::string(1, '\0') + ".wad\n"), {}},
        {"too long to be a record", board("iwad /" + std::string(9000, 'a') + "\n"), {}},
    };
    // The three fields are compared one by one, so that a failure shows which of them differs.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const subs::IwadIdentity got = RecordIn(dir, c.lumps);
        EXPECT_EQ(got.name, c.iwad.name);
        EXPECT_EQ(got.size, c.iwad.size);
        EXPECT_EQ(got.md5, c.iwad.md5);
    }
    // Without a stream and with a zeroed directory there is nothing to search, and the answer has
    // to be the default identity and not a crash.
    EXPECT_EQ(randomizer::RecordedIwad(nullptr, wdir::WadDir{}), subs::IwadIdentity{});
}

// Damages the directory entry in memory while the file on disk stays whole. The record's bytes are
// still there, so a reader that trimmed a bad range to fit could still find the name.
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
    // Has to stop the test on failure, because entry 0 is read and changed below.
    ASSERT_EQ(wad.nentries, 1);
    // Shows first that the record can be read through the undamaged entry. Without this, the loop
    // below would also pass for a record that was never readable.
    EXPECT_EQ(randomizer::RecordedIwad(st, wad).name, "doom2.wad");
    // The WAD header takes 12 bytes, so offset 12 is the first byte after it. From there 4000
    // bytes run past the end of this small file; -8 with 40 starts before the file, though it
    // would end at 32, inside it; the last has a negative length.
    for (const auto &[offset, length] :
         {std::pair{12, 4000}, std::pair{-8, 40}, std::pair{12, -1}}) {
        SCOPED_TRACE(offset);
        wad.dirp[0].offset = offset;
        wad.dirp[0].length = length;
        EXPECT_EQ(randomizer::RecordedIwad(st, wad).name, "");
    }
    std::free(wad.dirp);
    std::fclose(st);
}

// An IWAD's bytes: the magic, then text that tells versions apart.
Bytes IwadBytes(const std::string &version) { return Text("IWAD" + version); }

// The order of the folders decides between files of one name. Since old comes before wads, a bare
// freedoom2.wad gives the copy in old, while the full identity of the copy in wads makes the
// search go past the first. Without a record, the map name picks the game: MAP01 takes a Doom 2
// IWAD and e3m2 a Doom 1 IWAD, in either case of letters.
TEST(PlayIwad, TheRecordedIwadFoundByNameAndIdentityElseTheGamesFirst) {
    TempDir dir;
    for (const char *sub : {"old", "wads", "etc"}) {
        std::filesystem::create_directory(dir.path() / sub);
    }
    const std::string doom2 = dir.file("wads/freedoom2.wad"), doom1 = dir.file("wads/doom.wad");
    const std::string oldDoom2 = dir.file("old/freedoom2.wad");
    // Both files named freedoom2.wad are 14 bytes long, 4 of magic and 10 of text. Their sizes are
    // equal, so only the digest can tell them apart.
    WriteFile(doom2, IwadBytes(" version 2"));
    WriteFile(oldDoom2, IwadBytes(" version 1"));
    WriteFile(doom1, IwadBytes(""));
    // This file lies in a searched folder under the very name a board may record, so the search
    // can reach it. Only its first bytes, which are not IWAD, keep it from being taken.
    WriteFile(dir.file("etc/passwd"), Text("root:x:0:0::/root:/bin/sh\n"));
    // Taken from the files themselves, so the rows stay right if the bytes written above change. A
    // failure stops the test, as the rows copy both identities.
    subs::IwadIdentity current, old;
    ASSERT_TRUE(subs::IdentifyIwad(doom2, current));
    ASSERT_TRUE(subs::IdentifyIwad(oldDoom2, old));
    // The folder none is never created: a missing folder at the head of the list must not end the
    // search.
    const std::vector<std::string> folders = {dir.file("none"), dir.file("old"), dir.file("wads"),
                                              dir.file("etc")};
    // Builds the expected notice. If other is empty, no file of the recorded name was found;
    // otherwise other is the path of a file with that name but a different identity. The row for
    // passwd gives the first form, and the row with the changed digest the second, with the same
    // path as both other and playing.
    const auto gone = [&](const std::string &name, const std::string &other,
                          const std::string &playing) {
        return "the board was built with " + name +
               (other.empty() ? ", which is not in DOOMWADDIR, DOOMWADPATH or the standard folders"
                              : ", but " + other + " is another version of it") +
               "; playing with " + playing;
    };
    // The last two rows differ in whether the record can be met. For E1M1 with only a Doom 2 IWAD
    // there, a recorded freedoom2.wad is still played, because the record goes before the map's
    // game. A recorded mine.wad that is not there falls back to the map's game, finds no Doom 1
    // IWAD, and fails.
    struct Case {
        std::string what;
        subs::IwadIdentity recorded;
        std::string map;
        std::vector<std::string> folders;
        int status;
        std::string iwad, notice;
    } cases[] = {
        {"the very one, past another of its name", current, "MAP01", folders, randomizer::kOk,
         doom2, ""},
        {"the older one, where it is", old, "MAP01", folders, randomizer::kOk, oldDoom2, ""},
        {"a name alone, as older boards record",
         {"freedoom2.wad", -1, ""},
         "MAP01",
         folders,
         randomizer::kOk,
         oldDoom2,
         ""},
        {"in another case",
         {"FREEDOOM2.WAD", -1, ""},
         "MAP01",
         {dir.file("wads")},
         randomizer::kOk,
         doom2,
         ""},
        {"no record", {}, "MAP01", folders, randomizer::kOk, oldDoom2, ""},
        {"no record, Doom 1", {}, "e3m2", folders, randomizer::kOk, doom1, ""},
        {"not installed as it was",
         {"freedoom2.wad", current.size, "0123456789abcdef0123456789abcdef"},
         "MAP01",
         {dir.file("wads")},
         randomizer::kOk,
         doom2,
         gone("freedoom2.wad", doom2, doom2)},
        // What a board names is looked for only in the folders, and only an IWAD is taken.
        {"the password file",
         {"passwd", -1, ""},
         "E1M1",
         folders,
         randomizer::kOk,
         doom1,
         gone("passwd", "", doom1)},
        {"a name from another user's home",
         {"doom2.wad", -1, ""},
         "MAP01",
         folders,
         randomizer::kOk,
         oldDoom2,
         gone("doom2.wad", "", oldDoom2)},
        {"nothing to play", {}, "MAP01", {dir.file("none")}, randomizer::kFileError, "", ""},
        {"nothing of the game",
         {"freedoom2.wad", -1, ""},
         "E1M1",
         {dir.file("old")},
         randomizer::kOk,
         oldDoom2,
         ""},
        {"nothing of the game, recorded gone",
         {"mine.wad", -1, ""},
         "E1M1",
         {dir.file("old")},
         randomizer::kFileError,
         "",
         ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Both start with a text that no row expects, so a successful call that leaves either one
        // unwritten fails the comparison.
        std::string iwad = "unset", notice = "unset";
        const subs::Problem p =
            randomizer::PlayIwad(c.recorded, "", c.map, c.folders, iwad, notice);
        EXPECT_EQ(p.status, c.status) << p.text;
        // On failure only the status is compared; the iwad and notice given in those rows are not
        // looked at.
        if (c.status == randomizer::kOk) {
            EXPECT_EQ(iwad, c.iwad);
            EXPECT_EQ(notice, c.notice);
        }
    }
    // What is missing, and what to do.
    std::string iwad, notice;
    // With no folders nothing can be found, so the problem text has to name what would do. MAP01
    // asks for doom2.wad or freedoom2.wad.
    EXPECT_EQ(randomizer::PlayIwad({}, "", "MAP01", {}, iwad, notice).text,
              "the board records no IWAD, and no doom2.wad or freedoom2.wad is there either: "
              "install the package freedoom, set DOOMWADDIR to the IWAD's folder, or give -iwad "
              "IWAD with -play");
    // The same with a record, for the other game: the text starts with the recorded name, without
    // its size or digest, and E1M1 asks for doom.wad or freedoom1.wad.
    EXPECT_EQ(randomizer::PlayIwad(current, "", "E1M1", {}, iwad, notice).text,
              "the board was built with freedoom2.wad, which is not in DOOMWADDIR, DOOMWADPATH or "
              "the standard folders, and no doom.wad or freedoom1.wad is there either: "
              "install the package freedoom, set DOOMWADDIR to the IWAD's folder, or give -iwad "
              "IWAD with -play");
}

// The recorded freedoom2.wad lies in the searched folder and is a proper IWAD, so it would be
// chosen if the typed one did not go first. A bare name is looked up in the folders whatever its
// case. A name with a folder is taken as a path and tidied: wads/../wads/mine.wad comes back as
// wads/mine.wad.
TEST(PlayIwad, AnIwadTypedIsTakenOverTheRecord) {
    TempDir dir;
    std::filesystem::create_directory(dir.path() / "wads");
    WriteFile(dir.file("wads/mine.wad"), IwadBytes(""));
    WriteFile(dir.file("wads/freedoom2.wad"), IwadBytes("2"));
    // Lies outside the searched folder, so it is reached only by its full path, and it is refused
    // for its header and not for being absent.
    WriteFile(dir.file("pwad.wad"), Text("PWAD"));
    const std::vector<std::string> folders = {dir.file("wads")};
    struct Case {
        std::string typed;
        int status;
        std::string result; // the IWAD, or the problem
    } cases[] = {
        {"mine.wad", randomizer::kOk, dir.file("wads/mine.wad")},
        {"MINE.WAD", randomizer::kOk, dir.file("wads/mine.wad")},
        {dir.file("wads/../wads/mine.wad"), randomizer::kOk, dir.file("wads/mine.wad")},
        {"absent.wad", randomizer::kFileError,
         "-iwad absent.wad: no IWAD of that name in the current folder, DOOMWADDIR, DOOMWADPATH "
         "or the standard folders"},
        {dir.file("pwad.wad"), randomizer::kFileError,
         "-iwad " + dir.file("pwad.wad") + ": not an IWAD (its header does not say IWAD)"},
        {dir.file("absent.wad"), randomizer::kFileError,
         "-iwad " + dir.file("absent.wad") + ": no such file"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        std::string iwad, notice = "unset";
        const subs::Problem p = randomizer::PlayIwad({"freedoom2.wad", -1, ""}, c.typed, "MAP01",
                                                     folders, iwad, notice);
        EXPECT_EQ(p.status, c.status);
        // The expected status chooses what result is compared with: the IWAD's path for a success,
        // the problem's text for a failure.
        EXPECT_EQ(c.status == randomizer::kOk ? iwad : p.text, c.result);
        EXPECT_EQ(notice, "");
    }
}

// Folders of stand-in engines: a script that starts, and one the system cannot start.
class FindEngineTest : public ::testing::Test {
protected:
    // GoogleTest makes a new fixture object for each test, so the folders of one test are not seen
    // by the next.
    TempDir dir;
    // Makes a folder of programs and returns its full path. Those in good begin with a #! line;
    // those in bad lack it, so they are neither a script by that mark nor an ELF program.
    std::string Folder(const std::string &name, const std::vector<std::string> &good,
                       const std::vector<std::string> &bad = {}) {
        std::filesystem::create_directories(dir.path() / name);
        // The mode of a new folder depends on the umask, which could leave it writable by others.
        // Such a folder is passed over, so the mode is set outright.
        chmod(dir.file(name).c_str(), 0755);
        for (const auto &[programs, text] : {std::pair{good, std::string("#!/bin/sh\nexit 7\n")},
                                             std::pair{bad, std::string("exit 7\n")}}) {
            for (const std::string &p : programs) {
                WriteFile(dir.file(name + "/" + p), {text.begin(), text.end()});
                // The broken programs get the execute bits too, so their contents are the only
                // reason to reject them.
                chmod(dir.file(name + "/" + p).c_str(), 0755);
            }
        }
        return dir.file(name);
    }
};

// Covers the order of the search and the notes it leaves. The folder games holds both woof and
// crispy-doom, and crispy-doom is taken unless woof is asked for by name. In mixed, chocolate-doom
// is tried first, noted as unable to start, and woof in the same folder is taken.
TEST_F(FindEngineTest, ThePathFirstThenTheGamesFoldersPassingOverWhatCannotStart) {
    const std::string empty = Folder("empty", {}), games = Folder("games", {"woof", "crispy-doom"});
    const std::string bin = Folder("bin", {"dsda-doom"}), broken = Folder("broken", {}, {"woof"});
    const std::string mixed = Folder("mixed", {"woof"}, {"chocolate-doom"});
    const std::string open = Folder("open", {"chocolate-doom"});
    // Has to come after Folder, which sets the mode to 0755.
    chmod(open.c_str(), 0777);
    const std::string loose = Folder("loose", {"chocolate-doom"});
    // Here the folder keeps 0755 and only the program is writable by others, so the check on the
    // file is tested apart from the check on the folder.
    chmod((loose + "/chocolate-doom").c_str(), 0777);
    // The first two fields are the PATH and the engine asked for. The notes are compared in order:
    // what was passed over comes first, then the line for an engine started from outside the PATH.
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
    // Inside the temporary folder the relative entries bin and ./bin do lead to a dsda-doom that
    // can start. Searched from elsewhere they would find nothing, and the row would pass without
    // testing anything. The current folder belongs to the whole process, so it is kept here and
    // put back after the loop.
    const std::filesystem::path here = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path + " " + c.named);
        // New for each row, so that notes of an earlier search cannot mix with those compared
        // below.
        randomizer::FoundEngine found;
        const subs::Problem p = randomizer::FindEngine(c.path.c_str(), c.named, c.games, found);
        EXPECT_EQ(p.status, randomizer::kOk) << p.text;
        EXPECT_EQ(found.path, c.engine);
        EXPECT_EQ(found.notes, c.notes);
    }
    std::filesystem::current_path(here);
}

// The advice depends on what was asked for. woof is known, and its package woof-doom is named;
// prboom-plus is not, so the text says only to install it. An engine given as a path is judged
// where it lies, and the reason stands in the problem text and not in a note.
TEST_F(FindEngineTest, WithNoneItLeadsWithWhatToDo) {
    const std::string empty = Folder("empty", {}), broken = Folder("broken", {}, {"woof"});
    // The second folder is never created, yet the message still has to list it among the places
    // searched.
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
        // Notes are kept when the search fails as well: the broken woof is reported beside the
        // advice to install one.
        EXPECT_EQ(found.notes, c.notes);
        EXPECT_EQ(found.path, "");
    }
}

// A MAPxx name gives one number without its leading zero, so map05 becomes 5, and an ExMy name
// gives two, so E2M3 becomes 2 and 3. BOARD fits neither form and gets no -warp at all. The extra
// -dehlump comes before the warp.
TEST(EngineArguments, WarpToTheMapByItsGamesNumbering) {
    // The board is passed as plain B.WAD below, and the engine has to receive it as an absolute
    // path from the current folder.
    const std::string wad = std::filesystem::current_path() / "B.WAD";
    struct Case {
        std::string engine, map;
        // 0 stands for no skill chosen, and then no -skill is expected.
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
        // The part that is the same in every row, with the program itself as the first argument.
        // The whole list is compared, so order counts too.
        std::vector<std::string> want = {c.engine, "-iwad", "/i/D.WAD", "-file", wad};
        want.insert(want.end(), c.tail.begin(), c.tail.end());
        EXPECT_EQ(randomizer::EngineArguments(c.engine, "/i/D.WAD", "B.WAD", c.map, c.skill), want);
    }
}

} // namespace
