// The count panel: what the signature lump records, the deal showing the count on it, the checks
// of a panel gone wrong, and a board without one dealt byte for byte as before.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "mkgrimloft/mkgrimloft.hpp"
#include "randomizer/randomizer.hpp"
#include "support/board_check.hpp"
#include "support/support.hpp"
#include "support/tool_load.hpp"
#include "wdir/wadfile.hpp"

using namespace testsupport;

namespace {

// Held as a std::string so the cases can append lines with +. A count panel line added directly to
// it is expected to be found, so that line must begin at a line's start.
const std::string kSignature = randomizer::kBoardSignature;

// The board as mkgrimloft -bare writes it, with the signature lump's text given.
Bytes BoardWith(const std::string &signature) {
    // The map's lumps go first and the signature last, so signatures of different lengths leave
    // each map lump at the same offset. The comparison on files at the end relies on that.
    std::vector<wdir::Lump> lumps = mkgrimloft::MapLumps(mkgrimloft::BuildBoard());
    lumps.push_back({randomizer::kSignatureLump, Bytes(signature.begin(), signature.end())});
    return MakeWad(lumps);
}

// The panel is a sidedef index that the builder hands out with the level, so the tests follow the
// board if its sidedefs are renumbered.
int Panel() { return mkgrimloft::BuildBoard().countPanel; }

// The line break belongs to the record: the same words without it are a damaged line, as the case
// "a line cut off" shows.
std::string PanelLine(int side) { return "count panel MAP01 " + std::to_string(side) + "\n"; }

// The middle texture of sidedef side in the SIDEDEFS bytes.
std::string MiddleTexture(const Bytes &sidedefs, int side) {
    // Records lie back to back, 30 bytes each, so sidedef 2 begins at byte 60 and its middle
    // texture name lies at a fixed offset from there. The offset counts from the start of the
    // SIDEDEFS lump, not of a file.
    return GetName8(sidedefs,
                    subs::kSidedefSize * static_cast<std::size_t>(side) + subs::kSidedefMiddleTex);
}

// Three results are kept apart: an index from 0 to 32767, -1 when nothing is recorded for this
// map, and kDamagedCountPanel when the line for this map is there but malformed. A written "-1"
// must therefore come out as damaged and not as "no panel".
TEST(CountPanel, TheSignatureLumpRecordsItOnALineOfItsOwnForItsMap) {
    const struct Case {
        const char *what;
        std::string text;
        int panel;
    } cases[] = {
        {"alone", kSignature + "count panel MAP01 793\n", 793},
        {"after the IWAD", kSignature + "iwad /games/doom2.wad\ncount panel MAP01 0\n", 0},
        {"the highest index", kSignature + "count panel MAP01 32767\n", 32767},
        {"an older board", kSignature + "iwad /games/doom2.wad\n", -1},
        {"another map's", kSignature + "count panel E1M1 12\n", -1},
        {"not at a line's start", kSignature + "no count panel MAP01 12\n", -1},
        {"no signature", "count panel MAP01 12\n", -1},
        {"no lump", "", -1},
        {"a line cut off", kSignature + "count panel MAP01 12", randomizer::kDamagedCountPanel},
        {"past 16 bits", kSignature + "count panel MAP01 32768\n", randomizer::kDamagedCountPanel},
        {"negative", kSignature + "count panel MAP01 -1\n", randomizer::kDamagedCountPanel},
        {"no number", kSignature + "count panel MAP01 \n", randomizer::kDamagedCountPanel},
        {"more after it", kSignature + "count panel MAP01 12 x\n", randomizer::kDamagedCountPanel},
    };
    TempDir tmp;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // An empty MAP01 lump will do, because the reading is asked about the signature's text and
        // a map name, not about the map's records.
        std::vector<wdir::Lump> lumps = {{"MAP01", {}}};
        // Empty text stands for a WAD with no signature lump at all, not for a lump of length
        // zero.
        if (!c.text.empty()) {
            lumps.push_back({"GRIMLOFT", Bytes(c.text.begin(), c.text.end())});
        }
        WriteFile(tmp.file("S.WAD"), MakeWad(lumps));
        wdir::WadFile file;
        ASSERT_EQ(file.Open(tmp.file("S.WAD"), wdir::OpenMode::kRead).status, 0);
        EXPECT_EQ(randomizer::RecordedCountPanel(file.Stream(), *file.Dir().Record(), "MAP01"),
                  c.panel);
    }
}

// Gives each test a directory of its own and a single file in it, which a test writes, deals and
// reads back. Deal goes through the whole run, from the argument words to the written file.
class CountPanelRun : public ::testing::Test {
protected:
    TempDir tmp;
    // Initialised from tmp, so tmp has to stay declared above it: members are initialised in the
    // order of their declaration.
    std::string path = tmp.file("P.WAD");
    randomizer::RunSettings settings;

    void SetUp() override {
        // The sync step does nothing and reports 0, so a deal here neither waits for the disk nor
        // fails on it.
        settings.syncFile = [](std::FILE *) { return 0; };
    }
    // Runs grimloft with the words on path, seeded; gives the status.
    int Deal(std::vector<std::string> words, std::uint32_t seed) {
        // The vector becomes an argument list: {"e"} turns into grimloft, e and the path, in the
        // order count then file.
        words.insert(words.begin(), "grimloft");
        words.push_back(path);
        // The pointers refer to the strings inside words, so they are gathered only after the last
        // insertion; adding a word later could move the strings and leave the pointers dangling.
        std::vector<char *> argv;
        for (std::string &w : words) {
            argv.push_back(w.data());
        }
        return randomizer::RunWithSeed(static_cast<int>(argv.size()), argv.data(), seed, settings);
    }
};

TEST_F(CountPanelRun, TheDealShowsTheCountDealtOnThePanelAndTheChecksNameAnyOther) {
    const int panel = Panel();
    const Bytes fresh = BoardWith(kSignature + PanelLine(panel));
    const MapView view = ViewMap(fresh);
    ASSERT_EQ(view.countPanel, panel);
    // An offset into the whole file: the start of the SIDEDEFS lump plus the records before the
    // panel's.
    const std::size_t side = view.sidedefs + subs::kSidedefSize * static_cast<std::size_t>(panel);
    // Before any deal it shows the count grimloft deals without one.
    EXPECT_EQ(GetName8(fresh, side + subs::kSidedefMiddleTex), "GLCNT12");
    // Covers the lowest count, two level words, the highest count and a number above it, which is
    // cut to 35 and must show as 35, not 77.
    for (const auto &[word, count] : std::vector<std::pair<std::string, int>>{
             {"1", 1}, {"e", 8}, {"h", 18}, {"35", 35}, {"77", 35}}) {
        SCOPED_TRACE(word);
        // Starting from the undealt board each time keeps one pass's texture from standing in for
        // the next one's.
        WriteFile(path, fresh);
        ASSERT_EQ(Deal({word}, 41), 0) << randomizer::FirstProblem.text;
        const Bytes dealt = ReadFile(path);
        EXPECT_EQ(GetName8(dealt, side + subs::kSidedefMiddleTex),
                  randomizer::CountPanelTexture(count));
        // Of the panel's sidedef, only the middle texture is the deal's.
        for (std::size_t b = 0; b < subs::kSidedefSize; ++b) {
            // Skips the eight bytes of the middle texture name; the offsets, the other two
            // textures and the sector number must be as they were.
            if (b < subs::kSidedefMiddleTex || b >= subs::kSidedefMiddleTex + 8) {
                EXPECT_EQ(dealt[side + b], fresh[side + b]) << "byte " << b;
            }
        }
        // Unqualified, CheckDeal is the test support's and reads the bytes of a whole file;
        // randomizer::CheckDeal further down takes a map and its sorted tables.
        EXPECT_EQ(CheckDeal(dealt).problems, std::vector<std::string>{});
    }
    // Another count on the panel: both the independent reading and the tool's own check say so.
    Bytes wrong = ReadFile(path);
    // The file still holds the loop's last deal, "77" cut to 35. In GLCNT35 the letters take bytes
    // 0 to 4, the 3 is byte 5 and the 5 is byte 6, so this changes the units digit alone.
    wrong[side + subs::kSidedefMiddleTex + 6] = '4'; // GLCNT35 -> GLCNT34
    EXPECT_EQ(CheckDeal(wrong).problems,
              std::vector<std::string>{"the count panel shows GLCNT34 for 35 hazards"});
    // Each lump is cut out of the file by its offset and its record count times the record size.
    // The casts to long are there because iterator arithmetic is signed.
    const Bytes sidedefs(
        wrong.begin() + static_cast<long>(view.sidedefs),
        wrong.begin() + static_cast<long>(view.sidedefs + subs::kSidedefSize * view.nsidedefs));
    randomizer::MapLumps map = testsupport::LumpsOf(
        Bytes(wrong.begin() + static_cast<long>(view.vertexes),
              wrong.begin() + static_cast<long>(view.vertexes + 4 * view.nvertexes)),
        Bytes(wrong.begin() + static_cast<long>(view.linedefs),
              wrong.begin() + static_cast<long>(view.linedefs + 14 * view.nlinedefs)),
        sidedefs,
        Bytes(wrong.begin() + static_cast<long>(view.sectors),
              wrong.begin() + static_cast<long>(view.sectors + 26 * view.nsectors)),
        Bytes(wrong.begin() + static_cast<long>(view.things),
              wrong.begin() + static_cast<long>(view.things + 10 * view.nthings)));
    // The five lumps say nothing of the panel, whose index is recorded in the signature, so it has
    // to be set by hand for the check to look at it.
    map.countPanel = panel;
    const auto board = randomizer::AnalyseBoard(map);
    ASSERT_TRUE(board.ok()) << board.problem.text;
    const randomizer::DealCheck check = randomizer::CheckDeal(map, board.value);
    // Fatal, because the lines below read faults[0]. It also shows that the changed digit upsets
    // no other rule of the deal.
    ASSERT_EQ(check.faults.size(), 1u);
    EXPECT_EQ(check.faults[0].text, "the count panel, sidedef " + std::to_string(panel) +
                                        ", shows GLCNT34 where the 35 Cyberdemons dealt need "
                                        "GLCNT35");
    EXPECT_FALSE(check.faults[0].layout) << "a new deal mends it";
}

TEST_F(CountPanelRun, APanelRecordedOutsideTheMapIsRefusedAndNothingWritten) {
    // Needed only for its number of sidedefs. Valid indices end one below that number, so the
    // number itself is the first index outside the map.
    const randomizer::MapLumps map = MapOf(mkgrimloft::BuildBoard());
    const struct Case {
        std::string line, says;
    } cases[] = {
        {PanelLine(static_cast<int>(map.NumSidedefs)),
         "the GRIMLOFT lump records sidedef " + std::to_string(map.NumSidedefs) +
             " as the count panel, but the map has " + std::to_string(map.NumSidedefs) +
             " sidedefs"},
        {"count panel MAP01 7x\n", "the GRIMLOFT lump's count panel line names no sidedef"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        const Bytes board = BoardWith(kSignature + c.line);
        WriteFile(path, board);
        EXPECT_EQ(Deal({"m"}, 3), randomizer::kNotABoard);
        EXPECT_NE(randomizer::FirstProblem.text.find(c.says), std::string::npos)
            << randomizer::FirstProblem.text;
        // The refusal must come before any writing, so the file is compared whole and not just its
        // map.
        EXPECT_EQ(ReadFile(path), board);
    }
}

// A board made before the count panel, whose signature records none, is dealt exactly as the
// deal's steps always dealt it: for every seed, at every count, the same bytes, and the same as
// the board with a panel but for the panel's middle texture.
TEST(CountPanel, ABoardWithoutOneDealsTheSameBytesForEverySeed) {
    const mkgrimloft::Level level = mkgrimloft::BuildBoard();
    const int panel = level.countPanel;
    ASSERT_GE(panel, 0);
    LoadIntoTool(level);
    ASSERT_EQ(randomizer::AnalyseBoard(), randomizer::kOk) << randomizer::FirstProblem.text;
    // Three copies of the same analysed map, taken before any deal, so that later differences can
    // only come from the panel's index or from the way the deal is run.
    randomizer::MapLumps old = randomizer::CurrentMap, withPanel = old, steps = old;
    withPanel.countPanel = panel;
    // The texture before any deal; on the board without a panel it has to survive every one of
    // them.
    const std::string undealt = MiddleTexture(old.Sidedefs, panel);
    const std::size_t field =
        subs::kSidedefSize * static_cast<std::size_t>(panel) + subs::kSidedefMiddleTex;
    int mismatches = 0;
    // Goes through the 32768 seeds from 0 to 0x7FFF, but gives up after five mismatches so that a
    // broken deal does not flood the output. The maps are not reset between seeds, so each deal
    // works on what the one before left.
    for (std::uint32_t seed = 0; seed <= 0x7FFF && mismatches < 5; ++seed) {
        // Ties the count to the seed: seed 0 deals 1 hazard, seed 1 deals 2, and after kMaxCybers
        // the count starts at 1 again.
        randomizer::NCybers = 1 + static_cast<int>(seed % randomizer::kMaxCybers);
        // The run's deal on each board, and the deal's six steps alone on the old one.
        for (randomizer::MapLumps *map : {&old, &withPanel}) {
            // The deal works on CurrentMap, so the map is swapped in and, after the deal, swapped
            // out again. This copies no lumps and gives the loaded map back its place.
            std::swap(randomizer::CurrentMap, *map);
            randomizer::SeedRandom(seed);
            randomizer::RandomizeGrimloft();
            std::swap(randomizer::CurrentMap, *map);
        }
        std::swap(randomizer::CurrentMap, steps);
        // The same seed is set again before each deal; otherwise the steps would draw on from
        // where the previous deal stopped and place other hazards.
        randomizer::SeedRandom(seed);
        randomizer::GenerateNCybers();
        randomizer::CountCybers();
        randomizer::SetInnerLinesTextures();
        randomizer::SetInnerSectorTags();
        randomizer::SetTeleportLines();
        randomizer::SetThings();
        std::swap(randomizer::CurrentMap, steps);

        // The panel board's sidedefs with the panel's eight texture bytes taken from the old
        // board. If the texture is the only difference, the result equals the old board's
        // sidedefs.
        Bytes panelless = withPanel.Sidedefs;
        std::copy_n(old.Sidedefs.begin() + static_cast<long>(field), 8,
                    panelless.begin() + static_cast<long>(field));
        // Asks in turn that the old board equals the steps alone, that the panel board equals the
        // old one outside the texture, that the old texture is untouched, and that the panel shows
        // the count dealt.
        const bool same = old.Vertices == steps.Vertices && old.Linedefs == steps.Linedefs &&
                          old.Sidedefs == steps.Sidedefs && old.Sectors == steps.Sectors &&
                          old.Things == steps.Things && withPanel.Vertices == old.Vertices &&
                          withPanel.Linedefs == old.Linedefs && panelless == old.Sidedefs &&
                          withPanel.Sectors == old.Sectors && withPanel.Things == old.Things &&
                          MiddleTexture(old.Sidedefs, panel) == undealt &&
                          MiddleTexture(withPanel.Sidedefs, panel) ==
                              randomizer::CountPanelTexture(randomizer::NCybers);
        if (!same) {
            ++mismatches;
            ADD_FAILURE() << "seed " << seed << ", " << randomizer::NCybers << " hazards";
        }
    }
    EXPECT_EQ(mismatches, 0);
}

// The same through the whole run on files: a board whose signature has no panel line and one
// whose has, dealt with the same seeds, differ in their map lumps at the panel's texture alone.
TEST_F(CountPanelRun, OnFilesTheOnlyDifferenceIsThePanelsTexture) {
    const int panel = Panel();
    const Bytes oldBoard = BoardWith(kSignature),
                newBoard = BoardWith(kSignature + PanelLine(panel));
    const MapView view = ViewMap(oldBoard);
    // Makes sure the board really has no recorded panel; otherwise the two files would not differ
    // in the way tested here.
    ASSERT_EQ(view.countPanel, -1);
    // The map's lumps lie between the header and the signature lump, at the same offsets in
    // both.
    const std::size_t mapEnd =
        std::max({view.vertexes + 4 * view.nvertexes, view.linedefs + 14 * view.nlinedefs,
                  view.sidedefs + 30 * view.nsidedefs, view.sectors + 26 * view.nsectors,
                  view.things + 10 * view.nthings});
    const std::size_t field = view.sidedefs + subs::kSidedefSize * static_cast<std::size_t>(panel) +
                              subs::kSidedefMiddleTex;
    for (const char *level : {"e", "m", "h", "1", "35"}) {
        // 0 and 32767 are the ends of the seed range that the test above goes through.
        for (std::uint32_t seed : {0u, 1u, 777u, 32767u}) {
            SCOPED_TRACE(std::string(level) + " seed " + std::to_string(seed));
            WriteFile(path, oldBoard);
            ASSERT_EQ(Deal({level}, seed), 0) << randomizer::FirstProblem.text;
            const Bytes a = ReadFile(path);
            WriteFile(path, newBoard);
            ASSERT_EQ(Deal({level}, seed), 0) << randomizer::FirstProblem.text;
            const Bytes b = ReadFile(path);
            ASSERT_GE(a.size(), mapEnd);
            // The deal must have changed something, or the comparison below would only compare two
            // undealt boards.
            EXPECT_NE(a, oldBoard);
            ASSERT_NE(a, b);
            std::vector<std::size_t> differ;
            // The header is left out because it holds the directory's offset, which can move with
            // the length of the signature lump.
            for (std::size_t i = wdir::kHeaderSize; i < mapEnd; ++i) {
                if (a[i] != b[i]) {
                    differ.push_back(i);
                }
            }
            // Collecting the offsets first lets each stray byte be reported by its own position.
            for (std::size_t i : differ) {
                EXPECT_TRUE(i >= field && i < field + 8) << "byte " << i;
            }
            EXPECT_EQ(GetName8(a, field), "GLCNT12") << "the old board's panel was written";
        }
    }
}

} // namespace
