// The level's name at the intermission in a real engine: dsda-doom draws the board's own
// level-name graphic, whatever the IWAD's is, for Doom II and Doom 1.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "engine/play_fixture.hpp"
#include "global/global.hpp"
#include "subs/pictures.hpp"
#include "support/texture_view.hpp"

using namespace testsupport;
using namespace enginetest;

namespace {

// The 24-bit colour of palette index i, in the frame's byte order (red, green, blue).
std::uint32_t Colour(std::int32_t i) {
    const std::uint8_t *p = global::DoomPalette[i];
    return static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | p[0];
}

std::set<std::uint32_t> RampColours(const std::int32_t *ramp) {
    std::set<std::uint32_t> colours;
    for (int k = 0; k < 16; ++k) {
        colours.insert(Colour(ramp[k]));
    }
    return colours;
}

// Whether colour is one of the ramp's, give or take the rounding of the engine's colour
// conversion (a unit or two a channel).
bool InRamp(std::uint32_t colour, const std::set<std::uint32_t> &ramp) {
    for (const std::uint32_t r : ramp) {
        bool near = true;
        for (int shift : {0, 8, 16}) {
            near = near && std::abs(static_cast<int>((colour >> shift) & 0xFF) -
                                    static_cast<int>((r >> shift) & 0xFF)) <= 2;
        }
        if (near) {
            return true;
        }
    }
    return false;
}

// The board wad with its picture lump name redrawn from the yellow ramp into the green one,
// shade for shade: the same letters in other colours.
Bytes Recoloured(const Bytes &wad, const std::string &name) {
    std::vector<TestLump> lumps;
    for (const auto &l : textureview::Lumps(wad)) {
        lumps.push_back({l.name, l.data});
        if (l.name != name) {
            continue;
        }
        subs::Canvas c;
        EXPECT_TRUE(subs::DecodePicture(l.data, c));
        for (std::int16_t &px : c.pixels) {
            for (int k = 0; k < 16 && px >= 0; ++k) {
                if (px == global::yellowidx[k]) {
                    px = static_cast<std::int16_t>(global::greenidx[k]);
                    break;
                }
            }
        }
        lumps.back().data = subs::EncodePicture(c);
    }
    return MakeWad(lumps);
}

TEST_F(Play, TheIntermissionShowsTheBoardsLevelNameGraphic) {
    for (const Game *game : {&doom2_, &doom1_}) {
        const std::string picture = game->map == "E1M1" ? "WILV00" : "CWILV00";
        SCOPED_TRACE(game->map);
        // 35 Cyberdemons leave one safe vault: a short win.
        const std::string board = Deal(*game, "35", 3);
        const KnownDeal deal = ReadDeal(ReadFile(board), game->map);
        int column = 0, row = 0;
        for (int r = 1; r <= 6; ++r) {
            for (int c = 1; c <= 6; ++c) {
                if (deal.hazard[r][c] == 0) {
                    column = c;
                    row = r;
                }
            }
        }
        ASSERT_NE(column, 0);
        Walker w = FromTheStart();
        EnterVault(w, column, row);
        TakeBonusAndLeave(w, column, row);
        WalkOut(w);
        const std::size_t exitTic = w.tics().size();
        w.Wait(70); // two seconds into the intermission
        ASSERT_TRUE(PlayDsda(*game, board, w.tics()).stat.finished);

        const std::string other = dir_.file("RECOLOURED.WAD");
        WriteFile(other, Recoloured(ReadFile(board), picture));
        const std::vector<Bytes> shown = FramesAt(*game, board, w.tics(), {w.tics().size() - 1});
        const std::vector<Bytes> recoloured =
            FramesAt(*game, other, w.tics(), {w.tics().size() - 1});
        ASSERT_EQ(shown.size(), 1u);
        ASSERT_EQ(recoloured.size(), 1u);
        ASSERT_EQ(shown[0].size(), recoloured[0].size());
        // The two frames differ only where the name is drawn, near the top of the screen, and
        // there in the colours of the lump's own ramp and of the recoloured one.
        const std::set<std::uint32_t> yellow = RampColours(global::yellowidx),
                                      green = RampColours(global::greenidx);
        const std::size_t width = 640, height = shown[0].size() / 3 / width;
        std::size_t differ = 0, inRamps = 0, lowest = 0;
        for (std::size_t i = 0; i + 3 <= shown[0].size(); i += 3) {
            const std::uint32_t a = static_cast<std::uint32_t>(shown[0][i]) << 16 |
                                    static_cast<std::uint32_t>(shown[0][i + 1]) << 8 |
                                    shown[0][i + 2];
            const std::uint32_t b = static_cast<std::uint32_t>(recoloured[0][i]) << 16 |
                                    static_cast<std::uint32_t>(recoloured[0][i + 1]) << 8 |
                                    recoloured[0][i + 2];
            if (a != b) {
                ++differ;
                inRamps += InRamp(a, yellow) && InRamp(b, green) ? 1 : 0;
                lowest = std::max(lowest, i / 3 / width);
            }
        }
        std::printf("[ figures  ] %s: exit at tic %zu; the name's pixels: %zu, all in the top "
                    "%zu of %zu rows\n",
                    game->map.c_str(), exitTic, differ, lowest + 1, height);
        EXPECT_GT(differ, 500u) << "the intermission does not show the board's graphic";
        EXPECT_EQ(inRamps, differ);
        EXPECT_LT(lowest, height / 5);
    }
}

} // namespace
