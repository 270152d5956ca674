// The board level's measures, shared by the builder, the places it reports and the checks and
// demos that walk it: private to the board builder and its tests.
#pragma once

#include <cstdint>

#include "mkgrimloft/mkgrimloft.hpp"
#include "randomizer/board_format.hpp"

namespace mkgrimloft {

// The board's grid and field, as grimloft reads them.
using randomizer::kBoardSize;
using randomizer::kFieldFirst;
using randomizer::kFieldLast;
using randomizer::kFieldSize;
using randomizer::kFieldSquares;
using randomizer::kSquareHalf;
using randomizer::kSquareSpacing;

// Three lanes run east to west, centred on the square edges between rows 1 and 2 (y = 240), 3
// and 4, 5 and 6; rows 1 and 2 open onto the first, 3 and 4 onto the second, 5 and 6 onto the
// third. The street and lanes are one sector, high enough for a number plate above a door's
// lintel.
inline constexpr int kFirstLaneY = kSquareSpacing * kFieldFirst + kSquareHalf;
inline constexpr int kLanePitch = 2 * kSquareSpacing, kLaneHalf = 32;
// Two rows of vaults open onto each lane.
inline constexpr int kLanes = kFieldSize / 2;
static_assert(2 * kLanes == kFieldSize, "each lane serves two rows of the field: kFieldSize");
inline constexpr int kStreetCeiling = 176;

// ---- One vault, in its own frame ------------------------------------------------------------
// x' runs along the lane from the vault's reference wall, y' from the lane's wall into the
// vault. A vault north of its lane (even rows) has its reference wall kVaultShift west of its
// square's centre and x' east; a vault south of its lane (odd rows) is the same vault turned
// half round: reference wall kVaultShift east of the centre, x' west. So every vault looks and
// plays the same from inside (the bonus on the same hand), and the strip x' 0 to 4 lies in the
// next square: a line from x' 0 to x' 5 or more belongs to no square, and the deal leaves it.
inline constexpr int kVaultShift = 84;

// The doorway. A lintel across the vault's half of the lane (y' -kLaneHalf to 0, ceiling
// kLintelCeiling, its edge in the lane on the lane's middle line) before a door (y' 0 to 8)
// opened with the use key; it shuts again by itself. Behind it the portal (y' 8 to 40), the same
// in every vault, whose teleport line at y' kEntryY is the point of no return: nothing of the
// vault can be seen, heard or reached before it, and a player who walks back out of the portal
// has learnt and changed nothing. The plate and door lines lie in the square: the deal writes
// numbers on them, which their sides' offsets keep out of sight (below).
inline constexpr int kDoorX0 = 8, kDoorX1 = 72; // one door texture wide
inline constexpr int kLintelDepth = kLaneHalf, kLintelCeiling = 64;
inline constexpr int kDoorDepth = 8;
inline constexpr int kPortalX1 = 72, kPortalY1 = 40, kPortalCeiling = 72;
inline constexpr int kEntryY = 20;
// The number plate is the lintel's side at x' kDoorX0 (its west side for a vault north of its
// lane, its east side for one south of it) from y' kPlateY0 to the lane's wall: the lane's
// middle line is a square's edge, so the plate stops a unit short of it to lie in the vault's
// square. It stands across the lane, so its number faces along the lane both ways.
// Its number (the middle of the texture's columns) hangs from 8 units below the lintel's
// ceiling less kLintelCeiling, wholly under the floor while the lintel is low; past the point of
// no return the lintel's ceiling rises to the street's (a unit a tic), which brings the number's
// middle up to eye level for the rest of the game. The door's faces keep theirs hidden for good.
inline constexpr int kPlateY0 = -kLaneHalf + 1;
inline constexpr int kPlateColumnOffset = (kNumberPatchWidth + kPlateY0) / 2;
static_assert(kNumberTextWidth + 2 <= -kPlateY0, "the plate shows the number and its shadow");
inline constexpr int kPlateRowOffset = -kLintelCeiling - 8;
inline constexpr int kHiddenRowOffset = -256;

// Flags: two switches on the lane's wall beside each doorway, x' kFlagSwitchX0 to +32 and
// kClearSwitchX0 to +32 (past the door, before the next vault's), each with a switch texture of
// its own. The first darkens the lintel's sector (its doorway, a black gap seen from afar down
// the lane) to 35, the second lights it to 255: the game's only switch light specials. So every
// doorway is lit at 255 to begin with, and a cleared one looks like one never flagged. Its light
// also differs from the lane's on every line of the lintel, which makes the renderer clip the
// plate's number at the lintel's floor.
inline constexpr int kFlagSwitchX0 = 84, kClearSwitchX0 = 124, kSwitchWidth = 32;
inline constexpr int kLintelLight = 255, kLaneLight = 160;
inline constexpr const char *kFlagSwitchTexture = "SW1BRN2", *kClearSwitchTexture = "SW1GRAY";
// The lintel's floor is a threshold of a flat of its own: a number on a line whose two sides
// share floor height, flat and light would be drawn over the floor in front of it, as the
// renderer then leaves that floor unclipped. (The same floor height keeps the walk smooth.)
inline constexpr const char *kLintelFlat = "FLAT5_4";

// The room, where the entry teleport lands the player, lies kRoomFloor under the lanes, with
// everything in it: the renderer may pass through a room's sector from a lane and draw its
// thing through a wall, but from that deep no view of the board reaches the thing's sprite.
inline constexpr int kRoomFloor = -1536, kRoomHeight = 128;
// The room, where the entry teleport lands the player. Its west part (x' 0 to kRoomEastX) lies
// behind the portal, from y' kRoomFrontY; its east part, the Cyberdemon's pen, reaches forward
// to y' kRoomEastFrontY. The back wall is at y' kRoomBackY, inside the square.
inline constexpr int kRoomWidth = 158, kRoomBackY = 127;
inline constexpr int kRoomFrontY = 41, kRoomEastX = 74, kRoomEastFrontY = 2;
// The pad in the room's south-west corner (x' 0 to kPadX1, y' kRoomFrontY to kPadY1): the
// entry teleport lands the player at (kPadLandingX, kPadLandingY) facing the thing along x'.
// Every way off the pad crosses a line that drops the square's bar: its east side (the
// square's middle line) or its north side.
inline constexpr int kPadX1 = 40, kPadY1 = 81;
inline constexpr int kPadLandingX = 24, kPadLandingY = 72; // on the way out (kPathX)
// The pen: a line only monsters cannot cross at x' kPenX, so that the Cyberdemon has room to
// step north and south (and so to fire) but never reaches the pad or the passage.
inline constexpr int kPenX = 76;
inline constexpr int kThingX = 117, kThingY = 50;
inline constexpr int kPickupX = 90; // on the pad's line y' kPadLandingY: the bonus is taken here
// The number panel: the room's east wall from y' kPanelY0 to kPanelY1, before a recess a unit
// deep, which leaves a unit of void before the next vault's reference wall at x' 160.
inline constexpr int kPanelY0 = 18, kPanelY1 = 82, kPanelRecess = 1;
// The passage out, walled off from the pen (x' kSlotX0 to kSlotX1, from y' kPassageY back):
// every way from the pad to the teleport line crosses, in this order, the gate line at
// kPassageY (the exit gate sinks if every bar is down), the plate line at kPlateLineY (the
// lintel rises), and the square's own teleport line at kTeleportY, which the deal points home
// (tag 75) or on along the chain of hazards. The west wall steps in to x' kNotchX at kNotchY,
// so the teleport line has both ends in the square.
inline constexpr int kPassageY = 90, kPlateLineY = 92, kNotchY = 94, kNotchX = 5;
inline constexpr int kTeleportY = 100;
inline constexpr int kSlotX0 = 76, kSlotX1 = 77;
// The way walked through the passage, and the chain's landing on it (a teleport destination in
// the inner sector, facing along y').
inline constexpr int kPathX = kPadLandingX, kChainLandingY = 84;

// Tags of the board's own sectors, clear of the ones the deal uses (0, 75, 100 to 134, 200).
// A square's bar (its door sector, in the closet) has tag BarTag; its lintel PlateTag; its pad
// EntryTag; the exit gate kGateTag. kNoSectorTag marks lines whose special must act on nothing.
inline constexpr std::int16_t kGateTag = 250, kNoSectorTag = 999;
constexpr int BarTag(int column, int row) {
    return 1 + (row - kFieldFirst) * kFieldSize + (column - kFieldFirst);
}
constexpr int PlateTag(int column, int row) { return 300 + BarTag(column, row); }
constexpr int EntryTag(int column, int row) { return 400 + BarTag(column, row); }

// The closet of bars, far south of everything so that no one hears them move: a row of bars
// between a base at floor 0 below and a strip of the gate sector above. A bar's ceiling is at 0,
// under its floor, so that the middle line's raise-floor-to-lowest-ceiling drops it to 0 at
// once; the gate line then lowers the gate (turbo, to 8 above its highest neighbour) only when
// every bar is down, in time for the player to find it open.
inline constexpr int kClosetX = 0, kClosetY = -2400, kBarWidth = 16, kBarDepth = 16;
inline constexpr int kBarCeiling = 0;

// The street runs round the board outside its squares' rooms, its outer wall kStreetMargin
// beyond the board's edge; walkers keep to these lines.
inline constexpr int kStreetMargin = 64;
inline constexpr int kStreetLow = -kSquareHalf - kStreetMargin;
inline constexpr int kStreetHigh = kSquareSpacing * (kBoardSize - 1) + kSquareHalf + kStreetMargin;
inline constexpr int kSouthStreetY = 32, kWestStreetX = 32;
// The hall south of the street, its landing, the exit corridor east of it.
inline constexpr int kHallWest = 400, kHallEast = 720, kHallSouth = -464;
inline constexpr int kHallX = 560, kHallLandingY = -208;
inline constexpr int kCorridorHalf = 32, kGateWestX = 784, kGateDepth = 16, kExitLineX = 840,
                     kExitEndX = 880;
inline constexpr int kGateFloor = 96, kOpenGateFloor = 8;
// The count panel: a window in the hall's east wall, south of the corridor and close to the
// rules sign's corner, so that its count is in view, whole, at the start (at the view's left
// edge), and the whole panel on turning toward it. It is kCountPanelWidth long (y kCountPanelSouth
// up), kCountPanelDepth deep, its sill and lintel kCountPanelHeight apart at eye level; its back
// wall shows the count.
inline constexpr int kCountPanelSouth = kHallSouth + 8;
inline constexpr int kCountPanelNorth = kCountPanelSouth + kCountPanelWidth;
inline constexpr int kCountPanelDepth = 8, kCountPanelSill = 32;
// The room tagged 200, north of the board, reached only by teleport.
inline constexpr int kEndSouth = 1328, kEndNorth = 1488, kEndLandingY = 1408;
static_assert(kEndSouth > kStreetHigh, "the end room lies north of the street: kBoardSize");
// The street's bands between the lanes (StreetHoles) and the places above are measured for this
// board; another size needs them laid out anew.
static_assert(kBoardSize == 8 && kSquareSpacing == 160 && kFieldFirst == 1 && kLanes == 3,
              "the board's layout is measured for 8 by 8 squares 160 units apart, with three "
              "lanes: kBoardSize, kSquareSpacing, kFieldFirst");

// One vault's frame: map coordinates of frame points, and map angles of frame angles.
struct VaultFrame {
    int centreX = 0;
    int laneY = 0;
    int side = 1; // +1: the vault lies north of its lane; -1: south, turned half round
    int X(int xl) const { return centreX + side * (xl - kVaultShift); }
    int Y(int yl) const { return laneY + side * (kLaneHalf + yl); }
    int Angle(int angle) const { return (angle + (side > 0 ? 0 : 180)) % 360; }
};
VaultFrame Frame(int column, int row);

} // namespace mkgrimloft
