// The rules sign in the start hall: panels of text in the toolkit's big font, one wall
// texture each.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "global/global.hpp"
#include "mkgrimloft/mkgrimloft.hpp"
#include "randomizer/board_format.hpp"
#include "subs/assert.hpp"
#include "subs/pictures.hpp"

namespace mkgrimloft {

namespace {

constexpr int kSignWidth = 256, kSignHeight = 128;
constexpr std::int16_t kBoard = 5, kRim = 104, kRimDark = 109; // near black, greys

// What grimloft deals without a count, beside what its level words deal.
std::string DefaultCount() {
    return std::to_string(randomizer::kDefaultCybers) + " CYBERDEMONS BY DEFAULT";
}
std::string LevelCounts() {
    using namespace randomizer;
    return "EASY " + std::to_string(kEasyCybers) + "  MEDIUM " + std::to_string(kMediumCybers) +
           "  HARD " + std::to_string(kHardCybers);
}

} // namespace

// The panels, read left to right as the player stands before them. The big font has letters
// and digits only (any other mark draws as a 0), so the text has no punctuation.
std::vector<std::vector<std::string>> SignText() {
    return {{"GRIMLOFT", "A VAULT NUMBER COUNTS", "THE CYBERDEMONS IN THE",
             "EIGHT VAULTS AROUND IT", "STEP INTO A DOORWAY", "TO OPEN ITS VAULT", DefaultCount(),
             LevelCounts()},
            // The Cyberdemons are the only monsters, so a port's monster count tells how many
            // a game hides, and how many are still unfound.
            {"A SAFE VAULT SHOWS ITS", "NUMBER AND A BONUS AND", "SENDS YOU BACK HERE",
             "A HAZARD VAULT KILLS", "THE ONLY MONSTERS HERE", "ARE THE CYBERDEMONS",
             "OPEN EVERY SAFE VAULT", "THEN THE EAST GATE OPENS"}};
}

namespace {

// Yellow for the title, the way in, the count and the goal; white for the rest.
const std::int32_t *LineRamp(std::size_t panel, std::size_t line) {
    const bool yellow = panel == 0 ? line == 0 || (line >= 4 && line <= 6) : line >= 6;
    return yellow ? global::yellowidx : global::whiteidx;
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

std::vector<std::uint8_t> Panel(std::size_t panel, const std::vector<std::string> &lines) {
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
    // Lines centred across the panel, with even gaps between them: a line with digits stands
    // taller than one of letters only, so a fixed pitch would let it touch the next.
    std::vector<subs::Canvas> texts;
    int height = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        texts.push_back(subs::TextCanvas(lines[i], global::BigData,
                                         std::span<const std::int32_t>(LineRamp(panel, i), 16), 1));
        if (texts.back().width == 0 || texts.back().width > kSignWidth - 8) {
            subs::AssertFail("mkgrimloft", __LINE__, "every sign line fits its panel");
        }
        height += texts.back().height;
    }
    const int room = kSignHeight - 8 - height, gaps = static_cast<int>(lines.size()) + 1;
    if (room < gaps) {
        subs::AssertFail("mkgrimloft", __LINE__, "the sign's lines fit its panel apart");
    }
    int y = 4 + room / gaps + (room % gaps) / 2;
    for (const subs::Canvas &text : texts) {
        Blit(text, sign, (kSignWidth - text.width) / 2, y);
        y += text.height + room / gaps;
    }
    return subs::EncodePicture(sign);
}

} // namespace

std::vector<Lump> SignPatches() {
    std::vector<Lump> out;
    const auto panels = SignText();
    for (std::size_t i = 0; i < panels.size(); ++i) {
        out.push_back(
            {std::string(kSignTexturePrefix).append(std::to_string(i + 1)), Panel(i, panels[i])});
    }
    return out;
}

} // namespace mkgrimloft
