// Puts a level the board module built straight into the tool's lump buffers, as a load would.
#pragma once

#include "mkgrimloft/mkgrimloft.hpp"
#include "randomizer/randomizer.hpp"

namespace testsupport {

inline void LoadIntoTool(const mkgrimloft::Level &level) {
    randomizer::LoadLumps(
        mkgrimloft::EncodeVertices(level.vertices), mkgrimloft::EncodeLinedefs(level.linedefs),
        mkgrimloft::EncodeSidedefs(level.sidedefs), mkgrimloft::EncodeSectors(level.sectors),
        mkgrimloft::EncodeThings(level.things));
}

// The same level as a map value, for the steps that take one; the tool's state is untouched.
inline randomizer::MapLumps MapOf(const mkgrimloft::Level &level) {
    return randomizer::LumpsOf(
        mkgrimloft::EncodeVertices(level.vertices), mkgrimloft::EncodeLinedefs(level.linedefs),
        mkgrimloft::EncodeSidedefs(level.sidedefs), mkgrimloft::EncodeSectors(level.sectors),
        mkgrimloft::EncodeThings(level.things));
}

} // namespace testsupport
