// Reading a written board back before it replaces anything: one-field corruptions of a board,
// each named for what is wrong, and the whole board passed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "mkgrimloft/mkgrimloft.hpp"
#include "randomizer/board_format.hpp"
#include "subs/bytes.hpp"
#include "subs/maprecords.hpp"
#include "support/support.hpp"
#include "wdir/writer.hpp"

using namespace testsupport;

namespace {

// The board's lumps as mkgrimloft writes them without textures, with its signature last; with
// nodes, the node lumps hold records and REJECT one bit per pair of sectors.
std::vector<mkgrimloft::Lump> Written(bool nodes) {
    // MapLumps puts the map marker at index 0 and its ten lumps after it in the engine's order:
    // THINGS 1, LINEDEFS 2, SIDEDEFS 3, VERTEXES 4, SEGS 5, SSECTORS 6, NODES 7, SECTORS 8, REJECT
    // 9, BLOCKMAP 10. The bare indexes here and in the cases below rest on that order.
    std::vector<mkgrimloft::Lump> lumps = mkgrimloft::MapLumps(mkgrimloft::BuildBoard());
    if (nodes) {
        const std::size_t sectors = lumps[8].data.size() / subs::kSectorSize;
        // Three segs of line 0; two subsectors of one and two segs; one node over them.
        lumps[5].data.assign(12 * 3, 0);                                   // SEGS
        // Each subsector is a seg count and a first seg, 16 bits each, low byte first: (1, 0) and
        // (2, 1), which together cover segs 0 to 2 without a gap.
        lumps[6].data = {1, 0, 0, 0, 2, 0, 1, 0};                          // SSECTORS
        lumps[7].data.assign(28 * 1, 0);                                   // NODES
        // A node's children are its last two 16-bit fields, at bytes 24 and 26 of 28. The high bit
        // marks a child as a subsector, without it the number would be that of another node.
        PutLE16(lumps[7].data, 24, static_cast<std::int16_t>(0x8000));     // right: subsector 0
        PutLE16(lumps[7].data, 26, static_cast<std::int16_t>(0x8001));     // left: subsector 1
        // Rounded up to whole bytes: 3 sectors would need 9 bits, so 2 bytes.
        lumps[9].data.assign((sectors * sectors + 7) / 8, 0);              // REJECT
        // In 16-bit words: origin 0, 0, one column, one row, then the block's offset counted in
        // words. Offset 5 is byte 10, where the block's list opens with 0 and ends with 0xFFFF.
        lumps[10].data = {0, 0, 0, 0, 1, 0, 1, 0, 5, 0, 0, 0, 0xFF, 0xFF}; // BLOCKMAP, one block
    }
    // The signature becomes entry 11 and brings the file to 12 lumps, numbers the cases about a
    // changed or dropped last lump expect.
    lumps.push_back({"GRIMLOFT", Bytes{'b', 'o', 'a', 'r', 'd', '\n'}});
    return lumps;
}

// Where directory entry i of a WAD starts.
std::size_t EntryAt(const Bytes &wad, std::size_t i) {
    // The header keeps the directory's offset at byte 8. An entry is 16 bytes: the lump's offset
    // at +0, its size at +4 and its name at +8, so EntryAt(w, 0) + 12 is the fifth letter of
    // MAP01.
    return static_cast<std::size_t>(GetLE32(wad, 8)) + 16 * i;
}

// Each case starts from a good set of lumps and spoils one thing, either in the lumps before the
// WAD is built or in the bytes of the finished WAD. The file is then checked against the lumps
// that count as written. The damage reported must begin with the case's text, so the cases also
// pin which check speaks first when a spoiled file could fail several.
TEST(DamageInBoard, NamesWhatIsWrongWithTheFileReadBack) {
    const struct Case {
        const char *what;
        bool nodes; // the board was given nodes, and is checked for them
        // Works on the bytes of the finished WAD. Null leaves them alone and asks for the node
        // check on a board built without nodes.
        std::function<void(Bytes &)> spoil;
        std::string damage; // the start of what is reported; "" for a whole board
        // A change to the lumps in the file, or, when written is set, to what was written too.
        std::function<void(std::vector<mkgrimloft::Lump> &)> spoilLumps = nullptr;
        bool written = false;
    } cases[] = {
        {"whole", false, [](Bytes &) {}, ""},
        {"whole, with nodes", true, [](Bytes &) {}, ""},
        {"cut to 8 bytes", false, [](Bytes &w) { w.resize(8); },
         "is too short for a WAD header (8 bytes"},
        {"an IWAD", false, [](Bytes &w) { w[0] = 'I'; }, "its header is not a PWAD header"},
        {"2^31 entries claimed", false, [](Bytes &w) { PutLE32(w, 4, INT32_MIN); },
         "directory runs past the end of the file: the header claims 2147483648 entries"},
        {"2^32 - 1 entries claimed", false, [](Bytes &w) { PutLE32(w, 4, -1); },
         "directory runs past the end of the file: the header claims 4294967295 entries"},
        {"the directory in the header", false, [](Bytes &w) { PutLE32(w, 8, 4); },
         "its directory begins inside its header"},
        {"cut inside the directory", false, [](Bytes &w) { w.resize(w.size() - 1); },
         "directory runs past the end of the file"},
        {"a lump past the end", false, [](Bytes &w) { PutLE32(w, EntryAt(w, 2) + 4, 0x7FFFFFFF); },
         "lump LINEDEFS (entry 2) lies outside the file"},
        {"another map", false, [](Bytes &w) { w[EntryAt(w, 0) + 12] = '9'; },
         "it does not begin with the map MAP01 and its ten lumps"},
        {"a lump out of place", false, [](Bytes &w) { w[EntryAt(w, 1) + 8 + 5] = 'Z'; },
         "entry 1 is THINGZ where the map's THINGS belongs"},
        {"part of a record", false,
         [](Bytes &w) { PutLE32(w, EntryAt(w, 2) + 4, GetLE32(w, EntryAt(w, 2) + 4) - 1); },
         "LINEDEFS holds "},
        {"a record short", false,
         [](Bytes &w) { PutLE32(w, EntryAt(w, 2) + 4, GetLE32(w, EntryAt(w, 2) + 4) - 14); },
         "LINEDEFS holds "},
        {"no nodes", false, nullptr, "its SEGS lump is empty"},
        {"a REJECT of the wrong size", true, [](Bytes &w) { PutLE32(w, EntryAt(w, 9) + 4, 1); },
         "its REJECT lump holds 1 bytes, not "},
        {"a lump after the map changed", false,
         [](Bytes &w) { w[static_cast<std::size_t>(GetLE32(w, EntryAt(w, 11)))] ^= 1; },
         "lump 11 is not the GRIMLOFT that was written"},
        {"a lump fewer", false, [](Bytes &w) { PutLE32(w, 4, GetLE32(w, 4) - 1); },
         "it has 11 lumps where 12 were written"},
        {"no board in the lines", false, [](Bytes &) {}, "grimloft would not take it as a board: ",
         [](std::vector<mkgrimloft::Lump> &l) { std::fill(l[2].data.begin(), l[2].data.end(), 0); },
         true},
        // Each record lump as written, byte for byte: a write that lost or shifted a byte.
        {"a sector's byte changed", false, [](Bytes &) {}, "SECTORS is not as written",
         [](std::vector<mkgrimloft::Lump> &l) { l[8].data[100] ^= 1; }},
        {"a thing's byte changed, with nodes", true, [](Bytes &) {}, "THINGS is not as written",
         [](std::vector<mkgrimloft::Lump> &l) { l[1].data[3] ^= 1; }},
        {"a sidedef's byte changed", false, [](Bytes &) {}, "SIDEDEFS is not as written",
         [](std::vector<mkgrimloft::Lump> &l) { l[3].data[7] ^= 1; }},
        {"a line's flags changed", false, [](Bytes &) {}, "LINEDEFS or VERTEXES is not as written",
         [](std::vector<mkgrimloft::Lump> &l) { l[2].data[4] ^= 1; }},
        {"a line's flags changed, with nodes", true, [](Bytes &) {}, "linedef 0 is not as written",
         [](std::vector<mkgrimloft::Lump> &l) { l[2].data[4] ^= 1; }},
        // The node builder may add vertices and renumber them, as long as every line keeps its
        // two points.
        {"vertices added by the node builder", true, [](Bytes &) {}, "",
         [](std::vector<mkgrimloft::Lump> &l) { l[4].data.insert(l[4].data.end(), 8, 0x7F); }},
        {"vertices renumbered by the node builder", true, [](Bytes &) {}, "",
         [](std::vector<mkgrimloft::Lump> &l) {
             // Vertices 0 and 1 trade places, and each line that names one is made to name the
             // other. The numbers in LINEDEFS differ from those written, yet every line still runs
             // between the same two points, so no damage is expected.
             Bytes &v = l[4].data, &lines = l[2].data;
             // A vertex is 4 bytes, x and y at 16 bits each, so this swaps the first record with
             // the second.
             std::swap_ranges(v.begin(), v.begin() + 4, v.begin() + 4);
             for (std::size_t at = 0; at < lines.size(); at += 14) {
                 // A linedef is 14 bytes and opens with its start and end vertex numbers, at bytes
                 // 0 and 2.
                 for (const std::size_t end : {at, at + 2}) {
                     const std::int16_t n = GetLE16(lines, end);
                     PutLE16(lines, end, n == 0 ? 1 : n == 1 ? 0 : n);
                 }
             }
         }},
        {"a vertex moved, with nodes", true, [](Bytes &) {}, "linedef ",
         [](std::vector<mkgrimloft::Lump> &l) { l[4].data[0] ^= 1; }},
        {"vertices lost, with nodes", true, [](Bytes &) {}, "VERTEXES holds ",
         [](std::vector<mkgrimloft::Lump> &l) { l[4].data.resize(l[4].data.size() - 4); }},
        // Node lumps whose numbers lead nowhere, as a builder that wrote 0xFF would leave them.
        {"SEGS garbled", true, [](Bytes &) {}, "its SEGS lump is garbled (seg 0)",
         [](std::vector<mkgrimloft::Lump> &l) {
             // Every field becomes 0xFFFF, so the very first seg is already bad and is the one
             // named.
             std::fill(l[5].data.begin(), l[5].data.end(), 0xFF);
         }},
        {"SSECTORS garbled", true, [](Bytes &) {}, "its SSECTORS lump is garbled (subsector 0)",
         [](std::vector<mkgrimloft::Lump> &l) {
             // Subsector 0 now claims 0xFFFF segs starting at seg 0xFFFF, where the lump holds
             // three.
             std::fill(l[6].data.begin(), l[6].data.end(), 0xFF);
         }},
        {"NODES garbled", true, [](Bytes &) {}, "its NODES lump is garbled (node 0)",
         [](std::vector<mkgrimloft::Lump> &l) {
             // A child of 0xFFFF has the subsector bit set and names subsector 0x7FFF, where there
             // are two.
             std::fill(l[7].data.begin(), l[7].data.end(), 0xFF);
         }},
        {"a node too many", true, [](Bytes &) {}, "its NODES lump holds 2 nodes for 2 subsectors",
         [](std::vector<mkgrimloft::Lump> &l) { l[7].data.resize(56); }},
        {"BLOCKMAP garbled", true, [](Bytes &) {}, "its BLOCKMAP lump is garbled (its header)",
         [](std::vector<mkgrimloft::Lump> &l) {
             // The column and row counts become 0xFFFF, which a lump of 14 bytes cannot hold
             // offsets for, so the header is blamed before any block is looked at.
             std::fill(l[10].data.begin(), l[10].data.end(), 0xFF);
         }},
        {"a block past the BLOCKMAP", true, [](Bytes &) {},
         "its BLOCKMAP lump is garbled (block 0)",
         [](std::vector<mkgrimloft::Lump> &l) { l[10].data[8] = 0x40; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        // Two copies: inFile goes into the WAD, written is what the check compares it with.
        // Spoiling just inFile stands for a write that went wrong.
        std::vector<mkgrimloft::Lump> written = Written(c.nodes), inFile = written;
        if (c.spoilLumps) {
            c.spoilLumps(inFile);
            if (c.written) {
                // With both copies spoiled alike the file matches what was written, so the
                // comparison finds nothing and the complaint has to come from the check of the
                // board itself.
                written = inFile;
            }
        }
        // Lump changes come before this, so that the directory is laid out for the new sizes; byte
        // changes come after, so that they can make the directory disagree with the lumps.
        Bytes wad = wdir::BuildWad(inFile);
        if (c.spoil) {
            c.spoil(wad);
        }
        WriteFile(dir.file("B.WAD"), wad);
        // A board without nodes checked for them is the case "no nodes".
        const bool checkNodes = c.nodes || !c.spoil;
        const std::string damage =
            mkgrimloft::DamageInBoard(dir.file("B.WAD"), written, checkNodes);
        // A whole board needs its own comparison, since the prefix test below would accept any
        // report for an empty expectation.
        if (c.damage.empty()) {
            EXPECT_EQ(damage, "");
        } else {
            // rfind from position 0 can match at the very start alone, which makes this a prefix
            // test. Sizes and counts that depend on the board can follow unchecked.
            EXPECT_EQ(damage.rfind(c.damage, 0), 0u) << damage;
        }
    }
}

TEST(DamageInBoard, WantsACountOnTheCountPanelTheBoardRecords) {
    const mkgrimloft::Level level = mkgrimloft::BuildBoard();
    // The record names the panel by its sidedef number, which is where the check has to look for
    // the texture.
    const std::string record = std::string(randomizer::kBoardSignature) + "count panel MAP01 " +
                               std::to_string(level.countPanel) + "\n";
    // 1 and 35 are the ends of the accepted range, 0 and 36 lie just outside it, and STONE2 is not
    // a count texture at all.
    for (const char *shown : {"GLCNT12", "GLCNT1", "GLCNT35", "GLCNT36", "GLCNT0", "STONE2"}) {
        SCOPED_TRACE(shown);
        mkgrimloft::Level l = level;
        subs::SetName(l.sidedefs[static_cast<std::size_t>(l.countPanel)].middletex, shown);
        std::vector<mkgrimloft::Lump> written = mkgrimloft::MapLumps(l);
        // The same lumps are written and compared, so nothing differs from what was written and
        // the texture alone decides the result.
        written.push_back({"GRIMLOFT", Bytes(record.begin(), record.end())});
        TempDir dir;
        WriteFile(dir.file("B.WAD"), wdir::BuildWad(written));
        const std::string damage = mkgrimloft::DamageInBoard(dir.file("B.WAD"), written, false);
        const bool count = std::string(shown) == "GLCNT12" || std::string(shown) == "GLCNT1" ||
                           std::string(shown) == "GLCNT35";
        EXPECT_EQ(damage, count ? ""
                                : "its count panel, sidedef " + std::to_string(level.countPanel) +
                                      ", shows " + shown + ", no count");
    }
}

// Lines that meet anywhere but at an end both have there are refused, wherever they lie: two
// lines added to the board far south-west of it, clear of its own.
TEST(DamageInBoard, RefusesLinesThatMeetOtherThanAtTheirEnds) {
    struct Line {
        int x1, y1, x2, y2;
    };
    const struct Case {
        const char *what;
        Line a, b;
        bool shared; // ends at one position are one vertex; else each end has its own
        // Whether the pair must be refused. Position decides and not vertex numbers: two ends at
        // one point pass even as separate vertices, while a line laid back over another is refused
        // though they share no vertex.
        bool meet;
    } cases[] = {
        {"crossing", {0, 0, 16, 16}, {0, 16, 16, 0}, true, true},
        {"an end on the other's run", {0, 0, 16, 0}, {8, 0, 8, 8}, true, true},
        {"along the other", {0, 0, 16, 0}, {8, 0, 24, 0}, true, true},
        {"the same line the other way", {0, 0, 16, 0}, {16, 0, 0, 0}, false, true},
        {"one inside the other", {0, 0, 0, 32}, {0, 8, 0, 16}, true, true},
        {"a shared vertex", {0, 0, 16, 0}, {16, 0, 16, 16}, true, false},
        {"ends at one position, two vertices", {0, 0, 16, 0}, {16, 0, 16, 16}, false, false},
        {"end to end along one line", {0, 0, 16, 0}, {16, 0, 32, 0}, true, false},
        {"a unit apart", {0, 0, 16, 0}, {8, 1, 8, 8}, true, false},
    };
    const mkgrimloft::Level board = mkgrimloft::BuildBoard();
    // The added lines follow the board's own, so they are linedefs first and first + 1, the
    // numbers the report must give.
    const std::size_t first = board.linedefs.size();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        mkgrimloft::Level level = board;
        // Returns the number of a vertex at the given place, moved by -10000 on both axes; case
        // coordinates of 0 to 32 land at -10000 to -9968, within 16 bits.
        const auto vertex = [&](int x, int y) {
            const subs::MapVertex v{static_cast<std::int16_t>(x - 10000),
                                    static_cast<std::int16_t>(y - 10000)};
            // The search begins after the board's own vertices, so it finds just those added for
            // this case. For "a shared vertex" the second request for (16, 0) returns the first
            // one's number, giving three vertices for four ends. When shared is false the loop
            // does not run and each end gets a new vertex.
            for (std::size_t i = board.vertices.size(); c.shared && i < level.vertices.size();
                 ++i) {
                if (level.vertices[i].x == v.x && level.vertices[i].y == v.y) {
                    return static_cast<std::int16_t>(i);
                }
            }
            level.vertices.push_back(v);
            return static_cast<std::int16_t>(level.vertices.size() - 1);
        };
        for (const Line &l : {c.a, c.b}) {
            // Copying a line of the board keeps its right side pointing at a sidedef that exists;
            // the fields that matter here are overwritten below.
            subs::MapLinedef line = board.linedefs.front();
            line.startvertex = vertex(l.x1, l.y1);
            line.endvertex = vertex(l.x2, l.y2);
            line.flags = 1; // impassable, one-sided
            line.special = 0;
            line.tag = 0;
            line.leftside = -1;
            level.linedefs.push_back(line);
        }
        std::vector<mkgrimloft::Lump> written = mkgrimloft::MapLumps(level);
        written.push_back({"GRIMLOFT", Bytes{'b', 'o', 'a', 'r', 'd', '\n'}});
        TempDir dir;
        WriteFile(dir.file("B.WAD"), wdir::BuildWad(written));
        // Compared whole, so a pair that may stand must yield no report of any kind, and a refused
        // pair must be named in the order it was added.
        EXPECT_EQ(mkgrimloft::DamageInBoard(dir.file("B.WAD"), written, false),
                  c.meet ? "linedefs " + std::to_string(first) + " and " +
                               std::to_string(first + 1) + " cross"
                         : "");
    }
}

} // namespace
