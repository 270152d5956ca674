// The start hall's words: the rules sign, panels of text in the toolkit's big font, one wall
// texture each, and the count panel's textures, one for each count a game may hide.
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

} // namespace

// The panels, read left to right as the player stands before them. The big font has letters
// and digits only (any other mark draws as a 0), so the text has no punctuation: a line ends a
// clause. The count of the game dealt stands on the count panel beside them.
std::vector<std::vector<std::string>> SignText() {
    return {{"GRIMLOFT", "A VAULT NUMBER COUNTS", "THE CYBERDEMONS IN THE",
             "EIGHT VAULTS AROUND IT", "USE A DOOR TO", "OPEN ITS PORTAL", "ITS TELEPORTER IS THE",
             "POINT OF NO RETURN"},
            {"A SAFE VAULT SHOWS ITS", "NUMBER AND A BONUS", "A HAZARD VAULT KILLS",
             "THE NEAR SWITCH MARKS", "A VAULT THE FAR ONE", "CLEARS THE MARK",
             "OPEN EVERY SAFE VAULT", "THEN THE EAST GATE OPENS"}};
}

namespace {

// Yellow for the title, the way in and its point of no return, and the goal; white for the
// rest.
const std::int32_t *LineRamp(std::size_t panel, std::size_t line) {
    const bool yellow = panel == 0 ? line == 0 || line >= 4 : line >= 6;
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

namespace {

// The count, twice the font's size, over the word, on the sign's dark board. The count stands
// in the panel's south half (its right, seen from the hall): from the start, where the panel
// is at the edge of the view, that half is in sight.
std::vector<std::uint8_t> CountPanel(int count) {
    subs::Canvas panel;
    panel.width = kCountPanelWidth;
    panel.height = kCountPanelHeight;
    panel.pixels.assign(static_cast<std::size_t>(panel.width) * panel.height, kBoard);
    for (int x = 0; x < panel.width; ++x) {
        for (int y = 0; y < panel.height; ++y) {
            const int edge =
                std::min(std::min(x, y), std::min(panel.width - 1 - x, panel.height - 1 - y));
            if (edge < 3) {
                panel.pixels[static_cast<std::size_t>(y) * panel.width + x] =
                    edge == 1 ? kRim : kRimDark;
            }
        }
    }
    const subs::Canvas number =
        subs::TextCanvas(std::to_string(count), global::BigData,
                         std::span<const std::int32_t>(global::yellowidx, 16), 2);
    const subs::Canvas word = subs::TextCanvas(
        "CYBERDEMONS", global::BigData, std::span<const std::int32_t>(global::whiteidx, 16), 1);
    const int room = panel.height - 8 - number.height - word.height;
    if (number.width == 0 || word.width > panel.width - 8 || room < 3) {
        subs::AssertFail("mkgrimloft", __LINE__, "the count and its word fit the count panel");
    }
    const int gap = room / 3;
    Blit(number, panel, 3 * panel.width / 4 - number.width / 2, 4 + gap);
    Blit(word, panel, (panel.width - word.width) / 2, 4 + 2 * gap + number.height);
    return subs::EncodePicture(panel);
}

} // namespace

std::vector<Lump> CountPatches() {
    std::vector<Lump> out;
    for (int n = 1; n <= randomizer::kMaxCybers; ++n) {
        out.push_back({randomizer::CountPanelTexture(n), CountPanel(n)});
    }
    return out;
}

} // namespace mkgrimloft
