// Tests of the IWAD search: the folders in order, each game's names in order, files only.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "subs/iwads.hpp"
#include "support/support.hpp"

using namespace testsupport;

namespace {

// The files are empty, so only names and file type can decide the result. Folder order outranks
// name order: in the full list, a/freedoom1.wad beats c/DOOM.WAD because folder a comes first,
// while inside folder b doom2.wad beats freedoom2.wad.
TEST(FindIwad, SearchesTheFoldersInOrderForTheGamesOwnIwadThenFreedoomsOne) {
    TempDir dir;
    for (const char *sub : {"a", "b", "c", "d"}) {
        std::filesystem::create_directory(dir.path() / sub);
    }
    WriteFile(dir.file("b/freedoom2.wad"), {});
    WriteFile(dir.file("b/doom2.wad"), {});
    WriteFile(dir.file("c/doom2.wad"), {});
    WriteFile(dir.file("a/freedoom1.wad"), {});
    WriteFile(dir.file("c/DOOM.WAD"), {});
    // A folder of that name is no IWAD.
    std::filesystem::create_directory(dir.path() / "d" / "doom.wad");
    // Folder d leads the list so that its directory named doom.wad is met first and has to be
    // passed over.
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

// A null and an empty setting must both give the default list alone, while a set one adds a single
// folder in front and leaves the rest in the same order.
TEST(IwadFolders, PutDoomwaddirFirstWhenSet) {
    const auto with = subs::IwadFolders("/x"), without = subs::IwadFolders(nullptr);
    EXPECT_EQ(with.front(), "/x");
    EXPECT_EQ(std::vector<std::string>(with.begin() + 1, with.end()), without);
    EXPECT_EQ(subs::IwadFolders(""), without);
    EXPECT_EQ(without.front(), "/usr/local/share/games/doom");
}

} // namespace
