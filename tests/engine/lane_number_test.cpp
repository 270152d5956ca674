// A remembered number seen from the lane: after a safe vault, its plate shows the number whole
// in dsda-doom to a player in the lane from its doorway to 256 units along it, from either side,
// and two deals whose number there differs look different there and only there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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

// dsda-doom's frames: 640 by 480, 3 bytes a pixel, the view above the status bar; a wall
// kProjection units away is drawn a pixel a unit across.
constexpr int kWidth = 640, kViewRows = 403, kProjection = 320;

// Where two frames differ, the status bar included.
Box Differing(const Bytes &a, const Bytes &b) {
    Box box;
    for (std::size_t i = 0; 3 * i + 2 < a.size() && 3 * i + 2 < b.size(); ++i) {
        if (a[3 * i] != b[3 * i] || a[3 * i + 1] != b[3 * i + 1] || a[3 * i + 2] != b[3 * i + 2]) {
            box.Add(static_cast<int>(i % kWidth), static_cast<int>(i / kWidth));
        }
    }
    return box;
}

// The columns in which two number textures differ, within the plate's window of them.
int DifferingColumns(int a, int b) {
    subs::Canvas ta, tb;
    const std::vector<wdir::Lump> patches = mkgrimloft::NumberPatches();
    EXPECT_EQ(subs::DecodePicture(patches[static_cast<std::size_t>(a)].data, ta), 1);
    EXPECT_EQ(subs::DecodePicture(patches[static_cast<std::size_t>(b)].data, tb), 1);
    int u0 = 1 << 20, u1 = -1;
    const int from = mkgrimloft::kPlateColumnOffset, to = from - mkgrimloft::kPlateY0;
    for (int v = 0; v < ta.height; ++v) {
        for (int u = from; u < to; ++u) {
            const std::size_t t = static_cast<std::size_t>(v) * ta.width + u;
            if (ta.pixels[t] != tb.pixels[t]) {
                u0 = std::min(u0, u);
                u1 = std::max(u1, u);
            }
        }
    }
    return u1 - u0 + 1;
}

TEST_F(Play, ARememberedNumberReadsWholeFromTheLane) {
    using namespace mkgrimloft;
    const Game &game = doom2_;
    // A vault north of the middle lane, where a safe vault returns the player; two deals in which
    // it is safe and shows different numbers.
    constexpr int kColumn = 2, kRow = 4;
    std::string boards[2];
    int numbers[2] = {-1, -1};
    for (std::uint32_t seed = 1, found = 0; seed < 200 && found < 2; ++seed) {
        const std::string path = Deal(game, "e", seed);
        const KnownDeal deal = ReadDeal(ReadFile(path), game.map);
        const int n = Number(deal, kColumn, kRow);
        if (deal.hazard[kRow][kColumn] == 0 && (found == 0 || n != numbers[0])) {
            boards[found] = path;
            numbers[found++] = n;
        }
    }
    ASSERT_FALSE(boards[1].empty()) << "no two deals with different numbers there";

    const VaultFrame f = Frame(kColumn, kRow);
    const int plateX = f.X(kDoorX0);
    Walker w = FromTheStart();
    EnterVault(w, kColumn, kRow);
    TakeBonusAndLeave(w, kColumn, kRow);
    // The lintel rises a unit a tic: until it is up, the number is still coming up.
    w.Wait(kStreetCeiling - kLintelCeiling);
    // On the lane's middle line, facing the plate: from the west (its street side), then from
    // the doorway's side, the far jamb of the door 64 units away.
    struct Stop {
        int distance, facing;
        std::size_t tic;
    };
    std::vector<Stop> stops;
    for (const int d : {-256, -160, -64, 64, 160, 256}) {
        const int x = plateX + d;
        w.Face(x > w.at().x ? 0 : 180);
        w.WalkTo(x);
        w.Face(d < 0 ? 0 : 180);
        w.Wait(4);
        stops.push_back({std::abs(d), d < 0 ? 0 : 180, w.tics().size() - 1});
    }
    std::vector<std::size_t> wanted;
    for (const Stop &s : stops) {
        wanted.push_back(s.tic);
    }
    const std::vector<Bytes> a = FramesAt(game, boards[0], w.tics(), wanted);
    const std::vector<Bytes> b = FramesAt(game, boards[1], w.tics(), wanted);
    ASSERT_EQ(a.size(), stops.size());
    ASSERT_EQ(b.size(), stops.size());

    const int columns = DifferingColumns(numbers[0], numbers[1]);
    double heightAt64 = 0;
    for (std::size_t k = 0; k < stops.size(); ++k) {
        const Stop &s = stops[k];
        SCOPED_TRACE(std::to_string(s.distance) + " units from the plate, facing " +
                     std::to_string(s.facing));
        const Box box = Differing(a[k], b[k]);
        std::printf("[ figures  ] %d units from the plate, facing %d: the numbers %d and %d "
                    "differ in x %d to %d, y %d to %d (%d by %d pixels)\n",
                    s.distance, s.facing, numbers[0], numbers[1], box.x0, box.x1, box.y0, box.y1,
                    box.Width(), box.Height());
        ASSERT_FALSE(box.Empty()) << "the two numbers look the same";
        // Only where the plate stands: in the vault's half of the lane, on the left facing
        // east and on the right facing west, a unit to kLaneHalf from the middle line.
        const double near = 1.0 * kProjection / s.distance, far = kLaneHalf * near;
        const int centre = kWidth / 2;
        const double x0 = s.facing == 0 ? centre - far : centre + near;
        const double x1 = s.facing == 0 ? centre - near : centre + far;
        EXPECT_GE(box.x0, std::floor(x0) - 2);
        EXPECT_LE(box.x1, std::ceil(x1) + 2);
        // Whole: as wide as the textures' difference drawn at that distance, inside the view,
        // and as tall, for its distance, as seen from the doorway.
        EXPECT_NEAR(box.Width(), columns * near, 3);
        EXPECT_GT(box.y0, 0);
        EXPECT_LT(box.y1, kViewRows - 1);
        if (s.distance == 64 && s.facing == 180) {
            heightAt64 = box.Height();
        }
        stops[k].tic = static_cast<std::size_t>(box.Height());
    }
    ASSERT_GT(heightAt64, 0);
    for (const Stop &s : stops) {
        EXPECT_NEAR(static_cast<double>(s.tic) * s.distance / 64, heightAt64, heightAt64 * 0.05)
            << s.distance << " units from the plate, facing " << s.facing;
    }
}

} // namespace
