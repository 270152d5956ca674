// Where the board's places lie: the hall, the lanes, each vault's doorway, room and lines, the
// exit and the end room. The builder draws the level from these numbers, and demos walk it.
#include "mkgrimloft/layout.hpp"

namespace mkgrimloft {

VaultFrame Frame(int column, int row) {
    VaultFrame f;
    const int lane = (row - 1) / 2;
    f.laneY = kFirstLaneY + kLanePitch * lane;
    // Odd rows lie south of their lane, even rows north of it: two rows share each lane.
    f.s = row % 2 == 0 ? 1 : -1;
    f.west = kSquareSpacing * column - kVaultShift;
    f.front = f.laneY + f.s * (kLaneHalf + kAlcoveDepth + kDoorDepth);
    return f;
}

Point HallLanding() { return {kHallX, kHallLandingY}; }

VaultPlaces Vault(int column, int row) {
    const VaultFrame f = Frame(column, row);
    VaultPlaces p;
    const int x = f.X(kPathX);
    p.route = {HallLanding(),
               {kHallX, kSouthStreetY},
               {kWestStreetX, kSouthStreetY},
               {kWestStreetX, f.laneY},
               {x, f.laneY}};
    p.inward = f.s > 0 ? 90 : 270;
    p.laneWall = f.laneY + f.s * kLaneHalf;
    p.stand = {x, f.Y(kStandY)};
    p.pickup = {f.X(kPickupX), f.Y(kStandY)};
    p.thing = {f.X(kThingX), f.Y(kThingY)};
    p.landing = {x, f.Y(kLandingY)};
    p.teleportY = f.Y(kTeleportY);
    return p;
}

ExitPlaces Exit() {
    return {kHallLandingY,           kExitTriggerX, kGateWestX,
            kGateWestX + kGateDepth, kExitLineX,    kExitEndX};
}

Point EndRoomLanding() { return {kHallX, kEndLandingY}; }

} // namespace mkgrimloft
