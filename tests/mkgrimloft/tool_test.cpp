// The mkgrimloft executable end to end: the WAD it writes and how it reports a failed write.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "mkgrimloft/mkgrimloft.hpp"
#include "support/support.hpp"

using namespace testsupport;

namespace {

struct Entry {
    std::int32_t offset, length;
    std::string name;
};

std::vector<Entry> Directory(const Bytes &wad) {
    std::vector<Entry> out;
    const std::int32_t count = GetLE32(wad, 4), at = GetLE32(wad, 8);
    for (std::int32_t i = 0; i < count; ++i) {
        const std::size_t e = static_cast<std::size_t>(at) + 16 * static_cast<std::size_t>(i);
        const char *name = reinterpret_cast<const char *>(&wad[e + 8]);
        out.push_back({GetLE32(wad, e), GetLE32(wad, e + 4), std::string(name, strnlen(name, 8))});
    }
    return out;
}

TEST(MkgrimloftTool, WritesTheBoardAsMap01) {
    TempDir dir;
    const std::string path = dir.file("BOARD.WAD");
    const ProcessResult r = testsupport::Run({MKGRIMLOFT_BIN, path});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    const Bytes wad = ReadFile(path);
    ASSERT_GE(wad.size(), 12u);
    EXPECT_EQ(std::string(wad.begin(), wad.begin() + 4), "PWAD");
    const auto entries = Directory(wad);
    const std::vector<std::string> names = {"MAP01",    "THINGS", "LINEDEFS", "SIDEDEFS",
                                            "VERTEXES", "SEGS",   "SSECTORS", "NODES",
                                            "SECTORS",  "REJECT", "BLOCKMAP"};
    ASSERT_EQ(entries.size(), names.size());
    // The lumps hold the board the library builds, byte for byte.
    const auto lumps = mkgrimloft::MapLumps(mkgrimloft::BuildBoard());
    for (std::size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(entries[i].name, names[i]);
        ASSERT_LE(static_cast<std::size_t>(entries[i].offset) + entries[i].length, wad.size());
        const Bytes data(wad.begin() + entries[i].offset,
                         wad.begin() + entries[i].offset + entries[i].length);
        EXPECT_EQ(data, lumps[i].data);
    }
    EXPECT_GT(entries[2].length, 0); // a real board, not the empty placeholder
}

TEST(MkgrimloftTool, DefaultsToGrimloftWadInTheCurrentDirectory) {
    TempDir dir;
    const ProcessResult r = testsupport::Run(
        {"/bin/sh", "-c", "cd \"$1\" && exec \"$2\"", "sh", dir.path().string(), MKGRIMLOFT_BIN});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Directory(ReadFile(dir.file("GRIMLOFT.WAD"))).size(), 11u);
}

TEST(MkgrimloftTool, ReportsAFileItCannotWrite) {
    TempDir dir;
    const std::string path = dir.file("missing/BOARD.WAD");
    const ProcessResult r = testsupport::Run({MKGRIMLOFT_BIN, path});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err.rfind("mkgrimloft: " + path + ": cannot write: ", 0), 0u) << r.err;
}

} // namespace
