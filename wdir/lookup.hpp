// Directory lookups by name within a range, the next free offset, and the directory listing.
// All of it is the toolkit's interface for clients, kept whether or not the tools call it.
#pragma once

#include <cstddef>

#include "wdir/records.hpp"

namespace wdir {

// Name lookups: the lowest index whose entry's name equals name over at most 8 characters,
// without regard to case (a longer name is matched on its first 8), or -1. Scans never leave
// the entries in use: a negative start or first counts as 0, a last past them as the last.
int IsIn(const char *name, const WadDir *wdd);
int IsAfter(int start, const char *name, const WadDir *wdd);             // start .. end
int IsBetween(int first, int last, const char *name, const WadDir *wdd); // first .. last
// The largest offset + length of any entry, never below 0: where new lump data can go.
int NewOffset(const WadDir *wdd);
// Listings on standard output: one "%9s Off:%8x Len:%8x" line per entry; PrintDir adds the
// three heading lines before and two empty lines after.
void PrintDirEntry(const DirEntry *de);
void PrintWadDir(const WadDir *wdd);
void PrintDir(const WadDir *wdd);
// The line PrintDirEntry prints, "%9s Off:%8x Len:%8x\n", into out's kDirLineSize bytes (no
// terminator): always this long, with a name of at most 8 characters and 32-bit numbers.
inline constexpr std::size_t kDirLineSize = 36;
void FormatDirLine(const DirEntry &de, char *out);

} // namespace wdir
