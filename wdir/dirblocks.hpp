// A WAD's directory read a block at a time, for a listing that goes through it once in order.
// It serves the tools; the toolkit's interface for reading a directory is ReadDir.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>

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

// Reads the directory of an open regular file a block at a time into one buffer that is reused,
// each entry as ReadDir stores it (names normalised by AddDirEntry's rule): a listing of a large
// directory then holds a block of it, not all of it. Reads by offset, so the stream's position
// does not matter and is left as it was.
class DirBlocks {
public:
    // The entries the file holds (EntriesPresent of size), none when the stream has no
    // descriptor.
    DirBlocks(std::FILE *st, const WadHeader &hdr, std::int64_t size);
    // The next block, valid until the next call; empty after the last, and from the first read
    // that fails or comes short on (Error() tells which).
    std::span<const DirEntry> Next();
    // The directory index of the first entry of the block Next gave last.
    std::uint32_t First() const { return first_; }
    // The system's error number of a failed read; 0 while every read held, and after a short one.
    int Error() const { return error_; }
    // The entries given so far.
    std::uint32_t Read() const { return read_; }

private:
    int fd_ = -1;
    std::uint64_t at_ = 0; // the file offset of the next block
    std::uint32_t left_ = 0;
    std::uint32_t first_ = 0;
    std::uint32_t read_ = 0;
    int error_ = 0;
    PlacedEntries block_;
};

} // namespace wdir
