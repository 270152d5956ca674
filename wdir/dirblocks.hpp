// A WAD's directory read a block at a time, for a listing that goes through it once in order.
// It serves the tools; the toolkit's interface for reading a directory is ReadDir.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <vector>

#include "wdir/records.hpp"

namespace wdir {

// The entries of hdr's directory that a regular file of size bytes holds: the claim, bounded by
// the file's bytes after diroffset, as many as ReadDir reads from it.
std::uint32_t EntriesPresent(const WadHeader &hdr, std::int64_t size);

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
    std::vector<std::uint8_t> room_; // the block, and room to place it (see the constructor)
    DirEntry *block_ = nullptr;
};

} // namespace wdir
