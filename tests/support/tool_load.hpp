// Puts a level the board module built straight into the tool's lump buffers, as a load would.
#pragma once

#include "mkgrimloft/mkgrimloft.hpp"
#include "randomizer/randomizer.hpp"

namespace testsupport {

inline void LoadIntoTool(const mkgrimloft::Level &level) {
    randomizer::ResetState();
    randomizer::Vertices = mkgrimloft::EncodeVertices(level.vertices);
    randomizer::Linedefs = mkgrimloft::EncodeLinedefs(level.linedefs);
    randomizer::Sidedefs = mkgrimloft::EncodeSidedefs(level.sidedefs);
    randomizer::Sectors = mkgrimloft::EncodeSectors(level.sectors);
    randomizer::Things = mkgrimloft::EncodeThings(level.things);
    randomizer::NumVertices = static_cast<unsigned>(level.vertices.size());
    randomizer::NumLinedefs = static_cast<unsigned>(level.linedefs.size());
    randomizer::NumSidedefs = static_cast<unsigned>(level.sidedefs.size());
    randomizer::NumSectors = static_cast<unsigned>(level.sectors.size());
    randomizer::NumThings = static_cast<unsigned>(level.things.size());
}

} // namespace testsupport
