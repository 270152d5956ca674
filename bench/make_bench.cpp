// mkgrimloft's checks against the work they guard: a whole run with Freedoom's textures, the
// read-back of its board before the rename, and reading an IWAD whose TEXTURE1 lists one huge
// texture 20,000 times next to reading Freedoom's, and what identifying the IWAD for the board's
// record (its MD5) adds to a run.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "mkgrimloft/mkgrimloft.hpp"
#include "subs/bytes.hpp"
#include "subs/iwads.hpp"
#include "subs/options.hpp"
#include "wdir/directory.hpp"
#include "wdir/owned_dir.hpp"
#include "wdir/records.hpp"
#include "wdir/writer.hpp"

namespace {

const char *const kFreedoom2 = "/usr/share/games/doom/freedoom2.wad";

// A file in the temporary folder for this process, removed at exit.
std::string Scratch(const std::string &name) {
    const char *dir = std::getenv("TMPDIR");
    return std::string(dir != nullptr ? dir : "/tmp") + "/grimloft-bench-" +
           std::to_string(getpid()) + "-" + name;
}

bool HaveFreedoom(benchmark::State &state) {
    if (access(kFreedoom2, R_OK) != 0) {
        state.SkipWithError("freedoom2.wad is not installed (Debian package freedoom)");
        return false;
    }
    return true;
}

// The run as a user starts it, without a node builder: textures read and merged, the board
// written beside the target, read back, renamed into place.
void BM_MakeBoardWithFreedoom(benchmark::State &state) {
    if (!HaveFreedoom(state)) {
        return;
    }
    mkgrimloft::MakeOptions options;
    options.path = Scratch("MAKE.WAD");
    options.iwad = kFreedoom2;
    options.skipNodes = true;
    std::FILE *null = std::fopen("/dev/null", "w");
    for (auto _ : state) {
        if (mkgrimloft::MakeBoardFile(options, null, null) != 0) {
            state.SkipWithError("mkgrimloft failed");
            break;
        }
    }
    std::fclose(null);
    unlink(options.path.c_str());
}

// The read-back alone, on the board that run writes.
void BM_ReadBackOfThatBoard(benchmark::State &state) {
    if (!HaveFreedoom(state)) {
        return;
    }
    mkgrimloft::MakeOptions options;
    options.path = Scratch("READ.WAD");
    options.iwad = kFreedoom2;
    options.skipNodes = true;
    std::FILE *null = std::fopen("/dev/null", "w");
    const int status = mkgrimloft::MakeBoardFile(options, null, null);
    std::fclose(null);
    // What the run wrote, lump for lump, is what the read-back compares with.
    std::vector<mkgrimloft::Lump> written;
    std::FILE *f = std::fopen(options.path.c_str(), "rb");
    wdir::WadHeader header{};
    wdir::OwnedDir owned;
    wdir::WadDir &dir = *owned.Record();
    if (status != 0 || f == nullptr || wdir::ReadHeader(f, &header) != 0) {
        state.SkipWithError("the board could not be made");
        return;
    }
    wdir::ReadDir(&header, &dir, f);
    for (int i = 0; i < dir.nentries; ++i) {
        std::vector<std::uint8_t> data(static_cast<std::uint32_t>(dir.dirp[i].length));
        fseeko(f, static_cast<std::uint32_t>(dir.dirp[i].offset), SEEK_SET);
        if (!data.empty() && std::fread(data.data(), 1, data.size(), f) != data.size()) {
            state.SkipWithError("the board could not be read");
            break;
        }
        written.push_back({std::string(dir.dirp[i].name, strnlen(dir.dirp[i].name, 8)), data});
    }
    std::fclose(f);
    for (auto _ : state) {
        const std::string damage = mkgrimloft::DamageInBoard(options.path, written, false);
        if (!damage.empty()) {
            state.SkipWithError(damage.c_str());
            break;
        }
    }
    unlink(options.path.c_str());
}

// An IWAD whose TEXTURE1 lists one texture of 32,767 patches 20,000 times, about 400 KB.
std::vector<std::uint8_t> TextureBomb() {
    constexpr std::uint32_t kListings = 20000;
    std::vector<std::uint8_t> texture1;
    subs::Append32(texture1, kListings);
    for (std::uint32_t i = 0; i < kListings; ++i) {
        subs::Append32(texture1, 4 + 4 * kListings);
    }
    subs::AppendName(texture1, "BOMB");
    for (const std::uint16_t field : {0, 0, 64, 128, 0, 0, 32767}) {
        subs::Append16(texture1, field);
    }
    for (int p = 0; p < 32767; ++p) {
        for (const std::uint16_t field : {0, 0, 0, 1, 0}) {
            subs::Append16(texture1, field);
        }
    }
    std::vector<std::uint8_t> pnames;
    subs::Append32(pnames, 1);
    subs::AppendName(pnames, "WALL");
    return wdir::BuildWad({{"PNAMES", pnames}, {"TEXTURE1", texture1}}, "IWAD");
}

// Reading an IWAD's texture lumps: Freedoom's (range 0) or the bomb's (range 1), which is refused.
void BM_ReadTextureLumps(benchmark::State &state) {
    const bool bomb = state.range(0) == 1;
    std::string path = kFreedoom2;
    if (bomb) {
        path = Scratch("BOMB.WAD");
        if (wdir::WriteWadFile(path, TextureBomb()) != 0) {
            state.SkipWithError("cannot write the IWAD");
            return;
        }
    } else if (!HaveFreedoom(state)) {
        return;
    }
    for (auto _ : state) {
        mkgrimloft::TextureLumps lumps;
        const subs::Problem problem = mkgrimloft::ReadTextureLumps(path, lumps);
        if ((problem.status != 0) != bomb) {
            state.SkipWithError(problem.text.c_str());
            break;
        }
        benchmark::DoNotOptimize(lumps.texture1.data());
    }
    if (bomb) {
        unlink(path.c_str());
    }
}

} // namespace

// The MD5 of Freedoom's IWAD, which every run reads for the board's record of it.
void BM_IdentifyFreedoom2(benchmark::State &state) {
    if (!HaveFreedoom(state)) {
        return;
    }
    for (auto _ : state) {
        subs::IwadIdentity identity;
        if (!subs::IdentifyIwad(kFreedoom2, identity)) {
            state.SkipWithError("freedoom2.wad cannot be read");
            break;
        }
        benchmark::DoNotOptimize(identity.md5.data());
    }
}

BENCHMARK(BM_MakeBoardWithFreedoom)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IdentifyFreedoom2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadBackOfThatBoard)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadTextureLumps)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
