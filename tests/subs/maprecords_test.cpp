// Tests of the map records: every field at its place in the record, lumps that go back exactly
// as read (bytes after a NUL in a name included), and whole lumps encoded record by record.
#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <vector>

#include "subs/bytes.hpp"
#include "subs/maprecords.hpp"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Bytes of no pattern, the same on every run.
Bytes Noise(std::size_t n, std::uint32_t seed) {
    Bytes b(n);
    for (std::uint8_t &x : b) {
        seed = seed * 1103515245u + 12345u;
        x = static_cast<std::uint8_t>(seed >> 24);
    }
    return b;
}

// Record 1 of three, stored over bytes 0xAA: its bytes must be want, the others untouched.
template <typename Record, typename Store>
void ExpectStoredAs(const Record &r, std::size_t size, Store store, const Bytes &want) {
    ASSERT_EQ(want.size(), size);
    Bytes lump(3 * size, 0xAA);
    store(lump, 1, r);
    EXPECT_EQ(Bytes(lump.begin() + size, lump.begin() + 2 * size), want);
    EXPECT_EQ(Bytes(lump.begin(), lump.begin() + size), Bytes(size, 0xAA));
    EXPECT_EQ(Bytes(lump.begin() + 2 * size, lump.end()), Bytes(size, 0xAA));
}

TEST(MapRecords, EveryFieldLiesAtItsOffsetLittleEndian) {
    {
        SCOPED_TRACE("vertex");
        ExpectStoredAs(subs::MapVertex{0x0102, -2}, subs::kVertexSize, subs::StoreVertex,
                       {0x02, 0x01, 0xFE, 0xFF});
    }
    {
        SCOPED_TRACE("linedef");
        ExpectStoredAs(
            subs::MapLinedef{0x0102, 0x0304, 0x0506, 0x0708, 0x090A, 0x0B0C, -1},
            subs::kLinedefSize, subs::StoreLinedef,
            {0x02, 0x01, 0x04, 0x03, 0x06, 0x05, 0x08, 0x07, 0x0A, 0x09, 0x0C, 0x0B, 0xFF, 0xFF});
    }
    {
        SCOPED_TRACE("sidedef");
        subs::MapSidedef s{0x0102, -2, {}, {}, {}, 0x0A0B};
        subs::SetName(s.uppertex, "UP");
        subs::SetName(s.lowertex, "LOWER12");
        subs::SetName(s.middletex, "MIDDLE78");
        ExpectStoredAs(s, subs::kSidedefSize, subs::StoreSidedef,
                       {0x02, 0x01, 0xFE, 0xFF, 'U', 'P', 0,   0,   0,    0,
                        0,    0,    'L',  'O',  'W', 'E', 'R', '1', '2',  0,
                        'M',  'I',  'D',  'D',  'L', 'E', '7', '8', 0x0B, 0x0A});
    }
    {
        SCOPED_TRACE("sector");
        subs::MapSector s{0x0102, 0x0304, {}, {}, 0x0506, 0x0708, -3};
        subs::SetName(s.floorflat, "FLOOR4_8");
        subs::SetName(s.ceilingflat, "CEIL");
        ExpectStoredAs(s, subs::kSectorSize, subs::StoreSector,
                       {0x02, 0x01, 0x04, 0x03, 'F', 'L', 'O', 'O',  'R',  '4',  '_',  '8',  'C',
                        'E',  'I',  'L',  0,    0,   0,   0,   0x06, 0x05, 0x08, 0x07, 0xFD, 0xFF});
    }
    {
        SCOPED_TRACE("thing");
        ExpectStoredAs(subs::MapThing{0x0102, -2, 0x0506, 2014, 0x090A}, subs::kThingSize,
                       subs::StoreThing,
                       {0x02, 0x01, 0xFE, 0xFF, 0x06, 0x05, 0xDE, 0x07, 0x0A, 0x09});
    }
}

// Every record of a lump of noise loaded and stored again, and the loaded records encoded as a
// whole lump: both give back the lump's bytes exactly.
template <typename Record, typename Load, typename Store, typename Encode>
void ExpectRoundTrip(std::size_t size, Load load, Store store, Encode encode) {
    const Bytes lump = Noise(5 * size, static_cast<std::uint32_t>(size));
    Bytes back(lump.size(), 0);
    std::vector<Record> records;
    for (std::size_t i = 0; i < 5; ++i) {
        records.push_back(load(lump, i));
        store(back, i, records.back());
    }
    EXPECT_EQ(back, lump);
    EXPECT_EQ(encode(records), lump);
}

TEST(MapRecords, LumpsGoBackAsReadAndEncodeRecordByRecord) {
    ExpectRoundTrip<subs::MapVertex>(subs::kVertexSize, subs::LoadVertex, subs::StoreVertex,
                                     subs::EncodeVertices);
    ExpectRoundTrip<subs::MapLinedef>(subs::kLinedefSize, subs::LoadLinedef, subs::StoreLinedef,
                                      subs::EncodeLinedefs);
    ExpectRoundTrip<subs::MapSidedef>(subs::kSidedefSize, subs::LoadSidedef, subs::StoreSidedef,
                                      subs::EncodeSidedefs);
    ExpectRoundTrip<subs::MapSector>(subs::kSectorSize, subs::LoadSector, subs::StoreSector,
                                     subs::EncodeSectors);
    ExpectRoundTrip<subs::MapThing>(subs::kThingSize, subs::LoadThing, subs::StoreThing,
                                    subs::EncodeThings);
    EXPECT_TRUE(subs::EncodeThings({}).empty());
}

TEST(MapRecords, ANameSetOnALoadedSidedefChangesOnlyItsField) {
    Bytes lump = Noise(2 * subs::kSidedefSize, 7);
    // Bytes after a NUL in the upper texture go back as they were.
    lump[subs::kSidedefSize + 4 + 2] = 0;
    const Bytes before = lump;
    subs::MapSidedef s = subs::LoadSidedef(lump, 1);
    subs::SetName(s.middletex, "N3");
    subs::StoreSidedef(lump, 1, s);
    const std::size_t middle = subs::kSidedefSize + 20;
    const Bytes want = {'N', '3', 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(Bytes(lump.begin() + middle, lump.begin() + middle + 8), want);
    for (std::size_t i = 0; i < lump.size(); ++i) {
        if (i < middle || i >= middle + 8) {
            ASSERT_EQ(lump[i], before[i]) << "byte " << i;
        }
    }
}

} // namespace
