// The WAD directory library: the header and directory records, the in-memory directory and the
// operations that fill it, look names up in it, list it and classify its lumps.
#pragma once

#include <cstdint>
#include <cstdio>

namespace wdir {

// ---- Header and directory ------------------------------------------------------------------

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

// The in-memory directory; owns dirp, which only grows, in steps of 256 entries.
struct WadDir {
    DirEntry *dirp;
    int nentries;
    int maxentries;
};

// Decodes a 12-byte header from its little-endian bytes.
WadHeader DecodeHeader(const std::uint8_t *bytes);
// Reads the header at offset 0 of the stream; 0 on success, -1 if 12 bytes cannot be read.
int ReadHeader(std::FILE *st, WadHeader *hdr);

// Makes the directory empty without releasing anything.
void InitDir(WadDir *wdd);
// Stores offset, length and at most 8 characters of name, NUL-padded.
void SetDirEntry(DirEntry *de, std::int32_t offset, std::int32_t length, const char *name);
// Appends an entry whose name is upper-cased and marker-converted; returns 0.
// Aborts with the library's assertion when the directory cannot grow.
int AddDirEntry(WadDir *wdd, std::int32_t offset, std::int32_t length, const char *name);
// Inserts an entry at index (0..nentries) with its name stored as given; returns 0.
int InsDirEntry(WadDir *wdd, int index, std::int32_t offset, std::int32_t length,
                const char *name);
// Seeks to hdr->diroffset and appends up to numentries entries read from st; returns 0.
// Stops at the first short read or failed seek and keeps the whole entries read before it, so
// nentries < numentries tells the caller that the directory runs past the end of the file.
int ReadDir(const WadHeader *hdr, WadDir *wdd, std::FILE *st);

// ---- Lookups and listing -------------------------------------------------------------------

// The lowest index whose entry's name equals name over at most 8 characters, ignoring case;
// -1 if none.
int IsIn(const char *name, const WadDir *dir);

// ---- Classification ------------------------------------------------------------------------

} // namespace wdir
