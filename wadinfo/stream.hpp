// wadinfo's listings that go through the directory once, in order (-dir, -types, -ranges):
// from the directory in memory, or a block at a time from a file opened with its directory
// left in it (WadFile::OpenForBlocks), so that a large one is never held whole.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "wadinfo/blocks.hpp"
#include "wadinfo/crew.hpp"
#include "wadinfo/mappers.hpp"
#include "wdir/name_word.hpp"
#include "wdir/records.hpp"
#include "wdir/wadfile.hpp"

namespace wadinfo {

// Each prints its listing of the open file and gives 0, or the system's error number when a
// block of the directory could not be read (the listing then stops there).
int ListDir(const wdir::WadFile &file);   // -dir, as PrintDir prints it
int ListTypes(const wdir::WadFile &file); // -types: "%5d %-8s %d %s\n" per entry
// -ranges: the patch-WAD set of range tables emptied, filled as GetRanges fills it, and
// printed as with Verbose on.
int ListRanges(const wdir::WadFile &file);

// Whether an entry's kind can be other than kEmpty, or it can change the kinds of others, for a
// reason besides belonging to a map: it has bytes, its name may be a marker's, or it may be the
// PNAMES that names patches. Any other entry (no bytes, no '_', in no map) is kEmpty wherever
// it stands, and changes nothing. name is its name field as a word, up to its first NUL (the
// directory reader leaves names in upper case).
inline bool KindMatters(const wdir::DirEntry &e, std::uint64_t name) {
    constexpr std::uint64_t kPnames = wdir::word::MakeKey("PNAMES").word;
    return e.length != 0 || wdir::word::HasByte(name, '_') || name == kPnames;
}

// The entries of the open file that can belong to a map, in order, and in place of each run of
// other entries one entry with an empty name and no bytes: FindMaps finds the same maps in them
// as in the whole directory, each with the same entries, for the listings that only look at
// maps (-maps, -uses). Read a block at a time when the directory was left in the file.
struct MapEntries {
    static constexpr std::uint32_t kStandIn = 0xFFFFFFFF;
    std::vector<wdir::DirEntry> entries;
    std::vector<std::uint32_t> indexes; // each entry's directory index, kStandIn for a run's
    int unread = 0;                     // the error number of a block that could not be read, or 0
    // A view of entries, valid while they are kept.
    wdir::WadDir Dir() { return {entries.data(), static_cast<int>(entries.size()), 0}; }
};
MapEntries MapEntriesOf(const wdir::WadFile &file);
// The same of a directory's blocks on a crew; with kinds, the entries whose kind can matter
// (KindMatters) are kept too.
MapEntries MapEntriesOf(const BlockSource &source, Crew &crew, bool kinds = false);

// The kinds of a directory's entries (as EntryKinds finds them) found from the few whose
// kind the entries around them can change: every entry not listed is kEmpty.
struct KindsFound {
    std::vector<std::pair<std::uint32_t, Kind>> listed; // by directory index, rising
    int unread = 0; // the error number of a block that could not be read, or 0
};
KindsFound KindsOf(const BlockSource &source, Crew &crew, const WadBytes &bytes);
// -kinds of the open file, its directory in memory or read a block at a time: 0, or the error
// number of a block that could not be read (the listing then stops there).
int PrintKinds(const wdir::WadFile &file, const WadBytes &bytes);

} // namespace wadinfo
