// Tests of the IWAD search: the folders in order, each game's names in order, IWADs only, a name
// looked up, and what identifies an IWAD.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "subs/iwads.hpp"
#include "support/support.hpp"

using namespace testsupport;

namespace {

// The smallest file IsIwadAt takes for an IWAD: its magic.
Bytes Iwad() { return {'I', 'W', 'A', 'D'}; }

// Folder order outranks name order: a/freedoom1.wad is found before c/DOOM.WAD when a comes first,
// and the game's own name beats Freedoom's within one folder, as b shows.
TEST(FindIwad, SearchesTheFoldersInOrderForTheGamesOwnIwadThenFreedoomsOne) {
    TempDir dir;
    for (const char *sub : {"a", "b", "c", "d"}) {
        std::filesystem::create_directory(dir.path() / sub);
    }
    WriteFile(dir.file("b/freedoom2.wad"), Iwad());
    WriteFile(dir.file("b/doom2.wad"), Iwad());
    WriteFile(dir.file("c/doom2.wad"), Iwad());
    WriteFile(dir.file("a/freedoom1.wad"), Iwad());
    WriteFile(dir.file("c/DOOM.WAD"), Iwad());
    // A folder of that name is no IWAD, nor is a PWAD or a file too short for the magic.
    std::filesystem::create_directory(dir.path() / "d" / "doom.wad");
    WriteFile(dir.file("d/doom2.wad"), Bytes{'P', 'W', 'A', 'D'});
    WriteFile(dir.file("d/DOOM2.WAD"), Bytes{'I', 'W', 'A'});
    // Opening a FIFO for reading normally blocks until a writer comes, so a search that opened
    // this one to read the magic would hang the test rather than fail it.
    mkfifo(dir.file("d/freedoom2.wad").c_str(), 0600);
    // Folder d leads the list, so a search over all of them has to pass over its four decoys
    // before it can reach a real IWAD in a, b or c.
    const std::vector<std::string> all = {dir.file("d"), dir.file("a"), dir.file("b"),
                                          dir.file("c")};
    struct Case {
        std::vector<std::string> folders;
        subs::IwadGame game;
        std::string found;
    };
    for (const Case &c : std::vector<Case>{
             {all, subs::kDoom2Iwad, dir.file("b/doom2.wad")},
             {{dir.file("c"), dir.file("b")}, subs::kDoom2Iwad, dir.file("c/doom2.wad")},
             {{dir.file("a")}, subs::kDoom2Iwad, ""},
             {{dir.file("d")}, subs::kDoom2Iwad, ""},
             {all, subs::kDoom1Iwad, dir.file("a/freedoom1.wad")},
             {{dir.file("c"), dir.file("a")}, subs::kDoom1Iwad, dir.file("c/DOOM.WAD")},
             {{dir.file("b"), dir.file("d")}, subs::kDoom1Iwad, ""},
             {{}, subs::kDoom2Iwad, ""},
         }) {
        SCOPED_TRACE(c.found);
        EXPECT_EQ(subs::FindIwad(c.folders, c.game), c.found);
    }
    EXPECT_EQ(subs::FindIwad(all), dir.file("b/doom2.wad")); // Doom II unless asked
}

// An episode and map name such as E4M9, in either case, belongs to Doom. Whatever lacks that shape
// goes to Doom II, even a custom lump name or the empty string.
TEST(IwadGame, OfAMapNameAndTheGamesFirstMap) {
    const struct {
        const char *map;
        subs::IwadGame game;
    } cases[] = {{"E1M1", subs::kDoom1Iwad},     {"e4m9", subs::kDoom1Iwad},
                 {"MAP01", subs::kDoom2Iwad},    {"MAP32", subs::kDoom2Iwad},
                 {"GRIMLOFT", subs::kDoom2Iwad}, {"", subs::kDoom2Iwad}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.map);
        EXPECT_EQ(subs::GameOfMap(c.map), c.game);
    }
    // The two functions have to agree, but agreement alone would also hold for E4M9, so the exact
    // first maps are pinned below.
    for (const subs::IwadGame game : {subs::kDoom1Iwad, subs::kDoom2Iwad}) {
        EXPECT_EQ(subs::GameOfMap(subs::FirstMapOf(game)), game);
    }
    EXPECT_STREQ(subs::FirstMapOf(subs::kDoom1Iwad), "E1M1");
    EXPECT_STREQ(subs::FirstMapOf(subs::kDoom2Iwad), "MAP01");
}

TEST(IwadFolders, DoomwaddirThenDoomwadpathThenTheStandardOnesOrTheirReplacement) {
    const std::vector<std::string> standard(std::begin(subs::kStandardIwadFolders),
                                            std::end(subs::kStandardIwadFolders));
    EXPECT_EQ(standard.front(), "/usr/local/share/games/doom");
    using V = std::vector<std::string>;
    // The head is taken by value, so appending the standard folders changes a copy and each case
    // gets its own list.
    const auto plus = [&](V head) {
        head.insert(head.end(), standard.begin(), standard.end());
        return head;
    };
    // Null and empty count alike as unset. The path splits at colons and drops empty pieces, so
    // ":/p::/q:" gives /p and /q. The replacement splits the same way and takes the place of the
    // standard folders alone; the other two still come before it.
    struct Case {
        const char *dir, *path, *replaced;
        V folders;
    } cases[] = {
        {nullptr, nullptr, nullptr, standard},
        {"", "", "", standard},
        {"/x", nullptr, nullptr, plus({"/x"})},
        {"/x", "/p:/q", nullptr, plus({"/x", "/p", "/q"})},
        {nullptr, ":/p::/q:", nullptr, plus({"/p", "/q"})},
        {"/x", "/p", "/s1:/s2", {"/x", "/p", "/s1", "/s2"}},
        {nullptr, nullptr, "::/s", {"/s"}},
    };
    for (const Case &c : cases) {
        // Building a std::string from a null pointer is undefined, so "-" stands for null in the
        // trace, which also keeps it distinct from an empty value.
        SCOPED_TRACE(std::string(c.dir ? c.dir : "-") + " " + (c.path ? c.path : "-") + " " +
                     (c.replaced ? c.replaced : "-"));
        EXPECT_EQ(subs::IwadFolders(c.dir, c.path, c.replaced), c.folders);
    }
}

TEST(IwadsNamed, EveryIwadOfTheNameInFolderOrderInAnyOfThreeSpellings) {
    TempDir dir;
    for (const char *sub : {"a", "b", "c"}) {
        std::filesystem::create_directory(dir.path() / sub);
    }
    WriteFile(dir.file("a/Mine.wad"), Iwad());
    WriteFile(dir.file("a/MINE.WAD"), Iwad());
    WriteFile(dir.file("b/mine.wad"), Iwad());
    WriteFile(dir.file("c/Mine.wad"), Bytes{'P', 'W', 'A', 'D'});
    // The file lies beside the searched folders, so "../passwd" resolves to something that exists
    // from each of them.
    WriteFile(dir.file("passwd"), Bytes{'r', 'o', 'o', 't'});
    const std::vector<std::string> folders = {dir.file("c"), dir.file("a"), dir.file("b")};
    EXPECT_EQ(subs::IwadsNamed("Mine.wad", folders),
              (std::vector<std::string>{dir.file("a/Mine.wad"), dir.file("a/MINE.WAD"),
                                        dir.file("b/mine.wad")}));
    // Here the name as given is already the lower-case spelling, and the one file must still be
    // listed once.
    EXPECT_EQ(subs::IwadsNamed("mine.wad", {dir.file("b")}),
              std::vector<std::string>{dir.file("b/mine.wad")});
    // A name is one file name: nothing with a separator, and no folder by itself.
    for (const std::string &name :
         {std::string(""), std::string("."), std::string(".."), std::string("a/Mine.wad"),
          std::string("../passwd"), dir.file("a/Mine.wad")}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(subs::IwadsNamed(name, folders).empty());
        // The last name is the full path of a real IWAD. Joining it to a folder with
        // std::filesystem's slash operator would yield that path itself, so a separator has to be
        // refused before any join.
        EXPECT_TRUE(subs::IwadsNamed(name, {dir.file("a")}).empty());
    }
}

// The digest an identity records, over the reference texts of the MD5 algorithm.
TEST(IdentifyIwad, GivesTheReferenceDigests) {
    const struct Case {
        std::string text, md5;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789",
         "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    TempDir dir;
    const std::string path = dir.file("doom2.wad");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // These texts lack the IWAD magic and one is empty, yet identifying them succeeds: the
        // magic is no condition here. The 62-character text needs a second MD5 block for its
        // padding, and the 80-character one fills more than one block by itself. Reusing the path
        // means a digest remembered by file name would fail the second case.
        WriteFile(path, Bytes(c.text.begin(), c.text.end()));
        subs::IwadIdentity id;
        ASSERT_TRUE(subs::IdentifyIwad(path, id));
        EXPECT_EQ(id.md5, c.md5);
    }
}

TEST(IdentifyIwad, NameSizeAndTheDigestMd5sumPrints) {
    TempDir dir;
    // Sizes around the 64-byte block and the read buffer, where a streamed digest goes wrong.
    for (const std::size_t size : {std::size_t{4}, std::size_t{55}, std::size_t{56},
                                   std::size_t{64}, std::size_t{65536}, std::size_t{200003}}) {
        // MD5 appends one marker byte and an 8-byte length: 55 + 1 + 8 is exactly 64, while 56
        // spills into a second block. 200003 leaves 3 bytes after 3125 full blocks.
        SCOPED_TRACE(size);
        Bytes bytes = Iwad();
        for (std::size_t i = bytes.size(); i < size; ++i) {
            // The i * 31 part repeats every 256 bytes, so i / 251 shifts it to make neighbouring
            // stretches differ: i = 4 gives 124, i = 260 gives 125. A block read twice or out of
            // order then changes the digest.
            bytes.push_back(static_cast<std::uint8_t>(i * 31 + i / 251));
        }
        const std::string path = dir.file("doom2.wad");
        WriteFile(path, bytes);
        subs::IwadIdentity id;
        ASSERT_TRUE(subs::IdentifyIwad(path, id));
        EXPECT_EQ(id.name, "doom2.wad");
        EXPECT_EQ(id.size, static_cast<std::int64_t>(size));
        // An independent program supplies the expected digest, so the test needs md5sum at this
        // path.
        const ProcessResult md5sum = testsupport::Run({"/usr/bin/md5sum", path});
        ASSERT_EQ(md5sum.status, 0);
        // md5sum prints the file name after the digest, so the first 32 hex digits are cut out.
        EXPECT_EQ(id.md5, md5sum.out.substr(0, 32));
        // Matches itself; another size or another digest is another IWAD; a name alone, any.
        EXPECT_TRUE(subs::MatchesIwad(path, id));
        EXPECT_FALSE(subs::MatchesIwad(path, {id.name, id.size + 1, id.md5}));
        EXPECT_FALSE(
            subs::MatchesIwad(path, {id.name, id.size, "00000000000000000000000000000000"}));
        // A size of -1 and an empty digest mean not recorded, and neither is then compared.
        EXPECT_TRUE(subs::MatchesIwad(path, {id.name, -1, ""}));
    }
    subs::IwadIdentity none;
    EXPECT_FALSE(subs::IdentifyIwad(dir.file("absent.wad"), none));
    // On Linux a folder can be opened for reading and fails at the first read, so a successful
    // open is not enough to identify a file.
    EXPECT_FALSE(subs::IdentifyIwad(dir.path().string(), none));
}

} // namespace
