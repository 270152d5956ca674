// Tests of forcing a file name's extension.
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

} // namespace
