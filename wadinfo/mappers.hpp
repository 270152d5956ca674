// What the mappers' listings of wadinfo share: a WAD's bytes as one view, its maps found by the
// lumps after each marker, and the listings themselves (-maps, -kinds, -uses, -png, -draw).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "subs/platform.hpp"
#include "wdir/records.hpp"
#include "wdir/wadfile.hpp"

namespace wadinfo {

// A read-only view of a whole WAD file, mapped once; each lump is a span of it.
class WadBytes {
public:
    WadBytes() = default;
    ~WadBytes();
    WadBytes(const WadBytes &) = delete;
    WadBytes &operator=(const WadBytes &) = delete;
    // Maps the size bytes of the file st is open on. False (and an empty view) when it cannot.
    // While it is mapped, a file cut short by another program ends the run with a line naming
    // shown (status 2), not a crash.
    bool Open(std::FILE *st, std::int64_t size, const std::string &shown = "the WAD");
    // Builds a view over bytes the caller keeps alive, for tests and fuzzers.
    void View(std::span<const std::uint8_t> bytes) { bytes_ = bytes; }
    std::span<const std::uint8_t> All() const { return bytes_; }
    // Whether the entry's bytes lie inside the file (a length of 0 always does).
    bool Holds(const wdir::DirEntry &e) const;
    // The entry's bytes; empty when they do not lie inside the file.
    std::span<const std::uint8_t> Lump(const wdir::DirEntry &e) const;

private:
    subs::FileMapping map_;
    std::span<const std::uint8_t> bytes_;
};

// An entry's name as a string: up to its first NUL, at most 8 characters.
std::string EntryName(const wdir::DirEntry &e);
// Whether the entry's name equals name (ASCII letters without regard to case).
bool NameIs(const wdir::DirEntry &e, std::string_view name);

enum class MapFormat { kDoom, kHexen, kUdmf };
const char *FormatWord(MapFormat f);

// A map: its marker and the entries that belong to it, GL node lumps after it included.
struct MapSpan {
    int marker = 0;
    int end = 0; // one past its last entry
    MapFormat format = MapFormat::kDoom;
    int glMarker = -1; // the GL_ marker of its GL nodes, or -1
};
// The maps of a directory in order: every entry followed by THINGS, LINEDEFS or TEXTMAP (so a
// map under any name is found), and every map name (MAP01, E1M1) without lumps after it. The
// names are taken as the directory reader leaves them, in upper case.
std::vector<MapSpan> FindMaps(const wdir::WadDir &dir);
// Whether a map (as FindMaps finds them) starts at entry i, and then where it ends.
bool MapAt(const wdir::WadDir &dir, int i, MapSpan *map);
// The entry of the map named lump (THINGS, TEXTMAP, ...), or -1.
int MapLump(const wdir::WadDir &dir, const MapSpan &map, std::string_view lump);

// A map's records in one form whatever its format, for the listings that look inside maps.
struct MapRecords {
    struct Vertex {
        double x, y;
    };
    struct Line {
        long v1, v2, flags, special, right, left; // a side of -1 is none
    };
    struct Side {
        std::string upper, lower, middle;
        long sector = -1;
    };
    struct Sector {
        std::string floor, ceiling;
        long special = 0, tag = 0;
    };
    struct Thing {
        double x, y;
        long type;
    };
    std::vector<Vertex> vertexes;
    std::vector<Line> lines;
    std::vector<Side> sides;
    std::vector<Sector> sectors;
    std::vector<Thing> things;
    std::vector<std::string> problems; // what kept records from being read, one line each
};
// Reads the map's five kinds of records (whole records only; a lump past the end of the file
// reads as empty, with a problem); the texture and flat names of a binary map only with names.
MapRecords ReadMapRecords(const wdir::WadDir &dir, const WadBytes &bytes, const MapSpan &map,
                          bool names = true);
// The same into records, whose memory is reused.
void ReadMapRecords(const wdir::WadDir &dir, const WadBytes &bytes, const MapSpan &map,
                    MapRecords &records, bool names = true);
// The map of that name (without regard to case), or nullptr.
const MapSpan *FindMap(const std::vector<MapSpan> &maps, const wdir::WadDir &dir,
                       std::string_view name);

// What an entry holds, by its contents and where it stands.
enum class Kind : std::uint8_t {
    kMap,         // a map's marker or one of its lumps
    kMarker,      // a section's START or END marker
    kSprite,      // between sprite markers
    kFlat,        // between flat markers
    kPatch,       // between patch markers, or a picture named by PNAMES
    kTexture,     // texture definitions (TEXTURE1, TEXTURE2)
    kPnames,      // the patch names
    kPicture,     // any other lump that holds a Doom picture
    kSound,       // a DMX digital sound
    kPcSound,     // a PC speaker sound
    kMusic,       // MUS or MIDI
    kPalette,     // PLAYPAL
    kColormap,    // COLORMAP
    kDemo,        // a recorded demo
    kText,        // DEHACKED, UMAPINFO, MAPINFO and any other lump of plain text
    kEndoom,      // the text screen shown on quitting
    kInstruments, // GENMIDI's OPL instruments
    kFont,        // a FON1 or FON2 font
    kEmpty,       // no bytes, or a few bytes all zero
    kOther,       // nothing known
};
inline constexpr int kKinds = static_cast<int>(Kind::kOther) + 1;
const char *KindWord(Kind k);
// Each entry's kind, in directory order.
std::vector<Kind> EntryKinds(const wdir::WadDir &dir, const WadBytes &bytes);
// 1 when the bytes pass the sound check of a Doom picture: a header of sensible size and every
// column offset inside the lump after the offsets.
bool LooksLikePicture(std::span<const std::uint8_t> b);

// The listings. Each prints to standard output and gives the number of problems it printed
// (-maps, -png) or 0.
int PrintMaps(const wdir::WadDir &dir, const WadBytes &bytes);
int PrintUses(const wdir::WadDir &dir, const WadBytes &bytes, const std::string &name);

// Where -png writes: a folder's descriptor, or, with no folder, a sink in memory (the fuzzer).
struct PngTarget {
    int dirfd = -1;
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> *memory = nullptr;
};
// Writes every Doom picture and flat (or only those whose names are in only, when it is not
// empty) as PNG files into the target; a line on stderr for each picture refused, and their
// number. file names the WAD in those lines.
int WritePngs(const wdir::WadDir &dir, const WadBytes &bytes, const std::vector<std::string> &only,
              const PngTarget &target, const std::string &file);
// A PNG file of 8-bit RGB or RGBA rows (channels 3 or 4), with a grAb chunk of the offsets
// (big-endian x, y) when grab is given. Empty when libpng refuses.
std::vector<std::uint8_t> EncodePng(int width, int height, int channels,
                                    std::span<const std::uint8_t> pixels,
                                    const int *grab = nullptr);
// The same of palette indices in a 256-colour palette (768 bytes of RGB), the index transparent
// (when 0 to 255) fully transparent.
std::vector<std::uint8_t> EncodePalettedPng(int width, int height,
                                            std::span<const std::uint8_t> indices,
                                            std::span<const std::uint8_t> palette, int transparent,
                                            const int *grab = nullptr);
// The palette a WAD's pictures are drawn in: its PLAYPAL's first, else the built-in one, as
// 256 RGB triples.
std::vector<std::uint8_t> WadPalette(const wdir::WadDir &dir, const WadBytes &bytes);

// -png as the tool runs it: opens the folder and writes into it; the tool's status (0, 2 when
// the folder cannot be opened or a file not written, 3 when a picture is damaged).
int WritePngsInto(const std::string &folder, const wdir::WadDir &dir, const WadBytes &bytes,
                  const std::vector<std::string> &only, const std::string &file);
// A safe file name for a lump: nothing that a path could read as a folder, a parent or a
// control byte; unique among the names given out for the same WAD (used keeps them).
std::string PngFileName(std::string_view lump, std::vector<std::string> &used);

// The board of the map at marker of the open file, as the tool's analysis finds it: 8 rows
// from the south, each a mark per square from the west (a digit, '-' the hazard texture, '*' a
// Cyberdemon, '?' another texture, ' ' none); empty when it is no board level.
std::vector<std::string> BoardMarks(const wdir::WadFile &file, int marker);

// -draw: the map named draws into out, an SVG or a PNG by its extension. Empty, or a line
// saying why it could not.
// board is BoardMarks of the map, drawn when not empty. memory, when given, takes the file's
// bytes in place of out.
std::string DrawMap(const wdir::WadDir &dir, const WadBytes &bytes, const std::string &map,
                    const std::string &out, const std::vector<std::string> &board,
                    std::vector<std::uint8_t> *memory = nullptr);

} // namespace wadinfo
