// The board level's measures, shared by the builder and the places it reports: private to the
// board builder.
#pragma once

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

// Three lanes run east to west, centred on the square edges y = 240, 560 and 880; rows 1 and 2
// open onto the first, 3 and 4 onto the second, 5 and 6 onto the third.
inline constexpr int kFirstLaneY = 240, kLanePitch = 320, kLaneHalf = 32;
// A vault's doorway: an alcove off the lane, then the door, then the room.
inline constexpr int kAlcoveDepth = 16, kDoorDepth = 8, kDoorWidth = 64;
// The room is 160 wide less a unit of wall between neighbours, and 103 deep.
inline constexpr int kRoomWidth = 159, kRoomDepth = 103;
// A vault's west wall lies this far west of its square's centre, so that the doorway straddles
// the square's west edge: the door's lines then belong to no square, and the deal leaves them.
inline constexpr int kVaultShift = 84;

// Inside a vault, in its own frame: x' from its west wall, y' from its front wall inward.
inline constexpr int kPorchDepth = 16; // the low strip behind the door, as high as the door
inline constexpr int kNotchX = 5;      // the west wall steps in by this much behind the line...
inline constexpr int kNotchY = 60;     // ...from here on, so the teleport line lies in the square
inline constexpr int kCageX = 71;      // a line only monsters cannot cross: the Cyberdemon's pen
inline constexpr int kPathX = 32;      // where the player walks in
inline constexpr int kStandY = 42;     // level with the thing
inline constexpr int kPickupX = 90;    // close enough to the thing to take the health bonus
inline constexpr int kThingX = 115, kThingY = 42;
inline constexpr int kLandingY = 52; // the chain's landing, 20 short of the teleport line
inline constexpr int kTeleportY = 72;
inline constexpr int kPanelY = 95, kPanelX0 = 6, kPanelX1 = 70;
inline constexpr int kMiddleY = 99, kMiddleX0 = 10, kMiddleX1 = 60;
// The lines before the doorway, out in the lane beyond where walkers along the wall reach.
inline constexpr int kOpenLineOut = 8, kLowerLineOut = 12;

// The street runs round the board outside its squares' rooms; walkers keep to these lines.
inline constexpr int kStreetLow = -144, kStreetHigh = 1264;
inline constexpr int kSouthStreetY = 32, kWestStreetX = 32;
// The hall south of the street, its landing, the exit corridor east of it.
inline constexpr int kHallWest = 400, kHallEast = 720, kHallSouth = -464;
inline constexpr int kHallX = 560, kHallLandingY = -208;
inline constexpr int kCorridorHalf = 32, kExitTriggerX = 760, kGateWestX = 784, kGateDepth = 16,
                     kExitLineX = 840, kExitEndX = 880;
// The room tagged 200, north of the board, reached only by teleport.
inline constexpr int kEndSouth = 1328, kEndNorth = 1488, kEndLandingY = 1408;

// One vault's frame: its lane, its orientation and where its frame's origin lies.
struct VaultFrame {
    int laneY = 0;
    int s = 1;     // +1: the vault lies north of its lane; -1: south
    int west = 0;  // x of the west wall
    int front = 0; // y of the front wall (the door's inner face)
    int X(int xl) const { return west + xl; }
    int Y(int yl) const { return front + s * yl; }
};
VaultFrame Frame(int column, int row);

} // namespace mkgrimloft
