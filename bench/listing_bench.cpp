// wadinfo's listings of a 1,000,000-entry WAD as whole processes, beside cat of the same file:
// the ratio of a listing's time to cat's is the figure, measured in one run.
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
            if (bench::WriteWad(path, kEntries) != 0) {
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

// Interleaved, so a busy machine slows each alike; wall time, since the work is in the child.
BENCHMARK(BM_Cat)->UseRealTime()->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_WadinfoRanges)->UseRealTime()->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_WadinfoDir)->UseRealTime()->Unit(benchmark::kMillisecond)->Repetitions(5);

} // namespace
