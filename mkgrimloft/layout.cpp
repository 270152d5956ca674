// Where the board's places lie: the hall, the lanes, each vault's doorway, room and lines, the
// exit and the end room. The builder draws the level from these numbers, and demos walk it.
#include "mkgrimloft/layout.hpp"

namespace mkgrimloft {

VaultFrame Frame(int column, int row) {
    VaultFrame f;
    const int lane = (row - 1) / 2;
    f.laneY = kFirstLaneY + kLanePitch * lane;
    // Odd rows lie south of their lane, even rows north of it: two rows share each lane.
    f.side = row % 2 == 0 ? 1 : -1;
    f.centreX = kSquareSpacing * column;
    return f;
}

Point HallLanding() { return {kHallX, kHallLandingY}; }

Point ReturnLanding() { return {kWestStreetX, kFirstLaneY + kLanePitch}; }

VaultPlaces Vault(int column, int row) {
    const VaultFrame f = Frame(column, row);
    constexpr int kPlayerRadius = 16;
    VaultPlaces p;
    const int doorX = f.X((kDoorX0 + kDoorX1) / 2);
    p.route = {HallLanding(),
               {kHallX, kSouthStreetY},
               {kWestStreetX, kSouthStreetY},
               {kWestStreetX, f.laneY},
               {doorX, f.laneY}};
    p.inward = f.Angle(90);
    p.laneWall = f.Y(0);
    p.doorstep = {doorX, f.Y(-kPlayerRadius)};
    p.entryY = f.Y(kEntryY);
    p.pad = {f.X(kPadLandingX), f.Y(kPadLandingY)};
    p.padAngle = f.Angle(0);
    p.pickup = {f.X(kPickupX), f.Y(kPadLandingY)};
    p.thing = {f.X(kThingX), f.Y(kThingY)};
    p.passage = {f.X(kPathX), f.Y(kPadLandingY)};
    p.landing = {f.X(kPathX), f.Y(kChainLandingY)};
    p.gateY = f.Y(kPassageY);
    p.plateLineY = f.Y(kPlateLineY);
    p.teleportY = f.Y(kTeleportY);
    return p;
}

ExitPlaces Exit() {
    return {kHallLandingY, kGateWestX, kGateWestX + kGateDepth, kExitLineX, kExitEndX};
}

Point EndRoomLanding() { return {kHallX, kEndLandingY}; }

} // namespace mkgrimloft
