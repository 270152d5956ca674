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
#include "subs/levels.hpp"
#include "subs/names.hpp"
#include "subs/options.hpp"
#include "subs/platform.hpp"
#include "wdir/directory.hpp"
#include "wdir/records.hpp"
#include "wdir/wadfile.hpp"

namespace randomizer {

MapLumps CurrentMap;
std::vector<std::uint8_t> &Vertices = CurrentMap.Vertices;
std::vector<std::uint8_t> &Linedefs = CurrentMap.Linedefs;
std::vector<std::uint8_t> &Sidedefs = CurrentMap.Sidedefs;
std::vector<std::uint8_t> &Sectors = CurrentMap.Sectors;
std::vector<std::uint8_t> &Things = CurrentMap.Things;
unsigned &NumVertices = CurrentMap.NumVertices;
unsigned &NumLinedefs = CurrentMap.NumLinedefs;
unsigned &NumSidedefs = CurrentMap.NumSidedefs;
unsigned &NumSectors = CurrentMap.NumSectors;
unsigned &NumThings = CurrentMap.NumThings;

RunSettings Settings;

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
    std::vector<std::uint8_t> MapLumps::*buffer;
    unsigned MapLumps::*count;
};

// In the order an entry's name is tested against them.
const LumpSlot kLumps[5] = {
    {"VERTEXES", kVertexSize, &MapLumps::Vertices, &MapLumps::NumVertices},
    {"LINEDEFS", kLinedefSize, &MapLumps::Linedefs, &MapLumps::NumLinedefs},
    {"SIDEDEFS", kSidedefSize, &MapLumps::Sidedefs, &MapLumps::NumSidedefs},
    {"SECTORS", kSectorSize, &MapLumps::Sectors, &MapLumps::NumSectors},
    {"THINGS", kThingSize, &MapLumps::Things, &MapLumps::NumThings},
};

// What the write-back needs of the current map: where its lumps lie, so that they go back to the
// same bytes, and the lumps as read, to write back only what the deal changed.
struct WriteBackState {
    MapPlace place;
    std::vector<std::uint8_t> original[5];
};
WriteBackState current;
// The size of the open file, as last seen by the open or the load.
std::int64_t fileSize = 0;
// Which file the run opened, to tell it from one renamed over it later.
subs::FileIdentity openedFile;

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

// ", which holds E1M1 and E1M2: name one": what a file without the map asked for holds.
std::string HeldMaps(const std::vector<std::string> &maps) {
    if (maps.empty()) {
        return " nor any other map";
    }
    constexpr std::size_t kShown = 8;
    std::string list;
    for (std::size_t k = 0; k < maps.size() && k < kShown; ++k) {
        list.append(k == 0 ? "" : k + 1 == maps.size() ? " and " : ", ").append(maps[k]);
    }
    if (maps.size() > kShown) {
        list.append(Format(" and %zu more", maps.size() - kShown));
    }
    return "; it holds " + list + ": name " + (maps.size() == 1 ? "it" : "one") + " after the WAD";
}

// Another process that truncates or extends the file while it is read or a deal is written
// leaves a file the deal cannot vouch for: the run must not call it dealt.
bool SizeUnchanged(std::int64_t known, const char *when) {
    const std::int64_t now = subs::RegularFileSize(pst);
    if (now == known) {
        return true;
    }
    FailFile(kFileError, Format("changed size %s (%lld bytes when read, %lld now): another program "
                                "is writing it; the deal cannot be trusted, deal again once "
                                "nothing else writes the file",
                                when, static_cast<long long>(known), static_cast<long long>(now)));
    return false;
}

} // namespace

int IsMapLump(const char *name) {
    for (const char *lump : {"THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS", "SSECTORS",
                             "NODES", "SECTORS", "REJECT", "BLOCKMAP", "BEHAVIOR"}) {
        if (strncasecmp(name, lump, 8) == 0) {
            return 1;
        }
    }
    return 0;
}

std::vector<std::string> MapsIn(const wdir::WadDir &dir) {
    std::vector<std::string> maps;
    for (int i = 0; i + 1 < dir.nentries; ++i) {
        if (subs::IsDMap(dir.dirp[i].name) != 0 && IsMapLump(dir.dirp[i + 1].name) != 0) {
            maps.emplace_back(subs::Str8(dir.dirp[i].name));
        }
    }
    return maps;
}

void ReadGrimloft() {
    detail::NameInMessages(wadname, maptarg);
    // A check writes nothing: it needs no write access and lets other readers read along.
    wdir::WadFile file;
    const subs::Problem opened =
        file.Open(wadname, Options.check ? wdir::OpenMode::kRead : wdir::OpenMode::kUpdate,
                  Settings.lockWaitSeconds);
    pst = file.TakeStream();
    openedFile = subs::IdentityOf(pst);
    fileSize = file.Size();
    phdr = file.Header();
    std::free(pdir.dirp);
    pdir = file.TakeDir();
    if (opened.status != kOk) {
        std::string why = file.Why();
        if (file.Failure() == wdir::OpenFailure::kOpen && file.Error() == ENOENT) {
            // A board under a name close to the one typed is what the user meant to open;
            // making a second one beside it is not.
            const std::string nearby = subs::NameNearby(wadname);
            why = nearby.empty() ? why + Format(" (make one with: mkgrimloft %s)", wadname)
                                 : "no such file; " + nearby + " is here";
        }
        FailFile(opened.status, why);
        return;
    }
    if (Settings.afterDirectory != nullptr) {
        Settings.afterDirectory(pst);
    }
    // The size the directory was read against, taken right after the lock: a file another
    // program changes from then on is refused before the lumps are read and again before the
    // write, whichever it reaches.
    const std::int64_t lockedSize = file.Size();
    if (!SizeUnchanged(lockedSize, "while it was read")) {
        return;
    }
    int marker = FindMarker(pdir, maptarg);
    const std::vector<std::string> maps = marker < 0 ? MapsIn(pdir) : std::vector<std::string>{};
    if (marker < 0 && !Options.mapNamed && maps.size() == 1) {
        // No map asked for and the file holds one: the board's own, E1M1 on a Doom 1 board.
        std::strcpy(maptarg, maps[0].c_str());
        detail::NameInMessages(wadname, maptarg);
        marker = FindMarker(pdir, maptarg);
    }
    if (marker < 0) {
        FailFile(kNotAWad, Format("has no map %s", maptarg) + HeldMaps(maps));
        return;
    }
    UseMap(LoadMapLumps(pst, phdr, pdir, marker, wadname, maptarg));
    if (!Failed()) {
        SizeUnchanged(lockedSize, "while it was read");
    }
    fileSize = lockedSize;
}

LoadedMap LoadMapLumps(std::FILE *st, const wdir::WadHeader &hdr, const wdir::WadDir &dir,
                       int marker, const char *file, const char *map, const ByteExtents *extents) {
    detail::NameInMessages(file, map);
    LoadedMap loaded;
    // The size of the file open now: a tool that loads maps of several files in turn must not
    // check one file's lumps against another's size.
    std::int64_t &size = loaded.place.fileSize;
    if (fseeko(st, 0, SEEK_END) == 0) {
        size = ftello(st);
    }
    // The directory entry each lump is loaded from, -1 until found.
    int loadedFrom[5] = {-1, -1, -1, -1, -1};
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
            return loaded;
        }
        loadedFrom[k] = i;
        const wdir::DirEntry &e = dir.dirp[i];
        if (e.offset < 0 || e.length < 0 || static_cast<std::int64_t>(e.offset) + e.length > size) {
            FailMap(kNotAWad,
                    Format("%s lies outside the file (offset %d, length %d, file size %lld)",
                           kLumps[k].name, e.offset, e.length, static_cast<long long>(size)));
            return loaded;
        }
    }
    for (int k = 0; k < 5; ++k) {
        if (loadedFrom[k] < 0) {
            FailMap(kNotAWad,
                    Format("has no %s lump among the 10 entries after its marker", kLumps[k].name));
            return loaded;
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
            return loaded;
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
            return loaded;
        }
    }
    for (int k = 0; k < 5; ++k) {
        const wdir::DirEntry &e = dir.dirp[loadedFrom[k]];
        std::vector<std::uint8_t> &buf = loaded.lumps.*kLumps[k].buffer;
        buf.resize(static_cast<std::size_t>(e.length));
        if (fseeko(st, e.offset, SEEK_SET) != 0 ||
            std::fread(buf.data(), 1, buf.size(), st) != buf.size()) {
            FailMap(kFileError, Format("cannot read %s: %s", kLumps[k].name,
                                       errno != 0 ? std::strerror(errno) : "the file ended early"));
            return loaded;
        }
        loaded.lumps.*kLumps[k].count = static_cast<unsigned>(buf.size() / kLumps[k].recordSize);
        loaded.place.offsets[k] = e.offset;
    }
    loaded.place.marker = subs::Str8(dir.dirp[marker].name);
    loaded.lumps.countPanel = RecordedCountPanel(st, dir, loaded.place.marker);
    return loaded;
}

void UseMap(LoadedMap loaded) {
    CurrentMap = std::move(loaded.lumps);
    for (int k = 0; k < 5; ++k) {
        current.original[k] = CurrentMap.*kLumps[k].buffer;
    }
    fileSize = loaded.place.fileSize;
    current.place = std::move(loaded.place);
}

MapLumps LumpsOf(std::vector<std::uint8_t> vertices, std::vector<std::uint8_t> linedefs,
                 std::vector<std::uint8_t> sidedefs, std::vector<std::uint8_t> sectors,
                 std::vector<std::uint8_t> things) {
    MapLumps map;
    std::vector<std::uint8_t> *given[5] = {&vertices, &linedefs, &sidedefs, &sectors, &things};
    for (int k = 0; k < 5; ++k) {
        map.*kLumps[k].buffer = std::move(*given[k]);
        map.*kLumps[k].count =
            static_cast<unsigned>((map.*kLumps[k].buffer).size() / kLumps[k].recordSize);
    }
    return map;
}

void LoadLumps(std::vector<std::uint8_t> vertices, std::vector<std::uint8_t> linedefs,
               std::vector<std::uint8_t> sidedefs, std::vector<std::uint8_t> sectors,
               std::vector<std::uint8_t> things) {
    ResetState();
    CurrentMap = LumpsOf(std::move(vertices), std::move(linedefs), std::move(sidedefs),
                         std::move(sectors), std::move(things));
}

std::string LoadedMapName() { return current.place.marker; }

void CloseUnwritten() {
    if (pst != nullptr) {
        std::fclose(pst);
        pst = nullptr;
    }
}

std::size_t WriteToFile(const void *data, std::size_t n, std::FILE *st) {
    return std::fwrite(data, 1, n, st);
}

int SyncToDisk(std::FILE *st) { return subs::SyncToStorage(st); }

namespace {

// Writes every run of bytes the deal changed at its own offset, then puts them on the disk.
void WriteChangedBytes() {
    // Only the bytes the deal changed go to the disk, each run of them at its own offset: an
    // interrupted write leaves every other byte, structure included, as it was.
    for (int k = 0; k < 5 && !Failed(); ++k) {
        const std::vector<std::uint8_t> &now = CurrentMap.*kLumps[k].buffer;
        const std::vector<std::uint8_t> &was = current.original[k];
        for (std::size_t i = NextChange(now, was, 0); i < now.size() && !Failed();
             i = NextChange(now, was, i)) {
            std::size_t end = i;
            while (end < now.size() && now[end] != was[end]) {
                ++end;
            }
            errno = 0;
            if (fseeko(pst, static_cast<off_t>(current.place.offsets[k]) + static_cast<off_t>(i),
                       SEEK_SET) != 0 ||
                Settings.writeBytes(now.data() + i, end - i, pst) != end - i) {
                FailMap(kFileError, Format("cannot write %s: %s", kLumps[k].name,
                                           errno != 0 ? std::strerror(errno) : "short write"));
            }
            i = end;
        }
    }
    // The deal only counts once it is on the disk.
    errno = 0;
    if (!Failed() && (std::fflush(pst) != 0 || Settings.syncFile(pst) != 0)) {
        FailFile(kFileError, Format("cannot flush the deal to disk: %s", std::strerror(errno)));
    }
}

} // namespace

int WriteGrimloft() {
    if (pst == nullptr) {
        return FirstProblem.status;
    }
    if (!Failed() && SizeUnchanged(fileSize, "since it was read")) {
        // An interrupt from the terminal or a service manager waits until the deal is whole on
        // the disk, so it leaves the old deal or the new one, never a mix. A kill that cannot be
        // held back still leaves runs of the new deal, which the next deal writes over.
        const subs::HeldSignals held = subs::HoldStopSignals();
        WriteChangedBytes();
        if (!Failed()) {
            SizeUnchanged(fileSize, "while the deal was written");
        }
        subs::ReleaseStopSignals(held);
    }
    // The lock keeps every run that takes it out; a program that takes none may still have
    // renamed another file over this one, and the deal is then in a file nobody will open.
    if (!Failed() && subs::NameLeadsTo(wadname, pst) == 0) {
        FailFile(kFileError, "was replaced by another program while it was dealt: the deal went "
                             "to the file it replaced; deal again");
    }
    const int closed = std::fclose(pst);
    pst = nullptr;
    if (closed != 0) {
        FailFile(kFileError, Format("cannot close: %s", std::strerror(errno)));
    }
    return FirstProblem.status;
}

subs::Problem HoldDealtBoard() {
    const std::string shown = wadname;
    // The shared lock lets readers read along while the game runs, and makes a deal or a
    // rebuild wait for the engine; the stream is never closed, so the engine inherits it.
    subs::OpenKind kind = subs::kOpenFailed;
    const int fd = subs::OpenRegularFile(wadname, false, &kind);
    std::FILE *st = fd < 0 ? nullptr : fdopen(fd, "rb");
    if (st == nullptr) {
        return {kFileError, shown + ": cannot open it again to play: " + std::strerror(errno) +
                                "; nothing is played"};
    }
    if (subs::LockShared(st, Settings.lockWaitSeconds) == subs::kBusy) {
        std::fclose(st);
        return {kFileError, shown + ": another run took the file after the deal; gave up after " +
                                Format("%g", Settings.lockWaitSeconds) +
                                " seconds, nothing is played"};
    }
    if (!(subs::IdentityOf(st) == openedFile) || subs::NameLeadsTo(wadname, st) == 0) {
        std::fclose(st);
        return {kFileError, shown + ": was replaced by another program after the deal (a "
                                    "rebuild?), so it holds no deal of this run; nothing is "
                                    "played, deal again"};
    }
    subs::PassToPrograms(st);
    return {};
}

void ForgetMap() {
    FirstProblem = {};
    // New values, so the buffers are released, not only emptied, and the tables hold their
    // program-start zeros (the slots the sorts never reset then hold linedef 0).
    CurrentMap = {};
    current = {};
    CurrentBoard = {};
}

void ResetState() {
    CloseUnwritten();
    std::free(pdir.dirp);
    wdir::InitDir(&pdir);
    phdr = {};
    fileSize = 0;
    openedFile = {};
    Settings = {};
    ForgetMap();
}

} // namespace randomizer
