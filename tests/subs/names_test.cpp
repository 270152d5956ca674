#include <gtest/gtest.h>

#include <cstring>

#include "subs/subs.hpp"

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

// Case-sensitive file systems hold "doom2.wad" and "freedoom2.wad": those names are kept.
TEST(WadFileName, KeepsAWadExtensionInAnyCaseAndForcesItOtherwise) {
    struct Case {
        const char *in, *out;
    } cases[] = {
        {"x.wad", "x.wad"},
        {"x.Wad", "x.Wad"},
        {"x.WAD", "x.WAD"},
        {"x", "x.WAD"},
        {"x.bak", "x.WAD"},
        {"x.wadx", "x.WAD"},
        {"x.wa", "x.WAD"},
        {"./fs2/DOOM2", "./fs2/DOOM2.WAD"},
        {"boards.wad/game", "boards.wad/game.WAD"},
        {"dir.v2/x.wad", "dir.v2/x.wad"},
        {"C:\\LEVELS\\GAME", "C:\\LEVELS\\GAME.WAD"},
        {"", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(subs::WadFileName(c.in), c.out);
    }
}

} // namespace
