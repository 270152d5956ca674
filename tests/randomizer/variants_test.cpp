// The tool on the board's variants: what node builders and other tools leave in real WADs.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <vector>

#include "mkgrimloft/mkgrimloft.hpp"
#include "randomizer/randomizer.hpp"
#include "support/board_check.hpp"
#include "support/support.hpp"
#include "wdir/writer.hpp"

using namespace testsupport;

namespace {

class Variants : public ::testing::Test {
protected:
    // Must stay declared before path, whose initialiser calls it: members are initialised in the
    // order of their declaration.
    TempDir tmp;
    std::string path = tmp.file("V.WAD");

    void SetUp() override {
        // Reports success without flushing; the deal still reaches the file, which the tests read
        // back.
        settings.syncFile = [](std::FILE *) { return 0; };
    }
    randomizer::RunSettings settings;
    // Runs the tool in this process, so its tables and FirstProblem can be inspected after the
    // call. The arguments are copied into local strings because argv needs writable characters.
    // The fixed default seed makes each deal repeatable.
    int Deal(const std::string &count, const std::string &map = "MAP01", std::uint32_t seed = 3) {
        std::string prog = "grimloft", c = count, w = path, m = map;
        char *argv[] = {prog.data(), c.data(), w.data(), m.data(), nullptr};
        return randomizer::RunWithSeed(4, argv, seed, settings);
    }
};

// The tool's tables for a square against the independent, literal reading of the same file.
void ExpectTablesMatchReference(const Bytes &wad, const std::string &map = "MAP01") {
    // The randomizer's tables are globals left by the last run, so call this after a successful
    // Deal on the same WAD and before the next one.
    const MapView ref = ViewMap(wad, map);
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 8; ++c) {
            SCOPED_TRACE(testing::Message() << "square (" << c << ", " << r << ")");
            const SquareParts &s = ref.squares[r][c];
            // The counts are asserted before the lists are compared, since the loop below indexes
            // the table by the reference's length. A failed assertion leaves this function, not
            // the calling test.
            ASSERT_EQ(randomizer::NInnerLines[r][c], static_cast<int>(s.innerLines.size()));
            for (std::size_t k = 0; k < s.innerLines.size(); ++k) {
                EXPECT_EQ(randomizer::InnerLines[r][c][k], s.innerLines[k]);
            }
            ASSERT_EQ(randomizer::NMiddleLines[r][c], static_cast<int>(s.middleLines.size()));
            for (std::size_t k = 0; k < s.middleLines.size(); ++k) {
                EXPECT_EQ(randomizer::MiddleLines[r][c][k], s.middleLines[k]);
            }
            // A negative line number means the reference found no teleport line in this square,
            // and the table's entry is then not compared.
            if (s.teleportLine >= 0) {
                EXPECT_EQ(randomizer::TeleportLine[r][c], s.teleportLine);
            }
            EXPECT_EQ(randomizer::InnerSector[r][c], s.innerSector);
            // The door sector is compared just where the square has middle lines.
            if (!s.middleLines.empty()) {
                EXPECT_EQ(randomizer::DoorSector[r][c], s.doorSector);
            }
            EXPECT_EQ(randomizer::TheThing[r][c], s.thing);
        }
    }
}

TEST_F(Variants, BuilderOptionsChangeNoSquareAndDealCleanly) {
    struct Case {
        const char *what;
        mkgrimloft::BoardOptions options;
    } cases[] = {
        {"plain", {}},
        {"stray vertices", {true, false, false, 0}},
        {"lines crossing square edges", {false, true, false, 0}},
        {"vertices on square edges", {false, false, true, 0}},
        {"30000 extra lines", {false, false, false, 30000}},
        {"everything", {true, true, true, 2000}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The board is built with the case's extras, split into map lumps and packed into a WAD
        // held in memory, which serves both as the input file and as the reference.
        const Bytes fresh = wdir::BuildWad(mkgrimloft::MapLumps(mkgrimloft::BuildBoard(c.options)));
        WriteFile(path, fresh);
        ASSERT_EQ(Deal("h"), 0) << randomizer::FirstProblem.text;
        // The reference reads the WAD as it was before the deal, the same bytes the tool built its
        // tables from.
        ExpectTablesMatchReference(fresh);
        const DealReport rep = CheckDeal(ReadFile(path));
        // Count "h" stands for 18 hazards; the "e" deal further down expects 8.
        EXPECT_EQ(rep.hazards, 18);
        EXPECT_TRUE(rep.problems.empty()) << rep.problems.front();
    }
}

// Without options this is the plain board, so a second BuildBoard call gives the same record
// counts to compare with.
std::vector<mkgrimloft::Lump> BoardLumps(const std::string &marker = "MAP01") {
    return mkgrimloft::MapLumps(mkgrimloft::BuildBoard(), marker);
}

// Deal asks for MAP01 while the marker is map01, so the lookup has to ignore case.
TEST_F(Variants, LowerCaseNamesMapNotFirstAndTrailingPartialRecords) {
    // Two unrelated lumps go in front, so the map's data does not start right after the header.
    std::vector<mkgrimloft::Lump> lumps = {{"PLAYPAL", Bytes(768, 7)}, {"DEMO1", Bytes(20, 1)}};
    std::vector<mkgrimloft::Lump> map = BoardLumps("map01");
    for (mkgrimloft::Lump &l : map) {
        for (char &ch : l.name) {
            // The cast to unsigned char is needed because tolower is undefined for negative values
            // other than EOF.
            ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        }
    }
    // Bytes short of a whole record at the end of each of the five lumps.
    const std::size_t extra[] = {0, 5, 13, 29, 3, 0, 0, 0, 25, 0, 0};
    // The additions follow the order of a map's lumps after the marker, and each is shorter than
    // one record: linedefs take 14 bytes and get 13 more, sectors take 26 and get 25. The fill
    // byte differs from lump to lump.
    for (std::size_t i = 0; i < map.size(); ++i) {
        map[i].data.insert(map[i].data.end(), extra[i], static_cast<std::uint8_t>(0xA0 + i));
    }
    lumps.insert(lumps.end(), map.begin(), map.end());
    const Bytes fresh = wdir::BuildWad(lumps);
    WriteFile(path, fresh);
    ASSERT_EQ(Deal("e"), 0) << randomizer::FirstProblem.text;
    const mkgrimloft::Level board = mkgrimloft::BuildBoard();
    // The counts must be those of whole records; a leftover tail rounded up would show here as one
    // too many.
    EXPECT_EQ(randomizer::NumThings, board.things.size());
    EXPECT_EQ(randomizer::NumLinedefs, board.linedefs.size());
    EXPECT_EQ(randomizer::NumSidedefs, board.sidedefs.size());
    EXPECT_EQ(randomizer::NumSectors, board.sectors.size());
    const Bytes dealt = ReadFile(path);
    const DealReport rep = CheckDeal(dealt);
    EXPECT_EQ(rep.hazards, 8);
    EXPECT_TRUE(rep.problems.empty());
    // These are the offsets a deal may change. Every other byte has to survive, including the
    // lumps in front and the partial records.
    const std::set<std::size_t> fields = DealFields(fresh);
    for (std::size_t i = 0; i < fresh.size(); ++i) {
        if (fields.count(i) == 0) {
            ASSERT_EQ(dealt[i], fresh[i]) << "byte " << i;
        }
    }
}

// The wanted name is matched on its first five characters, so MAP02XYZ finds MAP02, and of two
// maps with the same name the earlier one is dealt.
TEST_F(Variants, OnlyTheNamedMapIsDealtAndOnlyTheFirstOfTwoAlike) {
    struct Case {
        const char *what, *first, *second, *dealt;
    } cases[] = {
        {"second map by name", "MAP01", "MAP02", "map02"},
        {"two maps named alike", "MAP01", "MAP01", "MAP01"},
        {"five characters count", "MAP01", "MAP02", "MAP02XYZ"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<mkgrimloft::Lump> lumps = BoardLumps(c.first);
        const std::vector<mkgrimloft::Lump> second = BoardLumps(c.second);
        lumps.insert(lumps.end(), second.begin(), second.end());
        const Bytes fresh = wdir::BuildWad(lumps);
        WriteFile(path, fresh);
        ASSERT_EQ(Deal("m", c.dealt), 0) << randomizer::FirstProblem.text;
        const Bytes dealt = ReadFile(path);
        // The lumps of the first map lie before those of the second: find where the change is.
        const std::size_t secondStart = 12 + [&] {
            // The second map starts after the 12-byte header and the first map's 11 lumps, its
            // marker and ten data lumps.
            std::size_t n = 0;
            for (std::size_t i = 0; i < 11; ++i) {
                n += lumps[i].data.size();
            }
            return n;
        }();
        // This comparison is case-sensitive, which does no harm: map02 differs from MAP01 either
        // way, so the change is expected in the second map.
        const bool dealtFirst = std::strncmp(c.dealt, c.first, 5) == 0;
        std::size_t changedFirst = 0, changedSecond = 0;
        for (std::size_t i = 0; i < fresh.size(); ++i) {
            if (dealt[i] != fresh[i]) {
                (i < secondStart ? changedFirst : changedSecond) += 1;
            }
        }
        // Each check works in both directions: the chosen map must have changed and the other must
        // not have changed by a single byte.
        EXPECT_EQ(changedFirst > 0, dealtFirst);
        EXPECT_EQ(changedSecond > 0, !dealtFirst);
    }
}

} // namespace
