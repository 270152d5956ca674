// Tests of the WAD writer: the bytes of a built WAD, reading it back, and writing it to a file.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/support.hpp"
#include "wdir/directory.hpp"
#include "wdir/lookup.hpp"
#include "wdir/records.hpp"
#include "wdir/writer.hpp"

using namespace testsupport;

namespace {

TEST(BuildWad, HeaderLumpsInOrderThenTheDirectory) {
    const Bytes wad = wdir::BuildWad(
        {{"abc", {1, 2, 3}}, {"LONGNAME9", {}}, {"mIxEd", {4, 5}}, {std::string("SEG\0X", 5), {}}},
        "IWAD");
    // Names go in as given: neither upper-cased nor cut at a NUL they hold, only at 8 bytes. An
    // empty lump points where the next lump's bytes begin.
    const Bytes expected = {
        'I', 'W', 'A', 'D', 4, 0, 0, 0, 17,  0,   0,   0, // header
        1,   2,   3,   4,   5,                            // the lumps' bytes
        12,  0,   0,   0,   3, 0, 0, 0, 'a', 'b', 'c', 0,   0,   0,   0,   0,
        15,  0,   0,   0,   0, 0, 0, 0, 'L', 'O', 'N', 'G', 'N', 'A', 'M', 'E',
        15,  0,   0,   0,   2, 0, 0, 0, 'm', 'I', 'x', 'E', 'd', 0,   0,   0,
        17,  0,   0,   0,   0, 0, 0, 0, 'S', 'E', 'G', 0,   'X', 0,   0,   0,
    };
    EXPECT_EQ(wad, expected);
    // No lumps: the header alone, its directory at its end.
    EXPECT_EQ(wdir::BuildWad({}), (Bytes{'P', 'W', 'A', 'D', 0, 0, 0, 0, 12, 0, 0, 0}));
}

TEST(BuildWad, ReadsBackThroughTheToolkitsReaders) {
    TempDir dir;
    std::vector<wdir::Lump> lumps;
    for (int i = 0; i < 300; ++i) {
        lumps.push_back({"L" + std::to_string(i), Bytes(static_cast<std::size_t>(i % 7), 9)});
    }
    const std::string path = dir.file("W.WAD");
    ASSERT_EQ(wdir::WriteWadFile(path, wdir::BuildWad(lumps)), 0);
    EXPECT_EQ(ReadFile(path), wdir::BuildWad(lumps));
    std::FILE *st = std::fopen(path.c_str(), "rb");
    ASSERT_NE(st, nullptr);
    wdir::WadHeader hdr{};
    ASSERT_EQ(wdir::ReadHeader(st, &hdr), 0);
    wdir::WadDir wdd;
    wdir::InitDir(&wdd);
    wdir::ReadDir(&hdr, &wdd, st);
    std::fclose(st);
    ASSERT_EQ(wdd.nentries, 300);
    std::int64_t at = 12;
    for (int i = 0; i < wdd.nentries; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(wdir::IsIn(lumps[i].name.c_str(), &wdd), i);
        EXPECT_EQ(wdd.dirp[i].offset, at);
        EXPECT_EQ(wdd.dirp[i].length, static_cast<std::int32_t>(lumps[i].data.size()));
        at += wdd.dirp[i].length;
    }
    EXPECT_EQ(hdr.diroffset, at);
    std::free(wdd.dirp);
}

TEST(WriteWadFile, ReportsAFileItCannotMake) {
    TempDir dir;
    errno = 0;
    EXPECT_EQ(wdir::WriteWadFile(dir.file("no/such/folder.wad"), wdir::BuildWad({})), -1);
    EXPECT_EQ(errno, ENOENT);
}

} // namespace
