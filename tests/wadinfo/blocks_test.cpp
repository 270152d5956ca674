// The listings' crew: every task run once, blocks handed back in order whatever order the
// workers finish them in, a file cut short or a failing block stopping the listing where it
// would stop alone, and the entries kept for -maps and -kinds the same with any crew.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "support/support.hpp"
#include "wadinfo/blocks.hpp"
#include "wadinfo/crew.hpp"
#include "wadinfo/mappers.hpp"
#include "wadinfo/stream.hpp"
#include "wdir/wadfile.hpp"

using namespace testsupport;

namespace {

TEST(Crew, RunsEveryTaskOnceJobAfterJobAndPassesOnAFailure) {
    for (const unsigned workers : {0u, 1u, 5u}) {
        SCOPED_TRACE(workers);
        wadinfo::Crew crew(workers);
        EXPECT_EQ(crew.Workers(), workers);
        for (const std::uint32_t n : {0u, 1u, 7u, 1000u}) {
            std::vector<std::atomic<int>> runs(n);
            crew.Launch(n, [&](std::uint32_t k) { ++runs[k]; });
            crew.Wait();
            for (std::uint32_t k = 0; k < n; ++k) {
                ASSERT_EQ(runs[k].load(), 1) << "task " << k << " of " << n;
            }
        }
        std::atomic<int> ran{0};
        crew.Launch(50, [&](std::uint32_t k) {
            ++ran;
            if (k == 17) {
                throw std::runtime_error("task 17");
            }
        });
        EXPECT_THROW(crew.Wait(), std::runtime_error);
        EXPECT_EQ(ran.load(), 50); // the others still ran, and the crew goes on
        crew.Launch(3, [&](std::uint32_t) { ++ran; });
        crew.Wait();
        EXPECT_EQ(ran.load(), 53);
    }
}

std::vector<wdir::DirEntry> Entries(std::size_t n) {
    std::vector<wdir::DirEntry> entries(n);
    for (std::size_t i = 0; i < n; ++i) {
        entries[i].offset = static_cast<std::int32_t>(i);
        entries[i].length = static_cast<std::int32_t>(i * 3);
        const std::string name = "E" + std::to_string(i % 1000000);
        std::memcpy(entries[i].name, name.data(), name.size());
    }
    return entries;
}

// What emit saw of each block, in the order it saw them.
struct Seen {
    std::uint32_t first;
    std::size_t size;
    std::int32_t nextOffset; // the entry after the block, -1 when there is none
    std::int32_t sum;        // what work made of the block
};

std::vector<Seen> Listed(const wadinfo::BlockSource &source, unsigned workers, int *error,
                         bool jitter = false) {
    wadinfo::Crew crew(workers);
    std::vector<Seen> seen;
    *error = wadinfo::InOrder<std::int32_t>(
        source, crew,
        [jitter](const wadinfo::Block &block, std::int32_t &sum) {
            sum = 0;
            for (const wdir::DirEntry &e : block.entries) {
                sum += e.length;
            }
            // Blocks done out of order: later ones often first.
            if (jitter) {
                thread_local std::mt19937 random(block.first);
                std::this_thread::sleep_for(std::chrono::microseconds(random() % 400));
            }
        },
        [&](const wadinfo::Block &block, std::int32_t sum) {
            seen.push_back({block.first, block.entries.size(),
                            block.next != nullptr ? block.next->offset : -1, sum});
        });
    return seen;
}

TEST(InOrder, HandsBackEveryBlockInOrderWithTheEntryAfterIt) {
    for (const std::size_t n : {0u, 1u, 2047u, 2048u, 2049u, 8192u, 30001u}) {
        SCOPED_TRACE(n);
        const std::vector<wdir::DirEntry> entries = Entries(n);
        const wadinfo::BlockSource source(entries);
        for (const unsigned workers : {0u, 1u, 4u}) {
            SCOPED_TRACE(workers);
            int error = -1;
            const std::vector<Seen> seen = Listed(source, workers, &error, workers == 4);
            EXPECT_EQ(error, 0);
            std::uint32_t at = 0;
            for (const Seen &s : seen) {
                ASSERT_EQ(s.first, at);
                ASSERT_GT(s.size, 0u);
                std::int32_t sum = 0;
                for (std::size_t i = at; i < at + s.size; ++i) {
                    sum += entries[i].length;
                }
                EXPECT_EQ(s.sum, sum) << "block at " << at;
                at += static_cast<std::uint32_t>(s.size);
                EXPECT_EQ(s.nextOffset, at < n ? entries[at].offset : -1);
            }
            EXPECT_EQ(at, n);
        }
    }
}

TEST(InOrder, AnExceptionInABlockComesOutInItsTurn) {
    const std::vector<wdir::DirEntry> entries = Entries(40000);
    const wadinfo::BlockSource source(entries);
    for (const unsigned workers : {0u, 3u}) {
        SCOPED_TRACE(workers);
        wadinfo::Crew crew(workers);
        std::uint32_t emitted = 0;
        EXPECT_THROW(wadinfo::InOrder<int>(
                         source, crew,
                         [](const wadinfo::Block &block, int &) {
                             if (block.first <= 20000 &&
                                 block.first + block.entries.size() > 20000) {
                                 throw std::length_error("entry 20000");
                             }
                         },
                         [&](const wadinfo::Block &block, int) {
                             EXPECT_EQ(block.first, emitted);
                             emitted += static_cast<std::uint32_t>(block.entries.size());
                         }),
                     std::length_error);
        EXPECT_LE(emitted, 20000u);
        EXPECT_GT(emitted, 20000u - 8192u);
        // The crew is whole after it: the next listing on it runs.
        std::uint32_t listed = 0;
        EXPECT_EQ(wadinfo::InOrder<int>(
                      source, crew, [](const wadinfo::Block &, int &) {},
                      [&](const wadinfo::Block &block, int) {
                          listed += static_cast<std::uint32_t>(block.entries.size());
                      }),
                  0);
        EXPECT_EQ(listed, 40000u);
    }
}

// A WAD of count empty lumps, directory after the header.
Bytes DirectoryWad(std::size_t count) {
    Bytes wad(12, 0);
    std::memcpy(wad.data(), "PWAD", 4);
    PutLE32(wad, 4, static_cast<std::int32_t>(count));
    PutLE32(wad, 8, 12);
    for (std::size_t i = 0; i < count; ++i) {
        Bytes entry(16, 0);
        PutLE32(entry, 0, 12);
        const std::string name = "L" + std::to_string(i);
        std::memcpy(entry.data() + 8, name.data(), name.size());
        wad.insert(wad.end(), entry.begin(), entry.end());
    }
    return wad;
}

TEST(InOrder, AFileCutShortAfterItWasOpenedEndsWhereItWouldAlone) {
    TempDir tmp;
    for (const std::size_t kept : {0u, 5000u, 6144u, 6145u, 19999u}) {
        SCOPED_TRACE(kept);
        std::vector<std::vector<Seen>> runs;
        for (const unsigned workers : {0u, 3u}) {
            const std::string path = tmp.file("cut.wad");
            WriteFile(path, DirectoryWad(20000));
            wdir::WadFile file;
            ASSERT_EQ(file.OpenForBlocks(path).status, 0);
            ASSERT_EQ(truncate(path.c_str(), static_cast<off_t>(12 + kept * 16 + 7)), 0);
            const wadinfo::BlockSource source(file);
            int error = 0;
            runs.push_back(Listed(source, workers, &error));
            EXPECT_EQ(error, EIO);
            std::size_t listed = 0;
            for (const Seen &s : runs.back()) {
                listed += s.size;
            }
            // Whole entries up to the cut: the first block that comes short is the last.
            EXPECT_EQ(listed, kept);
        }
    }
}

// The same entries kept for -maps and -kinds, with the same directory indexes, with or without
// a crew, and the kinds found from them each entry's kind in the whole directory: maps and
// text maps across the blocks' edges, markers, PNAMES, lumps with bytes among empty ones.
TEST(KeptEntries, AreTheSameOnACrewAndGiveEveryEntrysKind) {
    std::vector<TestLump> lumps;
    Bytes pnames(12, 0);
    PutLE32(pnames, 0, 1);
    std::memcpy(pnames.data() + 4, "WALL7", 5);
    Bytes picture(8 + 4 + 3, 0);
    picture[0] = 1;
    picture[2] = 1;
    PutLE32(picture, 8, 12);
    picture[12] = 0;
    picture[13] = 1;
    picture[14] = 0xff;
    for (std::size_t i = 0; lumps.size() < 26000; ++i) {
        const std::size_t k = lumps.size();
        if (k % 1999 == 1995) { // a text map, some across a block's edge
            for (const char *name : {"MAP03", "TEXTMAP", "ZNODES", "plain", "more", "ENDMAP"}) {
                lumps.push_back({name, std::string(name) == "TEXTMAP" ? Bytes(5, 'x') : Bytes{}});
            }
        } else if (k % 2113 == 1500) { // a binary map, some of whose lumps cross an edge
            for (const char *name : {"E2M4", "THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES"}) {
                lumps.push_back({name, {}});
            }
        } else if (k % 6144 == 6143) { // a map made one by the THINGS after it, in the next block
            lumps.push_back({"LEVEL", {}});
            lumps.push_back({"THINGS", {}});
        } else if (k == 3 || k == 4) { // engines read the first PNAMES, which is empty here
            lumps.push_back({"PNAMES", k == 3 ? Bytes{} : pnames});
        } else if (k % 5003 == 7) {
            lumps.push_back({"P_START", {}});
        } else if (k % 777 == 0) {
            lumps.push_back({"WALL7", picture});
        } else {
            lumps.push_back({(i % 2 == 0 ? "troo" : "FLAT") + std::to_string(i % 900), {}});
        }
    }
    TempDir tmp;
    const std::string path = tmp.file("kinds.wad");
    WriteFile(path, MakeWad(lumps));
    wdir::WadFile whole;
    ASSERT_EQ(whole.Open(path, wdir::OpenMode::kRead).status, 0);
    wadinfo::WadBytes bytes;
    ASSERT_TRUE(bytes.Open(whole.Stream(), whole.Size()));
    const std::vector<wadinfo::Kind> kinds = wadinfo::EntryKinds(*whole.Dir().Record(), bytes);
    wdir::WadFile inBlocks;
    ASSERT_EQ(inBlocks.OpenForBlocks(path).status, 0);

    std::vector<wadinfo::MapEntries> kept;
    for (const unsigned workers : {0u, 1u, 6u}) {
        SCOPED_TRACE(workers);
        wadinfo::Crew crew(workers);
        for (const wdir::WadFile *file : {&whole, &inBlocks}) {
            const wadinfo::BlockSource source(*file);
            kept.push_back(wadinfo::MapEntriesOf(source, crew));
            const wadinfo::KindsFound found = wadinfo::KindsOf(source, crew, bytes);
            EXPECT_EQ(found.unread, 0);
            std::vector<wadinfo::Kind> expanded(kinds.size(), wadinfo::Kind::kEmpty);
            for (const auto &[i, kind] : found.listed) {
                ASSERT_LT(i, expanded.size());
                expanded[i] = kind;
            }
            for (std::size_t i = 0; i < kinds.size(); ++i) {
                ASSERT_EQ(static_cast<int>(expanded[i]), static_cast<int>(kinds[i]))
                    << "entry " << i << " " << lumps[i].name;
            }
        }
    }
    for (const wadinfo::MapEntries &m : kept) {
        ASSERT_EQ(m.entries.size(), kept[0].entries.size());
        EXPECT_EQ(m.indexes, kept[0].indexes);
        EXPECT_EQ(std::memcmp(m.entries.data(), kept[0].entries.data(),
                              m.entries.size() * sizeof(wdir::DirEntry)),
                  0);
    }
    // Each kept entry is the directory's entry at its index, and one stand-in is there for each
    // run of others.
    for (std::size_t j = 0; j < kept[0].entries.size(); ++j) {
        const std::uint32_t i = kept[0].indexes[j];
        ASSERT_FALSE(j > 0 && i == wadinfo::MapEntries::kStandIn &&
                     kept[0].indexes[j - 1] == wadinfo::MapEntries::kStandIn)
            << "two stand-ins at " << j;
        if (i != wadinfo::MapEntries::kStandIn) {
            ASSERT_EQ(std::memcmp(&kept[0].entries[j], &whole.Dir().Record()->dirp[i],
                                  sizeof(wdir::DirEntry)),
                      0);
        }
    }
}

} // namespace
