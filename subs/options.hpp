// The three tools' option words, exit statuses and problem reports.
// The style: a word that is '-' or "--" and then a letter is an option, and one or two dashes
// mean the same ("-help", "--help"). "-5" is a number, "+x" no option here.
#pragma once

#include <cstdio>
#include <span>
#include <string>

namespace subs {

// The project's version, as the build gives it ("0.1.0").
extern const char *const kVersion;
// 1 when word is an option word, else 0 (a null word included).
int IsOptionWord(const char *word);
// The name past the one or two dashes of an option word ("seed" for "--seed"); any other word
// comes back unchanged. Points into word.
const char *OptionName(const char *word);
// The exit statuses every tool gives the same meaning; a tool numbers its own from kExitToolOwn.
enum ExitStatus : int {
    kExitOk = 0,
    kExitBadArguments = 1,
    kExitFileError = 2, // a file could not be opened, read or written
    kExitToolOwn = 3,
};
// A problem a tool reports: the exit status it gives and its one line, without the tool's name.
// A status of kExitOk is no problem.
struct Problem {
    int status = kExitOk;
    std::string text;
};
// Prints "TOOL: TEXT" on to (standard error unless given) for a problem and gives its status;
// no problem prints nothing and gives kExitOk.
int ReportProblem(const char *tool, const Problem &problem, std::FILE *to = stderr);

// Writes bytes to standard output after what the stream holds: straight to its descriptor, so
// that a listing's large blocks are not copied through the stream's buffer first, or through
// the stream when it is not its descriptor's own (the guard of a terminal). A failed write is
// kept, later ones are skipped, and FinishOutput tells it.
void WriteOutput(std::span<const char> bytes);

// Flushes standard output at the end of a run: when anything written there failed (a full disk,
// a closed pipe), prints "TOOL: standard output: REASON" on standard error and gives 2 (a file
// could not be written), else status.
int FinishOutput(const char *tool, int status);
// Prints "TOOL VERSION" on standard output; gives 0, the status of a version query.
int PrintVersion(const char *tool);
// Prints "TOOL: TEXT (TOOL -h for help)" on standard error; gives 1, the status of a bad
// argument, for main to return before any file is opened.
int ArgumentError(const char *tool, const char *text);

} // namespace subs
