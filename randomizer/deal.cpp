// Dealing the hazards, counting their neighbours, and writing the deal into the records.
#include <cstring>
#include <ctime>

#include "randomizer/board.hpp"
#include "randomizer/board_format.hpp"
#include "randomizer/deal.hpp"
#include "randomizer/records.hpp"
#include "randomizer/run.hpp"
#include "randomizer/wadfile.hpp"
#include "subs/bytes.hpp"

namespace randomizer {

// Places NCybers hazards on distinct field squares with a seeded generator and writes the result
// into the loaded map's records. The chosen squares live in X and Y and the neighbour counts in
// CyCount; the writing steps read these globals, and HasCyber turns a square back into its hazard
// number. RandomizeGrimloft runs the steps in order but does not seed, so SeedRandom or rand_init
// comes first when a certain board is wanted.
int X[256], Y[256];
int CyCount[kBoardSize][kBoardSize];

namespace {

// The generator's state: its own 64-bit linear congruential recurrence, so that a seed deals
// the same board on every host.
std::uint64_t state = 0;

void SetMiddleTexture(int side, const char *name) {
    MapSidedef s = LoadSidedef(Sidedefs, static_cast<std::size_t>(side));
    subs::SetName(s.middletex, name);
    StoreSidedef(Sidedefs, static_cast<std::size_t>(side), s);
}

} // namespace

int SeedFromClock(std::uint32_t seconds) {
    // The unsigned product wraps, which signed arithmetic may not do. For 100000 seconds it is
    // 1410065408; shifted right by 10 that is 1377017, and its low 15 bits give seed 761.
    const std::uint32_t square = seconds * seconds; // reduced modulo 2^32
    return static_cast<int>((square >> 10) & 0x7FFF);
}

// Two calls within the same second give the same seed and so the same draws; the returned seed
// lets a caller repeat them through SeedRandom.
int rand_init() {
    const int seed = SeedFromClock(static_cast<std::uint32_t>(std::time(nullptr)));
    SeedRandom(static_cast<std::uint32_t>(seed));
    return seed;
}

void SeedRandom(std::uint32_t seed) { state = seed; }

int DrawRandom() {
    // The product wraps modulo 2^64. The draw takes bits 16 to 46, since the lowest bits of such a
    // recurrence repeat with short periods; seed 1 gives the state 25214903928 and the draw
    // 384748.
    state = state * 25214903917ULL + 11ULL;
    return static_cast<int>((state >> 16) & 0x7FFFFFFF);
}

void GenerateNCybers() {
    // j moves on only when the square is free, so a rejected pair uses up two draws and the same
    // slot is drawn again. NCybers must not exceed the number of field squares, or no free square
    // would be left to find.
    for (int j = 0; j < NCybers;) {
        X[j] = DrawRandom() % kFieldSize + kFieldFirst;
        Y[j] = DrawRandom() % kFieldSize + kFieldFirst;
        bool taken = false;
        for (int i = 0; i < j; ++i) {
            if (X[i] == X[j] && Y[i] == Y[j]) {
                taken = true;
                break;
            }
        }
        if (!taken) {
            ++j;
        }
    }
}

int HasCyber(int column, int row) {
    for (int i = 0; i < NCybers; ++i) {
        if (X[i] == column && Y[i] == row) {
            return i + 1;
        }
    }
    return 0;
}

int IsInnerPos(int column, int row) {
    return column >= kFieldFirst && column <= kFieldLast && row >= kFieldFirst && row <= kFieldLast
               ? 1
               : 0;
}

void CountCybers() {
    std::memset(CyCount, 0, sizeof CyCount);
    for (int r = kFieldFirst; r <= kFieldLast; ++r) {
        for (int c = kFieldFirst; c <= kFieldLast; ++c) {
            if (HasCyber(c, r) == 0) {
                continue;
            }
            for (int dr = -1; dr <= 1; ++dr) {
                for (int dc = -1; dc <= 1; ++dc) {
                    if (dr != 0 || dc != 0) {
                        ++CyCount[r + dr][c + dc];
                    }
                }
            }
        }
    }
    // Hazard squares get their -1 in a second pass: set during the counting, the mark of one
    // hazard would be raised to 0 by a hazard next to it.
    for (int r = kFieldFirst; r <= kFieldLast; ++r) {
        for (int c = kFieldFirst; c <= kFieldLast; ++c) {
            if (HasCyber(c, r) != 0) {
                CyCount[r][c] = -1;
            }
        }
    }
}

// Covers the outer ring too, whose counts come from hazards at the field's edge. Both sides are
// written without a test, so each inner line must have them, as CheckBoard ensures.
void SetInnerLinesTextures() {
    for (int r = 0; r < kBoardSize; ++r) {
        for (int c = 0; c < kBoardSize; ++c) {
            const int count = CyCount[r][c];
            const char *name = count >= 0 ? CountTextName[count] : kHazardText;
            for (int k = 0; k < NInnerLines[r][c] && k < kMaxSquareLines; ++k) {
                const MapLinedef l =
                    LoadLinedef(Linedefs, static_cast<std::size_t>(InnerLines[r][c][k]));
                SetMiddleTexture(l.rightside, name);
                SetMiddleTexture(l.leftside, name);
            }
        }
    }
}

void SetInnerSectorTags() {
    for (int r = kFieldFirst; r <= kFieldLast; ++r) {
        for (int c = kFieldFirst; c <= kFieldLast; ++c) {
            const int k = HasCyber(c, r);
            MapSector inner = LoadSector(Sectors, static_cast<std::size_t>(InnerSector[r][c]));
            // Hazard 1 gets kFirstHazardTag and hazard 3 gets kFirstHazardTag + 2; a safe square
            // gets 0, which also clears a tag left by an earlier deal.
            inner.tag = static_cast<std::int16_t>(k != 0 ? kFirstHazardTag - 1 + k : 0);
            StoreSector(Sectors, static_cast<std::size_t>(InnerSector[r][c]), inner);
            MapSector door = LoadSector(Sectors, static_cast<std::size_t>(DoorSector[r][c]));
            door.floorheight = k != 0 ? kOpenDoorFloor : kClosedDoorFloor;
            StoreSector(Sectors, static_cast<std::size_t>(DoorSector[r][c]), door);
        }
    }
}

void SetTeleportLines() {
    for (int r = kFieldFirst; r <= kFieldLast; ++r) {
        for (int c = kFieldFirst; c <= kFieldLast; ++c) {
            const int k = HasCyber(c, r);
            MapLinedef l = LoadLinedef(Linedefs, static_cast<std::size_t>(TeleportLine[r][c]));
            if (k == 0) {
                l.tag = kSafeTag;
            } else if (k < NCybers) {
                // The next hazard's inner sector, whose tag the step before has just written.
                const int next = InnerSector[Y[k]][X[k]];
                // k counts from 1 while X and Y count from 0, so index k is already the hazard
                // after this one.
                l.tag = LoadSector(Sectors, static_cast<std::size_t>(next)).tag;
            } else {
                l.tag = kEndTag;
            }
            l.special = kTeleportSpecial;
            StoreLinedef(Linedefs, static_cast<std::size_t>(TeleportLine[r][c]), l);
        }
    }
}

void SetThings() {
    for (int r = kFieldFirst; r <= kFieldLast; ++r) {
        for (int c = kFieldFirst; c <= kFieldLast; ++c) {
            MapThing t = LoadThing(Things, static_cast<std::size_t>(TheThing[r][c]));
            // Only the type changes; the thing keeps its place from the map.
            t.type = HasCyber(c, r) != 0 ? kCyberdemon : kHealthBonus;
            StoreThing(Things, static_cast<std::size_t>(TheThing[r][c]), t);
        }
    }
}

void SetCountPanel() {
    // A board made before the panel records none: its deal writes what it always wrote.
    if (CurrentMap.countPanel >= 0) {
        SetMiddleTexture(CurrentMap.countPanel, CountPanelTexture(NCybers).c_str());
    }
}

void RandomizeGrimloft() {
    GenerateNCybers();
    CountCybers();
    SetInnerLinesTextures();
    SetInnerSectorTags(); // before the teleports, which read the tags it writes
    SetTeleportLines();
    SetThings();
    SetCountPanel();
}

} // namespace randomizer
