// The WAD header and the in-memory directory: reading, growing, adding and inserting entries.
// The toolkit's interface for clients: InitDir, SetDirEntry, AddDirEntry, InsDirEntry and ReadDir,
// kept whether or not the tools call them; DecodeHeader, ReadHeader and DecodeDirEntries serve
// the tools.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "wdir/records.hpp"

namespace wdir {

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
int InsDirEntry(WadDir *wdd, int index, std::int32_t offset, std::int32_t length, const char *name);
// Seeks to hdr->diroffset and appends up to numentries entries read from st; returns 0.
// Stops at the first short read or failed seek and keeps the whole entries read before it, so
// nentries < numentries tells the caller that the directory runs past the end of the file.
int ReadDir(const WadHeader *hdr, WadDir *wdd, std::FILE *st);
// Turns count entries that hold their 16 file bytes each into what ReadDir stores, in place:
// fields in host order, names as AddDirEntry normalises them. A name already in that form is
// not written, so the page of a private file mapping it lies in stays shared.
void DecodeDirEntries(DirEntry *de, std::size_t count);

} // namespace wdir
