// The option settings with their initial values, and the spare words and buffers kept with them.
#include "global/global.hpp"

namespace global {

// Constant initialisers set these integers before any dynamic initialisation, so start-up code in
// other source files can already read them.
std::int32_t PatchFormat = 1;
std::int32_t Xlation = 0;
std::int32_t DoubleSize = 0;
std::int32_t SingleMap = 0;
std::int32_t Verbose = 0;
std::int32_t NewOnly = 0;
std::int32_t MakeIwad = 0;
std::int32_t MakeRwad = 0;
std::int32_t SingleMarker = 0;
std::int32_t DoubleMarker = 0;
std::int32_t RenameControl = 0;
std::int32_t AdditionalPatches = 0;
// From here through ReplaceLevels the values start at 1, so a nonzero test passes until something
// clears them.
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

// Starts as an empty string; a stored name can have at most kFileNameSize - 1 characters, leaving
// a byte for the terminating zero.
char iwadname[kFileNameSize] = {};
char outname[kFileNameSize] = {};
char levmapfil[kFileNameSize] = {};

std::uint8_t BigFont[1280] = {};
std::uint8_t DoomFont[1280] = {};

} // namespace global
