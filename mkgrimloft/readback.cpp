// Reading a written board back before it may replace anything: the WAD whole, the map's lumps
// sound, the nodes there when built, and the level one grimloft deals onto.
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "mkgrimloft/mkgrimloft.hpp"
#include "randomizer/randomizer.hpp"
#include "subs/maprecords.hpp"
#include "subs/options.hpp"
#include "wdir/records.hpp"
#include "wdir/wadfile.hpp"

namespace mkgrimloft {

namespace {

using Bytes = std::vector<std::uint8_t>;

// The ten lumps after a map's marker in the order the board writes them, with their record
// sizes; 1 for lumps of bytes.
struct MapLumpKind {
    const char *name;
    std::size_t record;
    bool records; // one of the five the board's records live in: never empty
};
constexpr MapLumpKind kMapLumps[] = {
    {"THINGS", subs::kThingSize, true},
    {"LINEDEFS", subs::kLinedefSize, true},
    {"SIDEDEFS", subs::kSidedefSize, true},
    {"VERTEXES", subs::kVertexSize, true},
    {"SEGS", 12, false},
    {"SSECTORS", 4, false},
    {"NODES", 28, false},
    {"SECTORS", subs::kSectorSize, true},
    {"REJECT", 1, false},
    {"BLOCKMAP", 2, false},
};
constexpr int kMapLumpCount = sizeof kMapLumps / sizeof kMapLumps[0];

std::string EntryName(const wdir::DirEntry &e) {
    return std::string(e.name, strnlen(e.name, sizeof e.name));
}

std::string Num(std::uint64_t n) { return std::to_string(n); }

// A lump's name as the directory stores it after reading: its first 8 characters, upper-cased.
std::string UpperName(const std::string &name) {
    std::string upper = name.substr(0, std::min<std::size_t>(name.size(), 8));
    for (char &ch : upper) {
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    }
    return upper;
}

// Why the map's lumps as read back are not the ones written (with nodes, as the node builder
// leaves them), or "". The builder renumbers the vertices, and with them the lines' vertex
// numbers, and may add vertices; every other record stays as written, and every line still runs
// between the points it was written with.
std::string ChangedRecords(const Bytes (&now)[kMapLumpCount], const std::vector<Lump> &written,
                           bool nodes) {
    const auto was = [&](int k) -> const Bytes & {
        return written[static_cast<std::size_t>(1 + k)].data;
    };
    for (const int k : {0, 2, 7}) {
        if (now[k] != was(k)) {
            return std::string(kMapLumps[k].name) + " is not as written";
        }
    }
    if (!nodes) {
        return now[1] == was(1) && now[3] == was(3) ? "" : "LINEDEFS or VERTEXES is not as written";
    }
    const Bytes &lines = now[1], &oldLines = was(1), &points = now[3], &oldPoints = was(3);
    if (points.size() < oldPoints.size()) {
        return "VERTEXES holds " + Num(points.size() / subs::kVertexSize) + " vertices where " +
               Num(oldPoints.size() / subs::kVertexSize) + " were written";
    }
    if (lines.size() != oldLines.size()) {
        return "LINEDEFS is not as written";
    }
    const auto point = [](const Bytes &vertices, std::uint16_t v, std::uint32_t *xy) {
        if ((static_cast<std::size_t>(v) + 1) * subs::kVertexSize > vertices.size()) {
            return false;
        }
        *xy = subs::LoadU32(vertices, static_cast<std::size_t>(v) * subs::kVertexSize);
        return true;
    };
    for (std::size_t at = 0; at + subs::kLinedefSize <= lines.size(); at += subs::kLinedefSize) {
        // Flags, special, tag and sides, bytes 4 to 13, as written.
        if (!std::equal(lines.begin() + static_cast<std::ptrdiff_t>(at + 4),
                        lines.begin() + static_cast<std::ptrdiff_t>(at + subs::kLinedefSize),
                        oldLines.begin() + static_cast<std::ptrdiff_t>(at + 4))) {
            return "linedef " + Num(at / subs::kLinedefSize) + " is not as written";
        }
        for (const std::size_t end : {std::size_t{0}, std::size_t{2}}) {
            std::uint32_t xy = 0, oldXy = 0;
            if (!point(points, subs::LoadU16(lines, at + end), &xy) ||
                !point(oldPoints, subs::LoadU16(oldLines, at + end), &oldXy) || xy != oldXy) {
                return "linedef " + Num(at / subs::kLinedefSize) +
                       " no longer runs between the vertices it was written with";
            }
        }
    }
    return "";
}

// Why the node lumps cannot be the nodes of a map of these counts, or "": every number in them
// must lead to a record that exists.
std::string ImplausibleNodes(const Bytes (&now)[kMapLumpCount]) {
    const std::size_t vertices = now[3].size() / subs::kVertexSize;
    const std::size_t lines = now[1].size() / subs::kLinedefSize;
    const Bytes &segs = now[4], &subsectors = now[5], &nodes = now[6], &blockmap = now[9];
    const std::size_t nsegs = segs.size() / 12, nsubsectors = subsectors.size() / 4;
    const std::size_t nnodes = nodes.size() / 28;
    for (std::size_t i = 0; i < nsegs; ++i) {
        if (subs::LoadU16(segs, 12 * i) >= vertices ||
            subs::LoadU16(segs, 12 * i + 2) >= vertices ||
            subs::LoadU16(segs, 12 * i + 6) >= lines || subs::LoadU16(segs, 12 * i + 8) > 1) {
            return "its SEGS lump is garbled (seg " + Num(i) + ")";
        }
    }
    for (std::size_t i = 0; i < nsubsectors; ++i) {
        const std::size_t count = subs::LoadU16(subsectors, 4 * i);
        if (count == 0 || subs::LoadU16(subsectors, 4 * i + 2) + count > nsegs) {
            return "its SSECTORS lump is garbled (subsector " + Num(i) + ")";
        }
    }
    if (nnodes + 1 != nsubsectors) {
        return "its NODES lump holds " + Num(nnodes) + " nodes for " + Num(nsubsectors) +
               " subsectors";
    }
    for (std::size_t i = 0; i < nnodes; ++i) {
        for (const std::size_t child : {std::size_t{24}, std::size_t{26}}) {
            const std::uint16_t c = subs::LoadU16(nodes, 28 * i + child);
            if ((c & 0x8000) != 0 ? (c & 0x7FFFu) >= nsubsectors : c >= nnodes) {
                return "its NODES lump is garbled (node " + Num(i) + ")";
            }
        }
    }
    const std::size_t columns = blockmap.size() >= 8 ? subs::LoadU16(blockmap, 4) : 0;
    const std::size_t rows = blockmap.size() >= 8 ? subs::LoadU16(blockmap, 6) : 0;
    if (columns == 0 || rows == 0 || blockmap.size() < 8 + 2 * columns * rows) {
        return "its BLOCKMAP lump is garbled (its header)";
    }
    for (std::size_t i = 0; i < columns * rows; ++i) {
        if (2 * static_cast<std::size_t>(subs::LoadU16(blockmap, 8 + 2 * i)) + 2 >
            blockmap.size()) {
            return "its BLOCKMAP lump is garbled (block " + Num(i) + ")";
        }
    }
    return "";
}

// Two linedefs of the map read back that meet anywhere but at an end both have there (a
// crossing, an end on the other's run, or a stretch along it), as "linedefs A and B cross"; ""
// when none do. Ends are compared by position, as the node builder may renumber vertices. A line
// whose vertices the lump lacks, or of no length, is left to grimloft's checks. The lines are
// sorted into a grid of cells, and only lines that share a cell are compared.
std::string CrossingLines(const Bytes &lines, const Bytes &vertices) {
    struct Segment {
        std::int64_t x1, y1, x2, y2;
        std::size_t line;
    };
    std::vector<Segment> segments;
    const std::size_t nvertices = vertices.size() / subs::kVertexSize;
    for (std::size_t i = 0; i < lines.size() / subs::kLinedefSize; ++i) {
        const subs::MapLinedef l = subs::LoadLinedef(lines, i);
        const auto start = static_cast<std::uint16_t>(l.startvertex);
        const auto end = static_cast<std::uint16_t>(l.endvertex);
        if (start >= nvertices || end >= nvertices) {
            continue;
        }
        const subs::MapVertex u = subs::LoadVertex(vertices, start);
        const subs::MapVertex v = subs::LoadVertex(vertices, end);
        if (u.x != v.x || u.y != v.y) {
            segments.push_back({u.x, u.y, v.x, v.y, i});
        }
    }
    if (segments.size() < 2) {
        return "";
    }
    std::int64_t left = INT64_MAX, bottom = INT64_MAX, right = INT64_MIN, top = INT64_MIN;
    for (const Segment &s : segments) {
        left = std::min({left, s.x1, s.x2});
        right = std::max({right, s.x1, s.x2});
        bottom = std::min({bottom, s.y1, s.y2});
        top = std::max({top, s.y1, s.y2});
    }
    // Cells of at least 64 units, and no more than 256 a side whatever the map's extent.
    constexpr std::int64_t kMaxCells = 256;
    const std::int64_t cell =
        std::max<std::int64_t>(64, (std::max(right - left, top - bottom) + kMaxCells) / kMaxCells);
    const std::int64_t columns = (right - left) / cell + 1, rows = (top - bottom) / cell + 1;
    std::vector<std::vector<std::size_t>> grid(static_cast<std::size_t>(columns * rows));
    for (std::size_t k = 0; k < segments.size(); ++k) {
        const Segment &s = segments[k];
        for (std::int64_t cy = (std::min(s.y1, s.y2) - bottom) / cell;
             cy <= (std::max(s.y1, s.y2) - bottom) / cell; ++cy) {
            for (std::int64_t cx = (std::min(s.x1, s.x2) - left) / cell;
                 cx <= (std::max(s.x1, s.x2) - left) / cell; ++cx) {
                grid[static_cast<std::size_t>(cy * columns + cx)].push_back(k);
            }
        }
    }
    // The sign of the turn from a to b to c: 1 left, -1 right, 0 on one line.
    const auto turn = [](std::int64_t ax, std::int64_t ay, std::int64_t bx, std::int64_t by,
                         std::int64_t cx, std::int64_t cy) {
        const std::int64_t cross = (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
        return cross > 0 ? 1 : cross < 0 ? -1 : 0;
    };
    const auto meet = [&turn](const Segment &a, const Segment &b) {
        const int d1 = turn(b.x1, b.y1, b.x2, b.y2, a.x1, a.y1);
        const int d2 = turn(b.x1, b.y1, b.x2, b.y2, a.x2, a.y2);
        const int d3 = turn(a.x1, a.y1, a.x2, a.y2, b.x1, b.y1);
        const int d4 = turn(a.x1, a.y1, a.x2, a.y2, b.x2, b.y2);
        if (d1 * d2 > 0 || d3 * d4 > 0) {
            return false; // one lies wholly on one side of the other
        }
        if (d1 == 0 && d2 == 0) {
            // Along one line: they meet where their spans overlap by more than a point.
            const bool alongX = a.x1 != a.x2;
            const auto lo = [alongX](const Segment &s) {
                return alongX ? std::min(s.x1, s.x2) : std::min(s.y1, s.y2);
            };
            const auto hi = [alongX](const Segment &s) {
                return alongX ? std::max(s.x1, s.x2) : std::max(s.y1, s.y2);
            };
            return std::min(hi(a), hi(b)) > std::max(lo(a), lo(b));
        }
        // At one point: allowed only when it is an end of both.
        const auto at = [](std::int64_t x, std::int64_t y, const Segment &s) {
            return (x == s.x1 && y == s.y1) || (x == s.x2 && y == s.y2);
        };
        return !at(a.x1, a.y1, b) && !at(a.x2, a.y2, b);
    };
    for (const std::vector<std::size_t> &inCell : grid) {
        for (std::size_t i = 0; i < inCell.size(); ++i) {
            for (std::size_t j = i + 1; j < inCell.size(); ++j) {
                const Segment &a = segments[inCell[i]], &b = segments[inCell[j]];
                if (meet(a, b)) {
                    return "linedefs " + Num(std::min(a.line, b.line)) + " and " +
                           Num(std::max(a.line, b.line)) + " cross";
                }
            }
        }
    }
    return "";
}

} // namespace

std::string DamageInBoard(const std::string &path, const std::vector<Lump> &written, bool nodes) {
    // The toolkit's opener checks the header and that the whole directory lies in the file
    // before it reads a claimed count.
    wdir::WadFile file;
    if (file.Open(path, wdir::OpenMode::kRead).status != subs::kExitOk) {
        return file.Why();
    }
    std::FILE *const f = file.Stream();
    const wdir::WadHeader &header = file.Header();
    const wdir::WadDir &dir = *file.Dir().Record();
    const auto size = static_cast<std::uint64_t>(file.Size());
    if (std::memcmp(header.magic, "PWAD", 4) != 0) {
        return "its header is not a PWAD header";
    }
    if (static_cast<std::uint32_t>(header.diroffset) < wdir::kHeaderSize && dir.nentries > 0) {
        return "its directory begins inside its header";
    }
    for (int i = 0; i < dir.nentries; ++i) {
        const std::uint64_t at = static_cast<std::uint32_t>(dir.dirp[i].offset);
        const std::uint64_t length = static_cast<std::uint32_t>(dir.dirp[i].length);
        if (at + length > size) {
            return "lump " + EntryName(dir.dirp[i]) + " (entry " + Num(static_cast<unsigned>(i)) +
                   ") lies outside the file";
        }
    }

    // The map: its marker first, the ten lumps after it in order, of whole records.
    const std::string map = written.empty() ? "" : written.front().name;
    if (dir.nentries < 1 + kMapLumpCount || EntryName(dir.dirp[0]) != map) {
        return "it does not begin with the map " + map + " and its ten lumps";
    }
    std::uint64_t lengths[kMapLumpCount] = {};
    Bytes mapData[kMapLumpCount];
    for (int k = 0; k < kMapLumpCount; ++k) {
        const wdir::DirEntry &e = dir.dirp[1 + k];
        const MapLumpKind &kind = kMapLumps[k];
        lengths[k] = static_cast<std::uint32_t>(e.length);
        if (EntryName(e) != kind.name) {
            return "entry " + Num(static_cast<unsigned>(1 + k)) + " is " + EntryName(e) +
                   " where the map's " + kind.name + " belongs";
        }
        if (lengths[k] % kind.record != 0 || (kind.records && lengths[k] == 0)) {
            return std::string(kind.name) + " holds " + Num(lengths[k]) +
                   " bytes, not a whole number of records";
        }
        // The node builder renumbers the vertices, but every other record stays as written.
        if (kind.records && k != 3 && written.size() > static_cast<std::size_t>(1 + k) &&
            lengths[k] != written[static_cast<std::size_t>(1 + k)].data.size()) {
            return std::string(kind.name) + " holds " + Num(lengths[k]) + " bytes where " +
                   Num(written[static_cast<std::size_t>(1 + k)].data.size()) + " were written";
        }
        mapData[k].resize(static_cast<std::size_t>(lengths[k]));
        if (!mapData[k].empty() &&
            (fseeko(f, static_cast<off_t>(static_cast<std::uint32_t>(e.offset)), SEEK_SET) != 0 ||
             std::fread(mapData[k].data(), 1, mapData[k].size(), f) != mapData[k].size())) {
            return "lump " + EntryName(e) + " cannot be read back";
        }
    }
    if (written.size() > static_cast<std::size_t>(kMapLumpCount)) {
        if (const std::string changed = ChangedRecords(mapData, written, nodes); !changed.empty()) {
            return changed;
        }
    }
    // A builder's slip that no later check sees: grimloft deals on it, and engines draw it wrong.
    if (const std::string crossing = CrossingLines(mapData[1], mapData[3]); !crossing.empty()) {
        return crossing;
    }
    if (nodes) {
        for (const int k : {4, 5, 6, 9}) {
            if (lengths[k] == 0) {
                return std::string("its ") + kMapLumps[k].name + " lump is empty";
            }
        }
        const std::uint64_t sectors = lengths[7] / subs::kSectorSize;
        if (lengths[8] != (sectors * sectors + 7) / 8) {
            return "its REJECT lump holds " + Num(lengths[8]) + " bytes, not the " +
                   Num((sectors * sectors + 7) / 8) + " its " + Num(sectors) + " sectors need";
        }
        if (const std::string nodesWrong = ImplausibleNodes(mapData); !nodesWrong.empty()) {
            return nodesWrong;
        }
    }

    // Every other lump exactly as written, in order: the builder copies them.
    const std::size_t mapEntries = 1 + kMapLumpCount;
    if (static_cast<std::size_t>(dir.nentries) != written.size()) {
        return "it has " + Num(static_cast<unsigned>(dir.nentries)) + " lumps where " +
               Num(written.size()) + " were written";
    }
    for (std::size_t i = mapEntries; i < written.size(); ++i) {
        const wdir::DirEntry &e = dir.dirp[i];
        Bytes data(static_cast<std::uint32_t>(e.length));
        const bool read =
            fseeko(f, static_cast<off_t>(static_cast<std::uint32_t>(e.offset)), SEEK_SET) == 0 &&
            (data.empty() || std::fread(data.data(), 1, data.size(), f) == data.size());
        if (!read) {
            return "lump " + EntryName(e) + " cannot be read back";
        }
        if (EntryName(e) != UpperName(written[i].name) || data != written[i].data) {
            return "lump " + Num(i) + " is not the " + written[i].name + " that was written";
        }
    }

    // Last, the level as grimloft will see it, through grimloft's own loading and analysis.
    const auto loaded = randomizer::LoadMapLumps(f, header, dir, 0, path.c_str(), map.c_str());
    if (!loaded.ok()) {
        return "grimloft would not take it as a board: " + loaded.problem.detail;
    }
    const randomizer::MapLumps &lumps = loaded.value.lumps;
    if (const auto analysed = randomizer::AnalyseBoard(lumps); !analysed.ok()) {
        return "grimloft would not take it as a board: " + analysed.problem.detail;
    }
    // The count panel shows a count until the first deal writes the one dealt.
    if (const int panel = lumps.countPanel; panel >= 0) {
        const subs::MapSidedef side =
            subs::LoadSidedef(lumps.Sidedefs, static_cast<std::size_t>(panel));
        const std::string shown(side.middletex, strnlen(side.middletex, sizeof side.middletex));
        bool count = false;
        for (int n = 1; n <= randomizer::kMaxCybers; ++n) {
            count = count || shown == randomizer::CountPanelTexture(n);
        }
        if (!count) {
            return "its count panel, sidedef " + Num(static_cast<unsigned>(panel)) + ", shows " +
                   shown + ", no count";
        }
    }
    return "";
}

} // namespace mkgrimloft
