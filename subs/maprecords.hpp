// The five records of a Doom-format map (VERTEXES, LINEDEFS, SIDEDEFS, SECTORS, THINGS): their
// layout on disk, the format's values the project uses, and their reading and writing over lump
// bytes. Installed with the toolkit, for clients that read or write maps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "subs/bytes.hpp"

namespace subs {

// ---- The records and where each field lies in them --------------------------------------------
// Name fields are 8 bytes as on disk, not terminated when all 8 are used, and copied whole: a
// record that goes back unchanged leaves its lump exactly as read, bytes after a NUL included.

struct MapVertex {
    std::int16_t x, y;
};
inline constexpr std::size_t kVertexSize = 4;
inline constexpr std::size_t kVertexX = 0, kVertexY = 2;

struct MapLinedef {
    std::int16_t startvertex, endvertex, flags, special, tag, rightside, leftside;
};
inline constexpr std::size_t kLinedefSize = 14;
inline constexpr std::size_t kLinedefStartVertex = 0, kLinedefEndVertex = 2, kLinedefFlags = 4,
                             kLinedefSpecial = 6, kLinedefTag = 8, kLinedefRightSide = 10,
                             kLinedefLeftSide = 12;

struct MapSidedef {
    std::int16_t xoffset, yoffset;
    char uppertex[kNameSize], lowertex[kNameSize], middletex[kNameSize];
    std::int16_t sector;
};
inline constexpr std::size_t kSidedefSize = 30;
inline constexpr std::size_t kSidedefXOffset = 0, kSidedefYOffset = 2, kSidedefUpperTex = 4,
                             kSidedefLowerTex = 12, kSidedefMiddleTex = 20, kSidedefSector = 28;

struct MapSector {
    std::int16_t floorheight, ceilingheight;
    char floorflat[kNameSize], ceilingflat[kNameSize];
    std::int16_t light, special, tag;
};
inline constexpr std::size_t kSectorSize = 26;
inline constexpr std::size_t kSectorFloorHeight = 0, kSectorCeilingHeight = 2, kSectorFloorFlat = 4,
                             kSectorCeilingFlat = 12, kSectorLight = 20, kSectorSpecial = 22,
                             kSectorTag = 24;

struct MapThing {
    std::int16_t x, y, angle, type, flags;
};
inline constexpr std::size_t kThingSize = 10;
inline constexpr std::size_t kThingX = 0, kThingY = 2, kThingAngle = 4, kThingType = 6,
                             kThingFlags = 8;

// ---- Values of the format -----------------------------------------------------------------------

// Linedef flags.
inline constexpr std::int16_t kImpassable = 1, kBlockMonsters = 2, kTwoSided = 4,
                              kLowerUnpegged = 16;
// Linedef specials: how the line is triggered (W walked over, S used, D used as a door; 1 once,
// R repeatable) and what it does.
inline constexpr std::int16_t kRaiseFloorW1 = 5;    // to the lowest neighbouring ceiling
inline constexpr std::int16_t kRaiseCeilingW1 = 40; // to the highest neighbouring ceiling
inline constexpr std::int16_t kExitW1 = 52;
inline constexpr std::int16_t kLowerToHighestWR = 83;
// The other lines that lower a floor to its highest neighbour's, and those that lower it fast to
// 8 above it (kTurboLowerWR below).
inline constexpr std::int16_t kLowerToHighestW1 = 19, kLowerToHighestSR = 45,
                              kLowerToHighestS1 = 102;
inline constexpr std::int16_t kTurboLowerW1 = 36, kTurboLowerSR = 70, kTurboLowerS1 = 71;
inline constexpr std::int16_t kTeleportWR = 97;
inline constexpr std::int16_t kTurboLowerWR = 98; // to 8 above the highest neighbouring floor
inline constexpr std::int16_t kRaiseFloorS1 = 101;
inline constexpr std::int16_t kBlazingDoorRaiseDR = 117;
inline constexpr std::int16_t kLightOnSR = 138;  // light 255
inline constexpr std::int16_t kLightOffSR = 139; // light 35
// Sector specials.
inline constexpr std::int16_t kBurningFloor = 16; // 20 damage every 32 tics
// Thing types.
inline constexpr std::int16_t kPlayer1Start = 1;
inline constexpr std::int16_t kDeathmatchStart = 11;
inline constexpr std::int16_t kTeleportDestination = 14;
inline constexpr std::int16_t kCyberdemon = 16;
inline constexpr std::int16_t kHealthBonus = 2014;
// Thing flags: the skill levels it appears at (all three), and deaf.
inline constexpr std::int16_t kAllSkills = 7, kAmbush = 8;

// ---- Reading and writing ------------------------------------------------------------------------

// Record i of a lump's bytes; the caller keeps i below the lump's whole-record count.
MapVertex LoadVertex(std::span<const std::uint8_t> lump, std::size_t i);
MapLinedef LoadLinedef(std::span<const std::uint8_t> lump, std::size_t i);
MapSidedef LoadSidedef(std::span<const std::uint8_t> lump, std::size_t i);
MapSector LoadSector(std::span<const std::uint8_t> lump, std::size_t i);
MapThing LoadThing(std::span<const std::uint8_t> lump, std::size_t i);
// Writes record i, and no byte outside it; a record as loaded writes back the bytes it came from.
void StoreVertex(std::span<std::uint8_t> lump, std::size_t i, const MapVertex &v);
void StoreLinedef(std::span<std::uint8_t> lump, std::size_t i, const MapLinedef &l);
void StoreSidedef(std::span<std::uint8_t> lump, std::size_t i, const MapSidedef &s);
void StoreSector(std::span<std::uint8_t> lump, std::size_t i, const MapSector &s);
void StoreThing(std::span<std::uint8_t> lump, std::size_t i, const MapThing &t);

// A whole lump of the records in order, as Store writes each one.
std::vector<std::uint8_t> EncodeVertices(std::span<const MapVertex> v);
std::vector<std::uint8_t> EncodeLinedefs(std::span<const MapLinedef> l);
std::vector<std::uint8_t> EncodeSidedefs(std::span<const MapSidedef> s);
std::vector<std::uint8_t> EncodeSectors(std::span<const MapSector> s);
std::vector<std::uint8_t> EncodeThings(std::span<const MapThing> t);

} // namespace subs
