// End-to-end tests of the wadinfo binary: listings, options, the environment and bad files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "global/global.hpp"
#include "subs/names.hpp"
#include "subs/options.hpp"
#include "support/support.hpp"
#include "wadinfo/wadinfo.hpp"
#include "wdir/classify.hpp"
#include "wdir/directory.hpp"
#include "wdir/records.hpp"

using namespace testsupport;

namespace {

// Runs the built wadinfo program as a child process and compares its exit status, standard output
// and standard error with the text they must hold. Tests write small WAD files into a temporary
// directory through the fixture, then run the program through Clean, or through Wadinfo when the
// environment matters; both add the program's path and call testsupport::Run. Tests about names as
// typed use RunIn instead, so that the words can be relative. Long listings are checked against
// text built from the WAD itself or against a second run with other options. The statuses expected
// are 0 for success, 1 for a command-line mistake, 2 for a file that cannot be opened or is a
// directory, and 3 for a damaged WAD.
ProcessResult Wadinfo(std::vector<std::string> args,
                      const std::vector<std::pair<std::string, std::string>> &env = {}) {
    args.insert(args.begin(), WADINFO_BIN);
    return testsupport::Run(args, env);
}

// Runs wadinfo with WADINFO empty, so a user's own setting cannot change what it prints.
ProcessResult Clean(std::vector<std::string> args) {
    return Wadinfo(std::move(args), {{"WADINFO", ""}});
}

// GoogleTest makes a new fixture object for each test, so each test has its own TempDir and may
// reuse a name such as good.wad.
class WadinfoTest : public ::testing::Test {
protected:
    TempDir tmp;
    // Returns the full path, ready to be an argument. Tests that run inside the directory ignore
    // the result and pass the bare name.
    std::string Write(const std::string &name, const Bytes &bytes) {
        const std::string path = tmp.file(name);
        WriteFile(path, bytes);
        return path;
    }
};

// The heading of a -dir listing. The expected listings below are this heading, a line per entry,
// then two newlines that close the listing even when other output follows.
constexpr const char *kDirHead =
    "Wad directory:\nRESOURCE  OFFSET   LENGTH\n-------------------------\n";

TEST_F(WadinfoTest, ListsTheDirectoryByDefault) {
    const std::string wad =
        Write("two.wad", MakeWad({{"PLAYPAL", Bytes(768, 1)}, {"things", Bytes(140, 2)}}));
    // Offsets and lengths are in hexadecimal. The first lump follows the 12-byte header, at c, and
    // is 768 bytes long, which is 300; the second starts at 12 + 768 = 780, which is 30c, and its
    // 140 bytes are 8c. The name given in small letters is expected in capitals.
    const std::string want = std::string(kDirHead) + "  PLAYPAL Off:       c Len:     300\n"
                                                     "   THINGS Off:     30c Len:      8c\n"
                                                     "\n\n";
    // No option at all must mean -dir, and an option must work after the file name and in either
    // case.
    for (const std::vector<std::string> &args :
         {std::vector<std::string>{wad}, std::vector<std::string>{"-dir", wad},
          std::vector<std::string>{wad, "-DIR"}}) {
        SCOPED_TRACE(args[0]);
        const ProcessResult r = Clean(args);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out, want);
        EXPECT_EQ(r.err, "");
    }
}

TEST_F(WadinfoTest, TypesGiveEveryEntrysClass) {
    // The lumps are all empty, so the class can't come from their contents. The names run through
    // classes 1 to 8 in order, with 8 twice: once for a marker and once for a name that fills all
    // eight bytes and so has no terminating zero.
    const std::string wad = Write("t.wad", MakeWad({{"PLAYPAL", {}},
                                                    {"MAP01", {}},
                                                    {"TEXTURE1", {}},
                                                    {"PNAMES", {}},
                                                    {"DSPISTOL", {}},
                                                    {"D_RUNNIN", {}},
                                                    {"HELP1", {}},
                                                    {"S_START", {}},
                                                    {"ABCDEFGH", {}}}));
    const ProcessResult r = Clean({"-types", wad});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "    0 PLAYPAL  1 data\n"
                     "    1 MAP01    2 map\n"
                     "    2 TEXTURE1 3 texture\n"
                     "    3 PNAMES   4 pnames\n"
                     "    4 DSPISTOL 5 sound\n"
                     "    5 D_RUNNIN 6 music\n"
                     "    6 HELP1    7 graphic\n"
                     "    7 S_START  8 other\n"
                     "    8 ABCDEFGH 8 other\n");
}

// The listings format their lines by hand; they must be the printf formats' lines exactly, for
// any name bytes and past the indices that fill the five columns.
TEST_F(WadinfoTest, ListingsAreTheirFormatsAtAnySize) {
    std::vector<TestLump> lumps;
    // A fixed seed makes the same WAD in every run, so a failure can be repeated.
    std::uint32_t x = 7;
    // A linear congruential generator whose unsigned product wraps modulo 2^32. Its low bits
    // repeat after short periods, which is why most of the draws below shift them away first.
    const auto next = [&x] { return x = x * 1103515245u + 12345u; };
    // Indices from 100000 on have six digits and overflow the %5d column, so the last 200 entries
    // test a line that grows wider instead of losing a digit.
    for (int i = 0; i < 100200; ++i) {
        std::string name = global::resstr[(next() >> 8) % global::kNumResNames];
        // Keeps a prefix of a known name, from no characters to the whole of it (hence the + 1),
        // so the classifier meets real names, near misses and empty names.
        name = name.substr(0, (next() >> 16) % (name.size() + 1));
        // Each turn goes on with a chance of about two in three, so names end up at varied lengths
        // up to the eight bytes an entry can hold.
        while (name.size() < 8 && next() % 3 != 0) {
            // The remainder is 0 to 254, so the byte is 1 to 255: control characters and bytes
            // above 127 occur, but never a zero, which would end the name early.
            name += static_cast<char>(1 + (next() >> 16) % 255);
        }
        // The top three bits give a length of 0 to 7, so offsets advance unevenly and some lumps
        // are empty.
        lumps.push_back({name, Bytes(next() >> 29, 0)});
    }
    const std::string wad = Write("many.wad", MakeWad(lumps));
    // The expected text takes its entries from the wdir reader in this process. The test therefore
    // judges how lines are laid out, not whether the directory was read correctly.
    std::FILE *st = std::fopen(wad.c_str(), "rb");
    ASSERT_NE(st, nullptr);
    wdir::WadHeader hdr;
    wdir::WadDir dir;
    wdir::InitDir(&dir);
    ASSERT_EQ(wdir::ReadHeader(st, &hdr), 0);
    wdir::ReadDir(&hdr, &dir, st);
    std::fclose(st);
    ASSERT_EQ(dir.nentries, 100200);
    std::string dirWant = kDirHead, typesWant;
    for (int i = 0; i < dir.nentries; ++i) {
        const wdir::DirEntry &e = dir.dirp[i];
        // A directory line needs at most 9 + 5 + 8 + 5 + 8 + 1 = 36 characters, as %8x never
        // exceeds eight digits for a 32-bit value.
        char line[80];
        std::snprintf(line, sizeof line, "%9s Off:%8x Len:%8x\n", subs::Str8(e.name),
                      static_cast<unsigned>(e.offset), static_cast<unsigned>(e.length));
        dirWant += line;
        const int code = wdir::ResourceType(&e);
        std::snprintf(line, sizeof line, "%5d %-8s %d %s\n", i, subs::Str8(e.name), code,
                      wadinfo::ClassWord(code));
        typesWant += line;
    }
    // ReadDir leaves the entry array to its caller, who releases it with free. This has to wait
    // until both expected texts are built, since e refers into the array.
    std::free(dir.dirp);
    dirWant += "\n\n";
    const ProcessResult r = Clean({"-dir", "-types", wad});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    // EXPECT_EQ would print both texts on a failure, and the directory listing alone is over three
    // megabytes.
    EXPECT_TRUE(r.out == dirWant + typesWant) << "the listings differ from their formats";
}

// -dir, -types and -ranges alone read the directory a block at a time; with a listing that
// needs it whole (-demo) it is read whole first. Both print the same, for levels, sections and
// lower-case names across blocks, and for a directory cut short.
TEST_F(WadinfoTest, ListingsOfTheDirectoryInBlocksAreThoseOfTheWholeDirectory) {
    std::vector<TestLump> lumps;
    static const char *const kMap[] = {"map07",    "THINGS",   "linedefs",
                                       "SIDEDEFS", "VERTEXES", "SECTORS"};
    for (int i = 0; i < 30000; ++i) {
        // A level every 4095 entries, so some run across a block's end; sections around them.
        const int k = i % 4095;
        // With a period of 4095, each level starts one entry earlier against the multiples of
        // 4096: the second covers 4095 to 4100 and crosses 4096, the third covers 8190 to 8195 and
        // crosses 8192.
        if (k < 6) {
            lumps.push_back({kMap[k], {}});
        } else if (k == 6 || k == 2000) {
            // Within each stretch of 4095 entries one section runs from 6 to 2000 and another from
            // 3000 to 4000. Both are thousands of entries from end to end and mix small and
            // capital letters in their markers.
            lumps.push_back({k == 6 ? "s_start" : "S_END", {}});
        } else if (k == 3000 || k == 4000) {
            lumps.push_back({k == 3000 ? "FF_START" : "f1_end", {}});
        } else {
            lumps.push_back({(i % 3 == 0 ? "troo" : "WALL") + std::to_string(i % 1000), {}});
        }
    }
    Bytes cut = MakeWad(lumps);
    const std::string whole = Write("whole.wad", cut);
    // The lumps are empty, so the file is a 12-byte header and 30000 entries of 16 bytes. Cutting
    // 9000 entries and 7 bytes leaves 20999 whole entries and 9 bytes of the next, so the cut
    // falls inside an entry.
    cut.resize(cut.size() - 16 * 9000 - 7);
    const std::string shortened = Write("cut.wad", cut);
    for (const std::string &wad : {whole, shortened}) {
        SCOPED_TRACE(wad);
        const ProcessResult blocks = Clean({"-dir", "-types", "-ranges", wad});
        // Adding -demo is what forces the whole directory to be read; the rest of the command is
        // the same.
        const ProcessResult read = Clean({"-dir", "-types", "-ranges", "-demo", wad});
        // A directory cut short is still listed as far as it goes, but the status tells that the
        // file is damaged.
        EXPECT_EQ(blocks.status, wad == whole ? 0 : 3);
        EXPECT_EQ(read.status, blocks.status);
        EXPECT_EQ(read.err, blocks.err);
        // The same listings, then the lines of -demo.
        ASSERT_GT(read.out.size(), blocks.out.size());
        EXPECT_TRUE(read.out.compare(0, blocks.out.size(), blocks.out) == 0)
            << "the listings differ";
        // These WADs have no DEMO1 lump, which -demo reports as version 0.
        EXPECT_TRUE(read.out.ends_with(wad + ": DEMO1 version 0\n"));
        // The third level, at 2 * 4095 = 8190, with its marker and five lumps. Finding it guards
        // against both runs missing the levels alike.
        EXPECT_NE(blocks.out.find("MAP07  8190  8195     6"), std::string::npos);
    }
}

// -maps and -uses alone read only the entries that can belong to a map; they find the maps the
// whole directory holds, in every format, with GL nodes, and with names that only their place
// makes maps, across blocks and between thousands of other entries.
TEST_F(WadinfoTest, MapsAndUsesFromTheDirectoryInBlocksAreThoseOfTheWholeDirectory) {
    // One sidedef record of 30 bytes. The middle texture's name is the eight bytes from 20, filled
    // completely and so without a terminating zero; -uses must find it there.
    const Bytes side = [] {
        Bytes b(30, 0);
        std::memcpy(b.data() + 20, "STARTAN3", 8);
        return b;
    }();
    std::vector<TestLump> lumps;
    // The size is tested only between rounds, so the last round is completed and the total ends
    // somewhat above 40000. Rounds 0, 3 and 6 of every nine add map lumps; every round adds
    // filler.
    for (int i = 0; lumps.size() < 40000; ++i) {
        const int k = i % 9;
        const std::string n = std::to_string(100 + i);
        if (k == 0) { // a binary map under a name only its lumps make one, with GL nodes
            // Each lump holds one record of the Doom format (10 bytes for a thing, 14 for a
            // linedef, 30 for a sidedef, 26 for a sector), except VERTEXES, which holds two of 4
            // bytes. The first round makes LEVEL100, looked for below.
            for (const TestLump &l : std::vector<TestLump>{{"LEVEL" + n.substr(0, 3), {}},
                                                           {"THINGS", Bytes(10, 0)},
                                                           {"LINEDEFS", Bytes(14, 0)},
                                                           {"SIDEDEFS", side},
                                                           {"VERTEXES", Bytes(8, 0)},
                                                           {"SECTORS", Bytes(26, 0)},
                                                           {"GL_LEVEL", {}},
                                                           {"GL_VERT", Bytes(4, 0)}}) {
                lumps.push_back(l);
            }
        } else if (k == 3) { // a text map, with lumps between its TEXTMAP and ENDMAP
            const std::string text = "namespace=\"doom\";sidedef{sector=0;texturemiddle="
                                     "\"STARTAN3\";}sector{texturefloor=\"FLAT1\";}";
            // The empty SIDEDEFS bears a binary map's lump name but lies before ENDMAP, so it must
            // count as part of the text map.
            for (const TestLump &l :
                 std::vector<TestLump>{{"MAP" + n.substr(n.size() - 2), {}},
                                       {"TEXTMAP", Bytes(text.begin(), text.end())},
                                       {"ZNODES", Bytes(4, 1)},
                                       {"SIDEDEFS", {}},
                                       {"ENDMAP", {}}}) {
                lumps.push_back(l);
            }
        } else if (k == 6) { // a map marker with no lumps, and map lumps with no marker
            lumps.push_back({"E1M" + n.substr(n.size() - 1), {}});
            lumps.push_back({"WALL", {}});
            // WALL stands between the marker and this lump, so NODES must not be taken as
            // belonging to the E1M map.
            lumps.push_back({"NODES", Bytes(28, 0)});
        }
        // The filler grows with k, from 1000 entries to 1296, so the maps fall at irregular places
        // in the directory instead of at one fixed spacing.
        for (int j = 0; j < 1000 + 37 * k; ++j) {
            lumps.push_back({(j % 3 == 0 ? "troo" : "FLAT") + std::to_string(j), {}});
        }
    }
    const std::string wad = Write("maps.wad", MakeWad(lumps));
    for (const std::vector<std::string> &asked :
         {std::vector<std::string>{"-maps"}, std::vector<std::string>{"-uses", "STARTAN3"},
          std::vector<std::string>{"-maps", "-uses", "0"}}) {
        SCOPED_TRACE(asked[0]);
        std::vector<std::string> alone = asked, withDemo = asked;
        alone.push_back(wad);
        withDemo.insert(withDemo.end(), {"-demo", wad});
        const ProcessResult blocks = Clean(alone);
        const ProcessResult read = Clean(withDemo);
        EXPECT_EQ(blocks.status, read.status);
        EXPECT_EQ(blocks.err, read.err);
        ASSERT_GT(read.out.size(), blocks.out.size());
        EXPECT_TRUE(read.out.compare(0, blocks.out.size(), blocks.out) == 0)
            << blocks.out.substr(0, 2000);
        EXPECT_TRUE(read.out.ends_with(wad + ": DEMO1 version 0\n"));
        // Two runs that both printed next to nothing would agree as well, so at least six lines
        // are required.
        EXPECT_GT(std::count(blocks.out.begin(), blocks.out.end(), '\n'), 5);
        // True for the first and the last of the three commands, since both begin with -maps.
        if (asked[0] == "-maps") { // every kind of map was there to be found
            for (const char *seen : {"LEVEL100 Doom", " UDMF ", " GL ", "E1M6 ",
                                     "a map marker with no lumps after it"}) {
                EXPECT_NE(blocks.out.find(seen), std::string::npos) << seen;
            }
        }
    }
}

TEST_F(WadinfoTest, RangesOfABoardWadFromMkgrimloft) {
    const std::string wad = tmp.file("GRIMLOFT.WAD");
    ASSERT_EQ(testsupport::Run({MKGRIMLOFT_BIN, wad}).status, 0);
    const ProcessResult r = Clean({"-ranges", wad});
    EXPECT_EQ(r.status, 0);
    // Only the start is compared. The map is its marker and ten lumps, entries 0 to 10, so 11 in
    // all; what follows depends on whether mkgrimloft found an IWAD to take textures from.
    const std::string head =
        "1 levels:\nlevel   start  end    len\nMAP01     0    10    11\n\nPatch Ranges:\n";
    EXPECT_EQ(r.out.substr(0, head.size()), head);
    EXPECT_EQ(r.err, "");
}

TEST_F(WadinfoTest, DirectoryOfABoardWadMatchesItsBytes) {
    const std::string path = tmp.file("GRIMLOFT.WAD");
    ASSERT_EQ(testsupport::Run({MKGRIMLOFT_BIN, path}).status, 0);
    const Bytes wad = ReadFile(path);
    const ProcessResult r = Clean({path});
    ASSERT_EQ(r.status, 0);
    std::string want = kDirHead;
    // The expected listing is decoded from the raw bytes, without the wdir reader: the entry count
    // is at byte 4 of the header and the directory's offset at byte 8.
    const int n = GetLE32(wad, 4);
    const int dir = GetLE32(wad, 8);
    ASSERT_GE(n, 11); // the map and its ten lumps, and the textures when an IWAD is found
    for (int i = 0; i < n; ++i) {
        const std::size_t e = static_cast<std::size_t>(dir) + 16u * i;
        char line[64];
        // An entry is its offset, its length and, at byte 8, its name. The precision in %9.8s
        // stops after eight bytes, because a full name has no terminating zero.
        std::snprintf(line, sizeof line, "%9.8s Off:%8x Len:%8x\n",
                      reinterpret_cast<const char *>(&wad[e + 8]),
                      static_cast<unsigned>(GetLE32(wad, e)),
                      static_cast<unsigned>(GetLE32(wad, e + 4)));
        want += line;
    }
    EXPECT_EQ(r.out, want + "\n\n");
}

TEST_F(WadinfoTest, MarkerSettingsApplyBeforeReading) {
    const std::string wad = Write("m.wad", MakeWad({{"SS_START", {}}, {"F_END", {}}}));
    // A '+' word turns a setting on and a '-' word turns it off. With +single, SS_START is listed
    // as S_START; with +double, F_END is listed as FF_END. The last case shows the command line
    // overriding the environment.
    struct Case {
        std::vector<std::string> args;
        std::string env, first, second;
    } cases[] = {
        {{"-types"}, "", "SS_START", "F_END"},
        {{"-types", "+single"}, "", "S_START", "F_END"},
        {{"+double", "-types"}, "", "SS_START", "FF_END"},
        {{"-types"}, "+single", "S_START", "F_END"},
        {{"-types", "-single"}, "+single", "SS_START", "F_END"},
    };
    for (const Case &c : cases) {
        std::vector<std::string> args = c.args;
        args.push_back(wad);
        SCOPED_TRACE(c.env + " " + args[0] + " " + args[1]);
        const ProcessResult r = Wadinfo(args, {{"WADINFO", c.env}});
        EXPECT_EQ(r.status, 0) << r.err;
        char want[128];
        std::snprintf(want, sizeof want, "    0 %-8s 8 other\n    1 %-8s 8 other\n",
                      c.first.c_str(), c.second.c_str());
        EXPECT_EQ(r.out, want);
    }
}

TEST_F(WadinfoTest, EnvironmentWordsComeFirst) {
    const std::string a = Write("a.wad", MakeWad({{"AAA", {}}}));
    const std::string b = Write("b.wad", MakeWad({{"BBB", {}}}));
    // The option in the environment also governs b.wad, named on the command line, and a.wad is
    // listed first. With more than one file, each listing is headed by its path.
    const ProcessResult r = Wadinfo({b}, {{"WADINFO", "-types " + a}});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, a + ":\n    0 AAA      8 other\n" + b + ":\n    0 BBB      8 other\n");
}

TEST_F(WadinfoTest, AbsolutePathsAreFilesNotOptions) {
    const std::string wad = Write("abs.wad", MakeWad({{"ONE", Bytes(1, 0)}}));
    // The test means something only if the path begins with '/', a character that could also
    // introduce an option.
    ASSERT_EQ(wad[0], '/');
    const ProcessResult r = Clean({wad, "-types"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "    0 ONE      8 other\n");
    // A '/' word that names no file is a missing file, not an unknown option.
    const ProcessResult missing = Clean({"/nonexistent-dir/x.wad"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.err,
              "wadinfo: /nonexistent-dir/x.wad: cannot open: No such file or directory\n");
}

TEST_F(WadinfoTest, UnknownOptionIsRefusedBeforeAnyFileIsRead) {
    const std::string wad = Write("u.wad", MakeWad({{"ONE", {}}}));
    // The good file comes first on the command line, yet nothing of it may be printed: all words
    // are checked before a file is opened. The last word joins two options, of which the first is
    // unknown.
    for (const char *opt : {"-bogus", "+dir", "-x+types"}) {
        SCOPED_TRACE(opt);
        const ProcessResult r = Clean({wad, opt});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << "one line";
    }
    EXPECT_EQ(Clean({wad, "-bogus"}).err, "wadinfo: unknown option -bogus (wadinfo -h for help)\n");
    EXPECT_EQ(Clean({wad, "+dir"}).err, "wadinfo: unknown option +dir (wadinfo -h for help)\n");
}

TEST_F(WadinfoTest, BadFilesAreNamedAndTheOthersStillListed) {
    const std::string good = Write("good.wad", MakeWad({{"ONE", {}}}));
    // Five zero bytes are too few for a header as well, but the wrong signature is what gets
    // reported. The next file has the right signature and the same size, so there the length is
    // reported.
    const std::string tiny = Write("tiny.wad", Bytes(5, 0));
    const std::string shortWad = Write("short.wad", {'P', 'W', 'A', 'D', 1});
    Bytes cut = MakeWad({{"A", {}}, {"B", {}}, {"C", {}}});
    // Three entries after the header make 60 bytes. The 40 that remain hold the header, one whole
    // entry and 12 bytes of the second, so only A can be listed.
    cut.resize(cut.size() - 20); // the last entry and a bit of the one before go
    const std::string truncated = Write("cut.wad", cut);
    const std::string missing = tmp.file("missing.wad");
    const ProcessResult r =
        Clean({"-types", missing, tiny, shortWad, truncated, tmp.path().string(), good});
    // Missing and damaged files are mixed here and the result is 2; the runs at the end, with
    // damaged files only, give 3.
    EXPECT_EQ(r.status, 2);
    // The path heading is printed even for a file that then fails, and an error does not stop the
    // files after it.
    EXPECT_EQ(r.out, missing + ":\n" + tiny + ":\n" + shortWad + ":\n" + truncated +
                         ":\n    0 A        8 other\n" + tmp.path().string() + ":\n" + good +
                         ":\n    0 ONE      8 other\n");
    EXPECT_EQ(r.err,
              "wadinfo: " + missing + ": cannot open: No such file or directory\n" + "wadinfo: " +
                  tiny + ": not a WAD file (it begins with \"\\x00\\x00\\x00\\x00\")\n" +
                  "wadinfo: " + shortWad +
                  ": is too short for a WAD header (5 bytes; a header has 12)\n" +
                  "wadinfo: " + truncated +
                  ": directory runs past the end of the file: the header claims 3 entries at "
                  "offset 12, the file of 40 bytes holds 1 of them\n" +
                  "wadinfo: " + tmp.path().string() + ": is a directory, not a WAD file\n");
    // A damaged file alone is told by the status every tool gives a file that is no usable WAD.
    EXPECT_EQ(Clean({good, truncated}).status, 3);
    EXPECT_EQ(Clean({good, shortWad}).status, 3);
}

TEST_F(WadinfoTest, UsageAndMissingFiles) {
    const ProcessResult help = Clean({"-h"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("usage: wadinfo", 0), 0u);
    EXPECT_NE(help.out.find("'/'"), std::string::npos);
    const ProcessResult none = Clean({});
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.out, "");
    EXPECT_EQ(none.err, "wadinfo: no WAD file given (wadinfo -h for help)\n");
}

TEST_F(WadinfoTest, OptionWordsAndMistakesChangeNoFile) {
    const std::string dir = tmp.path().string();
    Write("good.wad", MakeWad({{"ONE", {}}}));
    Write("-5", MakeWad({{"FIVE", {}}})); // a '-' and a digit is a name, not an option
    const std::string hint = " (wadinfo -h for help)\n";
    const std::string good = std::string(kDirHead) + "      ONE Off:       c Len:       0\n\n\n";
    const std::string five = std::string(kDirHead) + "     FIVE Off:       c Len:       0\n\n\n";
    // An expected output that begins with "usage: " is compared as a prefix only; any other must
    // match in full. In the joined words, such as -dir-frob, the message names just the part that
    // is unknown.
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out, err;
    } cases[] = {
        {{"-h"}, 0, "usage: wadinfo", ""},
        {{"-help", "good.wad"}, 0, "usage: wadinfo", ""},
        {{"--help"}, 0, "usage: wadinfo", ""},
        {{"-version"}, 0, std::string("wadinfo ") + subs::kVersion + "\n", ""},
        {{"--version", "good.wad"}, 0, std::string("wadinfo ") + subs::kVersion + "\n", ""},
        {{"-frob", "good.wad"}, 1, "", "wadinfo: unknown option -frob" + hint},
        {{"good.wad", "--frob"}, 1, "", "wadinfo: unknown option --frob" + hint},
        {{"+frob", "good.wad"}, 1, "", "wadinfo: unknown option +frob" + hint},
        {{"-dir-frob", "good.wad"}, 1, "", "wadinfo: unknown option -frob" + hint},
        {{"-dir+frob", "good.wad"}, 1, "", "wadinfo: unknown option +frob" + hint},
        {{"-dir+single", "good.wad"}, 0, good, ""},
        // After "--" every word is a file, whatever it begins with.
        {{"--", "good.wad"}, 0, good, ""},
        {{"--", "-5"}, 0, five, ""},
        {{"-dir", "--", "-x.wad"},
         2,
         "",
         "wadinfo: -x.wad: cannot open: No such file or directory\n"},
        {{"--", "--frob"}, 2, "", "wadinfo: --frob: cannot open: No such file or directory\n"},
        {{"--", "--"}, 2, "", "wadinfo: --: cannot open: No such file or directory\n"},
        {{"-5"}, 0, five, ""},
        {{"--dir", "good.wad"}, 0, good, ""},
        {{"+single", "good.wad"}, 0, good, ""},
        {{"-"}, 2, "", "wadinfo: -: cannot open: No such file or directory\n"},
    };
    for (const Case &c : cases) {
        std::string trace;
        for (const std::string &a : c.args) {
            trace += "[" + a + "]";
        }
        SCOPED_TRACE(trace);
        // Taken before and after each run, so a word mistaken for an output file, or a change to
        // an input, shows up as a difference.
        const auto before = Snapshot(dir);
        std::vector<std::string> argv = c.args;
        argv.insert(argv.begin(), WADINFO_BIN);
        // Runs inside the directory because the words must reach the program bare: with the
        // temporary path in front, -5 would begin with '/' and test nothing.
        const ProcessResult r = RunIn(dir, argv, {{"WADINFO", ""}});
        EXPECT_EQ(r.status, c.status);
        if (c.out.rfind("usage: ", 0) == 0) {
            EXPECT_EQ(r.out.rfind(c.out, 0), 0u) << r.out;
            // Ties the help text to the options: dropping one of these words from it fails the
            // test.
            for (const char *word : {"-dir", "-types", "-ranges", "-board", "-demo", "+single",
                                     "+double", "-h, -help", "-version", "FILE"}) {
                EXPECT_NE(r.out.find(word), std::string::npos) << word;
            }
        } else {
            EXPECT_EQ(r.out, c.out);
        }
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(Snapshot(dir), before);
    }
}

// Every listing, -demo too, reads the file named exactly as typed; a missing one whose name
// differs only in case, or lacks ".wad", points at the file that is there.
TEST_F(WadinfoTest, NamesAreListedAsTyped) {
    const std::string dir = tmp.path().string();
    // A dot in a directory's name must not pass for the file's extension, which the case ./a.b/x
    // checks.
    std::filesystem::create_directory(tmp.path() / "a.b");
    std::filesystem::create_directory(tmp.path() / "dir");
    // The names differ only by suffix or case, so the version tells which file was really opened:
    // x, x.wad, x.Wad and x.v2 hold 6, 7, 8 and 9. The file system must tell x.wad from x.Wad.
    struct File {
        const char *name;
        int version;
    } files[] = {{"x", 6},     {"x.wad", 7}, {"x.Wad", 8}, {"x.v2", 9},
                 {"x.bak", 6}, {"a.b/x", 7}, {"y.wad", 8}};
    for (const File &f : files) {
        // The lump is a single byte, 100 plus the version, so 106 is printed as version 6.
        Write(f.name, MakeWad({{"DEMO1", {static_cast<std::uint8_t>(100 + f.version)}}}));
    }
    // For y and Y.WAD the message names y.wad, but the file is not opened in their place: nothing
    // is listed and the status is 2. For z there is no similar name, so the plain error is given.
    struct Case {
        std::string typed;
        int status;
        std::string out, err;
    } cases[] = {
        {"x", 0, "x: DEMO1 version 6\n", ""},
        {"x.wad", 0, "x.wad: DEMO1 version 7\n", ""},
        {"x.Wad", 0, "x.Wad: DEMO1 version 8\n", ""},
        {"x.v2", 0, "x.v2: DEMO1 version 9\n", ""},
        {"x.bak", 0, "x.bak: DEMO1 version 6\n", ""},
        {"./a.b/x", 0, "./a.b/x: DEMO1 version 7\n", ""},
        {"dir/", 2, "", "wadinfo: dir/: is a directory, not a WAD file\n"},
        {"y", 2, "", "wadinfo: y: no such file; y.wad is here\n"},
        {"Y.WAD", 2, "", "wadinfo: Y.WAD: no such file; y.wad is here\n"},
        {"z", 2, "", "wadinfo: z: cannot open: No such file or directory\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        const ProcessResult r = RunIn(dir, {WADINFO_BIN, "-demo", c.typed}, {{"WADINFO", ""}});
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, c.err);
    }
}

} // namespace
