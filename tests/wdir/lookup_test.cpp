// Tests of the directory lookups, the next free offset and the listing.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "subs/names.hpp"
#include "wdir/directory.hpp"
#include "wdir/lookup.hpp"
#include "wdir/records.hpp"

namespace {

// A directory built entry by entry, released at the end of the test.
struct Dir {
    wdir::WadDir d;
    Dir() { wdir::InitDir(&d); }
    ~Dir() { std::free(d.dirp); }
    Dir &Add(const char *name, std::int32_t offset = 0, std::int32_t length = 0) {
        wdir::AddDirEntry(&d, offset, length, name);
        return *this;
    }
};

std::string Listed(void (*print)(const wdir::WadDir *), const wdir::WadDir *d) {
    testing::internal::CaptureStdout();
    print(d);
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

// THINGS is at 3 and 14 only. A range includes both its ends, so IsAfter(3) gives 3 and
// IsBetween(14, 14) gives 14. Limits outside the directory are cut to it: -5 searches from 0 and
// 1000 stops at entry 15. A range that is reversed or wholly outside gives -1.
TEST(Lookups, FindTheFirstMatchInTheirRange) {
    Dir dir;
    for (int i = 0; i < 16; ++i) {
        dir.Add(i == 3 || i == 14 ? "THINGS"
                                  : (std::string("L").append(std::to_string(i))).c_str());
    }
    const wdir::WadDir *d = &dir.d;
    struct Case {
        const char *what;
        int got, want;
    } cases[] = {
        {"IsIn THINGS", wdir::IsIn("THINGS", d), 3},
        {"IsIn things", wdir::IsIn("things", d), 3},
        {"IsIn absent", wdir::IsIn("SECTORS", d), -1},
        {"IsAfter 3", wdir::IsAfter(3, "THINGS", d), 3},
        {"IsAfter 4", wdir::IsAfter(4, "THINGS", d), 14},
        {"IsAfter 15", wdir::IsAfter(15, "THINGS", d), -1},
        {"IsAfter nentries", wdir::IsAfter(16, "THINGS", d), -1},
        {"IsAfter negative", wdir::IsAfter(-5, "THINGS", d), 3},
        {"IsBetween 4..13", wdir::IsBetween(4, 13, "THINGS", d), -1},
        {"IsBetween 4..14", wdir::IsBetween(4, 14, "THINGS", d), 14},
        {"IsBetween 14..14", wdir::IsBetween(14, 14, "THINGS", d), 14},
        {"IsBetween 13..13", wdir::IsBetween(13, 13, "THINGS", d), -1},
        {"IsBetween first > last", wdir::IsBetween(14, 3, "THINGS", d), -1},
        {"IsBetween past the end", wdir::IsBetween(4, 1000, "THINGS", d), 14},
        {"IsBetween below 0", wdir::IsBetween(-100, 5, "THINGS", d), 3},
        {"IsBetween wholly outside", wdir::IsBetween(20, 30, "THINGS", d), -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.got, c.want);
    }
}

// The name sought is cut to 8 characters, so VERTEXESX finds VERTEXES, but a shorter one has to
// match to its end: DEMO finds neither DEMO10 nor DEMO1.
TEST(Lookups, CompareWholeNamesOverEightCharacters) {
    Dir dir;
    // DEMO10 comes before DEMO1 so that a prefix match would answer 0 instead of 1.
    dir.Add("DEMO10").Add("DEMO1").Add("VERTEXES").Add("ABCDEFGH");
    struct Case {
        const char *name;
        int want;
    } cases[] = {
        {"DEMO1", 1},    {"demo10", 0},   {"DEMO", -1},       {"VERTEXESX", 2}, {"vertexes", 2},
        {"ABCDEFGH", 3}, {"ABCDEFG", -1}, {"ABCDEFGHIJK", 3}, {"", -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(wdir::IsIn(c.name, &dir.d), c.want);
    }
}

TEST(Lookups, EntryBytesAfterTheFirstNulNeverCount) {
    Dir dir;
    dir.Add("X");
    // Written straight into the field, because a C string given to Add would end at the NUL.
    std::memcpy(dir.d.dirp[0].name, "MAP\0JUNK", 8);
    EXPECT_EQ(wdir::IsIn("MAP", &dir.d), 0);
    EXPECT_EQ(wdir::IsIn("MAP0", &dir.d), -1);
}

TEST(Lookups, EmptyDirectory) {
    Dir dir;
    EXPECT_EQ(wdir::IsIn("THINGS", &dir.d), -1);
    EXPECT_EQ(wdir::IsAfter(0, "THINGS", &dir.d), -1);
    // Even the range 0 to 0 names an entry that is not there, and dirp is still null.
    EXPECT_EQ(wdir::IsBetween(0, 0, "THINGS", &dir.d), -1);
    EXPECT_EQ(wdir::NewOffset(&dir.d), 0);
}

// The result is the largest offset + length, held between 0 and 0x7FFFFFFF. The first case has
// ends 112, 200 and 70, so 200; the second has 0, -5 and -2, so 0. In the last, 0x7FFFFF00 +
// 0x1000 is 0x80000F00, past the top of an int, and the answer stays at the limit instead of
// wrapping below 0.
TEST(NewOffset, IsTheFurthestEndOfAnyEntry) {
    struct Case {
        const char *what;
        std::vector<std::pair<std::int32_t, std::int32_t>> entries;
        int want;
    } cases[] = {
        {"maximum, not the last", {{12, 100}, {200, 0}, {50, 20}}, 200},
        {"ends at or below 0", {{0, 0}, {-10, 5}, {-1, -1}}, 0},
        {"overlapping", {{12, 1000}, {100, 10}}, 1012},
        {"beyond what an int holds", {{0x7FFFFF00, 0x1000}, {12, 4}}, 0x7FFFFFFF},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Dir dir;
        for (auto [offset, length] : c.entries) {
            dir.Add("L", offset, length);
        }
        EXPECT_EQ(wdir::NewOffset(&dir.d), c.want);
    }
}

TEST(Listing, PrintsTheDirectoryExactly) {
    Dir dir;
    dir.Add("PLAYPAL", 12, 768).Add("THINGS", 900, 140);
    // Numbers are in hex, right-aligned in 8 places: 768 is 300, 900 is 384 and 140 is 8c.
    // PrintDir puts its heading and two line ends round the lines that PrintWadDir prints.
    EXPECT_EQ(Listed(wdir::PrintDir, &dir.d), "Wad directory:\n"
                                              "RESOURCE  OFFSET   LENGTH\n"
                                              "-------------------------\n"
                                              "  PLAYPAL Off:       c Len:     300\n"
                                              "   THINGS Off:     384 Len:      8c\n"
                                              "\n\n");
    EXPECT_EQ(Listed(wdir::PrintWadDir, &dir.d), "  PLAYPAL Off:       c Len:     300\n"
                                                 "   THINGS Off:     384 Len:      8c\n");
}

TEST(Listing, FullNamesAndWideOrNegativeNumbers) {
    Dir dir;
    dir.Add("BLOCKMAP", 0x12345678, -1);
    EXPECT_EQ(Listed(wdir::PrintWadDir, &dir.d), " BLOCKMAP Off:12345678 Len:ffffffff\n");
}

// The listing formats its lines itself; they must be exactly the printf format's, for any name
// bytes and numbers, single and across the blocks in which it writes them.
TEST(Listing, LinesAreThoseOfTheFormat) {
    Dir dir;
    // %s%n would upset a printer that used the name as its format, and \xe9 is a byte above 127.
    const char *const names[] = {"", "A", "%s%n", "things", "\xe9t\xe9", "SEVEN_7", "FULLNAME"};
    const std::int32_t numbers[] = {0, 1, 0xf, 0x10, 0xff, 0x100, 0x7fffffff, -1, INT32_MIN, 12345};
    for (const char *n : names) {
        for (std::int32_t v : numbers) {
            // Inserting at nentries appends, and unlike Add it leaves things in lower case. ~v
            // differs from v in every bit, so swapped fields would show.
            wdir::InsDirEntry(&dir.d, dir.d.nentries, v, ~v, n);
        }
    }
    // Random names of every length and byte, and random numbers, past one block of lines.
    std::uint32_t x = 12345;
    // A fixed start gives the same sequence each run, and unsigned overflow wraps. The name draws
    // below use the upper bits, since the lowest ones repeat after a few steps.
    const auto next = [&x] { return x = x * 1103515245u + 12345u; };
    while (dir.d.nentries < 10000) {
        char name[9] = {};
        // len is 0 to 7 and the loop runs up to len itself, so 1 to 8 bytes are written and
        // name[8] stays NUL.
        const std::uint32_t len = next() >> 16 & 7;
        for (std::uint32_t i = 0; i <= len; ++i) {
            // Gives 1 to 255, so no NUL cuts the name short.
            name[i] = static_cast<char>(1 + (next() >> 16) % 255);
        }
        // The shift is 0 to 31, which gives lengths of every width. The language does not fix
        // which argument draws first; that does no harm, as expected is built from the stored
        // entries.
        wdir::InsDirEntry(&dir.d, dir.d.nentries, static_cast<std::int32_t>(next()),
                          static_cast<std::int32_t>(next() >> (next() >> 27)), name);
    }
    std::string expected;
    for (int i = 0; i < dir.d.nentries; ++i) {
        const wdir::DirEntry &e = dir.d.dirp[i];
        char line[64];
        std::snprintf(line, sizeof line, "%9s Off:%8x Len:%8x\n", subs::Str8(e.name),
                      static_cast<unsigned>(e.offset), static_cast<unsigned>(e.length));
        expected += line;
    }
    EXPECT_EQ(Listed(wdir::PrintWadDir, &dir.d), expected);
    testing::internal::CaptureStdout();
    wdir::PrintDirEntry(&dir.d.dirp[2]);
    std::fflush(stdout);
    // A line is 9 + 5 + 8 + 5 + 8 + 1 = 36 characters whatever the entry holds, so entry 2 starts
    // at 72.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), expected.substr(2 * 36, 36));
}

TEST(Listing, EmptyDirectory) {
    Dir dir;
    EXPECT_EQ(Listed(wdir::PrintWadDir, &dir.d), "");
    EXPECT_EQ(Listed(wdir::PrintDir, &dir.d),
              "Wad directory:\nRESOURCE  OFFSET   LENGTH\n-------------------------\n\n\n");
}

} // namespace
