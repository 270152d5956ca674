// The checks of a map's records and board tables before anything is written.
#pragma once

#include "randomizer/records.hpp"

namespace randomizer {

// Checks a map's records and its board tables before anything is written: no problem, or the
// first one found (kNotABoard), its text naming the file and map of names.
Problem CheckBoard(const MapLumps &map, const BoardTables &board, Naming names);

} // namespace randomizer
