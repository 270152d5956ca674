// wadinfo's listings of a 1,000,000-entry WAD as whole processes, beside cat of the same file:
// the ratio of a listing's time to cat's is the figure, measured in one run. And the mappers'
// listings of freedoom2.wad beside -dir, and -png beside deutex's extraction.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_wads.hpp"
#include "wdir/writer.hpp"

extern char **environ;

namespace {

constexpr std::size_t kEntries = 1000000;

// The generated WAD, written once and removed at exit.
const std::string &LargeWad() {
    struct File {
        std::string path = (std::filesystem::temp_directory_path() /
                            ("grimloft-listing-" + std::to_string(getpid()) + ".wad"))
                               .string();
        File() {
            // Eight-character names, markers and lower-case names mixed.
            if (wdir::WriteWadFile(path, bench::WadBytes(bench::MixedWadNames(kEntries))) != 0) {
                std::abort();
            }
        }
        ~File() { std::remove(path.c_str()); }
    };
    static File file;
    return file.path;
}

// The wadinfo to time: the built one, or another named by GRIMLOFT_WADINFO (an older build, to
// compare before and after in one run).
std::string Wadinfo() {
    const char *other = std::getenv("GRIMLOFT_WADINFO");
    return other != nullptr && *other != '\0' ? other : WADINFO_BIN;
}

// Runs argv with standard output discarded and waits for it; aborts the benchmark on failure.
void RunQuietly(const std::vector<std::string> &argv) {
    std::vector<char *> args;
    for (const std::string &a : argv) {
        args.push_back(const_cast<char *>(a.c_str()));
    }
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (rc != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "listing_bench: %s failed\n", argv[0].c_str());
        std::abort();
    }
}

void BM_Cat(benchmark::State &state) {
    const std::string &wad = LargeWad();
    for (auto _ : state) {
        RunQuietly({"cat", wad});
    }
}

void BM_WadinfoRanges(benchmark::State &state) {
    const std::string &wad = LargeWad();
    for (auto _ : state) {
        RunQuietly({Wadinfo(), "-ranges", wad});
    }
}

void BM_WadinfoDir(benchmark::State &state) {
    const std::string &wad = LargeWad();
    for (auto _ : state) {
        RunQuietly({Wadinfo(), "-dir", wad});
    }
}

void BM_WadinfoTypes(benchmark::State &state) {
    const std::string &wad = LargeWad();
    for (auto _ : state) {
        RunQuietly({Wadinfo(), "-types", wad});
    }
}

void BM_WadinfoMaps(benchmark::State &state) {
    const std::string &wad = LargeWad();
    for (auto _ : state) {
        RunQuietly({Wadinfo(), "-maps", wad});
    }
}

void BM_WadinfoKinds(benchmark::State &state) {
    const std::string &wad = LargeWad();
    for (auto _ : state) {
        RunQuietly({Wadinfo(), "-kinds", wad});
    }
}

void BM_WadinfoUses(benchmark::State &state) {
    const std::string &wad = LargeWad();
    for (auto _ : state) {
        RunQuietly({Wadinfo(), "-uses", "STARTAN3", wad});
    }
}

// The floor of each listing: the directory read a block at a time and the same text written,
// by a small C program without the toolkit (bench/listing_floor).
void Floor(benchmark::State &state, const char *mode) {
    const std::string &wad = LargeWad();
    for (auto _ : state) {
        RunQuietly({LISTING_FLOOR_BIN, mode, wad});
    }
}
void BM_FloorRead(benchmark::State &state) { Floor(state, "read"); }
void BM_FloorRanges(benchmark::State &state) { Floor(state, "ranges"); }
void BM_FloorDir(benchmark::State &state) { Floor(state, "dir"); }
void BM_FloorTypes(benchmark::State &state) { Floor(state, "types"); }
void BM_FloorMaps(benchmark::State &state) { Floor(state, "maps"); }
void BM_FloorKinds(benchmark::State &state) { Floor(state, "kinds"); }

// Interleaved, so a busy machine slows each alike; wall time, since the work is in the child.
BENCHMARK(BM_Cat)->UseRealTime()->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_WadinfoRanges)->UseRealTime()->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_WadinfoDir)->UseRealTime()->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_WadinfoTypes)->UseRealTime()->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_WadinfoMaps)->UseRealTime()->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_WadinfoKinds)->UseRealTime()->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_WadinfoUses)->UseRealTime()->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_FloorRead)->UseRealTime()->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_FloorRanges)->UseRealTime()->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_FloorDir)->UseRealTime()->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_FloorTypes)->UseRealTime()->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_FloorMaps)->UseRealTime()->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_FloorKinds)->UseRealTime()->Unit(benchmark::kMillisecond)->Repetitions(5);

// ---- freedoom2.wad ------------------------------------------------------------------------------

// freedoom2.wad where Debian puts it (or DOOMWADDIR); the benchmarks below skip without it.
std::string Freedoom2() {
    const char *const dirs[] = {std::getenv("DOOMWADDIR"), "/usr/share/games/doom"};
    for (const char *dir : dirs) {
        if (dir != nullptr && std::filesystem::exists(std::string(dir) + "/freedoom2.wad")) {
            return std::string(dir) + "/freedoom2.wad";
        }
    }
    return {};
}

// A scratch folder for the pictures, with deutex's main WAD beside it (deutex lower-cases the
// folder's name as DOS would, so it has no capitals); emptied before each run.
const std::string &Scratch() {
    struct Folder {
        std::string path = "/tmp/grimloft-bench-png-" + std::to_string(getpid());
        Folder() {
            std::filesystem::create_directories(path + "/main");
            std::filesystem::create_symlink(Freedoom2(), path + "/main/doom2.wad");
        }
        ~Folder() {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    };
    static Folder folder;
    return folder.path;
}
std::string EmptyOut() {
    const std::string out = Scratch() + "/out";
    std::filesystem::remove_all(out);
    std::filesystem::create_directories(out);
    return out;
}

void FreedoomListing(benchmark::State &state, const char *listing) {
    const std::string wad = Freedoom2();
    if (wad.empty()) {
        state.SkipWithError("no freedoom2.wad");
        return;
    }
    for (auto _ : state) {
        RunQuietly({Wadinfo(), listing, wad});
    }
}
void BM_Freedoom2Dir(benchmark::State &state) { FreedoomListing(state, "-dir"); }
void BM_Freedoom2Maps(benchmark::State &state) { FreedoomListing(state, "-maps"); }
void BM_Freedoom2Kinds(benchmark::State &state) { FreedoomListing(state, "-kinds"); }

// Every picture, sprite, patch and flat as PNG files; the folder is emptied outside the timing.
void BM_Freedoom2Png(benchmark::State &state) {
    const std::string wad = Freedoom2();
    if (wad.empty()) {
        state.SkipWithError("no freedoom2.wad");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        const std::string out = EmptyOut();
        state.ResumeTiming();
        RunQuietly({Wadinfo(), "-png", out, wad});
    }
}
void BM_Freedoom2DeutexPng(benchmark::State &state) {
    const std::string wad = Freedoom2();
    const char *deutex = "/usr/games/deutex";
    if (wad.empty() || access(deutex, X_OK) != 0) {
        state.SkipWithError("no freedoom2.wad or deutex");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        const std::string out = EmptyOut();
        state.ResumeTiming();
        RunQuietly({deutex, "-doom2", Scratch() + "/main", "-dir", out, "-png", "-xtract", wad});
    }
}

BENCHMARK(BM_Freedoom2Dir)->UseRealTime()->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_Freedoom2Maps)->UseRealTime()->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_Freedoom2Kinds)->UseRealTime()->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_Freedoom2Png)->UseRealTime()->Unit(benchmark::kMillisecond)->Repetitions(3);
BENCHMARK(BM_Freedoom2DeutexPng)->UseRealTime()->Unit(benchmark::kMillisecond)->Repetitions(3);

} // namespace
