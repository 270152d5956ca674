// GetRanges tests names as whole words and passes most entries over early; here its tables are
// checked against a plain reading of the survey that asks the public classifiers about every
// entry, on many random directories of near-miss names.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "global/global.hpp"
#include "subs/levels.hpp"
#include "subs/names.hpp"
#include "subs/records.hpp"
#include "survey/ranges.hpp"
#include "wdir/classify.hpp"
#include "wdir/directory.hpp"
#include "wdir/records.hpp"

namespace {

struct Tables {
    std::array<subs::LumpRange, subs::kLevelRecords> levels;
    std::array<subs::LumpRange, subs::kSectionRecords> sprites, flats, patches;
    int nlevels = 0, nsprites = 0, nflats = 0, npatches = 0;
    Tables() {
        for (auto *t : {levels.data(), sprites.data(), flats.data(), patches.data()}) {
            const int n = t == levels.data() ? subs::kLevelRecords : subs::kSectionRecords;
            for (int i = 0; i < n; ++i) {
                subs::InitRng(&t[i]);
            }
        }
    }
};

template <std::size_t N>
bool Same(const std::array<subs::LumpRange, N> &a, const std::array<subs::LumpRange, N> &b) {
    for (std::size_t i = 0; i < N; ++i) {
        if (a[i].num != b[i].num || a[i].len != b[i].len || a[i].start != b[i].start ||
            a[i].end != b[i].end) {
            return false;
        }
    }
    return true;
}

// Both surveys found the same counts and the same four tables.
void ExpectSameTables(const Tables &a, const Tables &b) {
    EXPECT_EQ(a.nlevels, b.nlevels);
    EXPECT_EQ(a.nsprites, b.nsprites);
    EXPECT_EQ(a.nflats, b.nflats);
    EXPECT_EQ(a.npatches, b.npatches);
    EXPECT_TRUE(Same(a.levels, b.levels));
    EXPECT_TRUE(Same(a.sprites, b.sprites));
    EXPECT_TRUE(Same(a.flats, b.flats));
    EXPECT_TRUE(Same(a.patches, b.patches));
}

void Close(subs::LumpRange *r, int end) {
    r->end = end;
    r->len = r->end - r->start + 1;
}

// The survey step by step, every entry through IsMapName, IsMapResource and the six marker
// tests in their order; full level tables and slots past 3 refused as the library does.
void RefSurvey(const wdir::WadDir &dir, Tables *t) {
    bool open = false;
    for (int i = 0; i < dir.nentries; ++i) {
        const wdir::DirEntry *de = &dir.dirp[i];
        char copy[9];
        std::strcpy(copy, subs::Str8(de->name));
        const bool mapname = wdir::IsMapName(de) != 0;
        const bool maplump = wdir::IsMapResource(de) != 0;
        if (open && (!maplump || mapname)) {
            Close(&t->levels[t->nlevels], i - 1);
            ++t->nlevels;
            open = false;
        }
        if (mapname) {
            if (t->nlevels < subs::kLevelRecords) {
                t->levels[t->nlevels].num = subs::LevelNumber(copy);
                t->levels[t->nlevels].start = i;
                open = true;
            }
            continue;
        }
        if (maplump) {
            continue;
        }
        const char *us = std::strchr(copy, '_');
        const int slot =
            us != nullptr && us != copy && us[-1] >= '0' && us[-1] <= '9' ? us[-1] - '0' : 0;
        struct Step {
            int (*is)(const wdir::DirEntry *);
            subs::LumpRange *table;
            int *count;
        } steps[] = {
            {wdir::IsPatchEndFlag, t->patches.data(), &t->npatches},
            {wdir::IsPatchStartFlag, t->patches.data(), nullptr},
            {wdir::IsFlatEndFlag, t->flats.data(), &t->nflats},
            {wdir::IsFlatStartFlag, t->flats.data(), nullptr},
            {wdir::IsSpriteEndFlag, t->sprites.data(), &t->nsprites},
            {wdir::IsSpriteStartFlag, t->sprites.data(), nullptr},
        };
        for (const Step &s : steps) {
            if (s.is(de) == 0) {
                continue;
            }
            if (slot < subs::kSectionRecords) {
                if (s.count == nullptr) {
                    s.table[slot].num = slot;
                    s.table[slot].start = i + 1;
                } else {
                    Close(&s.table[slot], i - 1);
                    ++*s.count;
                }
            }
            break;
        }
    }
    if (open) {
        Close(&t->levels[t->nlevels], dir.nentries - 1);
        ++t->nlevels;
    }
}

// Names near every rule: map names of both forms and their near misses, map lumps and keys
// cut short, section markers of every kind and slot, in both cases, with bytes after a NUL
// and bytes above 127; a good share of plain lumps between them.
std::string RandomName(std::mt19937 &rng) {
    static const std::vector<std::string> near = {
        "MAP01",    "map07",    "MaP32",    "MAP1",     "MAPX1",    "MAP015",   "E1M1",
        "e3m2",     "E1M",      "EXM1",     "E1N1",     "E1M10",    "THINGS",   "things",
        "THINGS2",  "THING",    "VERTEXES", "vertexes", "LINEDEFS", "SIDEDEFS", "SECTORS",
        "SEGS",     "seg",      "SSECTORS", "NODES",    "nodesx",   "REJECT",   "BLOCKMAP",
        "GL_NODES", "S_START",  "s_start",  "SS_START", "S1_START", "S3_START", "S4_START",
        "S_END",    "SS_END",   "S2_END",   "P_START",  "PP_START", "P1_START", "P_END",
        "P3_END",   "F_START",  "FF_START", "F2_START", "F_END",    "FF_END",   "F4_END",
        "X4_S_END", "AS_START", "S_STARTX", "_END_END", "TROOA1",   "WALL01",   "FLAT5",
        "DEMO1",    "TEXTURE1", "PNAMES",   "BEND",     "LIGHT",    "MAP0\x80",
    };
    std::string name = near[rng() % near.size()];
    switch (rng() % 6) {
    case 0: // bytes after a NUL
        name = name.substr(0, rng() % (name.size() + 1));
        name.push_back('\0');
        name += "MAP01";
        break;
    case 1: // one byte changed
        if (!name.empty()) {
            name[rng() % name.size()] = static_cast<char>(rng() % 256);
        }
        break;
    default:
        break;
    }
    return name.substr(0, 8);
}

TEST(RangesReference, TablesAgreeWithTheSurveyReadLiterally) {
    std::mt19937 rng(99);
    for (int round = 0; round < 400; ++round) {
        wdir::WadDir dir;
        wdir::InitDir(&dir);
        // Up to 900 entries: enough map names, now and then, to fill the level table.
        const int n = static_cast<int>(rng() % 900);
        for (int i = 0; i < n; ++i) {
            const std::string name = RandomName(rng);
            // Stored as given (InsDirEntry does not normalise), so cases and tails stay.
            wdir::InsDirEntry(&dir, dir.nentries, i, 0, "");
            std::memset(dir.dirp[i].name, 0, 8);
            std::memcpy(dir.dirp[i].name, name.data(), name.size());
        }
        Tables got, want;
        subs::GetRanges(&dir, &got.nlevels, got.levels.data(), &got.nsprites, got.sprites.data(),
                        &got.nflats, got.flats.data(), &got.npatches, got.patches.data());
        RefSurvey(dir, &want);
        // The same walk given the entries in blocks of any size, as a directory read from its
        // file a block at a time: levels and sections that cross blocks come out whole.
        Tables blocks;
        subs::RangeSurvey survey(&blocks.nlevels, blocks.levels.data(), &blocks.nsprites,
                                 blocks.sprites.data(), &blocks.nflats, blocks.flats.data(),
                                 &blocks.npatches, blocks.patches.data());
        for (int first = 0; first < n;) {
            const int size = std::min(n - first, 1 + static_cast<int>(rng() % 40));
            survey.Add({dir.dirp + first, static_cast<std::size_t>(size)}, first);
            first += size;
        }
        survey.Finish(n);
        SCOPED_TRACE("round " + std::to_string(round));
        ExpectSameTables(blocks, got);
        ExpectSameTables(got, want);
        if (::testing::Test::HasFailure()) {
            std::free(dir.dirp);
            return;
        }
        std::free(dir.dirp);
    }
}

} // namespace
