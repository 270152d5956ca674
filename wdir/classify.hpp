// Lump classification by name: map names and lumps, section markers and resource types.
// The toolkit's interface for clients: all but SurveyClassOf (the survey's fast path), kept
// whether or not the tools call it.
#pragma once

#include "wdir/records.hpp"

namespace wdir {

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

} // namespace wdir
