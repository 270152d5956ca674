// Shared data of the toolkit: settings with their initial values, per-WAD state and built-in
// tables. Data only; clients assign a setting before calling what reads it.
#pragma once

#include <cstdint>
#include <cstdio>

#include "subs/subs.hpp"
#include "wdir/wdir.hpp"

namespace global {

// ---- Settings ------------------------------------------------------------------------------

// Option settings of the toolkit, initial values in the comments; a client assigns one before
// calling what reads it. The library reads only Verbose (GetRanges prints its tables),
// SingleMarker and DoubleMarker.
extern std::int32_t PatchFormat;  // 1
extern std::int32_t Xlation;      // 0
extern std::int32_t DoubleSize;   // 0
extern std::int32_t SingleMap;    // 0
extern std::int32_t Verbose;      // 0
extern std::int32_t NewOnly;      // 0
extern std::int32_t MakeIwad;     // 0
extern std::int32_t MakeRwad;     // 0
extern std::int32_t SingleMarker; // ConvertMarker shortens two-letter markers when non-zero
extern std::int32_t DoubleMarker; // ConvertMarker lengthens one-letter markers when non-zero
extern std::int32_t RenameControl;     // 0
extern std::int32_t AdditionalPatches; // 0
extern std::int32_t DoLumps;           // 1
extern std::int32_t DoWads;            // 1
extern std::int32_t DoTextures;        // 1
extern std::int32_t DoEffects;         // 1
extern std::int32_t DoMusics;          // 1
extern std::int32_t DoGraphics;        // 1
extern std::int32_t DoSprites;         // 1
extern std::int32_t DoPatches;         // 1
extern std::int32_t DoFlats;           // 1
extern std::int32_t ReplaceLevels;     // 1
extern std::int32_t BaseFirst;         // 0
extern std::int32_t MapLevels;         // 0
extern std::int32_t CenterText;        // 1
extern std::int32_t Brightness;        // 0
extern std::int32_t XlateTextColor;    // 0

// Three more words with no fixed meaning, 0 at start.
extern std::int32_t XIdx;
extern std::int32_t segs;
extern std::int32_t nsegs;

// File names a tool works on, at most 127 characters; empty at start.
inline constexpr std::size_t kFileNameSize = 128;
extern char iwadname[kFileNameSize];
extern char outname[kFileNameSize];
extern char levmapfil[kFileNameSize];

// Two zero-filled blocks kept for drawing text.
extern std::uint8_t BigFont[1280];
extern std::uint8_t DoomFont[1280];

// ---- Per-WAD state -------------------------------------------------------------------------

// Each set: the file name, header, directory (empty, ready for ReadDir), the open stream
// (null while none is) and a 44-byte record of no fixed layout; all zero at start.
inline constexpr std::size_t kWadRecordSize = 44;

// The base WAD set.
extern char bwadname[kFileNameSize];
extern wdir::WadHeader bhdr;
extern wdir::WadDir bdir;
extern std::FILE *bst;
extern std::uint8_t bwt[kWadRecordSize];

// The patch WAD set; the board tool keeps its board WAD here.
extern wdir::WadHeader phdr;
extern wdir::WadDir pdir;
extern std::FILE *pst;
extern char pwadname[kFileNameSize];
extern std::uint8_t pwt[kWadRecordSize];

// The third WAD set.
extern char owadname[kFileNameSize];
extern wdir::WadHeader ohdr;
extern wdir::WadDir odir;
extern std::FILE *ost;
extern std::uint8_t owt[kWadRecordSize];

// ---- Range tables --------------------------------------------------------------------------

// The range tables of the base (b) and patch (p) WADs, for GetRanges, with their counts. They
// are zero-filled at start; InitRanges empties them.
extern subs::LumpRange blevRng[subs::kLevelRecords];
extern subs::LumpRange plevRng[subs::kLevelRecords];
extern subs::LumpRange bsprRng[subs::kSectionRecords];
extern subs::LumpRange psprRng[subs::kSectionRecords];
extern subs::LumpRange bpatRng[subs::kSectionRecords];
extern subs::LumpRange ppatRng[subs::kSectionRecords];
extern subs::LumpRange bflaRng[subs::kSectionRecords];
extern subs::LumpRange pflaRng[subs::kSectionRecords];
extern int nblr, nplr, nbsr, npsr, nbpr, nppr, nbfr, npfr;

// Name tables of the lump classification. resstr: 0 a placeholder, 1-9 data lumps, 10-223
// sound effects (DP and DS spellings), 224-258 music, 259-587 graphics. musstr: 0 "NOTMUSIC",
// then the 35 music lumps in the game's order, numbering them 1 to 35.
inline constexpr int kNumResNames = 588;
inline constexpr int kNumMusNames = 36;
extern const char *const resstr[kNumResNames];
extern const char *const musstr[kNumMusNames];


// ---- Built-in tables -----------------------------------------------------------------------

} // namespace global
