// The range survey of a directory: its levels and its sprite, flat and patch sections.
// All of it is the toolkit's interface for clients, kept whether or not the tools call it.
#pragma once

#include "subs/records.hpp"
#include "wdir/records.hpp"

namespace subs {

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

} // namespace subs
