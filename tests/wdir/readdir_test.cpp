// ReadDir decodes whole blocks of entries in place; every entry must come out exactly as
// AddDirEntry stores the same field, whatever its bytes and the marker settings.
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "global/global.hpp"
#include "subs/names.hpp"
#include "support/support.hpp"
#include "wdir/directory.hpp"
#include "wdir/records.hpp"

using namespace testsupport;

namespace {

struct RawEntry {
    std::int32_t offset, length;
    std::array<char, 8> name;
};

RawEntry Raw(std::int32_t offset, std::int32_t length, const std::string &name) {
    RawEntry e{offset, length, {}};
    std::memcpy(e.name.data(), name.data(), std::min<std::size_t>(8, name.size()));
    return e;
}

// A header and the entries right behind it.
Bytes DirectoryBytes(const std::vector<RawEntry> &entries, std::uint32_t claim) {
    Bytes wad(12 + 16 * entries.size(), 0);
    std::memcpy(wad.data(), "PWAD", 4);
    PutLE32(wad, 4, static_cast<std::int32_t>(claim));
    PutLE32(wad, 8, 12);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        PutLE32(wad, 12 + 16 * i, entries[i].offset);
        PutLE32(wad, 16 + 16 * i, entries[i].length);
        std::memcpy(&wad[20 + 16 * i], entries[i].name.data(), 8);
    }
    return wad;
}

// Names that probe the upper-casing and the cut at the first NUL: every byte value at every
// place among lower-case letters, a NUL at every place with bytes behind it, marker names in
// both cases, then random fields in which NULs, letters, the bytes around 'a' to 'z' and bytes
// of 128 and above are all common.
std::vector<RawEntry> TrickyEntries() {
    std::vector<RawEntry> entries;
    for (int place = 0; place < 8; ++place) {
        for (int b = 1; b < 256; ++b) {
            std::string name = "abcdefgh";
            name[place] = static_cast<char>(b);
            entries.push_back(Raw(place, b, name));
        }
        std::string cut = "zzzzzzzz";
        cut[place] = '\0';
        entries.push_back(Raw(-1, place, cut));
    }
    for (const char *m : {"ss_start", "SS_START", "FF_END", "ff_end", "p_end", "S_START", "f_start",
                          "SS_ENDS", "DD_START", "M_START", "P_END", "pp_start"}) {
        entries.push_back(Raw(7, 0, m));
    }
    std::mt19937 rng(12345);
    const std::string common = std::string("`az{@[_AZ09my\x80\xe1\xfa\xc1\x7f", 19);
    for (int i = 0; i < 9000; ++i) {
        std::string name(8, '\0');
        for (char &c : name) {
            const unsigned r = rng() % 8;
            c = r < 2   ? '\0'
                : r < 4 ? static_cast<char>('a' + rng() % 26)
                : r < 6 ? common[rng() % common.size()]
                        : static_cast<char>(rng() % 256);
        }
        entries.push_back(
            Raw(static_cast<std::int32_t>(rng()), static_cast<std::int32_t>(rng()), name));
    }
    return entries;
}

struct MarkerSettings {
    MarkerSettings(int single, int dbl) {
        global::SingleMarker = single;
        global::DoubleMarker = dbl;
    }
    ~MarkerSettings() { global::SingleMarker = global::DoubleMarker = 0; }
};

// The reference: one AddDirEntry per entry, with the field as Str8 makes it.
wdir::WadDir OneByOne(const std::vector<RawEntry> &entries) {
    wdir::WadDir d;
    wdir::InitDir(&d);
    for (const RawEntry &e : entries) {
        wdir::AddDirEntry(&d, e.offset, e.length, subs::Str8(e.name.data()));
    }
    return d;
}

wdir::WadDir ReadStream(std::FILE *st) {
    wdir::WadHeader hdr;
    wdir::WadDir d;
    wdir::InitDir(&d);
    EXPECT_EQ(wdir::ReadHeader(st, &hdr), 0);
    EXPECT_EQ(wdir::ReadDir(&hdr, &d, st), 0);
    return d;
}

void ExpectSame(const wdir::WadDir &got, const wdir::WadDir &want) {
    ASSERT_EQ(got.nentries, want.nentries);
    EXPECT_EQ(got.maxentries, want.maxentries);
    for (int i = 0; i < want.nentries; ++i) {
        const wdir::DirEntry &g = got.dirp[i], &w = want.dirp[i];
        if (g.offset != w.offset || g.length != w.length || std::memcmp(g.name, w.name, 8) != 0) {
            ADD_FAILURE() << "entry " << i << ": got " << std::string(g.name, 8) << " " << g.offset
                          << " " << g.length << ", want " << std::string(w.name, 8) << " "
                          << w.offset << " " << w.length;
            return;
        }
    }
}

TEST(ReadDirDecoding, EveryEntryAsAddDirEntryStoresIt) {
    const std::vector<RawEntry> entries = TrickyEntries();
    TempDir tmp;
    const std::string path = tmp.file("t.wad");
    WriteFile(path, DirectoryBytes(entries, static_cast<std::uint32_t>(entries.size())));
    for (const auto &[single, dbl] : {std::pair{0, 0}, {1, 0}, {0, 1}, {1, 1}}) {
        SCOPED_TRACE("single=" + std::to_string(single) + " double=" + std::to_string(dbl));
        MarkerSettings s(single, dbl);
        std::FILE *st = std::fopen(path.c_str(), "rb");
        ASSERT_NE(st, nullptr);
        wdir::WadDir got = ReadStream(st);
        std::fclose(st);
        wdir::WadDir want = OneByOne(entries);
        ExpectSame(got, want);
        std::free(got.dirp);
        std::free(want.dirp);
    }
}

// A stream whose size the reader cannot learn (a memory stream has no file behind it) is read
// the same, and its directory still grows only by what the reads gave.
TEST(ReadDirDecoding, StreamsOfUnknownSizeReadTheSame) {
    const std::vector<RawEntry> entries = TrickyEntries();
    Bytes wad = DirectoryBytes(entries, static_cast<std::uint32_t>(entries.size()));
    std::FILE *st = fmemopen(wad.data(), wad.size(), "rb");
    ASSERT_NE(st, nullptr);
    wdir::WadDir got = ReadStream(st);
    std::fclose(st);
    wdir::WadDir want = OneByOne(entries);
    ExpectSame(got, want);
    std::free(got.dirp);
    std::free(want.dirp);

    // Three entries and half of a fourth, under a claim of 2^32 - 1.
    Bytes cut = DirectoryBytes({Raw(1, 2, "a"), Raw(3, 4, "b"), Raw(5, 6, "c"), Raw(7, 8, "d")},
                               0xFFFFFFFFu);
    cut.resize(cut.size() - 8);
    st = fmemopen(cut.data(), cut.size(), "rb");
    ASSERT_NE(st, nullptr);
    got = ReadStream(st);
    std::fclose(st);
    ASSERT_EQ(got.nentries, 3);
    EXPECT_EQ(got.maxentries, 256);
    EXPECT_STREQ(subs::Str8(got.dirp[2].name), "C");
    EXPECT_EQ(got.dirp[2].length, 6);
    std::free(got.dirp);
}

} // namespace
