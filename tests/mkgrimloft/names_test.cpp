// What the board tells a player in words: the rules sign's text as drawn on its panels, and the
// level's name and par time in the lumps engines read.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "global/global.hpp"
#include "mkgrimloft/mkgrimloft.hpp"
#include "subs/pictures.hpp"

namespace {

subs::Canvas Decoded(const std::vector<std::uint8_t> &pic) {
    subs::Canvas c;
    EXPECT_TRUE(subs::DecodePicture(pic, c));
    return c;
}

// 1 when text, drawn in the big font in the ramp at scale, stands in panel with every one of its
// pixels, centred on column centre (-1: across the panel) at some height, and 0 otherwise.
bool ShowsLine(const subs::Canvas &panel, const std::string &text, const std::int32_t *ramp,
               int scale = 1, int centre = -1) {
    const subs::Canvas line =
        subs::TextCanvas(text, global::BigData, std::span<const std::int32_t>(ramp, 16), scale);
    if (line.width == 0 || line.width > panel.width) {
        return false;
    }
    const int x = centre < 0 ? (panel.width - line.width) / 2 : centre - line.width / 2;
    if (x < 0 || x + line.width > panel.width) {
        return false;
    }
    for (int y = 0; y + line.height <= panel.height; ++y) {
        bool all = true;
        for (int r = 0; r < line.height && all; ++r) {
            for (int c = 0; c < line.width && all; ++c) {
                const std::int16_t want = line.pixels[static_cast<std::size_t>(r) * line.width + c];
                const std::int16_t got =
                    panel.pixels[static_cast<std::size_t>(y + r) * panel.width + x + c];
                all = want < 0 || want == got;
            }
        }
        if (all) {
            return true;
        }
    }
    return false;
}

TEST(RulesSign, StatesTheRulesAsTheyArePlayed) {
    const std::vector<mkgrimloft::Lump> patches = mkgrimloft::SignPatches();
    ASSERT_EQ(patches.size(), 2u);
    const subs::Canvas left = Decoded(patches[0].data), right = Decoded(patches[1].data);
    // A door opens with the use key; its portal's teleporter is the commitment.
    EXPECT_TRUE(ShowsLine(left, "USE A DOOR TO", global::yellowidx));
    EXPECT_TRUE(ShowsLine(left, "OPEN ITS PORTAL", global::yellowidx));
    EXPECT_TRUE(ShowsLine(left, "ITS TELEPORTER IS THE", global::yellowidx));
    EXPECT_TRUE(ShowsLine(left, "POINT OF NO RETURN", global::yellowidx));
    // The two flag switches, and the goal.
    EXPECT_TRUE(ShowsLine(right, "THE NEAR SWITCH MARKS", global::whiteidx));
    EXPECT_TRUE(ShowsLine(right, "A VAULT THE FAR ONE", global::whiteidx));
    EXPECT_TRUE(ShowsLine(right, "CLEARS THE MARK", global::whiteidx));
    EXPECT_TRUE(ShowsLine(right, "OPEN EVERY SAFE VAULT", global::yellowidx));
    EXPECT_TRUE(ShowsLine(right, "THEN THE EAST GATE OPENS", global::yellowidx));
    // The old rules are gone, and so is a count that was wrong for every other deal: the count
    // panel shows the one dealt.
    for (const char *old : {"STEP INTO A DOORWAY", "TO OPEN ITS VAULT", "12 CYBERDEMONS BY DEFAULT",
                            "SENDS YOU BACK HERE"}) {
        SCOPED_TRACE(old);
        for (const subs::Canvas *panel : {&left, &right}) {
            EXPECT_FALSE(ShowsLine(*panel, old, global::yellowidx));
            EXPECT_FALSE(ShowsLine(*panel, old, global::whiteidx));
        }
    }
    // Every line of the text is drawn whole on its own panel, in one of the two colours.
    const auto text = mkgrimloft::SignText();
    ASSERT_EQ(text.size(), patches.size());
    for (std::size_t p = 0; p < text.size(); ++p) {
        const subs::Canvas panel = Decoded(patches[p].data);
        for (const std::string &line : text[p]) {
            SCOPED_TRACE(line);
            EXPECT_TRUE(ShowsLine(panel, line, global::whiteidx) ||
                        ShowsLine(panel, line, global::yellowidx));
        }
    }
}

TEST(CountPanel, EachTextureShowsItsCountAndNoOther) {
    const std::vector<mkgrimloft::Lump> patches = mkgrimloft::CountPatches();
    ASSERT_EQ(patches.size(), static_cast<std::size_t>(randomizer::kMaxCybers));
    for (int n = 1; n <= randomizer::kMaxCybers; ++n) {
        SCOPED_TRACE(n);
        const mkgrimloft::Lump &p = patches[static_cast<std::size_t>(n - 1)];
        EXPECT_EQ(p.name, randomizer::CountPanelTexture(n));
        const subs::Canvas panel = Decoded(p.data);
        EXPECT_EQ(panel.width, mkgrimloft::kCountPanelWidth);
        EXPECT_EQ(panel.height, mkgrimloft::kCountPanelHeight);
        // Opaque: it is a wall.
        EXPECT_EQ(std::count(panel.pixels.begin(), panel.pixels.end(), -1), 0);
        // The count in the panel's south half, which is in view from the start.
        const int south = 3 * mkgrimloft::kCountPanelWidth / 4;
        EXPECT_TRUE(ShowsLine(panel, std::to_string(n), global::yellowidx, 2, south));
        EXPECT_TRUE(ShowsLine(panel, "CYBERDEMONS", global::whiteidx));
        // Not a neighbouring count.
        EXPECT_FALSE(ShowsLine(panel, std::to_string(n + 1), global::yellowidx, 2, south));
    }
    // Texture names hold 8 characters.
    EXPECT_LE(randomizer::CountPanelTexture(randomizer::kMaxCybers).size(), 8u);
}

// The text of the lump named name in lumps, "" when there is none.
std::string LumpText(const std::vector<mkgrimloft::Lump> &lumps, const std::string &name) {
    for (const mkgrimloft::Lump &l : lumps) {
        if (l.name == name) {
            return {l.data.begin(), l.data.end()};
        }
    }
    return "";
}

TEST(LevelName, IsAGraphicInTheBigFontAndAParTimeForEitherGame) {
    struct Case {
        subs::IwadGame game;
        const char *marker, *picture, *original;
    };
    for (const Case c : {Case{subs::kDoom2Iwad, "MAP01", "CWILV00", "level 1: entryway"},
                         Case{subs::kDoom1Iwad, "E1M1", "WILV00", "E1M1: Hangar"}}) {
        SCOPED_TRACE(c.marker);
        const std::vector<mkgrimloft::Lump> lumps = mkgrimloft::LevelNameLumps(c.game);
        // The intermission's graphic: "GRIMLOFT" in the big font, at no offset, since the
        // intermission centres it by its width; narrower than the screen.
        const mkgrimloft::Lump *picture = nullptr;
        for (const mkgrimloft::Lump &l : lumps) {
            picture = l.name == c.picture ? &l : picture;
        }
        ASSERT_NE(picture, nullptr);
        ASSERT_TRUE(subs::IsPicture(picture->data));
        const subs::Canvas drawn = Decoded(picture->data);
        EXPECT_EQ(drawn.left, 0);
        EXPECT_EQ(drawn.top, 0);
        EXPECT_LE(drawn.width, 320);
        EXPECT_TRUE(ShowsLine(drawn, "GRIMLOFT", global::yellowidx));
        EXPECT_EQ(drawn.width, subs::TextCanvas("GRIMLOFT", global::BigData).width);
        // The text lumps: the game's own name replaced, and UMAPINFO's entry with the graphic
        // and a par time in whole seconds.
        EXPECT_NE(LumpText(lumps, "DEHACKED").find(std::string(c.original) + "GRIMLOFT\n"),
                  std::string::npos);
        const std::string umapinfo = LumpText(lumps, "UMAPINFO");
        EXPECT_EQ(umapinfo.rfind(std::string("MAP ") + c.marker + "\n{\n", 0), 0u) << umapinfo;
        EXPECT_NE(umapinfo.find("    levelname = \"GRIMLOFT\"\n"), std::string::npos);
        EXPECT_NE(umapinfo.find(std::string("    levelpic = \"") + c.picture + "\"\n"),
                  std::string::npos);
        const std::size_t par = umapinfo.find("    partime = ");
        ASSERT_NE(par, std::string::npos) << umapinfo;
        // The default deal's 24 safe vaults at about 15 seconds each, as the engine tests play.
        EXPECT_EQ(std::atoi(umapinfo.c_str() + par + 14), 360);
        EXPECT_EQ(umapinfo.back(), '\n');
        EXPECT_EQ(umapinfo.find('}'), umapinfo.size() - 2);
    }
}

} // namespace
