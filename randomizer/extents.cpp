// Which directory entries share bytes: an index of the entries' extents, built once for a
// directory, so that checking every map of a file costs time linear in its maps and entries.
#include <algorithm>
#include <cstdint>

#include "randomizer/extents.hpp"
#include "wdir/records.hpp"

namespace randomizer {

ByteExtents IndexExtents(const wdir::WadDir &dir) {
    ByteExtents x;
    const auto n = static_cast<std::size_t>(dir.nentries > 0 ? dir.nentries : 0);
    x.position.assign(n, -1);
    // Only entries that hold bytes can share them.
    for (std::size_t i = 0; i < n; ++i) {
        if (dir.dirp[i].length > 0) {
            x.order.push_back(static_cast<int>(i));
        }
    }
    const auto start = [&dir](int i) { return static_cast<std::int64_t>(dir.dirp[i].offset); };
    const auto before = [&start](int a, int b) {
        return start(a) != start(b) ? start(a) < start(b) : a < b;
    };
    // A WAD's lumps mostly follow each other in directory order: then there is nothing to sort,
    // and the index costs time linear in the entries.
    if (!std::is_sorted(x.order.begin(), x.order.end(), before)) {
        std::sort(x.order.begin(), x.order.end(), before);
    }
    x.start.resize(x.order.size());
    x.end.resize(x.order.size());
    x.reach.resize(x.order.size());
    std::int64_t reach = INT64_MIN;
    for (std::size_t p = 0; p < x.order.size(); ++p) {
        const wdir::DirEntry &e = dir.dirp[x.order[p]];
        x.position[static_cast<std::size_t>(x.order[p])] = static_cast<int>(p);
        x.start[p] = e.offset;
        x.end[p] = static_cast<std::int64_t>(e.offset) + e.length;
        reach = std::max(reach, x.end[p]);
        x.reach[p] = reach;
    }
    return x;
}

int SharedWith(const ByteExtents &extents, int entry) {
    if (entry < 0 || static_cast<std::size_t>(entry) >= extents.position.size() ||
        extents.position[static_cast<std::size_t>(entry)] < 0) {
        return -1;
    }
    const auto self = static_cast<std::size_t>(extents.position[static_cast<std::size_t>(entry)]);
    const std::int64_t from = extents.start[self], to = extents.end[self];
    // The first entry in start order that reaches past this one's start: every entry before it
    // ends at or before that start. It starts no later than this one, so it overlaps it unless it
    // is this one; then the next to start is the only other candidate.
    const auto first = static_cast<std::size_t>(
        std::upper_bound(extents.reach.begin(), extents.reach.end(), from) - extents.reach.begin());
    if (first < self) {
        return extents.order[first];
    }
    if (self + 1 < extents.order.size() && extents.start[self + 1] < to) {
        return extents.order[self + 1];
    }
    return -1;
}

} // namespace randomizer
