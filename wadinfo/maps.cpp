// wadinfo -maps and -uses: each map's format, record counts, nodes, size and problems, and where
// a texture, flat or thing type is used.
#include <algorithm>
#include <cctype>
#include <cinttypes>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "subs/bytes.hpp"
#include "wadinfo/mappers.hpp"
#include "wadinfo/textmap.hpp"

namespace wadinfo {

namespace {

// Record sizes of the binary formats.
constexpr std::size_t kDoomThing = 10, kHexenThing = 20, kDoomLine = 14, kHexenLine = 16,
                      kSide = 30, kVertex = 4, kSector = 26, kSeg = 12, kSubsector = 4, kNode = 28;
// A side number of 0xFFFF in a binary linedef means there is no side. Readers here turn it into
// -1, the same value a text map gets when the field is missing, so later code can test for a
// number below zero in either format.
constexpr long kNoSide = 0xFFFF;

// Both sides of a name comparison go through this, so case makes no difference. The cast to
// unsigned char matters: toupper is undefined for a negative char, which a byte above 127 can be.
std::string Upper(std::string_view s) {
    std::string u(s);
    for (char &c : u) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return u;
}

// A name field of a record as text, without the bytes after its first NUL.
std::string Field(std::span<const std::uint8_t> b, std::size_t at) { return subs::LoadName(b, at); }

// The bytes of the map's lump of that name; empty with a problem when it lies outside the file.
std::span<const std::uint8_t> MapBytes(const wdir::WadDir &dir, const WadBytes &bytes,
                                       const MapSpan &map, std::string_view lump,
                                       std::vector<std::string> *problems) {
    const int i = MapLump(dir, map, lump);
    // An absent lump gives an empty span and no problem, so its records simply count as none.
    // CheckBinaryLumps is what reports required lumps that are missing.
    if (i < 0) {
        return {};
    }
    // The range is tested before the bytes are taken, because a directory entry can name a place
    // the file does not reach.
    if (!bytes.Holds(dir.dirp[i])) {
        problems->push_back(std::string(lump) + " lies past the end of the file");
        return {};
    }
    return bytes.Lump(dir.dirp[i]);
}

// Appends each block to the list of its type in file order, so a record's index is the number that
// other blocks refer to it by. Blocks of other types are passed over without a problem.
void ReadTextRecords(std::span<const std::uint8_t> text, MapRecords &r) {
    bool ok = true;
    const std::vector<TextBlock> blocks = ParseTextMap(text, &ok);
    // A parse failure is noted but does not stop the work: the blocks that were returned are still
    // turned into records below.
    if (!ok) {
        r.problems.push_back("TEXTMAP is not readable UDMF after " + std::to_string(blocks.size()) +
                             " blocks");
    }
    for (const TextBlock &b : blocks) {
        if (b.type == "vertex") {
            // The copies into std::string give strtod the terminated text it needs. Text that is
            // not a number reads as 0.
            r.vertexes.push_back({std::strtod(std::string(b.Get("x", "0")).c_str(), nullptr),
                                  std::strtod(std::string(b.Get("y", "0")).c_str(), nullptr)});
        } else if (b.type == "linedef") {
            // UDMF keeps the flags as named booleans; the one a drawing needs is twosided.
            const long flags = b.Get("twosided") == "true" ? 4 : 0;
            // Missing references become -1. CheckReferences then counts a missing v1 or v2 as a
            // vertex out of range and a missing sidefront as no right sidedef, while a missing
            // sideback is an ordinary one-sided line.
            r.lines.push_back({static_cast<long>(b.Number("v1", -1)),
                               static_cast<long>(b.Number("v2", -1)), flags,
                               static_cast<long>(b.Number("special", 0)),
                               static_cast<long>(b.Number("sidefront", -1)),
                               static_cast<long>(b.Number("sideback", -1))});
        } else if (b.type == "sidedef") {
            // The order is upper, lower, middle, as in the binary record. A part that is not given
            // becomes "-", the usual mark for no texture.
            r.sides.push_back({Upper(b.Get("texturetop", "-")), Upper(b.Get("texturebottom", "-")),
                               Upper(b.Get("texturemiddle", "-")),
                               static_cast<long>(b.Number("sector", -1))});
        } else if (b.type == "sector") {
            // The id of a text sector fills the place that the tag has in a binary one.
            r.sectors.push_back({Upper(b.Get("texturefloor")), Upper(b.Get("textureceiling")),
                                 static_cast<long>(b.Number("special", 0)),
                                 static_cast<long>(b.Number("id", 0))});
        } else if (b.type == "thing") {
            r.things.push_back({std::strtod(std::string(b.Get("x", "0")).c_str(), nullptr),
                                std::strtod(std::string(b.Get("y", "0")).c_str(), nullptr),
                                static_cast<long>(b.Number("type", 0))});
        }
    }
}

} // namespace

// Convenience form for a single map. Code that walks many maps does better to pass its own
// MapRecords to the form below, which reuses the memory.
MapRecords ReadMapRecords(const wdir::WadDir &dir, const WadBytes &bytes, const MapSpan &map,
                          bool names) {
    MapRecords r;
    ReadMapRecords(dir, bytes, map, r, names);
    return r;
}

// Refills r from one map. Clearing keeps the capacity of the lists, and it also makes the later
// resize build fresh elements, so no name from the previous map can linger in a side or sector
// when names is false.
void ReadMapRecords(const wdir::WadDir &dir, const WadBytes &bytes, const MapSpan &map,
                    MapRecords &r, bool names) {
    r.vertexes.clear();
    r.lines.clear();
    r.sides.clear();
    r.sectors.clear();
    r.things.clear();
    r.problems.clear();
    // A text map keeps all its records in one lump, so none of the binary lumps are read. The
    // names flag has no effect here: text records carry their names either way.
    if (map.format == MapFormat::kUdmf) {
        ReadTextRecords(MapBytes(dir, bytes, map, "TEXTMAP", &r.problems), r);
        return;
    }
    // Any format that is neither text nor Hexen is read with the Doom record sizes.
    const bool hexen = map.format == MapFormat::kHexen;
    const auto v = MapBytes(dir, bytes, map, "VERTEXES", &r.problems);
    r.vertexes.reserve(v.size() / kVertex);
    // The test on i + kVertex drops a partial record at the end: 10 bytes give the vertexes at 0
    // and 4, and the loop stops at 8 because 12 is past the end. The loops for the other lumps
    // work the same way.
    for (std::size_t i = 0; i + kVertex <= v.size(); i += kVertex) {
        r.vertexes.push_back(
            {static_cast<double>(subs::Load16(v, i)), static_cast<double>(subs::Load16(v, i + 2))});
    }
    const auto l = MapBytes(dir, bytes, map, "LINEDEFS", &r.problems);
    const std::size_t lineSize = hexen ? kHexenLine : kDoomLine;
    r.lines.reserve(l.size() / lineSize);
    for (std::size_t i = 0; i + lineSize <= l.size(); i += lineSize) {
        // Vertex and side numbers are unsigned: engines read maps of more than 32767 of them.
        const std::size_t sides = hexen ? 12 : 10;
        // A Doom line holds two vertexes, flags, special and tag, two bytes each, which puts the
        // sides at byte 10. A Hexen line has a one-byte special at 6 and five argument bytes at 7
        // to 11, which puts them at 12.
        const long right = subs::LoadU16(l, i + sides), left = subs::LoadU16(l, i + sides + 2);
        // The Hexen special is a single byte; reading two would mix in the first argument. The
        // Doom tag and the Hexen arguments are not kept.
        r.lines.push_back({subs::LoadU16(l, i), subs::LoadU16(l, i + 2), subs::LoadU16(l, i + 4),
                           hexen ? l[i + 6] : subs::LoadU16(l, i + 6),
                           right == kNoSide ? -1 : right, left == kNoSide ? -1 : left});
    }
    // The names only when asked for: a summary needs the sectors sidedefs point at, not what
    // they show.
    const auto s = MapBytes(dir, bytes, map, "SIDEDEFS", &r.problems);
    // The division rounds down to exactly the number of turns the loop makes, so k stays inside
    // the list. With 95 bytes there are 3 sides, at 0, 30 and 60, and the last 5 bytes are
    // ignored.
    r.sides.resize(s.size() / kSide);
    for (std::size_t i = 0, k = 0; i + kSide <= s.size(); i += kSide, ++k) {
        MapRecords::Side &side = r.sides[k];
        // The sector number is unsigned and has no value for "none", unlike the sides of a line,
        // so 65535 stays as it is and is checked like any other number.
        side.sector = subs::LoadU16(s, i + 28);
        if (names) {
            side.upper = Field(s, i + 4);
            side.lower = Field(s, i + 12);
            side.middle = Field(s, i + 20);
        }
    }
    const auto sec = MapBytes(dir, bytes, map, "SECTORS", &r.problems);
    r.sectors.resize(sec.size() / kSector);
    for (std::size_t i = 0, k = 0; i + kSector <= sec.size(); i += kSector, ++k) {
        MapRecords::Sector &sector = r.sectors[k];
        // The heights at bytes 0 and 2 and the light level at byte 20 are skipped, since
        // MapRecords is given just the names, special and tag.
        sector.special = subs::Load16(sec, i + 22);
        sector.tag = subs::Load16(sec, i + 24);
        if (names) {
            sector.floor = Field(sec, i + 4);
            sector.ceiling = Field(sec, i + 12);
        }
    }
    const auto t = MapBytes(dir, bytes, map, "THINGS", &r.problems);
    const std::size_t thingSize = hexen ? kHexenThing : kDoomThing;
    r.things.reserve(t.size() / thingSize);
    for (std::size_t i = 0; i + thingSize <= t.size(); i += thingSize) {
        // A Hexen thing starts with a two-byte id, which moves x and y along by 2. It also has a
        // height before the angle, so the type is at byte 10 and not at 6.
        const std::size_t at = hexen ? 2 : 0;
        r.things.push_back({static_cast<double>(subs::Load16(t, i + at)),
                            static_cast<double>(subs::Load16(t, i + at + 2)),
                            subs::Load16(t, i + (hexen ? 10 : 6))});
    }
}

// The first map of that name wins, and null means there is none. The result points into maps, so
// it is good only while that vector lives and is not changed.
const MapSpan *FindMap(const std::vector<MapSpan> &maps, const wdir::WadDir &dir,
                       std::string_view name) {
    for (const MapSpan &m : maps) {
        if (NameIs(dir.dirp[m.marker], name)) {
            return &m;
        }
    }
    return nullptr;
}

namespace {

// How the map's nodes are built, from the magic of its node lumps.
std::string NodesWord(const wdir::WadDir &dir, const WadBytes &bytes, const MapSpan &map) {
    // The empty string stands for a lump that is absent or has no bytes. A lump too short to hold
    // a magic gives "?" instead, so that it still counts as nodes being there.
    const auto magic = [&](std::string_view lump) -> std::string {
        const int i = MapLump(dir, map, lump);
        if (i < 0 || dir.dirp[i].length <= 0) {
            return {};
        }
        const auto b = bytes.Lump(dir.dirp[i]);
        return b.size() >= 4 ? std::string(b.begin(), b.begin() + 4) : std::string("?");
    };
    std::string word = "none";
    const std::string nodes = magic(map.format == MapFormat::kUdmf ? "ZNODES" : "NODES");
    // Only these magics mean extended nodes. Anything else that is not empty counts as regular,
    // since plain node records start with coordinates and carry no magic.
    if (nodes == "XNOD" || nodes == "ZNOD" || nodes == "XGLN" || nodes == "ZGLN" ||
        nodes == "XGL2" || nodes == "ZGL2" || nodes == "XGL3" || nodes == "ZGL3" ||
        nodes == "xNd4") {
        word = "extended";
    } else if (!nodes.empty()) {
        word = "regular";
    }
    // GL nodes can stand alone or beside the others, so the word becomes "GL", "regular+GL" or
    // "extended+GL". Summarise relies on "extended" coming first.
    if (map.glMarker >= 0) {
        word = word == "none" ? "GL" : word + "+GL";
    }
    return word;
}

// One row of the PrintMaps table, with the problems to print below it.
struct Summary {
    long things = 0, lines = 0, sides = 0, vertexes = 0, sectors = 0;
    std::string nodes;
    long long size = 0;
    std::vector<std::string> problems;
};

// The two forms may hold a verb as well as a noun, so that both agree with the number: 1 gives "1
// linedef names" and 2 gives "2 linedefs name".
std::string Plural(long n, const char *one, const char *many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The problems of a binary map's lumps: missing, doubled, out of order, not whole records.
void CheckBinaryLumps(const wdir::WadDir &dir, const MapSpan &map, bool extendedNodes,
                      std::vector<std::string> &out) {
    const bool hexen = map.format == MapFormat::kHexen;
    struct Want {
        std::string_view name;
        std::size_t record; // 0: any size
        bool required;
    };
    // The rows stand in the order the lumps must have in a map, and their indexes are used as
    // numbers below: 4 to 6 for the node lumps, and 4, 5, 8 and 9 for the parts of a node build. A
    // row put in anywhere but at the end means changing those numbers too.
    const Want wants[] = {{"THINGS", hexen ? kHexenThing : kDoomThing, true},
                          {"LINEDEFS", hexen ? kHexenLine : kDoomLine, true},
                          {"SIDEDEFS", kSide, true},
                          {"VERTEXES", kVertex, true},
                          {"SEGS", kSeg, false},
                          {"SSECTORS", kSubsector, false},
                          {"NODES", kNode, false},
                          {"SECTORS", kSector, true},
                          {"REJECT", 0, false},
                          {"BLOCKMAP", 0, false},
                          {"BEHAVIOR", 0, hexen},
                          {"SCRIPTS", 0, false}};
    int last = -1; // the place in wants of the last lump met
    std::string lastName;
    std::vector<bool> seen(std::size(wants), false);
    for (int i = map.marker + 1; i < map.end; ++i) {
        // The GL lumps have names and an order of their own, so the check ends at their marker.
        if (i == map.glMarker) {
            break;
        }
        const wdir::DirEntry &e = dir.dirp[i];
        int k = 0;
        while (k < static_cast<int>(std::size(wants)) && !NameIs(e, wants[k].name)) {
            ++k;
        }
        // A lump that is not in the table is skipped without a problem and does not affect the
        // order check.
        if (k == static_cast<int>(std::size(wants))) {
            continue;
        }
        const std::string name(wants[k].name);
        // This comes before the order check, so that a second copy is reported once as a double
        // and not also as out of order.
        if (seen[k]) {
            out.push_back(name + " appears twice; engines read the first");
            continue;
        }
        seen[k] = true;
        if (k < last) {
            out.push_back(name + " stands after " + lastName +
                          ": out of order, engines find a map's lumps by their place");
        }
        // last only moves forward, so a misplaced lump does not cast blame on those after it. In
        // THINGS, SIDEDEFS, LINEDEFS, VERTEXES, LINEDEFS has place 1 after place 2 and is
        // reported; last stays at 2, and VERTEXES at 3 is in order.
        if (k > last) {
            last = k;
            lastName = name;
        }
        const std::size_t rec = wants[k].record;
        const bool nodesLump = k >= 4 && k <= 6;
        // The test for a positive length must come before the cast, as a negative length would
        // turn into a huge unsigned number. A Doom LINEDEFS of 30 bytes leaves 2 over from 14-byte
        // records and is reported.
        if (rec != 0 && e.length > 0 && static_cast<std::size_t>(e.length) % rec != 0) {
            // Extended nodes hold a stream of their own in NODES, not records.
            if (!(nodesLump && extendedNodes)) {
                out.push_back(name + " holds " + std::to_string(e.length) +
                              " bytes, not a whole number of " + std::to_string(rec) +
                              "-byte records");
            }
        }
        if (e.length < 0) {
            out.push_back(name + " has a negative length");
        }
    }
    for (std::size_t k = 0; k < std::size(wants); ++k) {
        if (wants[k].required && !seen[k]) {
            out.push_back("no " + std::string(wants[k].name) + " lump");
        }
    }
    // Nodes built but a lump of the build missing: an engine that reads the built lumps finds
    // the next lump in its place.
    const int nodes = MapLump(dir, map, "NODES");
    // Empty NODES means the nodes are not built yet, and then the other lumps of the build may be
    // absent too.
    if (nodes >= 0 && dir.dirp[nodes].length > 0) {
        // SECTORS, at 7, is left out because the loop above already requires it.
        for (std::size_t k : {4u, 5u, 8u, 9u}) { // SEGS, SSECTORS, REJECT, BLOCKMAP
            if (!seen[k]) {
                out.push_back("no " + std::string(wants[k].name) +
                              " lump, though its nodes are built");
            }
        }
    }
}

// References from records to records that are not there, one line per kind of reference:
// line(i) gives linedef i, sector(i) the sector sidedef i names.
template <typename LineAt, typename SectorAt>
void CheckReferences(long nv, long nlines, long ns, long nsec, LineAt line, SectorAt sector,
                     std::vector<std::string> &out) {
    long badVertex = 0, badSide = 0, noRight = 0, badSector = 0;
    long firstVertex = -1, firstSide = -1, firstRight = -1, firstSector = -1;
    for (long n = 0; n < nlines; ++n) {
        const MapRecords::Line l = line(n);
        // A line with both vertexes out of range counts once, because the problem counts linedefs
        // and not references.
        if (l.v1 < 0 || l.v1 >= nv || l.v2 < 0 || l.v2 >= nv) {
            firstVertex = badVertex++ == 0 ? n : firstVertex;
        }
        if (l.right < 0) {
            firstRight = noRight++ == 0 ? n : firstRight;
        }
        // A side of -1 passes this test, so a missing right side is not reported twice and a
        // one-sided line is no problem.
        if (l.right >= ns || l.left >= ns) {
            firstSide = badSide++ == 0 ? n : firstSide;
        }
    }
    for (long i = 0; i < ns; ++i) {
        const long sec = sector(i);
        // The test below zero catches a text sidedef without a sector, which is read as -1.
        if (sec < 0 || sec >= nsec) {
            firstSector = badSector++ == 0 ? i : firstSector;
        }
    }
    if (badVertex != 0) {
        out.push_back(Plural(badVertex, "linedef names", "linedefs name") +
                      " a vertex out of range (first linedef " + std::to_string(firstVertex) +
                      "; " + Plural(nv, "vertex", "vertexes") + ")");
    }
    if (noRight != 0) {
        out.push_back(Plural(noRight, "linedef has", "linedefs have") +
                      " no right sidedef (first linedef " + std::to_string(firstRight) + ")");
    }
    if (badSide != 0) {
        out.push_back(Plural(badSide, "linedef names", "linedefs name") +
                      " a sidedef out of range (first linedef " + std::to_string(firstSide) + "; " +
                      Plural(ns, "sidedef", "sidedefs") + ")");
    }
    if (badSector != 0) {
        out.push_back(Plural(badSector, "sidedef names", "sidedefs name") +
                      " a sector out of range (first sidedef " + std::to_string(firstSector) +
                      "; " + Plural(nsec, "sector", "sectors") + ")");
    }
}

// scratch holds the records between maps, so that its memory is reused.
Summary Summarise(const wdir::WadDir &dir, const WadBytes &bytes, const MapSpan &map,
                  MapRecords &scratch) {
    Summary s;
    // The marker's own entry is included and map.end is not. Negative lengths count as nothing, so
    // they cannot lower the total.
    for (int i = map.marker; i < map.end; ++i) {
        s.size += dir.dirp[i].length > 0 ? dir.dirp[i].length : 0;
    }
    s.nodes = NodesWord(dir, bytes, map);
    // Returning here leaves one problem for a bare marker, where the checks below would add one
    // for each required lump.
    if (map.marker + 1 == map.end) {
        s.problems.push_back("a map marker with no lumps after it");
        return s;
    }
    if (map.format == MapFormat::kUdmf) {
        if (MapLump(dir, map, "ENDMAP") < 0) {
            s.problems.push_back("no ENDMAP lump after TEXTMAP");
        }
    } else {
        // rfind with position 0 tests the start of the word, so both "extended" and "extended+GL"
        // match.
        CheckBinaryLumps(dir, map, s.nodes.rfind("extended", 0) == 0, s.problems);
    }
    if (map.format == MapFormat::kUdmf) {
        ReadMapRecords(dir, bytes, map, scratch, false);
        const MapRecords &r = scratch;
        // The problems are copied out because scratch is cleared when the next text map is read.
        s.problems.insert(s.problems.end(), r.problems.begin(), r.problems.end());
        s.things = static_cast<long>(r.things.size());
        s.lines = static_cast<long>(r.lines.size());
        s.sides = static_cast<long>(r.sides.size());
        s.vertexes = static_cast<long>(r.vertexes.size());
        s.sectors = static_cast<long>(r.sectors.size());
        CheckReferences(
            s.vertexes, s.lines, s.sides, s.sectors,
            [&r](long i) { return r.lines[static_cast<std::size_t>(i)]; },
            [&r](long i) { return r.sides[static_cast<std::size_t>(i)].sector; }, s.problems);
        return s;
    }
    // A binary map's counts are its lumps' sizes; its references are read from the lumps in
    // place, which is all a summary needs of them.
    const bool hexen = map.format == MapFormat::kHexen;
    const std::size_t lineSize = hexen ? kHexenLine : kDoomLine, sides = hexen ? 12 : 10;
    // Each lump is asked for once, so a lump past the end of the file is reported once. It then
    // counts as empty: if that is VERTEXES, every linedef is also reported as naming a vertex out
    // of range.
    const auto lumpOf = [&](std::string_view name) {
        return MapBytes(dir, bytes, map, name, &s.problems);
    };
    const auto l = lumpOf("LINEDEFS"), sd = lumpOf("SIDEDEFS");
    s.things = static_cast<long>(lumpOf("THINGS").size() / (hexen ? kHexenThing : kDoomThing));
    s.lines = static_cast<long>(l.size() / lineSize);
    s.sides = static_cast<long>(sd.size() / kSide);
    s.vertexes = static_cast<long>(lumpOf("VERTEXES").size() / kVertex);
    s.sectors = static_cast<long>(lumpOf("SECTORS").size() / kSector);
    CheckReferences(
        s.vertexes, s.lines, s.sides, s.sectors,
        [&](long i) {
            const std::size_t at = static_cast<std::size_t>(i) * lineSize;
            const long right = subs::LoadU16(l, at + sides),
                       left = subs::LoadU16(l, at + sides + 2);
            // Flags and special are left at 0 because CheckReferences looks only at the vertexes
            // and sides.
            return MapRecords::Line{subs::LoadU16(l, at),          subs::LoadU16(l, at + 2),   0, 0,
                                    right == kNoSide ? -1 : right, left == kNoSide ? -1 : left};
        },
        [&](long i) {
            return static_cast<long>(subs::LoadU16(sd, static_cast<std::size_t>(i) * kSide + 28));
        },
        s.problems);
    return s;
}

} // namespace

// Prints one row per map with its problems right below, then the totals. The result is the number
// of problems over all maps, 0 when there are none.
int PrintMaps(const wdir::WadDir &dir, const WadBytes &bytes) {
    const std::vector<MapSpan> maps = FindMaps(dir);
    std::printf(
        "map      format  things linedefs sidedefs vertexes  sectors nodes          bytes\n");
    int problems = 0;
    MapRecords scratch;
    for (const MapSpan &m : maps) {
        const Summary s = Summarise(dir, bytes, m, scratch);
        const std::string name = EntryName(dir.dirp[m.marker]);
        // The nodes column is 11 wide to fit the longest word, "extended+GL".
        std::printf("%-8s %-6s %7ld %8ld %8ld %8ld %8ld %-11s %8lld\n", name.c_str(),
                    FormatWord(m.format), s.things, s.lines, s.sides, s.vertexes, s.sectors,
                    s.nodes.c_str(), s.size);
        // Each problem line starts with the map's name, so it still makes sense when filtered out
        // of the table.
        for (const std::string &p : s.problems) {
            std::printf("%s: %s\n", name.c_str(), p.c_str());
        }
        problems += static_cast<int>(s.problems.size());
    }
    std::printf("%zu %s, %d %s\n", maps.size(), maps.size() == 1 ? "map" : "maps", problems,
                problems == 1 ? "problem" : "problems");
    return problems;
}

namespace {

// The thing types of Doom and Doom II that mappers ask for by name, under the names editors and
// ports give them (their class names), with a few the players use.
struct ThingName {
    const char *name;
    long type;
};
// Two names may share a type, as Fatso and Mancubus do with 67, but a name should appear once:
// PrintUses goes through the whole table, and a later match would replace an earlier one. The
// names are compared without regard to case.
constexpr ThingName kThingNames[] = {
    {"Player1Start", 1},      {"Player2Start", 2},
    {"Player3Start", 3},      {"Player4Start", 4},
    {"DeathmatchStart", 11},  {"TeleportDest", 14},
    {"ZombieMan", 3004},      {"ShotgunGuy", 9},
    {"ChaingunGuy", 65},      {"Chaingunner", 65},
    {"DoomImp", 3001},        {"Imp", 3001},
    {"Demon", 3002},          {"Spectre", 58},
    {"LostSoul", 3006},       {"Cacodemon", 3005},
    {"HellKnight", 69},       {"BaronOfHell", 3003},
    {"Arachnotron", 68},      {"PainElemental", 71},
    {"Revenant", 66},         {"Fatso", 67},
    {"Mancubus", 67},         {"Archvile", 64},
    {"Cyberdemon", 16},       {"SpiderMastermind", 7},
    {"WolfensteinSS", 84},    {"CommanderKeen", 72},
    {"BossBrain", 88},        {"BossEye", 89},
    {"BossTarget", 87},       {"Shotgun", 2001},
    {"SuperShotgun", 82},     {"Chaingun", 2002},
    {"RocketLauncher", 2003}, {"PlasmaRifle", 2004},
    {"Chainsaw", 2005},       {"BFG9000", 2006},
    {"Clip", 2007},           {"ClipBox", 2048},
    {"Shell", 2008},          {"ShellBox", 2049},
    {"RocketAmmo", 2010},     {"RocketBox", 2046},
    {"Cell", 2047},           {"CellPack", 17},
    {"Backpack", 8},          {"Stimpack", 2011},
    {"Medikit", 2012},        {"HealthBonus", 2014},
    {"ArmorBonus", 2015},     {"GreenArmor", 2018},
    {"BlueArmor", 2019},      {"Soulsphere", 2013},
    {"Megasphere", 83},       {"InvulnerabilitySphere", 2022},
    {"Berserk", 2023},        {"BlurSphere", 2024},
    {"RadSuit", 2025},        {"Allmap", 2026},
    {"Infrared", 2045},       {"BlueCard", 5},
    {"BlueSkull", 40},        {"RedCard", 13},
    {"RedSkull", 38},         {"YellowCard", 6},
    {"YellowSkull", 39},      {"ExplosiveBarrel", 2035},
};

} // namespace

int PrintUses(const wdir::WadDir &dir, const WadBytes &bytes, const std::string &name) {
    const std::string want = Upper(name);
    // A number names a thing type, and so do the names of the table; any other name is a
    // texture or flat.
    char *end = nullptr;
    long type = std::strtol(name.c_str(), &end, 10);
    // The whole name must be used up by strtol, so "3004" is a number and "3004x" is a texture or
    // flat. The test for an empty name is needed because end would then point at the final NUL as
    // well. A texture whose name is all digits is therefore taken as a thing type.
    bool isNumber = !name.empty() && end != nullptr && *end == '\0';
    std::string what = isNumber ? "thing type " + name : want;
    for (const ThingName &t : kThingNames) {
        // The table goes before textures: "imp" searches for type 3001, even if a texture has that
        // name.
        if (Upper(t.name) == want) {
            type = t.type;
            isNumber = true;
            what = "thing type " + std::to_string(t.type) + " (" + t.name + ")";
        }
    }
    int total = 0;
    MapRecords r; // reused from map to map
    for (const MapSpan &m : FindMaps(dir)) {
        const std::string map = EntryName(dir.dirp[m.marker]);
        ReadMapRecords(dir, bytes, m, r);
        int n = 0;
        // Prints one use and counts it. The parameter what is the kind of record and hides the
        // outer what, which describes the thing searched for.
        const auto use = [&](const char *what, std::size_t i, const char *part,
                             const std::string &value) {
            std::printf("%s %s %zu %s %s\n", map.c_str(), what, i, part, value.c_str());
            ++n;
        };
        if (!isNumber) {
            for (std::size_t i = 0; i < r.sectors.size(); ++i) {
                // Binary names are kept as the file has them, so they are raised here to match
                // want. A sector with the same flat on floor and ceiling gives two uses.
                if (Upper(r.sectors[i].floor) == want) {
                    use("sector", i, "floor", r.sectors[i].floor);
                }
                if (Upper(r.sectors[i].ceiling) == want) {
                    use("sector", i, "ceiling", r.sectors[i].ceiling);
                }
            }
            for (std::size_t i = 0; i < r.sides.size(); ++i) {
                const MapRecords::Side &s = r.sides[i];
                // The name "-" is matched like any other, so searching for it lists the sidedef
                // parts that have no texture.
                if (Upper(s.upper) == want) {
                    use("sidedef", i, "upper", s.upper);
                }
                if (Upper(s.middle) == want) {
                    use("sidedef", i, "middle", s.middle);
                }
                if (Upper(s.lower) == want) {
                    use("sidedef", i, "lower", s.lower);
                }
            }
        } else {
            for (std::size_t i = 0; i < r.things.size(); ++i) {
                if (r.things[i].type == type) {
                    // Coordinates are doubles because text maps may use fractions; %g prints whole
                    // ones without a decimal point and keeps six significant digits.
                    std::printf("%s thing %zu type %ld at (%g, %g)\n", map.c_str(), i,
                                r.things[i].type, r.things[i].x, r.things[i].y);
                    ++n;
                }
            }
        }
        // Maps without a use print nothing, while the total below is printed even when it is 0.
        if (n != 0) {
            std::printf("%s: %d %s of %s\n", map.c_str(), n, n == 1 ? "use" : "uses", what.c_str());
        }
        total += n;
    }
    std::printf("%d %s of %s\n", total, total == 1 ? "use" : "uses", what.c_str());
    // Finding no use is not a failure, so the result is 0 either way.
    return 0;
}

} // namespace wadinfo
