// Tests of DOS name translation both ways.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "subs/dosnames.hpp"

namespace {

// Each row goes forward into a separate buffer, its DOS text goes back, and both steps are then
// repeated in place. A row must therefore hold a name that survives the round trip: one containing
// @, # or $ would fail on the way back.
TEST(DOSTranslate, ExchangesTheThreePairsBothWays) {
    struct Case {
        const char *name, *dos;
    } cases[] = {
        {"", ""},
        {"STARTAN3", "STARTAN3"},
        {"[", "@"},
        {"\\", "#"},
        {"]", "$"},
        {"A[B\\C]D", "A@B#C$D"},
        {"[[\\\\]]", "@@##$$"},
        {"lower_\x80\xff", "lower_\x80\xff"}, // case and high bytes pass through
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        char out[32];
        subs::DOSTranslate(c.name, out);
        EXPECT_STREQ(out, c.dos);
        subs::DOSUnTranslate(c.dos, out);
        EXPECT_STREQ(out, c.name);
        // In place, the same results.
        char buf[32];
        std::strcpy(buf, c.name);
        subs::DOSTranslate(buf, buf);
        EXPECT_STREQ(buf, c.dos);
        subs::DOSUnTranslate(buf, buf);
        EXPECT_STREQ(buf, c.name);
    }
}

TEST(DOSTranslate, LeavesDosCharactersAloneSoTheyDoNotComeBack) {
    char out[16];
    subs::DOSTranslate("A@#$", out);
    EXPECT_STREQ(out, "A@#$");
    // The characters @, # and $ passed through unchanged above, yet here they turn into brackets
    // and a backslash, so a name that already holds them cannot be recovered.
    subs::DOSUnTranslate(out, out);
    EXPECT_STREQ(out, "A[\\]");
}

TEST(DOSTranslate, WritesOnlyTheTextAndItsTerminator) {
    char out[8];
    std::memset(out, 'x', sizeof out);
    subs::DOSTranslate("[a]", out);
    // The explicit length of 8 carries the comparison past the terminator at index 3 to the four
    // filler bytes behind it.
    EXPECT_EQ(std::string(out, sizeof out), std::string("@a$\0xxxx", 8));
}

} // namespace
