// The board tool: loads one map of a board WAD, finds its 8 by 8 squares, deals the hidden
// Cyberdemons, writes the deal into the map records and puts the five lumps back in place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "randomizer/board_format.hpp"
#include "subs/iwads.hpp"
#include "subs/maprecords.hpp"
#include "subs/options.hpp"
#include "subs/optiontable.hpp"
#include "wdir/records.hpp"
#include "wdir/wadfile.hpp"

namespace randomizer {

// ---- Run settings and the run ---------------------------------------------------------------

extern int NCybers;       // 1 to kMaxCybers after the clamp
extern char wadname[256]; // the WAD to edit in place
extern char maptarg[16];  // the map, matched on its first five characters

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
extern Problem FirstProblem;
// Records a problem unless one is already recorded (the first one is the one that matters).
void Fail(int status, std::string text, std::string detail = {});
void Fail(Problem problem);
inline bool Failed() { return FirstProblem.status != kOk; }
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
// The tool's option table, for its parser, its usage and the manual page's test.
extern const std::span<const subs::OptionRow> OptionRows;
// The usage text of -h, made from the rows.
std::string Usage();

// Settles options, NCybers, wadname and maptarg from the arguments (argv[0] is the program):
// option words anywhere, the positional arguments in their order. No problem, or kBadArguments
// and what is wrong for an unknown option, a bad -seed, a file name where the count belongs or
// an argument that does not fit its buffer. Opens no file.
Problem ParseArguments(int argc, char **argv, RunOptions &options);
// Whether a first argument reads as a file name rather than a count: it names an existing file,
// holds a '/', or ends in '.' and letters ("mine.wad"; "12.5" stays a count).
bool LooksLikeFileName(const char *arg);
// true and the hazard count before the clamp in *count when arg is a count word: a whole decimal
// number, optionally signed, with nothing after it (saturated to int), or a non-empty start of
// easy, medium or hard in any case; else false, *count unchanged.
bool CountFromArgument(const char *arg, int *count);
// The write-back's one path to the file: writes n bytes of data to st, as fwrite does.
using WriteFn = std::size_t (*)(const void *data, std::size_t n, std::FILE *st);
// Puts the flushed file on the disk; 0 on success.
using SyncFn = int (*)(std::FILE *st);
// fwrite, and the platform's flush to storage: what a run uses unless it is given others.
std::size_t WriteToFile(const void *data, std::size_t n, std::FILE *st);
int SyncToDisk(std::FILE *st);
// The fixed folders where Debian installs games, looked in after the PATH (root's PATH and
// sudo's lack them); never the current folder.
inline const std::vector<std::string> kGamesFolders = {"/usr/local/games", "/usr/games"};
// Called with the open file once its directory is read, before its lumps are; nullptr for none.
using ReadHookFn = void (*)(std::FILE *st);
// How a run reaches its file. The defaults are the real ones; tests give their own, to fail a
// write part-way, to skip the disk flush of thousands of runs, to wait less for a lock, or to
// change the file from outside while it is read.
struct RunSettings {
    double lockWaitSeconds = wdir::kLockWaitSeconds; // for another run's lock on the file
    WriteFn writeBytes = WriteToFile;
    SyncFn syncFile = SyncToDisk;
    std::vector<std::string> gamesFolders = kGamesFolders; // where -play looks after the PATH
    ReadHookFn afterDirectory = nullptr;
};
// The whole run with the clock's seed (or the one -seed gives); prints the problem, if any,
// and returns the exit status.
int Run(int argc, char **argv);
// The same run with a given seed in place of the clock's, and given settings, for tests and
// fuzzers; -seed still overrides the seed.
int RunWithSeed(int argc, char **argv, std::uint32_t seed, const RunSettings &settings = {});
// Forgets everything a previous run in this process opened, loaded or dealt.
void ResetState();

// ---- Playing the dealt board (-play) ----------------------------------------------------------

// The Doom engines -play knows, in the order it looks for them, each with its Debian package:
// the one table behind the search, the help and the line that says none was found.
struct KnownEngine {
    const char *program;
    const char *package;
};
inline constexpr KnownEngine kEngines[] = {{"chocolate-doom", "chocolate-doom"},
                                           {"crispy-doom", "crispy-doom"},
                                           {"dsda-doom", "dsda-doom"},
                                           {"woof", "woof-doom"}};
// The engine FindEngine chose, and the lines the run says about the search: each engine passed
// over as one the system cannot start, and where the engine is when it is not on the PATH.
struct FoundEngine {
    std::string path;
    std::vector<std::string> notes;
};
// The engine to start. Named with a '/': that path, as given. Named otherwise: that program in
// the absolute folders of pathList (subs::SearchFolders), then in the games folders that
// subs::IsTrustedFolder trusts; not named, the first of kEngines the same way, every engine on
// the PATH before any in the games folders. A program the system cannot start
// (subs::IsStartableProgram) is passed over with a note. No problem and found set, or kFileError
// and what to do (at most two lines).
subs::Problem FindEngine(const char *pathList, const std::string &named,
                         const std::vector<std::string> &gamesFolders, FoundEngine &found);
// The engines of kEngines as a list for people: "chocolate-doom, crispy-doom, dsda-doom and
// woof" (with "or" for last when asked).
std::string EngineList(const char *last = "and");
// The IWAD that the board's signature lump records (mkgrimloft's kIwadKey, kIwadSizeKey and
// kIwadMd5Key lines), read from st, the board, whose directory is dir, and checked against the
// file's size: the name only (the last part of a path an older board recorded), with its size
// and MD5 when both are recorded whole; empty when it records none or the lump is not
// mkgrimloft's. Moves st's position.
subs::IwadIdentity RecordedIwad(std::FILE *st, const wdir::WadDir &dir);
// The IWAD -play -iwad typed names: a word with a '/' is that file, any other a name looked up
// in the current folder, then in folders (subs::IwadsNamed). No problem and iwad set from the
// root, or kFileError and why (no such file, not an IWAD).
subs::Problem ChosenIwad(const std::string &typed, const std::vector<std::string> &folders,
                         std::string &iwad);
// The IWAD to play map with, from the root: the one typed (-iwad, by ChosenIwad) when not
// empty; else the first IWAD named as recorded in folders that matches the record; else the
// first IWAD of map's game (Doom for ExMy, else Doom II) in folders, with notice saying the
// recorded one was not found. No problem and iwad set, or kFileError and what to do.
subs::Problem PlayIwad(const subs::IwadIdentity &recorded, const std::string &typed,
                       const std::string &map, const std::vector<std::string> &folders,
                       std::string &iwad, std::string &notice);
// What keeps every engine from playing map (its marker's name) of the board read from st,
// whose directory is dir: "it has no nodes", "no textures" (no texture list at all) or "only
// its own textures, from no IWAD" (mkgrimloft's record of none), joined by " and "; "" when
// none of these. Moves st's position.
std::string WhyUnplayable(std::FILE *st, const wdir::WadDir &dir, const std::string &map);
// The engine's command line: the IWAD, the board wad (from the root), -dehlump for Chocolate
// Doom, the warp to map (-warp E M for ExMy, -warp N for MAPxy, none for another name) and
// -skill when skill is 1 to 5.
std::vector<std::string> EngineArguments(const std::string &engine, const std::string &iwad,
                                         const std::string &wad, const std::string &map, int skill);
// Replaces the process with argv[0] run on argv, without a shell; returns only when that fails,
// with kFileError and the system's reason.
subs::Problem StartEngine(const std::vector<std::string> &argv);

// ---- Map records ----------------------------------------------------------------------------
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

// ---- Loading and write-back -----------------------------------------------------------------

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
// The map the run loaded, analyses, deals and writes back; the names below are views of its
// members, so every step and client that uses them works on this one value.
extern MapLumps CurrentMap;
extern std::vector<std::uint8_t> &Vertices, &Linedefs, &Sidedefs, &Sectors, &Things;
extern unsigned &NumVertices, &NumLinedefs, &NumSidedefs, &NumSectors, &NumThings;

// Opens wadname for update (for reading alone with options.check), locks it against other runs
// (waiting up to the settings' wait), reads header and directory into the patch-WAD set and
// loads the five lumps of the map maptarg names (or the file's one map, when options names
// none); a problem is recorded when any of that fails. The lock lasts until the close.
void ReadGrimloft(const RunOptions &options = {}, const RunSettings &settings = {});
// Whether name is one of the lumps that follow a map's marker (THINGS, LINEDEFS ... BEHAVIOR),
// without regard to case.
bool IsMapLump(const char *name);
// The names of dir's maps, in order: each entry named as a map (ExMy, MAPxy) and followed by a
// map lump.
std::vector<std::string> MapsIn(const wdir::WadDir &dir);
// Closes the file, and so releases its lock, without writing anything; the problem stays.
void CloseUnwritten();
// The name of the loaded map's marker entry as the directory spells it ("MAP01"); empty when
// no map is loaded.
std::string LoadedMapName();
// Which directory entries share bytes, indexed once for a directory: the entries that hold
// bytes in the order of their offsets, and for each position the furthest end up to it.
struct ByteExtents {
    std::vector<int> order;          // entry indices, by offset, then index
    std::vector<int> position;       // by entry index: its place in order, or -1
    std::vector<std::int64_t> start; // by position
    std::vector<std::int64_t> end;   // by position
    std::vector<std::int64_t> reach; // by position: the largest end up to it
};
// The index of dir's entries: O(n) for n entries in the order of their offsets, else O(n log n).
ByteExtents IndexExtents(const wdir::WadDir &dir);
// An entry other than entry whose bytes overlap entry's, or -1 (also for an empty entry or an
// index outside the directory); which one, when several do, is not specified. O(log n).
int SharedWith(const ByteExtents &extents, int entry);
// Where a loaded map's lumps lie in their file: what the write-back needs to put them back.
struct MapPlace {
    std::int64_t offsets[kDealtLumpCount] = {}; // by kDealtLumps
    std::int64_t fileSize = 0;                  // the file's size when the lumps were read
    std::string marker; // the marker's name as the directory spells it; empty unless
                        // all five lumps were read
};
// A map as loaded from its file: the five lumps and where they lie.
struct LoadedMap {
    MapLumps lumps;
    MapPlace place;
};
// Loads the five lumps of the map whose marker is entry marker of dir, read from st with its
// header hdr, with ReadGrimloft's checks, and returns them as a value with the problem that
// stopped the load, if any (the lumps read before it are in the value); its second half, for
// tools that look at every map of a file. file and map name the two in the problem's text; the
// map's countPanel is what the board's signature lump records for it. Changes no state of the run.
// extents, when given, is IndexExtents(dir), so that a tool loading every map indexes the
// directory once.
Found<LoadedMap> LoadMapLumps(std::FILE *st, const wdir::WadHeader &hdr, const wdir::WadDir &dir,
                              int marker, const char *file, const char *map,
                              const ByteExtents *extents = nullptr);
// The count panel the signature lump of the board open as st, with directory dir, records for
// the map whose marker is map (its kCountPanelKey line): a sidedef index, -1 when the lump
// records none for the map or is not mkgrimloft's, kDamagedCountPanel when the line's number is
// no index from 0 to 32767. Moves st's position.
inline constexpr int kDamagedCountPanel = -2;
int RecordedCountPanel(std::FILE *st, const wdir::WadDir &dir, const std::string &map);
struct BoardTables; // the analysis's tables, below

// Checks a map's records and its board tables before anything is written: no problem, or the
// first one found (kNotABoard), its text naming the file and map of names.
Problem CheckBoard(const MapLumps &map, const BoardTables &board, Naming names);
// The analysis of the loaded map, unless a problem is already recorded: SortLinedefs,
// SortSectors, SortThings, then CheckBoard, whose problem it records. The recorded problem's
// status: kOk when the map is a board level.
int AnalyseBoard();
// The analysis of map as a value: its SortBoard tables, and what CheckBoard says of them (the
// problem's status is kOk when map is a board level). Reads and changes no state of the run.
Found<BoardTables> AnalyseBoard(const MapLumps &map, Naming names = {});
// Writes the five lumps back at their offsets with their lengths (only when no problem is
// recorded), flushes to disk and closes; returns 0, or a non-zero status on any failure, a
// file that wadname no longer names (another program replaced it meanwhile) among them.
int WriteGrimloft(const RunSettings &settings = {});
// Before the dealt board is played: opens wadname again under a shared lock, so that no deal or
// rebuild changes it while the engine starts, and checks that it is still the file just dealt.
// The descriptor stays open for the engine to inherit, and with it the lock; a problem
// (kFileError) when the file was replaced or is held by another run.
subs::Problem HoldDealtBoard(const RunSettings &settings);

// ---- Board analysis -------------------------------------------------------------------------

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
// The tables of CurrentMap; the names below, the tables' names that the analysis and the deal
// have always used, are views of its members.
extern BoardTables CurrentBoard;
extern BoardTables::Lines &InnerLines;
extern BoardTables::Squares &NInnerLines;
extern BoardTables::Lines &MiddleLines;
extern BoardTables::Squares &NMiddleLines;
extern BoardTables::Squares &TeleportLine;
extern BoardTables::Squares &InnerSector;
extern BoardTables::Squares &DoorSector;
extern BoardTables::Squares &TheThing;

int PosInSquare(int x, int y, int column, int row);
int ReferredTo(int vertex);
int VertInSquare(int vertex, int column, int row);
int ThingInSquare(int thing, int column, int row);
// Fill CurrentBoard from CurrentMap, in this order: SortSectors reads MiddleLines.
void SortLinedefs();
void SortSectors();
void SortThings();
// The tables the three sorts fill for map, starting from all zero, as a value; reads and changes
// no state of the run, and checks nothing (CheckBoard does).
BoardTables SortBoard(const MapLumps &map);

// ---- Checking a dealt board ----------------------------------------------------------------

// One way the loaded map differs from what a whole deal leaves in it.
struct DealFault {
    int column = -1, row = -1; // the square, or -1 when the fault is the map's as a whole
    std::string text;          // what is wrong, with the numbers; begins "square (c, r) "
    // A fault of the board's own sectors and lines that the deal relies on but never writes
    // (a missing end room or exit gate, a tag two sectors share): no deal mends it.
    bool layout = false;
};
struct DealCheck {
    int hazards = 0; // Cyberdemons on the field's squares
    // [row][column]: some side of one of the square's inner lines shows another texture than
    // the count of the hazards around it (or the hazard texture) that a deal writes.
    bool wrongNumber[kBoardSize][kBoardSize] = {};
    std::vector<DealFault> faults; // in the order found; empty when the deal is whole
};
// For a map and its tables that AnalyseBoard accepted: takes the Cyberdemons on the field as the
// hazards dealt and checks everything a deal writes against them: every number on both sides of
// every inner line, each field square's inner sector tag, door sector floor and tag, teleport line
// special and tag and thing type, the teleport chain from the first hazard to the end room in
// dealing order, and the exit gate: a sector next to every field square's door sector, closed, that
// a line lowers to its highest neighbour, so that it opens once every safe square's door sector is
// down. Linear in the map's records; changes nothing.
DealCheck CheckDeal(const MapLumps &map, const BoardTables &board);

// ---- Dealing --------------------------------------------------------------------------------

extern int X[256], Y[256]; // column and row of hazard i + 1
// [row][column]: hazards around a square, -1 on a hazard square.
extern int CyCount[kBoardSize][kBoardSize];

// The seed a clock reading in whole seconds gives: 0 to 32767.
int SeedFromClock(std::uint32_t seconds);
// Seeds the generator from the clock and returns the seed.
int rand_init();
void SeedRandom(std::uint32_t seed);
// One draw of the generator: 0 to 0x7FFFFFFF.
int DrawRandom();

void GenerateNCybers();
int HasCyber(int column, int row); // the hazard's number (1-based), or 0
int IsInnerPos(int column, int row);
void CountCybers();

void RandomizeGrimloft();
void SetInnerLinesTextures();
void SetInnerSectorTags();
void SetTeleportLines();
void SetThings();
// Writes the count's texture into the map's count panel, when it has one.
void SetCountPanel();

} // namespace randomizer
