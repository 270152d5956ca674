// The board's number patches: a framed stone panel with a count on its plate, one per wall texture.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "global/global.hpp"
#include "mkgrimloft/mkgrimloft.hpp"
#include "subs/pictures.hpp"

namespace mkgrimloft {

namespace {

// Greys of the game's palette for the panel, light to dark.
constexpr std::int16_t kRivet = 92, kBevelLight = 94, kBevelMid = 96, kPlateRimLight = 98;
constexpr std::int16_t kStone[4] = {100, 101, 102, 103};
constexpr std::int16_t kBevelDark = 107, kPlate = 108, kShadow = 109, kPlateRimDark = 110,
                       kOutline = 111;
constexpr int kFrame = 4;      // outline and bevel around the panel
constexpr int kPlatePad = 3;   // plate around the text
constexpr int kTextMargin = 9; // from the patch's edge to the text, at least

// A fixed speckle for the stone, so every patch is the same and walls match.
std::int16_t StoneAt(int x, int y) {
    std::uint32_t h =
        static_cast<std::uint32_t>(x) * 73856093u ^ static_cast<std::uint32_t>(y) * 19349663u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return kStone[h & 3];
}

} // namespace

std::vector<std::uint8_t> NumberPatch(std::string_view text, std::span<const std::int32_t> ramp) {
    // A ramp out of range is refused by TextCanvas, below.
    if (ramp.size() != 16) {
        return {};
    }
    constexpr int W = kNumberPatchWidth, H = kNumberPatchHeight;
    // The largest scale whose ink fits inside the margins; glyphs end in a transparent column,
    // so the ink's box, not the canvas, is what is centred.
    subs::Canvas text1;
    int inkX0 = 0, inkY0 = 0, inkX1 = -1, inkY1 = -1, scale = 0;
    for (int s = 8; s >= 1 && scale == 0; --s) {
        subs::Canvas c = subs::TextCanvas(text, global::BigData, ramp, s);
        if (c.width == 0) {
            return {};
        }
        int x0 = c.width, y0 = c.height, x1 = -1, y1 = -1;
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                if (c.pixels[static_cast<std::size_t>(y) * c.width + x] >= 0) {
                    x0 = std::min(x0, x);
                    y0 = std::min(y0, y);
                    x1 = std::max(x1, x);
                    y1 = std::max(y1, y);
                }
            }
        }
        if (x1 < 0) {
            return {};
        }
        if (x1 - x0 + 1 <= std::min(W - 2 * kTextMargin, kNumberTextWidth) &&
            y1 - y0 + 1 <= H - 2 * kTextMargin) {
            text1 = std::move(c);
            inkX0 = x0, inkY0 = y0, inkX1 = x1, inkY1 = y1, scale = s;
        }
    }
    if (scale == 0) {
        return {};
    }
    const int inkW = inkX1 - inkX0 + 1, inkH = inkY1 - inkY0 + 1;
    const int tx = (W - inkW) / 2, ty = (H - inkH) / 2; // where the ink's top left goes
    const int px0 = tx - kPlatePad, py0 = ty - kPlatePad;
    const int px1 = tx + inkW - 1 + kPlatePad, py1 = ty + inkH - 1 + kPlatePad;

    subs::Canvas panel;
    panel.width = W;
    panel.height = H;
    panel.pixels.resize(static_cast<std::size_t>(W) * H);
    auto put = [&panel](int x, int y, std::int16_t v) {
        panel.pixels[static_cast<std::size_t>(y) * kNumberPatchWidth + x] = v;
    };
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            const int edge = std::min(std::min(x, y), std::min(W - 1 - x, H - 1 - y));
            std::int16_t v = StoneAt(x, y);
            if (edge == 0) {
                v = kOutline;
            } else if (edge < kFrame) {
                // Raised frame: lit from the top left.
                const bool lit = (y == edge && x < W - 1 - edge) || (x == edge && y < H - 1 - edge);
                v = lit ? (edge == 1 ? kBevelLight : kBevelMid) : kBevelDark;
            }
            if (x >= px0 && x <= px1 && y >= py0 && y <= py1) {
                // Recessed plate: shadowed at the top left, lit at the bottom right.
                if (x == px0 || y == py0) {
                    v = kPlateRimDark;
                } else if (x == px1 || y == py1) {
                    v = kPlateRimLight;
                } else {
                    v = kPlate;
                }
            }
            put(x, y, v);
        }
    }
    // Rivets in the corners of the stone.
    for (const int rx : {kFrame + 3, W - kFrame - 5}) {
        for (const int ry : {kFrame + 3, H - kFrame - 5}) {
            put(rx, ry, kRivet);
            put(rx + 1, ry, kRivet);
            put(rx, ry + 1, kRivet);
            put(rx + 1, ry + 1, kBevelDark);
            put(rx + 2, ry + 1, kShadow);
            put(rx + 1, ry + 2, kShadow);
            put(rx + 2, ry + 2, kShadow);
        }
    }
    // The text with a drop shadow on the plate, so it reads against the dark.
    const int shadow = (scale + 2) / 3; // never wider than the plate's padding
    for (int pass = 0; pass < 2; ++pass) {
        const int off = pass == 0 ? shadow : 0;
        for (int y = inkY0; y <= inkY1; ++y) {
            for (int x = inkX0; x <= inkX1; ++x) {
                const std::int16_t v = text1.pixels[static_cast<std::size_t>(y) * text1.width + x];
                const int dx = tx + x - inkX0 + off, dy = ty + y - inkY0 + off;
                if (v >= 0 && dx < W && dy < H) {
                    put(dx, dy, pass == 0 ? std::int16_t{0} : v);
                }
            }
        }
    }
    return subs::EncodePicture(panel);
}

} // namespace mkgrimloft
