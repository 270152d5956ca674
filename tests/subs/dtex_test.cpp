// Tests of the category name lists, and the assertion when one cannot grow.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "global/global.hpp"
#include "subs/assert.hpp"
#include "subs/dtex.hpp"
#include "subs/records.hpp"

namespace {

// Every test leaves the nine global lists empty for the next.
class DTexTest : public ::testing::Test {
protected:
    // Runs even when a fatal assertion ends a test early, so records left in the globals cannot
    // leak into the next test.
    void TearDown() override { subs::FreeDTex(); }
};

TEST_F(DTexTest, AddKeepsOrderFieldsAndExactSize) {
    subs::AddDTex(&global::ctexture, &global::nctext, 7, "STARTAN3", -1, 2);
    subs::AddDTex(&global::ctexture, &global::nctext, 8, "", 0, 65536);
    ASSERT_EQ(global::nctext, 2);
    EXPECT_EQ(global::ctexture[0].code, 7);
    EXPECT_STREQ(global::ctexture[0].name, "STARTAN3");
    EXPECT_EQ(global::ctexture[0].aux1, -1);
    EXPECT_EQ(global::ctexture[0].aux2, 2);
    EXPECT_EQ(global::ctexture[1].code, 8);
    EXPECT_STREQ(global::ctexture[1].name, "");
    EXPECT_EQ(global::ctexture[1].aux2, 65536);
}

TEST_F(DTexTest, LongNamesAreCutTo23Characters) {
    const std::string longName(40, 'Q');
    subs::AddDTex(&global::clump, &global::nclump, 1, longName.c_str(), 2, 3);
    // Exactly 23 characters is the boundary: this name must be kept whole, while the 40 characters
    // above lose their last 17.
    subs::AddDTex(&global::clump, &global::nclump, 4, std::string(23, 'R').c_str(), 5, 6);
    EXPECT_EQ(std::string(global::clump[0].name), std::string(23, 'Q'));
    EXPECT_EQ(std::string(global::clump[1].name), std::string(23, 'R'));
    // The fields after the name are untouched by the cut.
    EXPECT_EQ(global::clump[0].aux1, 2);
    EXPECT_EQ(global::clump[0].aux2, 3);
    // The stored text ends after 23 characters while the searched name goes on, so a limit of 100
    // finds a difference. With a limit of 23 the comparison stops before it and record 0 matches.
    EXPECT_EQ(subs::IsInDTexN(longName.c_str(), global::clump, global::nclump, 100), -1);
    EXPECT_EQ(subs::IsInDTexN(longName.c_str(), global::clump, global::nclump, 23), 0);
}

TEST_F(DTexTest, LookupRules) {
    // These are references to the global pointer and count, not copies, because each AddDTex may
    // move the block and changes the count. A plain pointer taken here would go stale.
    subs::DTex *&l = global::cflat;
    std::int32_t &n = global::ncflat;
    for (const char *name : {"FLOOR4_8", "TEXTURE1X", "NUKAGE1", "nukage1"}) {
        subs::AddDTex(&l, &n, 0, name, 0, 0);
    }
    // IsInDTex ignores letter case and compares at most 8 characters, while IsInDTexN takes its
    // own limit. TEXTURE1Y thus finds TEXTURE1X at index 1 under the 8-character rule, but gives
    // -1 with 9. NUKAGE1 is stored twice in different case, and the first, index 2, wins. A
    // negative limit matches the first record.
    struct Case {
        const char *name;
        int chars; // 0 means IsInDTex
        int want;
    } cases[] = {
        {"floor4_8", 0, 0},  {"FLOOR", 0, -1},     {"FLOOR4_8X", 0, 0}, // only 8 count
        {"TEXTURE1Y", 0, 1}, {"TEXTURE1Y", 9, -1}, {"TEXTURE1X", 9, 1},
        {"NUKAGE1", 0, 2},   {"FLOOR", 5, 0},      {"anything", -3, 0},
        {"SKY1", 0, -1},     {"", 0, -1},          {"NUKAGE", 6, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.name).append(" / ").append(std::to_string(c.chars)));
        const int got =
            c.chars == 0 ? subs::IsInDTex(c.name, l, n) : subs::IsInDTexN(c.name, l, n, c.chars);
        EXPECT_EQ(got, c.want);
    }
    // With no characters to compare, the first record of any non-empty list matches.
    EXPECT_EQ(subs::IsInDTexN("X", l, n, 0), 0);
}

TEST_F(DTexTest, EmptyListIsNotRead) {
    // A count of 0 never touches the pointer, even a bad one.
    const auto *bogus = reinterpret_cast<const subs::DTex *>(alignof(subs::DTex));
    EXPECT_EQ(subs::IsInDTex("A", bogus, 0), -1);
    // A limit of 0 would match the first record of a filled list, so this shows that the count is
    // checked before any match is reported.
    EXPECT_EQ(subs::IsInDTexN("A", nullptr, 0, 0), -1);
}

// Entry i here and entry i of kCounts must belong to the same list, since the tests pair them by
// index. The table holds the addresses of the global pointers, so it stays valid when a list moves
// or is freed.
subs::DTex **const kLists[] = {&global::ctexture, &global::clevel, &global::csprite,
                               &global::cflat,    &global::cpatch, &global::cgraphic,
                               &global::cmusic,   &global::csound, &global::clump};
std::int32_t *const kCounts[] = {&global::nctext, &global::ncleve, &global::ncspri,
                                 &global::ncflat, &global::ncpatc, &global::ncgrap,
                                 &global::ncmusi, &global::ncsoun, &global::nclump};

TEST_F(DTexTest, FreeEmptiesAllNineListsAndTheyRefill) {
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(*kLists[i], nullptr);
        EXPECT_EQ(*kCounts[i], 0);
        // List i receives i + 1 records, from 1 in the first list to 9 in the last, so each list
        // has a different count to reset.
        for (int k = 0; k <= i; ++k) {
            subs::AddDTex(kLists[i], kCounts[i], k, "NAME", 0, 0);
        }
    }
    subs::FreeDTex();
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(*kLists[i], nullptr);
        EXPECT_EQ(*kCounts[i], 0);
        EXPECT_EQ(subs::IsInDTex("NAME", *kLists[i], *kCounts[i]), -1);
    }
    // An emptied list must accept records again from a null pointer and a count of 0.
    subs::AddDTex(&global::csound, &global::ncsoun, 42, "DSPISTOL", 0, 0);
    EXPECT_EQ(global::ncsoun, 1);
    EXPECT_EQ(subs::IsInDTex("dspistol", global::csound, global::ncsoun), 0);
}

TEST_F(DTexTest, InitForgetsWithoutReleasing) {
    subs::AddDTex(&global::cmusic, &global::ncmusi, 1, "D_E1M1", 0, 0);
    subs::AddDTex(&global::cpatch, &global::ncpatc, 2, "WALL00", 0, 0);
    // Keep the addresses before InitDTex clears the globals, or nothing would be left that points
    // at the two blocks.
    subs::DTex *music = global::cmusic;
    subs::DTex *patches = global::cpatch;
    subs::InitDTex();
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(*kLists[i], nullptr);
        EXPECT_EQ(*kCounts[i], 0);
    }
    // The blocks are still ours; they stay readable until released.
    EXPECT_STREQ(music->name, "D_E1M1");
    EXPECT_STREQ(patches->name, "WALL00");
    // The globals are null by now, so FreeDTex in TearDown cannot reach these blocks and the test
    // has to free them itself.
    std::free(music);
    std::free(patches);
}

// Refuses every request, as realloc does when memory runs out.
void *FailingRealloc(void *, std::size_t) { return nullptr; }

// The failing allocator is installed inside the death statement, which runs in a child process, so
// the hook of the parent stays as it was. The pattern covers the whole message from first
// character to final newline, so any change to the number or the expression in the assertion
// breaks this test.
TEST(DTexDeathTest, AssertsWhenAListCannotGrow) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            subs::Realloc = &FailingRealloc;
            subs::AddDTex(&global::clevel, &global::ncleve, 0, "MAP01", 0, 0);
        },
        "^Assertion failed at subs line 329: \\*dt\n$");
}

} // namespace
