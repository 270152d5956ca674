// The board level's records encoded as map lumps, and a WAD of lumps built and written to a file.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "mkgrimloft/mkgrimloft.hpp"

namespace mkgrimloft {

namespace {

using Bytes = std::vector<std::uint8_t>;

void Put16(Bytes &out, std::int16_t v) {
    const auto u = static_cast<std::uint16_t>(v);
    out.push_back(static_cast<std::uint8_t>(u & 0xFF));
    out.push_back(static_cast<std::uint8_t>(u >> 8));
}

void Put32(Bytes &out, std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<std::uint8_t>((u >> (8 * i)) & 0xFF));
    }
}

// An 8-byte name field, NUL-padded; longer names are cut, as the format allows no more.
void PutName(Bytes &out, const std::string &name) {
    for (std::size_t i = 0; i < 8; ++i) {
        out.push_back(i < name.size() ? static_cast<std::uint8_t>(name[i]) : 0);
    }
}

void Set32(Bytes &out, std::size_t at, std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) {
        out[at + i] = static_cast<std::uint8_t>((u >> (8 * i)) & 0xFF);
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

Bytes BuildWad(const std::vector<Lump> &lumps, const char *magic) {
    Bytes wad;
    for (int i = 0; i < 4; ++i) {
        wad.push_back(static_cast<std::uint8_t>(magic[i]));
    }
    Put32(wad, static_cast<std::int32_t>(lumps.size()));
    Put32(wad, 0); // directory offset, known once the lumps are placed
    Bytes dir;
    for (const Lump &l : lumps) {
        // An empty lump points at the current end, as WAD writers commonly do.
        Put32(dir, static_cast<std::int32_t>(wad.size()));
        Put32(dir, static_cast<std::int32_t>(l.data.size()));
        PutName(dir, l.name);
        wad.insert(wad.end(), l.data.begin(), l.data.end());
    }
    Set32(wad, 8, static_cast<std::int32_t>(wad.size()));
    wad.insert(wad.end(), dir.begin(), dir.end());
    return wad;
}

int WriteWadFile(const std::string &path, const Bytes &bytes) {
    std::FILE *f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
        return -1;
    }
    const bool wrote = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    const int saved = errno;
    if (std::fclose(f) != 0 || !wrote) {
        errno = wrote ? errno : saved;
        return -1;
    }
    return 0;
}

} // namespace mkgrimloft
