// The option table's parser and usage lines, shared by the three tools.
#include "subs/optiontable.hpp"
#include "subs/options.hpp"

#include <strings.h>

#include <algorithm>
#include <cstring>

namespace subs {

namespace {

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// ParseOptionLine asks this once for the whole table: without a kOptionPlus row, a word such as
// "+x" is an ordinary argument, not an unknown option.
bool AnyPlusRow(std::span<const OptionRow> rows) {
    return std::any_of(rows.begin(), rows.end(),
                       [](const OptionRow &r) { return (r.flags & kOptionPlus) != 0; });
}

// Compares whole spellings, so an abbreviation does not match: "verb" is not "verbose".
bool HasName(const OptionRow &row, const char *name) {
    for (const std::string &n : OptionNames(row)) {
        if (strcasecmp(n.c_str(), name) == 0) {
            return true;
        }
    }
    return false;
}

} // namespace

std::vector<std::string> OptionNames(const OptionRow &row) {
    std::vector<std::string> names;
    const char *p = row.names;
    // Each pass takes the text before a bar and moves p past it, so p ends on the last spelling,
    // which is added after the loop: "h|help" gives "h" here and "help" below. A row without a bar
    // skips the loop and gives its one name.
    for (const char *bar; (bar = std::strchr(p, '|')) != nullptr; p = bar + 1) {
        names.emplace_back(p, bar);
    }
    names.emplace_back(p);
    return names;
}

// The options put in line point at their rows, so the table must outlive line. On a problem, line
// keeps what was sorted before the bad option.
Problem ParseOptionLine(std::span<const OptionRow> rows, std::span<const std::string> words,
                        OptionLine &line, OptionWords style) {
    line = {};
    const bool plus = AnyPlusRow(rows);
    bool optionsEnded = false;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string &word = words[i];
        if (!optionsEnded && word == "--") {
            optionsEnded = true;
            // Only the first "--" gets here; a later one is an argument like any other word. "a --
            // b" gives endedAt 1 and the arguments "a" and "b".
            line.endedAt = static_cast<int>(line.arguments.size());
            continue;
        }
        const bool minusWord = IsOptionWord(word.c_str()) != 0;
        const bool plusWord = plus && word.size() > 1 && word[0] == '+' && IsAsciiLetter(word[1]);
        if (optionsEnded || (!minusWord && !plusWord)) {
            line.arguments.push_back(word);
            continue;
        }
        // "--seed=5" is "--seed 5": the word's value after its first '=', for its last name.
        const std::size_t equals = word.find('=');
        // The value is cut off before names are split, so a '-', '+' or '/' in it never starts a
        // name: "-out=a/b" is split as "-out". Without an '=', substr takes the whole word.
        const std::string named = word.substr(0, equals);
        const bool hasValue = equals != std::string::npos;
        // The names the word carries, each with the prefix character before it: "-dir" is one;
        // joined, "-dir+single" is "dir" after '-' and "single" after '+'.
        struct Piece {
            std::string name;
            char prefix;
        };
        std::vector<Piece> pieces;
        if (style == kJoinedNames) {
            // For "-dir+single", the first pass has at 0, start 1 and end 4, giving "dir" after
            // '-'; the second has at 4, start 5 and end 11, giving "single" after '+'. The min
            // turns "no further separator" into the word's end, and separators left at the end add
            // no piece.
            for (std::size_t at = 0; at < named.size();) {
                const std::size_t start = named.find_first_not_of("-+/", at);
                if (start == std::string::npos) {
                    break;
                }
                const std::size_t end = std::min(named.find_first_of("-+/", start), named.size());
                pieces.push_back({named.substr(start, end - start), named[at]});
                at = end;
            }
        } else {
            pieces.push_back({minusWord ? OptionName(named.c_str()) : named.c_str() + 1, word[0]});
        }
        for (std::size_t k = 0; k < pieces.size(); ++k) {
            const Piece &piece = pieces[k];
            const bool minus = piece.prefix == '-';
            const OptionRow *row = nullptr;
            for (const OptionRow &r : rows) {
                // The first matching row wins, so a spelling repeated in a later row is reached
                // only where the earlier row is barred by its prefix.
                if ((r.flags & kArgumentRow) == 0 && (minus || (r.flags & kOptionPlus) != 0) &&
                    HasName(r, piece.name.c_str())) {
                    row = &r;
                    break;
                }
            }
            // A word of one name is shown as typed ("--frob"), a piece of a joined word with
            // the prefix before it ("+frob" of "-dir+frob").
            const std::string shown =
                pieces.size() == 1 ? named : std::string(1, piece.prefix) + piece.name;
            if (row == nullptr) {
                return {kExitBadArguments, "unknown option " + shown};
            }
            GivenOption given{row, minus ? 0 : 1, shown, {}, {}};
            const bool last = k + 1 == pieces.size();
            // Only the last name can own the '=' value; an earlier name that needs an argument is
            // refused in the branch below.
            if (last && hasValue) {
                if (row->argument == nullptr) {
                    return {kExitBadArguments,
                            shown + " takes no value, not \"" + word.substr(equals + 1) + "\""};
                }
                given.argument = word.substr(equals + 1);
                if (row->argument2 != nullptr) {
                    if (i + 1 >= words.size()) {
                        return {kExitBadArguments,
                                shown + " needs " + row->argument + " and " + row->argument2};
                    }
                    // Stepping i consumes the word, so the outer loop does not sort it again as an
                    // option or argument.
                    given.argument2 = words[++i];
                }
            } else if (row->argument != nullptr) {
                if (!last || i + 1 >= words.size()) {
                    return {kExitBadArguments,
                            shown + " needs " +
                                (row->needs != nullptr ? row->needs : row->argument)};
                }
                // The next word whatever it is: "-iwad -x.wad" names a file.
                given.argument = words[++i];
                if (row->argument2 != nullptr) {
                    if (i + 1 >= words.size()) {
                        return {kExitBadArguments,
                                shown + " needs " + row->argument + " and " + row->argument2};
                    }
                    given.argument2 = words[++i];
                }
            }
            // Added only once its arguments are complete, so line never holds a half-filled
            // option.
            line.options.push_back(std::move(given));
            // Names left in the same joined word are skipped too, but an unknown option earlier on
            // the line has already ended the parse with its problem.
            if ((row->flags & kOptionEndsLine) != 0) {
                // The help asked for is all the run does: the rest of the line is not looked at.
                line.ended = true;
                return {};
            }
        }
    }
    return {};
}

const OptionRow *DefaultRow(std::span<const OptionRow> rows) {
    for (const OptionRow &r : rows) {
        if ((r.flags & kOptionDefault) != 0) {
            return &r;
        }
    }
    return nullptr;
}

std::string OptionLabel(const OptionRow &row) {
    if ((row.flags & kArgumentRow) != 0) {
        return row.names;
    }
    // A kOptionPlus row is shown with '+' alone, although the parser takes its '-' form as well.
    const char prefix = (row.flags & kOptionPlus) != 0 ? '+' : '-';
    std::string label;
    for (const std::string &n : OptionNames(row)) {
        label += (label.empty() ? "" : ", ") + std::string(1, prefix) + n;
    }
    if (row.argument != nullptr) {
        label += std::string(" ") + row.argument;
    }
    if (row.argument2 != nullptr) {
        label += std::string(" ") + row.argument2;
    }
    return label;
}

bool TakeHelpOrVersion(const GivenOption &option, bool &help, bool &version) {
    const unsigned flags = option.row->flags;
    // Or-ing keeps what earlier calls set, so one pair of flags can collect over all the options
    // of a line.
    help = help || (flags & kOptionHelp) != 0;
    version = version || (flags & kOptionVersion) != 0;
    return (flags & (kOptionHelp | kOptionVersion)) != 0;
}

// The first pass finds the longest label, the second lays out the lines. With "-h, -help" (9
// characters) as the longest, each help text starts after 2 + 9 + 2 = 13 characters. Each row's
// help must be a string, not null.
std::string OptionUsage(std::span<const OptionRow> rows) {
    std::size_t width = 0;
    for (const OptionRow &r : rows) {
        width = std::max(width, OptionLabel(r).size());
    }
    // Two spaces before the label, at least two between it and the help.
    const std::string indent(2 + width + 2, ' ');
    std::string text;
    for (const OptionRow &r : rows) {
        std::string label = OptionLabel(r);
        // Only ever pads, since width is at least this label's length.
        label.resize(width + 2, ' ');
        text += "  " + label;
        for (const char *h = r.help; *h != '\0'; ++h) {
            text += *h;
            if (*h == '\n') {
                text += indent;
            }
        }
        text += (r.flags & kOptionDefault) != 0 ? " (the default)\n" : "\n";
    }
    return text;
}

} // namespace subs
