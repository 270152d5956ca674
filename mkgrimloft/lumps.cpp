// The board level's records encoded as map lumps.
#include "mkgrimloft/mkgrimloft.hpp"

namespace mkgrimloft {

namespace {

// Bit (from * sectors + to) set stops a monster in sector from seeing a player in sector to.
std::vector<std::uint8_t> Reject(const Level &level) {
    const std::size_t n = level.sectors.size();
    std::vector<std::uint8_t> reject((n * n + 7) / 8, 0);
    for (const auto &[from, to] : level.unseen) {
        const std::size_t bit = static_cast<std::size_t>(from) * n + static_cast<std::size_t>(to);
        reject[bit / 8] = static_cast<std::uint8_t>(reject[bit / 8] | (1u << (bit % 8)));
    }
    return reject;
}

} // namespace

std::vector<Lump> MapLumps(const Level &level, const std::string &marker) {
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
        {"REJECT", Reject(level)},
        {"BLOCKMAP", {}},
    };
}

} // namespace mkgrimloft
