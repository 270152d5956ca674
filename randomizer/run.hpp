// The run: the arguments read into options and the three settings, and the whole run.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "randomizer/records.hpp"
#include "randomizer/wadfile.hpp"
#include "subs/optiontable.hpp"

namespace randomizer {

extern int NCybers;       // 1 to kMaxCybers after the clamp
extern char wadname[256]; // the WAD to edit in place
extern char maptarg[16];  // the map, matched on its first five characters
// The tool's option table, for its parser, its usage and the manual page's test.
extern const std::span<const subs::OptionRow> OptionRows;
// The usage text of -h, made from the rows.
std::string Usage();

// Settles options, NCybers, wadname and maptarg from the arguments (argv[0] is the program):
// option words anywhere, the positional arguments in their order. No problem, or kBadArguments
// and what is wrong for an unknown option, a bad -seed, a file name where the count belongs or
// an argument that does not fit its buffer. Opens no file.
Problem ParseArguments(int argc, char **argv, RunOptions &options);
// Whether a first argument reads as a file name rather than a count: it names an existing file,
// holds a '/', or ends in '.' and letters ("mine.wad"; "12.5" stays a count).
bool LooksLikeFileName(const char *arg);
// true and the hazard count before the clamp in *count when arg is a count word: a whole decimal
// number, optionally signed, with nothing after it (saturated to int), or a non-empty start of
// easy, medium or hard in any case; else false, *count unchanged.
bool CountFromArgument(const char *arg, int *count);
// The whole run with the clock's seed (or the one -seed gives); prints the problem, if any,
// and returns the exit status.
int Run(int argc, char **argv);
// The same run with a given seed in place of the clock's, and given settings, for tests and
// fuzzers; -seed still overrides the seed.
int RunWithSeed(int argc, char **argv, std::uint32_t seed, const RunSettings &settings = {});

} // namespace randomizer
