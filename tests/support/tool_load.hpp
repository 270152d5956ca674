// Puts a level the board module built straight into the tool's lump buffers, as a load would,
// or into a map value: for tests and benchmarks of the analysis and the deal.
#pragma once

#include <cstdint>
#include <iterator>
#include <utility>
#include <vector>

#include "mkgrimloft/mkgrimloft.hpp"
#include "randomizer/randomizer.hpp"

namespace testsupport {

// The map of the five lumps as given, each with its whole-record count.
inline randomizer::MapLumps LumpsOf(std::vector<std::uint8_t> vertices,
                                    std::vector<std::uint8_t> linedefs,
                                    std::vector<std::uint8_t> sidedefs,
                                    std::vector<std::uint8_t> sectors,
                                    std::vector<std::uint8_t> things) {
    randomizer::MapLumps map;
    std::vector<std::uint8_t> *given[] = {&vertices, &linedefs, &sidedefs, &sectors, &things};
    static_assert(std::size(given) == randomizer::kDealtLumpCount);
    for (int k = 0; k < randomizer::kDealtLumpCount; ++k) {
        const randomizer::DealtLump &lump = randomizer::kDealtLumps[k];
        map.*lump.buffer = std::move(*given[k]);
        map.*lump.count = static_cast<unsigned>((map.*lump.buffer).size() / lump.recordSize);
    }
    return map;
}

// The same level as a map value, for the steps that take one; the tool's state is untouched.
inline randomizer::MapLumps MapOf(const mkgrimloft::Level &level) {
    return LumpsOf(
        mkgrimloft::EncodeVertices(level.vertices), mkgrimloft::EncodeLinedefs(level.linedefs),
        mkgrimloft::EncodeSidedefs(level.sidedefs), mkgrimloft::EncodeSectors(level.sectors),
        mkgrimloft::EncodeThings(level.things));
}

// Forgets everything the tool holds, then takes the level as the loaded map, as a load from a
// file would leave it (no file is open).
inline void LoadIntoTool(const mkgrimloft::Level &level) {
    randomizer::ResetState();
    randomizer::CurrentMap = MapOf(level);
}

} // namespace testsupport
