// Reading a written board back before it replaces anything: one-field corruptions of a board,
// each named for what is wrong, and the whole board passed.
#include <gtest/gtest.h>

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
    std::vector<mkgrimloft::Lump> lumps = mkgrimloft::MapLumps(mkgrimloft::BuildBoard());
    if (nodes) {
        const std::size_t sectors = lumps[8].data.size() / subs::kSectorSize;
        lumps[5].data.assign(12 * 3, 0);                      // SEGS
        lumps[6].data.assign(4 * 2, 0);                       // SSECTORS
        lumps[7].data.assign(28 * 1, 0);                      // NODES
        lumps[9].data.assign((sectors * sectors + 7) / 8, 0); // REJECT
        lumps[10].data.assign(2 * 4, 0);                      // BLOCKMAP
    }
    lumps.push_back({"GRIMLOFT", Bytes{'b', 'o', 'a', 'r', 'd', '\n'}});
    return lumps;
}

// Where directory entry i of a WAD starts.
std::size_t EntryAt(const Bytes &wad, std::size_t i) {
    return static_cast<std::size_t>(GetLE32(wad, 8)) + 16 * i;
}

TEST(DamageInBoard, NamesWhatIsWrongWithTheFileReadBack) {
    const struct Case {
        const char *what;
        bool nodes; // the board was given nodes, and is checked for them
        std::function<void(Bytes &)> spoil;
        std::string damage; // the start of what is reported; "" for a whole board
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
        {"no board in the lines", false,
         [](Bytes &w) {
             const auto at = static_cast<std::size_t>(GetLE32(w, EntryAt(w, 2)));
             const auto length = static_cast<std::size_t>(GetLE32(w, EntryAt(w, 2) + 4));
             std::memset(w.data() + at, 0, length);
         },
         "grimloft would not take it as a board: "},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::vector<mkgrimloft::Lump> written = Written(c.nodes);
        Bytes wad = wdir::BuildWad(written);
        if (c.spoil) {
            c.spoil(wad);
        }
        WriteFile(dir.file("B.WAD"), wad);
        // A board without nodes checked for them is the case "no nodes".
        const bool checkNodes = c.nodes || !c.spoil;
        const std::string damage =
            mkgrimloft::DamageInBoard(dir.file("B.WAD"), written, checkNodes);
        if (c.damage.empty()) {
            EXPECT_EQ(damage, "");
        } else {
            EXPECT_EQ(damage.rfind(c.damage, 0), 0u) << damage;
        }
    }
}

TEST(DamageInBoard, WantsACountOnTheCountPanelTheBoardRecords) {
    const mkgrimloft::Level level = mkgrimloft::BuildBoard();
    const std::string record = std::string(randomizer::kBoardSignature) + "count panel MAP01 " +
                               std::to_string(level.countPanel) + "\n";
    for (const char *shown : {"GLCNT12", "GLCNT1", "GLCNT35", "GLCNT36", "GLCNT0", "STONE2"}) {
        SCOPED_TRACE(shown);
        mkgrimloft::Level l = level;
        subs::SetName(l.sidedefs[static_cast<std::size_t>(l.countPanel)].middletex, shown);
        std::vector<mkgrimloft::Lump> written = mkgrimloft::MapLumps(l);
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

} // namespace
