// wadinfo, the inspection tool: lists the directory, the lump classes or the lump ranges of
// WAD files. Library code, so tests call what the tool runs.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "subs/options.hpp"
#include "subs/optiontable.hpp"
#include "wdir/wadfile.hpp"

namespace wadinfo {

// The tool's option table, for its parser, its usage and the manual page's test; a listing
// row's id is its bit in Listings::asked.
extern const std::span<const subs::OptionRow> OptionRows;

// What to print for each file, in the order of ListFile's steps.
struct Listings {
    unsigned asked = 0; // one bit per listing row, by its id
    bool Has(int id) const { return (asked >> id & 1u) != 0; }
    std::string uses;                 // -uses: the texture, flat or thing type looked for
    std::string pngDir;               // -png: the folder written into
    std::vector<std::string> pngOnly; // -only: the lumps -png writes; empty for all
    std::string drawMap, drawOut;     // -draw: the map and the picture file
};
// Every listing row's bit, for the fuzzer, which runs them all.
Listings AllListings();
// The listings -board alone asks for, for clients that check boards as the tool does.
Listings BoardListings();

struct Options {
    Listings listings;
    bool help = false;
    bool version = false;
    std::vector<std::string> files; // in the order given, environment words first
};

// Settles the options from the environment variable WADINFO and argv, and sets SingleMarker
// or DoubleMarker as asked; the first listing row when no listing is asked for. 0, or 1 after
// printing a line on stderr for an unknown option.
int ParseOptions(int argc, char **argv, Options *options);
// The word of a class code of ResourceType: "data" for 1 to "other" for 8.
const char *ClassWord(int code);
// Prints the asked listings of one file. 0, or 2 after printing on stderr why the file could
// not be opened or read (whatever of its directory could be read is still listed).
int ListFile(const std::string &path, const Listings &listings);
// wadinfo's own exit status: a board's deal is not whole.
inline constexpr int kExitNotWhole = subs::kExitToolOwn;
// For each map of the open file, the board the tool's analysis finds, as a grid with a line on
// how its numbers agree and a line for each way its deal is not whole, or a line saying it is
// not a board level. kExitNotWhole when a board's deal is not whole, else 0.
int PrintBoards(const wdir::WadFile &file);
// The whole tool: its exit status.
int Main(int argc, char **argv);

} // namespace wadinfo
