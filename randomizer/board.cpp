// The board analysis: which lines, sectors and thing of the map belong to each square.

#include "randomizer/board.hpp"
#include "randomizer/board_format.hpp"
#include "randomizer/checks.hpp"
#include "randomizer/problem.hpp"
#include "randomizer/records.hpp"
#include "randomizer/run.hpp"
#include "randomizer/wadfile.hpp"

namespace randomizer {

BoardTables CurrentBoard;
BoardTables::Lines &InnerLines = CurrentBoard.InnerLines;
BoardTables::Squares &NInnerLines = CurrentBoard.NInnerLines;
BoardTables::Lines &MiddleLines = CurrentBoard.MiddleLines;
BoardTables::Squares &NMiddleLines = CurrentBoard.NMiddleLines;
BoardTables::Squares &TeleportLine = CurrentBoard.TeleportLine;
BoardTables::Squares &InnerSector = CurrentBoard.InnerSector;
BoardTables::Squares &DoorSector = CurrentBoard.DoorSector;
BoardTables::Squares &TheThing = CurrentBoard.TheThing;

namespace {

// The square whose open box holds the point, or -1: squares are kSquareSpacing units apart,
// centred on its multiples, and a point on an edge belongs to none.
int Cell(int v) {
    const int shifted = v + kSquareHalf;
    if (shifted <= 0 || shifted >= kBoardSize * kSquareSpacing || shifted % kSquareSpacing == 0) {
        return -1;
    }
    return shifted / kSquareSpacing;
}

bool ValidVertex(const MapLumps &map, int v) {
    return v >= 0 && static_cast<unsigned>(v) < map.NumVertices;
}

// Appends to a square's list of four; a broken level may have more, which are counted (so the
// check can refuse the level) but never stored.
void Append(int (&list)[kMaxSquareLines], int &count, int line) {
    if (count < kMaxSquareLines) {
        list[count] = line;
    }
    ++count;
}

} // namespace

int PosInSquare(int x, int y, int column, int row) {
    const int cx = kSquareSpacing * column, cy = kSquareSpacing * row;
    return x > cx - kSquareHalf && x < cx + kSquareHalf && y > cy - kSquareHalf &&
                   y < cy + kSquareHalf
               ? 1
               : 0;
}

int ReferredTo(int vertex) {
    for (unsigned i = 0; i < NumLinedefs; ++i) {
        const MapLinedef l = LoadLinedef(Linedefs, i);
        if (l.endvertex == vertex || l.startvertex == vertex) {
            return 1;
        }
    }
    return 0;
}

int VertInSquare(int vertex, int column, int row) {
    if (!ValidVertex(CurrentMap, vertex) || ReferredTo(vertex) == 0) {
        return 0;
    }
    const MapVertex v = LoadVertex(Vertices, static_cast<std::size_t>(vertex));
    return PosInSquare(v.x, v.y, column, row);
}

int ThingInSquare(int thing, int column, int row) {
    const MapThing t = LoadThing(Things, static_cast<std::size_t>(thing));
    return PosInSquare(t.x, t.y, column, row);
}

namespace {

// The three sorts over a given map and tables; the ones below run them on the run's
// current map and tables.
void SortLinedefsOf(const MapLumps &map, BoardTables &board) {
    for (int r = 0; r < kBoardSize; ++r) {
        for (int c = 0; c < kBoardSize; ++c) {
            board.NInnerLines[r][c] = 0;
            board.NMiddleLines[r][c] = 0;
            board.NTeleportLines[r][c] = 0;
            board.InnerSector[r][c] = -1;
        }
    }
    // Every vertex a line uses is referred to by that line, so the referred-to test always holds
    // here, and the squares are disjoint boxes: one lookup of the square per line gives the same
    // tables as testing every square, in time linear in the number of lines.
    for (unsigned i = 0; i < map.NumLinedefs; ++i) {
        const MapLinedef l = LoadLinedef(map.Linedefs, i);
        if ((l.flags & kTwoSided) == 0 || !ValidVertex(map, l.startvertex) ||
            !ValidVertex(map, l.endvertex)) {
            continue;
        }
        const MapVertex a = LoadVertex(map.Vertices, static_cast<std::size_t>(l.startvertex));
        const MapVertex b = LoadVertex(map.Vertices, static_cast<std::size_t>(l.endvertex));
        const int c = Cell(a.x), r = Cell(a.y);
        if (c < 0 || r < 0 || Cell(b.x) != c || Cell(b.y) != r) {
            continue;
        }
        const int line = static_cast<int>(i);
        switch (l.special) {
        case kOuterSpecial:
            break;
        case kTeleportSpecial:
        case kExitSpecial:
            board.TeleportLine[r][c] = line;
            ++board.NTeleportLines[r][c];
            break;
        case kMiddleSpecial:
            Append(board.MiddleLines[r][c], board.NMiddleLines[r][c], line);
            // A missing left side leaves the inner sector unknown; the check reports it.
            if (l.leftside >= 0 && static_cast<unsigned>(l.leftside) < map.NumSidedefs) {
                board.InnerSector[r][c] =
                    LoadSidedef(map.Sidedefs, static_cast<std::size_t>(l.leftside)).sector;
            }
            break;
        default:
            Append(board.InnerLines[r][c], board.NInnerLines[r][c], line);
            break;
        }
    }
}

void SortSectorsOf(const MapLumps &map, BoardTables &board) {
    for (int r = 0; r < kBoardSize; ++r) {
        for (int c = 0; c < kBoardSize; ++c) {
            board.DoorSector[r][c] = -1;
            // A square without middle lines still looks at its first slot's old value, as the
            // outer squares always have; only a line that exists is read.
            const int first = board.MiddleLines[r][c][0];
            if (map.NumSectors == 0 || first < 0 ||
                static_cast<unsigned>(first) >= map.NumLinedefs) {
                continue;
            }
            const std::int16_t tag = LoadLinedef(map.Linedefs, static_cast<std::size_t>(first)).tag;
            for (unsigned s = 0; s < map.NumSectors; ++s) {
                if (LoadSector(map.Sectors, s).tag == tag) {
                    board.DoorSector[r][c] = static_cast<int>(s);
                    break;
                }
            }
        }
    }
}

void SortThingsOf(const MapLumps &map, BoardTables &board) {
    for (auto &row : board.TheThing) {
        for (int &t : row) {
            t = -1;
        }
    }
    for (auto &row : board.NThings) {
        for (int &n : row) {
            n = 0;
        }
    }
    for (unsigned i = 0; i < map.NumThings; ++i) {
        const MapThing t = LoadThing(map.Things, i);
        if (t.type == kTeleportDestination || t.type == kDeathmatchStart) {
            continue;
        }
        const int c = Cell(t.x), r = Cell(t.y);
        if (c >= 0 && r >= 0) {
            board.TheThing[r][c] = static_cast<int>(i); // a later thing replaces an earlier one
            ++board.NThings[r][c];
        }
    }
}

} // namespace

void SortLinedefs() { SortLinedefsOf(CurrentMap, CurrentBoard); }
void SortSectors() { SortSectorsOf(CurrentMap, CurrentBoard); }
void SortThings() { SortThingsOf(CurrentMap, CurrentBoard); }

BoardTables SortBoard(const MapLumps &map) {
    BoardTables board{};
    SortLinedefsOf(map, board);
    SortSectorsOf(map, board);
    SortThingsOf(map, board);
    return board;
}

int AnalyseBoard() {
    if (!Failed()) {
        SortLinedefs();
        SortSectors();
        SortThings();
        Fail(CheckBoard(CurrentMap, CurrentBoard, {wadname, maptarg}));
    }
    return FirstProblem.status;
}

Found<BoardTables> AnalyseBoard(const MapLumps &map, Naming names) {
    Found<BoardTables> found{SortBoard(map), {}};
    found.problem = CheckBoard(map, found.value, names);
    return found;
}

} // namespace randomizer
