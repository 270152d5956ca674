// The rules sign in the start hall: panels of text in the toolkit's big font, one wall
// texture each.
#include <algorithm>
#include <string>
#include <vector>

#include "global/global.hpp"
#include "mkgrimloft/mkgrimloft.hpp"
#include "randomizer/board_format.hpp"
#include "subs/subs.hpp"

namespace mkgrimloft {

namespace {

constexpr int kSignWidth = 256, kSignHeight = 128;
constexpr std::int16_t kBoard = 5, kRim = 104, kRimDark = 109; // near black, greys

struct SignLine {
    std::string text;
    const std::int32_t *ramp;
};

// The counts of grimloft's level words, as its arguments take them.
std::string LevelCounts() {
    using namespace randomizer;
    return "HAZARDS E " + std::to_string(kEasyCybers) + " M " + std::to_string(kMediumCybers) +
           " H " + std::to_string(kHardCybers);
}

// The panels, read left to right as the player stands before them. The big font has letters
// and digits only.
std::vector<std::vector<SignLine>> Panels() {
    const std::int32_t *w = global::whiteidx, *y = global::yellowidx;
    return {{{"GRIMLOFT", y},
             {"A VAULT NUMBER COUNTS", w},
             {"THE CYBERDEMONS IN THE", w},
             {"EIGHT VAULTS AROUND IT", w},
             {"STEP INTO A DOORWAY", y},
             {"TO OPEN ITS VAULT", y},
             {LevelCounts(), w}},
            {{"A SAFE VAULT SHOWS ITS", w},
             {"NUMBER AND A BONUS AND", w},
             {"ITS TELEPORT SENDS YOU", w},
             {"BACK HERE  A HAZARD", w},
             {"HOLDS A CYBERDEMON AND", w},
             {"ITS TELEPORT KILLS", w},
             {"OPEN EVERY SAFE VAULT", y},
             {"THEN THE EAST GATE OPENS", y}}};
}

// Copies the opaque pixels of from onto to with from's top left at (x, y).
void Blit(const subs::Canvas &from, subs::Canvas &to, int x, int y) {
    for (int r = 0; r < from.height; ++r) {
        for (int c = 0; c < from.width; ++c) {
            const std::int16_t v = from.pixels[static_cast<std::size_t>(r) * from.width + c];
            const int tx = x + c, ty = y + r;
            if (v >= 0 && tx >= 0 && tx < to.width && ty >= 0 && ty < to.height) {
                to.pixels[static_cast<std::size_t>(ty) * to.width + tx] = v;
            }
        }
    }
}

std::vector<std::uint8_t> Panel(const std::vector<SignLine> &lines) {
    subs::Canvas sign;
    sign.width = kSignWidth;
    sign.height = kSignHeight;
    sign.pixels.assign(static_cast<std::size_t>(kSignWidth) * kSignHeight, kBoard);
    for (int x = 0; x < kSignWidth; ++x) {
        for (int y = 0; y < kSignHeight; ++y) {
            const int edge =
                std::min(std::min(x, y), std::min(kSignWidth - 1 - x, kSignHeight - 1 - y));
            if (edge < 3) {
                sign.pixels[static_cast<std::size_t>(y) * kSignWidth + x] =
                    edge == 1 ? kRim : kRimDark;
            }
        }
    }
    // Lines evenly down the panel, each centred.
    const int pitch = (kSignHeight - 8) / static_cast<int>(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const subs::Canvas text = subs::TextCanvas(
            lines[i].text, global::BigData, std::span<const std::int32_t>(lines[i].ramp, 16), 1);
        if (text.width == 0 || text.width > kSignWidth - 8) {
            subs::AssertFail("mkgrimloft", __LINE__, "every sign line fits its panel");
        }
        Blit(text, sign, (kSignWidth - text.width) / 2,
             4 + pitch * static_cast<int>(i) + (pitch - text.height) / 2);
    }
    return subs::EncodePicture(sign);
}

} // namespace

std::vector<Lump> SignPatches() {
    std::vector<Lump> out;
    const auto panels = Panels();
    for (std::size_t i = 0; i < panels.size(); ++i) {
        out.push_back(
            {std::string(kSignTexturePrefix).append(std::to_string(i + 1)), Panel(panels[i])});
    }
    return out;
}

} // namespace mkgrimloft
