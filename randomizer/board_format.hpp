// The board level's format, what grimloft reads from a map and mkgrimloft builds into one: the
// grid of squares, the playing field, the hazard counts, the roles of line specials, and the
// tags, floors and textures a deal writes.
#pragma once

#include <cstdint>
#include <string>

#include "subs/maprecords.hpp"

namespace randomizer {

// Squares (column, row), each 0 to 7, are open boxes kSquareSpacing apart: square (c, r) spans
// kSquareSpacing * c +- kSquareHalf in x and the same in y around kSquareSpacing * r, so column 0,
// row 0 is centred on the map origin and a point on an edge belongs to no square.
inline constexpr int kBoardSize = 8;
inline constexpr int kSquareSpacing = 160;
inline constexpr int kSquareHalf = kSquareSpacing / 2;
// The playing field: columns and rows 1 to 6, the 36 squares inside the outer ring. Only they
// ever hold a hazard.
inline constexpr int kFieldFirst = 1, kFieldLast = kBoardSize - 2;
inline constexpr int kFieldSize = kFieldLast - kFieldFirst + 1;
inline constexpr int kFieldSquares = kFieldSize * kFieldSize;
// At most this many hazards: one square of the field always stays free.
inline constexpr int kMaxCybers = kFieldSquares - 1;
// The hazards dealt without a count, and those of the level words e, m and h; the board's count
// panel shows the number dealt, and the default before the first deal.
inline constexpr int kDefaultCybers = 12;
inline constexpr int kEasyCybers = 8, kMediumCybers = 14, kHardCybers = 18;
// Lines of one kind a square holds: inner lines, middle lines.
inline constexpr int kMaxSquareLines = 4;

// What a two-sided line inside a square is, by its special; any other special makes it an inner
// line, which shows the square's number.
inline constexpr std::int16_t kMiddleSpecial = subs::kRaiseFloorW1; // names the door sector
inline constexpr std::int16_t kExitSpecial = subs::kExitW1; // a teleport line, before a deal
inline constexpr std::int16_t kTeleportSpecial = subs::kTeleportWR; // a teleport line, as dealt
inline constexpr std::int16_t kOuterSpecial = subs::kRaiseFloorS1;  // belongs to no class

// Sector tags of the teleport destinations: the safe squares lead to kSafeTag; the k-th hazard's
// inner sector gets kFirstHazardTag + k - 1 and the last hazard leads to kEndTag.
inline constexpr std::int16_t kSafeTag = 75;
inline constexpr std::int16_t kFirstHazardTag = 100;
inline constexpr std::int16_t kLastHazardTag = kFirstHazardTag + kMaxCybers - 1; // 134
inline constexpr std::int16_t kEndTag = 200;
// A door sector's floor: down (open) on a hazard square, up (closed) on every other.
inline constexpr std::int16_t kOpenDoorFloor = 0, kClosedDoorFloor = 96;

// The number textures by count (a count never exceeds 8), and the hazard square's texture.
inline constexpr const char *CountTextName[10] = {"N0", "N1", "N2", "N3", "N4",
                                                  "N5", "N6", "N7", "N8", "N9"};
inline constexpr const char *kHazardText = "-";

// The lump that marks a board as mkgrimloft's own (engines and grimloft pass over a lump of a
// name they do not know). Its text begins with kBoardSignature; a board made with an IWAD goes on
// with lines that identify the IWAD wherever the player has it installed: kIwadKey and its file
// name, kIwadSizeKey and its size in bytes, kIwadMd5Key and the MD5 of its bytes, each ended by
// a newline. Older boards recorded the maker's path to the IWAD after kIwadKey, or nothing.
inline constexpr const char *kSignatureLump = "GRIMLOFT";
inline constexpr char kBoardSignature[] = "board level made by mkgrimloft\n";
inline constexpr char kIwadKey[] = "iwad ";
// The count panel: a wall in the hall that shows the number of Cyberdemons the game hides, in
// every engine (Chocolate Doom shows no monster count). A board that has one records it in the
// signature lump on a line of its own: kCountPanelKey, the map's marker, a space, the panel's
// sidedef index, a newline ("count panel MAP01 1234"). The deal then writes the count's texture
// into that sidedef's middle texture; a board without the line is dealt as boards always were.
inline constexpr char kCountPanelKey[] = "count panel ";
// The panel's texture for a count, 1 to kMaxCybers: "GLCNT1" to "GLCNT35".
inline constexpr char kCountTexturePrefix[] = "GLCNT";
inline std::string CountPanelTexture(int count) {
    return kCountTexturePrefix + std::to_string(count);
}
inline constexpr char kIwadSizeKey[] = "iwad-size ";
inline constexpr char kIwadMd5Key[] = "iwad-md5 ";

} // namespace randomizer
