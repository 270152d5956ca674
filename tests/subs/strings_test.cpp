// Tests of the string helpers.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "subs/strings.hpp"

namespace {

// Checks the string helpers against tables of inputs and expected results. The trimming and
// backslash helpers change a C string in place, so their cases share one runner, Walk, which hands
// each a writable copy. The pattern matcher and the digit test return 1 or 0. Of the two
// formatters, stringf writes to one shared, limited buffer that the next call overwrites, while
// Format gives the whole text at any length.
TEST(NextPowerTwo, SmallestPowerNotBelow) {
    // Zero and negative input give 1. The largest power of two an int32_t can hold is 1 << 30, so
    // any input above that gives 0 instead of overflowing.
    struct Case {
        std::int32_t in, out;
    } cases[] = {
        {-5, 1},
        {0, 1},
        {1, 1},
        {2, 2},
        {3, 4},
        {1024, 1024},
        {1025, 2048},
        {(1 << 30) - 1, 1 << 30},
        {1 << 30, 1 << 30},
        {(1 << 30) + 1, 0},
        {INT32_MAX, 0},
        {INT32_MIN, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(subs::NextPowerTwo(c.in), c.out);
    }
}

using Edit = void (*)(char *);

struct EditCase {
    Edit edit;
    const char *what, *in, *out;
};

// Runs each edit on a copy, since the edits write through their argument and string literals must
// not be written to. Inputs need to fit buf with room for one added character.
void Walk(const EditCase *begin, const EditCase *end) {
    for (const EditCase *c = begin; c != end; ++c) {
        SCOPED_TRACE(std::string(c->what).append(" of '").append(c->in).append("'"));
        char buf[64];
        // Filling with 'z' means the bytes after the copied string are not zero, so an edit that
        // forgets its terminator shows up in the comparison.
        std::memset(buf, 'z', sizeof buf);
        std::strcpy(buf, c->in);
        c->edit(buf);
        EXPECT_STREQ(buf, c->out);
    }
}

// Line ends, vertical tabs and form feeds count as text: "line\n" keeps its newline.
TEST(Trim, RemovesSpacesAndTabsOnly) {
    const EditCase cases[] = {
        {subs::LeftTrim, "LeftTrim", " \t x y ", "x y "},
        {subs::RightTrim, "RightTrim", " \t x y ", " \t x y"},
        {subs::Trim, "Trim", " \t x y ", "x y"},
        {subs::Trim, "Trim", " \t \t", ""},
        {subs::LeftTrim, "LeftTrim", "\t\t", ""},
        {subs::RightTrim, "RightTrim", "  ", ""},
        {subs::Trim, "Trim", "", ""},
        {subs::LeftTrim, "LeftTrim", "", ""},
        {subs::RightTrim, "RightTrim", "", ""},
        {subs::RightTrim, "RightTrim", "line\n", "line\n"},
        {subs::Trim, "Trim", "\r\v\fx\f", "\r\v\fx\f"},
        {subs::Trim, "Trim", "plain", "plain"},
    };
    Walk(std::begin(cases), std::end(cases));
}

TEST(TrailingBack, RemoveAndAdd) {
    // Remove cuts at the last backslash, even if a name follows it: C:\DOOM\WADS becomes C:\DOOM.
    // It leaves the string alone when that backslash is the root, with nothing, blanks or a drive
    // before it. Add first drops trailing spaces and tabs, then appends a backslash unless one is
    // there, so a blank string becomes a single backslash.
    const EditCase cases[] = {
        {subs::RemoveTrailingBack, "Remove", "\\", "\\"},
        {subs::RemoveTrailingBack, "Remove", "  \\", "  \\"},
        {subs::RemoveTrailingBack, "Remove", "C:\\", "C:\\"},
        {subs::RemoveTrailingBack, "Remove", "DOOM", "DOOM"},
        {subs::RemoveTrailingBack, "Remove", "", ""},
        {subs::RemoveTrailingBack, "Remove", "\\DOOM\\", "\\DOOM"},
        {subs::RemoveTrailingBack, "Remove", "\\DOOM", "\\DOOM"},
        {subs::RemoveTrailingBack, "Remove", "C:\\DOOM\\", "C:\\DOOM"},
        {subs::RemoveTrailingBack, "Remove", "C:\\DOOM\\WADS", "C:\\DOOM"},
        {subs::RemoveTrailingBack, "Remove", "  DOOM\\", "  DOOM"},
        {subs::RemoveTrailingBack, "Remove", "DOOM/WADS/", "DOOM/WADS/"}, // DOS paths only
        {subs::AddTrailingBack, "Add", "C:\\DOOM", "C:\\DOOM\\"},
        {subs::AddTrailingBack, "Add", "C:\\DOOM\\", "C:\\DOOM\\"},
        {subs::AddTrailingBack, "Add", "C:\\DOOM  ", "C:\\DOOM\\"},
        {subs::AddTrailingBack, "Add", "C:\\DOOM\\\t ", "C:\\DOOM\\"},
        {subs::AddTrailingBack, "Add", "", "\\"},
        {subs::AddTrailingBack, "Add", "   ", "\\"},
        {subs::AddTrailingBack, "Add", "  DOOM", "  DOOM\\"},
    };
    Walk(std::begin(cases), std::end(cases));
    subs::AddTrailingBack(nullptr); // ignored
}

TEST(Match, WildcardTable) {
    // The pattern need only match the start of the text, so "A" accepts "AB". '?' takes one
    // character, '#' one digit, and a backslash makes the next character literal. A star inside
    // the pattern may stand for nothing, as in "*1" on "1", but one at the end needs at least one
    // character, so "A*" refuses "A".
    struct Case {
        const char *pattern, *text;
        int want;
    } cases[] = {
        {"MAP##", "MAP01", 1},
        {"MAP##", "MAP01X", 1},
        {"MAP##", "MAP1", 0},
        {"MAP##", "map01", 0},
        {"MAP##", "MAPX1", 0},
        {"*", "X", 1},
        {"*", "", 0},
        {"A*", "AB", 1},
        {"A*", "A", 0},
        {"A", "A", 1},
        {"A", "AB", 1},
        {"A", "", 0},
        {"", "", 1},
        {"", "ANY", 1},
        {"D_*1", "D_E1M1", 1},
        {"D_*1", "D_E2M2", 0},
        {"*1", "1", 1},
        {"*1", "X1", 1},
        {"E?M?", "E1M9", 1},
        {"E?M?", "E1M", 0},
        {"?", "", 0},
        {"A\\*", "A*", 1},
        {"A\\*", "AB", 0},
        {"\\?", "?", 1},
        {"\\?", "x", 0},
        {"\\#", "#", 1},
        {"\\#", "1", 0},
        {"\\\\", "\\", 1},
        {"\\\\", "x", 0},
        {"A\\", "A\\", 1},
        {"A\\", "AB", 0},
        {"**B", "AB", 1},
        {"A**", "AB", 1},
        {"*A*B*C", "xAyBzCw", 1},
        {"*A*B*C", "xAyBz", 0},
        {"#", "a", 0},
        {"#", "", 0},
        {"a", "A", 0},
        {"*aab", "aaab", 1},
        {"*b*", "abc", 1},
        {"*b*", "ab", 0},
        {"*a?c*", "abac", 0},
        {"x*?#*y", "x12y", 1},
        {"*\\**", "a*b", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(
            std::string("'").append(c.pattern).append("' on '").append(c.text).append("'"));
        EXPECT_EQ(subs::match(c.pattern, c.text), c.want);
    }
    // Found by fuzzing: each star retried every place of the text, for every place of the stars
    // before it, so a pattern of many stars took exponential time.
    std::string stars;
    for (int i = 0; i < 20; ++i) {
        stars += "*a";
    }
    const std::string as(80, 'a');
    // No 'b' exists in the text, so every placement of the stars must fail: the costliest case.
    EXPECT_EQ(subs::match((stars + "b").c_str(), as.c_str()), 0);
    EXPECT_EQ(subs::match((stars + "b").c_str(), (as + "b").c_str()), 1);
    // With the stars empty, twenty letters are used, '?' takes one more and the rest is ignored.
    EXPECT_EQ(subs::match((stars + "?").c_str(), as.c_str()), 1);
    EXPECT_EQ(subs::match(nullptr, "X"), 1);
    EXPECT_EQ(subs::match(nullptr, nullptr), 1);
    // A null text fails against every non-null pattern here, even "", which does match an empty
    // text.
    EXPECT_EQ(subs::match("X", nullptr), 0);
    EXPECT_EQ(subs::match("", nullptr), 0);
}

TEST(Stringf, FormatsIntoTheSharedBufferAndCutsLongResults) {
    char *a = subs::stringf("%s-%03d", "E1M", 7);
    EXPECT_STREQ(a, "E1M-007");
    EXPECT_EQ(a, subs::buffer);
    // 255 characters and the terminator are the most the buffer holds uncut.
    const std::string fill(255, 'x');
    char *b = subs::stringf("%s", fill.c_str());
    EXPECT_EQ(b, a);
    EXPECT_EQ(std::string(b), fill);
    // A longer result is cut at the buffer's end, terminated; the next call still works.
    const std::string tooLong(1000, 'y');
    // The cut falls inside the 1000 letters, so the number after them is lost.
    EXPECT_EQ(std::string(subs::stringf("%s%d", tooLong.c_str(), 5)), std::string(255, 'y'));
    EXPECT_STREQ(subs::stringf("%d", 42), "42");
}

TEST(Format, GivesTheWholeResultWhateverItsLength) {
    EXPECT_EQ(subs::Format("%s claims %u entries", "a.wad", 4294967295U),
              "a.wad claims 4294967295 entries");
    EXPECT_EQ(subs::Format("%s", ""), "");
    // Longer than stringf's buffer and than any message buffer the tools had: nothing is cut.
    const std::string name(4000, 'n');
    // The result is 4003 characters long.
    EXPECT_EQ(subs::Format("%s: %d", name.c_str(), 7), name + ": 7");
}

// An empty string passes because it holds no character that is not a digit, so a caller needing a
// number must test for emptiness itself. Signs, blanks and bytes above 127 fail.
TEST(NumsOnly, DigitsOnly) {
    struct Case {
        const char *text;
        int want;
    } cases[] = {{"0123", 1}, {"", 1},   {"9", 1},   {"12a", 0}, {" 12", 0},
                 {"-1", 0},   {"+1", 0}, {"1.5", 0}, {"12 ", 0}, {"\xb9", 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(subs::NumsOnly(c.text), c.want);
    }
}

} // namespace
