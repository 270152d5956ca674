// What the board's signature lump records for a map: its count panel.
#pragma once

#include <cstdio>
#include <string>

#include "wdir/records.hpp"

namespace randomizer {

// The count panel the signature lump of the board open as st, with directory dir, records for
// the map whose marker is map (its kCountPanelKey line): a sidedef index, -1 when the lump
// records none for the map or is not mkgrimloft's, kDamagedCountPanel when the line's number is
// no index from 0 to 32767. Moves st's position.
inline constexpr int kDamagedCountPanel = -2;
int RecordedCountPanel(std::FILE *st, const wdir::WadDir &dir, const std::string &map);

} // namespace randomizer
