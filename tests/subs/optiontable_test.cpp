// The option table's parser and usage lines: options anywhere, "--", arguments of options,
// joined names, and a usage whose help starts in one column.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "subs/options.hpp"
#include "subs/optiontable.hpp"

namespace {

enum { kCount, kSeed, kVerbose, kSingle, kHelp };

const subs::OptionRow kRows[] = {
    {kCount, "COUNT", nullptr, nullptr, "how many", subs::kArgumentRow},
    {kSeed, "seed", "N", "a number", "the seed"},
    {kVerbose, "v|verbose", nullptr, nullptr, "say more\non two lines", subs::kOptionDefault},
    {kSingle, "single", nullptr, nullptr, "one-letter markers", subs::kOptionPlus},
    {kHelp, "h|help", nullptr, nullptr, "this text", subs::kOptionEndsLine},
};

// The parse in one line: "id/sense/argument" for each option, then "| " and the arguments,
// or "! " and the problem.
std::string Parse(const std::vector<std::string> &words, subs::OptionWords style = subs::kOneName) {
    subs::OptionLine line;
    const subs::Problem p = subs::ParseOptionLine(kRows, words, line, style);
    if (p.status != subs::kExitOk) {
        EXPECT_EQ(p.status, subs::kExitBadArguments);
        return "! " + p.text;
    }
    std::string out;
    for (const subs::GivenOption &o : line.options) {
        out += std::to_string(o.row->id) + "/" + std::to_string(o.sense) +
               (o.argument.empty() ? "" : "/" + o.argument) + " ";
    }
    out += "|";
    for (const std::string &a : line.arguments) {
        out += " [" + a + "]";
    }
    // Where "--" stood among the arguments.
    out += line.endedAt < 0 ? "" : " --@" + std::to_string(line.endedAt);
    return out + (line.ended ? " ended" : "");
}

TEST(ParseOptionLine, SortsWordsByTheRows) {
    struct Case {
        std::vector<std::string> words;
        std::string parsed;
    } cases[] = {
        {{}, "|"},
        {{"5", "-v", "board"}, "2/0 | [5] [board]"},
        {{"--VERBOSE", "-V"}, "2/0 2/0 |"},
        {{"-seed", "7", "x"}, "1/0/7 | [x]"},
        // An option's argument is the next word, whatever it looks like.
        {{"-seed", "-v"}, "1/0/-v |"},
        {{"-5", "-", "/abs", "+5", ""}, "| [-5] [-] [/abs] [+5] []"},
        {{"+single", "-single"}, "3/1 3/0 |"},
        // "--" ends the options, and only the first one is taken for that.
        {{"-v", "--", "-v", "--", "+single", "-seed"}, "2/0 | [-v] [--] [+single] [-seed] --@0"},
        {{"--"}, "| --@0"},
        {{"a", "-v", "b", "--", "c"}, "2/0 | [a] [b] [c] --@2"},
        // A value after '=' is the option's argument, for an option that takes one.
        {{"--seed=5", "x"}, "1/0/5 | [x]"},
        {{"-seed=5", "-seed=a=b"}, "1/0/5 1/0/a=b |"},
        {{"--seed=", "x"}, "1/0 | [x]"},
        {{"--v=1"}, "! --v takes no value, not \"1\""},
        {{"--frob=1"}, "! unknown option --frob"},
        {{"--", "--seed=5"}, "| [--seed=5] --@0"},
        // The help is all the run does: what follows it is not looked at.
        {{"-h", "-frob", "--", "x"}, "4/0 | ended"},
        {{"x", "--help"}, "4/0 | [x] ended"},
        {{"-frob"}, "! unknown option -frob"},
        {{"--frob", "-h"}, "! unknown option --frob"},
        {{"+verbose"}, "! unknown option +verbose"}, // '+' only for the rows that take it
        {{"-verbosely"}, "! unknown option -verbosely"},
        {{"-seed"}, "! -seed needs a number"},
        {{"-dir-v"}, "! unknown option -dir-v"},
    };
    for (const Case &c : cases) {
        std::string trace;
        for (const std::string &w : c.words) {
            trace += "[" + w + "]";
        }
        SCOPED_TRACE(trace);
        EXPECT_EQ(Parse(c.words), c.parsed);
    }
}

// Joined, one word carries several names, each with the sense of the prefix before it.
TEST(ParseOptionLine, JoinedNamesSplitAtPrefixRuns) {
    struct Case {
        std::vector<std::string> words;
        std::string parsed;
    } cases[] = {
        {{"-v+single"}, "2/0 3/1 |"},
        {{"-v/single-single"}, "2/0 3/1 3/0 |"},
        {{"--v--verbose"}, "2/0 2/0 |"},
        {{"-v-seed", "3"}, "2/0 1/0/3 |"},
        {{"-seed-v", "3"}, "! -seed needs a number"}, // only the last name may take the word
        {{"-v+frob"}, "! unknown option +frob"},
        {{"-v-frob"}, "! unknown option -frob"},
        {{"--frob"}, "! unknown option --frob"},
        {{"--", "-v+single"}, "| [-v+single] --@0"},
        {{"-v-seed=3"}, "2/0 1/0/3 |"},
        {{"-seed-v=3"}, "! -seed needs a number"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.words[0]);
        EXPECT_EQ(Parse(c.words, subs::kJoinedNames), c.parsed);
    }
}

TEST(OptionUsage, OneLinePerRowWithTheHelpInOneColumn) {
    EXPECT_EQ(subs::OptionLabel(kRows[0]), "COUNT");
    EXPECT_EQ(subs::OptionLabel(kRows[1]), "-seed N");
    EXPECT_EQ(subs::OptionLabel(kRows[2]), "-v, -verbose");
    EXPECT_EQ(subs::OptionLabel(kRows[3]), "+single");
    EXPECT_EQ(subs::OptionUsage(kRows), "  COUNT         how many\n"
                                        "  -seed N       the seed\n"
                                        "  -v, -verbose  say more\n"
                                        "                on two lines (the default)\n"
                                        "  +single       one-letter markers\n"
                                        "  -h, -help     this text\n");
    EXPECT_EQ(subs::OptionNames(kRows[4]), (std::vector<std::string>{"h", "help"}));
    EXPECT_EQ(subs::DefaultRow(kRows), &kRows[2]);
    EXPECT_EQ(subs::DefaultRow(std::span(kRows, 2)), nullptr);
}

} // namespace

// -h and -version are the shared rows: each sets its own flag and ends the line, so what follows
// is not looked at; any other option is left to the tool.
TEST(TakeHelpOrVersion, SetsWhatItsRowAsksAndNothingElse) {
    const subs::OptionRow rows[] = {
        subs::HelpRow(7), subs::VersionRow(8), {9, "v", nullptr, nullptr, "say more"}};
    const struct Case {
        std::vector<std::string> words;
        bool taken, help, version;
    } cases[] = {
        {{"-h", "-v"}, true, true, false},
        {{"--help", "-version"}, true, true, false},
        {{"-version", "-h"}, true, false, true},
        {{"-v"}, false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.words[0]);
        subs::OptionLine line;
        ASSERT_EQ(subs::ParseOptionLine(rows, c.words, line).status, subs::kExitOk);
        ASSERT_EQ(line.options.size(), 1u);
        EXPECT_EQ(line.ended, c.taken);
        bool help = false, version = false;
        EXPECT_EQ(subs::TakeHelpOrVersion(line.options[0], help, version), c.taken);
        EXPECT_EQ(help, c.help);
        EXPECT_EQ(version, c.version);
    }
}
