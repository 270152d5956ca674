// Tests of lump classification and of the name tables it reads.
#include <gtest/gtest.h>

#include <cctype>
#include <cstddef>
#include <cstring>
#include <set>
#include <string>
#include <string_view>

#include "global/global.hpp"
#include "wdir/classify.hpp"
#include "wdir/records.hpp"

namespace {

// An entry whose 8-byte field holds name (unterminated when 8 long) and NUL padding.
wdir::DirEntry Entry(std::string_view name) {
    // The braces zero the whole field first, so a name shorter than 8 is followed by NULs and not
    // by stray bytes.
    wdir::DirEntry de{};
    std::memcpy(de.name, name.data(), std::min<std::size_t>(name.size(), 8));
    return de;
}

// A key counts when the field begins with all of it, whatever follows and in either case: THINGSXY
// is 2 like THINGS. DEMO and D_RUNNI stop one character short of DEMO1 and D_RUNNIN and fall to 8,
// the code for no match, as does GL_NODES, whose NODES is not at the front.
TEST(ResourceType, ClassesByName) {
    struct Case {
        const char *name;
        int code;
    } cases[] = {
        {"MAP01", 2},    {"E1M1", 2},     {"e1m1", 2},     {"THINGS", 2},   {"things", 2},
        {"THINGSXY", 2}, {"BLOCKMAP", 2}, {"VERTEXES", 2}, {"SSECTORS", 2}, {"NODESX", 2},
        {"PNAMES", 4},   {"pnamesx", 4},  {"TEXTURE1", 3}, {"TEXTURES", 3}, {"PLAYPAL", 1},
        {"DEMO1", 1},    {"DMXGUSC", 1},  {"DSPISTOL", 5}, {"DPPISTOL", 5}, {"dsradio", 5},
        {"D_RUNNIN", 6}, {"D_DM2INT", 6}, {"HELP1", 7},    {"INTERPIC", 7}, {"WIFRGS", 7},
        {"STCFN121", 7}, {"M_LSRGHT", 7}, {"XYZZY", 8},    {"DEMO", 8},     {"DMXGUS", 8},
        {"GL_NODES", 8}, {"S_START", 8},  {"TROOA1", 8},   {"", 8},         {"D_RUNNI", 8},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const wdir::DirEntry de = Entry(c.name);
        EXPECT_EQ(wdir::ResourceType(&de), c.code);
        // Both functions have to give the same code for a lone name, so a change to either must
        // keep them in step.
        EXPECT_EQ(wdir::RangeResourceType(&de), c.code);
    }
}

// SSECTORS does not begin with SECTORS, so it counts as builder and not as graphic. MAP1 lacks a
// second digit and SEG its last letter, so neither matches.
TEST(MapTests, KeysMatchAsPrefixes) {
    struct Case {
        const char *name;
        // resource is graphic or builder and leaves out map: MAP01 has map 1 but resource 0,
        // though ResourceType gives 2 to both kinds.
        int map, graphic, builder, resource;
    } cases[] = {
        {"MAP01", 1, 0, 0, 0},   {"E2M9", 1, 0, 0, 0},    {"MAP1", 0, 0, 0, 0},
        {"THINGS2", 0, 1, 0, 1}, {"SECTORS", 0, 1, 0, 1}, {"SSECTORS", 0, 0, 1, 1},
        {"SEGS", 0, 0, 1, 1},    {"SEG", 0, 0, 0, 0},     {"GL_NODES", 0, 0, 0, 0},
        {"reject", 0, 0, 1, 1},  {"LINEDEF", 0, 0, 0, 0}, {"SIDEDEFS", 0, 1, 0, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const wdir::DirEntry de = Entry(c.name);
        EXPECT_EQ(wdir::IsMapName(&de), c.map);
        EXPECT_EQ(wdir::IsGraphicResource(&de), c.graphic);
        EXPECT_EQ(wdir::IsBuilderResource(&de), c.builder);
        EXPECT_EQ(wdir::IsMapResource(&de), c.resource);
    }
}

// The first _START or _END must end the name, and a marker of the kind must occur in it. X4_S_END
// has its first _END at 4, and 4 + 4 is its length 8, so S_END counts. _END_END has one at 0 with
// more behind it and fails. AS_START passes because S_START sits inside it; s_start fails because
// case counts here.
TEST(MarkerTests, NamesThatEndWithAMarkerOfTheirKind) {
    // Columns: sprite, patch, flat start; sprite, patch, flat end.
    struct Case {
        const char *name;
        int flags[6];
    } cases[] = {
        {"S_START", {1, 0, 0, 0, 0, 0}},  {"SS_START", {1, 0, 0, 0, 0, 0}},
        {"S1_START", {1, 0, 0, 0, 0, 0}}, {"S3_START", {1, 0, 0, 0, 0, 0}},
        {"S4_START", {0, 0, 0, 0, 0, 0}}, {"s_start", {0, 0, 0, 0, 0, 0}},
        {"S_STARTX", {0, 0, 0, 0, 0, 0}}, {"AS_START", {1, 0, 0, 0, 0, 0}},
        {"PP_START", {0, 1, 0, 0, 0, 0}}, {"P2_START", {0, 1, 0, 0, 0, 0}},
        {"FF_START", {0, 0, 1, 0, 0, 0}}, {"SS_END", {0, 0, 0, 1, 0, 0}},
        {"P_END", {0, 0, 0, 0, 1, 0}},    {"F_END", {0, 0, 0, 0, 0, 1}},
        {"FF_END", {0, 0, 0, 0, 0, 1}},   {"F2_END", {0, 0, 0, 0, 0, 1}},
        {"F4_END", {0, 0, 0, 0, 0, 0}},   {"F_START", {0, 0, 1, 0, 0, 0}},
        {"_END_END", {0, 0, 0, 0, 0, 0}}, {"X4_S_END", {0, 0, 0, 1, 0, 0}},
        {"MAP01", {0, 0, 0, 0, 0, 0}},    {"PNAMES", {0, 0, 0, 0, 0, 0}},
    };
    // The order must be that of the flags columns, since the loop pairs tests[t] with flags[t].
    int (*const tests[6])(const wdir::DirEntry *) = {
        wdir::IsSpriteStartFlag, wdir::IsPatchStartFlag, wdir::IsFlatStartFlag,
        wdir::IsSpriteEndFlag,   wdir::IsPatchEndFlag,   wdir::IsFlatEndFlag};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const wdir::DirEntry de = Entry(c.name);
        int any = 0;
        for (int t = 0; t < 6; ++t) {
            EXPECT_EQ(tests[t](&de), c.flags[t]) << "test " << t;
            // Built from the expected flags, not the results, so IsStartEndFlag is checked on its
            // own as the union of the six.
            any |= c.flags[t];
        }
        EXPECT_EQ(wdir::IsStartEndFlag(&de), any);
    }
}

TEST(NameTables, GroupsHoldTheirNamesInOrder) {
    using global::resstr;
    // Slot 0 gives no class: ClassesByName expects 8 for XYZZY.
    EXPECT_STREQ(resstr[0], "XYZZY");
    EXPECT_STREQ(resstr[1], "PLAYPAL");
    // Each group's first and last names, which pin the bounds the classification uses.
    EXPECT_STREQ(resstr[wdir::kFirstSoundName - 1], "DMXGUSC");
    EXPECT_STREQ(resstr[wdir::kFirstSoundName], "DPPISTOL");
    EXPECT_STREQ(resstr[wdir::kFirstMusicName - 1], "DSRADIO");
    EXPECT_STREQ(resstr[wdir::kFirstMusicName], "D_RUNNIN");
    EXPECT_STREQ(resstr[wdir::kFirstGraphicName - 1], "D_DM2INT");
    EXPECT_STREQ(resstr[wdir::kFirstGraphicName], "HELP");
    // Sound effects come in pairs: DP then DS with the same suffix.
    for (int i = wdir::kFirstSoundName; i < wdir::kFirstMusicName; i += 2) {
        SCOPED_TRACE(resstr[i]);
        EXPECT_EQ(std::string_view(resstr[i]).substr(0, 2), "DP");
        EXPECT_EQ(std::string_view(resstr[i + 1]).substr(0, 2), "DS");
        // Skips the two-letter prefix, so DPPISTOL and DSPISTOL both leave PISTOL. An odd number
        // of sounds would pair the last one with D_RUNNIN, which fails the DS check above.
        EXPECT_STREQ(resstr[i] + 2, resstr[i + 1] + 2);
    }
    EXPECT_STREQ(global::musstr[0], "NOTMUSIC");
    EXPECT_STREQ(global::musstr[1], "D_RUNNIN");
    EXPECT_STREQ(global::musstr[35], "D_DM2INT");
    for (int k = 1; k <= 35; ++k) {
        // Track k lies k - 1 places after the group's start: k = 1 is D_RUNNIN and k = 35 is
        // D_DM2INT, the group's last name.
        EXPECT_STREQ(resstr[wdir::kFirstMusicName - 1 + k], global::musstr[k]);
    }
    EXPECT_STREQ(resstr[587], "INTERPIC");
}

TEST(NameTables, NamesAreWellFormedAndNoGroupPrefixesAnother) {
    using global::resstr;
    auto group = [](int i) {
        return i < wdir::kFirstSoundName     ? 1
               : i < wdir::kFirstMusicName   ? 5
               : i < wdir::kFirstGraphicName ? 6
                                             : 7;
    };
    std::set<std::string_view> seen;
    for (int i = 0; i < global::kNumResNames; ++i) {
        const std::string_view n(resstr[i]);
        SCOPED_TRACE(resstr[i]);
        EXPECT_GE(n.size(), 3u);
        EXPECT_LE(n.size(), 8u);
        for (char c : n) {
            // The cast matters: isupper and isdigit are undefined for negative char values.
            EXPECT_TRUE(std::isupper(static_cast<unsigned char>(c)) ||
                        std::isdigit(static_cast<unsigned char>(c)) || c == '_');
        }
        EXPECT_TRUE(seen.insert(n).second) << "duplicate";
        // Every name is classed by its own group: no earlier name of another group begins it.
        if (i > 0) {
            // Position 0 is left out because it has no group. A prefix from the same group does no
            // harm, as the code stays the same; one from another group would change it.
            const wdir::DirEntry de = Entry(n);
            EXPECT_EQ(wdir::ResourceType(&de), group(i));
        }
    }
}

} // namespace
