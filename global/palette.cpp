// The game's palette and colour maps, and the font shade index with its colour ramps.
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

// The font shades and the ramps that recolour them.
// clang-format off
const std::int32_t colidx[256] = {
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,  // 0-15
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,  // 16-31
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,  // 32-47
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,  // 48-63
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,  // 64-79
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,  // 80-95
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,  // 96-111
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,  // 112-127
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,  // 128-143
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,  // 144-159
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,  // 160-175
    0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15,  // 176-191, the font shades
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,  // 192-207
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,  // 208-223
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,  // 224-239
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,  // 240-255
};
// clang-format on

// Ramps run from bright to dark like the font shades. White and grey split the palette's greys
// between them: white from pure white down to a light grey, grey from the middle to near black.
const std::int32_t blueidx[16] = {192, 193, 194, 195, 196, 197, 198, 199,
                                  200, 201, 202, 203, 204, 205, 206, 207};
const std::int32_t greenidx[16] = {112, 113, 114, 115, 116, 117, 118, 119,
                                   120, 121, 122, 123, 124, 125, 126, 127};
const std::int32_t whiteidx[16] = {4, 80, 81, 82, 83, 84, 85, 86, 87, 88, 89, 90, 91, 92, 93, 94};
const std::int32_t grayidx[16] = {96,  97,  98,  99,  100, 101, 102, 103,
                                  104, 105, 106, 107, 108, 109, 110, 111};
// From pale yellow through pure yellow to the dark gold of the palette's yellow-brown ramp.
const std::int32_t yellowidx[16] = {225, 226, 227, 160, 228, 229, 230, 231,
                                    249, 161, 162, 163, 164, 165, 166, 167};

} // namespace global
