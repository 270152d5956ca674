// The directory library on game-sized and very large directories.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "bench_wads.hpp"
#include "global/global.hpp"
#include "subs/ranges.hpp"
#include "wdir/classify.hpp"
#include "wdir/directory.hpp"
#include "wdir/records.hpp"

namespace {

// One generated WAD file per size, written once and removed at exit.
const std::string &WadFile(std::size_t n) {
    // As a static object it is destroyed at normal exit, and its destructor then deletes each file
    // recorded in paths.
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
        // The process id keeps benchmarks running side by side off each other's files, and n keeps
        // the sizes apart within one process.
        const std::string path =
            (std::filesystem::temp_directory_path() /
             ("grimloft-bench-" + std::to_string(getpid()) + "-" + std::to_string(n) + ".wad"))
                .string();
        if (bench::WriteWad(path, n) != 0) {
            std::abort();
        }
        it = files.paths.emplace(n, path).first;
    }
    // Map nodes do not move on insertion, so a reference handed out earlier stays valid when
    // another size is added.
    return it->second;
}

// The caller owns the returned entry block and must release dir.dirp with std::free. The order
// matters: InitDir prepares dir, and ReadHeader fills the hdr that ReadDir works from.
wdir::WadDir ReadWad(const std::string &path) {
    std::FILE *st = std::fopen(path.c_str(), "rb");
    wdir::WadHeader hdr;
    wdir::WadDir dir;
    wdir::InitDir(&dir);
    if (st == nullptr || wdir::ReadHeader(st, &hdr) != 0) {
        std::abort();
    }
    wdir::ReadDir(&hdr, &dir, st);
    std::fclose(st);
    return dir;
}

void BM_ReadDir(benchmark::State &state) {
    const std::string &path = WadFile(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        // Each pass covers opening the file, header, directory and closing; generating the WAD
        // stays outside the loop. The block is freed in every pass, or the large size would pile
        // up a million entries each time.
        wdir::WadDir dir = ReadWad(path);
        benchmark::DoNotOptimize(dir.nentries);
        std::free(dir.dirp);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ReadDir)->Arg(3600)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_ResourceType(benchmark::State &state) {
    wdir::WadDir dir = ReadWad(WadFile(static_cast<std::size_t>(state.range(0))));
    for (auto _ : state) {
        // Summing the classes uses every call's result, so the compiler cannot drop the calls as
        // dead work.
        int sum = 0;
        for (int i = 0; i < dir.nentries; ++i) {
            sum += wdir::ResourceType(&dir.dirp[i]);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * dir.nentries);
    std::free(dir.dirp);
}
BENCHMARK(BM_ResourceType)->Arg(3600)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_GetRanges(benchmark::State &state) {
    wdir::WadDir dir = ReadWad(WadFile(static_cast<std::size_t>(state.range(0))));
    for (auto _ : state) {
        // The counts and range tables are globals that outlive a pass, so each pass starts them
        // afresh before the survey, and that cost is part of the figure.
        subs::InitRanges();
        subs::GetRanges(&dir, &global::nplr, global::plevRng, &global::npsr, global::psprRng,
                        &global::npfr, global::pflaRng, &global::nppr, global::ppatRng);
        benchmark::DoNotOptimize(global::nplr);
    }
    // Counting entries as items makes the report show entries per second, which lets the 3600 and
    // 1,000,000 sizes be compared directly.
    state.SetItemsProcessed(state.iterations() * dir.nentries);
    std::free(dir.dirp);
}
BENCHMARK(BM_GetRanges)->Arg(3600)->Arg(1000000)->Unit(benchmark::kMillisecond);

} // namespace
