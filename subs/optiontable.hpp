// The tools' one option table: each row is an option (or a positional argument) with its
// spellings, its argument and its help; parsing, "--" and the usage lines all come from the rows.
//
// Adding an option to a tool is one row in its table plus a case for the row's id where the tool
// handles the parsed options. The usage column follows from the longest label, so no width is
// kept by hand.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "subs/options.hpp"

namespace subs {

enum OptionRowFlags : unsigned {
    kOptionPlus = 1u,     // also given as "+name" (sense 1); "-name" then gives sense 0
    kOptionEndsLine = 2u, // -h, -version: what follows on the line is not looked at
    kArgumentRow = 4u,    // a positional argument, shown in the usage only ("COUNT|LEVEL")
    kOptionDefault = 8u,  // what the tool does when no option of its kind is given; the usage
                          // adds " (the default)" to its help
    kOptionHelp = 16u,    // -h: print the usage and do nothing else (HelpRow)
    kOptionVersion = 32u, // -version: print the version and do nothing else (VersionRow)
};

struct OptionRow {
    int id;               // the tool's own code for the row, for its handling
    const char *names;    // spellings without prefix, '|'-separated ("v|verbose"); for an
                          // argument row its name in the usage
    const char *argument; // the name of the word the option takes ("N"), or nullptr for none
    const char *needs;    // what that word must be, for "-seed needs a number ..."; or nullptr
    const char *help;     // the help; a '\n' continues it on a new line at the help column
    unsigned flags = 0;
    const char *argument2 = nullptr; // a second word the option takes after argument ("OUT")
};

// The -h and -version rows every tool has, under the tool's own ids for them; they end the line.
constexpr OptionRow HelpRow(int id) {
    return {id, "h|help", nullptr, nullptr, "this text", kOptionEndsLine | kOptionHelp};
}
constexpr OptionRow VersionRow(int id) {
    return {id, "version", nullptr, nullptr, "the version", kOptionEndsLine | kOptionVersion};
}

// One option as given: its row, its sense (0 for '-', 1 for '+') and the word it took.
struct GivenOption {
    const OptionRow *row = nullptr;
    int sense = 0;
    std::string word;      // as typed, for messages ("--seed")
    std::string argument;  // the option's argument; empty when the row takes none
    std::string argument2; // its second word, for a row with argument2
};

struct OptionLine {
    std::vector<GivenOption> options;   // in the order given
    std::vector<std::string> arguments; // every other word, in order
    bool ended = false;                 // a kOptionEndsLine option stopped the parse
    int endedAt = -1;                   // how many arguments came before "--"; -1: no "--"
};

// How many names one option word carries.
enum OptionWords {
    kOneName,     // "-dir-types" is the one name "dir-types"
    kJoinedNames, // "-dir-types" is "dir" and "types", split at runs of '-', '+' and '/'; a
                  // name's sense comes from the first character of the run before it
};

// Sorts words into options and arguments by the rows. An option word is "-" or "--" and a
// letter, or, when some row has kOptionPlus, "+" and a letter; names match without regard to
// case, and a name after '+' (or '/', in a joined word) matches kOptionPlus rows only. An
// option's argument is the next word, or what follows the first '=' of its word ("--seed=5");
// the '=' form on an option that takes none is refused. "--" ends the options: every later word
// is an argument. Gives no problem, or kExitBadArguments with "unknown option WORD", "WORD
// needs ..." or "WORD takes no value ..." (the parse stops there).
Problem ParseOptionLine(std::span<const OptionRow> rows, std::span<const std::string> words,
                        OptionLine &line, OptionWords style = kOneName);
// A row's label in the usage: "-v, -verbose", "-seed N", "+single", "COUNT|LEVEL".
std::string OptionLabel(const OptionRow &row);
// The usage lines of the rows, in order, each "  LABEL  HELP" with the help in one column.
std::string OptionUsage(std::span<const OptionRow> rows);
// For an option of a HelpRow or VersionRow, sets help or version and gives true; any other
// option leaves both alone and gives false, for the tool's own handling.
bool TakeHelpOrVersion(const GivenOption &option, bool &help, bool &version);
// The first row with kOptionDefault, or nullptr.
const OptionRow *DefaultRow(std::span<const OptionRow> rows);
// The '|'-separated spellings of a row, in order.
std::vector<std::string> OptionNames(const OptionRow &row);

} // namespace subs
