// The directory library on game-sized and very large directories.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "bench_wads.hpp"
#include "global/global.hpp"
#include "survey/ranges.hpp"
#include "wdir/classify.hpp"
#include "wdir/directory.hpp"
#include "wdir/owned_dir.hpp"
#include "wdir/records.hpp"
#include "wdir/wadfile.hpp"

namespace {

// One generated WAD file per size, written once and removed at exit.
const std::string &WadFile(std::size_t n) {
    // The function-local static is built on the first call, and its destructor removes the files
    // at normal exit. Benchmarks that ask for the same size share one file.
    struct Files {
        std::map<std::size_t, std::string> paths;
        ~Files() {
            for (const auto &[size, path] : paths) {
                std::remove(path.c_str());
            }
        }
    };
    static Files files;
    auto it = files.paths.find(n);
    if (it == files.paths.end()) {
        // The process id keeps runs that go on at the same time from using each other's files.
        const std::string path =
            (std::filesystem::temp_directory_path() /
             ("grimloft-bench-" + std::to_string(getpid()) + "-" + std::to_string(n) + ".wad"))
                .string();
        if (bench::WriteWad(path, n) != 0) {
            std::abort();
        }
        it = files.paths.emplace(n, path).first;
    }
    // The reference stays good while other sizes are added, because inserting into a std::map
    // doesn't move its elements.
    return it->second;
}

// The header has to be read first, because ReadDir is given it along with the file. The entries
// are in the returned OwnedDir, so the file can be closed before the caller uses them.
wdir::OwnedDir ReadWad(const std::string &path) {
    std::FILE *st = std::fopen(path.c_str(), "rb");
    wdir::WadHeader hdr;
    wdir::OwnedDir dir;
    if (st == nullptr || wdir::ReadHeader(st, &hdr) != 0) {
        std::abort();
    }
    wdir::ReadDir(&hdr, dir.Record(), st);
    std::fclose(st);
    return dir;
}

void BM_ReadDir(benchmark::State &state) {
    // Generating the file happens here, before the loop. Each timed pass then covers opening the
    // file, reading header and directory, closing it, and releasing the directory at the end of
    // the iteration.
    const std::string &path = WadFile(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        const wdir::OwnedDir dir = ReadWad(path);
        benchmark::DoNotOptimize(dir.Record()->nentries);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReadDir)->Arg(3600)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_ResourceType(benchmark::State &state) {
    const wdir::OwnedDir owned = ReadWad(WadFile(static_cast<std::size_t>(state.range(0))));
    // A reference into owned, which must therefore live as long as the loop.
    const wdir::WadDir &dir = *owned.Record();
    for (auto _ : state) {
        // Summing the results gives each call a use, so the compiler can't drop the
        // classification.
        int sum = 0;
        for (int i = 0; i < dir.nentries; ++i) {
            sum += wdir::ResourceType(&dir.dirp[i]);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * dir.nentries);
}
BENCHMARK(BM_ResourceType)->Arg(3600)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_GetRanges(benchmark::State &state) {
    const wdir::OwnedDir owned = ReadWad(WadFile(static_cast<std::size_t>(state.range(0))));
    const wdir::WadDir &dir = *owned.Record();
    for (auto _ : state) {
        // The results go to global counters and tables, which are reset before each pass; that
        // reset is part of the measured time.
        subs::InitRanges();
        subs::GetRanges(&dir, &global::nplr, global::plevRng, &global::npsr, global::psprRng,
                        &global::npfr, global::pflaRng, &global::nppr, global::ppatRng);
        benchmark::DoNotOptimize(global::nplr);
    }
    state.SetItemsProcessed(state.iterations() * dir.nentries);
}
BENCHMARK(BM_GetRanges)->Arg(3600)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Opening a sparse file whose header claims n entries, all present as holes: at the limit the
// whole directory is read (mapped) and handed over as the tool's own; past it the file is
// refused before any entry is read.
void BM_OpenSparseDirectory(benchmark::State &state) {
    // Kept in 64 bits for the size computed below: 0xFFFFFFFF entries need 12 + 16 * 4294967295 =
    // 68719476732 bytes, far past 32 bits.
    const auto entries = static_cast<std::uint64_t>(state.range(0));
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("grimloft-bench-sparse-" + std::to_string(getpid()) + ".wad"))
                                 .string();
    std::FILE *f = std::fopen(path.c_str(), "wb");
    // After the four letters come the entry count and the directory's offset, both little-endian.
    // A count of 1 << 30 is stored as 0, 0, 0, 64, and offset 12 puts the directory right after
    // the header.
    const std::uint8_t header[12] = {'P',
                                     'W',
                                     'A',
                                     'D',
                                     static_cast<std::uint8_t>(entries),
                                     static_cast<std::uint8_t>(entries >> 8),
                                     static_cast<std::uint8_t>(entries >> 16),
                                     static_cast<std::uint8_t>(entries >> 24),
                                     12,
                                     0,
                                     0,
                                     0};
    // The tests run left to right: the header is written and flushed by fclose before truncate
    // extends the file by path. The added part reads as zeros and needs no disk space where the
    // file system supports holes.
    if (f == nullptr || std::fwrite(header, 1, sizeof header, f) != sizeof header ||
        std::fclose(f) != 0 || truncate(path.c_str(), static_cast<off_t>(12 + 16 * entries)) != 0) {
        std::abort();
    }
    for (auto _ : state) {
        wdir::WadFile file;
        const subs::Problem p = file.Open(path, wdir::OpenMode::kRead);
        // The directory is taken over in the refused cases too, where the sum below still reads
        // its entry count. Being declared after file, dir is destroyed before it at the end of
        // each iteration.
        const wdir::OwnedDir dir(file.TakeDir());
        benchmark::DoNotOptimize(p.status + dir.Record()->nentries);
    }
    std::remove(path.c_str());
}
// The first two sizes lie on either side of the limit; the last is the largest count the header's
// four bytes can hold.
BENCHMARK(BM_OpenSparseDirectory)
    ->Arg(wdir::kMostDirEntries)
    ->Arg(wdir::kMostDirEntries + 1)
    ->Arg(1 << 30)
    ->Arg(0xFFFFFFFF)
    ->Unit(benchmark::kMillisecond);

} // namespace
