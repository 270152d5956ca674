#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "global/global.hpp"

namespace global {

// constexpr on the definition lets the colour maps below be computed from it while compiling.
extern constexpr std::uint8_t DoomPalette[256][4] = {
#include "global/palette_data.inc"
};

namespace {

using Map = std::array<std::uint8_t, 256>;

constexpr int Blue(int i) { return DoomPalette[i][0]; }
constexpr int Green(int i) { return DoomPalette[i][1]; }
constexpr int Red(int i) { return DoomPalette[i][2]; }

// The palette index nearest to a colour; the first of equally near ones, so an exact colour
// maps to its own index unless an earlier index has the same colour.
constexpr std::uint8_t Nearest(int r, int g, int b, bool greysOnly) {
    int best = 0;
    int bestDist = -1;
    for (int i = 0; i < 256; ++i) {
        if (greysOnly && !(Red(i) == Green(i) && Green(i) == Blue(i))) {
            continue;
        }
        const int dr = Red(i) - r, dg = Green(i) - g, db = Blue(i) - b;
        const int dist = dr * dr + dg * dg + db * db;
        if (bestDist < 0 || dist < bestDist) {
            best = i;
            bestDist = dist;
        }
    }
    return static_cast<std::uint8_t>(best);
}

// Map m for m below 32 scales every colour by (32 - m) / 32 toward black, as the game's light
// levels do; map 32 is the invulnerability map, a grey as dark as the colour is bright; map 33
// is all zeros.
constexpr Map MakeMap(int m) {
    Map map{};
    if (m == 33) {
        return map;
    }
    for (int j = 0; j < 256; ++j) {
        if (m == 32) {
            const int luma = (299 * Red(j) + 587 * Green(j) + 114 * Blue(j) + 500) / 1000;
            const int grey = 255 - luma;
            map[j] = Nearest(grey, grey, grey, true);
        } else {
            const int scale = 32 - m;
            map[j] = Nearest((Red(j) * scale + 16) / 32, (Green(j) * scale + 16) / 32,
                             (Blue(j) * scale + 16) / 32, false);
        }
    }
    return map;
}

struct Maps {
    std::uint8_t map[34][256];
};

// One constant evaluation per map keeps each within the compiler's step limit.
template <int M> constexpr Map kMap = MakeMap(M);

template <std::size_t... M> constexpr Maps MakeMaps(std::index_sequence<M...>) {
    Maps maps{};
    const Map all[] = {kMap<static_cast<int>(M)>...};
    for (std::size_t m = 0; m < sizeof...(M); ++m) {
        for (std::size_t j = 0; j < 256; ++j) {
            maps.map[m][j] = all[m][j];
        }
    }
    return maps;
}

constexpr Maps kMaps = MakeMaps(std::make_index_sequence<34>{});

} // namespace

// Bound to the maps computed while compiling, so nothing runs at start.
constinit const std::uint8_t (&ColorMap)[34][256] = kMaps.map;

} // namespace global
