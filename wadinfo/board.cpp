// wadinfo -board: a board WAD's maps drawn square by square, as grimloft reads them.
#include <cstdio>
#include <string>
#include <vector>

#include "global/global.hpp"
#include "randomizer/randomizer.hpp"
#include "wadinfo/wadinfo.hpp"
#include "wdir/wdir.hpp"

namespace wadinfo {

namespace {

// What a square's number texture says: its digit, '-' for the hazard texture, '?' for any
// other texture, or a blank for a square without inner lines.
char TextureMark(int c, int r) {
    if (randomizer::NInnerLines[r][c] == 0) {
        return ' ';
    }
    const auto line = static_cast<std::size_t>(randomizer::InnerLines[r][c][0]);
    const randomizer::MapLinedef l = randomizer::LoadLinedef(randomizer::Linedefs, line);
    const randomizer::MapSidedef s =
        randomizer::LoadSidedef(randomizer::Sidedefs, static_cast<std::size_t>(l.rightside));
    const char *t = s.middletex;
    if (t[0] == 'N' && t[1] >= '0' && t[1] <= '9' && t[2] == '\0') {
        return t[1];
    }
    return t[0] == '-' && t[1] == '\0' ? '-' : '?';
}

void PrintBoard(const char *map) {
    using randomizer::kBoardSize;
    bool hazard[kBoardSize][kBoardSize] = {};
    int hazards = 0;
    for (int r = randomizer::kFieldFirst; r <= randomizer::kFieldLast; ++r) {
        for (int c = randomizer::kFieldFirst; c <= randomizer::kFieldLast; ++c) {
            const auto thing = static_cast<std::size_t>(randomizer::TheThing[r][c]);
            hazard[r][c] =
                randomizer::LoadThing(randomizer::Things, thing).type == randomizer::kCyberdemon;
            hazards += hazard[r][c] ? 1 : 0;
        }
    }
    std::string disagree;
    int ndisagree = 0;
    std::printf("%s board, north at the top ('*' a Cyberdemon):\n", map);
    std::printf("    +-----------------+\n");
    for (int r = kBoardSize - 1; r >= 0; --r) {
        std::printf("  %d |", r);
        for (int c = 0; c < kBoardSize; ++c) {
            const char texture = TextureMark(c, r);
            std::printf(" %c", hazard[r][c] ? '*' : texture);
            int around = 0;
            for (int dr = -1; dr <= 1; ++dr) {
                for (int dc = -1; dc <= 1; ++dc) {
                    const int rr = r + dr, cc = c + dc;
                    if ((dr != 0 || dc != 0) && rr >= 0 && rr < kBoardSize && cc >= 0 &&
                        cc < kBoardSize && hazard[rr][cc]) {
                        ++around;
                    }
                }
            }
            const char want = hazard[r][c] ? '-' : static_cast<char>('0' + around);
            if (texture != ' ' && texture != want) {
                disagree += (ndisagree++ == 0 ? " " : ", ") + std::string("(") + std::to_string(c) +
                            ", " + std::to_string(r) + ")";
            }
        }
        std::printf(" |\n");
    }
    std::printf("    +-----------------+\n");
    std::printf("      0 1 2 3 4 5 6 7\n");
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
}

} // namespace

void PrintBoards(const std::string &path) {
    // Indexed once: each map's lumps are then checked against every entry in logarithmic time.
    const randomizer::ByteExtents extents = randomizer::IndexExtents(global::pdir);
    for (int i = 0; i < global::pdir.nentries; ++i) {
        if (wdir::IsMapName(&global::pdir.dirp[i]) == 0) {
            continue;
        }
        const std::string map = subs::Str8(global::pdir.dirp[i].name);
        randomizer::ForgetMap();
        randomizer::LoadMapLumps(global::pst, global::phdr, global::pdir, i, path.c_str(),
                                 map.c_str(), &extents);
        if (randomizer::AnalyseBoard() != randomizer::kOk) {
            std::printf("%s: not a board level: %s\n", map.c_str(),
                        randomizer::FirstProblem.detail.c_str());
        } else {
            PrintBoard(map.c_str());
        }
    }
    randomizer::ForgetMap();
}

} // namespace wadinfo
