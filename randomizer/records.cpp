// The five map records read from and written to their lumps at their on-disk offsets.
#include <bit>
#include <cstring>

#include "randomizer/randomizer.hpp"

namespace randomizer {

namespace {

// One 2-byte load, swapped on a big-endian host: the board analysis reads every field of
// every line, and the compiler does not merge two byte loads into one.
std::int16_t Get16(std::span<const std::uint8_t> b, std::size_t at) {
    std::uint16_t u;
    std::memcpy(&u, b.data() + at, sizeof u);
    if constexpr (std::endian::native == std::endian::big) {
        u = static_cast<std::uint16_t>(u >> 8 | u << 8);
    }
    return static_cast<std::int16_t>(u);
}

void Put16(std::span<std::uint8_t> b, std::size_t at, std::int16_t v) {
    const auto u = static_cast<std::uint16_t>(v);
    b[at] = static_cast<std::uint8_t>(u & 0xFF);
    b[at + 1] = static_cast<std::uint8_t>(u >> 8);
}

void GetName(std::span<const std::uint8_t> b, std::size_t at, char (&name)[8]) {
    std::memcpy(name, b.data() + at, 8);
}

void PutName(std::span<std::uint8_t> b, std::size_t at, const char (&name)[8]) {
    std::memcpy(b.data() + at, name, 8);
}

} // namespace

MapVertex LoadVertex(std::span<const std::uint8_t> lump, std::size_t i) {
    const std::size_t at = i * kVertexSize;
    return {Get16(lump, at), Get16(lump, at + 2)};
}

MapLinedef LoadLinedef(std::span<const std::uint8_t> lump, std::size_t i) {
    const std::size_t at = i * kLinedefSize;
    return {Get16(lump, at),     Get16(lump, at + 2),  Get16(lump, at + 4), Get16(lump, at + 6),
            Get16(lump, at + 8), Get16(lump, at + 10), Get16(lump, at + 12)};
}

MapSidedef LoadSidedef(std::span<const std::uint8_t> lump, std::size_t i) {
    const std::size_t at = i * kSidedefSize;
    MapSidedef s{};
    s.xoffset = Get16(lump, at);
    s.yoffset = Get16(lump, at + 2);
    GetName(lump, at + 4, s.uppertex);
    GetName(lump, at + 12, s.lowertex);
    GetName(lump, at + 20, s.middletex);
    s.sector = Get16(lump, at + 28);
    return s;
}

MapSector LoadSector(std::span<const std::uint8_t> lump, std::size_t i) {
    const std::size_t at = i * kSectorSize;
    MapSector s{};
    s.floorheight = Get16(lump, at);
    s.ceilingheight = Get16(lump, at + 2);
    GetName(lump, at + 4, s.floorflat);
    GetName(lump, at + 12, s.ceilingflat);
    s.light = Get16(lump, at + 20);
    s.special = Get16(lump, at + 22);
    s.tag = Get16(lump, at + 24);
    return s;
}

MapThing LoadThing(std::span<const std::uint8_t> lump, std::size_t i) {
    const std::size_t at = i * kThingSize;
    return {Get16(lump, at), Get16(lump, at + 2), Get16(lump, at + 4), Get16(lump, at + 6),
            Get16(lump, at + 8)};
}

void StoreLinedef(std::span<std::uint8_t> lump, std::size_t i, const MapLinedef &l) {
    const std::size_t at = i * kLinedefSize;
    Put16(lump, at, l.startvertex);
    Put16(lump, at + 2, l.endvertex);
    Put16(lump, at + 4, l.flags);
    Put16(lump, at + 6, l.special);
    Put16(lump, at + 8, l.tag);
    Put16(lump, at + 10, l.rightside);
    Put16(lump, at + 12, l.leftside);
}

void StoreSidedef(std::span<std::uint8_t> lump, std::size_t i, const MapSidedef &s) {
    const std::size_t at = i * kSidedefSize;
    Put16(lump, at, s.xoffset);
    Put16(lump, at + 2, s.yoffset);
    PutName(lump, at + 4, s.uppertex);
    PutName(lump, at + 12, s.lowertex);
    PutName(lump, at + 20, s.middletex);
    Put16(lump, at + 28, s.sector);
}

void StoreSector(std::span<std::uint8_t> lump, std::size_t i, const MapSector &s) {
    const std::size_t at = i * kSectorSize;
    Put16(lump, at, s.floorheight);
    Put16(lump, at + 2, s.ceilingheight);
    PutName(lump, at + 4, s.floorflat);
    PutName(lump, at + 12, s.ceilingflat);
    Put16(lump, at + 20, s.light);
    Put16(lump, at + 22, s.special);
    Put16(lump, at + 24, s.tag);
}

void StoreThing(std::span<std::uint8_t> lump, std::size_t i, const MapThing &t) {
    const std::size_t at = i * kThingSize;
    Put16(lump, at, t.x);
    Put16(lump, at + 2, t.y);
    Put16(lump, at + 4, t.angle);
    Put16(lump, at + 6, t.type);
    Put16(lump, at + 8, t.flags);
}

} // namespace randomizer
