// The board analysis and a whole deal on board-like levels of growing size.
#include <benchmark/benchmark.h>

#include "mkgrimloft/mkgrimloft.hpp"
#include "randomizer/randomizer.hpp"
#include "support/tool_load.hpp"

namespace {

// Loads a board with state.range(0) extra lines into the tool, as a run's load would.
void LoadBoard(benchmark::State &state) {
    mkgrimloft::BoardOptions options;
    options.extraLines = static_cast<int>(state.range(0));
    const mkgrimloft::Level level = mkgrimloft::BuildBoard(options);
    state.counters["linedefs"] = static_cast<double>(level.linedefs.size());
    testsupport::LoadIntoTool(level);
}

void BM_Analysis(benchmark::State &state) {
    LoadBoard(state);
    for (auto _ : state) {
        randomizer::AnalyseBoard();
        benchmark::DoNotOptimize(randomizer::TheThing);
    }
    state.SetComplexityN(static_cast<benchmark::IterationCount>(randomizer::NumLinedefs));
}

// Analysis, checks and the deal, in memory: everything a run does but the file I/O.
void BM_WholeDeal(benchmark::State &state) {
    LoadBoard(state);
    std::uint32_t seed = 0;
    for (auto _ : state) {
        randomizer::SeedRandom(seed++);
        randomizer::NCybers = 12;
        randomizer::AnalyseBoard();
        randomizer::RandomizeGrimloft();
        benchmark::DoNotOptimize(randomizer::Sidedefs.data());
    }
    if (randomizer::Failed()) {
        state.SkipWithError(randomizer::FirstProblem.text.c_str());
    }
    state.SetComplexityN(static_cast<benchmark::IterationCount>(randomizer::NumLinedefs));
}

BENCHMARK(BM_Analysis)->Arg(0)->Arg(500)->Arg(2000)->Arg(8000)->Arg(30000)->Complexity();
BENCHMARK(BM_WholeDeal)->Arg(0)->Arg(500)->Arg(2000)->Arg(8000)->Arg(30000)->Complexity();

} // namespace
