// The five map records read from and written to lump bytes at their fields' offsets.
#include "subs/maprecords.hpp"

namespace subs {

// Converts between map lump bytes and the five record structs, one field at a time at the header's
// offsets, so the structs' layout in memory never has to match the disk. Each Load and Store finds
// record i at i times the record size, and a Load and its Store use the same offsets, which keeps
// them inverses. The Encode functions at the end size a whole lump and run the matching Store over
// it. Nothing here checks i against the lump, and no state is kept between calls.
MapVertex LoadVertex(std::span<const std::uint8_t> lump, std::size_t i) {
    const std::size_t at = i * kVertexSize;
    return {Load16(lump, at + kVertexX), Load16(lump, at + kVertexY)};
}

MapLinedef LoadLinedef(std::span<const std::uint8_t> lump, std::size_t i) {
    const std::size_t at = i * kLinedefSize;
    // The values fill MapLinedef by position, so they must follow its declaration order. All seven
    // are 16-bit, so two swapped ones would still compile.
    return {Load16(lump, at + kLinedefStartVertex), Load16(lump, at + kLinedefEndVertex),
            Load16(lump, at + kLinedefFlags),       Load16(lump, at + kLinedefSpecial),
            Load16(lump, at + kLinedefTag),         Load16(lump, at + kLinedefRightSide),
            Load16(lump, at + kLinedefLeftSide)};
}

MapSidedef LoadSidedef(std::span<const std::uint8_t> lump, std::size_t i) {
    // Sidedef 1 starts at byte 30; its sector field, at offset 28, is bytes 58 and 59, the last of
    // the record.
    const std::size_t at = i * kSidedefSize;
    // Built field by field because the names are arrays, which LoadRawName fills in place.
    MapSidedef s{};
    s.xoffset = Load16(lump, at + kSidedefXOffset);
    s.yoffset = Load16(lump, at + kSidedefYOffset);
    LoadRawName(lump, at + kSidedefUpperTex, s.uppertex);
    LoadRawName(lump, at + kSidedefLowerTex, s.lowertex);
    LoadRawName(lump, at + kSidedefMiddleTex, s.middletex);
    s.sector = Load16(lump, at + kSidedefSector);
    return s;
}

MapSector LoadSector(std::span<const std::uint8_t> lump, std::size_t i) {
    // Sector 2 starts at byte 52, and its tag, at offset 24, is at byte 76.
    const std::size_t at = i * kSectorSize;
    MapSector s{};
    s.floorheight = Load16(lump, at + kSectorFloorHeight);
    s.ceilingheight = Load16(lump, at + kSectorCeilingHeight);
    LoadRawName(lump, at + kSectorFloorFlat, s.floorflat);
    LoadRawName(lump, at + kSectorCeilingFlat, s.ceilingflat);
    s.light = Load16(lump, at + kSectorLight);
    s.special = Load16(lump, at + kSectorSpecial);
    s.tag = Load16(lump, at + kSectorTag);
    return s;
}

MapThing LoadThing(std::span<const std::uint8_t> lump, std::size_t i) {
    const std::size_t at = i * kThingSize;
    // Positional as in LoadLinedef: x, y, angle, type, flags, in the struct's order.
    return {Load16(lump, at + kThingX), Load16(lump, at + kThingY), Load16(lump, at + kThingAngle),
            Load16(lump, at + kThingType), Load16(lump, at + kThingFlags)};
}

void StoreVertex(std::span<std::uint8_t> lump, std::size_t i, const MapVertex &v) {
    const std::size_t at = i * kVertexSize;
    Store16(lump, at + kVertexX, v.x);
    Store16(lump, at + kVertexY, v.y);
}

// The seven 2-byte fields cover all 14 bytes of the record, so nothing of an earlier record at i
// remains.
void StoreLinedef(std::span<std::uint8_t> lump, std::size_t i, const MapLinedef &l) {
    const std::size_t at = i * kLinedefSize;
    Store16(lump, at + kLinedefStartVertex, l.startvertex);
    Store16(lump, at + kLinedefEndVertex, l.endvertex);
    Store16(lump, at + kLinedefFlags, l.flags);
    Store16(lump, at + kLinedefSpecial, l.special);
    Store16(lump, at + kLinedefTag, l.tag);
    Store16(lump, at + kLinedefRightSide, l.rightside);
    Store16(lump, at + kLinedefLeftSide, l.leftside);
}

void StoreSidedef(std::span<std::uint8_t> lump, std::size_t i, const MapSidedef &s) {
    const std::size_t at = i * kSidedefSize;
    Store16(lump, at + kSidedefXOffset, s.xoffset);
    Store16(lump, at + kSidedefYOffset, s.yoffset);
    // Names go back as raw 8-byte fields, not as strings, since a full-length name has no
    // terminator to stop at.
    StoreRawName(lump, at + kSidedefUpperTex, s.uppertex);
    StoreRawName(lump, at + kSidedefLowerTex, s.lowertex);
    StoreRawName(lump, at + kSidedefMiddleTex, s.middletex);
    Store16(lump, at + kSidedefSector, s.sector);
}

void StoreSector(std::span<std::uint8_t> lump, std::size_t i, const MapSector &s) {
    const std::size_t at = i * kSectorSize;
    Store16(lump, at + kSectorFloorHeight, s.floorheight);
    Store16(lump, at + kSectorCeilingHeight, s.ceilingheight);
    StoreRawName(lump, at + kSectorFloorFlat, s.floorflat);
    StoreRawName(lump, at + kSectorCeilingFlat, s.ceilingflat);
    Store16(lump, at + kSectorLight, s.light);
    Store16(lump, at + kSectorSpecial, s.special);
    Store16(lump, at + kSectorTag, s.tag);
}

// A field added to MapThing needs an offset, a larger kThingSize and a line both here and in
// LoadThing, or it is lost on the way through a lump.
void StoreThing(std::span<std::uint8_t> lump, std::size_t i, const MapThing &t) {
    const std::size_t at = i * kThingSize;
    Store16(lump, at + kThingX, t.x);
    Store16(lump, at + kThingY, t.y);
    Store16(lump, at + kThingAngle, t.angle);
    Store16(lump, at + kThingType, t.type);
    Store16(lump, at + kThingFlags, t.flags);
}

namespace {

// One encoder for every record: a lump of n records is n Stores into n record sizes of bytes.
template <typename Record>
std::vector<std::uint8_t> Encode(std::span<const Record> records, std::size_t size,
                                 void (*store)(std::span<std::uint8_t>, std::size_t,
                                               const Record &)) {
    // Sized in full before the loop, because a Store writes in place and cannot grow the vector.
    // Three sidedefs give 90 bytes, the last starting at 60; no records give an empty lump.
    std::vector<std::uint8_t> out(records.size() * size);
    for (std::size_t i = 0; i < records.size(); ++i) {
        // store multiplies i by its own record size, so the size passed in must be that same
        // constant: a smaller one would put the last records past the end of out.
        store(out, i, records[i]);
    }
    return out;
}

} // namespace

std::vector<std::uint8_t> EncodeVertices(std::span<const MapVertex> v) {
    // Record is deduced from both the span and the Store function, so pairing a span with another
    // record's Store does not compile; a wrong size constant would.
    return Encode(v, kVertexSize, StoreVertex);
}
std::vector<std::uint8_t> EncodeLinedefs(std::span<const MapLinedef> l) {
    return Encode(l, kLinedefSize, StoreLinedef);
}
std::vector<std::uint8_t> EncodeSidedefs(std::span<const MapSidedef> s) {
    return Encode(s, kSidedefSize, StoreSidedef);
}
std::vector<std::uint8_t> EncodeSectors(std::span<const MapSector> s) {
    return Encode(s, kSectorSize, StoreSector);
}
std::vector<std::uint8_t> EncodeThings(std::span<const MapThing> t) {
    return Encode(t, kThingSize, StoreThing);
}

} // namespace subs
