/*
 * Defines shared state at namespace scope: option values, file name and font buffers, and the
 * names, headers, directories, streams and range tables kept for the WADs. It has no functions,
 * only starting values. Nothing here is const, so code that changes a value changes it for all its
 * users.
 */
#include "global/global.hpp"

namespace global {

std::int32_t PatchFormat = 1;
std::int32_t Xlation = 0;
std::int32_t DoubleSize = 0;
std::int32_t SingleMap = 0;
std::int32_t Verbose = 0;
std::int32_t NewOnly = 0;
std::int32_t MakeIwad = 0;
std::int32_t MakeRwad = 0;
std::int32_t RenameControl = 0;
std::int32_t AdditionalPatches = 0;
std::int32_t DoLumps = 1;
std::int32_t DoWads = 1;
std::int32_t DoTextures = 1;
std::int32_t DoEffects = 1;
std::int32_t DoMusics = 1;
std::int32_t DoGraphics = 1;
std::int32_t DoSprites = 1;
std::int32_t DoPatches = 1;
std::int32_t DoFlats = 1;
std::int32_t ReplaceLevels = 1;
std::int32_t BaseFirst = 0;
std::int32_t MapLevels = 0;
std::int32_t CenterText = 1;
std::int32_t Brightness = 0;
std::int32_t XlateTextColor = 0;

std::int32_t XIdx = 0;
std::int32_t segs = 0;
std::int32_t nsegs = 0;

char iwadname[kFileNameSize] = {};
char outname[kFileNameSize] = {};
char levmapfil[kFileNameSize] = {};

std::uint8_t BigFont[1280] = {};
std::uint8_t DoomFont[1280] = {};

char bwadname[kFileNameSize] = {};
wdir::WadHeader bhdr{};
wdir::WadDir bdir{};
// Null until a stream is stored here; C stdio calls such as fread need an open stream, so test it
// first.
std::FILE *bst = nullptr;
// Raw bytes with no alignment promise: copy fields out rather than casting the buffer to a wider
// type.
std::uint8_t bwt[kWadRecordSize] = {};

char pwadname[kFileNameSize] = {};
std::uint8_t pwt[kWadRecordSize] = {};

char owadname[kFileNameSize] = {};
wdir::WadHeader ohdr{};
wdir::WadDir odir{};
std::FILE *ost = nullptr;
std::uint8_t owt[kWadRecordSize] = {};

// Zero-filled, as the program starts: InitRanges makes them empty.
subs::LumpRange blevRng[subs::kLevelRecords] = {};
subs::LumpRange plevRng[subs::kLevelRecords] = {};
subs::LumpRange bsprRng[subs::kSectionRecords] = {};
subs::LumpRange psprRng[subs::kSectionRecords] = {};
subs::LumpRange bpatRng[subs::kSectionRecords] = {};
subs::LumpRange ppatRng[subs::kSectionRecords] = {};
subs::LumpRange bflaRng[subs::kSectionRecords] = {};
subs::LumpRange pflaRng[subs::kSectionRecords] = {};
// Zero here does not make the eight tables above empty; that still takes InitRanges.
int nblr = 0, nplr = 0, nbsr = 0, npsr = 0, nbpr = 0, nppr = 0, nbfr = 0, npfr = 0;

} // namespace global
