// The board-level builder: makes the 8 by 8 board map that grimloft deals onto, as map records
// and as the lumps of a WAD, so that tests, benchmarks and users build the same level.
#pragma once

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "randomizer/board_format.hpp"
#include "subs/iwads.hpp"
#include "subs/maprecords.hpp"
#include "subs/options.hpp"
#include "subs/optiontable.hpp"
#include "wdir/wadfile.hpp"
#include "wdir/writer.hpp"

namespace mkgrimloft {

// A map as the builder makes it: the toolkit's records, names set with subs::SetName.
struct Level {
    std::vector<subs::MapVertex> vertices;
    std::vector<subs::MapLinedef> linedefs;
    std::vector<subs::MapSidedef> sidedefs;
    std::vector<subs::MapSector> sectors;
    std::vector<subs::MapThing> things;
    int countPanel = -1; // the count panel's sidedef, which the deal writes; -1 for none
    // Pairs of sectors (from, to): a monster in from never sees a player in to (the REJECT).
    std::vector<std::pair<int, int>> unseen;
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

// One lump: its name as stored in the directory and its bytes; the toolkit's writer takes them.
using Lump = wdir::Lump;

// The board level: every inner square has its teleport line, middle lines with their inner and
// door sectors, inner lines and one thing, inside the outer ring, with the player start, the
// teleport destinations and the sectors tagged 75 and 200.
Level BuildBoard(const BoardOptions &options = {});

// The map's lumps in the Doom order: the marker, THINGS, LINEDEFS, SIDEDEFS, VERTEXES, SEGS,
// SSECTORS, NODES, SECTORS, REJECT, BLOCKMAP (the node lumps empty; the REJECT a bit for every
// pair of sectors, set for the level's unseen pairs).
std::vector<Lump> MapLumps(const Level &level, const std::string &marker = "MAP01");
// The lumps of a level's records, by the toolkit's encoders.
using subs::EncodeLinedefs;
using subs::EncodeSectors;
using subs::EncodeSidedefs;
using subs::EncodeThings;
using subs::EncodeVertices;

// ---- The board's places, for players and for demos that walk it ---------------------------
// Map units; angles in degrees, 0 east, 90 north, 180 west, 270 south. Every leg between two
// consecutive points of a route is straight along one axis and clear for the 32-unit player.
struct Point {
    int x, y;
    bool operator==(const Point &) const = default;
};

// The player's start in the hall, facing the rules sign (kStartAngle); the way to the board
// leaves it facing north (kLandingAngle).
Point HallLanding();
inline constexpr int kLandingAngle = 90, kStartAngle = 270;
// Where safe vaults teleport the player back to (the sector tagged 75, the street): among the
// numbers, in the west street at the middle lane's end, facing along it (kReturnAngle).
Point ReturnLanding();
inline constexpr int kReturnAngle = 0;

struct VaultPlaces {
    // From HallLanding() to the lane's centre before the door. Facing inward from there the
    // player sees the shut door and, once the vault has been entered, its number on the lintel.
    std::vector<Point> route;
    int inward;     // 90 or 270: the way in from the lane
    int laneWall;   // y of the lane's wall at the doorway: the face of the shut door
    Point doorstep; // against the shut door (the centre 16 short of laneWall); use opens it
    int entryY;     // y of the portal's teleport line, the point of no return, crossed inward
    Point pad;      // where the entry teleport lands the player, facing padAngle
    int padAngle;   // toward the thing; the bar drops as the player steps off the pad
    Point pickup;   // along padAngle from pad: the health bonus is taken here
    Point thing;    // the square's thing (its type is the deal's)
    Point passage;  // where the way out starts (the pad itself, back along padAngle from
                    // pickup): facing inward from here it runs over the gate and plate lines
                    // (gateY, plateLineY) and the teleport line
    Point landing;  // the square's teleport destination (the chain lands here), facing inward
    int gateY, plateLineY;
    int teleportY; // y of the square's teleport line, crossed walking inward from passage or
                   // landing: to the hall from a safe vault, on along the chain from a hazard
};
// The places of inner square (column, row), both 1 to 6.
VaultPlaces Vault(int column, int row);

// The way out, east of HallLanding() along y: the gate (a block 96 high, which every vault's
// gate line sinks to 8, one step up, once every safe vault has been entered), the exit line.
struct ExitPlaces {
    int y, gateWestX, gateEastX, exitX, endX;
};
ExitPlaces Exit();
// The teleport destination in the room tagged 200, where the chain of hazards ends.
Point EndRoomLanding();

// ---- Textures -------------------------------------------------------------------------------
// An engine that takes PNAMES and TEXTURE1 from the last WAD loaded sees only the board's, so the
// board carries the IWAD's entries followed by its own.

// The size of a board square's number patch.
inline constexpr int kNumberPatchWidth = 64;
inline constexpr int kNumberPatchHeight = 128;
// The widest the text's ink may be: a plate across half a lane shows only the patch's middle
// columns, and shows the number whole.
inline constexpr int kNumberTextWidth = 27;
// An opaque wall patch for a board square: a framed stone panel with text (as "3") centred on
// its recessed plate in the big font, recoloured through ramp (16 entries), as large as fits
// (no wider than kNumberTextWidth).
// Every column is one post of the full height, as the game needs of a one-patch wall texture.
// Empty when text does not fit even at scale 1 or ramp is not 16 entries in 0..255.
std::vector<std::uint8_t> NumberPatch(std::string_view text, std::span<const std::int32_t> ramp);

// The board's own wall textures: "N0" to "N9", each one 64 by 128 patch.
inline constexpr int kNumberTextures = 10;
// The patch lumps of those textures ("GLNUM0" to "GLNUM9"), pictures in the game's format.
std::vector<Lump> NumberPatches();

// The rules sign's panels: patches "GLRULES1" and "GLRULES2", 256 by 128, each also the name of
// its wall texture.
inline constexpr const char *kSignTexturePrefix = "GLRULES";
inline constexpr int kSignPanels = 2;
std::vector<Lump> SignPatches();
// The lines of each panel, top to bottom, as SignPatches draws them centred in the big font.
std::vector<std::vector<std::string>> SignText();
// The count panel's textures, one for each count a deal writes, 1 to randomizer::kMaxCybers
// ("GLCNT1" to "GLCNT35"): each a patch of its name, kCountPanelWidth by kCountPanelHeight, the
// count and "CYBERDEMONS" on the sign's dark board.
inline constexpr int kCountPanelWidth = 128, kCountPanelHeight = 64;
inline constexpr int kCountTextures = randomizer::kMaxCybers;
std::vector<Lump> CountPatches();
// The board's patches: the number patches, then the sign's, then the count panel's.
inline constexpr int kBoardPatches = kNumberTextures + kSignPanels + kCountTextures;
std::vector<Lump> BoardPatches();

// The two texture lumps as stored in a WAD.
struct TextureLumps {
    std::vector<std::uint8_t> pnames, texture1;
};
// The names, upper-cased, of every texture (in the last TEXTURE1 and TEXTURE2) and every flat
// (a lump between F_START or FF_START and F_END or FF_END) a WAD offers an engine.
struct IwadNames {
    std::vector<std::string> textures, flats;
};
// Opens the IWAD at path into file for reading: no problem, or "PATH: what is wrong" with
// kExitIwadUnusable when it cannot be opened or is no WAD, a file error's status otherwise.
subs::Problem OpenIwad(const std::string &path, wdir::WadFile &file);
// Reads the last PNAMES and TEXTURE1 of the open WAD into out and checks that they parse
// (every texture's patches inside the lump and naming a PNAMES entry), as a TEXTURE2 must too,
// and leave the board's patches room below index 32768; fills names when given. Gives no
// problem, or kExitIwadUnusable and "PATH: what is wrong", with out and names unchanged.
subs::Problem ReadTextureLumps(const wdir::WadFile &file, TextureLumps &out,
                               IwadNames *names = nullptr);
// ReadTextureLumps of the WAD at path, opened with OpenIwad.
subs::Problem ReadTextureLumps(const std::string &path, TextureLumps &out,
                               IwadNames *names = nullptr);
// Refuses the IWAD at iwadPath when the first SIDEDEFS and SECTORS of board name a texture (by
// sidedef, upper, lower, middle) or flat (by sector, floor, ceiling) that neither board's own
// lumps (texture lumps, flats) nor iwad provide: kExitIwadUnusable and "PATH: has no texture
// NAME (or flat NAME), which the board uses; ...", naming the first. No problem when every one
// is there.
subs::Problem MissingResource(const std::vector<Lump> &board, const IwadNames &iwad,
                              const std::string &iwadPath);
// The texture lumps of the board: base's PNAMES with the names of patches appended (a name base
// already has keeps its index), and base's textures, byte for byte and in order, followed by
// "N0" to "N9" on patches[0] to patches[9] (a base texture of one of those names is dropped).
// Texture 0, which engines never draw, stays base's first; where base has none to keep there, a
// placeholder "GLNULL" on patches[0] stands first.
// base may be empty lumps, for a board with its own textures only; otherwise it must parse
// (ReadTextureLumps checked it).
TextureLumps MergeTextures(const TextureLumps &base, const std::vector<Lump> &patches);
// The lumps the board adds after its map: P_START, the patches, P_END, PNAMES, TEXTURE1.
std::vector<Lump> TextureSection(const TextureLumps &merged, const std::vector<Lump> &patches);

// ---- The level's name and the IWAD's game -----------------------------------------------------

// 1 when the open WAD has an E1M1 and no MAP01 (a Doom 1 IWAD), else 0, also when it is not
// open.
int IsDoom1Iwad(const wdir::WadFile &file);
// The name of the intermission's level-name graphic for the game: "WILV00" for Doom, else
// "CWILV00".
std::string LevelNamePicture(subs::IwadGame game);
// The lumps that name the board's map "GRIMLOFT" in engines, for the game's first map:
// DEHACKED (the vanilla-compatible ports), UMAPINFO (the ports that read it; with the graphic
// and a par time) and the level-name graphic, "GRIMLOFT" in the big font.
std::vector<Lump> LevelNameLumps(subs::IwadGame game);

// ---- The mkgrimloft run ---------------------------------------------------------------------

// How long the node builder may run: it takes a fraction of a second on the board, so one that
// runs for a minute is hung, and is stopped.
inline constexpr double kNodeBuilderSeconds = 60;
struct MakeOptions {
    std::string path = "GRIMLOFT.WAD";
    bool bare = false; // -bare: geometry only, no textures, no nodes
    std::string iwad;  // -iwad IWAD: a path, or a name (the current folder's, else iwadFolders')
    std::vector<std::string> iwadFolders;            // searched in order for the IWAD
    std::string nodeBuilder;                         // the zdbsp to run; empty when there is none
    double nodeBuilderSeconds = kNodeBuilderSeconds; // how long it may run before it is stopped
    // For benchmarks and fuzzers that measure the rest: no node builder is run or asked for.
    bool skipNodes = false;
    bool force = false;   // -f: replace an existing file that is not a board mkgrimloft made
    bool help = false;    // -h: print Usage() and do nothing else
    bool version = false; // -version: print the version and do nothing else
};
// The tool's option table, for its parser, its usage and the manual page's test.
extern const std::span<const subs::OptionRow> OptionRows;
// The -h text made from the rows: every option and argument, the exit statuses.
std::string Usage();
// Fills options from the command line (options in the tools' shared style, the file name by the
// .wad rule of subs::WadFileName); gives no problem, or kExitBadArguments and the one-line
// error to print. Opens no file.
subs::Problem ParseArguments(int argc, const char *const *argv, MakeOptions &options);
// Where an IWAD is looked for, and the first found (a Doom II one unless asked for Doom): the
// toolkit's search, which grimloft -play shares.
using subs::FindIwad;
using subs::IwadFolders;
// Builds the board and writes it to options.path, with the textures and nodes the options
// allow: whole into a file beside it, renamed over it at the end, so a failed or stopped run
// leaves the old file or none. A file that exists is replaced only when it is a board
// mkgrimloft made or with options.force, and never when it is the IWAD. On success one line
// goes to out (the file, the map, the IWAD or none, nodes or none); notices and errors go to
// err, one line each, starting "mkgrimloft: ". Gives the exit status: 0 written, 2 cannot or
// may not write, 3 no IWAD is found, or the IWAD cannot be read, has no usable texture lumps
// or lacks a texture or flat the board uses (nothing is written), 4 no node builder (nothing
// is written) or the node builder failed (the board is written without nodes where there was
// none). Without bare, a board is never written without an IWAD's textures.
int MakeBoardFile(const MakeOptions &options, std::FILE *out, std::FILE *err);
// What is wrong with the board WAD at path, read back as a board through wdir::WadFile: "" when
// it is whole, else one phrase ("directory runs past the end of the file: ..."). Whole means: a
// PWAD whose directory and lumps lie inside the file; the map of written's first lump first, with
// its ten lumps in order and of whole records (the five of the board's records not empty, and but
// for VERTEXES of the sizes written); with nodes, SEGS, SSECTORS, NODES and BLOCKMAP not empty
// and a REJECT of the map's sectors; every later lump the one written, byte for byte; and a map
// grimloft's own loading and analysis take as a board. Uses and then forgets the randomizer's
// loaded map.
std::string DamageInBoard(const std::string &path, const std::vector<Lump> &written, bool nodes);
// Flushes out and gives status, or, when out cannot be written (a full device), prints
// "mkgrimloft: standard output: cannot write: REASON" on err and gives kExitFileError.
int FinishOutput(std::FILE *out, std::FILE *err, int status);
// MakeBoardFile's own statuses beside the shared ones.
inline constexpr int kExitIwadUnusable = subs::kExitToolOwn; // 3
inline constexpr int kExitNoNodes = subs::kExitToolOwn + 1;  // 4

} // namespace mkgrimloft
