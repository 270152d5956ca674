// The WAD writer: a whole WAD built from lumps in memory, and its bytes written to a file.
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "subs/bytes.hpp"
#include "wdir/records.hpp"
#include "wdir/writer.hpp"

namespace wdir {

std::vector<std::uint8_t> BuildWad(const std::vector<Lump> &lumps, const char *magic) {
    std::vector<std::uint8_t> wad(kHeaderSize, 0);
    for (std::size_t i = 0; i < 4; ++i) {
        wad[i] = static_cast<std::uint8_t>(magic[i]);
    }
    subs::Store32(wad, 4, static_cast<std::uint32_t>(lumps.size()));
    std::vector<std::uint8_t> dir;
    dir.reserve(kDirEntrySize * lumps.size());
    for (const Lump &l : lumps) {
        // An empty lump points at the current end, as WAD writers commonly do.
        subs::Append32(dir, static_cast<std::uint32_t>(wad.size()));
        subs::Append32(dir, static_cast<std::uint32_t>(l.data.size()));
        subs::AppendName(dir, l.name);
        wad.insert(wad.end(), l.data.begin(), l.data.end());
    }
    // The directory goes last, so its offset is known only once the lumps are placed.
    subs::Store32(wad, 8, static_cast<std::uint32_t>(wad.size()));
    wad.insert(wad.end(), dir.begin(), dir.end());
    return wad;
}

int WriteWadFile(const std::string &path, const std::vector<std::uint8_t> &bytes) {
    std::FILE *f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
        return -1;
    }
    const bool wrote = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    const int saved = errno;
    // A failed write's errno is the one that tells why, not whatever fclose leaves.
    if (std::fclose(f) != 0 || !wrote) {
        errno = wrote ? errno : saved;
        return -1;
    }
    return 0;
}

} // namespace wdir
