// Text for a terminal: control bytes and malformed UTF-8 shown as '?', everything else as it is.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "subs/terminal.hpp"

namespace {

std::string Shown(const std::string &bytes) {
    subs::TerminalText t;
    std::string shown = t.Add(bytes);
    return shown + t.Finish();
}

TEST(TerminalText, ShowsEveryControlByteAsAQuestionMark) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"MAP01 Off: c\n", "MAP01 Off: c\n"},
        {"\x1b[2J\x1b]0;pwned\x07", "?[2J?]0;pwned?"},
        {std::string("A\0B", 3), "A?B"},
        {"\t\r\b\x7f", "????"},
        {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"},
        {"\xc2\x9b"
         "2J",
         "?2J"},                  // CSI as a C1 control in UTF-8
        {"\xc2\xa0", "\xc2\xa0"}, // U+00A0 is no control
        {"\x9b"
         "2J",
         "?2J"},                      // CSI as a raw 8-bit byte
        {"\xc0\xaf", "??"},           // overlong
        {"\xed\xa0\x80", "???"},      // a surrogate
        {"\xf4\x90\x80\x80", "????"}, // past U+10FFFF
        {"\xe2\x82", "??"},           // cut off at the end
        {"\xe2\x82X", "??X"},         // broken off by an ASCII byte
        {"\xe2\xe2\x82\xac", "?\xe2\x82\xac"},
        {"\xff\xfe", "??"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.in));
        EXPECT_EQ(Shown(c.in), c.out);
    }
}

TEST(TerminalText, ACharacterSplitBetweenWritesStaysWhole) {
    subs::TerminalText t;
    EXPECT_EQ(t.Add("x\xf0\x9f"), "x");
    EXPECT_EQ(t.Add("\x98"), "");
    EXPECT_EQ(t.Add("\x80y\x1b"), "\xf0\x9f\x98\x80y?");
    EXPECT_EQ(t.Finish(), "");
}

} // namespace
