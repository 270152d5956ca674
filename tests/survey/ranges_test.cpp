// Tests of the range survey: levels, section pairing, appending, the table limit, InitRanges.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "global/global.hpp"
#include "subs/records.hpp"
#include "survey/ranges.hpp"
#include "wdir/directory.hpp"
#include "wdir/records.hpp"

namespace {

// Ten lumps, so a level built from this list covers eleven entries once its marker is put in
// front: a marker at index 0 gives the range 0 to 10 with length 11.
const std::vector<std::string> kMapLumps = {"THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES",
                                            "SEGS",   "SSECTORS", "NODES",    "SECTORS",
                                            "REJECT", "BLOCKMAP"};

std::vector<std::string> Level(const std::string &marker) {
    std::vector<std::string> names = {marker};
    names.insert(names.end(), kMapLumps.begin(), kMapLumps.end());
    return names;
}

// One operand must already be a vector, as a bare braced list can't stand beside an operator;
// hence the spelled-out std::vector<std::string>{...} at the calls. The left side is taken by
// value and extended, so the caller's own vector stays as it was.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string> &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Surveys a directory of the given names into the emptied patch-WAD tables.
class Survey : public ::testing::Test {
protected:
    wdir::WadDir dir;
    void SetUp() override {
        wdir::InitDir(&dir);
        // The tables and counts are globals that outlive a test, and GetRanges adds to whatever
        // they hold, so levels from an earlier test would push this one's records along.
        subs::InitRanges();
    }
    void TearDown() override {
        std::free(dir.dirp);
        // Also global: left at 1 by RunListed, it would make the surveys of later tests print.
        global::Verbose = 0;
    }
    // Entries are appended in list order, so after a single call on the fresh directory a name's
    // place in the list is the index the expected ranges refer to.
    void Run(const std::vector<std::string> &names) {
        for (const std::string &n : names) {
            wdir::AddDirEntry(&dir, 0, 0, n.c_str());
        }
        subs::GetRanges(&dir, &global::nplr, global::plevRng, &global::npsr, global::psprRng,
                        &global::npfr, global::pflaRng, &global::nppr, global::ppatRng);
    }
    // The listing is what GetRanges itself prints while Verbose is set. Stdout is flushed before
    // the capture is read, so that buffered text is not lost from it.
    std::string RunListed(const std::vector<std::string> &names) {
        global::Verbose = 1;
        testing::internal::CaptureStdout();
        Run(names);
        std::fflush(stdout);
        return testing::internal::GetCapturedStdout();
    }
};

void ExpectRange(const subs::LumpRange &r, int num, int start, int end, int len) {
    EXPECT_EQ(r.num, num);
    EXPECT_EQ(r.start, start);
    EXPECT_EQ(r.end, end);
    EXPECT_EQ(r.len, len);
}

// An emptied record ends at -1 rather than 0, which keeps len == end - start + 1 true for it: -1 -
// 0 + 1 = 0.
void ExpectEmpty(const subs::LumpRange *table) {
    for (int i = 0; i < subs::kSectionRecords; ++i) {
        SCOPED_TRACE(i);
        ExpectRange(table[i], 0, 0, -1, 0);
    }
}

TEST_F(Survey, LevelAndSpriteSection) {
    const std::string listing = RunListed(
        Level("MAP01") + std::vector<std::string>{"S_START", "TROOA1", "TROOB1", "S_END"});
    ASSERT_EQ(global::nplr, 1);
    ExpectRange(global::plevRng[0], 1, 0, 10, 11);
    // The level fills 0 to 10, S_START is entry 11 and S_END entry 14. A section's range leaves
    // out both markers, hence 12 to 13.
    ExpectRange(global::psprRng[0], 0, 12, 13, 2);
    EXPECT_EQ(global::npsr, 1);
    ExpectEmpty(global::ppatRng);
    ExpectEmpty(global::pflaRng);
    EXPECT_EQ(global::nppr + global::npfr, 0);
    EXPECT_EQ(listing, "1 levels:\n"
                       "level   start  end    len\n"
                       "MAP01     0    10    11\n"
                       "\nPatch Ranges:\n"
                       "start  end    len    typ\n"
                       "    0    -1     0     0\n"
                       "    0    -1     0     0\n"
                       "    0    -1     0     0\n"
                       "    0    -1     0     0\n"
                       "\nFlat Ranges:\n"
                       "start  end    len    typ\n"
                       "    0    -1     0     0\n"
                       "    0    -1     0     0\n"
                       "    0    -1     0     0\n"
                       "    0    -1     0     0\n"
                       "\nSprite Ranges:\n"
                       "start  end    len    typ\n"
                       "   12    13     2     0\n"
                       "    0    -1     0     0\n"
                       "    0    -1     0     0\n"
                       "    0    -1     0     0\n");
}

TEST_F(Survey, EmptyDirectoryListsNoLevels) {
    const std::string listing = RunListed({});
    EXPECT_EQ(global::nplr, 0);
    EXPECT_EQ(listing.substr(0, 10), "No levels\n");
    EXPECT_NE(listing.find("\nSprite Ranges:\nstart  end    len    typ\n    0    -1     0     0\n"),
              std::string::npos);
}

TEST_F(Survey, DoomLevelsListAsMapWithTheirNumber) {
    const std::string listing = RunListed({"E2M3", "THINGS"});
    // The episode and map digits are read side by side as one number, so E2M3 becomes 23 and the
    // listing shows it as MAP23.
    ExpectRange(global::plevRng[0], 23, 0, 1, 2);
    const std::string head = "1 levels:\nlevel   start  end    len\nMAP23     0     1     2\n";
    EXPECT_EQ(listing.substr(0, head.size()), head);
}

TEST_F(Survey, LevelPairing) {
    // MAP02 directly after MAP01; a map lump with no marker before it; an unrelated lump ends
    // MAP03; a START marker ends MAP04 and opens its section; MAP05 runs to the end.
    Run(std::vector<std::string>{"MAP01", "MAP02", "THINGS", "PLAYPAL", "SECTORS", "MAP03",
                                 "THINGS", "DEMO1", "NODES", "MAP04", "THINGS", "F_START", "FLAT1",
                                 "F_END", "MAP05", "THINGS", "VERTEXES"});
    ASSERT_EQ(global::nplr, 5);
    ExpectRange(global::plevRng[0], 1, 0, 0, 1);
    ExpectRange(global::plevRng[1], 2, 1, 2, 2);
    // PLAYPAL at 3 has already closed MAP02, so SECTORS at 4 joins no level, and neither does
    // NODES at 8 after DEMO1 closed this one at 6.
    ExpectRange(global::plevRng[2], 3, 5, 6, 2);
    ExpectRange(global::plevRng[3], 4, 9, 10, 2);
    // No entry follows to close this level; the end of the directory does, at the last of 17
    // entries, index 16.
    ExpectRange(global::plevRng[4], 5, 14, 16, 3);
    ExpectRange(global::pflaRng[0], 0, 12, 12, 1);
    EXPECT_EQ(global::npfr, 1);
}

TEST_F(Survey, SectionPairing) {
    Run({"P_START", "P_END",                                // 0-1: empty section
         "S_END",                                           // 2: END with no START
         "F2_END", "F2_START", "FLAT",                      // 3-5: END before START
         "PP_START", "P1_START", "PAT", "P1_END", "PP_END", // 6-10: nested, two slots
         "P_START", "X", "Y", "P_END",                      // 11-14: slot 0 again
         "F4_START", "X4_S_END"});                          // slot 4 has no record
    ExpectRange(global::ppatRng[0], 0, 12, 13, 2); // the second section overwrote the first
    ExpectRange(global::ppatRng[1], 1, 8, 8, 1);
    // The count goes up with each END accepted, not with each slot filled: entries 1, 9, 10 and 14
    // make four, though only slots 0 and 1 are in use.
    EXPECT_EQ(global::nppr, 4);
    ExpectRange(global::psprRng[0], 0, 0, 1, 2); // start stayed 0: len is the END's index
    EXPECT_EQ(global::npsr, 1);
    // The END used the emptied start; the later START changed only num and start.
    ExpectRange(global::pflaRng[2], 2, 5, 2, 3);
    // F2_END at entry 3 set end to 2 and len to 2 - 0 + 1 = 3. F2_START at 4 then moved start to 5
    // without working len out again, so len no longer matches the other two.
    EXPECT_EQ(global::npfr, 1);
    // The digit before the first underscore picks the slot, and 4 is one past the last record.
    // Such markers neither spill into record 3 nor raise the counts.
    ExpectRange(global::pflaRng[3], 0, 0, -1, 0);
    ExpectRange(global::psprRng[3], 0, 0, -1, 0);
}

TEST_F(Survey, AppendsToWhatTheTablesHold) {
    Run(Level("MAP01") + std::vector<std::string>{"S_START", "S_END"});
    // A second directory surveyed without emptying: levels append, counts add up.
    wdir::WadDir second;
    wdir::InitDir(&second);
    for (const char *n : {"E1M1", "THINGS", "S_START", "A", "S_END"}) {
        wdir::AddDirEntry(&second, 0, 0, n);
    }
    subs::GetRanges(&second, &global::nplr, global::plevRng, &global::npsr, global::psprRng,
                    &global::npfr, global::pflaRng, &global::nppr, global::ppatRng);
    std::free(second.dirp);
    ASSERT_EQ(global::nplr, 2);
    // Indexes are those of the second directory and start again from 0; only the record's place in
    // the table carries on from the first survey.
    ExpectRange(global::plevRng[1], 11, 0, 1, 2);
    EXPECT_EQ(global::npsr, 2);
    // Sections do not append as levels do: slot 0 now holds the second directory's section, and
    // the first one's range is gone, though the count above includes both.
    ExpectRange(global::psprRng[0], 0, 3, 3, 1);
}

TEST_F(Survey, LevelsPastTheTableAreRefused) {
    // Each pass adds two entries, so the marker numbered n sits at index 2n and the 70 levels take
    // up entries 0 to 139.
    for (int i = 0; i < 70; ++i) {
        const std::string marker = i < 10 ? std::string("MAP0").append(std::to_string(i))
                                          : std::string("MAP").append(std::to_string(i));
        wdir::AddDirEntry(&dir, 0, 0, marker.c_str());
        wdir::AddDirEntry(&dir, 0, 0, "THINGS");
    }
    wdir::AddDirEntry(&dir, 0, 0, "S_START");
    wdir::AddDirEntry(&dir, 0, 0, "S_END");
    // A table of exactly 64 records with a guard record behind it.
    subs::LumpRange levels[subs::kLevelRecords + 1] = {};
    // No survey of this directory would write -7, so a write one past the table shows up as a
    // changed guard.
    levels[subs::kLevelRecords] = {-7, -7, -7, -7};
    subs::LumpRange sprites[4], flats[4], patches[4];
    // These are local arrays without initial values, and InitRanges empties only the global
    // tables.
    for (int i = 0; i < 4; ++i) {
        subs::InitRng(&sprites[i]);
        subs::InitRng(&flats[i]);
        subs::InitRng(&patches[i]);
    }
    int nlevels = 0, nsprites = 0, nflats = 0, npatches = 0;
    subs::GetRanges(&dir, &nlevels, levels, &nsprites, sprites, &nflats, flats, &npatches, patches);
    EXPECT_EQ(nlevels, subs::kLevelRecords);
    // The last level that fits is MAP63, at 2 * 63 = 126 with its THINGS at 127; MAP64 to MAP69
    // are dropped.
    ExpectRange(levels[63], 63, 126, 127, 2);
    ExpectRange(levels[subs::kLevelRecords], -7, -7, -7, -7);
    // S_START at 140 puts start at 141 and S_END at 141 puts end at 140, so an empty section has
    // its end one below its start and length 0.
    ExpectRange(sprites[0], 0, 141, 140, 0); // the survey went on after the refusals
    EXPECT_EQ(nsprites, 1);
}

TEST(InitRanges, EmptiesBothSetsAndTheirCounts) {
    // Spoils the last record of a table in each set, which an emptying loop that stopped short
    // would leave behind.
    global::blevRng[63] = {1, 2, 3, 4};
    global::pflaRng[3] = {1, 2, 3, 4};
    global::nblr = global::npfr = global::nbsr = 9;
    subs::InitRanges();
    // The braces copy the records, so the list has to be built after InitRanges has run.
    for (const subs::LumpRange &r : {global::blevRng[0], global::blevRng[63], global::plevRng[5],
                                     global::bsprRng[3], global::pflaRng[3], global::bpatRng[0]}) {
        ExpectRange(r, 0, 0, -1, 0);
    }
    EXPECT_EQ(global::nblr + global::npfr + global::nbsr, 0);
}

} // namespace
