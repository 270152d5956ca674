// The command-line front end: words from the environment and argv, sorted into options and
// parameters, and the tokenizers.
// The toolkit's interface for clients: the tables, CopyEnvironmentCLArgs, ParseCommandLine,
// Tokenize and TokenizeN, kept whether or not the tools call them; FreeCommandLine serves the
// tools.
#pragma once

#include <cstdint>

namespace subs {

// The command-line tables, growable arrays (subs/dynarray.hpp), empty at start.
extern char **clstrs; // the words: the environment variable's first, then argv[1..]
extern std::int32_t nclstrs;
extern char **cloptions;         // option words without their prefix characters, case as typed
extern std::int32_t *cloptsense; // parallel to cloptions: 0 after '-', 1 after '+' or '/'
extern std::int32_t nclopts;
extern char **clfiles; // the parameters, unchanged
extern std::int32_t nclfiles;

// Appends to clstrs the words of the environment variable envname (split at spaces and tabs),
// when it is set, then copies of argv[1] to argv[argc - 1], each as one word.
void CopyEnvironmentCLArgs(const char *envname, int argc, char **argv);
// Sorts clstrs into cloptions/cloptsense and clfiles, restarting their counts at 0. A limit
// below 0 means none; passing a limit prints "Only %d options allowed on command line" (or
// "parameters") on standard output and exits with status 1, before any of the word is taken.
void ParseCommandLine(int maxoptions, int maxparams);
// Releases all four command-line tables (clstrs, cloptions with cloptsense, clfiles), so that a
// client can gather and parse afresh.
void FreeCommandLine();
// Appends the words of text (longest runs of characters not in delims) to the array and
// returns its count. The text is not changed; any caller's strtok sequence is left alone.
int Tokenize(const char *text, const char *delims, char ***dynstrp, std::int32_t *ndynstr);
// As Tokenize, but word n - 1 is followed by one more piece: the rest of the text after that
// word's delimiter and any further delimiters, kept as it is (possibly empty). For n <= 1,
// only the first word; with fewer words than n - 1, or nothing after word n - 1, just the words.
int TokenizeN(const char *text, const char *delims, char ***dynstrp, std::int32_t *ndynstr, int n);

} // namespace subs
