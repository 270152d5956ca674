// The randomizer's plain records: the Doom map records under the names the tool has always
// used, a map's five lumps and the table of them, the per-square board tables, a step's problem
// and result, and what the option words ask of a run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "randomizer/board_format.hpp"
#include "subs/maprecords.hpp"
#include "subs/options.hpp"

namespace randomizer {

// Exit statuses of a run; the README lists them for users.
enum Status : int {
    kOk = subs::kExitOk,
    kBadArguments = subs::kExitBadArguments,
    kFileError = subs::kExitFileError,   // open, read, seek, write, flush or close failed
    kNotAWad = subs::kExitToolOwn,       // the header, directory or the map's lumps are unusable
    kNotABoard = subs::kExitToolOwn + 1, // the map breaks the board layout
};

// The first problem of the run, with the status it gives; empty while all is well.
// text is "FILE: what is wrong", printed after "grimloft: ".
struct Problem : subs::Problem {
    std::string detail; // what is wrong, without the file and map
};
// What a step found, or the problem that stopped it; value then holds what it had got to.
template <class T> struct Found {
    T value{};
    Problem problem;
    bool ok() const { return problem.status == kOk; }
};
// The file and the map a problem's text names: "FILE: MAP: what is wrong".
struct Naming {
    std::string_view file, map;
};

// What the option words ask of a run; ParseArguments settles it.
struct RunOptions {
    bool help = false;     // -h, -help: print the usage and do nothing else
    bool version = false;  // -version
    bool verbose = false;  // -v, -verbose: say what was dealt
    bool check = false;    // -check: everything up to the write, then say the map is ready
    int seed = -1;         // -seed N: 0 to 32767; -1 for the clock's seed
    std::string countNote; // the note on a count clamped into 1 to kMaxCybers, or empty
    bool play = false;     // -play: start a Doom engine on the dealt board
    std::string engine;    // -engine NAME: the engine -play starts; empty for the first found
    int skill = 0;         // -skill N: 1 to 5, for -play; 0 for the engine's own default
    std::string iwad;      // -iwad IWAD: the IWAD -play starts the engine with; empty for the
                           // one the board records
    bool mapNamed = false; // the MAP argument was given; else the file's one map may be dealt
    std::vector<std::string> engineWords; // with -play, the words after "--", for the engine
    std::string ignoredNote;              // the note on words after MAP, which are not read
};

// The toolkit's records of the Doom map format, under the names the tool has always used.

using subs::MapLinedef;
using subs::MapSector;
using subs::MapSidedef;
using subs::MapThing;
using subs::MapVertex;

using subs::kLinedefSize;
using subs::kSectorSize;
using subs::kSidedefSize;
using subs::kThingSize;
using subs::kVertexSize;

using subs::kCyberdemon;
using subs::kDeathmatchStart;
using subs::kHealthBonus;
using subs::kTeleportDestination;
using subs::kTwoSided;

using subs::LoadLinedef;
using subs::LoadSector;
using subs::LoadSidedef;
using subs::LoadThing;
using subs::LoadVertex;
using subs::StoreLinedef;
using subs::StoreSector;
using subs::StoreSidedef;
using subs::StoreThing;

// The entries after a map's marker that may hold its lumps: the ten of the Doom map format.
inline constexpr int kMapWindow = 10;
// The five lumps of a map, each exactly as read, and their whole-record counts.
struct MapLumps {
    std::vector<std::uint8_t> Vertices, Linedefs, Sidedefs, Sectors, Things;
    unsigned NumVertices = 0, NumLinedefs = 0, NumSidedefs = 0, NumSectors = 0, NumThings = 0;
    // The sidedef the board's signature lump records as this map's count panel, or -1: the
    // deal shows the count there.
    int countPanel = -1;
};
// The lumps a deal changes, in the order an entry's name is tested against them: the one table
// behind the load, the write-back and what they remember of each lump.
struct DealtLump {
    const char *name;
    std::size_t recordSize;
    std::vector<std::uint8_t> MapLumps::*buffer;
    unsigned MapLumps::*count;
};
inline constexpr DealtLump kDealtLumps[] = {
    {"VERTEXES", kVertexSize, &MapLumps::Vertices, &MapLumps::NumVertices},
    {"LINEDEFS", kLinedefSize, &MapLumps::Linedefs, &MapLumps::NumLinedefs},
    {"SIDEDEFS", kSidedefSize, &MapLumps::Sidedefs, &MapLumps::NumSidedefs},
    {"SECTORS", kSectorSize, &MapLumps::Sectors, &MapLumps::NumSectors},
    {"THINGS", kThingSize, &MapLumps::Things, &MapLumps::NumThings},
};
inline constexpr int kDealtLumpCount = static_cast<int>(std::size(kDealtLumps));

// The per-square tables of a map, indexed [row][column]. All zero is the state a run starts
// from (the slots that are never reset then hold linedef 0).
struct BoardTables {
    using Lines = int[kBoardSize][kBoardSize][kMaxSquareLines];
    using Squares = int[kBoardSize][kBoardSize];
    Lines InnerLines;
    Squares NInnerLines; // may exceed 4 on a broken level; only 4 are kept
    Lines MiddleLines;
    Squares NMiddleLines;
    Squares TeleportLine;
    Squares NTeleportLines; // how many teleport lines the square has
    Squares InnerSector;
    Squares DoorSector;
    Squares TheThing;
    Squares NThings; // how many things stand in the square (teleport destinations not counted)
};

} // namespace randomizer
