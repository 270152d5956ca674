// Tests of the picture format and of text drawn with the built-in fonts.
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "global/global.hpp"
#include "subs/pictures.hpp"

namespace {

using Bytes = std::vector<std::uint8_t>;

subs::Canvas MakeCanvas(int width, int height, std::vector<std::int16_t> pixels, int left = 0,
                        int top = 0) {
    subs::Canvas c;
    c.width = width;
    c.height = height;
    c.left = left;
    c.top = top;
    c.pixels = std::move(pixels);
    return c;
}

// 2 columns, 4 rows: column 0 has two posts, column 1 none.
const subs::Canvas kSmall = MakeCanvas(2, 4, {7, -1, 8, -1, -1, -1, 9, -1}, -3, 5);
// clang-format off
const Bytes kSmallBytes = {
    2, 0, 4, 0, 0xfd, 0xff, 5, 0, // width, height, left -3, top 5
    16, 0, 0, 0, 28, 0, 0, 0,     // column offsets
    0, 2, 0, 7, 8, 0,             // column 0: rows 0-1
    3, 1, 0, 9, 0,                // row 3
    255,                          // end of column 0
    255,                          // column 1: transparent
};
// clang-format on

TEST(Pictures, EncodeWritesTheGameFormatAndDecodeReadsItBack) {
    EXPECT_EQ(subs::EncodePicture(kSmall), kSmallBytes);
    subs::Canvas back;
    ASSERT_TRUE(subs::DecodePicture(kSmallBytes, back));
    EXPECT_EQ(back.width, 2);
    EXPECT_EQ(back.height, 4);
    EXPECT_EQ(back.left, -3);
    EXPECT_EQ(back.top, 5);
    EXPECT_EQ(back.pixels, kSmall.pixels);

    // The tallest picture the format holds, opaque: one post per column.
    const subs::Canvas tall = MakeCanvas(1, 255, std::vector<std::int16_t>(255, 200));
    const Bytes pic = subs::EncodePicture(tall);
    ASSERT_EQ(pic.size(), 12u + 4 + 255 + 1);
    EXPECT_EQ(pic[13], 255); // a post of 255 pixels
    ASSERT_TRUE(subs::DecodePicture(pic, back));
    EXPECT_EQ(back.pixels, tall.pixels);
}

TEST(Pictures, EncodeRefusesWhatThePictureFormatCannotHold) {
    struct Case {
        const char *what;
        subs::Canvas canvas;
    } cases[] = {
        {"no columns", MakeCanvas(0, 1, {})},
        {"no rows", MakeCanvas(1, 0, {})},
        {"256 rows", MakeCanvas(1, 256, std::vector<std::int16_t>(256, 1))},
        {"pixels of the wrong count", MakeCanvas(2, 2, {1, 2, 3})},
        {"a pixel above 255", MakeCanvas(1, 1, {256})},
        {"a pixel below -1", MakeCanvas(1, 1, {-2})},
        {"a left offset beyond 16 bits", MakeCanvas(1, 1, {1}, 40000)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(subs::EncodePicture(c.canvas).empty());
    }
}

TEST(Pictures, IsPictureRefusesEveryBrokenPicture) {
    ASSERT_TRUE(subs::IsPicture(kSmallBytes));
    // The last column's 255 is the last byte, so every shorter prefix is broken.
    for (std::size_t n = 0; n < kSmallBytes.size(); ++n) {
        EXPECT_FALSE(subs::IsPicture(std::span(kSmallBytes).first(n))) << n << " bytes";
    }
    struct Case {
        const char *what;
        std::size_t at;
        std::uint8_t value;
    } cases[] = {
        {"width 0", 0, 0},
        {"negative height", 3, 0x80},
        {"width past the offsets", 0, 40},
        {"column offset into the header", 8, 4},
        {"column offset into the offsets", 8, 12},
        {"column offset past the end", 12, 32},
        {"column offset beyond 32 bits of sense", 11, 0x80},
        {"post below the last row", 22, 4},
        {"post running past the last row", 17, 5},
        {"posts out of order", 22, 1},
        {"post length past the end", 23, 200},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Bytes bad = kSmallBytes;
        bad[c.at] = c.value;
        EXPECT_FALSE(subs::IsPicture(bad));
        subs::Canvas untouched = kSmall;
        EXPECT_FALSE(subs::DecodePicture(bad, untouched));
        EXPECT_EQ(untouched.pixels, kSmall.pixels);
    }
}

// A font with three glyphs, to see layout and colour exactly: 'A' 2x2 with a shade, a darker
// shade and a colour outside the shades; '-' 1x1 set two rows lower; '0' 4x1.
struct TestFont {
    Bytes a = subs::EncodePicture(MakeCanvas(2, 2, {176, -1, 185, 40}));
    Bytes dash = subs::EncodePicture(MakeCanvas(1, 1, {180}, 0, -2));
    Bytes zero = subs::EncodePicture(MakeCanvas(4, 1, {176, 176, 176, 176}));
    std::array<std::span<const std::uint8_t>, 64> slots{};
    TestFont(const TestFont &) = delete; // the slots point into this font's own bytes
    TestFont() {
        slots['A' - 33] = a;
        slots['-' - 33] = dash;
        slots['0' - 33] = zero;
    }
};

TEST(DrawText, LaysGlyphsOutOnOneLineAndRecoloursTheShades) {
    const TestFont font;
    const subs::Canvas c = subs::TextCanvas("A-a", font.slots, global::greenidx);
    ASSERT_EQ(c.width, 5);
    ASSERT_EQ(c.height, 3); // the dash reaches row 2
    EXPECT_EQ(c.left, 0);
    EXPECT_EQ(c.top, 0);
    const std::vector<std::int16_t> want = {
        112, -1, -1,  112, -1, //
        121, 40, -1,  121, 40, // shade 9 to green 9; 40 is no shade and stays
        -1,  -1, 116, -1,  -1, // the dash, shade 4, two rows down
    };
    EXPECT_EQ(c.pixels, want);

    // Without a ramp the font's own shades stay; scale 2 doubles every pixel.
    const subs::Canvas big = subs::TextCanvas("A", font.slots, {}, 2);
    EXPECT_EQ(big.pixels, (std::vector<std::int16_t>{176, 176, -1, -1, 176, 176, -1, -1, //
                                                     185, 185, 40, 40, 185, 185, 40, 40}));

    // A character without a picture leaves half the width of '0'.
    EXPECT_EQ(subs::TextCanvas("A A", font.slots).width, 2 + 2 + 2);
    EXPECT_EQ(subs::TextCanvas("A\x7fz~A", font.slots).width, 2 + 3 * 2 + 2);
    // A glyph that pokes above the line moves the origin down.
    TestFont high;
    high.dash = subs::EncodePicture(MakeCanvas(1, 1, {180}, 0, 3));
    high.slots['-' - 33] = high.dash;
    const subs::Canvas raised = subs::TextCanvas("-A", high.slots);
    EXPECT_EQ(raised.top, 3);
    EXPECT_EQ(raised.height, 5);
    EXPECT_EQ(raised.pixels[0], 180);
}

TEST(DrawText, RefusesBadArgumentsAndBrokenGlyphs) {
    TestFont font;
    const std::int32_t shortRamp[5] = {1, 2, 3, 4, 5};
    std::int32_t badRamp[16] = {};
    badRamp[3] = 256;
    EXPECT_EQ(subs::TextCanvas("", font.slots).width, 0);
    EXPECT_EQ(subs::TextCanvas("  ", font.slots).width, 0);
    EXPECT_EQ(subs::TextCanvas("A", font.slots, shortRamp).width, 0);
    EXPECT_EQ(subs::TextCanvas("A", font.slots, badRamp).width, 0);
    EXPECT_EQ(subs::TextCanvas("A", font.slots, {}, 0).width, 0);
    EXPECT_EQ(subs::TextCanvas("A", font.slots, {}, 17).width, 0);
    font.a.pop_back(); // the last column loses its 255
    font.slots['A' - 33] = font.a;
    EXPECT_EQ(subs::TextCanvas("A", font.slots).width, 0);
    EXPECT_TRUE(subs::DrawText("A", font.slots).empty());
}

TEST(DrawText, WritesPicturesThatParseWithTheBuiltInFonts) {
    const std::string all = "!\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^";
    struct Case {
        const char *what;
        const global::PicBytes *font;
        std::string text;
        const std::int32_t *ramp;
        int scale, height;
    } cases[] = {
        {"small", global::FontData, all, global::yellowidx, 1, 8},
        {"small, 3 times", global::FontData, "Hello, World!", global::blueidx, 3, 21},
        {"big", global::BigData, all, global::whiteidx, 1, 16},
        {"big letters", global::BigData, "GRIMLOFT", global::grayidx, 2, 24},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes pic =
            subs::DrawText(c.text, std::span<const std::span<const std::uint8_t>, 64>(c.font, 64),
                           std::span(c.ramp, 16), c.scale);
        ASSERT_TRUE(subs::IsPicture(pic));
        subs::Canvas back;
        ASSERT_TRUE(subs::DecodePicture(pic, back));
        EXPECT_EQ(back.height, c.height);
        // Recoloured: every pixel is from the ramp, as every glyph pixel is a font shade.
        const std::set<int> ramp(c.ramp, c.ramp + 16);
        for (std::int16_t px : back.pixels) {
            ASSERT_TRUE(px < 0 || ramp.count(px) == 1) << px;
        }
    }
    // Too tall for the format.
    EXPECT_TRUE(subs::DrawText("0", global::BigData, {}, 16).empty());
}

} // namespace
