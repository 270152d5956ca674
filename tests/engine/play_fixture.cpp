// The engine tests' fixture: building and dealing the board, playing demos in the engines and
// reading back what they report.
#include "engine/play_fixture.hpp"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "randomizer/randomizer.hpp"
#include "support/board_check.hpp"
#include "support/peers.hpp"

namespace enginetest {

using testsupport::GetLE16;
using testsupport::GetLE32;
using testsupport::ProcessResult;
using testsupport::ReadFile;
using testsupport::WriteFile;

// Whole records are read and a cut-off tail is ignored: an 80-byte file gives two tics, at offsets
// 8 and 44, a 79-byte one gives one.
std::vector<GhostTic> ReadGhost(const std::string &path) {
    const Bytes g = ReadFile(path);
    std::vector<GhostTic> out;
    // A version and a player count, then nine 32-bit fields a tic: x, y, z, angle (16.16),
    // sprite, frame, episode, map, tic.
    for (std::size_t at = 8; at + 36 <= g.size(); at += 36) {
        // The shift drops the fraction of the 16.16 position, leaving whole map units. The mask
        // clears the bit Doom sets on a full-bright frame: 0x8007 becomes 7, which DeathTic could
        // not otherwise compare with plain frame numbers.
        out.push_back({{GetLE32(g, at) >> 16, GetLE32(g, at + 4) >> 16},
                       GetLE32(g, at + 16),
                       GetLE32(g, at + 20) & 0x7FFF});
    }
    return out;
}

std::vector<std::pair<int, Point>> Teleports(const std::vector<GhostTic> &ghost) {
    std::vector<std::pair<int, Point>> out;
    // Starting at 1 gives each tic a predecessor, and a ghost of no or one tic has no jumps.
    for (std::size_t i = 1; i < ghost.size(); ++i) {
        // The distance is the sum of both axes: a step of (40, 24) makes 64 and passes as walking,
        // (40, 25) makes 65 and is a jump. CrossedSpecialLines skips moves by the same limit, so
        // the two must change together.
        if (std::abs(ghost[i].at.x - ghost[i - 1].at.x) +
                std::abs(ghost[i].at.y - ghost[i - 1].at.y) >
            64) {
            out.emplace_back(static_cast<int>(i), ghost[i].at);
        }
    }
    return out;
}

int DeathTic(const std::vector<GhostTic> &ghost) {
    // The player's frames from H on are the dying and the dead ones.
    for (std::size_t t = 0; t < ghost.size(); ++t) {
        // Frames count from A as 0, so H is 7. The sprite is not looked at, and the result is an
        // index into ghost.
        if (ghost[t].frame >= 7) {
            return static_cast<int>(t);
        }
    }
    return -1;
}

// The limit holds for each axis on its own and is inclusive: with by at 2, (10, 10) is near (12,
// 8) but not (13, 10).
bool Near(Point a, Point b, int by) {
    return std::abs(a.x - b.x) <= by && std::abs(a.y - b.y) <= by;
}

// A file that cannot be opened reads as "", the same as an empty one. PlayDsda and PlayChocolate
// count on this when the engine wrote no statistics.
std::string ReadText(const std::string &path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The stream is a temporary, closed at the end of the statement, so the text is on disk before an
// engine started next opens the file. Earlier contents are replaced.
void WriteText(const std::string &path, const std::string &text) { std::ofstream(path) << text; }

LevelStat ParseLevelStat(const std::string &text, const std::string &map) {
    LevelStat s;
    // rfind from position 0 is a prefix test. Text that is empty or about another map leaves
    // finished false and the figures at -1.
    if (text.rfind(map + " - ", 0) != 0) {
        return s;
    }
    // The level counts as finished when all four numbers are read: "K: 0/8  I: 28/28" gives kills
    // 0, monsters 8, items 28 and totalItems 28. A space in the format matches a run of blanks.
    s.finished = std::sscanf(text.c_str() + text.find(" K: "), " K: %d/%d I: %d/%d", &s.kills,
                             &s.monsters, &s.items, &s.totalItems) == 4;
    return s;
}

namespace {

// Which side of the line through a and b the point p lies on: +1, -1, or 0 on it.
int Side(Point a, Point b, Point p) {
    // The cross product of a to b and a to p, in 64 bits because two differences of up to 65535
    // multiply past the range of int. With a (0, 0), b (10, 0) and p (5, 3) it is 30, so the side
    // is +1.
    const long long cross = static_cast<long long>(b.x - a.x) * (p.y - a.y) -
                            static_cast<long long>(b.y - a.y) * (p.x - a.x);
    return cross > 0 ? 1 : cross < 0 ? -1 : 0;
}

} // namespace

std::vector<int> CrossedSpecialLines(const Bytes &wad, const std::string &map,
                                     const std::vector<GhostTic> &ghost) {
    const testsupport::MapView m = testsupport::ViewMap(wad, map);
    // Turns a vertex number of the map into its position, read from the WAD's bytes at the offset
    // ViewMap found.
    auto vertex = [&](int i) {
        const std::size_t at = m.vertexes + subs::kVertexSize * static_cast<std::size_t>(i);
        return Point{GetLE16(wad, at + subs::kVertexX), GetLE16(wad, at + subs::kVertexY)};
    };
    struct Line {
        int index;
        Point a, b;
    };
    // Gathered once, ahead of the walk through the ghost, so that the loop over the tics tests
    // just the lines that have a special.
    std::vector<Line> lines;
    for (std::size_t i = 0; i < m.nlinedefs; ++i) {
        const std::size_t at = m.linedefs + subs::kLinedefSize * i;
        if (GetLE16(wad, at + subs::kLinedefSpecial) != 0) {
            // A linedef starts with its two vertex numbers. They are taken as unsigned 16-bit
            // values, so that a high number cannot turn into a negative index.
            lines.push_back({static_cast<int>(i),
                             vertex(static_cast<std::uint16_t>(GetLE16(wad, at))),
                             vertex(static_cast<std::uint16_t>(GetLE16(wad, at + 2)))});
        }
    }
    std::vector<int> crossed;
    for (std::size_t t = 1; t < ghost.size(); ++t) {
        const Point from = ghost[t - 1].at, to = ghost[t].at;
        // The limit of Teleports: a move it reports as a jump is not tested against the lines
        // here.
        if (std::abs(to.x - from.x) + std::abs(to.y - from.y) > 64) {
            continue; // a teleport
        }
        for (const Line &l : lines) {
            // The game triggers a line when the centre goes from one side of it to the other
            // while the move's path meets the segment.
            const int s0 = Side(l.a, l.b, from), s1 = Side(l.a, l.b, to);
            // First half of the test: the move must begin and end strictly on opposite sides of
            // the endless line through the segment.
            if (s0 == 0 || s1 == 0 || s0 == s1) {
                continue;
            }
            // Second half: the segment's ends must lie on opposite sides of the path, or one of
            // them on it. For a move from (0, -5) to (0, 5), the segment (-10, 0) to (10, 0) gives
            // +1 and -1, a crossing; (5, 0) to (10, 0) gives -1 twice, a miss.
            if (Side(from, to, l.a) * Side(from, to, l.b) <= 0) {
                // Lines crossed within the same tic come out in linedef order, not in the order
                // they lie along the move.
                crossed.push_back(l.index);
            }
        }
    }
    return crossed;
}

// GoogleTest calls this once before the first test of a suite, so the lookups are shared through
// the static peers_. Nothing is reported here; SetUp checks the results for each test.
void Play::SetUpTestSuite() {
    peers_.zdbsp = testsupport::FindPeer("zdbsp");
    peers_.dsda = testsupport::FindPeer("dsda-doom");
    peers_.chocolate = testsupport::FindPeer("chocolate-doom");
    peers_.xvfb = testsupport::FindPeer("Xvfb");
    peers_.timeout = testsupport::FindPeer("timeout");
    peers_.env = testsupport::FindPeer("env");
}

void Play::SetUp() {
    doom2_ = {testsupport::FindFreedoom2(), "MAP01"};
    // freedoom1.wad has no lookup of its own: it is expected in the folder where freedoom2.wad was
    // found.
    const std::string dir =
        doom2_.iwad.empty() ? "" : std::filesystem::path(doom2_.iwad).parent_path().string();
    const std::string doom1 = dir + "/freedoom1.wad";
    // A missing file becomes an empty path, the form in which the checks below are given the other
    // IWAD too.
    doom1_ = {std::filesystem::is_regular_file(doom1) ? doom1 : "", "E1M1"};
    REQUIRE_PEER(doom2_.iwad, "freedoom2.wad (Debian package freedoom)");
    REQUIRE_PEER(doom1_.iwad, "freedoom1.wad (Debian package freedoom)");
    REQUIRE_PEER(peers_.zdbsp, "zdbsp (Debian package zdbsp)");
    REQUIRE_PEER(peers_.dsda, "dsda-doom (Debian package dsda-doom)");
    REQUIRE_PEER(peers_.chocolate, "chocolate-doom (Debian package chocolate-doom)");
    crispy_ = testsupport::FindPeer("crispy-doom");
    woof_ = testsupport::FindPeer("woof");
    REQUIRE_PEER(crispy_, "crispy-doom (Debian package crispy-doom)");
    REQUIRE_PEER(woof_, "woof (Debian package woof-doom)");
    REQUIRE_PEER(peers_.xvfb, "Xvfb (Debian package xvfb)");
    REQUIRE_PEER(peers_.timeout, "timeout (coreutils)");
    REQUIRE_PEER(peers_.env, "env (coreutils)");
    // No sound devices, no mouse grab, no end screen: nothing that waits for a person.
    WriteText(dir_.file("default.cfg"), "snd_sfxdevice 0\nsnd_musicdevice 0\nuse_mouse 0\n");
    // These settings are kept apart because PlayChocolate gives default.cfg to whichever engine it
    // runs, but extra.cfg to Chocolate Doom alone.
    WriteText(dir_.file("extra.cfg"), "show_endoom 0\ngrabmouse 0\nfullscreen 0\n");
}

// The cache is static and outlives the test's own dir_, so the bytes are held in memory rather
// than as a path. The reference stays valid when another game's board is added, since a std::map
// does not move its elements.
const Bytes &Play::Board(const Game &game) {
    Bytes &board = boards_[game.iwad];
    // Indexing the map has just created the entry if it was new; empty bytes mean that the board
    // is still to be built.
    if (board.empty()) {
        const std::string path = dir_.file("BOARD.WAD");
        // The folder of the zdbsp found earlier goes first, so a search of PATH meets that one
        // before another. An unset PATH is replaced by "", as getenv then gives a null pointer.
        const std::string search = std::filesystem::path(peers_.zdbsp).parent_path().string() +
                                   ":" +
                                   (std::getenv("PATH") == nullptr ? "" : std::getenv("PATH"));
        const ProcessResult made =
            testsupport::Run({MKGRIMLOFT_BIN, "-iwad", game.iwad, path}, {{"PATH", search}});
        // EXPECT and not ASSERT: GoogleTest's fatal assertions need a function that returns void.
        EXPECT_EQ(made.status, 0) << made.err;
        // Output on the error stream fails the test even when the exit status is 0.
        EXPECT_EQ(made.err, "") << "the board lacks textures or nodes";
        board = ReadFile(path);
    }
    return board;
}

// Writes a fresh copy of the cached board and has the randomizer work on that file, so the cached
// bytes stay undealt for the next call. Level "e" with seed 7 goes to DEALTe7.WAD.
std::string Play::Deal(const Game &game, const std::string &level, std::uint32_t seed) {
    const std::string path = dir_.file("DEALT" + level + std::to_string(seed) + ".WAD");
    WriteFile(path, Board(game));
    // Called through InChild, the randomizer reports like a program, with a status and error text;
    // the dealt board itself comes back through the file.
    const ProcessResult dealt = testsupport::InChild([&] {
        std::string prog = "grimloft", l = level, w = path, m = game.map;
        // An argument vector as main would get it: writable strings, hence the local copies, and a
        // closing null that the count of 4 leaves out.
        char *argv[] = {prog.data(), l.data(), w.data(), m.data(), nullptr};
        return randomizer::RunWithSeed(4, argv, seed);
    });
    EXPECT_EQ(dealt.status, 0) << dealt.err;
    return path;
}

ProcessResult Play::RunUnderX(const std::vector<std::string> &argv,
                              const std::vector<std::pair<std::string, std::string>> &env,
                              const std::string &screenFolder) {
    // The server picks a free display itself and writes its number once it takes clients, so
    // that servers started side by side never race for one.
    int ready[2];
    // Close-on-exec keeps the pipe out of other programs started meanwhile. One that held the
    // write end would hide the server's death from the read below.
    if (pipe2(ready, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "pipe failed";
        return {};
    }
    std::vector<std::string> server = {peers_.xvfb, "-displayfd", std::to_string(ready[1]),
                                       "-screen",   "0",          "640x480x24",
                                       "-nolisten", "tcp"};
    if (!screenFolder.empty()) {
        server.insert(server.end(), {"-fbdir", screenFolder});
    }
    std::vector<char *> args;
    // The pointers lead into the strings of server, so this has to follow the last change to that
    // vector.
    for (std::string &a : server) {
        args.push_back(a.data());
    }
    args.push_back(nullptr);
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        // Cleared in the child alone: the write end must survive execv under the number already
        // put after "-displayfd".
        fcntl(ready[1], F_SETFD, 0);
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        execv(args[0], args.data());
        // Reached only when execv fails. _exit skips the exit handlers and stream buffers copied
        // from the test process.
        _exit(127);
    }
    // With the parent's copy closed, a server that dies leaves the pipe without a writer, and read
    // returns 0 instead of blocking.
    close(ready[1]);
    std::string display;
    // The number may arrive in pieces, so they are joined until the newline. Each wait lasts up to
    // 60 seconds; a timeout, an error or the end of the pipe leaves the loop, and a failed fork
    // never enters it.
    for (pollfd p{ready[0], POLLIN, 0}; pid > 0 && display.find('\n') == std::string::npos;) {
        char c[16];
        const ssize_t n = poll(&p, 1, 60000) > 0 ? read(ready[0], c, sizeof c) : 0;
        if (n <= 0) {
            break;
        }
        display.append(c, static_cast<std::size_t>(n));
    }
    close(ready[0]);
    ProcessResult r;
    // Without its newline the number may be incomplete, so argv is not run and the result keeps
    // its defaults.
    if (display.find('\n') == std::string::npos) {
        ADD_FAILURE() << "the virtual X server did not start";
    } else {
        std::vector<std::pair<std::string, std::string>> withDisplay = env;
        // A server that wrote "12" and a newline gives DISPLAY the value ":12".
        withDisplay.emplace_back("DISPLAY", ":" + display.substr(0, display.find('\n')));
        r = testsupport::Run(argv, withDisplay);
    }
    // The check matters after a failed fork: kill with -1 would signal every process the user may
    // signal. Waiting after the signal reaps the server, so it has ended before this returns.
    if (pid > 0) {
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
    }
    return r;
}

// Judges the play by the files the engine leaves in its working folder, which "env -C" sets to
// run. HOME points there too, away from the user's own settings.
DsdaResult Play::PlayDsda(const Game &game, const std::string &board, const std::vector<Tic> &tics,
                          int skill) {
    const std::string run = dir_.file("run"), demo = dir_.file("run/demo.lmp");
    // Emptied first, so that statistics, analysis or a ghost left by an earlier play cannot pass
    // for this one's.
    std::filesystem::remove_all(run);
    std::filesystem::create_directory(run);
    WriteFile(demo, testsupport::DemoLump(tics, skill, 1, 1));
    const ProcessResult played = testsupport::Run(
        {peers_.env, "-C", run, peers_.timeout, "120", peers_.dsda, "-iwad", game.iwad, "-file",
         board, "-timedemo", demo, "-nodraw", "-nosound", "-nomusic", "-levelstat", "-analysis",
         "-export_ghost", dir_.file("run/ghost")},
        {{"HOME", run}});
    DsdaResult r;
    r.output = played.out + played.err;
    // The engine's closing line shows that the demo ran to its end: 350 tics must give "Timed 350
    // gametics". A stop at the 120-second limit fails here.
    EXPECT_NE(r.output.find("Timed " + std::to_string(tics.size()) + " gametics"),
              std::string::npos)
        << r.output;
    r.stat = ParseLevelStat(ReadText(dir_.file("run/levelstat.txt")), game.map);
    std::istringstream analysis(ReadText(dir_.file("run/analysis.txt")));
    // Reads the words in pairs, a name and its value; a name that comes twice keeps the later
    // value.
    for (std::string key, value; analysis >> key >> value;) {
        r.analysis[key] = value;
    }
    // The option was given the name without an extension; the file read back ends in ".gst".
    r.ghost = ReadGhost(dir_.file("run/ghost.gst"));
    return r;
}

namespace {

// Chocolate Doom playing demo on board in a 320 by 240 window, with the settings in folder: the
// words after the timeout's own.
std::vector<std::string> WindowedChocolate(const std::string &chocolate, const std::string &iwad,
                                           const std::string &board, const std::string &demo,
                                           const std::string &folder) {
    // Unlike PlayChocolate's options these lack "-nodraw", since the callers want the picture.
    // Both settings files must already be in folder: SetUp writes them to dir_, and FrameHashes
    // copies them to its own.
    return {chocolate,      "-iwad",
            iwad,           "-file",
            board,          "-timedemo",
            demo,           "-nosound",
            "-nomusic",     "-nogui",
            "-config",      folder + "/default.cfg",
            "-extraconfig", folder + "/extra.cfg",
            "-dehlump",     "-window",
            "-geometry",    "320x240"};
}

} // namespace

std::string Play::PlayChocolate(const Game &game, const std::string &board,
                                const std::vector<Tic> &tics, std::string engine, int skill) {
    // An empty name stands for Chocolate Doom, because its path is known only at run time.
    engine = engine.empty() ? peers_.chocolate : engine;
    const std::string demo = dir_.file("choco.lmp"), stats = dir_.file("choco.txt");
    // The level's end is judged by whether this file has text, so one from an earlier play must go
    // first.
    std::filesystem::remove(stats);
    WriteFile(demo, testsupport::DemoLump(tics, skill, 1, 1));
    std::vector<std::string> argv = {
        peers_.timeout, "120",      engine,      "-iwad",   game.iwad,
        "-file",        board,      "-timedemo", demo,      "-nodraw",
        "-nosound",     "-nomusic", "-nogui",    "-config", dir_.file("default.cfg"),
        "-statdump",    stats};
    if (engine == peers_.chocolate) {
        // Chocolate Doom reads a PWAD's DEHACKED lump (the level's name) only when asked.
        argv.insert(argv.end(), {"-dehlump", "-extraconfig", dir_.file("extra.cfg")});
    }
    const ProcessResult played = RunUnderX(argv, {{"HOME", dir_.path().string()}});
    std::string output = played.out + played.err;
    // Lower case lets one check match the closing line however an engine capitalises it. The
    // unsigned char parameter matters, as tolower is undefined for most negative values.
    std::transform(output.begin(), output.end(), output.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    EXPECT_NE(output.find("timed " + std::to_string(tics.size()) + " gametics"), std::string::npos)
        << output;
    return ReadText(stats);
}

// Shared by Frames and FramesAt, which check the outcome themselves. videoCommand lands between
// double quotes in the settings, so it must hold none of its own, and config must be empty or end
// in a newline, because another setting follows it directly.
ProcessResult Play::DumpDsdaVideo(const Game &game, const std::string &board,
                                  const std::vector<Tic> &tics, const std::string &videoCommand,
                                  const std::string &config) {
    const std::string run = dir_.file("frames"), demo = dir_.file("frames/demo.lmp");
    std::filesystem::remove_all(run);
    std::filesystem::create_directory(run);
    WriteFile(demo, testsupport::DemoLump(tics, 3, 1, 1));
    // The sound is thrown away and the joining step is the command "true", which does nothing, so
    // the picture goes to videoCommand alone. 35 frames a second is Doom's tic rate, which makes
    // one frame a tic.
    WriteText(dir_.file("frames/dsda.cfg"),
              "cap_soundcommand \"cat > /dev/null\"\ncap_videocommand \"" + videoCommand +
                  "\"\ncap_muxcommand \"true\"\ncap_fps 35\ncap_tempfile1 \"" +
                  dir_.file("frames/t1") + "\"\ncap_tempfile2 \"" + dir_.file("frames/t2") +
                  "\"\n" + config + "use_fullscreen 0\n");
    return RunUnderX({peers_.env, "-C", run, peers_.timeout, "300", peers_.dsda, "-iwad", game.iwad,
                      "-file", board, "-timedemo", demo, "-nosound", "-nomusic", "-config",
                      dir_.file("frames/dsda.cfg"), "-window", "-viddump",
                      dir_.file("frames/out.mkv")},
                     {{"HOME", run}});
}

std::vector<Bytes> Play::Frames(const Game &game, const std::string &board,
                                const std::vector<Tic> &tics) {
    const std::string raw = dir_.file("frames/video.rgb");
    // The video dump pipes each frame to a command: here, straight into a file.
    const ProcessResult played =
        DumpDsdaVideo(game, board, tics, "cat > " + raw, "screen_resolution \"320x200\"\n");
    // The frame size is worked out, not assumed: 19,200,000 bytes for 100 tics make frames of
    // 192,000, which is 320 by 200 by 3.
    const Bytes video = ReadFile(raw);
    std::vector<Bytes> frames;
    EXPECT_FALSE(video.empty()) << played.out << played.err;
    // A remainder means that the video is not a whole number of equal frames a tic, and cutting it
    // would mix neighbouring frames. The division needs at least one tic.
    if (video.empty() || video.size() % tics.size() != 0) {
        ADD_FAILURE() << video.size() << " bytes of video for " << tics.size() << " tics";
        return frames;
    }
    const std::size_t size = video.size() / tics.size();
    for (std::size_t i = 0; i < tics.size(); ++i) {
        frames.emplace_back(video.begin() + static_cast<long>(i * size),
                            video.begin() + static_cast<long>((i + 1) * size));
    }
    return frames;
}

std::vector<Bytes> Play::FramesAt(const Game &game, const std::string &board,
                                  const std::vector<Tic> &tics,
                                  const std::vector<std::size_t> &wanted) {
    // The engine's window under the virtual X server, 24-bit pixels: the frame's bytes.
    constexpr std::size_t kFrame = 640 * 480 * 3;
    // The video command reads the stream frame by frame: skips to each wanted frame, keeps it,
    // and counts what is left, which tells whether the frames were of the size assumed.
    std::string keep = "{ ";
    // The index of the first frame not yet read from the stream. For wanted 2 and 5 the command
    // skips 2 frames, keeps frame 2, skips 2 more, keeps frame 5 and leaves next at 6.
    std::size_t next = 0;
    for (std::size_t k = 0; k < wanted.size(); ++k) {
        const std::string out = dir_.file("frames/f" + std::to_string(k));
        // A read from a pipe may return less than a block; "fullblock" makes dd fill each one,
        // without which a short read would count as a frame and shift those after it. The indices
        // must rise strictly, as the unsigned difference would wrap around.
        keep += "dd bs=" + std::to_string(kFrame) +
                " iflag=fullblock status=none count=" + std::to_string(wanted[k] - next) +
                " of=/dev/null; dd bs=" + std::to_string(kFrame) +
                " iflag=fullblock status=none count=1 of=" + out + "; ";
        next = wanted[k] + 1;
    }
    // The braces make one group of the commands, which share one input, each going on where the
    // last stopped.
    keep += "wc -c > " + dir_.file("frames/rest") + "; }";
    const ProcessResult played = DumpDsdaVideo(game, board, tics, keep, "");
    std::vector<Bytes> frames;
    const std::string rest = ReadText(dir_.file("frames/rest"));
    // With 10 tics and next at 6, four frames of 921,600 bytes must be left: 3,686,400.
    EXPECT_EQ(std::atoll(rest.c_str()), static_cast<long long>((tics.size() - next) * kFrame))
        << "the video is not one frame of " << kFrame << " bytes a tic\n"
        << played.out << played.err;
    for (std::size_t k = 0; k < wanted.size(); ++k) {
        frames.push_back(ReadFile(dir_.file("frames/f" + std::to_string(k))));
        EXPECT_EQ(frames.back().size(), kFrame);
    }
    return frames;
}

// The engines' two ways of giving frames both end in a text file with one line a frame, which is
// read and checked in common below. A wrong count or size is not asserted on but told in log, with
// hashes left empty.
Play::FrameRun Play::FrameHashes(Renderer renderer, const Game &game, const std::string &board,
                                 const std::vector<Tic> &tics, const std::string &folder) {
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string demo = folder + "/demo.lmp", hashes = folder + "/hashes";
    WriteFile(demo, testsupport::DemoLump(tics, 3, 1, 1));
    FrameRun run;
    ProcessResult played;
    if (renderer == Renderer::kChocolate) {
        // Settings of its own: runs side by side must not share a file the engine may write.
        for (const char *cfg : {"default.cfg", "extra.cfg"}) {
            std::filesystem::copy_file(dir_.file(cfg), folder + "/" + cfg);
        }
        std::vector<std::string> argv = {peers_.timeout, "-k", "10", "500"};
        const std::vector<std::string> words =
            WindowedChocolate(peers_.chocolate, game.iwad, board, demo, folder);
        argv.insert(argv.end(), words.begin(), words.end());
        // The preloaded library learns from GRIMLOFT_FRAME_HASHES where to write its lines.
        played = RunUnderX(
            argv,
            {{"HOME", folder}, {"LD_PRELOAD", SDL_FRAMES_LIB}, {"GRIMLOFT_FRAME_HASHES", hashes}});
    } else {
        constexpr int kFrameBytes = 640 * 480 * 3;
        // The hashing program gets the frame size and the file for its lines, and takes the frames
        // from its input as the dump's video command. The software renderer adds no setting of its
        // own.
        WriteText(folder + "/dsda.cfg",
                  std::string("cap_soundcommand \"cat > /dev/null\"\ncap_videocommand \"") +
                      HASH_FRAMES_BIN + " " + std::to_string(kFrameBytes) + " " + hashes +
                      "\"\ncap_muxcommand \"true\"\ncap_fps 35\ncap_tempfile1 \"" + folder +
                      "/t1\"\ncap_tempfile2 \"" + folder + "/t2\"\nuse_fullscreen 0\n" +
                      (renderer == Renderer::kDsdaOpenGL ? "videomode \"OpenGL\"\n" : ""));
        played = RunUnderX({peers_.env,     "-C",        folder,
                            peers_.timeout, "-k",        "10",
                            "500",          peers_.dsda, "-iwad",
                            game.iwad,      "-file",     board,
                            "-timedemo",    demo,        "-nosound",
                            "-nomusic",     "-config",   folder + "/dsda.cfg",
                            "-window",      "-viddump",  folder + "/out.mkv"},
                           {{"HOME", folder}});
    }
    // (A game stopped at the time limit may hang in its crash handler: "-k" kills it.)
    run.log = played.out + played.err;
    std::istringstream lines(ReadText(hashes));
    for (std::string line; std::getline(lines, line);) {
        run.hashes.push_back(line);
    }
    // Chocolate Doom melts the title screen into the level before the demo's first tic, for as
    // many frames as the clock gives it: the demo's frames are the last, one a tic.
    if (renderer == Renderer::kChocolate && run.hashes.size() >= tics.size()) {
        // With 1000 tics and 1040 lines the first 40 go. Fewer lines than tics are left alone, for
        // the count below to reject.
        run.hashes.erase(run.hashes.begin(), run.hashes.end() - static_cast<long>(tics.size()));
    }
    // A list of another length could not be matched to the tics by index, so none of it is kept.
    if (run.hashes.size() != tics.size()) {
        run.log += "\n" + std::to_string(run.hashes.size()) + " frames for " +
                   std::to_string(tics.size()) + " tics";
        run.hashes.clear();
    }
    for (const std::string &h : run.hashes) {
        // A line that begins with "short" is a report and not a hash. It is logged before the list
        // is cleared, since h refers into that list, and the loop must end there because its
        // iterators are no longer valid.
        if (h.rfind("short", 0) == 0) {
            run.log += "\nthe video's frames are not 640 by 480: " + h;
            run.hashes.clear();
            break;
        }
    }
    // Comes last, once the hashes and the log are in memory.
    std::filesystem::remove_all(folder);
    return run;
}

Play::LastView Play::ChocolateLastView(const Game &game, const std::string &board,
                                       const std::vector<Tic> &tics) {
    // Held still long enough for the sampling below to see it many times over.
    std::vector<Tic> held = tics;
    // The 350 added tics are default-made ones, following the demo's own.
    held.resize(tics.size() + 350);
    const std::string fb = dir_.file("fb"), demo = dir_.file("view.lmp");
    std::filesystem::remove_all(fb);
    std::filesystem::create_directory(fb);
    WriteFile(demo, testsupport::DemoLump(held, 3, 1, 1));
    // The virtual X server keeps its screen in a file (an X window dump: a header, then
    // 32-bit pixels), read here while the engine draws into its 320 by 240 window in the
    // middle of the 640 by 480 screen; the view is the window's top 200 rows, above the
    // status bar, whose face moves on its own.
    constexpr std::size_t kWidth = 640, kLeft = 160, kTop = 120, kViewWidth = 320, kRows = 200;
    constexpr int kSteady = 10;
    std::atomic<bool> done{false};
    LastView last;
    // While this thread runs it alone touches last, and the other side reads it after the join, so
    // no lock is needed; done is atomic because both use it at once.
    std::thread sampler([&] {
        Bytes view;
        int run = 0;
        while (!done.load()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            Bytes dump;
            try {
                dump = ReadFile(fb + "/Xvfb_screen0");
            } catch (const std::exception &) {
                continue; // the server has not started yet
            }
            // The dump's header has 25 words of 4 bytes; a shorter file cannot be read with field.
            if (dump.size() < 100) {
                continue;
            }
            // Header word i, stored with the highest byte first. The first byte is widened before
            // its shift, which could overflow an int.
            auto field = [&](std::size_t i) {
                return static_cast<std::size_t>(dump[4 * i]) << 24 | dump[4 * i + 1] << 16 |
                       dump[4 * i + 2] << 8 | dump[4 * i + 3];
            };
            // Word 0 is the header's size, word 19 the number of colour entries of 12 bytes that
            // follow it, and word 12 the bytes in a row. A 100-byte header with 256 colours puts
            // the pixels at 3172.
            const std::size_t start = field(0) + 12 * field(19), line = field(12);
            // Checked for each sample, as the file may be read before it is complete: rows must be
            // 2560 bytes and reach down to row 320, or the copy below would run past the end.
            if (field(4) != kWidth || line != kWidth * 4 ||
                dump.size() < start + line * (kTop + kRows)) {
                continue;
            }
            Bytes now;
            bool blank = true;
            // Takes 1280 bytes from each of the rows 120 to 319, beginning 640 bytes in, which
            // makes 256,000 bytes a view.
            for (std::size_t y = kTop; y < kTop + kRows; ++y) {
                const auto row = dump.begin() + static_cast<long>(start + y * line + kLeft * 4);
                now.insert(now.end(), row, row + static_cast<long>(kViewWidth * 4));
            }
            // The fourth byte of a pixel carries no colour and is not looked at.
            for (std::size_t i = 0; i < now.size() && blank; i += 4) {
                blank = now[i] == 0 && now[i + 1] == 0 && now[i + 2] == 0;
            }
            if (blank) {
                continue; // no window yet, or no longer
            }
            // The count includes the first sample of a view, so it reaches 10 at the tenth equal
            // one. Samples skipped above neither add to it nor reset it.
            run = now == view ? run + 1 : 1;
            view = std::move(now);
            // Only a view that stays is taken: a sample caught while the screen changes (a
            // frame half drawn, the window closing) is not what the demo ends on.
            if (run >= kSteady) {
                // Overwritten as long as the view stays, so samples grows from 10 upwards. A later
                // view takes over once it has lasted ten samples itself.
                last.pixels = view;
                last.samples = run;
            }
        }
    });
    std::vector<std::string> argv = {peers_.timeout, "300"};
    const std::vector<std::string> words =
        WindowedChocolate(peers_.chocolate, game.iwad, board, demo, dir_.path().string());
    argv.insert(argv.end(), words.begin(), words.end());
    // Blocks until the engine has ended and its server is gone, with the sampler reading the
    // screen file in fb meanwhile.
    const ProcessResult played = RunUnderX(argv, {{"HOME", dir_.path().string()}}, fb);
    done.store(true);
    // Must come before last is returned, and before the locals that the thread refers to go away.
    sampler.join();
    std::string output = played.out + played.err;
    // The count is of the lengthened demo: 100 tics must give "timed 450 gametics".
    EXPECT_NE(output.find("timed " + std::to_string(held.size()) + " gametics"), std::string::npos)
        << output;
    return last;
}

} // namespace enginetest
