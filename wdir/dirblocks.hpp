// A WAD's directory read a block at a time by offset, for a listing that goes through it in
// blocks and never holds it whole. It serves the tools; the toolkit's interface for reading a
// directory is ReadDir.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "wdir/records.hpp"

namespace wdir {

// The entries of hdr's directory that a regular file of size bytes holds: the claim, bounded by
// the file's bytes after diroffset, as many as ReadDir reads from it.
std::uint32_t EntriesPresent(const WadHeader &hdr, std::int64_t size);

// The entries a block holds: 128 KiB, as cat reads. A block stays in the processor's cache while
// it is listed, and a million entries take a few hundred reads.
inline constexpr std::size_t kDirBlockEntries = 8192;

// Room for count entries, placed within a page as the directory at diroffset stands within the
// file, so that entry k of the room and entry k of any block stand alike: the system copies a
// read fastest so, and several times slower when the two are a few bytes apart within their
// pages (as a buffer at the start of a fresh allocation would be for a directory at offset 12).
// Its pages are not touched until the first read into them.
class PlacedEntries {
public:
    PlacedEntries(std::uint32_t diroffset, std::size_t count);
    DirEntry *Data() const { return at_; }
    std::size_t Size() const { return count_; }

private:
    std::unique_ptr<std::uint8_t[]> room_;
    DirEntry *at_ = nullptr;
    std::size_t count_ = 0;
};

// Reads count entries at offset of the open descriptor fd into into, and decodes them as
// ReadDir does (names normalised by AddDirEntry's rule). Gives the whole entries read: fewer
// when the file ends early or a read fails, and then *error is the system's error number of
// the failure (0 when the file just ended).
std::size_t ReadEntriesAt(int fd, std::uint64_t offset, DirEntry *into, std::size_t count,
                          int *error);

} // namespace wdir
