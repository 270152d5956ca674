// The tools' shared option words: which words are options, their names, the refusal lines.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "subs/options.hpp"

namespace {

// One or two dashes count only with an ASCII letter right after them, so "-5" and "-.5" stay plain
// words, as does a dash before the byte 0xE9. OptionName strips the dashes of an option, "--help"
// to "help", and gives back any other word whole.
TEST(IsOptionWord, IsADashOrTwoAndALetter) {
    struct Case {
        const char *word;
        int option;
        const char *name; // OptionName's result
    } cases[] = {
        {"-h", 1, "h"},
        {"--help", 1, "help"},
        {"-Seed", 1, "Seed"},
        {"--v", 1, "v"},
        {"-5", 0, "-5"},
        {"--5", 0, "--5"},
        {"-.5", 0, "-.5"},
        {"-", 0, "-"},
        {"--", 0, "--"},
        {"---x", 0, "---x"},
        {"+single", 0, "+single"},
        {"/usr", 0, "/usr"},
        {"board.wad", 0, "board.wad"},
        {"", 0, ""},
        {"-\xe9", 0, "-\xe9"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(subs::IsOptionWord(c.word), c.option);
        EXPECT_STREQ(subs::OptionName(c.word), c.name);
    }
    // A null word is no option; OptionName is not asked about null here.
    EXPECT_EQ(subs::IsOptionWord(nullptr), 0);
}

TEST(ToolLines, VersionOnStdoutRefusalsOnStderrWithTheHint) {
    testing::internal::CaptureStdout();
    EXPECT_EQ(subs::PrintVersion("grimloft"), 0);
    // Reading the captured text also ends the capture, so the call under test has to come before
    // it.
    const std::string version = testing::internal::GetCapturedStdout();
    EXPECT_EQ(version, std::string("grimloft ") + subs::kVersion + "\n");
    // The version is the build's, three numbers with dots.
    EXPECT_GE(std::strlen(subs::kVersion), 5u);
    // Five characters is the shortest such version, as in "1.2.3"; this check asks for one dot at
    // least.
    EXPECT_NE(std::strchr(subs::kVersion, '.'), nullptr);

    testing::internal::CaptureStderr();
    EXPECT_EQ(subs::ArgumentError("grimloft", "-seed needs a number"), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "grimloft: -seed needs a number (grimloft -h for help)\n");
}

} // namespace
