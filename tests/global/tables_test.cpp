// Tests of the built-in tables: palette against the game's, colour maps, fonts, shades, ramps.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "global/global.hpp"
#include "subs/subs.hpp"
#include "support/peers.hpp"
#include "wdir/wdir.hpp"

namespace {

int Luma(int index) {
    const std::uint8_t *c = global::DoomPalette[index];
    return (299 * c[2] + 587 * c[1] + 114 * c[0]) / 1000;
}

bool IsGrey(int index) {
    const std::uint8_t *c = global::DoomPalette[index];
    return c[0] == c[1] && c[1] == c[2];
}

// The first 768 bytes of the IWAD's PLAYPAL, read through the library's directory reader.
std::vector<std::uint8_t> ReadPlaypal(const std::string &path) {
    std::vector<std::uint8_t> rgb;
    std::FILE *st = std::fopen(path.c_str(), "rb");
    if (st == nullptr) {
        return rgb;
    }
    wdir::WadHeader hdr{};
    wdir::WadDir dir{};
    if (wdir::ReadHeader(st, &hdr) == 0 && wdir::ReadDir(&hdr, &dir, st) == 0) {
        for (int i = 0; i < dir.nentries; ++i) {
            const wdir::DirEntry &e = dir.dirp[i];
            if (std::strncmp(e.name, "PLAYPAL", 8) == 0 && e.length >= 768 &&
                std::fseek(st, e.offset, SEEK_SET) == 0) {
                rgb.resize(768);
                if (std::fread(rgb.data(), 1, rgb.size(), st) != rgb.size()) {
                    rgb.clear();
                }
                break;
            }
        }
    }
    std::free(dir.dirp);
    std::fclose(st);
    return rgb;
}

TEST(DoomPalette, IsTheBasePaletteWithTheFontShadesAndRampsInIt) {
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(global::DoomPalette[i][3], 0) << "index " << i;
    }
    // The font shades: pure reds, from the brightest at 176 to the darkest at 191.
    for (int i = 176; i <= 191; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(global::DoomPalette[i][0], 0);
        EXPECT_EQ(global::DoomPalette[i][1], 0);
        EXPECT_GT(global::DoomPalette[i][2], 0);
        if (i > 176) {
            EXPECT_LT(global::DoomPalette[i][2], global::DoomPalette[i - 1][2]);
        }
    }

    // Each ramp runs from bright to dark in its own hue.
    struct Ramp {
        const char *name;
        const std::int32_t *idx;
        bool (*hue)(const std::uint8_t *bgr);
    } ramps[] = {
        {"blue", global::blueidx, [](const std::uint8_t *c) { return c[0] > c[1] && c[0] > c[2]; }},
        {"green", global::greenidx,
         [](const std::uint8_t *c) { return c[1] > c[0] && c[1] > c[2]; }},
        {"white", global::whiteidx,
         [](const std::uint8_t *c) { return c[0] == c[1] && c[1] == c[2]; }},
        {"gray", global::grayidx,
         [](const std::uint8_t *c) { return c[0] == c[1] && c[1] == c[2]; }},
        {"yellow", global::yellowidx,
         [](const std::uint8_t *c) { return c[2] >= c[1] && c[1] > c[0]; }},
    };
    for (const Ramp &r : ramps) {
        SCOPED_TRACE(r.name);
        for (int k = 0; k < 16; ++k) {
            SCOPED_TRACE(k);
            ASSERT_GE(r.idx[k], 0);
            ASSERT_LE(r.idx[k], 255);
            EXPECT_TRUE(r.hue(global::DoomPalette[r.idx[k]]));
            if (k > 0) {
                EXPECT_LE(Luma(r.idx[k]), Luma(r.idx[k - 1]));
            }
        }
        EXPECT_GT(Luma(r.idx[0]), Luma(r.idx[15]) + 60) << "a ramp spans a real range";
    }
    // White is the light end of the greys, gray the dark end.
    EXPECT_GE(Luma(global::whiteidx[15]), Luma(global::grayidx[0]));

    // The values themselves come from freedoom2.wad, whose first palette is the game's.
    const std::string iwad = testsupport::FindFreedoom2();
    if (iwad.empty()) {
        if (std::getenv("CI") != nullptr) {
            ADD_FAILURE() << "CI installs freedoom, but freedoom2.wad was not found";
        }
        return; // without the IWAD only the built-in invariants above are checked
    }
    const std::vector<std::uint8_t> rgb = ReadPlaypal(iwad);
    ASSERT_EQ(rgb.size(), 768u) << iwad << ": no readable PLAYPAL";
    for (int i = 0; i < 256; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(global::DoomPalette[i][2], rgb[3 * i]);
        EXPECT_EQ(global::DoomPalette[i][1], rgb[3 * i + 1]);
        EXPECT_EQ(global::DoomPalette[i][0], rgb[3 * i + 2]);
    }
}

TEST(ColorMap, DarkensStepByStepThenGreyThenZeros) {
    static_assert(sizeof global::ColorMap == 8704);
    // Map 0 keeps every index but those whose colour an earlier index already has.
    int unchanged = 0;
    for (int j = 0; j < 256; ++j) {
        const int k = global::ColorMap[0][j];
        if (k == j) {
            ++unchanged;
        } else {
            EXPECT_LT(k, j);
            EXPECT_EQ(std::memcmp(global::DoomPalette[k], global::DoomPalette[j], 4), 0) << j;
        }
    }
    EXPECT_GE(unchanged, 240);

    // Each map is darker than the one before; map 31 is close to black everywhere.
    int previous = 1 << 30;
    for (int m = 0; m < 32; ++m) {
        int sum = 0;
        for (int j = 0; j < 256; ++j) {
            sum += Luma(global::ColorMap[m][j]);
        }
        EXPECT_LT(sum, previous) << "map " << m;
        previous = sum;
    }
    for (int j = 0; j < 256; ++j) {
        const std::uint8_t *c = global::DoomPalette[global::ColorMap[31][j]];
        EXPECT_LE(std::max({c[0], c[1], c[2]}), 24) << j;
    }
    // A mid-dark map keeps the hue: a bright red stays red.
    const std::uint8_t *red = global::DoomPalette[global::ColorMap[16][176]];
    EXPECT_GT(red[2], 2 * std::max(red[0], red[1]));

    // Map 32 is the invulnerability map: all greys, the bright colours turned dark.
    for (int j = 0; j < 256; ++j) {
        EXPECT_TRUE(IsGrey(global::ColorMap[32][j])) << j;
    }
    EXPECT_LT(Luma(global::ColorMap[32][4]), 40);  // white
    EXPECT_GT(Luma(global::ColorMap[32][0]), 215); // black
    for (int j = 0; j < 256; ++j) {
        EXPECT_EQ(global::ColorMap[33][j], 0) << j;
    }
}

TEST(Fonts, SlotsPointAtTheirPictures) {
    EXPECT_EQ(global::FontData[0].data(), global::FontPic33.data());  // '!'
    EXPECT_EQ(global::FontData[32].data(), global::FontPic65.data()); // 'A'
    EXPECT_EQ(global::FontData[61].data(), global::FontPic94.data()); // '^'
    for (int i = 0; i < 62; ++i) {
        EXPECT_NE(global::FontData[i].data(), nullptr) << i;
    }
    for (const global::PicBytes *data : {global::FontData, global::BigData}) {
        EXPECT_EQ(data[62].data(), nullptr);
        EXPECT_EQ(data[63].data(), nullptr);
    }

    EXPECT_EQ(global::BigData[15].data(), global::BigPic48.data());
    EXPECT_EQ(global::BigData[24].data(), global::BigPic57.data());
    EXPECT_EQ(global::BigData[32].data(), global::BigPic65.data());
    EXPECT_EQ(global::BigData[57].data(), global::BigPic90.data());
    // A character without a glyph draws as '0'.
    for (int i : {0, 14, 25, 30, 31, 58, 61}) {
        EXPECT_EQ(global::BigData[i].data(), global::BigPic48.data()) << i;
    }
    // The glyphs are distinct pictures.
    for (int i = 16; i <= 24; ++i) {
        EXPECT_NE(global::BigData[i].data(), global::BigPic48.data()) << i;
    }
}

TEST(Fonts, EveryPictureParsesAndHasItsForm) {
    auto check = [](const global::PicBytes &pic, int code, bool big) {
        SCOPED_TRACE(std::string(big ? "big " : "small ").append(1, static_cast<char>(code)));
        subs::Canvas c;
        ASSERT_TRUE(subs::IsPicture(pic));
        ASSERT_TRUE(subs::DecodePicture(pic, c));
        EXPECT_EQ(c.left, 0);
        EXPECT_GE(c.width, big ? 6 : 4);
        EXPECT_LE(c.width, big ? 16 : 9);
        const bool digit = code >= '0' && code <= '9', letter = code >= 'A' && code <= 'Z';
        if (big) {
            EXPECT_EQ(c.top, 0);
            EXPECT_EQ(c.height, digit ? 16 : 12);
        } else if (code == '$' || code == '@' || code == 'Q') {
            EXPECT_EQ(c.top, 0);
            EXPECT_EQ(c.height, 8);
        } else if (digit || letter) {
            EXPECT_EQ(c.top, 0);
            EXPECT_EQ(c.height, 7);
        } else if (std::strchr("+,-.=", code) != nullptr) {
            EXPECT_GE(c.height, 3);
            EXPECT_LE(c.height, 5);
            EXPECT_LE(c.top, -1);
            EXPECT_GE(c.top, -4);
            EXPECT_LE(c.height - c.top, 7) << "stays within the line";
        } else {
            EXPECT_EQ(c.top, 0);
            EXPECT_LE(c.height, 7);
        }
        int ink = 0, shaded = 0;
        for (std::int16_t px : c.pixels) {
            ink += px >= 0;
            shaded += px >= 176 && px <= 191;
        }
        EXPECT_GT(ink, 0);
        EXPECT_GE(shaded * 10, ink * 9) << "drawn mainly in the shades 176 to 191";
    };
    for (int i = 0; i < 62; ++i) {
        check(global::FontData[i], 33 + i, false);
    }
    for (int code = '0'; code <= 'Z'; ++code) {
        if (code <= '9' || code >= 'A') {
            check(global::BigData[code - 33], code, true);
        }
    }
}

TEST(Colidx, GivesTheShadePositionOfTheFontShadesOnly) {
    EXPECT_EQ(global::colidx[176], 0);
    EXPECT_EQ(global::colidx[191], 15);
    EXPECT_EQ(global::colidx[175], -1);
    EXPECT_EQ(global::colidx[192], -1);
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(global::colidx[i], i >= 176 && i <= 191 ? i - 176 : -1) << i;
    }
}

} // namespace
