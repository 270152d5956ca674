// A WAD's bytes as one mapped view, lump names, and its maps found by the lumps after a marker.
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "subs/bytes.hpp"
#include "wadinfo/mappers.hpp"
#include "wdir/classify.hpp"
#include "wdir/name_word.hpp"

namespace wadinfo {

WadBytes::~WadBytes() {
    if (map_.base != nullptr) {
        subs::UnmapFile(&map_);
        subs::EndExitOnBusError();
    }
}

bool WadBytes::Open(std::FILE *st, std::int64_t size, const std::string &shown) {
    if (map_.base != nullptr) {
        subs::UnmapFile(&map_);
        subs::EndExitOnBusError();
    }
    bytes_ = {};
    if (st == nullptr || size <= 0) {
        return size == 0;
    }
    if (subs::MapFilePrivate(st, 0, static_cast<std::size_t>(size), &map_) != 0) {
        return false;
    }
    bytes_ = {map_.at, static_cast<std::size_t>(size)};
    subs::ExitOnBusError(shown + ": the file was cut short while its lumps were read (another "
                                 "program is writing it)");
    return true;
}

bool WadBytes::Holds(const wdir::DirEntry &e) const {
    if (e.length == 0) {
        return true;
    }
    // Offsets and lengths are claims of the directory: checked in 64 bits against the file.
    const std::int64_t at = e.offset, n = e.length;
    return at >= 0 && n > 0 && at + n <= static_cast<std::int64_t>(bytes_.size());
}

std::span<const std::uint8_t> WadBytes::Lump(const wdir::DirEntry &e) const {
    if (e.length == 0 || !Holds(e)) {
        return {};
    }
    return bytes_.subspan(static_cast<std::size_t>(e.offset), static_cast<std::size_t>(e.length));
}

std::string EntryName(const wdir::DirEntry &e) {
    std::size_t n = 0;
    while (n < 8 && e.name[n] != '\0') {
        ++n;
    }
    return std::string(e.name, n);
}

bool NameIs(const wdir::DirEntry &e, std::string_view name) {
    if (name.size() > 8) {
        return false;
    }
    for (std::size_t i = 0; i < 8; ++i) {
        const char a = i < name.size() ? name[i] : '\0';
        if (std::toupper(static_cast<unsigned char>(e.name[i])) !=
            std::toupper(static_cast<unsigned char>(a))) {
            return false;
        }
        if (a == '\0') {
            return true;
        }
    }
    return true;
}

const char *FormatWord(MapFormat f) {
    switch (f) {
    case MapFormat::kHexen:
        return "Hexen";
    case MapFormat::kUdmf:
        return "UDMF";
    case MapFormat::kDoom:
        break;
    }
    return "Doom";
}

namespace {

// The lumps a binary map may hold after its marker, in the order engines expect them.
constexpr std::string_view kBinaryLumps[] = {"THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES",
                                             "SEGS",   "SSECTORS", "NODES",    "SECTORS",
                                             "REJECT", "BLOCKMAP", "BEHAVIOR", "SCRIPTS"};
// The lumps of a GL node builder, after a GL_ marker.
constexpr std::string_view kGlLumps[] = {"GL_VERT", "GL_SEGS", "GL_SSECT", "GL_NODES", "GL_PVS"};

bool IsBinaryMapLump(const wdir::DirEntry &e) {
    return std::any_of(std::begin(kBinaryLumps), std::end(kBinaryLumps),
                       [&e](std::string_view n) { return NameIs(e, n); });
}
bool IsGlLump(const wdir::DirEntry &e) {
    return std::any_of(std::begin(kGlLumps), std::end(kGlLumps),
                       [&e](std::string_view n) { return NameIs(e, n); });
}

// Every entry is tested: the names as words, compared at once.
bool StartsMap(const wdir::WadDir &dir, int i) {
    // THINGS, LINEDEFS and TEXTMAP begin with THIN, LINE or TEXT (upper case, as the directory
    // reader leaves every name): four bytes settle most entries at once.
    const std::uint32_t head =
        i + 1 < dir.nentries
            ? subs::LoadU32(
                  std::span(reinterpret_cast<const std::uint8_t *>(dir.dirp[i + 1].name), 8), 0)
            : 0;
    constexpr auto Head = [](const char *t) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(t[0])) |
               static_cast<std::uint32_t>(static_cast<unsigned char>(t[1])) << 8 |
               static_cast<std::uint32_t>(static_cast<unsigned char>(t[2])) << 16 |
               static_cast<std::uint32_t>(static_cast<unsigned char>(t[3])) << 24;
    };
    if (head == Head("THIN") || head == Head("LINE") || head == Head("TEXT")) {
        using namespace wdir::word;
        static constexpr std::uint64_t kThings = MakeKey("THINGS").word,
                                       kLinedefs = MakeKey("LINEDEFS").word,
                                       kTextmap = MakeKey("TEXTMAP").word;
        const std::uint64_t next = Upper(BeforeNul(subs::Load64(dir.dirp[i + 1].name)));
        if (next == kThings || next == kLinedefs || next == kTextmap) {
            return true;
        }
    }
    // Map names begin with E or M: most entries are settled by their first letter.
    const char c = static_cast<char>(dir.dirp[i].name[0] & ~0x20);
    return dir.dirp[i].length == 0 && (c == 'E' || c == 'M') && wdir::IsMapName(&dir.dirp[i]) != 0;
}

} // namespace

bool MapAt(const wdir::WadDir &dir, int i, MapSpan *map) {
    if (!StartsMap(dir, i) || IsBinaryMapLump(dir.dirp[i])) {
        return false;
    }
    MapSpan m;
    m.marker = i;
    int j = i + 1;
    if (j < dir.nentries && NameIs(dir.dirp[j], "TEXTMAP")) {
        // A text map runs to its ENDMAP; without one, to the next map's marker.
        m.format = MapFormat::kUdmf;
        while (j < dir.nentries && !NameIs(dir.dirp[j], "ENDMAP") &&
               !(j > i + 1 && StartsMap(dir, j))) {
            ++j;
        }
        if (j < dir.nentries && NameIs(dir.dirp[j], "ENDMAP")) {
            ++j;
        }
    } else {
        while (j < dir.nentries && IsBinaryMapLump(dir.dirp[j])) {
            if (NameIs(dir.dirp[j], "BEHAVIOR")) {
                m.format = MapFormat::kHexen;
            }
            ++j;
        }
    }
    // GL nodes stand after the map under GL_ and the map's name (GL_LEVEL when the name is
    // longer than five characters).
    if (j < dir.nentries) {
        const std::string name = EntryName(dir.dirp[i]);
        if (NameIs(dir.dirp[j], "GL_" + name) ||
            (name.size() > 5 && NameIs(dir.dirp[j], "GL_LEVEL"))) {
            m.glMarker = j++;
            while (j < dir.nentries && IsGlLump(dir.dirp[j])) {
                ++j;
            }
        }
    }
    m.end = j;
    *map = m;
    return true;
}

std::vector<MapSpan> FindMaps(const wdir::WadDir &dir) {
    std::vector<MapSpan> maps;
    MapSpan m;
    for (int i = 0; i < dir.nentries;) {
        if (MapAt(dir, i, &m)) {
            maps.push_back(m);
            i = m.end;
        } else {
            ++i;
        }
    }
    return maps;
}

int MapLump(const wdir::WadDir &dir, const MapSpan &map, std::string_view lump) {
    for (int i = map.marker + 1; i < map.end; ++i) {
        if (NameIs(dir.dirp[i], lump)) {
            return i;
        }
    }
    return -1;
}

} // namespace wadinfo
