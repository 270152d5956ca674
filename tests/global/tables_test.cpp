// Tests of the built-in tables: palette against the game's, colour maps, fonts, shades, ramps,
// and the name tables against their full literal copies.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "global/global.hpp"
#include "subs/pictures.hpp"
#include "support/peers.hpp"
#include "wdir/directory.hpp"
#include "wdir/records.hpp"

namespace {

// Gives the brightness of a palette entry as a whole number from 0 to 255. Entries hold blue,
// green, red in that order, so c[2] is the red part. The weights add up to 1000 and the division
// rounds down: a pure red of 255 gives 76245 / 1000 = 76, and full white gives 255.
int Luma(int index) {
    const std::uint8_t *c = global::DoomPalette[index];
    return (299 * c[2] + 587 * c[1] + 114 * c[0]) / 1000;
}

// Only the three colour bytes are compared; the fourth byte of the entry plays no part.
bool IsGrey(int index) {
    const std::uint8_t *c = global::DoomPalette[index];
    return c[0] == c[1] && c[1] == c[2];
}

// The first 768 bytes of the IWAD's PLAYPAL, read through the library's directory reader.
std::vector<std::uint8_t> ReadPlaypal(const std::string &path) {
    // An empty vector is the one sign of failure, whether the file, its directory or the lump
    // could not be read. The caller checks the size before it indexes.
    std::vector<std::uint8_t> rgb;
    std::FILE *st = std::fopen(path.c_str(), "rb");
    if (st == nullptr) {
        return rgb;
    }
    // Both structures start zeroed, so dir.dirp is null and can still be passed to free below when
    // the header fails and ReadDir is not called.
    wdir::WadHeader hdr{};
    wdir::WadDir dir{};
    // The directory is read only after the header was read with result 0, since ReadDir is given
    // that header.
    if (wdir::ReadHeader(st, &hdr) == 0 && wdir::ReadDir(&hdr, &dir, st) == 0) {
        for (int i = 0; i < dir.nentries; ++i) {
            const wdir::DirEntry &e = dir.dirp[i];
            // Comparing 8 characters takes in the terminator after the 7 letters, so a name like
            // PLAYPAL2 does not match. The comparison also stays within 8 bytes when a name fills
            // its field. An entry shorter than 768 bytes (256 colours of 3 bytes), or one that
            // cannot be sought to, is passed over and the search goes on.
            if (std::strncmp(e.name, "PLAYPAL", 8) == 0 && e.length >= 768 &&
                std::fseek(st, e.offset, SEEK_SET) == 0) {
                rgb.resize(768);
                if (std::fread(rgb.data(), 1, rgb.size(), st) != rgb.size()) {
                    // A short read gives back nothing rather than a palette with a zeroed tail.
                    // The search ends here either way.
                    rgb.clear();
                }
                break;
            }
        }
    }
    // Reached on success and failure alike once the file is open, so neither the entries nor the
    // stream leak. free does nothing with a null pointer.
    std::free(dir.dirp);
    std::fclose(st);
    return rgb;
}

TEST(DoomPalette, IsTheBasePaletteWithTheFontShadesAndRampsInIt) {
    // The fourth byte must be 0 throughout. The colour map test compares whole 4-byte entries, so
    // a stray value there would make equal colours look different.
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(global::DoomPalette[i][3], 0) << "index " << i;
    }
    // The font shades: pure reds, from the brightest at 176 to the darkest at 191.
    for (int i = 176; i <= 191; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(global::DoomPalette[i][0], 0);
        EXPECT_EQ(global::DoomPalette[i][1], 0);
        EXPECT_GT(global::DoomPalette[i][2], 0);
        // Index 176 has no earlier shade to compare with. From 177 on each red must be strictly
        // lower, so no two font shades are the same.
        if (i > 176) {
            EXPECT_LT(global::DoomPalette[i][2], global::DoomPalette[i - 1][2]);
        }
    }

    // Each ramp runs from bright to dark in its own hue.
    struct Ramp {
        // A ramp is 16 palette indices and a test of hue. The lambdas capture nothing, so they
        // convert to plain function pointers, and each receives the entry's bytes as blue, green,
        // red. Yellow, for instance, asks for red at least as strong as green and green stronger
        // than blue.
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
            // The range is asserted, not merely expected, because the index is used right after to
            // subscript the 256 palette entries.
            ASSERT_GE(r.idx[k], 0);
            ASSERT_LE(r.idx[k], 255);
            EXPECT_TRUE(r.hue(global::DoomPalette[r.idx[k]]));
            if (k > 0) {
                // Equal brightness is allowed between neighbours, so a ramp may repeat a colour.
                // The check after the loop keeps it from being flat: its first entry must be more
                // than 60 brighter than its last.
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
        // Only the presence of the variable counts, not its value. On a CI machine a missing IWAD
        // is a failure, so the comparison cannot drop out unnoticed; elsewhere the test ends early
        // and passes on the checks above.
        if (std::getenv("CI") != nullptr) {
            ADD_FAILURE() << "CI installs freedoom, but freedoom2.wad was not found";
        }
        return; // without the IWAD only the built-in invariants above are checked
    }
    const std::vector<std::uint8_t> rgb = ReadPlaypal(iwad);
    // The loop below reads up to rgb[767], so any other size has to stop the test here.
    ASSERT_EQ(rgb.size(), 768u) << iwad << ": no readable PLAYPAL";
    for (int i = 0; i < 256; ++i) {
        SCOPED_TRACE(i);
        // PLAYPAL stores red, green, blue, while the table stores blue, green, red, so the bytes
        // are compared crosswise. For index 176 the lump's bytes 528, 529 and 530 are matched with
        // the table's bytes 2, 1 and 0.
        EXPECT_EQ(global::DoomPalette[i][2], rgb[3 * i]);
        EXPECT_EQ(global::DoomPalette[i][1], rgb[3 * i + 1]);
        EXPECT_EQ(global::DoomPalette[i][0], rgb[3 * i + 2]);
    }
}

TEST(ColorMap, DarkensStepByStepThenGreyThenZeros) {
    // 8704 bytes are 34 maps of 256 entries: 32 steps of darkening, the grey map and the map of
    // zeros. A table of another size does not compile.
    static_assert(sizeof global::ColorMap == 8704);
    // Map 0 keeps every index but those whose colour an earlier index already has.
    int unchanged = 0;
    for (int j = 0; j < 256; ++j) {
        const int k = global::ColorMap[0][j];
        if (k == j) {
            ++unchanged;
        } else {
            // An index that is changed must go to a lower one with the very same four bytes. Map 0
            // therefore alters no visible colour, only which of two equal entries is used.
            EXPECT_LT(k, j);
            EXPECT_EQ(std::memcmp(global::DoomPalette[k], global::DoomPalette[j], 4), 0) << j;
        }
    }
    // At most 16 of the 256 indices may be such duplicates.
    EXPECT_GE(unchanged, 240);

    // Each map is darker than the one before; map 31 is close to black everywhere.
    int previous = 1 << 30;
    // The brightness is summed over the whole map and must fall strictly from map to map; a single
    // index may stay the same or even rise. The starting value lies far above the largest possible
    // sum, 256 * 255 = 65280, so map 0 passes its first comparison.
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
        // The strongest of the three colour parts is tested, so no hue can stay bright in the last
        // darkening step.
        EXPECT_LE(std::max({c[0], c[1], c[2]}), 24) << j;
    }
    // A mid-dark map keeps the hue: a bright red stays red.
    const std::uint8_t *red = global::DoomPalette[global::ColorMap[16][176]];
    // Index 176 is the brightest font red. Half way down the maps its red must still be more than
    // twice the stronger of blue and green, which a fade toward grey would fail.
    EXPECT_GT(red[2], 2 * std::max(red[0], red[1]));

    // Map 32 is the invulnerability map: all greys, the bright colours turned dark.
    for (int j = 0; j < 256; ++j) {
        EXPECT_TRUE(IsGrey(global::ColorMap[32][j])) << j;
    }
    EXPECT_LT(Luma(global::ColorMap[32][4]), 40);  // white
    EXPECT_GT(Luma(global::ColorMap[32][0]), 215); // black
    for (int j = 0; j < 256; ++j) {
        // The last map sends every index to palette index 0.
        EXPECT_EQ(global::ColorMap[33][j], 0) << j;
    }
}

TEST(Fonts, SlotsPointAtTheirPictures) {
    // A slot is the character's code minus 33, so 'A' (65) is in slot 32 and '^' (94) in slot 61.
    // The data pointers are compared, so a slot has to refer to that very picture and not to an
    // equal copy.
    EXPECT_EQ(global::FontData[0].data(), global::FontPic33.data());  // '!'
    EXPECT_EQ(global::FontData[32].data(), global::FontPic65.data()); // 'A'
    EXPECT_EQ(global::FontData[61].data(), global::FontPic94.data()); // '^'
    for (int i = 0; i < 62; ++i) {
        EXPECT_NE(global::FontData[i].data(), nullptr) << i;
    }
    for (const global::PicBytes *data : {global::FontData, global::BigData}) {
        // Slots 62 and 63 would belong to codes 95 and 96. They stay empty in both fonts, so code
        // that walks the slots has to stop after 61 or check for a null pointer.
        EXPECT_EQ(data[62].data(), nullptr);
        EXPECT_EQ(data[63].data(), nullptr);
    }

    // The big font uses the same rule: '0' is in slot 15, '9' in 24, 'A' in 32 and 'Z' in 57.
    EXPECT_EQ(global::BigData[15].data(), global::BigPic48.data());
    EXPECT_EQ(global::BigData[24].data(), global::BigPic57.data());
    EXPECT_EQ(global::BigData[32].data(), global::BigPic65.data());
    EXPECT_EQ(global::BigData[57].data(), global::BigPic90.data());
    // A character without a glyph draws as '0'.
    for (int i : {0, 14, 25, 30, 31, 58, 61}) {
        // The slots tried include those next to the glyphs: 14 before '0', 25 after '9', 31 before
        // 'A' and 58 after 'Z'. A run of digits or letters shifted by one would show here.
        EXPECT_EQ(global::BigData[i].data(), global::BigPic48.data()) << i;
    }
    // The glyphs are distinct pictures.
    for (int i = 16; i <= 24; ++i) {
        // Since missing characters share the picture of '0', a digit from '1' to '9' left without
        // its glyph would otherwise pass as a filled slot.
        EXPECT_NE(global::BigData[i].data(), global::BigPic48.data()) << i;
    }
}

TEST(Fonts, EveryPictureParsesAndHasItsForm) {
    // Checks one picture. An ASSERT that fails returns from the lambda only, so the loops below go
    // on to the remaining characters.
    auto check = [](const global::PicBytes &pic, int code, bool big) {
        SCOPED_TRACE(std::string(big ? "big " : "small ").append(1, static_cast<char>(code)));
        subs::Canvas c;
        ASSERT_TRUE(subs::IsPicture(pic));
        // The canvas is filled by the decoding, so none of the measurements below mean anything
        // unless it succeeded.
        ASSERT_TRUE(subs::DecodePicture(pic, c));
        EXPECT_EQ(c.left, 0);
        EXPECT_GE(c.width, big ? 6 : 4);
        EXPECT_LE(c.width, big ? 16 : 9);
        const bool digit = code >= '0' && code <= '9', letter = code >= 'A' && code <= 'Z';
        if (big) {
            EXPECT_EQ(c.top, 0);
            // The big font is checked only for digits and letters, so whatever is not a digit here
            // is a letter and 12 rows high.
            EXPECT_EQ(c.height, digit ? 16 : 12);
        } else if (code == '$' || code == '@' || code == 'Q') {
            // This case must come before the one for letters: 'Q' is a letter too, but it has 8
            // rows where the others have 7.
            EXPECT_EQ(c.top, 0);
            EXPECT_EQ(c.height, 8);
        } else if (digit || letter) {
            EXPECT_EQ(c.top, 0);
            EXPECT_EQ(c.height, 7);
        } else if (std::strchr("+,-.=", code) != nullptr) {
            // These marks sit below the top of the line, which a negative top expresses. Height
            // minus top is the lowest row reached: 3 rows with a top of -4 end at 7 and fit, while
            // 5 rows with a top of -4 would end at 9 and fail.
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
            // Negative values mark pixels the picture leaves uncovered, which is why the pixels
            // are signed and index 0 still counts as ink.
            ink += px >= 0;
            shaded += px >= 176 && px <= 191;
        }
        EXPECT_GT(ink, 0);
        // At least nine tenths of the ink must lie in the font shades, tested without a division.
        // Of 30 inked pixels 27 are enough (270 against 270), and 26 are not (260 against 270).
        EXPECT_GE(shaded * 10, ink * 9) << "drawn mainly in the shades 176 to 191";
    };
    for (int i = 0; i < 62; ++i) {
        // Turns the slot back into its character code, from 33 for '!' up to 94 for '^'.
        check(global::FontData[i], 33 + i, false);
    }
    for (int code = '0'; code <= 'Z'; ++code) {
        // Codes 58 to 64 lie between the digits and the letters and have no big glyph of their
        // own. Their slots would give the picture of '0', which is 16 rows high and would fail as
        // a letter.
        if (code <= '9' || code >= 'A') {
            check(global::BigData[code - 33], code, true);
        }
    }
}

TEST(Colidx, GivesTheShadePositionOfTheFontShadesOnly) {
    // The two ends of the range and their outer neighbours are written out as plain numbers, so
    // they hold independently of the formula in the loop.
    EXPECT_EQ(global::colidx[176], 0);
    EXPECT_EQ(global::colidx[191], 15);
    EXPECT_EQ(global::colidx[175], -1);
    EXPECT_EQ(global::colidx[192], -1);
    for (int i = 0; i < 256; ++i) {
        // The position counts from the brightest shade, so 180 gives 4. Every other index must
        // give -1, since 0 is already a valid position.
        EXPECT_EQ(global::colidx[i], i >= 176 && i <= 191 ? i - 176 : -1) << i;
    }
}

// The name tables as they were first typed out in full, name by name: the lists and rules that
// build them now must give exactly these.
const char *const kResNames[] = {
    "XYZZY",    "PLAYPAL",  "COLORMAP", "ENDOOM",   "DEMO1",    "DEMO2",    "DEMO3",    "DEMO4",
    "GENMIDI",  "DMXGUSC",  "DPPISTOL", "DSPISTOL", "DPSHOTGN", "DSSHOTGN", "DPSGCOCK", "DSSGCOCK",
    "DPSAWUP",  "DSSAWUP",  "DPSAWIDL", "DSSAWIDL", "DPSAWFUL", "DSSAWFUL", "DPSAWHIT", "DSSAWHIT",
    "DPRLAUNC", "DSRLAUNC", "DPRXPLOD", "DSRXPLOD", "DPFIRSHT", "DSFIRSHT", "DPFIRXPL", "DSFIRXPL",
    "DPPSTART", "DSPSTART", "DPPSTOP",  "DSPSTOP",  "DPDOROPN", "DSDOROPN", "DPDORCLS", "DSDORCLS",
    "DPSTNMOV", "DSSTNMOV", "DPSWTCHN", "DSSWTCHN", "DPSWTCHX", "DSSWTCHX", "DPPLPAIN", "DSPLPAIN",
    "DPDMPAIN", "DSDMPAIN", "DPPOPAIN", "DSPOPAIN", "DPSLOP",   "DSSLOP",   "DPITEMUP", "DSITEMUP",
    "DPWPNUP",  "DSWPNUP",  "DPOOF",    "DSOOF",    "DPTELEPT", "DSTELEPT", "DPPOSIT1", "DSPOSIT1",
    "DPPOSIT2", "DSPOSIT2", "DPPOSIT3", "DSPOSIT3", "DPBGSIT1", "DSBGSIT1", "DPBGSIT2", "DSBGSIT2",
    "DPSGTSIT", "DSSGTSIT", "DPBRSSIT", "DSBRSSIT", "DPSGTATK", "DSSGTATK", "DPCLAW",   "DSCLAW",
    "DPPLDETH", "DSPLDETH", "DPPDIEHI", "DSPDIEHI", "DPPODTH1", "DSPODTH1", "DPPODTH2", "DSPODTH2",
    "DPPODTH3", "DSPODTH3", "DPBGDTH1", "DSBGDTH1", "DPBGDTH2", "DSBGDTH2", "DPSGTDTH", "DSSGTDTH",
    "DPBRSDTH", "DSBRSDTH", "DPPOSACT", "DSPOSACT", "DPBGACT",  "DSBGACT",  "DPDMACT",  "DSDMACT",
    "DPNOWAY",  "DSNOWAY",  "DPBAREXP", "DSBAREXP", "DPPUNCH",  "DSPUNCH",  "DPTINK",   "DSTINK",
    "DPBDOPN",  "DSBDOPN",  "DPBDCLS",  "DSBDCLS",  "DPITMBK",  "DSITMBK",  "DPGETPOW", "DSGETPOW",
    "DPPLASMA", "DSPLASMA", "DPBFG",    "DSBFG",    "DPCACSIT", "DSCACSIT", "DPCYBSIT", "DSCYBSIT",
    "DPSPISIT", "DSSPISIT", "DPSKLATK", "DSSKLATK", "DPCACDTH", "DSCACDTH", "DPSKLDTH", "DSSKLDTH",
    "DPCYBDTH", "DSCYBDTH", "DPSPIDTH", "DSSPIDTH", "DPHOOF",   "DSHOOF",   "DPMETAL",  "DSMETAL",
    "DPDSHTGN", "DSDSHTGN", "DPDBOPN",  "DSDBOPN",  "DPDBCLS",  "DSDBCLS",  "DPDBLOAD", "DSDBLOAD",
    "DPVIPAIN", "DSVIPAIN", "DPMNPAIN", "DSMNPAIN", "DPPEPAIN", "DSPEPAIN", "DPBSPSIT", "DSBSPSIT",
    "DPKNTSIT", "DSKNTSIT", "DPVILSIT", "DSVILSIT", "DPMANSIT", "DSMANSIT", "DPPESIT",  "DSPESIT",
    "DPSKEPCH", "DSSKEPCH", "DPVILATK", "DSVILATK", "DPSKESWG", "DSSKESWG", "DPBSPDTH", "DSBSPDTH",
    "DPVILDTH", "DSVILDTH", "DPKNTDTH", "DSKNTDTH", "DPPEDTH",  "DSPEDTH",  "DPSKEDTH", "DSSKEDTH",
    "DPBSPACT", "DSBSPACT", "DPBSPWLK", "DSBSPWLK", "DPVILACT", "DSVILACT", "DPFLAME",  "DSFLAME",
    "DPFLAMST", "DSFLAMST", "DPBOSPIT", "DSBOSPIT", "DPBOSCUB", "DSBOSCUB", "DPBOSSIT", "DSBOSSIT",
    "DPBOSPN",  "DSBOSPN",  "DPBOSDTH", "DSBOSDTH", "DPMANATK", "DSMANATK", "DPMANDTH", "DSMANDTH",
    "DPSSSIT",  "DSSSSIT",  "DPSSDTH",  "DSSSDTH",  "DPKEENPN", "DSKEENPN", "DPKEENDT", "DSKEENDT",
    "DPSKEACT", "DSSKEACT", "DPSKESIT", "DSSKESIT", "DPSKEATK", "DSSKEATK", "DPRADIO",  "DSRADIO",
    "D_RUNNIN", "D_STALKS", "D_COUNTD", "D_BETWEE", "D_DOOM",   "D_THE_DA", "D_SHAWN",  "D_DDTBLU",
    "D_IN_CIT", "D_DEAD",   "D_STLKS2", "D_THEDA2", "D_DOOM2",  "D_DDTBL2", "D_RUNNI2", "D_DEAD2",
    "D_STLKS3", "D_ROMERO", "D_SHAWN2", "D_MESSAG", "D_COUNT2", "D_DDTBL3", "D_AMPIE",  "D_THEDA3",
    "D_ADRIAN", "D_MESSG2", "D_ROMER2", "D_TENSE",  "D_SHAWN3", "D_OPENIN", "D_EVIL",   "D_ULTIMA",
    "D_READ_M", "D_DM2TTL", "D_DM2INT", "HELP",     "VICTORY2", "PFUB1",    "PFUB2",    "END0",
    "END1",     "END2",     "END3",     "END4",     "END5",     "END6",     "TITLEPIC", "CREDIT",
    "BOSSBACK", "AMMNUM0",  "AMMNUM1",  "AMMNUM2",  "AMMNUM3",  "AMMNUM4",  "AMMNUM5",  "AMMNUM6",
    "AMMNUM7",  "AMMNUM8",  "AMMNUM9",  "STBAR",    "STGNUM0",  "STGNUM1",  "STGNUM2",  "STGNUM3",
    "STGNUM4",  "STGNUM5",  "STGNUM6",  "STGNUM7",  "STGNUM8",  "STGNUM9",  "STTMINUS", "STTNUM0",
    "STTNUM1",  "STTNUM2",  "STTNUM3",  "STTNUM4",  "STTNUM5",  "STTNUM6",  "STTNUM7",  "STTNUM8",
    "STTNUM9",  "STTPRCNT", "STYSNUM0", "STYSNUM1", "STYSNUM2", "STYSNUM3", "STYSNUM4", "STYSNUM5",
    "STYSNUM6", "STYSNUM7", "STYSNUM8", "STYSNUM9", "STKEYS0",  "STKEYS1",  "STKEYS2",  "STKEYS3",
    "STKEYS4",  "STKEYS5",  "STDISK",   "STCDROM",  "STARMS",   "STCFN033", "STCFN034", "STCFN035",
    "STCFN036", "STCFN037", "STCFN038", "STCFN039", "STCFN040", "STCFN041", "STCFN042", "STCFN043",
    "STCFN044", "STCFN045", "STCFN046", "STCFN047", "STCFN048", "STCFN049", "STCFN050", "STCFN051",
    "STCFN052", "STCFN053", "STCFN054", "STCFN055", "STCFN056", "STCFN057", "STCFN058", "STCFN059",
    "STCFN060", "STCFN061", "STCFN062", "STCFN063", "STCFN064", "STCFN065", "STCFN066", "STCFN067",
    "STCFN068", "STCFN069", "STCFN070", "STCFN071", "STCFN072", "STCFN073", "STCFN074", "STCFN075",
    "STCFN076", "STCFN077", "STCFN078", "STCFN079", "STCFN080", "STCFN081", "STCFN082", "STCFN083",
    "STCFN084", "STCFN085", "STCFN086", "STCFN087", "STCFN088", "STCFN089", "STCFN090", "STCFN091",
    "STCFN092", "STCFN093", "STCFN094", "STCFN095", "STCFN121", "STFB1",    "STFB0",    "STFB2",
    "STFB3",    "STPB1",    "STPB0",    "STPB2",    "STPB3",    "STFST01",  "STFST00",  "STFST02",
    "STFTL00",  "STFTR00",  "STFOUCH0", "STFEVL0",  "STFKILL0", "STFST11",  "STFST10",  "STFST12",
    "STFTL10",  "STFTR10",  "STFOUCH1", "STFEVL1",  "STFKILL1", "STFST21",  "STFST20",  "STFST22",
    "STFTL20",  "STFTR20",  "STFOUCH2", "STFEVL2",  "STFKILL2", "STFST31",  "STFST30",  "STFST32",
    "STFTL30",  "STFTR30",  "STFOUCH3", "STFEVL3",  "STFKILL3", "STFST41",  "STFST40",  "STFST42",
    "STFTL40",  "STFTR40",  "STFOUCH4", "STFEVL4",  "STFKILL4", "STFGOD0",  "STFDEAD0", "M_DOOM",
    "M_RDTHIS", "M_OPTION", "M_QUITG",  "M_NGAME",  "M_SKULL1", "M_SKULL2", "M_THERMO", "M_THERMR",
    "M_THERMM", "M_THERML", "M_ENDGAM", "M_PAUSE",  "M_MESSG",  "M_MSGON",  "M_MSGOFF", "M_EPISOD",
    "M_EPI1",   "M_EPI2",   "M_EPI3",   "M_HURT",   "M_JKILL",  "M_ROUGH",  "M_SKILL",  "M_NEWG",
    "M_ULTRA",  "M_NMARE",  "M_SVOL",   "M_OPTTTL", "M_SAVEG",  "M_LOADG",  "M_DISP",   "M_MSENS",
    "M_GDHIGH", "M_GDLOW",  "M_DETAIL", "M_DISOPT", "M_SCRNSZ", "M_SGTTL",  "M_LGTTL",  "M_SFXVOL",
    "M_MUSVOL", "M_LSLEFT", "M_LSCNTR", "M_LSRGHT", "BRDR_TL",  "BRDR_T",   "BRDR_TR",  "BRDR_L",
    "BRDR_R",   "BRDR_BL",  "BRDR_B",   "BRDR_BR",  "WIOSTK",   "WIOSTI",   "WIF",      "WIMSTT",
    "WIOSTS",   "WIOSTF",   "WITIME",   "WIPAR",    "WIMSTAR",  "WIMINUS",  "WIPCNT",   "WINUM0",
    "WINUM1",   "WINUM2",   "WINUM3",   "WINUM4",   "WINUM5",   "WINUM6",   "WINUM7",   "WINUM8",
    "WINUM9",   "WICOLON",  "WISUCKS",  "WIFRGS",   "WILV00",   "WILV01",   "WILV02",   "WILV03",
    "WILV04",   "WILV05",   "WILV06",   "WILV07",   "WILV08",   "WILV11",   "WILV12",   "WILV14",
    "WILV15",   "WILV16",   "WILV17",   "WILV18",   "WILV20",   "WILV21",   "WILV22",   "WILV23",
    "WILV24",   "WILV25",   "WILV26",   "WILV27",   "WILV28",   "WILV13",   "WILV10",   "WIP1",
    "WIP2",     "WIP3",     "WIP4",     "WIBP1",    "WIBP2",    "WIBP3",    "WIBP4",    "WIKILRS",
    "WIVCTMS",  "WISCRT2",  "WIENTER",  "CWILV00",  "CWILV01",  "CWILV02",  "CWILV03",  "CWILV04",
    "CWILV05",  "CWILV06",  "CWILV07",  "CWILV08",  "CWILV09",  "CWILV10",  "CWILV11",  "CWILV12",
    "CWILV13",  "CWILV14",  "CWILV15",  "CWILV16",  "CWILV17",  "CWILV18",  "CWILV19",  "CWILV22",
    "CWILV21",  "CWILV20",  "CWILV23",  "CWILV25",  "CWILV26",  "CWILV27",  "CWILV28",  "CWILV29",
    "CWILV24",  "CWILV30",  "CWILV31",  "INTERPIC"};
// Slot 0 holds a name that is no music lump, so the real names start at 1. The 35 that follow
// stand in the same order as the D_ names in kResNames.
const char *const kMusNames[] = {
    "NOTMUSIC", "D_RUNNIN", "D_STALKS", "D_COUNTD", "D_BETWEE", "D_DOOM",   "D_THE_DA", "D_SHAWN",
    "D_DDTBLU", "D_IN_CIT", "D_DEAD",   "D_STLKS2", "D_THEDA2", "D_DOOM2",  "D_DDTBL2", "D_RUNNI2",
    "D_DEAD2",  "D_STLKS3", "D_ROMERO", "D_SHAWN2", "D_MESSAG", "D_COUNT2", "D_DDTBL3", "D_AMPIE",
    "D_THEDA3", "D_ADRIAN", "D_MESSG2", "D_ROMER2", "D_TENSE",  "D_SHAWN3", "D_OPENIN", "D_EVIL",
    "D_ULTIMA", "D_READ_M", "D_DM2TTL", "D_DM2INT"};
// With the lengths tied at compile time, the loops below stay inside both tables, and a name added
// to only one of them stops the build.
static_assert(std::size(kResNames) == global::kNumResNames);
static_assert(std::size(kMusNames) == global::kNumMusNames);

TEST(NameTables, AreTheTablesTypedOutInFull) {
    // Names are compared slot by slot, so the order counts as much as the spelling. Some runs are
    // out of numeric order, such as STFB1 before STFB0 or CWILV22 before CWILV21, and sorting them
    // would fail here.
    for (int i = 0; i < global::kNumResNames; ++i) {
        EXPECT_STREQ(global::resstr[i], kResNames[i]) << "resstr[" << i << "]";
    }
    for (int i = 0; i < global::kNumMusNames; ++i) {
        EXPECT_STREQ(global::musstr[i], kMusNames[i]) << "musstr[" << i << "]";
    }
}

} // namespace
