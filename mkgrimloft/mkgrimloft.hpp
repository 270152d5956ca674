// The board-level builder: makes the 8 by 8 board map that grimloft deals onto, as map records
// and as the lumps of a WAD, so that tests, benchmarks and users build the same level.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mkgrimloft {

// Doom map records as the builder makes them; names are at most 8 characters.
struct Vertex {
    std::int16_t x, y;
};
struct Linedef {
    std::int16_t startvertex, endvertex, flags, special, tag, rightside, leftside;
};
struct Sidedef {
    std::int16_t xoffset, yoffset;
    std::string uppertex, lowertex, middletex;
    std::int16_t sector;
};
struct Sector {
    std::int16_t floorheight, ceilingheight;
    std::string floorflat, ceilingflat;
    std::int16_t light, special, tag;
};
struct Thing {
    std::int16_t x, y, angle, type, flags;
};

struct Level {
    std::vector<Vertex> vertices;
    std::vector<Linedef> linedefs;
    std::vector<Sidedef> sidedefs;
    std::vector<Sector> sectors;
    std::vector<Thing> things;
};

// Variations of the board that real WADs show and tests need.
struct BoardOptions {
    bool strayVertices = false; // unreferenced vertices inside squares, as node builders leave
    bool crossingLines = false; // two-sided lines that cross square edges (belong to no square)
    bool edgeVertices = false;  // lines with a vertex exactly on a square edge (in no square)
    // This many more two-sided lines, a lattice in a closed annex east of the board, for
    // benchmarks; cut to what keeps the map's int16 indices in range (about 31,800 lines).
    int extraLines = 0;
};

// One lump: its name as stored in the directory and its bytes.
struct Lump {
    std::string name;
    std::vector<std::uint8_t> data;
};

// The board level: every inner square has its teleport line, middle lines with their inner and
// door sectors, inner lines and one thing, inside the outer ring, with the player start, the
// teleport destinations and the sectors tagged 75 and 200.
Level BuildBoard(const BoardOptions &options = {});

// The map's lumps in the Doom order: the marker, THINGS, LINEDEFS, SIDEDEFS, VERTEXES, SEGS,
// SSECTORS, NODES, SECTORS, REJECT, BLOCKMAP (the node lumps empty).
std::vector<Lump> MapLumps(const Level &level, const std::string &marker = "MAP01");
// Record encoders, little-endian at the map format's offsets.
std::vector<std::uint8_t> EncodeVertices(const std::vector<Vertex> &v);
std::vector<std::uint8_t> EncodeLinedefs(const std::vector<Linedef> &l);
std::vector<std::uint8_t> EncodeSidedefs(const std::vector<Sidedef> &s);
std::vector<std::uint8_t> EncodeSectors(const std::vector<Sector> &s);
std::vector<std::uint8_t> EncodeThings(const std::vector<Thing> &t);

// A whole WAD: header, the lumps in order, the directory at the end.
std::vector<std::uint8_t> BuildWad(const std::vector<Lump> &lumps, const char *magic = "PWAD");
// Writes bytes to path; 0 on success, -1 with errno set on failure.
int WriteWadFile(const std::string &path, const std::vector<std::uint8_t> &bytes);

} // namespace mkgrimloft
