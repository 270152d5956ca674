// Tests of the directory read a block at a time: the entries ReadDir reads, block by block.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "global/global.hpp"
#include "support/support.hpp"
#include "wdir/dirblocks.hpp"
#include "wdir/directory.hpp"
#include "wdir/records.hpp"
#include "wdir/wadfile.hpp"

using namespace testsupport;

namespace {

// count entries after lead bytes, their names in both cases, markers of one and two letters
// and bytes after a NUL among them; the header claims claim entries (count when 0).
Bytes Directory(std::size_t count, std::size_t lead, std::uint32_t claim = 0) {
    Bytes wad(12 + lead, 0);
    std::memcpy(wad.data(), "PWAD", 4);
    PutLE32(wad, 4, static_cast<std::int32_t>(claim != 0 ? claim : count));
    PutLE32(wad, 8, static_cast<std::int32_t>(12 + lead));
    static const char *const kNames[] = {"MAP01", "things", "S_START", "ss_end",  "FF_START",
                                         "f_end", "troo",   "P1_END",  "WALL\0x", "ABCDEFGH"};
    for (std::size_t i = 0; i < count; ++i) {
        Bytes entry(16, 0);
        PutLE32(entry, 0, static_cast<std::int32_t>(i * 7));
        PutLE32(entry, 4, static_cast<std::int32_t>(i % 300));
        const char *name = kNames[i % std::size(kNames)];
        std::memcpy(entry.data() + 8, name, i % std::size(kNames) == 8 ? 6 : std::strlen(name));
        wad.insert(wad.end(), entry.begin(), entry.end());
    }
    return wad;
}

std::vector<wdir::DirEntry> ReadWhole(const std::string &path) {
    std::FILE *st = std::fopen(path.c_str(), "rb");
    EXPECT_NE(st, nullptr);
    wdir::WadHeader hdr{};
    EXPECT_EQ(wdir::ReadHeader(st, &hdr), 0);
    wdir::WadDir dir;
    wdir::InitDir(&dir);
    wdir::ReadDir(&hdr, &dir, st);
    std::fclose(st);
    std::vector<wdir::DirEntry> out(dir.dirp, dir.dirp + dir.nentries);
    std::free(dir.dirp);
    return out;
}

// The file's directory read block after block with ReadEntriesAt, as the listings read it: the
// entries read, each block's count, and the error of the read that stopped.
struct BlockRead {
    std::vector<wdir::DirEntry> entries;
    int blocks = 0;
    int error = 0;
};
BlockRead ReadInBlocks(const wdir::WadFile &file) {
    BlockRead r;
    const std::uint32_t present = wdir::EntriesPresent(file.Header(), file.Size());
    const auto diroffset = static_cast<std::uint32_t>(file.Header().diroffset);
    wdir::PlacedEntries room(diroffset, wdir::kDirBlockEntries);
    for (std::uint32_t first = 0; first < present; first += wdir::kDirBlockEntries) {
        const std::size_t want = std::min<std::size_t>(wdir::kDirBlockEntries, present - first);
        const std::size_t got =
            wdir::ReadEntriesAt(fileno(file.Stream()), diroffset + std::uint64_t{first} * 16,
                                room.Data(), want, &r.error);
        r.entries.insert(r.entries.end(), room.Data(), room.Data() + got);
        ++r.blocks;
        if (got < want) {
            break; // the file changed under the listing, and ReadDir would stop there too
        }
    }
    return r;
}

TEST(DirBlocks, GiveTheEntriesReadDirReadsBlockByBlock) {
    TempDir tmp;
    struct Case {
        const char *what;
        std::size_t count, lead;
        std::uint32_t claim;
        int single, dbl;
    };
    for (const Case c : {Case{"empty", 0, 0, 0, 0, 0}, Case{"one block", 300, 0, 0, 0, 0},
                         Case{"blocks and a part, unaligned", 20000, 3, 0, 0, 0},
                         Case{"a claim past the file", 9000, 0, 12000, 0, 0},
                         Case{"one-letter markers", 9000, 0, 0, 1, 0},
                         Case{"two-letter markers", 9000, 0, 0, 0, 1}}) {
        SCOPED_TRACE(c.what);
        global::SingleMarker = c.single;
        global::DoubleMarker = c.dbl;
        const std::string path = tmp.file("blocks.wad");
        WriteFile(path, Directory(c.count, c.lead, c.claim));
        const std::vector<wdir::DirEntry> want = ReadWhole(path);
        ASSERT_EQ(want.size(), c.count);

        wdir::WadFile file;
        const subs::Problem opened = file.OpenForBlocks(path);
        wdir::WadFile whole;
        const subs::Problem wholeOpened = whole.Open(path, wdir::OpenMode::kRead);
        // The same problem as reading the directory whole, and nothing read yet.
        EXPECT_EQ(opened.status, wholeOpened.status);
        EXPECT_EQ(opened.text, wholeOpened.text);
        EXPECT_TRUE(file.DirInFile());
        EXPECT_EQ(file.Dir().Size(), 0);
        EXPECT_EQ(wdir::EntriesPresent(file.Header(), file.Size()), c.count);

        const BlockRead got = ReadInBlocks(file);
        EXPECT_EQ(got.error, 0);
        EXPECT_EQ(got.blocks, static_cast<int>((c.count + 8191) / 8192));
        ASSERT_EQ(got.entries.size(), want.size());
        for (std::size_t i = 0; i < want.size(); ++i) {
            ASSERT_EQ(std::memcmp(&got.entries[i], &want[i], sizeof want[i]), 0) << "entry " << i;
        }
    }
    global::SingleMarker = 0;
    global::DoubleMarker = 0;
}

// A file cut short after it was opened: the blocks end where its bytes end, as ReadDir stops
// at its first short read, and a failed read gives its error.
TEST(DirBlocks, StopAtTheEndOfAFileCutShortAndTellAFailedRead) {
    TempDir tmp;
    const std::string path = tmp.file("cut.wad");
    WriteFile(path, Directory(20000, 0));
    wdir::WadFile file;
    ASSERT_EQ(file.OpenForBlocks(path).status, 0);
    ASSERT_EQ(truncate(path.c_str(), 12 + 10000 * 16 + 5), 0);
    const BlockRead got = ReadInBlocks(file);
    EXPECT_EQ(got.entries.size(), 10000u);
    EXPECT_EQ(got.blocks, 2);
    EXPECT_EQ(got.error, 0);

    std::FILE *dirAsFile = std::fopen(tmp.path().c_str(), "rb");
    ASSERT_NE(dirAsFile, nullptr);
    wdir::PlacedEntries room(0, 5);
    int error = 0;
    EXPECT_EQ(wdir::ReadEntriesAt(fileno(dirAsFile), 0, room.Data(), 5, &error), 0u);
    EXPECT_EQ(error, EISDIR);
    std::fclose(dirAsFile);
}

} // namespace
