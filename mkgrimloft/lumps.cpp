// The board level's records encoded as map lumps.
#include "mkgrimloft/mkgrimloft.hpp"

namespace mkgrimloft {

namespace {

using Bytes = std::vector<std::uint8_t>;

void Put16(Bytes &out, std::int16_t v) {
    const auto u = static_cast<std::uint16_t>(v);
    out.push_back(static_cast<std::uint8_t>(u & 0xFF));
    out.push_back(static_cast<std::uint8_t>(u >> 8));
}

// An 8-byte name field, NUL-padded; longer names are cut, as the format allows no more.
void PutName(Bytes &out, const std::string &name) {
    for (std::size_t i = 0; i < 8; ++i) {
        out.push_back(i < name.size() ? static_cast<std::uint8_t>(name[i]) : 0);
    }
}

} // namespace

Bytes EncodeVertices(const std::vector<Vertex> &v) {
    Bytes out;
    for (const Vertex &x : v) {
        Put16(out, x.x);
        Put16(out, x.y);
    }
    return out;
}

Bytes EncodeLinedefs(const std::vector<Linedef> &l) {
    Bytes out;
    for (const Linedef &x : l) {
        for (std::int16_t f :
             {x.startvertex, x.endvertex, x.flags, x.special, x.tag, x.rightside, x.leftside}) {
            Put16(out, f);
        }
    }
    return out;
}

Bytes EncodeSidedefs(const std::vector<Sidedef> &s) {
    Bytes out;
    for (const Sidedef &x : s) {
        Put16(out, x.xoffset);
        Put16(out, x.yoffset);
        PutName(out, x.uppertex);
        PutName(out, x.lowertex);
        PutName(out, x.middletex);
        Put16(out, x.sector);
    }
    return out;
}

Bytes EncodeSectors(const std::vector<Sector> &s) {
    Bytes out;
    for (const Sector &x : s) {
        Put16(out, x.floorheight);
        Put16(out, x.ceilingheight);
        PutName(out, x.floorflat);
        PutName(out, x.ceilingflat);
        Put16(out, x.light);
        Put16(out, x.special);
        Put16(out, x.tag);
    }
    return out;
}

Bytes EncodeThings(const std::vector<Thing> &t) {
    Bytes out;
    for (const Thing &x : t) {
        for (std::int16_t f : {x.x, x.y, x.angle, x.type, x.flags}) {
            Put16(out, f);
        }
    }
    return out;
}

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
        {"REJECT", {}},
        {"BLOCKMAP", {}},
    };
}

} // namespace mkgrimloft
