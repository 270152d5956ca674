// Shared utilities of the toolkit: name helpers, the assertion, and (in their sections below)
// level names, range surveys, growable arrays, the command line, strings and files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace subs {

// ---- Assertion and allocation --------------------------------------------------------------

// Writes "Assertion failed at <module> line <line>: <expr>" to stderr and aborts; if a SIGABRT
// handler returns, exits with status 1. The one place the message is made.
[[noreturn]] void AssertFail(const char *module, int line, const char *expr);

// The library's one path for growing a block. Tests replace it to exercise exhausted memory.
using ReallocFn = void *(*)(void *, std::size_t);
extern ReallocFn Realloc;

// ---- Names ---------------------------------------------------------------------------------

// Copies an 8-byte name field into a shared static 9-byte buffer, terminated; the result is
// valid until the next call.
char *Str8(const char *name8);
// Rewrites a sprite/patch/flat marker name in place between its one- and two-letter spellings,
// as the SingleMarker and DoubleMarker settings ask. The buffer must hold 10 characters.
void ConvertMarker(char *name);
// Rewrites name in place so that its last path component ends in ext ('\' and '/' both separate
// components). The buffer must have room for ext.
void AddExt(char *name, const char *ext);

// ---- Level names ---------------------------------------------------------------------------

// Map-name tests; each looks at no more than the first five characters, so an unterminated
// 8-byte name field is a valid argument. 1 or 0.
int IsD1Map(const char *name); // ExMy, letters in either case
int IsD2Map(const char *name); // MAPxy, letters in either case
int IsDMap(const char *name);  // either form
// 10 * first digit + second digit of a map name of either form (E2M7 gives 27, MAP07 gives 7);
// 0 for any other name.
int LevelNumber(const char *name);

// ---- Lump ranges ---------------------------------------------------------------------------

} // namespace subs
namespace wdir {
struct WadDir; // the survey reads a directory; wdir's header needs nothing from here
}
namespace subs {

// A stretch of directory indices, start and end inclusive. In a level table num is the level
// number; in a section table it is the slot (0 to 3).
struct LumpRange {
    std::int32_t num;
    std::int32_t len;
    std::int32_t start;
    std::int32_t end;
};
inline constexpr int kLevelRecords = 64;  // records of every level table GetRanges fills
inline constexpr int kSectionRecords = 4; // records of every section table, slots 0 to 3

// Makes one record span nothing: num 0, len 0, start 0, end -1.
void InitRng(LumpRange *r);
// Empties every record of the base and patch range tables and sets their eight counts to 0.
void InitRanges();
// Surveys dir into the level table (kLevelRecords records) and the three section tables
// (kSectionRecords records each). Appends levels from *nlevels on and adds END markers met to
// the section counts; clears nothing. Levels past the table's last record and markers whose
// slot is above 3 are left out. Prints the four tables when global::Verbose is non-zero.
void GetRanges(const wdir::WadDir *dir, int *nlevels, LumpRange *levels, int *nsprites,
               LumpRange *sprites, int *nflats, LumpRange *flats, int *npatches,
               LumpRange *patches);

// ---- Growable arrays -----------------------------------------------------------------------

// An array is a caller's pointer and count, (nullptr, 0) when empty; the block holds exactly
// count elements and grows by one per addition. Exhausted memory is fatal (the assertion).
// Appends a private copy of text, which stays the caller's; the array owns the copy.
void AddDynStr(char ***dynstrp, std::int32_t *ndynstr, const char *text);
// Releases every copy and the block; leaves (nullptr, 0). Harmless on an empty pair.
void FreeDynStr(char ***dynstrp, std::int32_t *ndynstr);
void AddDynInt(std::int32_t **dynintp, std::int32_t *ndynint, std::int32_t value);
void FreeDynInt(std::int32_t **dynintp, std::int32_t *ndynint);

// ---- Command line --------------------------------------------------------------------------

// The command-line tables, growable arrays of the kind above, empty at start.
extern char **clstrs;           // the words: the environment variable's first, then argv[1..]
extern std::int32_t nclstrs;
extern char **cloptions;        // option words without their prefix characters, case as typed
extern std::int32_t *cloptsense; // parallel to cloptions: 0 after '-', 1 after '+' or '/'
extern std::int32_t nclopts;
extern char **clfiles;          // the parameters, unchanged
extern std::int32_t nclfiles;

// Appends to clstrs the words of the environment variable envname (split at spaces and tabs),
// when it is set, then copies of argv[1] to argv[argc - 1], each as one word.
void CopyEnvironmentCLArgs(const char *envname, int argc, char **argv);
// Sorts clstrs into cloptions/cloptsense and clfiles, restarting their counts at 0. A limit
// below 0 means none; passing a limit prints "Only %d options allowed on command line" (or
// "parameters") on standard output and exits with status 1, before any of the word is taken.
void ParseCommandLine(int maxoptions, int maxparams);
// Appends the words of text (longest runs of characters not in delims) to the array and
// returns its count. The text is not changed; any caller's strtok sequence is left alone.
int Tokenize(const char *text, const char *delims, char ***dynstrp, std::int32_t *ndynstr);
// As Tokenize, but word n - 1 is followed by one more piece: the rest of the text after that
// word's delimiter and any further delimiters, kept as it is (possibly empty). For n <= 1,
// only the first word; with fewer words than n - 1, or nothing after word n - 1, just the words.
int TokenizeN(const char *text, const char *delims, char ***dynstrp, std::int32_t *ndynstr,
              int n);

// ---- DOS names and category lists ----------------------------------------------------------

// ---- Strings -------------------------------------------------------------------------------

// ---- Files ---------------------------------------------------------------------------------

} // namespace subs
