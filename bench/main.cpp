// The benchmark program. "grimloft_bench --make-wad FILE N" instead writes a generated WAD of
// N entries ("--make-mixed-wad FILE N" the same with lower-case names mixed in), and
// "grimloft_bench --make-board FILE N" a board with N extra lines, for timing the tools as
// whole processes on them.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bench_wads.hpp"
#include "mkgrimloft/mkgrimloft.hpp"
#include "wdir/writer.hpp"

int main(int argc, char **argv) {
    if (argc == 4 && std::strcmp(argv[1], "--make-wad") == 0) {
        if (bench::WriteWad(argv[2], std::strtoull(argv[3], nullptr, 10)) != 0) {
            std::fprintf(stderr, "grimloft_bench: %s: cannot write\n", argv[2]);
            return 2;
        }
        return 0;
    }
    if (argc == 4 && std::strcmp(argv[1], "--make-mixed-wad") == 0) {
        const auto names = bench::MixedWadNames(std::strtoull(argv[3], nullptr, 10));
        if (wdir::WriteWadFile(argv[2], bench::WadBytes(names)) != 0) {
            std::fprintf(stderr, "grimloft_bench: %s: cannot write\n", argv[2]);
            return 2;
        }
        return 0;
    }
    if (argc == 4 && std::strcmp(argv[1], "--make-board") == 0) {
        mkgrimloft::BoardOptions options;
        options.extraLines = std::atoi(argv[3]);
        const auto wad = wdir::BuildWad(mkgrimloft::MapLumps(mkgrimloft::BuildBoard(options)));
        if (wdir::WriteWadFile(argv[2], wad) != 0) {
            std::fprintf(stderr, "grimloft_bench: %s: cannot write\n", argv[2]);
            return 2;
        }
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
