// Tests of the command-line front end's limits and of the tokenizers.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "subs/cmdline.hpp"
#include "subs/dynarray.hpp"

namespace {

using Words = std::vector<std::string>;

// Copies a table of n strings into a vector for comparison. A null table with n 0 gives an empty
// vector, so this also works on tables that were freed or never filled.
Words Texts(char **a, std::int32_t n) { return Words(a, a + n); }

// The tables under test are globals in subs, so they outlive a test body. SetUp clears only the
// variable; freeing the tables is left to TearDown, and a test that parses several times frees
// them itself where it needs a clean start.
class CommandLine : public ::testing::Test {
protected:
    static constexpr const char *kVar = "GRIMLOFT_TEST_ARGS";
    void SetUp() override { unsetenv(kVar); }
    void TearDown() override {
        unsetenv(kVar);
        subs::FreeCommandLine();
    }
    // Gathers the words of the variable (when env is given) and of args, then sorts them.
    void Parse(const Words &args, const char *env = nullptr, int maxopts = -1, int maxparams = -1) {
        // Once set, the variable stays set until TearDown, so a later Parse in the same test
        // without env would still pick up its words.
        if (env != nullptr) {
            setenv(kVar, env, 1);
        }
        // The first entry stands for the program name and must not be gathered: an empty args has
        // to leave nclstrs at 0. The tests read the tables after this argv and any temporary args
        // are gone, so the gathered words have to be copies.
        std::vector<char *> argv = {const_cast<char *>("prog")};
        for (const std::string &a : args) {
            argv.push_back(const_cast<char *>(a.c_str()));
        }
        subs::CopyEnvironmentCLArgs(kVar, static_cast<int>(argv.size()), argv.data());
        // Sorting works on the words gathered by the call before it, so the order matters. The
        // default limits of -1 mean no limit.
        subs::ParseCommandLine(maxopts, maxparams);
    }
    Words Options() const { return Texts(subs::cloptions, subs::nclopts); }
    // cloptsense runs parallel to cloptions: entry i is the sense of option i, 0 for '-' and 1 for
    // '+' or '/'.
    std::vector<int> Senses() const {
        return std::vector<int>(subs::cloptsense, subs::cloptsense + subs::nclopts);
    }
    Words Files() const { return Texts(subs::clfiles, subs::nclfiles); }
};

TEST_F(CommandLine, FreeCommandLineEmptiesEveryTable) {
    Parse({"-a", "+b", "file"});
    // Makes sure the tables were filled, or the checks for emptiness below would prove nothing.
    ASSERT_EQ(subs::nclopts, 2);
    subs::FreeCommandLine();
    EXPECT_EQ(subs::clstrs, nullptr);
    EXPECT_EQ(subs::nclstrs, 0);
    EXPECT_EQ(subs::cloptions, nullptr);
    EXPECT_EQ(subs::cloptsense, nullptr);
    EXPECT_EQ(subs::nclopts, 0);
    EXPECT_EQ(subs::clfiles, nullptr);
    EXPECT_EQ(subs::nclfiles, 0);
    Parse({"x"}); // and a client can gather afresh
    EXPECT_EQ(subs::nclstrs, 1);
    EXPECT_EQ(subs::nclfiles, 1);
}

TEST_F(CommandLine, NothingGivenLeavesEveryTableEmpty) {
    Parse({});
    EXPECT_EQ(subs::nclstrs, 0);
    EXPECT_EQ(subs::clstrs, nullptr);
    EXPECT_EQ(subs::nclopts, 0);
    EXPECT_EQ(subs::nclfiles, 0);
}

TEST_F(CommandLine, EnvironmentWordsComeFirst) {
    // The variable is split at the tab and spaces, and its trailing spaces add no empty word.
    // Arguments are not split, so "with space" stays one word.
    Parse({"two", "with space"}, "-v\tone  ");
    EXPECT_EQ(Texts(subs::clstrs, subs::nclstrs), (Words{"-v", "one", "two", "with space"}));
    EXPECT_EQ(Options(), Words{"v"});
    EXPECT_EQ(Senses(), std::vector<int>{0});
    EXPECT_EQ(Files(), (Words{"one", "two", "with space"}));
}

// One argument may hold several options, as a prefix character ends one and starts the next:
// "-abc+def/g" gives abc with 0, def with 1 and g with 1.
TEST_F(CommandLine, SortsOptionsWithTheirSense) {
    struct Case {
        const char *arg;
        Words words;
        std::vector<int> senses;
    } cases[] = {
        {"-abc+def/g", {"abc", "def", "g"}, {0, 1, 1}},
        {"+x", {"x"}, {1}},
        {"/x", {"x"}, {1}},
        {"-x", {"x"}, {0}},
        {"--verbose", {"verbose"}, {0}},
        {"-5", {"5"}, {0}},
        {"-A+b", {"A", "b"}, {0, 1}},
        {"-a+-b", {"a", "b"}, {0, 0}}, // the prefix right before a word gives its sense
        {"+a-+b-", {"a", "b"}, {1, 1}},
        {"+-x", {"x"}, {1}}, // the first word always takes the first character
        {"-", {}, {}},
        {"--+/", {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arg);
        subs::FreeCommandLine();
        Parse({c.arg});
        EXPECT_EQ(Options(), c.words);
        EXPECT_EQ(Senses(), c.senses);
        // Even an argument made only of prefix characters, which yields no option, must not turn
        // up as a file.
        EXPECT_EQ(subs::nclfiles, 0);
    }
}

TEST_F(CommandLine, KeepsOrderAndCase) {
    Parse({"File.WAD", "-Dir", "+Single", "other"});
    EXPECT_EQ(Options(), (Words{"Dir", "Single"}));
    EXPECT_EQ(Senses(), (std::vector<int>{0, 1}));
    EXPECT_EQ(Files(), (Words{"File.WAD", "other"}));
}

TEST_F(CommandLine, LongOptionsAreTakenWhole) {
    const std::string word(300, 'w');
    // The 300 characters must come through uncut, and the '+' after them must still start a second
    // option.
    Parse({"-" + word + "+x"});
    EXPECT_EQ(Options(), (Words{word, "x"}));
    EXPECT_EQ(Senses(), (std::vector<int>{0, 1}));
}

TEST_F(CommandLine, ASecondParseStartsAfresh) {
    Parse({"-a", "f1"});
    // Sorts the same gathered words again without gathering. If the results were appended to the
    // old ones, the options would read a, a.
    subs::ParseCommandLine(-1, -1);
    EXPECT_EQ(Options(), Words{"a"});
    EXPECT_EQ(Files(), Words{"f1"});
}

// The limit messages go to standard output; the child sends it to stderr for the matcher.
void ParseInChild(const Words &args, int maxopts, int maxparams) {
    // Empties the buffer while descriptor 1 is still the real standard output; text left in it
    // would otherwise reach stderr and spoil the match.
    std::fflush(stdout);
    dup2(2, 1);
    std::vector<char *> argv = {const_cast<char *>("prog")};
    for (const std::string &a : args) {
        argv.push_back(const_cast<char *>(a.c_str()));
    }
    subs::CopyEnvironmentCLArgs("GRIMLOFT_TEST_UNSET", static_cast<int>(argv.size()), argv.data());
    subs::ParseCommandLine(maxopts, maxparams);
    // _Exit does not flush stdio buffers, so anything printed without ending the run must be
    // pushed out here for the matcher to see it.
    std::fflush(stdout);
    // Reached only when ParseCommandLine returns, so status 0 means no limit was hit, against
    // status 1 from the limit itself.
    std::_Exit(0);
}

TEST(CommandLineDeathTest, LimitsEndTheRunWithStatusOne) {
    // In this style the child runs the test program afresh up to the statement under test instead
    // of going on from a bare fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The patterns are anchored at both ends, so the message must be all the child prints. The
    // bare "-" names no option and yet breaks a limit of 0.
    struct Case {
        Words args;
        int maxopts, maxparams;
        const char *message; // empty: no limit is passed
    } cases[] = {
        {{"-a"}, 0, -1, "^Only 0 options allowed on command line\n$"},
        {{"-"}, 0, -1, "^Only 0 options allowed on command line\n$"},
        {{"-a", "-b", "-c"}, 2, -1, "^Only 2 options allowed on command line\n$"},
        {{"-a", "-b+c"}, 2, -1, "^Only 2 options allowed on command line\n$"}, // word by word
        {{"-a+b+c", "-d"}, 2, -1, "^Only 2 options allowed on command line\n$"},
        {{"one", "two"}, -1, 1, "^Only 1 parameters allowed on command line\n$"},
        {{"one"}, -1, 0, "^Only 0 parameters allowed on command line\n$"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EXIT(ParseInChild(c.args, c.maxopts, c.maxparams), testing::ExitedWithCode(1),
                    c.message);
    }
    // Within the limits, or with none, nothing is printed and the run goes on.
    EXPECT_EXIT(ParseInChild({"-a", "-b", "x"}, 2, 1), testing::ExitedWithCode(0), "^$");
    // Any negative limit means none, not just -1.
    EXPECT_EXIT(ParseInChild({"-a", "-b", "-c", "x", "y"}, -1, -5), testing::ExitedWithCode(0),
                "^$");
}

TEST(Tokenize, SplitsAtRunsOfDelimiters) {
    struct Case {
        const char *text, *delims;
        Words want;
    } cases[] = {
        {"a,,b", ",", {"a", "b"}}, {"", " ", {}},
        {"   ", " ", {}},          {" a\tb  c ", " \t", {"a", "b", "c"}},
        {"abc", "", {"abc"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        char **a = nullptr;
        std::int32_t n = 0;
        // The result is the table's total count, not the number of words added: "a,,b" gives 3,
        // with "before" counted.
        subs::AddDynStr(&a, &n, "before"); // words are appended
        const std::string original = c.text;
        EXPECT_EQ(subs::Tokenize(c.text, c.delims, &a, &n), 1 + static_cast<int>(c.want.size()));
        Words want = {"before"};
        want.insert(want.end(), c.want.begin(), c.want.end());
        EXPECT_EQ(Texts(a, n), want);
        // The text must come back unchanged, so the splitting has to be done on a copy.
        EXPECT_EQ(original, c.text);
        subs::FreeDynStr(&a, &n);
    }
}

// strtok keeps its place in hidden state shared by the whole program. Had either call used it, the
// next strtok(nullptr) would go on in their text instead of giving y.
TEST(Tokenize, LeavesTheCallersTokenizerAlone) {
    char text[] = "x y z";
    char *first = std::strtok(text, " ");
    char **a = nullptr;
    std::int32_t n = 0;
    subs::Tokenize("p q", " ", &a, &n);
    subs::TokenizeN("p q r", " ", &a, &n, 2);
    EXPECT_STREQ(first, "x");
    EXPECT_STREQ(std::strtok(nullptr, " "), "y");
    subs::FreeDynStr(&a, &n);
}

// The first n - 1 words are split off, the delimiters after them skipped, and the rest kept as it
// stands: "a b  c d " with 2 gives a and "b  c d ". A delimiter after word n - 1 with nothing
// behind it gives an empty last piece. With n of 1 or less only the first word is taken, not the
// rest.
TEST(TokenizeN, KeepsTheRestAsTheLastPiece) {
    struct Case {
        const char *text;
        int n;
        Words want;
    } cases[] = {
        {"a b  c d ", 3, {"a", "b", "c d "}},
        {"a b  c d ", 2, {"a", "b  c d "}},
        {"a b  c d ", 9, {"a", "b", "c", "d"}}, // fewer words than n - 1: just the words
        {"a b", 3, {"a", "b"}},                 // nothing after word n - 1
        {"a b ", 3, {"a", "b", ""}},
        {"a b   ", 3, {"a", "b", ""}},
        {"  a", 2, {"a"}},
        {"a b c", 1, {"a"}},
        {"a b c", 0, {"a"}},
        {"a b c", -4, {"a"}},
        {"   ", 1, {}},
        {"", 3, {}},
    };
    for (const Case &c : cases) {
        // The quotes make leading and trailing spaces visible in a failure message.
        SCOPED_TRACE(std::string("'").append(c.text).append("' n=").append(std::to_string(c.n)));
        char **a = nullptr;
        std::int32_t n = 0;
        EXPECT_EQ(subs::TokenizeN(c.text, " ", &a, &n, c.n), static_cast<int>(c.want.size()));
        EXPECT_EQ(Texts(a, n), c.want);
        subs::FreeDynStr(&a, &n);
    }
}

} // namespace
