// The whole grimloft run on a WAD made from the input, through RunWithSeed, the code path of
// the tool itself. Whatever the input, a run either succeeds, leaving the file's size and every
// byte outside the deal's fields as they were and a consistent deal that the next run accepts,
// or refuses with the file byte for byte unchanged. The board check of wadinfo -board finds a
// deal whole, refuses a mix of two deals' lumps and a changed byte of a dealt field exactly when
// an independent reading finds the deal inconsistent, and lists any input with a documented status.
// The mappers' listings (-maps, -kinds, -uses, -png and -draw into memory) take any input too.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <thread>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iterator>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "check.hpp"
#include "randomizer/randomizer.hpp"
#include "support/board_check.hpp"
#include "wadinfo/blocks.hpp"
#include "wadinfo/mappers.hpp"
#include "wadinfo/stream.hpp"
#include "wadinfo/wadinfo.hpp"
#include "wdir/dirblocks.hpp"
#include "wdir/wadfile.hpp"

namespace {

using testsupport::Bytes;

std::string path;
// The runs skip the disk flush, checking the lock in its place; set once at start.
randomizer::RunSettings settings;

void Remove() { unlink(path.c_str()); }

// The count and seed come from the input's bytes, so that every input is a plain WAD file
// (a finding can be given to grimloft as it is) and still repeats exactly.
std::uint32_t Hash(const std::uint8_t *data, std::size_t size) {
    std::uint32_t h = 2166136261u;
    for (std::size_t i = 0; i < size; ++i) {
        h = (h ^ data[i]) * 16777619u;
    }
    return h;
}

void Store(const std::uint8_t *data, std::size_t size) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    FUZZ_CHECK(fd >= 0, "cannot create %s", path.c_str());
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = write(fd, data + done, size - done);
        FUZZ_CHECK(n > 0, "cannot write %s", path.c_str());
        done += static_cast<std::size_t>(n);
    }
    close(fd);
}

Bytes Load() {
    Bytes b;
    const int fd = open(path.c_str(), O_RDONLY);
    FUZZ_CHECK(fd >= 0, "cannot open %s", path.c_str());
    std::uint8_t buf[65536];
    for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) {
        b.insert(b.end(), buf, buf + n);
    }
    close(fd);
    return b;
}

// The check of wadinfo -board on the file's MAP01, through the tool's own loading and analysis:
// -1 when the map is not a board level, else how many faults its deal has (the first in first).
// Faults of the layout that no deal writes (a fuzzed board may lose its exit gate) are left out.
int BoardFaults(std::string *first) {
    randomizer::ResetState();
    std::snprintf(randomizer::wadname, sizeof randomizer::wadname, "%s", path.c_str());
    std::snprintf(randomizer::maptarg, sizeof randomizer::maptarg, "MAP01");
    randomizer::ReadGrimloft();
    int faults = -1;
    if (randomizer::AnalyseBoard() == randomizer::kOk) {
        faults = 0;
        for (const randomizer::DealFault &f :
             randomizer::CheckDeal(randomizer::CurrentMap, randomizer::CurrentBoard).faults) {
            if (!f.layout && faults++ == 0) {
                *first = f.text;
            }
        }
    }
    randomizer::CloseUnwritten();
    return faults;
}

// The whole -board listing of the file, as wadinfo runs it: a status it documents, whatever
// the file holds.
void ListBoards() {
    const wadinfo::Listings listings = wadinfo::BoardListings();
    const int status = wadinfo::ListFile(path, listings);
    FUZZ_CHECK(status == 0 || status == 2 || status == wadinfo::kExitNotWhole,
               "wadinfo -board gave status %d", status);
}

// The mappers' listings of the file, through the library: each takes any input, -png and
// -draw write into memory, every picture's file name is one safe path component, unique
// without regard to case, and every map found can be drawn.
void ListForMappers() {
    wdir::WadFile file;
    file.Open(path, wdir::OpenMode::kRead);
    if (file.Stream() == nullptr) {
        return;
    }
    wadinfo::WadBytes bytes;
    FUZZ_CHECK(bytes.Open(file.Stream(), file.Size()), "cannot map %s", path.c_str());
    const wdir::WadDir &dir = *file.Dir().Record();
    const std::vector<wadinfo::Kind> kinds = wadinfo::EntryKinds(dir, bytes);
    FUZZ_CHECK(kinds.size() == static_cast<std::size_t>(dir.nentries), "%zu kinds for %d entries",
               kinds.size(), dir.nentries);
    // Read a block at a time, the directory is the one read whole, and its map entries hold the
    // same maps, each of the same entries.
    wdir::WadFile inFile;
    inFile.OpenForBlocks(path);
    const wadinfo::BlockSource source(inFile);
    std::optional<wdir::PlacedEntries> room;
    int at = 0;
    for (std::uint32_t k = 0; k < source.Blocks(wadinfo::kCrewBlockEntries); ++k) {
        const wadinfo::BlockSource::Got got = source.Get(k, wadinfo::kCrewBlockEntries, room);
        const std::span<const wdir::DirEntry> b = got.block.entries;
        const int end = at + static_cast<int>(b.size());
        FUZZ_CHECK(got.whole && end <= dir.nentries &&
                       std::memcmp(b.data(), dir.dirp + at, b.size_bytes()) == 0,
                   "the block at %d differs from the directory", at);
        FUZZ_CHECK(end < dir.nentries
                       ? got.block.next != nullptr && std::memcmp(got.block.next, dir.dirp + end,
                                                                  sizeof(wdir::DirEntry)) == 0
                       : got.block.next == nullptr,
                   "the entry after the block at %d differs", at);
        at = end;
    }
    FUZZ_CHECK(at == dir.nentries, "%d entries in blocks, %d read whole", at, dir.nentries);
    wadinfo::MapEntries mapEntries = wadinfo::MapEntriesOf(inFile);
    const wdir::WadDir mapDir = mapEntries.Dir();
    const std::vector<wadinfo::MapSpan> all = wadinfo::FindMaps(dir),
                                        some = wadinfo::FindMaps(mapDir);
    FUZZ_CHECK(all.size() == some.size(), "%zu maps, %zu among the map entries", all.size(),
               some.size());
    for (std::size_t m = 0; m < all.size(); ++m) {
        const int n = all[m].end - all[m].marker;
        FUZZ_CHECK(some[m].end - some[m].marker == n && some[m].format == all[m].format &&
                       std::memcmp(mapDir.dirp + some[m].marker, dir.dirp + all[m].marker,
                                   static_cast<std::size_t>(n) * sizeof(wdir::DirEntry)) == 0,
                   "map %zu differs among the map entries", m);
    }
    std::fflush(stdout);
    wadinfo::PrintMaps(dir, bytes);
    // The kinds found from the few entries that can change them, on a crew and alone, are each
    // entry's kind in the whole directory.
    for (const unsigned workers : {0u, 3u}) {
        wadinfo::Crew crew(workers);
        const wadinfo::KindsFound found =
            wadinfo::KindsOf(wadinfo::BlockSource(inFile), crew, bytes);
        std::vector<wadinfo::Kind> expanded(kinds.size(), wadinfo::Kind::kEmpty);
        for (const auto &[i, kind] : found.listed) {
            FUZZ_CHECK(i < expanded.size(), "a kind for entry %u of %zu", i, expanded.size());
            expanded[i] = kind;
        }
        FUZZ_CHECK(found.unread == 0 && expanded == kinds,
                   "the kinds found from some entries differ (%u workers)", workers);
    }
    wadinfo::PrintKinds(file, bytes);
    wadinfo::PrintUses(dir, bytes, "STARTAN3");
    wadinfo::PrintUses(dir, bytes, "3004");
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> written;
    wadinfo::PngTarget target;
    target.memory = &written;
    wadinfo::WritePngs(dir, bytes, {}, target, path);
    std::set<std::string> names;
    for (const auto &[name, png] : written) {
        FUZZ_CHECK(!name.empty() && name[0] != '.' && name.find('/') == std::string::npos &&
                       name.ends_with(".png"),
                   "an unsafe file name %s", name.c_str());
        for (const char c : name) {
            FUZZ_CHECK(c > ' ' && c < 0x7f && c != '\\', "a file name with byte %d", c);
        }
        std::string lower = name;
        for (char &c : lower) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        FUZZ_CHECK(names.insert(lower).second, "two pictures written as %s", name.c_str());
        FUZZ_CHECK(png.size() > 8 && png[1] == 'P' && png[2] == 'N' && png[3] == 'G',
                   "%s is no PNG file", name.c_str());
    }
    const std::vector<wadinfo::MapSpan> maps = wadinfo::FindMaps(dir);
    for (std::size_t m = 0; m < maps.size() && m < 4; ++m) {
        const std::string map = wadinfo::EntryName(dir.dirp[maps[m].marker]);
        for (const char *out : {"m.svg", "m.png"}) {
            std::vector<std::uint8_t> drawn;
            const std::string why = wadinfo::DrawMap(dir, bytes, map, out, {}, &drawn);
            FUZZ_CHECK(why.empty(), "%s cannot be drawn: %s", map.c_str(), why.c_str());
            FUZZ_CHECK(!drawn.empty(), "%s drawn as nothing", map.c_str());
        }
    }
}

int Deal(const char *count, std::uint32_t seed) {
    std::string prog = "grimloft", c = count, w = path, map = "MAP01";
    char *argv[] = {prog.data(), c.data(), w.data(), map.data(), nullptr};
    return randomizer::RunWithSeed(4, argv, seed, settings);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    // A file per input: on a memory file system when there is one, so that the run stays fast.
    const char *dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : std::getenv("TMPDIR");
    path = std::string(dir != nullptr ? dir : "/tmp")
               .append("/grimloft-fuzz-")
               .append(std::to_string(getpid()))
               .append(".WAD");
    std::atexit(Remove);
    // Tens of thousands of runs: the flush to the disk is the write test's business. What is
    // checked here is that the deal is written under the run's lock: another holder cannot
    // take it now.
    settings.syncFile = [](std::FILE *) {
        const int fd = open(path.c_str(), O_RDONLY);
        FUZZ_CHECK(fd >= 0, "cannot open %s", path.c_str());
        const int locked = flock(fd, LOCK_EX | LOCK_NB);
        const int error = errno;
        close(fd);
        FUZZ_CHECK(locked != 0 && error == EWOULDBLOCK, "the deal is written without the lock");
        return 0;
    };
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    static const char *const kCounts[] = {"e", "m", "h", "1", "12", "35"};
    const Bytes before(data, data + size);
    const std::uint32_t h = Hash(data, size);
    // One input in 64 meets another holder of the lock first: an empty file that the holder
    // fills with the input before it lets go. A run that waits and reads under its lock deals
    // exactly as the plain run below; one that looked at the file early would refuse it.
    const bool contended = h % 64 == 1;
    int contendedStatus = 0;
    Bytes contendedAfter;
    if (contended) {
        Store(data, 0);
        std::atomic<bool> held{false};
        std::thread holder([&] {
            const int fd = open(path.c_str(), O_WRONLY);
            FUZZ_CHECK(fd >= 0 && flock(fd, LOCK_EX) == 0, "the holder cannot lock %s",
                       path.c_str());
            held = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            Store(data, size);
            close(fd);
        });
        while (!held) {
            std::this_thread::yield();
        }
        contendedStatus = Deal(kCounts[h % 6], h);
        holder.join();
        contendedAfter = Load();
    }
    Store(data, size);
    ListBoards();
    ListForMappers();
    const int status = Deal(kCounts[h % 6], h);
    const Bytes after = Load();
    if (contended) {
        FUZZ_CHECK(contendedStatus == status && contendedAfter == after,
                   "a run that waited for the lock dealt otherwise (status %d, %d alone)",
                   contendedStatus, status);
    }
    if (status != randomizer::kOk) {
        // The file was written here a moment ago: an I/O error would be a wrong verdict too.
        FUZZ_CHECK(status == randomizer::kNotAWad || status == randomizer::kNotABoard,
                   "status %d: %s", status, randomizer::FirstProblem.text.c_str());
        FUZZ_CHECK(!randomizer::FirstProblem.text.empty(), "status %d without a message", status);
        FUZZ_CHECK(after == before, "a refused run (%s) changed the file",
                   randomizer::FirstProblem.text.c_str());
        return 0;
    }
    FUZZ_CHECK(after.size() == before.size(), "the file's size changed");
    const int hazards = randomizer::NCybers;
    try {
        const std::set<std::size_t> fields = testsupport::DealFields(before);
        for (std::size_t i = 0; i < after.size(); ++i) {
            FUZZ_CHECK(after[i] == before[i] || fields.count(i) != 0,
                       "byte %zu outside the deal's fields changed", i);
        }
        const testsupport::DealReport rep = testsupport::CheckDeal(after);
        FUZZ_CHECK(rep.problems.empty(), "inconsistent deal: %s", rep.problems.front().c_str());
        FUZZ_CHECK(rep.hazards == hazards, "%d hazards dealt, %d asked", rep.hazards, hazards);
    } catch (const std::exception &e) {
        FUZZ_CHECK(false, "the checker cannot read a board the tool accepted: %s", e.what());
    }
    // The board check finds the deal just written whole.
    std::string fault;
    FUZZ_CHECK(BoardFaults(&fault) == 0, "the board check refuses a whole deal: %s", fault.c_str());
    // A deal never turns a board into one the next run refuses.
    const int again = Deal("m", h ^ 0x9E3779B9u);
    FUZZ_CHECK(again == randomizer::kOk, "the dealt board is refused: %s",
               randomizer::FirstProblem.text.c_str());
    const Bytes second = Load();
    // A deal cut off part-way: one lump from the first deal, the rest from the second. Unless
    // the two deals wrote that lump alike, the check must refuse it.
    try {
        const testsupport::MapView view = testsupport::ViewMap(after);
        const std::size_t offsets[] = {view.linedefs, view.sidedefs, view.sectors, view.things};
        const std::size_t sizes[] = {14 * view.nlinedefs, 30 * view.nsidedefs, 26 * view.nsectors,
                                     10 * view.nthings};
        const std::size_t k = (h >> 8) % 4;
        Bytes mixed = second;
        std::copy_n(after.begin() + static_cast<std::ptrdiff_t>(offsets[k]), sizes[k],
                    mixed.begin() + static_cast<std::ptrdiff_t>(offsets[k]));
        Store(mixed.data(), mixed.size());
        const int faults = BoardFaults(&fault);
        FUZZ_CHECK(faults >= 0, "a mix of two deals is no board level");
        FUZZ_CHECK((faults > 0) == (mixed != second),
                   "the board check finds %d faults in a mix of two deals that %s", faults,
                   mixed == second ? "is the second whole" : "is neither");
        // One byte of one field the deal writes, changed: the check refuses it exactly when
        // the independent reading finds the deal inconsistent.
        const std::set<std::size_t> fields = testsupport::DealFields(before);
        auto at = fields.begin();
        std::advance(at, static_cast<std::ptrdiff_t>((h >> 12) % fields.size()));
        Bytes changed = after;
        changed[*at] = static_cast<std::uint8_t>(changed[*at] + 1 + (h >> 20) % 255);
        Store(changed.data(), changed.size());
        if (const int found = BoardFaults(&fault); found >= 0) {
            const bool refused = found > 0;
            bool inconsistent = true;
            try {
                inconsistent = !testsupport::CheckDeal(changed).problems.empty();
            } catch (const std::exception &) {
                // The independent reading cannot follow a square that lost a part; the check
                // must then have found something.
            }
            FUZZ_CHECK(refused == inconsistent, "byte %zu changed: the check %s, the reading %s",
                       *at, refused ? "refuses" : "accepts",
                       inconsistent ? "finds faults" : "none");
        }
        ListBoards();
    } catch (const std::exception &e) {
        FUZZ_CHECK(false, "the checker cannot read a board the tool dealt: %s", e.what());
    }
    return 0;
}
