// The checks of the loaded map before a deal: sound records and squares the deal can use.
#include <string>
#include <vector>

#include "randomizer/board.hpp"
#include "randomizer/board_format.hpp"
#include "randomizer/checks.hpp"
#include "randomizer/deal.hpp"
#include "randomizer/problem.hpp"
#include "randomizer/records.hpp"
#include "randomizer/report.hpp"
#include "randomizer/signature.hpp"

namespace randomizer {

namespace {

using detail::Format;

// The checks of one map and its tables; each stops at the first problem it records.
struct Checks {
    const MapLumps &map;
    const BoardTables &board;
    Naming names;
    Problem problem; // the first one found

    bool Failed() const { return problem.status != kOk; }
    void Fail(const std::string &text) {
        if (!Failed()) {
            problem = detail::MapProblem(names, kNotABoard, text);
        }
    }

    bool ValidSide(int side) const {
        return side >= 0 && static_cast<unsigned>(side) < map.NumSidedefs;
    }

    // Tags that the deal writes onto inner sectors: a door with one of them could be mistaken for
    // an inner sector on the next run.
    static bool DealtTag(int tag) {
        return tag == 0 || (tag >= kFirstHazardTag && tag <= kLastHazardTag);
    }

    void CheckRecords() {
        // The counts in locals: this loop runs for every line of the map.
        const unsigned nvertices = map.NumVertices, nsidedefs = map.NumSidedefs;
        for (unsigned i = 0; i < map.NumLinedefs; ++i) {
            const MapLinedef l = LoadLinedef(map.Linedefs, i);
            for (int v : {l.startvertex, l.endvertex}) {
                if (v < 0 || static_cast<unsigned>(v) >= nvertices) {
                    Fail(Format("linedef %u refers to vertex %d, but the map has %u vertices", i, v,
                                map.NumVertices));
                    return;
                }
            }
            for (int s : {l.rightside, l.leftside}) {
                if (s != -1 && (s < 0 || static_cast<unsigned>(s) >= nsidedefs)) {
                    Fail(Format("linedef %u refers to sidedef %d, but the map has %u sidedefs", i,
                                s, map.NumSidedefs));
                    return;
                }
            }
        }
    }

    // The deal writes the count into the panel the signature lump names: it must be a sidedef
    // of this map.
    void CheckCountPanel() {
        if (map.countPanel == kDamagedCountPanel) {
            Fail(Format("the %s lump's count panel line names no sidedef (its "
                        "number is not 0 to 32767); make the board again with "
                        "mkgrimloft",
                        kSignatureLump));
        } else if (map.countPanel >= 0 && !ValidSide(map.countPanel)) {
            Fail(Format("the %s lump records sidedef %d as the count panel, but the map has %u "
                        "sidedefs; make the board again with mkgrimloft",
                        kSignatureLump, map.countPanel, map.NumSidedefs));
        }
    }

    void CheckSquare(int c, int r) {
        const auto square = [&](const std::string &text) {
            Fail(Format("square (%d, %d) ", c, r) + text);
        };
        if (board.NInnerLines[r][c] > kMaxSquareLines) {
            square(Format("has %d inner lines; a square holds at most %d", board.NInnerLines[r][c],
                          kMaxSquareLines));
            return;
        }
        for (int k = 0; k < board.NInnerLines[r][c]; ++k) {
            const MapLinedef l =
                LoadLinedef(map.Linedefs, static_cast<std::size_t>(board.InnerLines[r][c][k]));
            if (!ValidSide(l.rightside) || !ValidSide(l.leftside)) {
                square(Format("has inner line %d without %s sidedef, which must carry its number",
                              board.InnerLines[r][c][k],
                              ValidSide(l.rightside) ? "a left" : "a right"));
                return;
            }
        }
        if (board.NMiddleLines[r][c] > kMaxSquareLines) {
            square(Format("has %d middle lines; a square holds at most %d",
                          board.NMiddleLines[r][c], kMaxSquareLines));
            return;
        }
        if (IsInnerPos(c, r) == 0) {
            return;
        }
        if (board.NTeleportLines[r][c] == 0) {
            square(
                Format("has no teleport line (special %d or %d)", kTeleportSpecial, kExitSpecial));
            return;
        }
        if (board.NMiddleLines[r][c] == 0) {
            square(Format("has no middle line (special %d)", kMiddleSpecial));
            return;
        }
        for (int k = 0; k < board.NMiddleLines[r][c]; ++k) {
            const int line = board.MiddleLines[r][c][k];
            if (!ValidSide(LoadLinedef(map.Linedefs, static_cast<std::size_t>(line)).leftside)) {
                square(
                    Format("has middle line %d without a left sidedef for its inner sector", line));
                return;
            }
        }
        if (board.InnerSector[r][c] < 0 ||
            static_cast<unsigned>(board.InnerSector[r][c]) >= map.NumSectors) {
            square(Format("has inner sector %d, but the map has %u sectors",
                          board.InnerSector[r][c], map.NumSectors));
            return;
        }
        const int first = board.MiddleLines[r][c][0];
        const int tag = LoadLinedef(map.Linedefs, static_cast<std::size_t>(first)).tag;
        if (DealtTag(tag)) {
            square(
                Format("has middle line %d with tag %d, a tag the deal writes onto inner sectors; "
                       "give its door sector another tag",
                       first, tag));
            return;
        }
        if (board.DoorSector[r][c] < 0) {
            square(Format("has no door sector: no sector has the tag %d of its middle line %d", tag,
                          first));
            return;
        }
        if (board.DoorSector[r][c] == board.InnerSector[r][c]) {
            square(Format("has sector %d as both its inner sector and its door sector",
                          board.DoorSector[r][c]));
            return;
        }
        if (board.TheThing[r][c] < 0) {
            square("has no thing (a thing other than a teleport destination or deathmatch start)");
        } else if (board.NThings[r][c] > 1) {
            // Only the last becomes the hazard or the bonus: the others would stay in the vault
            // as they are, a lamp beside a Cyberdemon or a second bonus.
            square(Format("holds %d things; a deal would make the last a Cyberdemon",
                          board.NThings[r][c]));
        }
    }

    // The deal writes a tag onto each inner sector and a floor onto each door sector: a sector that
    // two squares use, or one square as its inner and another as its door sector, would keep only
    // the last square's values and break the deal of the other.
    void CheckDistinctSectors() {
        // 2 * (kBoardSize * row + column), + 1 for a door sector
        std::vector<int> user(map.NumSectors, -1);
        for (int r = kFieldFirst; r <= kFieldLast; ++r) {
            for (int c = kFieldFirst; c <= kFieldLast; ++c) {
                for (int door = 0; door <= 1; ++door) {
                    const int sector = door != 0 ? board.DoorSector[r][c] : board.InnerSector[r][c];
                    int &first = user[static_cast<std::size_t>(sector)];
                    if (first < 0) {
                        first = 2 * (kBoardSize * r + c) + door;
                        continue;
                    }
                    const int other = first / 2;
                    Fail(Format(
                        "square (%d, %d) has sector %d as its %s sector, which square (%d, %d) "
                        "also has as its %s sector; every square needs sectors of its own",
                        c, r, sector, door != 0 ? "door" : "inner", other % kBoardSize,
                        other / kBoardSize, first % 2 != 0 ? "door" : "inner"));
                    return;
                }
            }
        }
    }

    // A sidedef of an inner line that a line other than the same square's inner lines also uses
    // would show the square's number there too.
    void CheckSharedSides() {
        // The square (kBoardSize * row + column) of inner lines' sides.
        std::vector<int> sideOwner(map.NumSidedefs, -1);
        for (int r = 0; r < kBoardSize; ++r) {
            for (int c = 0; c < kBoardSize; ++c) {
                for (int k = 0; k < board.NInnerLines[r][c]; ++k) {
                    const int line = board.InnerLines[r][c][k];
                    const MapLinedef l = LoadLinedef(map.Linedefs, static_cast<std::size_t>(line));
                    for (int side : {l.rightside, l.leftside}) {
                        if (sideOwner[static_cast<std::size_t>(side)] < 0) {
                            sideOwner[static_cast<std::size_t>(side)] = kBoardSize * r + c;
                        }
                    }
                }
            }
        }
        // A line belongs to one square at most, so it may use the side when it is one of the
        // owner's own (at most 4) inner lines.
        const auto innerLineOf = [this](int square, unsigned line) {
            const int r = square / kBoardSize, c = square % kBoardSize;
            for (int k = 0; k < board.NInnerLines[r][c]; ++k) {
                if (static_cast<unsigned>(board.InnerLines[r][c][k]) == line) {
                    return true;
                }
            }
            return false;
        };
        const unsigned nsidedefs = map.NumSidedefs;
        for (unsigned i = 0; i < map.NumLinedefs; ++i) {
            const MapLinedef l = LoadLinedef(map.Linedefs, i);
            for (int side : {l.rightside, l.leftside}) {
                if (side < 0 || static_cast<unsigned>(side) >= nsidedefs) {
                    continue;
                }
                const int owner = sideOwner[static_cast<std::size_t>(side)];
                if (owner >= 0 && !innerLineOf(owner, i)) {
                    Fail(Format(
                        "square (%d, %d) has an inner line whose sidedef %d linedef %u shares; "
                        "the WAD looks packed by an optimiser, and the square's number would "
                        "appear there too",
                        owner % kBoardSize, owner / kBoardSize, side, i));
                    return;
                }
            }
        }
    }
};

} // namespace

Problem CheckBoard(const MapLumps &map, const BoardTables &board, Naming names) {
    Checks checks{map, board, names, {}};
    checks.CheckRecords();
    if (!checks.Failed()) {
        checks.CheckCountPanel();
    }
    for (int r = 0; r < kBoardSize && !checks.Failed(); ++r) {
        for (int c = 0; c < kBoardSize && !checks.Failed(); ++c) {
            checks.CheckSquare(c, r);
        }
    }
    if (!checks.Failed()) {
        checks.CheckDistinctSectors();
    }
    if (!checks.Failed()) {
        checks.CheckSharedSides();
    }
    return checks.problem;
}

} // namespace randomizer
