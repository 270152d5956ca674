// The five map records read from and written to their lumps at their on-disk offsets.
#include "randomizer/randomizer.hpp"
#include "subs/bytes.hpp"

namespace randomizer {

// Each field at its offset in the record; name fields are copied whole (see StoreRawName).
using subs::Load16;
using subs::LoadRawName;
using subs::Store16;
using subs::StoreRawName;

// Turns record i of a map lump into a struct and back, so that other code can use named fields
// instead of byte offsets. A loader and its store use the same record size and field offsets, and
// a change to one must be made in the other. Nothing is kept between calls, and i is not compared
// with the record count here, so the caller must keep it below that count. Vertices can only be
// loaded; the other four records can also be stored.
MapVertex LoadVertex(std::span<const std::uint8_t> lump, std::size_t i) {
    const std::size_t at = i * kVertexSize;
    return {Load16(lump, at), Load16(lump, at + 2)};
}

MapLinedef LoadLinedef(std::span<const std::uint8_t> lump, std::size_t i) {
    const std::size_t at = i * kLinedefSize;
    // The braces fill members by position, so this order must match the declaration of MapLinedef;
    // two members swapped there would still compile and silently trade values.
    return {Load16(lump, at),     Load16(lump, at + 2),  Load16(lump, at + 4), Load16(lump, at + 6),
            Load16(lump, at + 8), Load16(lump, at + 10), Load16(lump, at + 12)};
}

MapSidedef LoadSidedef(std::span<const std::uint8_t> lump, std::size_t i) {
    const std::size_t at = i * kSidedefSize;
    MapSidedef s{};
    s.xoffset = Load16(lump, at);
    s.yoffset = Load16(lump, at + 2);
    // Names take 8 bytes each, which puts the three at 4, 12 and 20 and the sector number at 28.
    LoadRawName(lump, at + 4, s.uppertex);
    LoadRawName(lump, at + 12, s.lowertex);
    LoadRawName(lump, at + 20, s.middletex);
    s.sector = Load16(lump, at + 28);
    return s;
}

MapSector LoadSector(std::span<const std::uint8_t> lump, std::size_t i) {
    const std::size_t at = i * kSectorSize;
    MapSector s{};
    s.floorheight = Load16(lump, at);
    s.ceilingheight = Load16(lump, at + 2);
    LoadRawName(lump, at + 4, s.floorflat);
    LoadRawName(lump, at + 12, s.ceilingflat);
    s.light = Load16(lump, at + 20);
    s.special = Load16(lump, at + 22);
    s.tag = Load16(lump, at + 24);
    return s;
}

MapThing LoadThing(std::span<const std::uint8_t> lump, std::size_t i) {
    const std::size_t at = i * kThingSize;
    return {Load16(lump, at), Load16(lump, at + 2), Load16(lump, at + 4), Load16(lump, at + 6),
            Load16(lump, at + 8)};
}

void StoreLinedef(std::span<std::uint8_t> lump, std::size_t i, const MapLinedef &l) {
    // With 14-byte linedefs, record 3 starts at 42 and its leftside lies at 54.
    const std::size_t at = i * kLinedefSize;
    Store16(lump, at, l.startvertex);
    Store16(lump, at + 2, l.endvertex);
    Store16(lump, at + 4, l.flags);
    Store16(lump, at + 6, l.special);
    Store16(lump, at + 8, l.tag);
    Store16(lump, at + 10, l.rightside);
    Store16(lump, at + 12, l.leftside);
}

void StoreSidedef(std::span<std::uint8_t> lump, std::size_t i, const MapSidedef &s) {
    const std::size_t at = i * kSidedefSize;
    Store16(lump, at, s.xoffset);
    Store16(lump, at + 2, s.yoffset);
    StoreRawName(lump, at + 4, s.uppertex);
    StoreRawName(lump, at + 12, s.lowertex);
    StoreRawName(lump, at + 20, s.middletex);
    Store16(lump, at + 28, s.sector);
}

// Overwrites every field, so a caller changing one should start from LoadSector's result. Fields
// left alone then give the same bytes, which WriteChangedBytes skips.
void StoreSector(std::span<std::uint8_t> lump, std::size_t i, const MapSector &s) {
    const std::size_t at = i * kSectorSize;
    Store16(lump, at, s.floorheight);
    Store16(lump, at + 2, s.ceilingheight);
    StoreRawName(lump, at + 4, s.floorflat);
    StoreRawName(lump, at + 12, s.ceilingflat);
    Store16(lump, at + 20, s.light);
    Store16(lump, at + 22, s.special);
    Store16(lump, at + 24, s.tag);
}

void StoreThing(std::span<std::uint8_t> lump, std::size_t i, const MapThing &t) {
    const std::size_t at = i * kThingSize;
    Store16(lump, at, t.x);
    Store16(lump, at + 2, t.y);
    Store16(lump, at + 4, t.angle);
    Store16(lump, at + 6, t.type);
    Store16(lump, at + 8, t.flags);
}

} // namespace randomizer
