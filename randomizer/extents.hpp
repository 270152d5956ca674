// Which directory entries share bytes, indexed once per directory.
#pragma once

#include <cstdint>
#include <vector>

#include "wdir/records.hpp"

namespace randomizer {

// Which directory entries share bytes, indexed once for a directory: the entries that hold
// bytes in the order of their offsets, and for each position the furthest end up to it.
struct ByteExtents {
    std::vector<int> order;          // entry indices, by offset, then index
    std::vector<int> position;       // by entry index: its place in order, or -1
    std::vector<std::int64_t> start; // by position
    std::vector<std::int64_t> end;   // by position
    std::vector<std::int64_t> reach; // by position: the largest end up to it
};
// The index of dir's entries: O(n) for n entries in the order of their offsets, else O(n log n).
ByteExtents IndexExtents(const wdir::WadDir &dir);
// An entry other than entry whose bytes overlap entry's, or -1 (also for an empty entry or an
// index outside the directory); which one, when several do, is not specified. O(log n).
int SharedWith(const ByteExtents &extents, int entry);

} // namespace randomizer
