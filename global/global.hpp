// Shared data of the toolkit: settings with their initial values, per-WAD state and built-in
// tables. Data only; clients assign a setting before calling what reads it.
// All of it is the toolkit's interface for clients: a client reads and assigns these directly.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>

#include "subs/records.hpp"
#include "wdir/records.hpp"

namespace global {

// ---- Settings ------------------------------------------------------------------------------

// Option settings of the toolkit, initial values in the comments; a client assigns one before
// calling what reads it. The library reads only Verbose (GetRanges prints its tables),
// SingleMarker and DoubleMarker.
extern std::int32_t PatchFormat;       // 1
extern std::int32_t Xlation;           // 0
extern std::int32_t DoubleSize;        // 0
extern std::int32_t SingleMap;         // 0
extern std::int32_t Verbose;           // 0
extern std::int32_t NewOnly;           // 0
extern std::int32_t MakeIwad;          // 0
extern std::int32_t MakeRwad;          // 0
extern std::int32_t SingleMarker;      // ConvertMarker shortens two-letter markers when non-zero
extern std::int32_t DoubleMarker;      // ConvertMarker lengthens one-letter markers when non-zero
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
// Both are arrays of that shape made while compiling; the names bind to them.
extern const char *const (&resstr)[kNumResNames];
extern const char *const (&musstr)[kNumMusNames];

// ---- Category lists ------------------------------------------------------------------------

// The nine category name lists of the toolkit, each a block owned by the list and its count;
// null and 0 while empty. Filled with subs::AddDTex, emptied with subs::FreeDTex.
extern subs::DTex *ctexture;
extern std::int32_t nctext;
extern subs::DTex *clevel;
extern std::int32_t ncleve;
extern subs::DTex *csprite;
extern std::int32_t ncspri;
extern subs::DTex *cflat;
extern std::int32_t ncflat;
extern subs::DTex *cpatch;
extern std::int32_t ncpatc;
extern subs::DTex *cgraphic;
extern std::int32_t ncgrap;
extern subs::DTex *cmusic;
extern std::int32_t ncmusi;
extern subs::DTex *csound;
extern std::int32_t ncsoun;
extern subs::DTex *clump;
extern std::int32_t nclump;

// ---- Built-in tables -----------------------------------------------------------------------

// Tables for drawing in the game's own graphics, constant from the start of the run.

// The game's base palette: blue, green, red and a zero byte per palette index.
extern const std::uint8_t DoomPalette[256][4];
// 34 maps laid out like the game's colour-map lump: ColorMap[m][j] replaces index j under map m.
// Maps 0 to 31 darken step by step toward black, 32 turns every colour into a grey (inverted,
// as the game's invulnerability map does), 33 turns every index into 0.
extern const std::uint8_t (&ColorMap)[34][256];

// One picture in the game's picture format: its bytes and their count.
using PicBytes = std::span<const std::uint8_t>;

// The small font, one picture per character code 33 ('!') to 94 ('^'). Digits and letters are 7
// rows on a 7-row line; '$', '@' and 'Q' reach one row below it; '+', ',', '-', '.' and '='
// have negative top offsets that set them lower in the line. Each glyph ends in one transparent
// column, so glyphs placed side by side are spaced.
extern const PicBytes FontPic33, FontPic34, FontPic35, FontPic36, FontPic37, FontPic38, FontPic39,
    FontPic40, FontPic41, FontPic42, FontPic43, FontPic44, FontPic45, FontPic46, FontPic47,
    FontPic48, FontPic49, FontPic50, FontPic51, FontPic52, FontPic53, FontPic54, FontPic55,
    FontPic56, FontPic57, FontPic58, FontPic59, FontPic60, FontPic61, FontPic62, FontPic63,
    FontPic64, FontPic65, FontPic66, FontPic67, FontPic68, FontPic69, FontPic70, FontPic71,
    FontPic72, FontPic73, FontPic74, FontPic75, FontPic76, FontPic77, FontPic78, FontPic79,
    FontPic80, FontPic81, FontPic82, FontPic83, FontPic84, FontPic85, FontPic86, FontPic87,
    FontPic88, FontPic89, FontPic90, FontPic91, FontPic92, FontPic93, FontPic94;
// Slot i is the picture of character code 33 + i; slots 62 and 63 are empty (null data).
extern const PicBytes FontData[64];

// The big font: digits '0' to '9' 16 rows high, letters 'A' to 'Z' 12 rows high, offsets 0,
// each glyph ending in one transparent column.
extern const PicBytes BigPic48, BigPic49, BigPic50, BigPic51, BigPic52, BigPic53, BigPic54,
    BigPic55, BigPic56, BigPic57;
extern const PicBytes BigPic65, BigPic66, BigPic67, BigPic68, BigPic69, BigPic70, BigPic71,
    BigPic72, BigPic73, BigPic74, BigPic75, BigPic76, BigPic77, BigPic78, BigPic79, BigPic80,
    BigPic81, BigPic82, BigPic83, BigPic84, BigPic85, BigPic86, BigPic87, BigPic88, BigPic89,
    BigPic90;
// Indexed like FontData; a slot from 0 to 61 without a glyph holds '0' (BigPic48), so any
// character draws; slots 62 and 63 are empty.
extern const PicBytes BigData[64];

// The fonts are drawn in the shades 176 (brightest) to 191 (darkest): colidx[176 + k] is k,
// every other entry -1. Position k of a ramp is the palette index that replaces shade k.
extern const std::int32_t colidx[256];
extern const std::int32_t blueidx[16];
extern const std::int32_t greenidx[16];
extern const std::int32_t whiteidx[16];
extern const std::int32_t grayidx[16];
extern const std::int32_t yellowidx[16];

} // namespace global
