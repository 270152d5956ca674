// The WAD header and directory records and their sizes on disk: plain data, with nothing to
// call, so the settings module can hold the per-WAD sets below the directory library.
// WadHeader, DirEntry and WadDir are the toolkit's interface for clients.
#pragma once

#include <cstddef>
#include <cstdint>

namespace wdir {

// The 12-byte header at file offset 0.
struct WadHeader {
    char magic[4];            // carried, never tested
    std::uint32_t numentries; // a claim: the directory may hold fewer
    std::int32_t diroffset;   // read as an unsigned 32-bit file offset
};
inline constexpr std::size_t kHeaderSize = 12;

// One 16-byte directory entry.
struct DirEntry {
    std::int32_t offset;
    std::int32_t length;
    char name[8]; // NUL-padded, not terminated when 8 characters long
};
inline constexpr std::size_t kDirEntrySize = 16;
// The most directory entries the tools read: 2^22, a directory of 64 MiB, far beyond any real
// WAD's tens of thousands of lumps, and small enough that every tool holds it in memory at
// once. A file with more is refused whole rather than read part-way.
inline constexpr std::uint32_t kMostDirEntries = 1u << 22;

// The in-memory directory; owns dirp, which only grows, in steps of 256 entries.
struct WadDir {
    DirEntry *dirp;
    int nentries;
    int maxentries;
};

} // namespace wdir
