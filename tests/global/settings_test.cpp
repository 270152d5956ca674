// Tests of the settings' initial values and the empty per-WAD state.
#include <gtest/gtest.h>

#include <string>

#include "global/global.hpp"
#include "wdir/records.hpp"

namespace {

// Nothing in this program assigns a setting before this test runs.
TEST(Settings, StartWithTheirInitialValues) {
    // Each value is copied into its case when the array is built, so the loop below compares what
    // the settings held as this test began.
    struct Case {
        const char *name;
        std::int32_t value, want;
    } cases[] = {
        {"PatchFormat", global::PatchFormat, 1},
        {"Xlation", global::Xlation, 0},
        {"DoubleSize", global::DoubleSize, 0},
        {"SingleMap", global::SingleMap, 0},
        {"Verbose", global::Verbose, 0},
        {"NewOnly", global::NewOnly, 0},
        {"MakeIwad", global::MakeIwad, 0},
        {"MakeRwad", global::MakeRwad, 0},
        {"SingleMarker", global::SingleMarker, 0},
        {"DoubleMarker", global::DoubleMarker, 0},
        {"RenameControl", global::RenameControl, 0},
        {"AdditionalPatches", global::AdditionalPatches, 0},
        {"DoLumps", global::DoLumps, 1},
        {"DoWads", global::DoWads, 1},
        {"DoTextures", global::DoTextures, 1},
        {"DoEffects", global::DoEffects, 1},
        {"DoMusics", global::DoMusics, 1},
        {"DoGraphics", global::DoGraphics, 1},
        {"DoSprites", global::DoSprites, 1},
        {"DoPatches", global::DoPatches, 1},
        {"DoFlats", global::DoFlats, 1},
        {"ReplaceLevels", global::ReplaceLevels, 1},
        {"BaseFirst", global::BaseFirst, 0},
        {"MapLevels", global::MapLevels, 0},
        {"CenterText", global::CenterText, 1},
        {"Brightness", global::Brightness, 0},
        {"XlateTextColor", global::XlateTextColor, 0},
        {"XIdx", global::XIdx, 0},
        {"segs", global::segs, 0},
        {"nsegs", global::nsegs, 0},
    };
    for (const Case &c : cases) {
        // The comparison below would print only two numbers, so the trace supplies the name of the
        // setting that failed.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.value, c.want);
    }
}

TEST(PerWadState, StartsEmptyAndReadyForReadDir) {
    // The directories are visited through pointers, so the global objects themselves are checked.
    // A null dirp goes with both counts at 0.
    for (const wdir::WadDir *d : {&global::bdir, &global::pdir, &global::odir}) {
        EXPECT_EQ(d->dirp, nullptr);
        EXPECT_EQ(d->nentries, 0);
        EXPECT_EQ(d->maxentries, 0);
    }
    for (std::FILE *st : {global::bst, global::pst, global::ost}) {
        EXPECT_EQ(st, nullptr);
    }
    for (const char *name : {global::bwadname, global::pwadname, global::owadname, global::iwadname,
                             global::outname, global::levmapfil}) {
        // EXPECT_STREQ compares characters and fails on a null pointer, so each name must be a
        // real, empty string.
        EXPECT_STREQ(name, "");
    }
    for (const std::uint8_t *record : {global::bwt, global::pwt, global::owt}) {
        // Both strings are built with an explicit length. Zero bytes therefore count as content,
        // and a stray byte after the first zero still fails the test.
        EXPECT_EQ(std::string(record, record + global::kWadRecordSize),
                  std::string(global::kWadRecordSize, '\0'));
    }
    // The sizes are taken from the arrays themselves, because in the loops above the arrays have
    // decayed to pointers and carry no length.
    EXPECT_EQ(sizeof global::bwt, 44u);
    EXPECT_EQ(sizeof global::iwadname, 128u);
    // As with the records, the explicit length makes all 1280 bytes count, not only those up to
    // the first zero.
    EXPECT_EQ(std::string(global::BigFont, global::BigFont + 1280), std::string(1280, '\0'));
    EXPECT_EQ(std::string(global::DoomFont, global::DoomFont + 1280), std::string(1280, '\0'));
    // The range tables are zero-filled, end included, until InitRanges empties them.
    EXPECT_EQ(global::blevRng[0].end, 0);
    // One slot from the start of one range table and one from further inside another stand as
    // samples for the zero fill.
    EXPECT_EQ(global::pflaRng[3].end, 0);
    EXPECT_EQ(global::nblr + global::nplr + global::npsr + global::nppr + global::npfr, 0);
}

} // namespace
