// The engine tests' fixture: the board built for Doom II and Doom 1, dealt with fixed seeds, and
// demos played in dsda-doom (level statistics, the player's path, rendered frames) and in
// Chocolate Doom, Crispy Doom or Woof (intermission statistics), each under a time limit.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "support/demo.hpp"
#include "support/support.hpp"

namespace enginetest {

using testsupport::Bytes;
using testsupport::Tic;
using Point = mkgrimloft::Point;

// The pixels of a frame that something covers, as a bounding box.
struct Box {
    int x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1; // inclusive
    void Add(int x, int y) {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
    }
    bool Empty() const { return x1 < 0; }
    int Width() const { return x1 - x0 + 1; }
    int Height() const { return y1 - y0 + 1; }
};

struct Game {
    std::string iwad, map; // the IWAD and the board's map in it
};

// Where the player was at the end of one tic, from dsda-doom's exported ghost.
struct GhostTic {
    Point at;
    int sprite, frame;
};
std::vector<GhostTic> ReadGhost(const std::string &path);
// The tics at which the player's position jumps (a teleport), with where it landed.
std::vector<std::pair<int, Point>> Teleports(const std::vector<GhostTic> &ghost);
// The first tic at which the player shows a death frame, -1 when never.
int DeathTic(const std::vector<GhostTic> &ghost);
bool Near(Point a, Point b, int by = 2);

std::string ReadText(const std::string &path);
void WriteText(const std::string &path, const std::string &text);

// The figures of dsda-doom's level statistics line "MAP01 - 7:18.31 (7:18)  K: 0/8  I: 28/28".
struct LevelStat {
    bool finished = false;
    int kills = -1, monsters = -1, items = -1, totalItems = -1;
};
LevelStat ParseLevelStat(const std::string &text, const std::string &map);

struct DsdaResult {
    std::string output;
    LevelStat stat;
    std::map<std::string, std::string> analysis;
    std::vector<GhostTic> ghost; // every tic but the last
};

// The lines with a special whose segment the player's centre crossed between two ghost tics
// (as the game triggers a walk-over line), as linedef indices in order of crossing, repeats
// kept; a teleport's jump crosses nothing.
std::vector<int> CrossedSpecialLines(const Bytes &wad, const std::string &map,
                                     const std::vector<GhostTic> &ghost);

class Play : public ::testing::Test {
public:
    // The renderers whose every frame a test can have, as the hash of each frame.
    enum class Renderer { kDsdaSoftware, kDsdaOpenGL, kChocolate };

protected:
    static void SetUpTestSuite();
    void SetUp() override;

    // The board for game's IWAD, with its textures and nodes, built once per game.
    const Bytes &Board(const Game &game);
    // The board dealt at level (e, m or h) with a fixed seed, written to a file of its own.
    std::string Deal(const Game &game, const std::string &level, std::uint32_t seed);
    // Plays demo on board in dsda-doom at full speed, drawing nothing.
    DsdaResult PlayDsda(const Game &game, const std::string &board, const std::vector<Tic> &tics,
                        int skill = 3);
    // Plays demo in engine (Chocolate Doom by default; Crispy Doom and Woof take the same
    // options) under a virtual X server; gives its intermission statistics ("" when the level
    // did not end).
    std::string PlayChocolate(const Game &game, const std::string &board,
                              const std::vector<Tic> &tics, std::string engine = "", int skill = 3);
    // Plays demo in dsda-doom under a virtual X server with its video dump piped to
    // videoCommand (a shell command reading raw 24-bit frames), config lines added to its
    // settings; in the folder dir_/frames, made anew.
    testsupport::ProcessResult DumpDsdaVideo(const Game &game, const std::string &board,
                                             const std::vector<Tic> &tics,
                                             const std::string &videoCommand,
                                             const std::string &config);
    // dsda-doom's rendered frames of demo, one a tic, as raw 24-bit pixels, all of one size.
    std::vector<Bytes> Frames(const Game &game, const std::string &board,
                              const std::vector<Tic> &tics);
    // The frames dsda-doom draws at the end of the tics wanted (indices into tics, ascending),
    // the others passed over as they are drawn, so that a long demo needs no room for its video.
    std::vector<Bytes> FramesAt(const Game &game, const std::string &board,
                                const std::vector<Tic> &tics,
                                const std::vector<std::size_t> &wanted);

    struct FrameRun {
        std::vector<std::string> hashes; // one a tic of the demo, empty when none came
        std::string log;                 // the engine's output, and what went wrong
    };
    // Plays demo on board in the renderer under a virtual X server, in folder (made anew, so
    // that runs may go side by side), and hashes every frame as it is drawn: dsda-doom's video
    // dump of its 640 by 480 window, or the 320 by 200 frames Chocolate Doom hands to SDL (less
    // the screen wipe's frames before the level's first tic). No frame is kept.
    FrameRun FrameHashes(Renderer renderer, const Game &game, const std::string &board,
                         const std::vector<Tic> &tics, const std::string &folder);

    testsupport::TempDir dir_;
    Game doom2_, doom1_;
    std::string crispy_, woof_;

    // The view (status bar left out) that Chocolate Doom shows at the end of demo, which this
    // holds still for a while: raw pixels of the virtual X server's screen, sampled as the
    // engine draws, the last view that stayed for ten samples in a row; also for how many
    // (0, with no pixels, when none stayed).
    struct LastView {
        Bytes pixels;
        int samples = 0;
    };
    LastView ChocolateLastView(const Game &game, const std::string &board,
                               const std::vector<Tic> &tics);

private:
    struct Peers {
        std::string zdbsp, dsda, chocolate, xvfb, timeout, env;
    };
    // Runs argv with a virtual X server of its own (a 640 by 480 screen, kept in a file in
    // screenFolder when one is given), which is gone when this returns.
    testsupport::ProcessResult
    RunUnderX(const std::vector<std::string> &argv,
              const std::vector<std::pair<std::string, std::string>> &env,
              const std::string &screenFolder = "");

    static inline Peers peers_;
    static inline std::map<std::string, Bytes> boards_;
};

} // namespace enginetest
