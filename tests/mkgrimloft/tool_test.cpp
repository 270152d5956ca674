// The mkgrimloft executable end to end: the WAD it writes and how it reports a failed write.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "mkgrimloft/mkgrimloft.hpp"
#include "support/support.hpp"
#include "support/texture_view.hpp"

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

TEST(MkgrimloftTool, BareWritesTheBoardAsMap01) {
    TempDir dir;
    const std::string path = dir.file("BOARD.WAD");
    const ProcessResult r = testsupport::Run({MKGRIMLOFT_BIN, "-bare", path});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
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
    const ProcessResult r = testsupport::Run({"/bin/sh", "-c", "cd \"$1\" && exec \"$2\" \"$3\"",
                                              "sh", dir.path().string(), MKGRIMLOFT_BIN, "-bare"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Directory(ReadFile(dir.file("GRIMLOFT.WAD"))).size(), 11u);
}

TEST(MkgrimloftTool, ReportsAFileItCannotWrite) {
    TempDir dir;
    const std::string path = dir.file("missing/BOARD.WAD");
    const ProcessResult r = testsupport::Run({MKGRIMLOFT_BIN, "-bare", path});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err.rfind("mkgrimloft: " + path + ": cannot write: ", 0), 0u) << r.err;
}

// A PATH on which no node builder is found.
std::pair<std::string, std::string> NoNodeBuilder(const TempDir &dir) {
    return {"PATH", dir.file("no-such-folder")};
}

TEST(MkgrimloftTool, MergesTheNamedIwadsTexturesWithTheBoardsOwn) {
    TempDir dir;
    const std::string iwad = dir.file("IWAD.WAD"), path = dir.file("BOARD.WAD");
    WriteFile(iwad, textureview::TinyIwad());
    const ProcessResult r =
        testsupport::Run({MKGRIMLOFT_BIN, "-iwad", iwad, path}, {NoNodeBuilder(dir)});
    ASSERT_EQ(r.status, 0) << r.err;
    // Without the node builder it says so, and what is lost.
    EXPECT_NE(r.err.find("zdbsp is not on the PATH: " + path + " has no nodes"), std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find("IWAD found"), std::string::npos) << r.err;
    const auto lumps = textureview::Lumps(ReadFile(path));
    std::vector<std::string> names;
    for (const auto &l : lumps) {
        names.push_back(l.name);
    }
    const std::vector<std::string> expected = {
        "MAP01",    "THINGS",   "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS",    "SSECTORS", "NODES",
        "SECTORS",  "REJECT",   "BLOCKMAP", "DEHACKED", "UMAPINFO", "P_START", "GLNUM0",   "GLNUM1",
        "GLNUM2",   "GLNUM3",   "GLNUM4",   "GLNUM5",   "GLNUM6",   "GLNUM7",  "GLNUM8",   "GLNUM9",
        "GLRULES1", "GLRULES2", "P_END",    "PNAMES",   "TEXTURE1"};
    EXPECT_EQ(names, expected);
    const auto textures = textureview::Textures(textureview::LumpData(lumps, "PNAMES"),
                                                textureview::LumpData(lumps, "TEXTURE1"));
    ASSERT_EQ(textures.size(), 14u);
    // The IWAD's own, on their own patches; its "N3" gives way to the board's.
    EXPECT_EQ(textures[0].first, "BRICK");
    EXPECT_EQ(textures[0].second,
              (textureview::Texture{128, 128, {{0, 0, "WALL1"}, {64, 8, "WALL2"}}}));
    EXPECT_EQ(textures[1].first, "PLAIN");
    EXPECT_EQ(textures[1].second, (textureview::Texture{64, 128, {{0, 8, "WALL2"}}}));
    EXPECT_EQ(textures[5].first, "N3");
    EXPECT_EQ(textures[5].second, (textureview::Texture{64, 128, {{0, 0, "GLNUM3"}}}));
}

TEST(MkgrimloftTool, FindsTheIwadInDoomwaddir) {
    TempDir dir;
    WriteFile(dir.file("freedoom2.wad"), textureview::TinyIwad());
    const std::string path = dir.file("BOARD.WAD");
    const ProcessResult r = testsupport::Run(
        {MKGRIMLOFT_BIN, path}, {NoNodeBuilder(dir), {"DOOMWADDIR", dir.path().string()}});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto lumps = textureview::Lumps(ReadFile(path));
    const auto textures = textureview::Textures(textureview::LumpData(lumps, "PNAMES"),
                                                textureview::LumpData(lumps, "TEXTURE1"));
    EXPECT_EQ(textures.front().first, "BRICK");
}

TEST(MkgrimloftTool, RefusesAnIwadItCannotReadAndWritesNothing) {
    TempDir dir;
    WriteFile(dir.file("junk.wad"), Bytes(100, 'x'));
    const struct Case {
        std::string iwad, error;
    } cases[] = {
        {dir.file("absent.wad"), ": cannot open: No such file or directory\n"},
        {dir.file("junk.wad"), ": is not a WAD file\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.iwad);
        const std::string path = dir.file("BOARD.WAD");
        const ProcessResult r = testsupport::Run({MKGRIMLOFT_BIN, "-iwad", c.iwad, path});
        EXPECT_EQ(r.status, 3);
        EXPECT_EQ(r.err, "mkgrimloft: " + c.iwad + c.error);
        struct stat st {};
        EXPECT_NE(stat(path.c_str(), &st), 0) << "a board was written";
    }
}

TEST(MkgrimloftTool, RefusesArgumentsItDoesNotKnow) {
    TempDir dir;
    const std::vector<std::vector<std::string>> cases = {
        {"-x"}, {"-iwad"}, {"-bare", "-iwad", "a.wad"}, {"a.wad", "b.wad"}};
    for (const auto &args : cases) {
        SCOPED_TRACE(args.front());
        std::vector<std::string> argv{MKGRIMLOFT_BIN};
        argv.insert(argv.end(), args.begin(), args.end());
        const ProcessResult r = testsupport::Run(argv);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err.rfind("mkgrimloft: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find("\nusage: mkgrimloft [-bare] [-iwad FILE] [FILE]\n"),
                  std::string::npos);
    }
}

} // namespace

TEST(MkgrimloftTool, NamesTheLevelAndFollowsADoomOneIwad) {
    // A Doom 1 IWAD: E1M1 and no MAP01, with empty texture lumps.
    TempDir dir;
    const std::string iwad = dir.file("DOOM1ISH.WAD"), out = dir.file("BOARD.WAD");
    WriteFile(iwad, MakeWad({{"E1M1", {}}, {"PNAMES", {0, 0, 0, 0}}, {"TEXTURE1", {0, 0, 0, 0}}},
                            "IWAD"));
    const ProcessResult r =
        testsupport::Run({MKGRIMLOFT_BIN, "-iwad", iwad, out}, {{"PATH", "/nonexistent"}});
    ASSERT_EQ(r.status, 0) << r.err;
    std::string first, deh, umapinfo;
    for (const auto &l : textureview::Lumps(ReadFile(out))) {
        first = first.empty() ? l.name : first;
        const std::string text(l.data.begin(), l.data.end());
        deh = l.name == "DEHACKED" ? text : deh;
        umapinfo = l.name == "UMAPINFO" ? text : umapinfo;
    }
    EXPECT_EQ(first, "E1M1");
    EXPECT_NE(deh.find("Text 12 8\nE1M1: HangarGRIMLOFT\n"), std::string::npos) << deh;
    EXPECT_NE(umapinfo.find("MAP E1M1\n{\n    levelname = \"GRIMLOFT\""), std::string::npos)
        << umapinfo;
    // A Doom II IWAD keeps MAP01, renamed from the game's own name for it.
    const std::vector<mkgrimloft::Lump> doom2 = mkgrimloft::LevelNameLumps("MAP01");
    ASSERT_EQ(doom2.size(), 2u);
    EXPECT_NE(std::string(doom2[0].data.begin(), doom2[0].data.end())
                  .find("Text 17 8\nlevel 1: entrywayGRIMLOFT\n"),
              std::string::npos);
}
