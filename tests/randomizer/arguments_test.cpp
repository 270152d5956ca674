// Tests of grimloft's arguments: count or level, file and map, and names too long to keep.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "randomizer/randomizer.hpp"

namespace {

// The options and the problem of the last Parse.
randomizer::RunOptions parsed;
randomizer::Problem problem;

int Parse(std::vector<std::string> args) {
    args.insert(args.begin(), "grimloft");
    std::vector<char *> argv;
    for (std::string &a : args) {
        argv.push_back(a.data());
    }
    problem = randomizer::ParseArguments(static_cast<int>(argv.size()), argv.data(), parsed);
    return problem.status;
}

// The count is held to 1 to 35, also for numbers too big for an int: -5 gives 1 and twenty nines
// give 35. Level words work in either case and cut short, as HAR for 18. The extension is added
// only when the last part of the path has no dot, so boards.v2/game still gets .WAD. After "--" a
// leading dash no longer marks an option, which lets -b.wad be a file name.
TEST(Arguments, CountLevelFileAndMap) {
    struct Case {
        std::vector<std::string> args;
        int count;
        const char *wad, *map;
    } cases[] = {
        {{}, 12, "GRIMLOFT.WAD", "MAP01"},
        {{"e"}, 8, "GRIMLOFT.WAD", "MAP01"},
        {{"easy"}, 8, "GRIMLOFT.WAD", "MAP01"},
        {{"M"}, 14, "GRIMLOFT.WAD", "MAP01"},
        {{"Med"}, 14, "GRIMLOFT.WAD", "MAP01"},
        {{"hard"}, 18, "GRIMLOFT.WAD", "MAP01"},
        {{"HAR"}, 18, "GRIMLOFT.WAD", "MAP01"},
        {{"+20"}, 20, "GRIMLOFT.WAD", "MAP01"},
        {{"007"}, 7, "GRIMLOFT.WAD", "MAP01"},
        {{"-5"}, 1, "GRIMLOFT.WAD", "MAP01"},
        {{"0"}, 1, "GRIMLOFT.WAD", "MAP01"},
        {{"35"}, 35, "GRIMLOFT.WAD", "MAP01"},
        {{"99"}, 35, "GRIMLOFT.WAD", "MAP01"},
        {{"99999999999999999999"}, 35, "GRIMLOFT.WAD", "MAP01"},
        {{"-99999999999999999999"}, 1, "GRIMLOFT.WAD", "MAP01"},
        {{"3", "board"}, 3, "board.WAD", "MAP01"},
        {{"3", "board.bak"}, 3, "board.bak", "MAP01"},
        {{"3", "boards.v2/game"}, 3, "boards.v2/game.WAD", "MAP01"},
        {{"3", "b", "map02x"}, 3, "b.WAD", "map02x"},
        {{"3", "b", "E1M1", "ignored"}, 3, "b.WAD", "E1M1"},
        {{"-v", "--", "5", "b"}, 5, "b.WAD", "MAP01"},
        {{"--", "-5", "-b.wad", "-MAP"}, 1, "-b.wad", "-MAP"},
    };
    for (const Case &c : cases) {
        // The brackets keep empty words and words with spaces readable in a failure message.
        std::string trace;
        for (const std::string &a : c.args) {
            trace += "[" + a + "]";
        }
        SCOPED_TRACE(trace);
        EXPECT_EQ(Parse(c.args), randomizer::kOk);
        EXPECT_EQ(randomizer::NCybers, c.count);
        EXPECT_STREQ(randomizer::wadname, c.wad);
        EXPECT_STREQ(randomizer::maptarg, c.map);
    }
}

// A first word that is neither a whole number nor the start of a level word is refused, so no
// word is dealt as a count it does not say.
TEST(Arguments, WordsThatAreNoCountAreRefused) {
    EXPECT_EQ(Parse({"5", ""}), randomizer::kBadArguments);
    EXPECT_NE(problem.text.find("WAD name is empty"), std::string::npos);
    for (const char *word : {"MAP01", "help", "abc", "x12", "1e3", "12abc", "", " 7", "12.5",
                             "Expert", "hurry", "easyx", "+", "-", "+-5", "0x10", "5 "}) {
        SCOPED_TRACE(std::string("[") + word + "]");
        EXPECT_EQ(Parse({word, "b"}), randomizer::kBadArguments);
        EXPECT_NE(problem.text.find(std::string("\"") + word + "\""), std::string::npos)
            << problem.text;
    }
}

TEST(Arguments, TooLongForTheirBuffersAreRefused) {
    EXPECT_EQ(Parse({"3", "b", std::string(15, 'M')}), randomizer::kOk);
    EXPECT_EQ(Parse({"3", "b", std::string(16, 'M')}), randomizer::kBadArguments);
    EXPECT_NE(problem.text.find("map name"), std::string::npos);

    // 251 characters plus ".WAD" fill the 255 the buffer holds; a name with an extension is
    // kept whole.
    EXPECT_EQ(Parse({"3", std::string(251, 'w')}), randomizer::kOk);
    EXPECT_EQ(Parse({"3", std::string(251, 'w') + ".dat"}), randomizer::kOk);
    EXPECT_EQ(Parse({"3", std::string(252, 'w') + ".dat"}), randomizer::kBadArguments);
    EXPECT_EQ(Parse({"3", std::string(252, 'w')}), randomizer::kBadArguments);
    EXPECT_NE(problem.text.find("file name"), std::string::npos);
}

} // namespace

// The variable's defaults when a program is started with no arguments at all, not even its
// own name (argc 0): only the variable's words are read.
TEST(Arguments, TheVariablesDefaultsWithAnEmptyArgumentVector) {
    setenv("GRIMLOFT", "-v -seed 12", 1);
    char *argv[] = {nullptr};
    randomizer::RunOptions options;
    EXPECT_EQ(randomizer::ParseArguments(0, argv, options).status, randomizer::kOk);
    EXPECT_TRUE(options.verbose);
    EXPECT_EQ(options.seed, 12);
    EXPECT_EQ(Parse({"-seed", "3"}), randomizer::kOk);
    EXPECT_EQ(parsed.seed, 3);
    unsetenv("GRIMLOFT");
}
