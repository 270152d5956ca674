// The board WAD file: opening and locking it, loading the map's five lumps, and writing back
// what the deal changed.
#include <strings.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "global/global.hpp"
#include "randomizer/randomizer.hpp"
#include "randomizer/report.hpp"
#include "subs/bytes.hpp"

namespace randomizer {

std::vector<std::uint8_t> Vertices, Linedefs, Sidedefs, Sectors, Things;
unsigned NumVertices, NumLinedefs, NumSidedefs, NumSectors, NumThings;

double LockWaitSeconds = 10;

namespace {

using detail::FailFile;
using detail::FailMap;
using detail::Format;
using global::pdir;
using global::phdr;
using global::pst;

struct LumpSlot {
    const char *name;
    std::size_t recordSize;
    std::vector<std::uint8_t> *buffer;
    unsigned *count;
};

// In the order an entry's name is tested against them.
const LumpSlot kLumps[5] = {
    {"VERTEXES", kVertexSize, &Vertices, &NumVertices},
    {"LINEDEFS", kLinedefSize, &Linedefs, &NumLinedefs},
    {"SIDEDEFS", kSidedefSize, &Sidedefs, &NumSidedefs},
    {"SECTORS", kSectorSize, &Sectors, &NumSectors},
    {"THINGS", kThingSize, &Things, &NumThings},
};

// The directory entry each lump was loaded from and its offset, so the write-back goes to the
// same bytes.
int loadedFrom[5] = {-1, -1, -1, -1, -1};
std::int64_t loadedAt[5];
// The lumps as read, to write back only what the deal changed.
std::vector<std::uint8_t> original[5];
std::int64_t fileSize = 0;
char loadedMap[subs::kNameSize + 1]; // the marker's name as the directory spells it

// A header or directory that does not hold: a file that is no WAD at all says so, by its first
// bytes; a damaged WAD gets the finding itself.
void FailStructure(const std::string &text) {
    std::uint8_t first[4];
    std::size_t n = 0;
    if (fseeko(pst, 0, SEEK_SET) == 0) {
        n = std::fread(first, 1, sizeof first, pst);
    }
    const std::string notAWad = wdir::NotAWadText(first, n);
    FailFile(kNotAWad, notAWad.empty() ? text : notAWad);
}

// Waits for other runs to close the file: two deals read and written at once would mix.
bool LockFile() {
    switch (subs::LockExclusive(pst, LockWaitSeconds)) {
    case subs::kLocked:
        return true;
    case subs::kBusy:
        FailFile(kFileError,
                 Format("another run holds the file; gave up after %g seconds", LockWaitSeconds));
        return false;
    case subs::kLockError:
        break;
    }
    FailFile(kFileError, Format("cannot lock: %s", std::strerror(errno)));
    return false;
}

// The map's marker: the first entry whose name agrees with map on five characters.
int FindMarker(const wdir::WadDir &dir, const char *map) {
    for (int i = 0; i < dir.nentries; ++i) {
        if (strncasecmp(dir.dirp[i].name, map, 5) == 0) {
            return i;
        }
    }
    return -1;
}

int LumpIndex(const wdir::DirEntry &e) {
    for (int k = 0; k < 5; ++k) {
        if (strncasecmp(e.name, kLumps[k].name, 8) == 0) {
            return k;
        }
    }
    return -1;
}

// The first index from on where the two equal-sized buffers differ, or their size. A deal
// changes a few hundred bytes of lumps that may hold hundreds of kilobytes, so equal stretches
// are passed over a block at a time.
std::size_t NextChange(const std::vector<std::uint8_t> &now, const std::vector<std::uint8_t> &was,
                       std::size_t from) {
    constexpr std::size_t kBlock = 64;
    while (from + kBlock <= now.size() &&
           std::memcmp(now.data() + from, was.data() + from, kBlock) == 0) {
        from += kBlock;
    }
    while (from < now.size() && now[from] == was[from]) {
        ++from;
    }
    return from;
}

} // namespace

void ReadGrimloft() {
    detail::NameInMessages(wadname, maptarg);
    errno = 0;
    pst = std::fopen(wadname, "r+b");
    if (pst == nullptr) {
        const int error = errno;
        FailFile(kFileError,
                 Format("cannot open for update: %s%s", std::strerror(error),
                        error == ENOENT ? Format(" (make one with: mkgrimloft %s)", wadname).c_str()
                                        : ""));
        return;
    }
    // Before anything is read: a run that waited must see what the run before it wrote.
    if (!LockFile()) {
        return;
    }
    // Every read is of a whole header, directory block or lump, and the deal is written as a few
    // hundred short runs at their own offsets: a stream buffer would only make each seek read a
    // block around the next run before writing it.
    std::setvbuf(pst, nullptr, _IONBF, 0);
    if (fseeko(pst, 0, SEEK_END) != 0 || (fileSize = ftello(pst)) < 0) {
        FailFile(kFileError, Format("cannot find the file's size: %s", std::strerror(errno)));
        return;
    }
    if (fileSize < static_cast<std::int64_t>(wdir::kHeaderSize)) {
        FailStructure(Format("is too short for a WAD header (%lld bytes; a header has 12)",
                             static_cast<long long>(fileSize)));
        return;
    }
    if (wdir::ReadHeader(pst, &phdr) != 0) {
        FailFile(kFileError, Format("cannot read the header: %s", std::strerror(errno)));
        return;
    }
    wdir::ReadDir(&phdr, &pdir, pst);
    if (static_cast<std::uint32_t>(pdir.nentries) != phdr.numentries) {
        FailStructure(
            Format("directory runs past the end of the file: the header claims %u entries at "
                   "offset %u, the file of %lld bytes holds %d of them",
                   phdr.numentries, static_cast<std::uint32_t>(phdr.diroffset),
                   static_cast<long long>(fileSize), pdir.nentries));
        return;
    }
    const int marker = FindMarker(pdir, maptarg);
    if (marker < 0) {
        FailFile(kNotAWad, Format("has no map %s", maptarg));
        return;
    }
    LoadMapLumps(pst, phdr, pdir, marker, wadname, maptarg);
}

void LoadMapLumps(std::FILE *st, const wdir::WadHeader &hdr, const wdir::WadDir &dir, int marker,
                  const char *file, const char *map, const ByteExtents *extents) {
    detail::NameInMessages(file, map);
    // The size of the file open now: a tool that loads maps of several files in turn must not
    // check one file's lumps against another's size.
    if (fseeko(st, 0, SEEK_END) == 0) {
        fileSize = ftello(st);
    }
    // Find each lump once in the window; check its bytes lie in the file before reading any.
    const int last = std::min(marker + 10, dir.nentries - 1);
    for (int i = marker + 1; i <= last; ++i) {
        const int k = LumpIndex(dir.dirp[i]);
        if (k < 0) {
            continue;
        }
        if (loadedFrom[k] >= 0) {
            FailMap(kNotAWad, Format("has two %s lumps (entries %d and %d)", kLumps[k].name,
                                     loadedFrom[k], i));
            return;
        }
        loadedFrom[k] = i;
        const wdir::DirEntry &e = dir.dirp[i];
        if (e.offset < 0 || e.length < 0 ||
            static_cast<std::int64_t>(e.offset) + e.length > fileSize) {
            FailMap(kNotAWad,
                    Format("%s lies outside the file (offset %d, length %d, file size %lld)",
                           kLumps[k].name, e.offset, e.length, static_cast<long long>(fileSize)));
            return;
        }
    }
    for (int k = 0; k < 5; ++k) {
        if (loadedFrom[k] < 0) {
            FailMap(kNotAWad,
                    Format("has no %s lump among the 10 entries after its marker", kLumps[k].name));
            return;
        }
    }
    // The deal must never land on the header or the directory: only a damaged file puts a
    // lump there, and writing it would wreck the whole file.
    const std::int64_t dirStart = static_cast<std::uint32_t>(hdr.diroffset);
    const std::int64_t dirEnd = dirStart + static_cast<std::int64_t>(wdir::kDirEntrySize) *
                                               static_cast<std::int64_t>(dir.nentries);
    for (int k = 0; k < 5; ++k) {
        const wdir::DirEntry &e = dir.dirp[loadedFrom[k]];
        const std::int64_t start = e.offset, end = start + e.length;
        const char *over = nullptr;
        if (e.length > 0 && start < static_cast<std::int64_t>(wdir::kHeaderSize)) {
            over = "the WAD header";
        } else if (e.length > 0 && start < dirEnd && dirStart < end) {
            over = "the directory";
        }
        if (over != nullptr) {
            FailMap(kNotAWad, Format("%s (offset %d, length %d) overlaps %s; the file looks "
                                     "damaged, and writing the deal would damage it further",
                                     kLumps[k].name, e.offset, e.length, over));
            return;
        }
    }
    // Writing a lump whose bytes another entry also uses would change that lump too. The
    // entries' extents are indexed, so that a tool loading every map of a large file does not
    // compare each map's lumps with every entry.
    ByteExtents own;
    if (extents == nullptr) {
        own = IndexExtents(dir);
        extents = &own;
    }
    for (int k = 0; k < 5; ++k) {
        const int other = SharedWith(*extents, loadedFrom[k]);
        if (other >= 0) {
            FailMap(kNotAWad,
                    Format("%s shares bytes with entry %d (%s); the WAD looks packed by an "
                           "optimiser, and writing the deal would change both",
                           kLumps[k].name, other, subs::Str8(dir.dirp[other].name)));
            return;
        }
    }
    for (int k = 0; k < 5; ++k) {
        const wdir::DirEntry &e = dir.dirp[loadedFrom[k]];
        std::vector<std::uint8_t> &buf = *kLumps[k].buffer;
        buf.resize(static_cast<std::size_t>(e.length));
        if (fseeko(st, e.offset, SEEK_SET) != 0 ||
            std::fread(buf.data(), 1, buf.size(), st) != buf.size()) {
            FailMap(kFileError, Format("cannot read %s: %s", kLumps[k].name,
                                       errno != 0 ? std::strerror(errno) : "the file ended early"));
            return;
        }
        *kLumps[k].count = static_cast<unsigned>(buf.size() / kLumps[k].recordSize);
        original[k] = buf;
        loadedAt[k] = e.offset;
    }
    std::strcpy(loadedMap, subs::Str8(dir.dirp[marker].name));
}

void LoadLumps(std::vector<std::uint8_t> vertices, std::vector<std::uint8_t> linedefs,
               std::vector<std::uint8_t> sidedefs, std::vector<std::uint8_t> sectors,
               std::vector<std::uint8_t> things) {
    ResetState();
    std::vector<std::uint8_t> *given[5] = {&vertices, &linedefs, &sidedefs, &sectors, &things};
    for (int k = 0; k < 5; ++k) {
        *kLumps[k].buffer = std::move(*given[k]);
        *kLumps[k].count = static_cast<unsigned>(kLumps[k].buffer->size() / kLumps[k].recordSize);
    }
}

std::string LoadedMapName() { return loadedMap; }

void CloseUnwritten() {
    if (pst != nullptr) {
        std::fclose(pst);
        pst = nullptr;
    }
}

WriteFn WriteBytes = [](const void *data, std::size_t n, std::FILE *st) {
    return std::fwrite(data, 1, n, st);
};

SyncFn SyncFile = subs::SyncToStorage;

int WriteGrimloft() {
    if (pst == nullptr) {
        return FirstProblem.status;
    }
    if (!Failed()) {
        // Only the bytes the deal changed go to the disk, each run of them at its own offset:
        // an interrupted write leaves every other byte, structure included, as it was.
        for (int k = 0; k < 5 && !Failed(); ++k) {
            const std::vector<std::uint8_t> &now = *kLumps[k].buffer;
            const std::vector<std::uint8_t> &was = original[k];
            for (std::size_t i = NextChange(now, was, 0); i < now.size() && !Failed();
                 i = NextChange(now, was, i)) {
                std::size_t end = i;
                while (end < now.size() && now[end] != was[end]) {
                    ++end;
                }
                errno = 0;
                if (fseeko(pst, static_cast<off_t>(loadedAt[k]) + static_cast<off_t>(i),
                           SEEK_SET) != 0 ||
                    WriteBytes(now.data() + i, end - i, pst) != end - i) {
                    FailMap(kFileError, Format("cannot write %s: %s", kLumps[k].name,
                                               errno != 0 ? std::strerror(errno) : "short write"));
                }
                i = end;
            }
        }
        // The deal only counts once it is on the disk.
        errno = 0;
        if (!Failed() && (std::fflush(pst) != 0 || SyncFile(pst) != 0)) {
            FailFile(kFileError, Format("cannot flush the deal to disk: %s", std::strerror(errno)));
        }
    }
    const int closed = std::fclose(pst);
    pst = nullptr;
    if (closed != 0) {
        FailFile(kFileError, Format("cannot close: %s", std::strerror(errno)));
    }
    return FirstProblem.status;
}

void detail::ForgetLumps() {
    // Released, not only emptied: a listing of many files would otherwise hold on to the
    // largest map it met.
    for (int k = 0; k < 5; ++k) {
        std::vector<std::uint8_t>().swap(*kLumps[k].buffer);
        *kLumps[k].count = 0;
        loadedFrom[k] = -1;
        std::vector<std::uint8_t>().swap(original[k]);
    }
    loadedMap[0] = '\0';
}

void ForgetMap() {
    detail::ForgetProblem();
    detail::ForgetLumps();
    detail::ForgetBoardTables();
}

void ResetState() {
    CloseUnwritten();
    std::free(pdir.dirp);
    wdir::InitDir(&pdir);
    phdr = {};
    fileSize = 0;
    ForgetMap();
}

} // namespace randomizer
