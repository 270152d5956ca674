// wadinfo -board: a board WAD's maps drawn square by square, as grimloft reads them.
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "randomizer/randomizer.hpp"
#include "subs/names.hpp"
#include "subs/options.hpp"
#include "wadinfo/mappers.hpp"
#include "wadinfo/wadinfo.hpp"
#include "wdir/classify.hpp"
#include "wdir/wadfile.hpp"

namespace wadinfo {

namespace {

// What a square's number texture says: its digit, '-' for the hazard texture, '?' for any
// other texture, or a blank for a square without inner lines.
char TextureMark(const randomizer::MapLumps &lumps, const randomizer::BoardTables &board, int c,
                 int r) {
    if (board.NInnerLines[r][c] == 0) {
        return ' ';
    }
    const auto line = static_cast<std::size_t>(board.InnerLines[r][c][0]);
    const randomizer::MapLinedef l = randomizer::LoadLinedef(lumps.Linedefs, line);
    const randomizer::MapSidedef s =
        randomizer::LoadSidedef(lumps.Sidedefs, static_cast<std::size_t>(l.rightside));
    const char *t = s.middletex;
    if (t[0] == 'N' && t[1] >= '0' && t[1] <= '9' && t[2] == '\0') {
        return t[1];
    }
    return t[0] == '-' && t[1] == '\0' ? '-' : '?';
}

// The grid of the analysed map, the line on its numbers, then a line for each way the deal is
// not whole (check); false when there is one.
bool PrintBoard(const char *map, const randomizer::MapLumps &lumps,
                const randomizer::BoardTables &board, const randomizer::DealCheck &check) {
    using randomizer::kBoardSize;
    std::string disagree;
    int ndisagree = 0;
    // One character and a space per square, and rows and columns labelled by one digit.
    static_assert(kBoardSize <= 10, "the drawing labels rows and columns by one digit: kBoardSize");
    const std::string frame = "    +" + std::string(2 * kBoardSize + 1, '-') + "+\n";
    std::printf("%s board, north at the top ('*' a Cyberdemon):\n", map);
    std::printf("%s", frame.c_str());
    for (int r = kBoardSize - 1; r >= 0; --r) {
        std::printf("  %d |", r);
        for (int c = 0; c < kBoardSize; ++c) {
            const bool hazard =
                randomizer::IsInnerPos(c, r) != 0 &&
                randomizer::LoadThing(lumps.Things, static_cast<std::size_t>(board.TheThing[r][c]))
                        .type == randomizer::kCyberdemon;
            std::printf(" %c", hazard ? '*' : TextureMark(lumps, board, c, r));
            if (check.wrongNumber[r][c]) {
                disagree += (ndisagree++ == 0 ? " " : ", ") + std::string("(") + std::to_string(c) +
                            ", " + std::to_string(r) + ")";
            }
        }
        std::printf(" |\n");
    }
    std::printf("%s", frame.c_str());
    std::printf("     ");
    for (int c = 0; c < kBoardSize; ++c) {
        std::printf(" %d", c);
    }
    std::printf("\n");
    const int hazards = check.hazards;
    const char *hazardWord = hazards == 1 ? "hazard" : "hazards";
    if (ndisagree == 0) {
        std::printf("%s: %d %s; every number agrees with the hazards around its square\n", map,
                    hazards, hazardWord);
    } else if (ndisagree == 1) {
        std::printf("%s: %d %s; 1 square disagrees with the hazards around it:%s\n", map, hazards,
                    hazardWord, disagree.c_str());
    } else {
        std::printf("%s: %d %s; %d squares disagree with the hazards around them:%s\n", map,
                    hazards, hazardWord, ndisagree, disagree.c_str());
    }
    for (const randomizer::DealFault &f : check.faults) {
        std::printf("%s: %s\n", map, f.text.c_str());
    }
    if (!check.faults.empty()) {
        std::printf("%s: not a whole deal: %zu %s\n", map, check.faults.size(),
                    check.faults.size() == 1 ? "fault" : "faults");
        return false;
    }
    if (hazards == 0) {
        std::printf("%s: a whole board with no hazard dealt\n", map);
    } else {
        std::printf("%s: a whole deal: every vault's sectors, teleport line and thing agree with "
                    "the %d %s, the chain leads from the first through each to the end room, "
                    "and the exit gate stands closed\n",
                    map, hazards, hazardWord);
    }
    return true;
}

// The one line on standard error for a deal that is not whole, after the listing that names
// its faults: whether a new deal mends it.
void ReportNotWhole(const std::string &path, const std::string &map,
                    const randomizer::DealCheck &check) {
    std::size_t layout = 0;
    for (const randomizer::DealFault &f : check.faults) {
        layout += f.layout ? 1 : 0;
    }
    const std::size_t n = check.faults.size();
    std::fflush(stdout);
    if (layout == 0) {
        std::fprintf(stderr,
                     "wadinfo: %s: %s: not a whole deal (%zu %s); a new deal with grimloft "
                     "writes every dealt field again\n",
                     path.c_str(), map.c_str(), n, n == 1 ? "fault" : "faults");
    } else {
        std::fprintf(stderr,
                     "wadinfo: %s: %s: not a whole deal (%zu %s, %zu in the board's own layout, "
                     "which no deal mends)\n",
                     path.c_str(), map.c_str(), n, n == 1 ? "fault" : "faults", layout);
    }
}

} // namespace

std::vector<std::string> BoardMarks(const wdir::WadFile &file, int marker) {
    const std::string &path = file.Path();
    const wdir::WadDir &dir = *file.Dir().Record();
    const std::string map = subs::Str8(dir.dirp[marker].name);
    const auto loaded = randomizer::LoadMapLumps(file.Stream(), file.Header(), dir, marker,
                                                 path.c_str(), map.c_str());
    const randomizer::MapLumps &lumps = loaded.value.lumps;
    // A map whose lumps could not be loaded is not analysed.
    const auto analysed = loaded.ok() ? randomizer::AnalyseBoard(lumps)
                                      : randomizer::Found<randomizer::BoardTables>{};
    const randomizer::BoardTables &board = analysed.value;
    std::vector<std::string> marks;
    if (loaded.ok() && analysed.ok()) {
        for (int r = 0; r < randomizer::kBoardSize; ++r) {
            std::string row;
            for (int c = 0; c < randomizer::kBoardSize; ++c) {
                const bool hazard =
                    randomizer::IsInnerPos(c, r) != 0 &&
                    randomizer::LoadThing(lumps.Things,
                                          static_cast<std::size_t>(board.TheThing[r][c]))
                            .type == randomizer::kCyberdemon;
                row += hazard ? '*' : TextureMark(lumps, board, c, r);
            }
            marks.push_back(row);
        }
    }
    return marks;
}

int PrintBoards(const wdir::WadFile &file) {
    const std::string &path = file.Path();
    const wdir::WadDir &dir = *file.Dir().Record();
    int status = subs::kExitOk;
    // Indexed once: each map's lumps are then checked against every entry in logarithmic time.
    const randomizer::ByteExtents extents = randomizer::IndexExtents(dir);
    for (int i = 0; i < dir.nentries; ++i) {
        if (wdir::IsMapName(&dir.dirp[i]) == 0) {
            continue;
        }
        const std::string map = subs::Str8(dir.dirp[i].name);
        const auto loaded = randomizer::LoadMapLumps(file.Stream(), file.Header(), dir, i,
                                                     path.c_str(), map.c_str(), &extents);
        const randomizer::MapLumps &lumps = loaded.value.lumps;
        // A map whose lumps could not be loaded is not analysed.
        const auto analysed = loaded.ok() ? randomizer::AnalyseBoard(lumps)
                                          : randomizer::Found<randomizer::BoardTables>{};
        if (!loaded.ok() || !analysed.ok()) {
            std::printf("%s: not a board level: %s\n", map.c_str(),
                        (loaded.ok() ? analysed.problem : loaded.problem).detail.c_str());
        } else {
            const randomizer::DealCheck check = randomizer::CheckDeal(lumps, analysed.value);
            if (!PrintBoard(map.c_str(), lumps, analysed.value, check)) {
                ReportNotWhole(path, map, check);
                status = kExitNotWhole;
            }
        }
    }
    return status;
}

} // namespace wadinfo
