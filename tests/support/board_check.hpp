// An independent reading of a dealt board for the tests: finds each square's parts by the
// layout rules, written out the slow, literal way, and checks a deal for consistency.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "support/support.hpp"

namespace testsupport {

struct SquareParts {
    std::vector<int> innerLines, middleLines;
    int teleportLine = -1, innerSector = -1, doorSector = -1, thing = -1;
};

struct MapView {
    // Directory entries of the five lumps, by name.
    std::size_t vertexes = 0, linedefs = 0, sidedefs = 0, sectors = 0, things = 0; // offsets
    std::size_t nvertexes = 0, nlinedefs = 0, nsidedefs = 0, nsectors = 0, nthings = 0;
    SquareParts squares[8][8]; // [row][column]
    // The sidedef the GRIMLOFT lump's "count panel MAP N" line names for this map, or -1.
    int countPanel = -1;
};

// Finds the map (first marker whose name begins like map, case-insensitively, on 5 characters)
// and its squares. Throws std::runtime_error when the WAD or map cannot be read.
MapView ViewMap(const Bytes &wad, const std::string &map = "MAP01");

struct DealReport {
    int hazards = 0;
    std::vector<std::string> problems; // empty when the deal is consistent
};
// Checks the deal in wad: numbers on both sides of every inner line (outer ring too), tags of
// inner sectors and the teleport chain, specials, door floors, thing types, and the count panel
// (GLCNTn for n hazards) where the board has one.
DealReport CheckDeal(const Bytes &wad, const std::string &map = "MAP01");

// Byte positions a deal may change in wad (fields of the squares' parts).
std::set<std::size_t> DealFields(const Bytes &wad, const std::string &map = "MAP01");

} // namespace testsupport
