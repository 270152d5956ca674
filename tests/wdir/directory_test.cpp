// Tests of adding, inserting and growing directory entries, the assertion when it cannot grow,
// and the owner and the view of a directory.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "global/global.hpp"
#include "subs/assert.hpp"
#include "subs/names.hpp"
#include "support/support.hpp"
#include "wdir/directory.hpp"
#include "wdir/owned_dir.hpp"
#include "wdir/records.hpp"

using namespace testsupport;

namespace {

// Exercises the directory functions on plain WadDir records and on OwnedDir. A plain record goes
// through InitDir, then AddDirEntry, InsDirEntry or ReadDir, and its dirp array is released with
// std::free once the checks are done. The ReadDirTest cases get their bytes from a WAD written to
// a temporary file. The marker settings are globals read while names are stored, so this guard
// sets them for one scope and puts both back to 0, which keeps one case from changing the next.
struct MarkerSettings {
    MarkerSettings(int single, int dbl) {
        global::SingleMarker = single;
        global::DoubleMarker = dbl;
    }
    ~MarkerSettings() { global::SingleMarker = global::DoubleMarker = 0; }
};

// Runs one name through AddDirEntry under the given marker settings. The stored name is copied
// into a std::string before the array is freed, so the result outlives the directory.
std::string Stored(const char *name, int single = 0, int dbl = 0) {
    MarkerSettings s(single, dbl);
    wdir::WadDir d;
    wdir::InitDir(&d);
    wdir::AddDirEntry(&d, 0, 0, name);
    std::string out(subs::Str8(d.dirp[0].name));
    std::free(d.dirp);
    return out;
}

TEST(AddDirEntry, NormalisesNames) {
    // Case is folded before the marker test, so "p_end" with double set becomes "PP_END". The
    // match covers the whole name: "SS_ENDS" and "F_ENDX" stay as they are, and so does
    // "DD_START", whose letter is not one of the marker letters. With both settings on, "ss_start"
    // ends as "S_START", so the shortened form is not doubled again.
    struct Case {
        const char *in;
        int single, dbl;
        const char *out;
    } cases[] = {
        {"things", 0, 0, "THINGS"},     {"ABCDEFGHIJ", 0, 0, "ABCDEFGH"},
        {"SS_START", 0, 0, "SS_START"}, {"SS_START", 1, 0, "S_START"},
        {"FF_END", 1, 0, "F_END"},      {"PP_START", 1, 0, "P_START"},
        {"SS_ENDS", 1, 0, "SS_ENDS"},   {"DD_START", 1, 0, "DD_START"},
        {"F_END", 0, 1, "FF_END"},      {"p_end", 0, 1, "PP_END"},
        {"F_ENDX", 0, 1, "F_ENDX"},     {"S_START", 0, 1, "SS_START"},
        {"M_DOOM", 0, 1, "M_DOOM"},     {"ss_start", 1, 1, "S_START"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.in) + " single=" + std::to_string(c.single) +
                     " double=" + std::to_string(c.dbl));
        EXPECT_EQ(Stored(c.in, c.single, c.dbl), c.out);
    }
}

TEST(Str8, TerminatesEightCharacterNames) {
    // All eight bytes are letters with no NUL behind them, so the terminator has to come from
    // Str8.
    const char full[8] = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'};
    EXPECT_STREQ(subs::Str8(full), "ABCDEFGH");
    const char padded[8] = {'M', 'A', 'P', '0', '1', 0, 'X', 'Y'};
    EXPECT_STREQ(subs::Str8(padded), "MAP01");
}

TEST(WadDir, GrowsInStepsOf256AndKeepsEntries) {
    wdir::WadDir d;
    wdir::InitDir(&d);
    EXPECT_EQ(d.dirp, nullptr);
    for (int i = 0; i < 257; ++i) {
        wdir::AddDirEntry(&d, i, 2 * i, (std::string("L").append(std::to_string(i))).c_str());
        // The first add already makes room for 256. The 256th (i = 255) fills it, and the 257th (i
        // = 256) takes it to 512.
        EXPECT_EQ(d.maxentries, i < 256 ? 256 : 512);
    }
    ASSERT_EQ(d.nentries, 257);
    for (int i = 0; i < 257; ++i) {
        EXPECT_EQ(d.dirp[i].offset, i);
        EXPECT_EQ(d.dirp[i].length, 2 * i);
        EXPECT_STREQ(subs::Str8(d.dirp[i].name),
                     (std::string("L").append(std::to_string(i))).c_str());
    }
    std::free(d.dirp);
}

TEST(InsDirEntry, InsertsWithoutNormalising) {
    wdir::WadDir d;
    wdir::InitDir(&d);
    for (const char *n : {"ONE", "TWO", "THREE"}) {
        wdir::AddDirEntry(&d, 0, 0, n);
    }
    wdir::InsDirEntry(&d, 0, 5, 6, "new");
    // After the first insert there are four entries, so index 4 is one past the last and the
    // insert acts as an append.
    wdir::InsDirEntry(&d, 4, 7, 8, "LAST");
    ASSERT_EQ(d.nentries, 5);
    const char *want[] = {"new", "ONE", "TWO", "THREE", "LAST"};
    for (int i = 0; i < 5; ++i) {
        EXPECT_STREQ(subs::Str8(d.dirp[i].name), want[i]);
    }
    EXPECT_EQ(d.dirp[0].offset, 5);
    EXPECT_EQ(d.dirp[0].length, 6);
    std::free(d.dirp);
}

// Stands in for subs::Realloc and answers as if memory had run out.
void *FailingRealloc(void *, std::size_t) { return nullptr; }

TEST(WadDirDeathTest, AssertsWhenTheDirectoryCannotGrow) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The statement runs in a child process, so replacing subs::Realloc there leaves this
    // process's allocator alone. The pattern is anchored at both ends, so the line number in the
    // message is part of what is checked.
    EXPECT_DEATH(
        {
            subs::Realloc = &FailingRealloc;
            wdir::WadDir d;
            wdir::InitDir(&d);
            wdir::AddDirEntry(&d, 0, 0, "X");
        },
        "^Assertion failed at wdir line 251: wdd->dirp!=NULL\n$");
    EXPECT_DEATH(
        {
            subs::Realloc = &FailingRealloc;
            wdir::WadDir d;
            wdir::InitDir(&d);
            wdir::InsDirEntry(&d, 0, 0, 0, "X");
        },
        "^Assertion failed at wdir line 273: wdd->dirp!=NULL\n$");
}

class ReadDirTest : public ::testing::Test {
protected:
    TempDir tmp;
    std::string path = tmp.file("t.wad");

    // Returns the record by value, and the caller must free its dirp. The checks are EXPECT ones
    // because gtest's ASSERT macros work only in functions returning void.
    wdir::WadDir Read(const Bytes &wad, wdir::WadHeader *hdr) {
        WriteFile(path, wad);
        std::FILE *f = std::fopen(path.c_str(), "rb");
        EXPECT_NE(f, nullptr);
        // The header has to be read first, since ReadDir is given it to find the directory.
        EXPECT_EQ(wdir::ReadHeader(f, hdr), 0);
        wdir::WadDir d;
        wdir::InitDir(&d);
        wdir::ReadDir(hdr, &d, f);
        std::fclose(f);
        return d;
    }
};

TEST_F(ReadDirTest, ReadsEntriesInFileOrderWithNamesUpperCased) {
    const Bytes wad = MakeWad({{"things", Bytes(10, 1)}, {"ABCDEFGH", Bytes(3, 2)}, {"e1m1", {}}});
    wdir::WadHeader hdr;
    wdir::WadDir d = Read(wad, &hdr);
    EXPECT_EQ(std::memcmp(hdr.magic, "PWAD", 4), 0);
    EXPECT_EQ(hdr.numentries, 3u);
    ASSERT_EQ(d.nentries, 3);
    EXPECT_STREQ(subs::Str8(d.dirp[0].name), "THINGS");
    EXPECT_EQ(d.dirp[0].offset, 12);
    EXPECT_EQ(d.dirp[0].length, 10);
    EXPECT_STREQ(subs::Str8(d.dirp[1].name), "ABCDEFGH");
    // The lumps start right after the 12-byte header, so the second lies at 12 + 10 = 22.
    EXPECT_EQ(d.dirp[1].offset, 22);
    EXPECT_STREQ(subs::Str8(d.dirp[2].name), "E1M1");
    std::free(d.dirp);
}

TEST_F(ReadDirTest, EmptyDirectoryStaysNull) {
    wdir::WadHeader hdr;
    wdir::WadDir d = Read(MakeWad({}), &hdr);
    EXPECT_EQ(d.dirp, nullptr);
    EXPECT_EQ(d.nentries, 0);
}

TEST_F(ReadDirTest, StopsAtTheFirstShortReadAndKeepsWholeEntries) {
    // Two whole entries and half of a third; the header claims far more.
    Bytes wad = MakeWad({{"A", {}}, {"B", {}}, {"C", {}}});
    // Header and three 16-byte entries make 60 bytes; 52 are left, which is 12 + 2 * 16 + 8.
    wad.resize(wad.size() - 8);
    PutLE32(wad, 4, -1); // 2^32 - 1 entries claimed
    wdir::WadHeader hdr;
    wdir::WadDir d = Read(wad, &hdr);
    EXPECT_EQ(hdr.numentries, 0xFFFFFFFFu);
    ASSERT_EQ(d.nentries, 2);
    EXPECT_EQ(d.maxentries, 256); // memory follows the file, not the claim
    EXPECT_STREQ(subs::Str8(d.dirp[1].name), "B");
    std::free(d.dirp);
}

TEST_F(ReadDirTest, ReadsDirectoriesLargerThanOneBlock) {
    std::vector<TestLump> lumps;
    for (int i = 0; i < 9000; ++i) {
        lumps.push_back({std::string("L").append(std::to_string(i)), {}});
    }
    wdir::WadHeader hdr;
    wdir::WadDir d = Read(MakeWad(lumps), &hdr);
    ASSERT_EQ(d.nentries, 9000);
    EXPECT_STREQ(subs::Str8(d.dirp[8999].name), "L8999");
    // An entry from the middle as well as the last one, so a later block stored at the wrong place
    // would show.
    EXPECT_STREQ(subs::Str8(d.dirp[4096].name), "L4096");
    std::free(d.dirp);
}

TEST_F(ReadDirTest, ShortHeaderIsReported) {
    // One byte less than a header.
    WriteFile(path, Bytes(11, 0));
    std::FILE *f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    wdir::WadHeader hdr;
    EXPECT_EQ(wdir::ReadHeader(f, &hdr), -1);
    std::fclose(f);
}

// An owned directory goes with a move and is freed once, by its last owner (the sanitizer
// build finds a leak or a second free); a view sees its entries as they are, and an empty
// view none.
TEST(OwnedDir, GoesWithAMoveAndAViewSeesItsEntries) {
    wdir::OwnedDir first;
    for (int i = 0; i < 300; ++i) {
        wdir::AddDirEntry(first.Record(), i, 1, "LUMP");
    }
    // Taken after the adds, because passing 256 entries reallocates the array and may move it.
    const wdir::DirEntry *entries = first.Record()->dirp;
    wdir::OwnedDir second(std::move(first));
    EXPECT_EQ(first.Record()->dirp, nullptr);
    EXPECT_EQ(first.Record()->nentries, 0);
    EXPECT_EQ(second.Record()->dirp, entries);
    wdir::OwnedDir third;
    // Gives the target an array of its own, which the move assignment must free before it takes
    // the other.
    wdir::AddDirEntry(third.Record(), 0, 0, "OTHER");
    third = std::move(second);
    const wdir::DirView view(third);
    ASSERT_EQ(view.Size(), 300);
    EXPECT_EQ(view[299].offset, 299);
    int lengths = 0;
    for (const wdir::DirEntry &e : view) {
        lengths += e.length;
    }
    EXPECT_EQ(lengths, 300);
    EXPECT_EQ(view.Entries().size(), 300u);
    const wdir::DirView none;
    EXPECT_EQ(none.Size(), 0);
    EXPECT_EQ(none.begin(), none.end());
    // Release hands the array to the caller and leaves the owner empty, so the free below is the
    // only one.
    const wdir::WadDir released = third.Release();
    EXPECT_EQ(third.Record()->dirp, nullptr);
    EXPECT_EQ(released.dirp, entries);
    std::free(released.dirp);
}

} // namespace
