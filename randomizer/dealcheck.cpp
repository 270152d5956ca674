// Whether a dealt board is whole: every field a deal writes agrees with the hazards on the
// board, and the teleport chain runs from the first hazard to the end room.
#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "randomizer/randomizer.hpp"
#include "randomizer/report.hpp"

namespace randomizer {

namespace {

using detail::Format;

constexpr int kMaxTag = 32767;

struct Checker {
    DealCheck result;
    bool hazard[kBoardSize][kBoardSize] = {};
    // The hazard's number as its inner sector's tag gives it (1 to hazards), 0 when that tag is
    // not one a deal gives a hazard, or -1 on a safe square.
    int number[kBoardSize][kBoardSize] = {};
    // By sector: the field square (kBoardSize * row + column) it is the inner sector of, or -1.
    std::vector<int> vaultOf;
    // By tag 0 to 32767: how many sectors have it, and the lowest of them.
    std::vector<int> tagCount, firstWithTag;

    void Fault(int c, int r, const std::string &text) {
        result.faults.push_back({c, r, Format("square (%d, %d) ", c, r) + text});
    }
    void MapFault(const std::string &text) { result.faults.push_back({-1, -1, text}); }

    MapSector Sector(int s) const { return LoadSector(Sectors, static_cast<std::size_t>(s)); }
    MapLinedef Line(int l) const { return LoadLinedef(Linedefs, static_cast<std::size_t>(l)); }

    void Index() {
        vaultOf.assign(NumSectors, -1);
        tagCount.assign(kMaxTag + 1, 0);
        firstWithTag.assign(kMaxTag + 1, -1);
        for (unsigned s = 0; s < NumSectors; ++s) {
            const int tag = LoadSector(Sectors, s).tag;
            if (tag >= 0) {
                if (tagCount[static_cast<std::size_t>(tag)]++ == 0) {
                    firstWithTag[static_cast<std::size_t>(tag)] = static_cast<int>(s);
                }
            }
        }
        for (int r = kFieldFirst; r <= kFieldLast; ++r) {
            for (int c = kFieldFirst; c <= kFieldLast; ++c) {
                vaultOf[static_cast<std::size_t>(InnerSector[r][c])] = kBoardSize * r + c;
            }
        }
    }

    void CheckThings() {
        for (int r = kFieldFirst; r <= kFieldLast; ++r) {
            for (int c = kFieldFirst; c <= kFieldLast; ++c) {
                const int type = LoadThing(Things, static_cast<std::size_t>(TheThing[r][c])).type;
                hazard[r][c] = type == kCyberdemon;
                result.hazards += hazard[r][c] ? 1 : 0;
                if (type != kCyberdemon && type != kHealthBonus) {
                    Fault(c, r,
                          Format("has thing %d of type %d; a deal leaves a Cyberdemon (%d) or a "
                                 "health bonus (%d) there",
                                 TheThing[r][c], type, kCyberdemon, kHealthBonus));
                }
            }
        }
        if (result.hazards > kMaxCybers) {
            MapFault(Format("%d Cyberdemons stand on the field; a deal places at most %d",
                            result.hazards, kMaxCybers));
        }
    }

    // Both sides of every inner line, outer ring included, as the deal writes them.
    void CheckNumbers() {
        for (int r = 0; r < kBoardSize; ++r) {
            for (int c = 0; c < kBoardSize; ++c) {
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
                const char *want = hazard[r][c] ? kHazardText : CountTextName[around];
                char padded[subs::kNameSize] = {};
                std::strncpy(padded, want, sizeof padded);
                for (int k = 0; k < NInnerLines[r][c] && !result.wrongNumber[r][c]; ++k) {
                    const int line = InnerLines[r][c][k];
                    const MapLinedef l = Line(line);
                    for (int side : {l.rightside, l.leftside}) {
                        const MapSidedef s = LoadSidedef(Sidedefs, static_cast<std::size_t>(side));
                        if (std::memcmp(s.middletex, padded, sizeof padded) == 0) {
                            continue;
                        }
                        result.wrongNumber[r][c] = true;
                        const std::string why =
                            hazard[r][c] ? std::string("it holds a Cyberdemon")
                                         : Format("%d of its neighbours hold one", around);
                        Fault(c, r,
                              Format("shows \"%.8s\" on side %d of inner line %d, but %s: a "
                                     "deal writes \"%s\"",
                                     s.middletex, side, line, why.c_str(), want));
                        break;
                    }
                }
            }
        }
    }

    void CheckSectors() {
        const int n = result.hazards;
        const int lastTag = kFirstHazardTag + n - 1;
        int squareWithTag[kMaxCybers + 1];
        std::fill(std::begin(squareWithTag), std::end(squareWithTag), -1);
        for (int r = kFieldFirst; r <= kFieldLast; ++r) {
            for (int c = kFieldFirst; c <= kFieldLast; ++c) {
                const MapSector inner = Sector(InnerSector[r][c]);
                const MapSector door = Sector(DoorSector[r][c]);
                number[r][c] = -1;
                if (hazard[r][c]) {
                    number[r][c] = 0;
                    if (inner.tag < kFirstHazardTag || inner.tag > lastTag) {
                        Fault(c, r,
                              Format("holds a Cyberdemon, but its inner sector %d has tag %d; "
                                     "the inner sectors of %d hazards have tags %d to %d",
                                     InnerSector[r][c], inner.tag, n, kFirstHazardTag, lastTag));
                    } else if (int &other = squareWithTag[inner.tag - kFirstHazardTag];
                               other >= 0) {
                        Fault(c, r,
                              Format("has inner sector tag %d, as square (%d, %d) has; each "
                                     "hazard's inner sector has a tag of its own",
                                     inner.tag, other % kBoardSize, other / kBoardSize));
                    } else {
                        other = kBoardSize * r + c;
                        number[r][c] = inner.tag - kFirstHazardTag + 1;
                    }
                } else if (inner.tag != 0) {
                    Fault(c, r,
                          Format("holds no Cyberdemon, but its inner sector %d has tag %d; a "
                                 "safe square's has tag 0",
                                 InnerSector[r][c], inner.tag));
                }
                const int floor = hazard[r][c] ? kOpenDoorFloor : kClosedDoorFloor;
                if (door.floorheight != floor) {
                    Fault(c, r,
                          Format("%s, but its door sector %d has floor %d; a deal sets it to %d",
                                 hazard[r][c] ? "holds a Cyberdemon" : "holds no Cyberdemon",
                                 DoorSector[r][c], door.floorheight, floor));
                }
                // The door sector is found as the first with the middle line's tag; another
                // sector with that tag moves with it whenever a line of that tag acts.
                if (door.tag >= 0 && tagCount[static_cast<std::size_t>(door.tag)] > 1) {
                    int second = -1;
                    for (unsigned s = static_cast<unsigned>(DoorSector[r][c]) + 1;
                         s < NumSectors && second < 0; ++s) {
                        second = LoadSector(Sectors, s).tag == door.tag ? static_cast<int>(s) : -1;
                    }
                    Fault(c, r,
                          Format("has door sector %d with tag %d, which sector %d has too; "
                                 "whatever moves the one moves the other",
                                 DoorSector[r][c], door.tag, second));
                }
            }
        }
    }

    // The tag a deal gives the square's teleport line.
    int WantedTeleportTag(int c, int r) const {
        if (!hazard[r][c]) {
            return kSafeTag;
        }
        return number[r][c] < result.hazards ? kFirstHazardTag + number[r][c] : kEndTag;
    }

    void CheckTeleports() {
        for (int r = kFieldFirst; r <= kFieldLast; ++r) {
            for (int c = kFieldFirst; c <= kFieldLast; ++c) {
                const MapLinedef l = Line(TeleportLine[r][c]);
                if (l.special != kTeleportSpecial) {
                    Fault(c, r,
                          Format("has teleport line %d with special %d; a deal sets %d (teleport)",
                                 TeleportLine[r][c], l.special, kTeleportSpecial));
                }
                // A hazard whose own number is unknown has its fault reported already.
                if (number[r][c] == 0) {
                    continue;
                }
                const int want = WantedTeleportTag(c, r);
                if (l.tag == want) {
                    continue;
                }
                if (!hazard[r][c]) {
                    Fault(c, r,
                          Format("holds no Cyberdemon, but its teleport line %d has tag %d; a "
                                 "safe square's leads back to the sector tagged %d",
                                 TeleportLine[r][c], l.tag, kSafeTag));
                } else if (want == kEndTag) {
                    Fault(c, r,
                          Format("holds the last hazard, %d, but its teleport line %d has tag "
                                 "%d; the last leads to the end room, tagged %d",
                                 number[r][c], TeleportLine[r][c], l.tag, kEndTag));
                } else {
                    Fault(c, r,
                          Format("holds hazard %d, but its teleport line %d has tag %d; it leads "
                                 "to the next hazard's inner sector, tagged %d",
                                 number[r][c], TeleportLine[r][c], l.tag, want));
                }
            }
        }
        if (result.hazards < kFieldSquares && (tagCount[kSafeTag] == 0)) {
            MapFault(Format("no sector has tag %d, so the teleport lines of safe squares lead "
                            "nowhere",
                            kSafeTag));
        } else if (result.hazards < kFieldSquares &&
                   vaultOf[static_cast<std::size_t>(firstWithTag[kSafeTag])] >= 0) {
            const int v = vaultOf[static_cast<std::size_t>(firstWithTag[kSafeTag])];
            MapFault(Format("the sector tagged %d that safe squares lead back to is sector %d, "
                            "the inner sector of square (%d, %d)",
                            kSafeTag, firstWithTag[kSafeTag], v % kBoardSize, v / kBoardSize));
        }
    }

    // Walks the teleport lines as the player would, from the first hazard's vault: each leads
    // to the lowest sector with its tag, and the walk ends in a sector that is no vault.
    void CheckChain() {
        const int n = result.hazards;
        if (n == 0) {
            return;
        }
        int square = -1;
        for (int r = kFieldFirst; r <= kFieldLast && square < 0; ++r) {
            for (int c = kFieldFirst; c <= kFieldLast && square < 0; ++c) {
                square = number[r][c] == 1 ? kBoardSize * r + c : -1;
            }
        }
        if (square < 0) {
            MapFault(Format("no Cyberdemon's inner sector has tag %d, so the chain of hazards "
                            "has no first vault",
                            kFirstHazardTag));
            return;
        }
        std::vector<bool> visited(kBoardSize * kBoardSize, false);
        for (int step = 1;; ++step) {
            visited[static_cast<std::size_t>(square)] = true;
            const int c = square % kBoardSize, r = square / kBoardSize;
            const int line = TeleportLine[r][c];
            const int tag = Line(line).tag;
            const int target = tag >= 0 ? firstWithTag[static_cast<std::size_t>(tag)] : -1;
            const std::string from = Format("the chain leaves hazard %d at square (%d, %d) by "
                                            "teleport line %d, tag %d, ",
                                            step, c, r, line, tag);
            if (target < 0) {
                MapFault(from + "which no sector has: it leads nowhere");
                return;
            }
            if (tagCount[static_cast<std::size_t>(tag)] > 1) {
                MapFault(from + Format("a tag that %d sectors have: the teleport lands in "
                                       "whichever has a destination first",
                                       tagCount[static_cast<std::size_t>(tag)]));
                return;
            }
            const int next = vaultOf[static_cast<std::size_t>(target)];
            if (next < 0) {
                if (tag != kEndTag) {
                    MapFault(from + Format("for sector %d, which is neither a vault nor the end "
                                           "room (tagged %d)",
                                           target, kEndTag));
                } else if (step < n) {
                    MapFault(from +
                             Format("into the end room after %d of the %d hazards", step, n));
                }
                return;
            }
            const int nc = next % kBoardSize, nr = next / kBoardSize;
            if (!hazard[nr][nc]) {
                MapFault(from + Format("into square (%d, %d), a safe vault", nc, nr));
                return;
            }
            if (visited[static_cast<std::size_t>(next)]) {
                MapFault(from + Format("back into square (%d, %d): a cycle that never reaches "
                                       "the end room",
                                       nc, nr));
                return;
            }
            if (number[nr][nc] != step + 1) {
                MapFault(from + Format("into square (%d, %d), which holds hazard %d; in dealing "
                                       "order hazard %d comes next",
                                       nc, nr, number[nr][nc], step + 1));
                return;
            }
            square = next;
        }
    }
};

} // namespace

DealCheck CheckDeal() {
    Checker check;
    check.Index();
    check.CheckThings();
    check.CheckNumbers();
    check.CheckSectors();
    check.CheckTeleports();
    check.CheckChain();
    return std::move(check.result);
}

} // namespace randomizer
