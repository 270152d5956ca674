// The WAD directory library: the header and directory records, the in-memory directory and the
// operations that fill it, look names up in it, list it and classify its lumps; and the writer
// of whole WADs.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "wdir/records.hpp"

namespace wdir {

// ---- Header and directory ------------------------------------------------------------------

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

// For a file whose header or directory does not hold: "not a WAD file (it begins with
// \"GIF8\")", its first n (up to 4) bytes shown with non-printables escaped, or "... (it is
// empty)"; empty when they are "IWAD" or "PWAD", since that file is a damaged WAD instead.
std::string NotAWadText(const std::uint8_t *bytes, std::size_t n);

// ---- Lookups and listing -------------------------------------------------------------------

// Name lookups: the lowest index whose entry's name equals name over at most 8 characters,
// without regard to case (a longer name is matched on its first 8), or -1. Scans never leave
// the entries in use: a negative start or first counts as 0, a last past them as the last.
int IsIn(const char *name, const WadDir *wdd);
int IsAfter(int start, const char *name, const WadDir *wdd);             // start .. end
int IsBetween(int first, int last, const char *name, const WadDir *wdd); // first .. last
// The largest offset + length of any entry, never below 0: where new lump data can go.
int NewOffset(const WadDir *wdd);
// Listings on standard output: one "%9s Off:%8x Len:%8x" line per entry; PrintDir adds the
// three heading lines before and two empty lines after.
void PrintDirEntry(const DirEntry *de);
void PrintWadDir(const WadDir *wdd);
void PrintDir(const WadDir *wdd);

// ---- Classification ------------------------------------------------------------------------

// Tests on an entry's name alone; 1 or 0. Map-lump keys match as case-insensitive prefixes
// (THINGS2 is a map lump); a marker test is true when the name ends with one of its four
// marker names in upper case (S_START, S1_START .. S3_START and so SS_START too).
int IsMapName(const DirEntry *de);
int IsGraphicResource(const DirEntry *de); // THINGS VERTEXES LINEDEFS SIDEDEFS SECTORS
int IsBuilderResource(const DirEntry *de); // SEGS SSECTORS NODES REJECT BLOCKMAP
int IsMapResource(const DirEntry *de);
int IsSpriteStartFlag(const DirEntry *de);
int IsPatchStartFlag(const DirEntry *de);
int IsFlatStartFlag(const DirEntry *de);
int IsSpriteEndFlag(const DirEntry *de);
int IsPatchEndFlag(const DirEntry *de);
int IsFlatEndFlag(const DirEntry *de);
int IsStartEndFlag(const DirEntry *de);

// What the range survey asks of every entry, from its name taken as one word: a map marker
// (IsMapName), a lump of a map (IsMapResource), a name that may be a section marker (it holds a
// '_' and ends in T or D, as every START and END marker does), or none of these.
enum SurveyClass : int {
    kSurveyOther = 0,
    kSurveyMapMarker = 1,
    kSurveyMapLump = 2,
    kSurveyMarkerName = 3,
};
int SurveyClassOf(const DirEntry *de);

// Class codes of ResourceType.
enum ResourceClass : int {
    kDataLump = 1,
    kMapLump = 2,
    kTextureLump = 3,
    kPnamesLump = 4,
    kSoundLump = 5,
    kMusicLump = 6,
    kGraphicLump = 7,
    kOtherLump = 8, // range markers included
};
// Where the groups of global::resstr begin: 1 to kFirstSoundName - 1 are data lumps, then sound
// effects, music from kFirstMusicName and graphics from kFirstGraphicName to the table's end.
inline constexpr int kFirstSoundName = 10;
inline constexpr int kFirstMusicName = 224;
inline constexpr int kFirstGraphicName = 259;
// The class code 1 to 8 of an entry, from its name and the name table global::resstr.
int ResourceType(const DirEntry *de);
// The same code as ResourceType, for every entry.
int RangeResourceType(const DirEntry *de);

// ---- Writing a WAD --------------------------------------------------------------------------

// One lump of a WAD to write: its name as stored (the first 8 bytes as given, not upper-cased,
// NUL-padded) and its bytes.
struct Lump {
    std::string name;
    std::vector<std::uint8_t> data;
};
// A whole WAD: the header with magic's 4 bytes, the lumps' bytes in order, then the directory.
// An empty lump's offset is where the next lump's bytes begin.
std::vector<std::uint8_t> BuildWad(const std::vector<Lump> &lumps, const char *magic = "PWAD");
// Writes bytes to path, creating or truncating it; 0 on success, -1 with errno set on failure.
int WriteWadFile(const std::string &path, const std::vector<std::uint8_t> &bytes);

} // namespace wdir
