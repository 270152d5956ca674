// The range survey of a directory: its levels and its sprite, flat and patch sections.
// All of it is the toolkit's interface for clients, kept whether or not the tools call it.
#pragma once

#include <span>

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

// GetRanges's walk over entries given a block at a time, in directory order, for a directory
// read from its file a block at a time: the same tables and counts, the same results, once
// Finish has closed a level still open. Prints nothing.
class RangeSurvey {
public:
    // The tables and counts GetRanges takes, in its order.
    RangeSurvey(int *nlevels, LumpRange *levels, int *nsprites, LumpRange *sprites, int *nflats,
                LumpRange *flats, int *npatches, LumpRange *patches);
    // Surveys the next entries; the first of them has directory index first.
    void Add(std::span<const wdir::DirEntry> entries, int first);
    // Closes a level still open, at the last of nentries entries.
    void Finish(int nentries);

private:
    int *nlevels_;
    LumpRange *levels_;
    int *nsprites_, *nflats_, *npatches_;
    LumpRange *sprites_, *flats_, *patches_;
    bool open_ = false; // a level is open
};
// The four tables as GetRanges prints them when global::Verbose is non-zero.
void PrintRangeTables(int nlevels, const LumpRange *levels, const LumpRange *sprites,
                      const LumpRange *flats, const LumpRange *patches);

} // namespace subs
