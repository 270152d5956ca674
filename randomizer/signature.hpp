// What the board's signature lump records: its text, and a map's count panel.
#pragma once

#include <cstdio>
#include <string>

#include "wdir/records.hpp"

namespace randomizer {

// The text of the signature lump of the board open as st, whose directory is dir, when it is
// mkgrimloft's (it begins with the signature and is at most 8 KB), else "". Moves st's position.
std::string SignatureLumpText(std::FILE *st, const wdir::WadDir &dir);
// The count panel the signature lump of the board open as st, with directory dir, records for
// the map whose marker is map (its kCountPanelKey line): a sidedef index, -1 when the lump
// records none for the map or is not mkgrimloft's, kDamagedCountPanel when the line's number is
// no index from 0 to 32767. Moves st's position.
inline constexpr int kDamagedCountPanel = -2;
int RecordedCountPanel(std::FILE *st, const wdir::WadDir &dir, const std::string &map);

} // namespace randomizer
