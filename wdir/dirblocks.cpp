// The directory read a block at a time by offset, into room placed as the file places it.
#include "wdir/dirblocks.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>

#include "wdir/directory.hpp"
#include "wdir/records.hpp"

namespace wdir {

std::uint32_t EntriesPresent(const WadHeader &hdr, std::int64_t size) {
    const auto diroffset = static_cast<std::uint32_t>(hdr.diroffset);
    if (size < 0 || static_cast<std::uint64_t>(size) <= diroffset) {
        return 0;
    }
    const std::uint64_t present = (static_cast<std::uint64_t>(size) - diroffset) / kDirEntrySize;
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(present, hdr.numentries));
}

PlacedEntries::PlacedEntries(std::uint32_t diroffset, std::size_t count) : count_(count) {
    constexpr std::size_t kPage = 4096;
    // Not a vector: its zeroing would touch every page here, on this thread, before the read
    // that fills them.
    room_.reset(new std::uint8_t[count * kDirEntrySize + 2 * kPage]);
    const auto base = reinterpret_cast<std::uintptr_t>(room_.get());
    const std::uintptr_t page = (base + kPage - 1) / kPage * kPage;
    // Entries stay aligned as far as the offset lets them.
    const std::size_t within = (diroffset % kPage) / alignof(DirEntry) * alignof(DirEntry);
    at_ = reinterpret_cast<DirEntry *>(page + within);
}

std::size_t ReadEntriesAt(int fd, std::uint64_t offset, DirEntry *into, std::size_t count,
                          int *error) {
    *error = 0;
    auto *bytes = reinterpret_cast<unsigned char *>(into);
    const std::size_t want = count * kDirEntrySize;
    std::size_t got = 0;
    while (got < want) {
        const ssize_t n = pread(fd, bytes + got, want - got, static_cast<off_t>(offset + got));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            *error = n < 0 ? errno : 0;
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    const std::size_t entries = got / kDirEntrySize;
    DecodeDirEntries(into, entries);
    return entries;
}

} // namespace wdir
