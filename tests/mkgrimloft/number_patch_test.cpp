// Tests of the board's number patches: whole opaque wall patches, one per text and ramp.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "global/global.hpp"
#include "mkgrimloft/mkgrimloft.hpp"
#include "subs/bytes.hpp"
#include "subs/pictures.hpp"

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(NumberPatch, IsAnOpaqueWallPatchWithTheTextOnIt) {
    std::vector<Bytes> seen;
    for (const char *text : {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "N", "10"}) {
        SCOPED_TRACE(text);
        const Bytes pic = mkgrimloft::NumberPatch(text, global::yellowidx);
        ASSERT_TRUE(subs::IsPicture(pic));
        subs::Canvas c;
        ASSERT_TRUE(subs::DecodePicture(pic, c));
        ASSERT_EQ(c.width, mkgrimloft::kNumberPatchWidth);
        ASSERT_EQ(c.height, mkgrimloft::kNumberPatchHeight);
        // A one-patch wall texture is drawn from its columns' first posts, so each column is a
        // single post over the whole height.
        for (int col = 0; col < c.width; ++col) {
            const std::size_t at = subs::LoadU32(pic, 8 + 4 * static_cast<std::size_t>(col));
            ASSERT_EQ(pic[at], 0) << col;
            ASSERT_EQ(pic[at + 1], c.height) << col;
            ASSERT_EQ(pic[at + 4 + c.height], 255) << col;
        }
        // The text is as large as fits the width a lane's plate shows: its ink no wider than
        // that, and more than half as wide (a scale larger would not have fitted).
        int inkX0 = c.width, inkX1 = -1;
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                const std::int16_t px = c.pixels[static_cast<std::size_t>(y) * c.width + x];
                for (std::int32_t r : global::yellowidx) {
                    if (px == r) {
                        inkX0 = std::min(inkX0, x);
                        inkX1 = std::max(inkX1, x);
                    }
                }
            }
        }
        ASSERT_GE(inkX1, 0) << "no text in the ramp's colours";
        EXPECT_LE(inkX1 - inkX0 + 1, mkgrimloft::kNumberTextWidth);
        EXPECT_GT(2 * (inkX1 - inkX0 + 1), mkgrimloft::kNumberTextWidth);
        for (const Bytes &other : seen) {
            EXPECT_FALSE(other == pic) << "the same as another text's patch";
        }
        seen.push_back(pic);
    }
    EXPECT_NE(mkgrimloft::NumberPatch("3", global::yellowidx),
              mkgrimloft::NumberPatch("3", global::blueidx));
    EXPECT_TRUE(mkgrimloft::NumberPatch("0123456789", global::yellowidx).empty()); // does not fit
    EXPECT_TRUE(mkgrimloft::NumberPatch("", global::yellowidx).empty());
    EXPECT_TRUE(mkgrimloft::NumberPatch("3", {}).empty());
    std::array<std::int32_t, 16> outOfPalette{};
    outOfPalette[5] = 256;
    EXPECT_TRUE(mkgrimloft::NumberPatch("3", outOfPalette).empty());
}

} // namespace
