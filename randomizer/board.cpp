// The board analysis: which lines, sectors and thing of the map belong to each square.
#include <cstring>

#include "randomizer/randomizer.hpp"
#include "randomizer/report.hpp"

namespace randomizer {

int InnerLines[kBoardSize][kBoardSize][kMaxSquareLines];
int NInnerLines[kBoardSize][kBoardSize];
int MiddleLines[kBoardSize][kBoardSize][kMaxSquareLines];
int NMiddleLines[kBoardSize][kBoardSize];
int TeleportLine[kBoardSize][kBoardSize];
int NTeleportLines[kBoardSize][kBoardSize];
int InnerSector[kBoardSize][kBoardSize];
int DoorSector[kBoardSize][kBoardSize];
int TheThing[kBoardSize][kBoardSize];

void detail::ForgetBoardTables() {
    // The tables' program-start values: the slots that are never reset hold linedef 0.
    std::memset(MiddleLines, 0, sizeof MiddleLines);
    std::memset(TeleportLine, 0, sizeof TeleportLine);
}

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

bool ValidVertex(int v) { return v >= 0 && static_cast<unsigned>(v) < NumVertices; }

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
    if (!ValidVertex(vertex) || ReferredTo(vertex) == 0) {
        return 0;
    }
    const MapVertex v = LoadVertex(Vertices, static_cast<std::size_t>(vertex));
    return PosInSquare(v.x, v.y, column, row);
}

int ThingInSquare(int thing, int column, int row) {
    const MapThing t = LoadThing(Things, static_cast<std::size_t>(thing));
    return PosInSquare(t.x, t.y, column, row);
}

void SortLinedefs() {
    for (int r = 0; r < kBoardSize; ++r) {
        for (int c = 0; c < kBoardSize; ++c) {
            NInnerLines[r][c] = 0;
            NMiddleLines[r][c] = 0;
            NTeleportLines[r][c] = 0;
            InnerSector[r][c] = -1;
        }
    }
    // Every vertex a line uses is referred to by that line, so the referred-to test always holds
    // here, and the squares are disjoint boxes: one lookup of the square per line gives the same
    // tables as testing every square, in time linear in the number of lines.
    for (unsigned i = 0; i < NumLinedefs; ++i) {
        const MapLinedef l = LoadLinedef(Linedefs, i);
        if ((l.flags & kTwoSided) == 0 || !ValidVertex(l.startvertex) ||
            !ValidVertex(l.endvertex)) {
            continue;
        }
        const MapVertex a = LoadVertex(Vertices, static_cast<std::size_t>(l.startvertex));
        const MapVertex b = LoadVertex(Vertices, static_cast<std::size_t>(l.endvertex));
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
            TeleportLine[r][c] = line;
            ++NTeleportLines[r][c];
            break;
        case kMiddleSpecial:
            Append(MiddleLines[r][c], NMiddleLines[r][c], line);
            // A missing left side leaves the inner sector unknown; the check reports it.
            if (l.leftside >= 0 && static_cast<unsigned>(l.leftside) < NumSidedefs) {
                InnerSector[r][c] =
                    LoadSidedef(Sidedefs, static_cast<std::size_t>(l.leftside)).sector;
            }
            break;
        default:
            Append(InnerLines[r][c], NInnerLines[r][c], line);
            break;
        }
    }
}

void SortSectors() {
    for (int r = 0; r < kBoardSize; ++r) {
        for (int c = 0; c < kBoardSize; ++c) {
            DoorSector[r][c] = -1;
            // A square without middle lines still looks at its first slot's old value, as the
            // outer squares always have; only a line that exists is read.
            const int first = MiddleLines[r][c][0];
            if (NumSectors == 0 || first < 0 || static_cast<unsigned>(first) >= NumLinedefs) {
                continue;
            }
            const std::int16_t tag = LoadLinedef(Linedefs, static_cast<std::size_t>(first)).tag;
            for (unsigned s = 0; s < NumSectors; ++s) {
                if (LoadSector(Sectors, s).tag == tag) {
                    DoorSector[r][c] = static_cast<int>(s);
                    break;
                }
            }
        }
    }
}

void SortThings() {
    for (auto &row : TheThing) {
        for (int &t : row) {
            t = -1;
        }
    }
    for (unsigned i = 0; i < NumThings; ++i) {
        const MapThing t = LoadThing(Things, i);
        if (t.type == kTeleportDestination || t.type == kDeathmatchStart) {
            continue;
        }
        const int c = Cell(t.x), r = Cell(t.y);
        if (c >= 0 && r >= 0) {
            TheThing[r][c] = static_cast<int>(i); // a later thing replaces an earlier one
        }
    }
}

int AnalyseBoard() {
    if (!Failed()) {
        SortLinedefs();
        SortSectors();
        SortThings();
        CheckBoard();
    }
    return FirstProblem.status;
}

} // namespace randomizer
