// Dealing: the generator, the hazards' squares and counts, and writing the deal into the map.
#pragma once

#include <cstdint>

#include "randomizer/board_format.hpp"

namespace randomizer {

extern int X[256], Y[256]; // column and row of hazard i + 1
// [row][column]: hazards around a square, -1 on a hazard square.
extern int CyCount[kBoardSize][kBoardSize];

// The seed a clock reading in whole seconds gives: 0 to 32767.
int SeedFromClock(std::uint32_t seconds);
// Seeds the generator from the clock and returns the seed.
int rand_init();
void SeedRandom(std::uint32_t seed);
// One draw of the generator: 0 to 0x7FFFFFFF.
int DrawRandom();

void GenerateNCybers();
int HasCyber(int column, int row); // the hazard's number (1-based), or 0
int IsInnerPos(int column, int row);
void CountCybers();

void RandomizeGrimloft();
void SetInnerLinesTextures();
void SetInnerSectorTags();
void SetTeleportLines();
void SetThings();
// Writes the count's texture into the map's count panel, when it has one.
void SetCountPanel();

} // namespace randomizer
