// Game-sized WADs for the benchmarks: numbered lump names and a WAD of them written to a file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "bench_wads.hpp"

#include <algorithm>
#include <cstdio>

#include "wdir/writer.hpp"

namespace bench {

namespace {

// The four-letter prefixes used here leave room for four digits in an eight-character name, so
// from 10000 on the last digit is cut: prefix TROO with i 12345 prints TROO12345 and returns
// TROO1234, the same name that 1234 gives. Large sections therefore hold duplicate names.
std::string Numbered(const char *prefix, std::size_t i) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%s%zu", prefix, i % 100000);
    return std::string(buf).substr(0, 8);
}

} // namespace

std::vector<std::string> WadNames(std::size_t n) {
    static const char *const kMapLumps[] = {"THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES",
                                            "SEGS",   "SSECTORS", "NODES",    "SECTORS",
                                            "REJECT", "BLOCKMAP"};
    static const char *const kMisc[] = {"PLAYPAL",  "COLORMAP", "ENDOOM",   "DEMO1",    "GENMIDI",
                                        "DSPISTOL", "DSSHOTGN", "DPPISTOL", "D_RUNNIN", "D_STALKS",
                                        "HELP",     "TITLEPIC", "STBAR",    "M_DOOM",   "WIMINUS",
                                        "PNAMES",   "TEXTURE1", "TEXTURE2", "CWILV00",  "INTERPIC"};
    std::vector<std::string> names;
    names.reserve(n);
    // A level goes in only if all 11 of its names fit: n = 30 gives two levels, 22 names, and
    // leaves 8 places to the loop below.
    for (int m = 1; m <= 32 && names.size() + 11 <= n; ++m) {
        char marker[8];
        std::snprintf(marker, sizeof marker, "MAP%02d", m);
        names.push_back(marker);
        names.insert(names.end(), std::begin(kMapLumps), std::end(kMapLumps));
    }
    for (std::size_t i = 0; i < 200 && names.size() < n; ++i) {
        names.push_back(kMisc[i % std::size(kMisc)]);
    }
    // The sections share the rest: sprites 40%, patches 35%, flats 25%, 12 markers.
    const std::size_t rest = n > names.size() + 12 ? n - names.size() - 12 : 0;
    // With n = 3600, 352 level names and 200 data names leave a rest of 3036: 1214 sprites, 1062
    // patches and 760 flats. Flats take what the rounding down leaves, so the total comes to
    // exactly n.
    const std::size_t sprites = rest * 40 / 100, patches = rest * 35 / 100;
    const std::size_t flats = rest - sprites - patches;
    auto section = [&](const char *start, const char *inner, const char *innerEnd, const char *end,
                       const char *prefix, std::size_t count) {
        names.push_back(start);
        names.push_back(inner);
        for (std::size_t i = 0; i < count; ++i) {
            names.push_back(Numbered(prefix, i));
        }
        names.push_back(innerEnd);
        names.push_back(end);
    };
    section("S_START", "S1_START", "S1_END", "S_END", "TROO", sprites);
    section("P_START", "P1_START", "P1_END", "P_END", "WALL", patches);
    section("F_START", "F1_START", "F1_END", "F_END", "FLAT", flats);
    // The 12 markers are added even when they don't fit, so a small n overshoots: 100 gives 99
    // level names, 1 data name and 12 markers, cut back here from 112.
    names.resize(std::min(names.size(), n));
    return names;
}

std::vector<std::string> MixedWadNames(std::size_t n) {
    std::vector<std::string> names = WadNames(n);
    // The sections start after the 32 levels and the 200 lumps of data.
    for (std::size_t i = 32 * 11 + 200; i < names.size(); i += 3) {
        // Only the section markers hold an underscore here, and they stay in upper case. Index 552
        // is S_START and is skipped, while 555 turns TROO1 into troo1. Below 553 names the loop
        // changes nothing.
        if (names[i].find('_') == std::string::npos) {
            std::transform(names[i].begin(), names[i].end(), names[i].begin(),
                           [](char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; });
        }
    }
    return names;
}

std::vector<std::uint8_t> WadBytes(const std::vector<std::string> &names) {
    std::vector<wdir::Lump> lumps;
    lumps.reserve(names.size());
    for (const std::string &name : names) {
        lumps.push_back({name, {}});
    }
    return wdir::BuildWad(lumps, "IWAD");
}

int WriteWad(const std::string &path, std::size_t n) {
    return wdir::WriteWadFile(path, WadBytes(WadNames(n)));
}

} // namespace bench
