// Demos written from a board's known layout: the game's version 1.9 demo format, and a walker
// that plans player 1's commands tic by tic with the game's own movement arithmetic, so that a
// demo stops where it means to along the board's straight lanes.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "mkgrimloft/mkgrimloft.hpp"
#include "randomizer/board_format.hpp"
#include "support/support.hpp"

namespace testsupport {

// One tic of player 1's commands: forward and side moves, the turn's high byte, buttons.
struct Tic {
    std::int8_t forward = 0, side = 0;
    std::uint8_t turn = 0, buttons = 0;
};
inline constexpr std::uint8_t kUseButton = 2;

// A version 1.9 demo of one player on map (episode, map) at skill 1 to 5: header, tics, end.
Bytes DemoLump(const std::vector<Tic> &tics, int skill, int episode, int map);

// Plans a walk along the axes. The player starts standing at a spot, facing an axis; every
// move is along the facing axis, and the walker keeps its own idea of where the player is,
// computed as the game computes it (thrust, 16.16 fixed point, friction), cross-axis drift left
// out. Teleports put it on the landing, facing the landing's way, frozen as the game freezes a
// teleported player.
class Walker {
public:
    Walker(mkgrimloft::Point at, int angle);

    const std::vector<Tic> &tics() const { return tics_; }
    // Where the walker expects the player at the end of each tic.
    const std::vector<mkgrimloft::Point> &path() const { return path_; }
    mkgrimloft::Point at() const; // rounded to map units
    int angle() const { return angle_; }

    void Wait(int count);
    void Use();
    // Turns on the spot (one tic) to face angle, a multiple of 90.
    void Face(int angle);
    // Comes to rest and turns on the spot through steps directions (a divisor of 256), one a
    // tic, full circle: back facing the way it faced, each direction drawn for one tic.
    void LookRound(int steps);
    // Walks along the facing axis and comes to rest as near the coordinate as the game's steps
    // allow (within a unit); the way must be clear.
    void WalkTo(int coordinate);
    // As WalkTo, sooner: at full walking pace, braking with the backward move, so that it comes
    // to rest without the long glide; for walks with many stops.
    void HurryTo(int coordinate);
    // Faces along the one axis in which the point differs from here and walks to it.
    void GoTo(mkgrimloft::Point to);
    void Route(const std::vector<mkgrimloft::Point> &points);
    // Walks forward toward a wall or closed door at coordinate limit (where the player's centre
    // stops) and waits there count tics, at rest, while it opens.
    void PushTo(int limit, int count);
    // Walks forward until its centre passes the teleport line at coordinate line, and lands.
    void CrossTeleport(int line, mkgrimloft::Point landing, int landingAngle);
    // Backs along the facing axis to the coordinate, without turning.
    void BackTo(int coordinate);
    // Walks along the facing axis with forward while strafing with side (positive to the
    // right) against a wall, until the centre passes coordinate, then comes to rest. The wall
    // holds the centre at pinned on the cross axis; the strafe does not speed the walk.
    void Slide(int coordinate, int forward, int side, int pinned);
    // Runs along the facing axis at full speed until the centre passes coordinate, and keeps
    // running (no slowing down on the way): for a way that must be open all along.
    void RunPast(int coordinate);
    // Holds forward (and side) for count tics whatever happens: for a player who is no longer
    // where the walker can follow (falling, teleported, dying). The walker's idea of where the
    // player is stops being true.
    void Hold(int forward, int side, int count);
    // Presses forward against a wall at coordinate limit (where the player's centre stops)
    // until surely there, however far the walker's idea of where the player is has drifted.
    void Anchor(int limit);

private:
    void Step(int move, std::uint8_t turn = 0, std::uint8_t buttons = 0, int side = 0);
    void SetCross(std::int64_t v);
    void Stop();
    std::int64_t Coord() const;
    void SetCoord(std::int64_t v);
    int Axis() const; // +1 or -1 along the facing axis

    std::int64_t x_, y_; // 16.16 fixed point
    std::int64_t mom_ = 0;
    int angle_;
    std::vector<Tic> tics_;
    std::vector<mkgrimloft::Point> path_;
};

} // namespace testsupport

namespace testsupport {

// The deal as a player would need to know it: hazard number (1 to count, in dealing order) per
// square, 0 for a safe square, read from the dealt map's records.
struct KnownDeal {
    int hazard[randomizer::kBoardSize][randomizer::kBoardSize] = {}; // [row][column]
    int count = 0;
    mkgrimloft::Point HazardSquare(int k) const; // (column, row) of hazard k
};
KnownDeal ReadDeal(const Bytes &wad, const std::string &map = "MAP01");

// From the start: turns to face the board, as the hall landing does.
Walker FromTheStart();
// At a shut door, facing it: uses it and waits until it is open high enough to walk through.
void OpenDoor(Walker &w);
// From the hall landing, a lane or the west street: to the doorstep of vault (column, row),
// where it opens the door; the player stands short of the point of no return.
void EnterDoorway(Walker &w, int column, int row);
// As EnterDoorway, and on into vault (column, row) over its point of no return, onto its pad,
// facing the thing.
void EnterVault(Walker &w, int column, int row);
// In the room of hazard number from (on its pad or at its landing): on over its teleport line
// and every later hazard's, into the end room.
void RunThroughHazards(Walker &w, const KnownDeal &deal, int from);
// In a safe vault, from its pad: takes the health bonus and teleports back to the street, at
// ReturnLanding().
void TakeBonusAndLeave(Walker &w, int column, int row);
// From the hall landing, or from a lane's west end in the street by way of it: to the exit gate
// and over the exit line, at a walk; a shut gate stops the player at its face.
void WalkOut(Walker &w);
// From the hall landing, facing the board: turns to the exit and runs over the exit line at
// full speed without stopping.
void RunOut(Walker &w);

// How far into the doorway of a vault the player may go and still walk away: the coordinate
// (along the way in) of the deepest rest in the open portal short of its point of no return.
int DoorstepEnd(const mkgrimloft::VaultPlaces &v);
// The lane's centre line (y) before vault (column, row), and its half width.
int LaneY(int column, int row);
int LaneHalf(int column, int row);
// The x of the lanes' west and east ends, where their walls begin and end.
int LaneWestX();
int LaneEastX();
// From the lane before vault (column, row): faces its doorway, opens the door, walks into the
// portal as far as DoorstepEnd, waits there a moment and backs out to the lane's centre.
void TouchDoorstep(Walker &w, int column, int row);
// From the hall landing: along every lane, touching the doorstep of each of the 36 vaults, and
// back to the hall landing.
void TouchEveryDoorstep(Walker &w);
// From the hall landing: into the lane before vault (column, row), pressed against the wall of
// its doorway half a square before the doorway, then a slide past it, half a square beyond,
// walking with forward (east for direction 1, west for -1) and strafing into the wall with
// side. Gives the tics of the slide (from, to).
std::pair<std::size_t, std::size_t> SlidePastDoorway(Walker &w, int column, int row, int direction,
                                                     int forward, int side);
// From a lane's west end in the street: back to the hall landing, facing the board.
void BackToTheHall(Walker &w);
// From a lane, however far the walker's idea of where along it the player is has drifted: into
// the street's south-west corner, where the walls put the player exactly where the walker
// thinks, and on to the hall landing, facing the board.
void ResyncToTheHall(Walker &w);
// From the hall landing, from the lane before another vault or from the west street: to the
// doorstep of vault (column, row), facing its doorway.
void GoToDoorstep(Walker &w, int column, int row);
// The number of hazards around field square (column, row) in the deal, as its walls show it.
int Number(const KnownDeal &deal, int column, int row);

} // namespace testsupport
