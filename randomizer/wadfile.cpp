// The board WAD file: opening and locking it, loading the map's five lumps, and writing back
// what the deal changed.
#include <strings.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "global/global.hpp"
#include "randomizer/board.hpp"
#include "randomizer/extents.hpp"
#include "randomizer/problem.hpp"
#include "randomizer/records.hpp"
#include "randomizer/report.hpp"
#include "randomizer/run.hpp"
#include "randomizer/signature.hpp"
#include "randomizer/wadfile.hpp"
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

namespace {

using detail::Format;
using global::pdir;
using global::phdr;
using global::pst;

// What the write-back needs of the open file and its map, which ReadGrimloft fills: which file
// was opened, to tell it from one renamed over it later; where the map's lumps lie and the file's
// size as last seen by the open or the load, so that they go back to the same bytes of the same
// file; and the lumps as read, to write back only what the deal changed.
struct WriteBackState {
    subs::FileIdentity file;
    MapPlace place;
    std::vector<std::uint8_t> original[kDealtLumpCount];
};
WriteBackState current;

// Problems of the run's own file and map, recorded as the run's problem.
void FailFile(int status, const std::string &text) {
    Fail(detail::FileProblem({wadname, maptarg}, status, text));
}
void FailMap(int status, const std::string &text) {
    Fail(detail::MapProblem({wadname, maptarg}, status, text));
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
    for (int k = 0; k < kDealtLumpCount; ++k) {
        if (strncasecmp(e.name, kDealtLumps[k].name, 8) == 0) {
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

// Makes loaded the run's current map: CurrentMap, what WriteGrimloft compares against and writes
// back to, and what LoadedMapName names.
void UseMap(LoadedMap loaded) {
    CurrentMap = std::move(loaded.lumps);
    for (int k = 0; k < kDealtLumpCount; ++k) {
        current.original[k] = CurrentMap.*kDealtLumps[k].buffer;
    }
    current.place = std::move(loaded.place);
}

} // namespace

bool IsMapLump(const char *name) {
    for (const char *lump : {"THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS", "SSECTORS",
                             "NODES", "SECTORS", "REJECT", "BLOCKMAP", "BEHAVIOR"}) {
        if (strncasecmp(name, lump, 8) == 0) {
            return true;
        }
    }
    return false;
}

std::vector<std::string> MapsIn(const wdir::WadDir &dir) {
    std::vector<std::string> maps;
    for (int i = 0; i + 1 < dir.nentries; ++i) {
        if (subs::IsDMap(dir.dirp[i].name) != 0 && IsMapLump(dir.dirp[i + 1].name)) {
            maps.emplace_back(subs::Str8(dir.dirp[i].name));
        }
    }
    return maps;
}

void ReadGrimloft(const RunOptions &options, const RunSettings &settings) {
    // A check writes nothing: it needs no write access and lets other readers read along.
    wdir::WadFile file;
    const subs::Problem opened =
        file.Open(wadname, options.check ? wdir::OpenMode::kRead : wdir::OpenMode::kUpdate,
                  settings.lockWaitSeconds);
    pst = file.TakeStream();
    current.file = subs::IdentityOf(pst);
    current.place.fileSize = file.Size();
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
    if (settings.afterDirectory != nullptr) {
        settings.afterDirectory(pst);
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
    if (marker < 0 && !options.mapNamed && maps.size() == 1) {
        // No map asked for and the file holds one: the board's own, E1M1 on a Doom 1 board.
        std::strcpy(maptarg, maps[0].c_str());
        marker = FindMarker(pdir, maptarg);
    }
    if (marker < 0) {
        FailFile(kNotAWad, Format("has no map %s", maptarg) + HeldMaps(maps));
        return;
    }
    Found<LoadedMap> loaded = LoadMapLumps(pst, phdr, pdir, marker, wadname, maptarg);
    Fail(std::move(loaded.problem));
    UseMap(std::move(loaded.value));
    if (!Failed()) {
        SizeUnchanged(lockedSize, "while it was read");
    }
    current.place.fileSize = lockedSize;
}

namespace {

// What the checks of a map's lumps look at: the directory, the file's size, and the entry each
// lump was found in (-1 until found).
struct LumpLoad {
    LumpLoad(const wdir::WadHeader &h, const wdir::WadDir &d) : hdr(h), dir(d) {}
    const wdir::WadHeader &hdr;
    const wdir::WadDir &dir;
    std::int64_t fileSize = 0;
    const ByteExtents *extents = nullptr; // indexed on first use, unless given
    ByteExtents own;
    int entryOf[kDealtLumpCount] = {-1, -1, -1, -1, -1};
};
static_assert(kDealtLumpCount == 5, "entryOf's start values cover every dealt lump");

// A check of lump k, found in entry; what is wrong, or "" when nothing is.
using LumpCheck = std::string (*)(LumpLoad &load, int k, int entry);

std::string Duplicate(LumpLoad &load, int k, int entry) {
    return load.entryOf[k] < 0 ? ""
                               : Format("has two %s lumps (entries %d and %d)", kDealtLumps[k].name,
                                        load.entryOf[k], entry);
}

std::string OutsideTheFile(LumpLoad &load, int k, int entry) {
    const wdir::DirEntry &e = load.dir.dirp[entry];
    if (e.offset >= 0 && e.length >= 0 &&
        static_cast<std::int64_t>(e.offset) + e.length <= load.fileSize) {
        return "";
    }
    return Format("%s lies outside the file (offset %d, length %d, file size %lld)",
                  kDealtLumps[k].name, e.offset, e.length, static_cast<long long>(load.fileSize));
}

std::string Missing(LumpLoad &, int k, int entry) {
    return entry >= 0 ? ""
                      : Format("has no %s lump among the %d entries after its marker",
                               kDealtLumps[k].name, kMapWindow);
}

// The deal must never land on the header or the directory: only a damaged file puts a lump
// there, and writing it would wreck the whole file.
std::string OverHeaderOrDirectory(LumpLoad &load, int k, int entry) {
    const std::int64_t dirStart = static_cast<std::uint32_t>(load.hdr.diroffset);
    const std::int64_t dirEnd = dirStart + static_cast<std::int64_t>(wdir::kDirEntrySize) *
                                               static_cast<std::int64_t>(load.dir.nentries);
    const wdir::DirEntry &e = load.dir.dirp[entry];
    const std::int64_t start = e.offset, end = start + e.length;
    const char *over = nullptr;
    if (e.length > 0 && start < static_cast<std::int64_t>(wdir::kHeaderSize)) {
        over = "the WAD header";
    } else if (e.length > 0 && start < dirEnd && dirStart < end) {
        over = "the directory";
    }
    return over == nullptr ? ""
                           : Format("%s (offset %d, length %d) overlaps %s; the file looks "
                                    "damaged, and writing the deal would damage it further",
                                    kDealtLumps[k].name, e.offset, e.length, over);
}

// Writing a lump whose bytes another entry also uses would change that lump too. The entries'
// extents are indexed, so that a tool loading every map of a large file does not compare each
// map's lumps with every entry.
std::string SharesBytes(LumpLoad &load, int k, int entry) {
    if (load.extents == nullptr) {
        load.own = IndexExtents(load.dir);
        load.extents = &load.own;
    }
    const int other = SharedWith(*load.extents, entry);
    return other < 0 ? ""
                     : Format("%s shares bytes with entry %d (%s); the WAD looks packed by an "
                              "optimiser, and writing the deal would change both",
                              kDealtLumps[k].name, other, subs::Str8(load.dir.dirp[other].name));
}

// Run on each of the five lumps' entries as the window's entries are found, in directory order.
constexpr LumpCheck kEntryChecks[] = {Duplicate, OutsideTheFile};
// Run once the window is read, each on all five lumps in turn before the next check runs.
constexpr LumpCheck kLumpChecks[] = {Missing, OverHeaderOrDirectory, SharesBytes};

} // namespace

Found<LoadedMap> LoadMapLumps(std::FILE *st, const wdir::WadHeader &hdr, const wdir::WadDir &dir,
                              int marker, const char *file, const char *map,
                              const ByteExtents *extents) {
    const Naming names{file, map};
    Found<LoadedMap> found;
    LoadedMap &loaded = found.value;
    const auto refuse = [&](int status, const std::string &text) {
        found.problem = detail::MapProblem(names, status, text);
        return found;
    };
    LumpLoad load(hdr, dir);
    load.extents = extents;
    // The size of the file open now: a tool that loads maps of several files in turn must not
    // check one file's lumps against another's size.
    if (fseeko(st, 0, SEEK_END) == 0) {
        load.fileSize = ftello(st);
    }
    loaded.place.fileSize = load.fileSize;
    // Find each lump once in the window; check its bytes lie in the file before reading any.
    const int last = std::min(marker + kMapWindow, dir.nentries - 1);
    for (int i = marker + 1; i <= last; ++i) {
        const int k = LumpIndex(dir.dirp[i]);
        if (k < 0) {
            continue;
        }
        for (const LumpCheck check : kEntryChecks) {
            if (const std::string wrong = check(load, k, i); !wrong.empty()) {
                return refuse(kNotAWad, wrong);
            }
        }
        load.entryOf[k] = i;
    }
    for (const LumpCheck check : kLumpChecks) {
        for (int k = 0; k < kDealtLumpCount; ++k) {
            if (const std::string wrong = check(load, k, load.entryOf[k]); !wrong.empty()) {
                return refuse(kNotAWad, wrong);
            }
        }
    }
    for (int k = 0; k < kDealtLumpCount; ++k) {
        const wdir::DirEntry &e = dir.dirp[load.entryOf[k]];
        std::vector<std::uint8_t> &buf = loaded.lumps.*kDealtLumps[k].buffer;
        buf.resize(static_cast<std::size_t>(e.length));
        if (fseeko(st, e.offset, SEEK_SET) != 0 ||
            std::fread(buf.data(), 1, buf.size(), st) != buf.size()) {
            return refuse(kFileError,
                          Format("cannot read %s: %s", kDealtLumps[k].name,
                                 errno != 0 ? std::strerror(errno) : "the file ended early"));
        }
        loaded.lumps.*kDealtLumps[k].count =
            static_cast<unsigned>(buf.size() / kDealtLumps[k].recordSize);
        loaded.place.offsets[k] = e.offset;
    }
    loaded.place.marker = subs::Str8(dir.dirp[marker].name);
    loaded.lumps.countPanel = RecordedCountPanel(st, dir, loaded.place.marker);
    return found;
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
void WriteChangedBytes(const RunSettings &settings) {
    // Only the bytes the deal changed go to the disk, each run of them at its own offset: an
    // interrupted write leaves every other byte, structure included, as it was.
    for (int k = 0; k < kDealtLumpCount && !Failed(); ++k) {
        const std::vector<std::uint8_t> &now = CurrentMap.*kDealtLumps[k].buffer;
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
                settings.writeBytes(now.data() + i, end - i, pst) != end - i) {
                FailMap(kFileError, Format("cannot write %s: %s", kDealtLumps[k].name,
                                           errno != 0 ? std::strerror(errno) : "short write"));
            }
            i = end;
        }
    }
    // The deal only counts once it is on the disk.
    errno = 0;
    if (!Failed() && (std::fflush(pst) != 0 || settings.syncFile(pst) != 0)) {
        FailFile(kFileError, Format("cannot flush the deal to disk: %s", std::strerror(errno)));
    }
}

} // namespace

int WriteGrimloft(const RunSettings &settings) {
    if (pst == nullptr) {
        return FirstProblem.status;
    }
    if (!Failed() && SizeUnchanged(current.place.fileSize, "since it was read")) {
        // An interrupt from the terminal or a service manager waits until the deal is whole on
        // the disk, so it leaves the old deal or the new one, never a mix. A kill that cannot be
        // held back still leaves runs of the new deal, which the next deal writes over.
        const subs::HeldSignals held = subs::HoldStopSignals();
        WriteChangedBytes(settings);
        if (!Failed()) {
            SizeUnchanged(current.place.fileSize, "while the deal was written");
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

subs::Problem HoldDealtBoard(const RunSettings &settings) {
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
    if (subs::LockShared(st, settings.lockWaitSeconds) == subs::kBusy) {
        std::fclose(st);
        return {kFileError, shown + ": another run took the file after the deal; gave up after " +
                                Format("%g", settings.lockWaitSeconds) +
                                " seconds, nothing is played"};
    }
    if (!(subs::IdentityOf(st) == current.file) || subs::NameLeadsTo(wadname, st) == 0) {
        std::fclose(st);
        return {kFileError, shown + ": was replaced by another program after the deal (a "
                                    "rebuild?), so it holds no deal of this run; nothing is "
                                    "played, deal again"};
    }
    subs::PassToPrograms(st);
    return {};
}

void ResetState() {
    CloseUnwritten();
    std::free(pdir.dirp);
    wdir::InitDir(&pdir);
    phdr = {};
    FirstProblem = {};
    // New values, so the buffers are released, not only emptied, and the tables hold their
    // program-start zeros (the slots the sorts never reset then hold linedef 0).
    CurrentMap = {};
    current = {};
    CurrentBoard = {};
}

} // namespace randomizer
