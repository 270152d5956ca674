// The directory read a block at a time through one reused buffer.
#include "wdir/dirblocks.hpp"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <unistd.h>

#include "wdir/directory.hpp"
#include "wdir/records.hpp"

namespace wdir {

namespace {

// 128 KiB, as cat reads: a block stays in the processor's cache while it is listed, and a
// million entries take a few hundred reads. A buffer reused from block to block costs no fresh
// pages, which this system clears one by one before handing them out.
constexpr std::size_t kBlockEntries = 8192;

} // namespace

std::uint32_t EntriesPresent(const WadHeader &hdr, std::int64_t size) {
    const auto diroffset = static_cast<std::uint32_t>(hdr.diroffset);
    if (size < 0 || static_cast<std::uint64_t>(size) <= diroffset) {
        return 0;
    }
    const std::uint64_t present = (static_cast<std::uint64_t>(size) - diroffset) / kDirEntrySize;
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(present, hdr.numentries));
}

DirBlocks::DirBlocks(std::FILE *st, const WadHeader &hdr, std::int64_t size)
    : fd_(st != nullptr ? fileno(st) : -1), at_(static_cast<std::uint32_t>(hdr.diroffset)),
      left_(fd_ >= 0 ? EntriesPresent(hdr, size) : 0) {
    // The block stands at the same place within a page as the directory within the file: the
    // system copies each read fastest so, and several times slower when the two are a few
    // bytes apart within their pages (as a block at the start of a fresh allocation would be
    // for a directory at offset 12). Entries stay aligned as far as the offset lets them.
    constexpr std::size_t kPage = 4096;
    const std::size_t bytes = std::min<std::size_t>(left_, kBlockEntries) * kDirEntrySize;
    room_.resize(bytes + 2 * kPage);
    const auto base = reinterpret_cast<std::uintptr_t>(room_.data());
    const std::uintptr_t page = (base + kPage - 1) / kPage * kPage;
    const std::size_t within = (at_ % kPage) / alignof(DirEntry) * alignof(DirEntry);
    block_ = reinterpret_cast<DirEntry *>(page + within);
}

std::span<const DirEntry> DirBlocks::Next() {
    first_ = read_;
    if (left_ == 0) {
        return {};
    }
    const std::size_t want = std::min<std::size_t>(left_, kBlockEntries);
    auto *bytes = reinterpret_cast<unsigned char *>(block_);
    std::size_t got = 0;
    while (got < want * kDirEntrySize) {
        const ssize_t n =
            pread(fd_, bytes + got, want * kDirEntrySize - got, static_cast<off_t>(at_ + got));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            error_ = n < 0 ? errno : 0;
            break;
        }
        got += static_cast<std::size_t>(n);
    }
    // Only whole entries count, and nothing after a read that came short: the file changed
    // under the listing, and ReadDir would have stopped there too.
    const std::size_t entries = got / kDirEntrySize;
    left_ = entries < want ? 0 : left_ - static_cast<std::uint32_t>(entries);
    at_ += entries * kDirEntrySize;
    DecodeDirEntries(block_, entries);
    read_ += static_cast<std::uint32_t>(entries);
    return {block_, entries};
}

} // namespace wdir
