// Loading the board map's five lumps from a locked WAD, the checks before a deal, and the
// write-back of what the deal changed.
#include <strings.h>
#include <sys/file.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstring>

#include "global/global.hpp"
#include "randomizer/randomizer.hpp"

namespace randomizer {

std::vector<std::uint8_t> Vertices, Linedefs, Sidedefs, Sectors, Things;
unsigned NumVertices, NumLinedefs, NumSidedefs, NumSectors, NumThings;

Problem FirstProblem;
double LockWaitSeconds = 10;

void Fail(int status, std::string text, std::string detail) {
    if (!Failed()) {
        FirstProblem = {status, std::move(text), std::move(detail)};
    }
}

namespace {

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

// The directory entry each lump was loaded from, so the write-back goes to the same bytes.
int loadedFrom[5] = {-1, -1, -1, -1, -1};
// The lumps as read, to write back only what the deal changed.
std::vector<std::uint8_t> original[5];
std::int64_t fileSize = 0;
int loadedMarker = -1;

std::string Format(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char *fmt, ...) {
    char buf[512];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    return buf;
}

// Problems with the file as a whole: "FILE: text".
void FailFile(int status, const std::string &text) {
    Fail(status, std::string(wadname) + ": " + text, text);
}
// Problems inside the map: "FILE: MAP: text"; a map that breaks the layout says so first.
void FailMap(int status, const std::string &text) {
    const char *kind = status == kNotABoard ? "not a board level: " : "";
    Fail(status, std::string(wadname) + ": " + maptarg + ": " + kind + text, text);
}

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
    const int fd = fileno(pst);
    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    for (;;) {
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
            return true;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            FailFile(kFileError, Format("cannot lock: %s", std::strerror(errno)));
            return false;
        }
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        const double waited =
            static_cast<double>(now.tv_sec - start.tv_sec) + (now.tv_nsec - start.tv_nsec) / 1e9;
        if (waited >= LockWaitSeconds) {
            FailFile(kFileError, Format("another run holds the file; gave up after %g seconds",
                                        LockWaitSeconds));
            return false;
        }
        // A deal takes milliseconds; a short nap keeps the wait close to that.
        const timespec nap{0, 20 * 1000 * 1000};
        nanosleep(&nap, nullptr);
    }
}

// The map's marker: the first entry whose name agrees with maptarg on five characters.
int FindMarker() {
    for (int i = 0; i < pdir.nentries; ++i) {
        if (strncasecmp(pdir.dirp[i].name, maptarg, 5) == 0) {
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

bool ValidSide(int side) { return side >= 0 && static_cast<unsigned>(side) < NumSidedefs; }

// Tags that the deal writes onto inner sectors: a door with one of them could be mistaken for
// an inner sector on the next run.
bool DealtTag(int tag) { return tag == 0 || (tag >= 100 && tag <= 134); }

void CheckRecords() {
    for (unsigned i = 0; i < NumLinedefs && !Failed(); ++i) {
        const MapLinedef l = LoadLinedef(Linedefs, i);
        for (int v : {l.startvertex, l.endvertex}) {
            if (v < 0 || static_cast<unsigned>(v) >= NumVertices) {
                FailMap(kNotABoard,
                        Format("linedef %u refers to vertex %d, but the map has %u vertices", i, v,
                               NumVertices));
                return;
            }
        }
        for (int s : {l.rightside, l.leftside}) {
            if (s != -1 && !ValidSide(s)) {
                FailMap(kNotABoard,
                        Format("linedef %u refers to sidedef %d, but the map has %u sidedefs", i, s,
                               NumSidedefs));
                return;
            }
        }
    }
}

void CheckSquare(int c, int r) {
    const auto square = [&](const std::string &text) {
        FailMap(kNotABoard, Format("square (%d, %d) ", c, r) + text);
    };
    if (NInnerLines[r][c] > 4) {
        square(Format("has %d inner lines; a square holds at most 4", NInnerLines[r][c]));
        return;
    }
    for (int k = 0; k < NInnerLines[r][c]; ++k) {
        const MapLinedef l = LoadLinedef(Linedefs, static_cast<std::size_t>(InnerLines[r][c][k]));
        if (!ValidSide(l.rightside) || !ValidSide(l.leftside)) {
            square(Format("has inner line %d without %s sidedef, which must carry its number",
                          InnerLines[r][c][k], ValidSide(l.rightside) ? "a left" : "a right"));
            return;
        }
    }
    if (NMiddleLines[r][c] > 4) {
        square(Format("has %d middle lines; a square holds at most 4", NMiddleLines[r][c]));
        return;
    }
    if (IsInnerPos(c, r) == 0) {
        return;
    }
    if (NTeleportLines[r][c] == 0) {
        square("has no teleport line (special 97 or 52)");
        return;
    }
    if (NMiddleLines[r][c] == 0) {
        square("has no middle line (special 5)");
        return;
    }
    for (int k = 0; k < NMiddleLines[r][c]; ++k) {
        const int line = MiddleLines[r][c][k];
        if (!ValidSide(LoadLinedef(Linedefs, static_cast<std::size_t>(line)).leftside)) {
            square(Format("has middle line %d without a left sidedef for its inner sector", line));
            return;
        }
    }
    if (InnerSector[r][c] < 0 || static_cast<unsigned>(InnerSector[r][c]) >= NumSectors) {
        square(Format("has inner sector %d, but the map has %u sectors", InnerSector[r][c],
                      NumSectors));
        return;
    }
    const int first = MiddleLines[r][c][0];
    const int tag = LoadLinedef(Linedefs, static_cast<std::size_t>(first)).tag;
    if (DealtTag(tag)) {
        square(Format("has middle line %d with tag %d, a tag the deal writes onto inner sectors; "
                      "give its door sector another tag",
                      first, tag));
        return;
    }
    if (DoorSector[r][c] < 0) {
        square(Format("has no door sector: no sector has the tag %d of its middle line %d", tag,
                      first));
        return;
    }
    if (DoorSector[r][c] == InnerSector[r][c]) {
        square(
            Format("has sector %d as both its inner sector and its door sector", DoorSector[r][c]));
        return;
    }
    if (TheThing[r][c] < 0) {
        square("has no thing (a thing other than a teleport destination or deathmatch start)");
    }
}

// The deal writes a tag onto each inner sector and a floor onto each door sector: a sector that
// two squares use, or one square as its inner and another as its door sector, would keep only
// the last square's values and break the deal of the other.
void CheckDistinctSectors() {
    std::vector<int> user(NumSectors, -1); // 2 * (8 * row + column) + 1 for a door sector
    for (int r = 1; r <= 6; ++r) {
        for (int c = 1; c <= 6; ++c) {
            for (int door = 0; door <= 1; ++door) {
                const int sector = door != 0 ? DoorSector[r][c] : InnerSector[r][c];
                int &first = user[static_cast<std::size_t>(sector)];
                if (first < 0) {
                    first = 2 * (8 * r + c) + door;
                    continue;
                }
                const int other = first / 2;
                FailMap(
                    kNotABoard,
                    Format("square (%d, %d) has sector %d as its %s sector, which square (%d, %d) "
                           "also has as its %s sector; every square needs sectors of its own",
                           c, r, sector, door != 0 ? "door" : "inner", other % 8, other / 8,
                           first % 2 != 0 ? "door" : "inner"));
                return;
            }
        }
    }
}

// A sidedef of an inner line that a line other than the same square's inner lines also uses
// would show the square's number there too.
void CheckSharedSides() {
    std::vector<int> innerOf(NumLinedefs, -1); // square (8 * row + column) of each inner line
    std::vector<int> sideOwner(NumSidedefs, -1);
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 8; ++c) {
            for (int k = 0; k < NInnerLines[r][c]; ++k) {
                const int line = InnerLines[r][c][k];
                innerOf[static_cast<std::size_t>(line)] = 8 * r + c;
                const MapLinedef l = LoadLinedef(Linedefs, static_cast<std::size_t>(line));
                for (int side : {l.rightside, l.leftside}) {
                    if (sideOwner[static_cast<std::size_t>(side)] < 0) {
                        sideOwner[static_cast<std::size_t>(side)] = 8 * r + c;
                    }
                }
            }
        }
    }
    for (unsigned i = 0; i < NumLinedefs; ++i) {
        const MapLinedef l = LoadLinedef(Linedefs, i);
        for (int side : {l.rightside, l.leftside}) {
            if (!ValidSide(side)) {
                continue;
            }
            const int owner = sideOwner[static_cast<std::size_t>(side)];
            if (owner >= 0 && innerOf[i] != owner) {
                FailMap(
                    kNotABoard,
                    Format("square (%d, %d) has an inner line whose sidedef %d linedef %u shares; "
                           "the WAD looks packed by an optimiser, and the square's number would "
                           "appear there too",
                           owner % 8, owner / 8, side, i));
                return;
            }
        }
    }
}

} // namespace

void ReadGrimloft() {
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
    const int marker = FindMarker();
    if (marker < 0) {
        FailFile(kNotAWad, Format("has no map %s", maptarg));
        return;
    }
    LoadMapLumps(marker);
}

void LoadMapLumps(int marker) {
    // The size of the file open now: a tool that loads maps of several files in turn must not
    // check one file's lumps against another's size.
    if (pst != nullptr && fseeko(pst, 0, SEEK_END) == 0) {
        fileSize = ftello(pst);
    }
    // Find each lump once in the window; check its bytes lie in the file before reading any.
    const int last = std::min(marker + 10, pdir.nentries - 1);
    for (int i = marker + 1; i <= last; ++i) {
        const int k = LumpIndex(pdir.dirp[i]);
        if (k < 0) {
            continue;
        }
        if (loadedFrom[k] >= 0) {
            FailMap(kNotAWad, Format("has two %s lumps (entries %d and %d)", kLumps[k].name,
                                     loadedFrom[k], i));
            return;
        }
        loadedFrom[k] = i;
        const wdir::DirEntry &e = pdir.dirp[i];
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
    const std::int64_t dirStart = static_cast<std::uint32_t>(phdr.diroffset);
    const std::int64_t dirEnd = dirStart + static_cast<std::int64_t>(wdir::kDirEntrySize) *
                                               static_cast<std::int64_t>(pdir.nentries);
    for (int k = 0; k < 5; ++k) {
        const wdir::DirEntry &e = pdir.dirp[loadedFrom[k]];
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
    // Writing a lump whose bytes another entry also uses would change that lump too.
    for (int k = 0; k < 5; ++k) {
        const wdir::DirEntry &e = pdir.dirp[loadedFrom[k]];
        for (int i = 0; i < pdir.nentries && e.length > 0; ++i) {
            const wdir::DirEntry &o = pdir.dirp[i];
            if (i == loadedFrom[k] || o.length <= 0) {
                continue;
            }
            const std::int64_t start = std::max<std::int64_t>(e.offset, o.offset);
            const std::int64_t end =
                std::min<std::int64_t>(static_cast<std::int64_t>(e.offset) + e.length,
                                       static_cast<std::int64_t>(o.offset) + o.length);
            if (start < end) {
                FailMap(kNotAWad,
                        Format("%s shares bytes with entry %d (%s); the WAD looks packed by an "
                               "optimiser, and writing the deal would change both",
                               kLumps[k].name, i, subs::Str8(o.name)));
                return;
            }
        }
    }
    for (int k = 0; k < 5; ++k) {
        const wdir::DirEntry &e = pdir.dirp[loadedFrom[k]];
        std::vector<std::uint8_t> &buf = *kLumps[k].buffer;
        buf.resize(static_cast<std::size_t>(e.length));
        if (fseeko(pst, e.offset, SEEK_SET) != 0 ||
            std::fread(buf.data(), 1, buf.size(), pst) != buf.size()) {
            FailMap(kFileError, Format("cannot read %s: %s", kLumps[k].name,
                                       errno != 0 ? std::strerror(errno) : "the file ended early"));
            return;
        }
        *kLumps[k].count = static_cast<unsigned>(buf.size() / kLumps[k].recordSize);
        original[k] = buf;
    }
    loadedMarker = marker;
}

std::string LoadedMapName() {
    if (loadedMarker < 0 || loadedMarker >= pdir.nentries) {
        return {};
    }
    return subs::Str8(pdir.dirp[loadedMarker].name);
}

void CloseUnwritten() {
    if (pst != nullptr) {
        std::fclose(pst);
        pst = nullptr;
    }
}

void CheckBoard() {
    if (Failed()) {
        return;
    }
    CheckRecords();
    for (int r = 0; r < 8 && !Failed(); ++r) {
        for (int c = 0; c < 8 && !Failed(); ++c) {
            CheckSquare(c, r);
        }
    }
    if (!Failed()) {
        CheckDistinctSectors();
    }
    if (!Failed()) {
        CheckSharedSides();
    }
}

WriteFn WriteBytes = [](const void *data, std::size_t n, std::FILE *st) {
    return std::fwrite(data, 1, n, st);
};

SyncFn SyncFile = [](std::FILE *st) { return fsync(fileno(st)); };

int WriteGrimloft() {
    if (pst == nullptr) {
        return FirstProblem.status;
    }
    if (!Failed()) {
        // Only the bytes the deal changed go to the disk, each run of them at its own offset:
        // an interrupted write leaves every other byte, structure included, as it was.
        for (int k = 0; k < 5 && !Failed(); ++k) {
            const wdir::DirEntry &e = pdir.dirp[loadedFrom[k]];
            const std::vector<std::uint8_t> &now = *kLumps[k].buffer;
            const std::vector<std::uint8_t> &was = original[k];
            for (std::size_t i = 0; i < now.size() && !Failed();) {
                if (now[i] == was[i]) {
                    ++i;
                    continue;
                }
                std::size_t end = i;
                while (end < now.size() && now[end] != was[end]) {
                    ++end;
                }
                errno = 0;
                if (fseeko(pst, static_cast<off_t>(e.offset) + static_cast<off_t>(i), SEEK_SET) !=
                        0 ||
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

void ForgetMap() {
    FirstProblem = {};
    // Released, not only emptied: a listing of many files would otherwise hold on to the
    // largest map it met.
    for (int k = 0; k < 5; ++k) {
        std::vector<std::uint8_t>().swap(*kLumps[k].buffer);
        *kLumps[k].count = 0;
        loadedFrom[k] = -1;
        std::vector<std::uint8_t>().swap(original[k]);
    }
    loadedMarker = -1;
    // The board tables' program-start values: the slots that are never reset hold linedef 0.
    std::memset(MiddleLines, 0, sizeof MiddleLines);
    std::memset(TeleportLine, 0, sizeof TeleportLine);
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
