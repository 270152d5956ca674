// Tests of the level-name forms and numbers, with unterminated name fields.
#include <gtest/gtest.h>

#include "subs/levels.hpp"

namespace {

// The level number is built from two digits: E3M2 gives 3 * 10 + 2 = 32, and MAP07 gives 7.
// Characters after the fixed form are ignored, so E1M10 is 11 and MAP015 is 1. A result of 0 is
// ambiguous, since E0M0, MAP00 and names that are no level all give it.
TEST(LevelNames, FormsAndNumbers) {
    struct Case {
        const char *name;
        int d1, d2, level;
    } cases[] = {
        {"E1M1", 1, 0, 11},  {"e3m2", 1, 0, 32},   {"e1M1", 1, 0, 11},   {"E4M9", 1, 0, 49},
        {"E1M10", 1, 0, 11}, {"E1M1X", 1, 0, 11},  {"E0M0", 1, 0, 0},    {"E1M", 0, 0, 0},
        {"EXM1", 0, 0, 0},   {"E1N1", 0, 0, 0},    {"MAP07", 0, 1, 7},   {"map07", 0, 1, 7},
        {"MaP32", 0, 1, 32}, {"MAP015", 0, 1, 1},  {"MAP00", 0, 1, 0},   {"MAP1", 0, 0, 0},
        {"MAPX1", 0, 0, 0},  {"MAP1X", 0, 0, 0},   {"THINGS", 0, 0, 0},  {"MA", 0, 0, 0},
        {"", 0, 0, 0},       {"E\xB1M1", 0, 0, 0}, {"E1M\xB1", 0, 0, 0}, {"MAP0\xB1", 0, 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(subs::IsD1Map(c.name), c.d1);
        EXPECT_EQ(subs::IsD2Map(c.name), c.d2);
        EXPECT_EQ(subs::IsDMap(c.name), c.d1 | c.d2);
        EXPECT_EQ(subs::LevelNumber(c.name), c.level);
    }
}

TEST(LevelNames, UnterminatedNameFields) {
    const char padded[8] = {'M', 'A', 'P', '0', '1', 0, 0, 0};
    // All 8 bytes are used and no terminator follows, so the functions must decide from the
    // leading characters without looking for the end of the string.
    const char full[8] = {'E', '1', 'M', '1', 'A', 'B', 'C', 'D'};
    EXPECT_EQ(subs::IsD2Map(padded), 1);
    EXPECT_EQ(subs::LevelNumber(padded), 1);
    EXPECT_EQ(subs::IsD1Map(full), 1);
    EXPECT_EQ(subs::LevelNumber(full), 11);
}

} // namespace
