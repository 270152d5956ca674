// Tests of forcing a file name's extension, the names the tools open, and names nearby.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "subs/names.hpp"
#include "support/support.hpp"

namespace {

TEST(AddExt, ForcesTheExtensionOnTheLastComponent) {
    struct Case {
        const char *in, *out;
    } cases[] = {
        {"GAME", "GAME.WAD"},
        {"game.dat", "game.WAD"},
        {"C:\\LEVELS\\GAME", "C:\\LEVELS\\GAME.WAD"},
        {"..\\GAME", "..\\GAME.WAD"},
        {"board.bak", "board.WAD"},
        {"boards.v2/game", "boards.v2/game.WAD"},
        {"./dir.x/a.b.c", "./dir.x/a.b.WAD"},
        {"a.v1\\b", "a.v1\\b.WAD"},
        {"x/", "x/.WAD"},
        {"", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.in);
        char buf[64];
        std::strcpy(buf, c.in);
        subs::AddExt(buf, ".WAD");
        EXPECT_STREQ(buf, c.out);
    }
    subs::AddExt(nullptr, ".WAD"); // a null name is left alone
}

// A name with an extension is the file the user means; only a bare name gets .WAD.
TEST(WadFileName, KeepsANameWithAnExtensionAndExtendsOnlyABareOne) {
    struct Case {
        const char *in, *out;
    } cases[] = {
        {"x", "x.WAD"},
        {"x.wad", "x.wad"},
        {"x.Wad", "x.Wad"},
        {"x.v2", "x.v2"},
        {"x.bak", "x.bak"},
        {"x.tar.gz", "x.tar.gz"},
        {"x.", "x.WAD"},        // an empty extension is none
        {"x.w-d", "x.w-d.WAD"}, // an extension is letters or digits only
        {"./a.b/x", "./a.b/x.WAD"},
        {"boards.wad/game", "boards.wad/game.WAD"},
        {"dir.v2/x.wad", "dir.v2/x.wad"},
        {"C:\\LEVELS\\GAME", "C:\\LEVELS\\GAME.WAD"},
        {"dir/", "dir/"}, // no file name to extend
        {".", "."},
        {"../..", "../.."},
        {"", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(subs::WadFileName(c.in), c.out);
        EXPECT_EQ(subs::WadFileName(subs::WadFileName(c.in)), c.out) << "not stable";
    }
}

TEST(NameNearby, NamesAFileInAnotherCaseOrWithWadAdded) {
    testsupport::TempDir tmp;
    const std::string dir = tmp.path().string() + "/";
    for (const char *name : {"board.wad", "map.v2.WAD", "Zeta.wad", "zeta.WAD"}) {
        testsupport::WriteFile(dir + name, {1});
    }
    std::filesystem::create_directory(dir + "Folder.WAD");
    struct Case {
        std::string missing, nearby;
    } cases[] = {
        {dir + "board.WAD", dir + "board.wad"},
        {dir + "BOARD.WAD", dir + "board.wad"},
        {dir + "map.v2", dir + "map.v2.WAD"},
        {dir + "ZETA.WAD", dir + "Zeta.wad"}, // the smallest of two, on every run
        {dir + "folder.WAD", ""},             // a folder is no WAD to point at
        {dir + "other.WAD", ""},
        {dir + "board.wad.bak", ""},
        {dir + "nofolder/board.WAD", ""},
        {dir, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.missing);
        EXPECT_EQ(subs::NameNearby(c.missing), c.nearby);
    }
}

} // namespace
