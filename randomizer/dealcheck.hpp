// Checking a dealt board: whether everything a deal writes agrees with the Cyberdemons on it.
#pragma once

#include <string>
#include <vector>

#include "randomizer/board_format.hpp"
#include "randomizer/records.hpp"

namespace randomizer {

// One way the loaded map differs from what a whole deal leaves in it.
struct DealFault {
    int column = -1, row = -1; // the square, or -1 when the fault is the map's as a whole
    std::string text;          // what is wrong, with the numbers; begins "square (c, r) "
    // A fault of the board's own sectors and lines that the deal relies on but never writes
    // (a missing end room or exit gate, a tag two sectors share): no deal mends it.
    bool layout = false;
};
struct DealCheck {
    int hazards = 0; // Cyberdemons on the field's squares
    // [row][column]: some side of one of the square's inner lines shows another texture than
    // the count of the hazards around it (or the hazard texture) that a deal writes.
    bool wrongNumber[kBoardSize][kBoardSize] = {};
    std::vector<DealFault> faults; // in the order found; empty when the deal is whole
};
// For a map and its tables that AnalyseBoard accepted: takes the Cyberdemons on the field as the
// hazards dealt and checks everything a deal writes against them: every number on both sides of
// every inner line, each field square's inner sector tag, door sector floor and tag, teleport line
// special and tag and thing type, the teleport chain from the first hazard to the end room in
// dealing order, and the exit gate: a sector next to every field square's door sector, closed, that
// a line lowers to its highest neighbour, so that it opens once every safe square's door sector is
// down. Linear in the map's records; changes nothing.
DealCheck CheckDeal(const MapLumps &map, const BoardTables &board);

} // namespace randomizer
