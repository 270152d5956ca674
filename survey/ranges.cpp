// The range survey: a directory's levels and sprite, patch and flat sections as lump ranges.
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <span>

#include "global/global.hpp"
#include "subs/levels.hpp"
#include "subs/names.hpp"
#include "subs/records.hpp"
#include "survey/ranges.hpp"
#include "wdir/classify.hpp"
#include "wdir/records.hpp"

namespace subs {

namespace {

// The digit before a marker's first '_' picks its record; unnumbered markers use slot 0.
int MarkerSlot(const char *name) {
    const char *underscore = std::strchr(name, '_');
    if (underscore == nullptr || underscore == name || underscore[-1] < '0' ||
        underscore[-1] > '9') {
        return 0;
    }
    return underscore[-1] - '0';
}

void CloseRange(LumpRange *r, int end) {
    r->end = end;
    r->len = r->end - r->start + 1;
}

void PrintSections(const char *title, const LumpRange *table) {
    std::printf("\n%s Ranges:\n", title);
    std::fputs("start  end    len    typ\n", stdout);
    for (int i = 0; i < kSectionRecords; ++i) {
        std::printf("%5d %5d %5d %5d\n", table[i].start, table[i].end, table[i].len, table[i].num);
    }
}

} // namespace

void InitRng(LumpRange *r) {
    r->num = 0;
    r->len = 0;
    r->start = 0;
    r->end = -1;
}

void InitRanges() {
    for (LumpRange *table : {global::blevRng, global::plevRng}) {
        for (int i = 0; i < kLevelRecords; ++i) {
            InitRng(&table[i]);
        }
    }
    for (LumpRange *table : {global::bsprRng, global::psprRng, global::bpatRng, global::ppatRng,
                             global::bflaRng, global::pflaRng}) {
        for (int i = 0; i < kSectionRecords; ++i) {
            InitRng(&table[i]);
        }
    }
    for (int *count : {&global::nblr, &global::nplr, &global::nbsr, &global::npsr, &global::nbpr,
                       &global::nppr, &global::nbfr, &global::npfr}) {
        *count = 0;
    }
}

RangeSurvey::RangeSurvey(int *nlevels, LumpRange *levels, int *nsprites, LumpRange *sprites,
                         int *nflats, LumpRange *flats, int *npatches, LumpRange *patches)
    : nlevels_(nlevels), levels_(levels), nsprites_(nsprites), nflats_(nflats), npatches_(npatches),
      sprites_(sprites), flats_(flats), patches_(patches) {}

void RangeSurvey::Add(std::span<const wdir::DirEntry> entries, int first) {
    // The marker tests in the order they are tried; an END also counts in its table's count.
    struct Test {
        int (*is)(const wdir::DirEntry *);
        LumpRange *table;
        int *count; // null for a START marker
    };
    const Test tests[] = {
        {wdir::IsPatchEndFlag, patches_, npatches_},  {wdir::IsPatchStartFlag, patches_, nullptr},
        {wdir::IsFlatEndFlag, flats_, nflats_},       {wdir::IsFlatStartFlag, flats_, nullptr},
        {wdir::IsSpriteEndFlag, sprites_, nsprites_}, {wdir::IsSpriteStartFlag, sprites_, nullptr},
    };
    int *const nlevels = nlevels_;
    LumpRange *const levels = levels_;
    bool open = open_;
    const int n = static_cast<int>(entries.size());
    for (int k = 0; k < n; ++k) {
        const int i = first + k;
        const wdir::DirEntry *de = &entries[static_cast<std::size_t>(k)];
        const int kind = wdir::SurveyClassOf(de);
        // Outside a level, an entry that is neither a map entry nor a section marker changes
        // nothing, and most entries are such.
        if (!open && kind == wdir::kSurveyOther) {
            continue;
        }
        const bool marker = kind == wdir::kSurveyMapMarker;
        const bool maplump = kind == wdir::kSurveyMapLump;
        if (open && !maplump) {
            CloseRange(&levels[*nlevels], i - 1);
            ++*nlevels;
            open = false;
        }
        if (marker) {
            // A full table refuses further levels; their lumps then stand outside any level
            // and are passed over like other stray map lumps.
            if (*nlevels < kLevelRecords) {
                levels[*nlevels].num = LevelNumber(Str8(de->name));
                levels[*nlevels].start = i;
                open = true;
            }
            continue;
        }
        if (maplump) {
            continue;
        }
        // Only a possible marker name is put to the six tests.
        if (kind != wdir::kSurveyMarkerName) {
            continue;
        }
        for (const Test &t : tests) {
            if (t.is(de) == 0) {
                continue;
            }
            const int slot = MarkerSlot(Str8(de->name));
            // A digit 4 to 9 names a slot the table does not have: such a marker is ignored.
            if (slot >= kSectionRecords) {
                break;
            }
            LumpRange *r = &t.table[slot];
            if (t.count == nullptr) {
                r->num = slot;
                r->start = i + 1;
            } else {
                CloseRange(r, i - 1);
                ++*t.count;
            }
            break;
        }
    }
    open_ = open;
}

void RangeSurvey::Finish(int nentries) {
    if (open_) {
        CloseRange(&levels_[*nlevels_], nentries - 1);
        ++*nlevels_;
        open_ = false;
    }
}

void PrintRangeTables(int nlevels, const LumpRange *levels, const LumpRange *sprites,
                      const LumpRange *flats, const LumpRange *patches) {
    if (nlevels != 0) {
        std::printf("%d levels:\n", nlevels);
        std::fputs("level   start  end    len\n", stdout);
        for (int l = 0; l < nlevels; ++l) {
            std::printf("MAP%02d %5d %5d %5d\n", levels[l].num, levels[l].start, levels[l].end,
                        levels[l].len);
        }
    } else {
        std::fputs("No levels\n", stdout);
    }
    PrintSections("Patch", patches);
    PrintSections("Flat", flats);
    PrintSections("Sprite", sprites);
}

void GetRanges(const wdir::WadDir *dir, int *nlevels, LumpRange *levels, int *nsprites,
               LumpRange *sprites, int *nflats, LumpRange *flats, int *npatches,
               LumpRange *patches) {
    RangeSurvey survey(nlevels, levels, nsprites, sprites, nflats, flats, npatches, patches);
    survey.Add({dir->dirp, static_cast<std::size_t>(dir->nentries > 0 ? dir->nentries : 0)}, 0);
    survey.Finish(dir->nentries);
    if (global::Verbose != 0) {
        PrintRangeTables(*nlevels, levels, sprites, flats, patches);
    }
}

} // namespace subs
