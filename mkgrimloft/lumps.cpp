// The board level's records encoded as map lumps.
#include "mkgrimloft/mkgrimloft.hpp"

namespace mkgrimloft {

// Keeps a fixed order, since Doom finds map lumps by their position after the marker, and
// MakeBoard reads the map's name from the front lump.
std::vector<Lump> MapLumps(const Level &level, const std::string &marker) {
    // The empty lumps keep the places of what the node builder computes.
    return {
        {marker, {}},
        {"THINGS", EncodeThings(level.things)},
        {"LINEDEFS", EncodeLinedefs(level.linedefs)},
        {"SIDEDEFS", EncodeSidedefs(level.sidedefs)},
        {"VERTEXES", EncodeVertices(level.vertices)},
        {"SEGS", {}},
        {"SSECTORS", {}},
        {"NODES", {}},
        {"SECTORS", EncodeSectors(level.sectors)},
        {"REJECT", {}},
        {"BLOCKMAP", {}},
    };
}

} // namespace mkgrimloft
