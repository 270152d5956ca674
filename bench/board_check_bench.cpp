// wadinfo -board over files of many maps, and the check of one dealt board as it grows.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "mkgrimloft/mkgrimloft.hpp"
#include "randomizer/randomizer.hpp"
#include "support/tool_load.hpp"
#include "wadinfo/wadinfo.hpp"
#include "wdir/writer.hpp"

namespace {

// n small maps of eleven entries each, as a generated PWAD of many levels has them: 264 bytes
// a map, so 20,000 maps make a file of 5.3 MB.
std::vector<std::uint8_t> ManyMaps(std::size_t n) {
    std::vector<wdir::Lump> lumps;
    lumps.reserve(11 * n);
    for (std::size_t i = 0; i < n; ++i) {
        // Each map has the same marker name, so a map can only be told from the others by its
        // position in the directory.
        lumps.push_back({"MAP01", {}});
        // The filled lumps hold one zeroed record each, except VERTEXES, whose 8 bytes are two
        // vertexes of 4. Together they are 88 bytes, and 11 directory entries of 16 bytes add 176,
        // which makes the 264 a map.
        lumps.push_back({"THINGS", std::vector<std::uint8_t>(10)});
        lumps.push_back({"LINEDEFS", std::vector<std::uint8_t>(14)});
        lumps.push_back({"SIDEDEFS", std::vector<std::uint8_t>(30)});
        lumps.push_back({"VERTEXES", std::vector<std::uint8_t>(8)});
        for (const char *name : {"SEGS", "SSECTORS", "NODES"}) {
            lumps.push_back({name, {}});
        }
        lumps.push_back({"SECTORS", std::vector<std::uint8_t>(26)});
        lumps.push_back({"REJECT", {}});
        lumps.push_back({"BLOCKMAP", {}});
    }
    return wdir::BuildWad(lumps);
}

// The whole -board listing of a file, its output thrown away.
void BM_BoardListingOfManyMaps(benchmark::State &state) {
    char path[] = "/tmp/grimloft-bench-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) {
        state.SkipWithError("cannot make a temporary file");
        return;
    }
    // mkstemp is used only to reserve a unique name; the WAD is written through the path, so the
    // descriptor isn't needed.
    close(fd);
    const std::vector<std::uint8_t> wad = ManyMaps(static_cast<std::size_t>(state.range(0)));
    state.counters["bytes"] = static_cast<double>(wad.size());
    if (wdir::WriteWadFile(path, wad) != 0) {
        state.SkipWithError("cannot write the temporary file");
        unlink(path);
        return;
    }
    const wadinfo::Listings listings = wadinfo::BoardListings();
    // Text still buffered from before must go out while descriptor 1 is the real output, or it
    // would end up in /dev/null with the listing.
    std::fflush(stdout);
    const int saved = dup(STDOUT_FILENO);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    int status = 0;
    for (auto _ : state) {
        status = wadinfo::ListFile(path, listings);
        // Flushing inside the loop counts the writing of the text in the time, and leaves nothing
        // in the buffer that could reach the real output once it is restored.
        std::fflush(stdout);
    }
    // Standard output comes back before the loop's result is reported, so later text is visible
    // again.
    dup2(saved, STDOUT_FILENO);
    close(saved);
    close(null);
    unlink(path);
    if (status != 0) {
        state.SkipWithError("the listing failed");
    }
    state.SetComplexityN(state.range(0));
}

// The deal check alone, on a dealt board with state.range(0) extra lines.
void BM_DealCheck(benchmark::State &state) {
    mkgrimloft::BoardOptions options;
    options.extraLines = static_cast<int>(state.range(0));
    const mkgrimloft::Level level = mkgrimloft::BuildBoard(options);
    testsupport::LoadIntoTool(level);
    // The order matters: the level is loaded, the generator seeded and the count set before the
    // analysis, and the deal works on the analysed board. The fixed seed keeps the dealt board
    // repeatable for a given size, and all of this stays outside the timing.
    randomizer::SeedRandom(1);
    randomizer::NCybers = 12;
    randomizer::AnalyseBoard();
    randomizer::RandomizeGrimloft();
    // Declared outside the loop so that the last check's count can still be judged after the
    // timing.
    std::size_t faults = 0;
    for (auto _ : state) {
        const randomizer::DealCheck check =
            randomizer::CheckDeal(randomizer::CurrentMap, randomizer::CurrentBoard);
        faults = check.faults.size();
        benchmark::DoNotOptimize(faults);
    }
    // A deal that failed or has faults is reported as an error, so its time isn't taken for that
    // of checking a whole board.
    if (randomizer::Failed() || faults != 0) {
        state.SkipWithError("the dealt board is not whole");
    }
    state.counters["linedefs"] = static_cast<double>(randomizer::NumLinedefs);
    // The fit uses the number of lines loaded, since the argument counts only the extra ones and
    // is 0 for the smallest board.
    state.SetComplexityN(static_cast<benchmark::IterationCount>(randomizer::NumLinedefs));
}

BENCHMARK(BM_BoardListingOfManyMaps)
    ->Arg(5000)
    ->Arg(10000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();
BENCHMARK(BM_DealCheck)->Arg(0)->Arg(2000)->Arg(8000)->Arg(30000)->Complexity();

} // namespace
