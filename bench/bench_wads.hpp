// Generated directories of the shape of a game WAD, at any size, for the benchmarks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace bench {

// n entry names: 32 levels of 11 lumps, a run of data, sound, music and graphics lumps, then
// sprite, patch and flat sections (with numbered inner sections) sharing the rest.
std::vector<std::string> WadNames(std::size_t n);
// The same with every third name of the sections in lower case, as some WAD composers write
// them: the directory reader then rewrites those names.
std::vector<std::string> MixedWadNames(std::size_t n);
// A WAD of those names from the toolkit's writer, every lump empty.
std::vector<std::uint8_t> WadBytes(const std::vector<std::string> &names);
// Writes WadBytes(WadNames(n)) to path; 0 on success.
int WriteWad(const std::string &path, std::size_t n);

} // namespace bench
