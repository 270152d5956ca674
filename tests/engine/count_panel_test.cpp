// The count panel in the hall as Chocolate Doom draws it: facing it, two deals of different
// counts differ there and only there, as their count textures differ, and two deals of one
// count look the same (in dsda-doom too).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/play_fixture.hpp"
#include "mkgrimloft/layout.hpp"
#include "subs/pictures.hpp"

using namespace testsupport;
using namespace enginetest;

namespace {

// ChocolateLastView's view: 320 columns of 4 bytes, its rows the game's 168 rows above the
// status bar stretched by 6/5 as Chocolate Doom corrects the aspect ratio. At the game's default
// screen size the 3D view is 288 by 144 in the middle of those 320 by 168, so its centre is
// theirs and its projection 144: a wall kDistance away is drawn a pixel a unit.
constexpr int kViewWidth = 320, kViewRows = 200, kGameRows = 168;
constexpr double kStretch = 1.2;
constexpr int kCentreX = kViewWidth / 2, kCentreY = kGameRows / 2, kProjection = 144;
constexpr int kDistance = kProjection, kEyeHeight = 41;

std::vector<bool> Differ(const Bytes &a, const Bytes &b) {
    std::vector<bool> d(static_cast<std::size_t>(kViewWidth) * kViewRows, false);
    for (std::size_t i = 0; i < d.size() && 4 * i + 2 < a.size() && 4 * i + 2 < b.size(); ++i) {
        d[i] = a[4 * i] != b[4 * i] || a[4 * i + 1] != b[4 * i + 1] || a[4 * i + 2] != b[4 * i + 2];
    }
    return d;
}

subs::Canvas CountTexture(int count) {
    subs::Canvas c;
    EXPECT_EQ(subs::DecodePicture(
                  mkgrimloft::CountPatches()[static_cast<std::size_t>(count - 1)].data, c),
              1);
    return c;
}

TEST_F(Play, TheCountPanelShowsTheCountDealtInChocolateDoom) {
    using namespace mkgrimloft;
    // Facing the panel square on from kDistance, at its middle: the texture is drawn at one
    // pixel a texel across, its top row kCountPanelSill + kCountPanelHeight high.
    const int panelY = kCountPanelSouth + kCountPanelWidth / 2;
    const int standX = kHallEast + kCountPanelDepth - kDistance;
    Walker w(HallLanding(), kStartAngle);
    w.WalkTo(panelY);
    w.Face(0);
    w.WalkTo(standX);
    // Standing still long enough for a loaded machine's sampling of the screen to see the view
    // stay (the engine runs the demo at full speed).
    w.Wait(1000);
    ASSERT_EQ(w.at(), (Point{standX, panelY}));
    // Where a texel (u, v) of the panel lands in the view.
    const auto column = [&](int u) { return kCentreX - kCountPanelWidth / 2 + u; };
    const int top = kCentreY - (kCountPanelSill + kCountPanelHeight - kEyeHeight);
    const auto row = [&](int v) { return static_cast<int>((top + v + 0.5) * kStretch); };

    const subs::Canvas easy = CountTexture(randomizer::kEasyCybers),
                       hard = CountTexture(randomizer::kHardCybers);
    for (const Game *game : {&doom2_, &doom1_}) {
        SCOPED_TRACE(game->map);
        const std::string boardE = Deal(*game, "e", 5), boardE2 = Deal(*game, "e", 6),
                          boardH = Deal(*game, "h", 5);
        // The same in dsda-doom, whole frames compared.
        const std::vector<std::size_t> last = {w.tics().size() - 1};
        const std::vector<Bytes> de = FramesAt(*game, boardE, w.tics(), last),
                                 de2 = FramesAt(*game, boardE2, w.tics(), last),
                                 dh = FramesAt(*game, boardH, w.tics(), last);
        ASSERT_EQ(de.size() + de2.size() + dh.size(), 3u);
        EXPECT_TRUE(de[0] == de2[0]) << "dsda-doom: two deals of " << randomizer::kEasyCybers;
        EXPECT_FALSE(de[0] == dh[0]) << "dsda-doom: the panel looks the same for both counts";

        const LastView e = ChocolateLastView(*game, boardE, w.tics());
        const LastView e2 = ChocolateLastView(*game, boardE2, w.tics());
        const LastView h = ChocolateLastView(*game, boardH, w.tics());
        ASSERT_FALSE(e.pixels.empty() || e2.pixels.empty() || h.pixels.empty())
            << "no view stayed on the screen";
        // Another deal of the same count looks the same from here: the panel shows the count
        // alone, and nothing else of the deal is in view.
        EXPECT_TRUE(e.pixels == e2.pixels) << "two deals of " << randomizer::kEasyCybers;

        const std::vector<bool> seen = Differ(e.pixels, h.pixels);
        std::vector<bool> drawn(seen.size(), false); // where the two textures differ, projected
        Box seenBox, drawnBox;
        for (int v = 0; v < kCountPanelHeight; ++v) {
            for (int u = 0; u < kCountPanelWidth; ++u) {
                const std::size_t t = static_cast<std::size_t>(v) * kCountPanelWidth + u;
                if (easy.pixels[t] != hard.pixels[t]) {
                    drawn[static_cast<std::size_t>(row(v)) * kViewWidth + column(u)] = true;
                    drawnBox.Add(column(u), row(v));
                }
            }
        }
        // Each pixel that differs on the screen has a differing texel under it or beside it,
        // and each differing texel a differing pixel: the two counts' textures, drawn whole.
        const auto near = [](const std::vector<bool> &mask, int x, int y) {
            for (int dy = -2; dy <= 2; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const int xx = x + dx, yy = y + dy;
                    if (xx >= 0 && xx < kViewWidth && yy >= 0 && yy < kViewRows &&
                        mask[static_cast<std::size_t>(yy) * kViewWidth + xx]) {
                        return true;
                    }
                }
            }
            return false;
        };
        int seenCount = 0, seenMatched = 0, drawnCount = 0, drawnMatched = 0;
        for (int y = 0; y < kViewRows; ++y) {
            for (int x = 0; x < kViewWidth; ++x) {
                const std::size_t i = static_cast<std::size_t>(y) * kViewWidth + x;
                if (seen[i]) {
                    seenBox.Add(x, y);
                    ++seenCount;
                    seenMatched += near(drawn, x, y) ? 1 : 0;
                }
                if (drawn[i]) {
                    ++drawnCount;
                    drawnMatched += near(seen, x, y) ? 1 : 0;
                }
            }
        }
        std::printf("[ figures  ] %s, Chocolate Doom, facing the count panel: %d pixels differ "
                    "between %d and %d Cyberdemons, in x %d to %d, y %d to %d (the textures' "
                    "difference projected: x %d to %d, y %d to %d); %d of them over a differing "
                    "texel, %d of %d differing texels over a differing pixel\n",
                    game->map.c_str(), seenCount, randomizer::kEasyCybers, randomizer::kHardCybers,
                    seenBox.x0, seenBox.x1, seenBox.y0, seenBox.y1, drawnBox.x0, drawnBox.x1,
                    drawnBox.y0, drawnBox.y1, seenMatched, drawnMatched, drawnCount);
        ASSERT_FALSE(seenBox.Empty()) << "the panel looks the same for both counts";
        ASSERT_FALSE(drawnBox.Empty());
        // Nothing outside the count's figures differs.
        EXPECT_GE(seenBox.x0, drawnBox.x0 - 1);
        EXPECT_LE(seenBox.x1, drawnBox.x1 + 1);
        EXPECT_GE(seenBox.y0, drawnBox.y0 - 2);
        EXPECT_LE(seenBox.y1, drawnBox.y1 + 2);
        EXPECT_GE(seenMatched * 100, seenCount * 95);
        EXPECT_GE(drawnMatched * 100, drawnCount * 95);
    }
}

} // namespace
