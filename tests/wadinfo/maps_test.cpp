// wadinfo -maps and -uses on hand-made maps: Doom, Hexen and UDMF forms, their nodes, and each
// problem a map's lumps can have.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "subs/maprecords.hpp"
#include "support/support.hpp"

using namespace testsupport;

namespace {

// Takes args by value, so putting the program's path in front leaves the caller's list alone.
ProcessResult Wadinfo(std::vector<std::string> args) {
    args.insert(args.begin(), WADINFO_BIN);
    return testsupport::Run(args, {{"WADINFO", ""}});
}

// A square room of 4 one-sided lines, a pillar line with a special inside it, 1 sector, 2 things.
struct DoomMap {
    // Vertexes 0 to 3 are the room's corners, 4 and 5 the ends of the pillar line. With six of
    // them, 6 is the first index out of range, which the problem cases rely on.
    std::vector<subs::MapVertex> vertexes{{0, 0},   {256, 0}, {256, 256},
                                          {0, 256}, {64, 64}, {96, 64}};
    std::vector<subs::MapLinedef> lines{{0, 1, 1, 0, 0, 0, -1},
                                        {1, 2, 1, 0, 0, 1, -1},
                                        {2, 3, 1, 0, 0, 2, -1},
                                        {3, 0, 1, 0, 0, 3, -1},
                                        {4, 5, 4, 97, 5, 4, 5}};
    std::vector<subs::MapSidedef> sides;
    std::vector<subs::MapSector> sectors;
    std::vector<subs::MapThing> things{{32, 32, 0, 1, 7}, {128, 128, 0, 3004, 7}};
    DoomMap() {
        // Sidedefs 0 to 3 have STARTAN3 in the middle and sidedef 1 has it below as well, which
        // makes the 5 uses the -uses test counts; 4 and 5 name no texture.
        for (int i = 0; i < 6; ++i) {
            subs::MapSidedef s{};
            subs::SetName(s.uppertex, "-");
            subs::SetName(s.lowertex, i == 1 ? "STARTAN3" : "-");
            subs::SetName(s.middletex, i < 4 ? "STARTAN3" : "-");
            s.sector = 0;
            sides.push_back(s);
        }
        subs::MapSector sec{};
        sec.ceilingheight = 128;
        subs::SetName(sec.floorflat, "FLOOR4_8");
        // Stored in lower case: the -uses test asks for SLIME16 and expects the sector's line to
        // show the name as it is stored here.
        subs::SetName(sec.ceilingflat, "slime16");
        sectors.push_back(sec);
    }
    // Encodes the vectors as they are at the call, so a later change to the map shows only after
    // calling this again. Tests edit the result by position: 0 is the marker, 1 THINGS, 2
    // LINEDEFS, 3 SIDEDEFS, 4 VERTEXES, 7 NODES, 8 SECTORS and 10 BLOCKMAP. Adding or moving a
    // lump here shifts what those edits hit.
    std::vector<TestLump> Lumps(const std::string &marker = "MAP01") const {
        return {{marker, {}},
                {"THINGS", subs::EncodeThings(things)},
                {"LINEDEFS", subs::EncodeLinedefs(lines)},
                {"SIDEDEFS", subs::EncodeSidedefs(sides)},
                {"VERTEXES", subs::EncodeVertices(vertexes)},
                {"SEGS", {}},
                {"SSECTORS", {}},
                {"NODES", {}},
                {"SECTORS", subs::EncodeSectors(sectors)},
                {"REJECT", {}},
                {"BLOCKMAP", {}}};
    }
};

// A newline at the end of the text adds no empty last line, so back() is the last line printed;
// empty text gives an empty list.
std::vector<std::string> Lines(const std::string &text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) {
        lines.push_back(l);
    }
    return lines;
}

class MapsTest : public ::testing::Test {
protected:
    TempDir tmp;
    // Each call writes over the same m.wad, so a test may list several WADs one after another but
    // has only the latest on disk.
    ProcessResult List(const std::vector<TestLump> &lumps, const std::string &option = "-maps") {
        const std::string wad = tmp.file("m.wad");
        WriteFile(wad, MakeWad(lumps));
        return Wadinfo({option, wad});
    }
};

// The first line of a -maps listing, so maps begin at index 1 of the split output.
constexpr const char *kHead =
    "map      format  things linedefs sidedefs vertexes  sectors nodes          bytes";

TEST_F(MapsTest, DoomMapLineAndItsSize) {
    const DoomMap m;
    const ProcessResult r = List(m.Lumps());
    ASSERT_EQ(r.status, 0) << r.err;
    // Records times record size: 20 bytes of things, 70 of linedefs, 180 of sidedefs, 24 of
    // vertexes and 26 for the sector, 320 in all. The marker and the empty lumps add nothing.
    const std::size_t bytes = 2 * 10 + 5 * 14 + 6 * 30 + 6 * 4 + 26;
    char want[160];
    std::snprintf(want, sizeof want,
                  "MAP01    Doom         2        5        6        6        1 "
                  "none        %8zu",
                  bytes);
    EXPECT_EQ(Lines(r.out), (std::vector<std::string>{kHead, want, "1 map, 0 problems"}));
}

// Each problem a map's lumps can have, from one change to the good map, gives its line.
TEST_F(MapsTest, EachProblemGetsALine) {
    // A change either edits the encoded lumps, for faults of order, presence or length, or edits
    // the map and encodes it again, for bad indexes. The part record, for example, is 5 * 14 + 3 =
    // 73 bytes. Where last is not given, the change must cause exactly one problem.
    struct Case {
        const char *what;
        std::function<void(DoomMap &, std::vector<TestLump> &)> change;
        const char *line;
        const char *last = "1 map, 1 problem";
    } cases[] = {
        // The sidedefs then name sectors that are not there: that is a second line.
        {"missing lump", [](DoomMap &, std::vector<TestLump> &l) { l.erase(l.begin() + 8); },
         "MAP01: no SECTORS lump", "1 map, 2 problems"},
        {"out of order", [](DoomMap &, std::vector<TestLump> &l) { std::swap(l[3], l[4]); },
         "MAP01: SIDEDEFS stands after VERTEXES: out of order, engines find a map's lumps by "
         "their place"},
        {"doubled", [](DoomMap &, std::vector<TestLump> &l) { l.insert(l.begin() + 2, l[1]); },
         "MAP01: THINGS appears twice; engines read the first"},
        {"part record",
         [](DoomMap &, std::vector<TestLump> &l) { l[2].data.resize(l[2].data.size() + 3); },
         "MAP01: LINEDEFS holds 73 bytes, not a whole number of 14-byte records"},
        {"vertex out of range",
         [](DoomMap &m, std::vector<TestLump> &l) {
             // One past the last vertex, 5, so the edge of the range is tested and not just a wild
             // value.
             m.lines[2].endvertex = 6;
             l = m.Lumps();
         },
         "MAP01: 1 linedef names a vertex out of range (first linedef 2; 6 vertexes)"},
        {"sidedef out of range",
         [](DoomMap &m, std::vector<TestLump> &l) {
             // Linedef 4 is changed before linedef 3, yet the line must name 3: the first is the
             // lowest index. Both faults, one on each side, share a single line with a count of 2.
             m.lines[4].leftside = 9;
             m.lines[3].rightside = 6;
             l = m.Lumps();
         },
         "MAP01: 2 linedefs name a sidedef out of range (first linedef 3; 6 sidedefs)"},
        {"no right side",
         [](DoomMap &m, std::vector<TestLump> &l) {
             // On the right side -1 is a problem of its own, not an index out of range; on the
             // left it just means a one-sided line, as in the good map.
             m.lines[0].rightside = -1;
             l = m.Lumps();
         },
         "MAP01: 1 linedef has no right sidedef (first linedef 0)"},
        {"sector out of range",
         [](DoomMap &m, std::vector<TestLump> &l) {
             // The only sector is 0, so 1 is the first index that fails.
             m.sides[5].sector = 1;
             l = m.Lumps();
         },
         "MAP01: 1 sidedef names a sector out of range (first sidedef 5; 1 sector)"},
        {"built without BLOCKMAP",
         [](DoomMap &, std::vector<TestLump> &l) {
             // 28 bytes is the size of one node record. With NODES filled the missing BLOCKMAP
             // becomes a problem; pop_back drops it, as it is the last lump.
             l[7].data = Bytes(28, 0);
             l.pop_back();
         },
         "MAP01: no BLOCKMAP lump, though its nodes are built"},
        {"marker alone", [](DoomMap &, std::vector<TestLump> &l) { l.resize(1); },
         "MAP01: a map marker with no lumps after it"},
    };
    for (Case &c : cases) {
        SCOPED_TRACE(c.what);
        DoomMap m;
        std::vector<TestLump> lumps = m.Lumps();
        c.change(m, lumps);
        const ProcessResult r = List(lumps);
        ASSERT_EQ(r.status, 0) << r.err;
        const std::vector<std::string> lines = Lines(r.out);
        // The header, the map's line, one problem and the totals make four lines at least, which
        // keeps lines[2] in bounds. Where there are two problems only the first is compared.
        ASSERT_GE(lines.size(), 4u) << r.out;
        EXPECT_EQ(lines[2], c.line) << r.out;
        EXPECT_EQ(lines.back(), c.last) << r.out;
    }
}

// The little-endian Hexen records: things of 20 bytes, linedefs of 16, and a BEHAVIOR lump.
TEST_F(MapsTest, HexenAndUdmfMapsAndTheirNodes) {
    Bytes things(3 * 20, 0), lines(2 * 16, 0);
    // Linedef i runs from vertex i to i + 1, so the two use all three vertexes. In the 16-byte
    // record the sidedefs stand at bytes 12 and 14: the right is sidedef 0, the left is -1 for
    // none.
    for (int i = 0; i < 2; ++i) {
        PutLE16(lines, 16 * i + 0, static_cast<std::int16_t>(i));
        PutLE16(lines, 16 * i + 2, static_cast<std::int16_t>(i + 1));
        PutLE16(lines, 16 * i + 12, 0);
        PutLE16(lines, 16 * i + 14, -1);
    }
    // One sidedef, three vertexes and one sector. Being all zeros, the sidedef names sector 0,
    // which exists, so the map has no problem. The letters XNOD at the start of NODES are what the
    // listing must call extended.
    Bytes sides(30, 0), vertexes(3 * 4, 0), sectors(26, 0), nodes = {'X', 'N', 'O', 'D', 0, 0};
    // Used for both UDMF maps: 1 thing, 2 linedefs, 1 sidedef, 3 vertexes and 1 sector. The braces
    // inside the comment line must not be taken for a block.
    const std::string textmap =
        "namespace = \"zdoom\";\n// a comment { not a block }\n"
        "vertex { x = 0.0; y = 0.0; }\nvertex { x = 64; y = 0; }\n"
        "vertex { x = 64; y = 64; }\n"
        "linedef { v1 = 0; v2 = 1; sidefront = 0; special = 80; }\n"
        "linedef { v1 = 1; v2 = 2; sidefront = 0; }\n"
        "sidedef { sector = 0; texturemiddle = \"STARTAN3\"; }\n"
        "sector { texturefloor = \"FLAT1\"; textureceiling = \"F_SKY1\"; }\n"
        "thing { x = 16; y = 16; type = 1; }\n";
    // Three maps in a row, so each must end where the next begins. The GL_ lumps belong to MAP01
    // and give its +GL. START is neither a MAPxx nor an ExMy name and must still be listed. MAP03
    // has no ZNODES, hence none, and no ENDMAP, hence the one problem.
    const std::vector<TestLump> lumps = {
        {"MAP01", {}},
        {"THINGS", things},
        {"LINEDEFS", lines},
        {"SIDEDEFS", sides},
        {"VERTEXES", vertexes},
        {"SEGS", {}},
        {"SSECTORS", {}},
        {"NODES", nodes},
        {"SECTORS", sectors},
        {"REJECT", {}},
        {"BLOCKMAP", {}},
        {"BEHAVIOR", Bytes(16, 0)},
        {"GL_MAP01", {}},
        {"GL_VERT", Bytes(8)},
        {"GL_SEGS", Bytes(10)},
        {"START", {}},
        {"TEXTMAP", Bytes(textmap.begin(), textmap.end())},
        {"ZNODES", {'Z', 'N', 'O', 'D'}},
        {"ENDMAP", {}},
        {"MAP03", {}},
        {"TEXTMAP", Bytes(textmap.begin(), textmap.end())},
    };
    const ProcessResult r = List(lumps);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> lines_ = Lines(r.out);
    ASSERT_EQ(lines_.size(), 6u) << r.out;
    // The space added to head makes the last word match whole: without it, extended would also
    // accept extended+GL. The size that follows is left unchecked.
    const auto starts = [](const std::string &line, const std::string &head) {
        return line.rfind(head + " ", 0) == 0;
    };
    EXPECT_TRUE(starts(lines_[1],
                       "MAP01    Hexen        3        2        1        3        1 extended+GL"))
        << lines_[1];
    EXPECT_TRUE(
        starts(lines_[2], "START    UDMF         1        2        1        3        1 extended"))
        << lines_[2];
    EXPECT_TRUE(
        starts(lines_[3], "MAP03    UDMF         1        2        1        3        1 none"))
        << lines_[3];
    EXPECT_EQ(lines_[4], "MAP03: no ENDMAP lump after TEXTMAP");
    EXPECT_EQ(lines_[5], "3 maps, 1 problem");
}

// Two equal maps under different names, so each total is twice a map's count. Names are found
// whatever their case; the lines of single uses show the stored name, the totals the name in
// capitals. A thing can be asked for by number or by name, and the name is then added to the
// totals. A name nobody uses gives only the line of 0 uses and still status 0.
TEST_F(MapsTest, UsesNameEverySectorSidedefAndThing) {
    const DoomMap m;
    std::vector<TestLump> lumps = m.Lumps();
    const std::vector<TestLump> second = m.Lumps("E1M2");
    lumps.insert(lumps.end(), second.begin(), second.end());
    struct Case {
        const char *name;
        std::vector<std::string> lines;
    } cases[] = {
        {"startan3",
         {"MAP01 sidedef 0 middle STARTAN3", "MAP01 sidedef 1 middle STARTAN3",
          "MAP01 sidedef 1 lower STARTAN3", "MAP01 sidedef 2 middle STARTAN3",
          "MAP01 sidedef 3 middle STARTAN3", "MAP01: 5 uses of STARTAN3",
          "E1M2 sidedef 0 middle STARTAN3", "E1M2 sidedef 1 middle STARTAN3",
          "E1M2 sidedef 1 lower STARTAN3", "E1M2 sidedef 2 middle STARTAN3",
          "E1M2 sidedef 3 middle STARTAN3", "E1M2: 5 uses of STARTAN3", "10 uses of STARTAN3"}},
        {"SLIME16",
         {"MAP01 sector 0 ceiling slime16", "MAP01: 1 use of SLIME16",
          "E1M2 sector 0 ceiling slime16", "E1M2: 1 use of SLIME16", "2 uses of SLIME16"}},
        {"3004",
         {"MAP01 thing 1 type 3004 at (128, 128)", "MAP01: 1 use of thing type 3004",
          "E1M2 thing 1 type 3004 at (128, 128)", "E1M2: 1 use of thing type 3004",
          "2 uses of thing type 3004"}},
        {"zombieman",
         {"MAP01 thing 1 type 3004 at (128, 128)", "MAP01: 1 use of thing type 3004 (ZombieMan)",
          "E1M2 thing 1 type 3004 at (128, 128)", "E1M2: 1 use of thing type 3004 (ZombieMan)",
          "2 uses of thing type 3004 (ZombieMan)"}},
        {"NUKAGE1", {"0 uses of NUKAGE1"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string wad = tmp.file("u.wad");
        WriteFile(wad, MakeWad(lumps));
        const ProcessResult r = Wadinfo({"-uses", c.name, wad});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(Lines(r.out), c.lines);
    }
    // With neither a name nor a WAD the run has to fail.
    EXPECT_EQ(Wadinfo({"-uses"}).status, 1);
}

} // namespace
