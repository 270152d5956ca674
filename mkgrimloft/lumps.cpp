// The board level's records encoded as map lumps, and a WAD of lumps built and written to a file.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "mkgrimloft/mkgrimloft.hpp"

namespace mkgrimloft {

namespace {

using Bytes = std::vector<std::uint8_t>;

void Put32(Bytes &out, std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<std::uint8_t>((u >> (8 * i)) & 0xFF));
    }
}

// An 8-byte name field, NUL-padded; longer names are cut, as the format allows no more.
void PutName(Bytes &out, const std::string &name) {
    for (std::size_t i = 0; i < 8; ++i) {
        out.push_back(i < name.size() ? static_cast<std::uint8_t>(name[i]) : 0);
    }
}

void Set32(Bytes &out, std::size_t at, std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) {
        out[at + i] = static_cast<std::uint8_t>((u >> (8 * i)) & 0xFF);
    }
}

} // namespace

std::vector<Lump> MapLumps(const Level &level, const std::string &marker) {
    return {
        {marker, {}},
        {"THINGS", EncodeThings(level.things)},
        {"LINEDEFS", EncodeLinedefs(level.linedefs)},
        {"SIDEDEFS", EncodeSidedefs(level.sidedefs)},
        {"VERTEXES", EncodeVertices(level.vertices)},
        {"SEGS", {}},
        {"SSECTORS", {}},
        {"NODES", {}},
        {"SECTORS", EncodeSectors(level.sectors)},
        {"REJECT", {}},
        {"BLOCKMAP", {}},
    };
}

Bytes BuildWad(const std::vector<Lump> &lumps, const char *magic) {
    Bytes wad;
    for (int i = 0; i < 4; ++i) {
        wad.push_back(static_cast<std::uint8_t>(magic[i]));
    }
    Put32(wad, static_cast<std::int32_t>(lumps.size()));
    Put32(wad, 0); // directory offset, known once the lumps are placed
    Bytes dir;
    for (const Lump &l : lumps) {
        // An empty lump points at the current end, as WAD writers commonly do.
        Put32(dir, static_cast<std::int32_t>(wad.size()));
        Put32(dir, static_cast<std::int32_t>(l.data.size()));
        PutName(dir, l.name);
        wad.insert(wad.end(), l.data.begin(), l.data.end());
    }
    Set32(wad, 8, static_cast<std::int32_t>(wad.size()));
    wad.insert(wad.end(), dir.begin(), dir.end());
    return wad;
}

int WriteWadFile(const std::string &path, const Bytes &bytes) {
    std::FILE *f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
        return -1;
    }
    const bool wrote = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    const int saved = errno;
    if (std::fclose(f) != 0 || !wrote) {
        errno = wrote ? errno : saved;
        return -1;
    }
    return 0;
}

} // namespace mkgrimloft
