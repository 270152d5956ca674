// Loading a map's five lumps and writing them back in place: the run's file, its settings and
// the loaded map.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "randomizer/extents.hpp"
#include "randomizer/records.hpp"
#include "subs/options.hpp"
#include "wdir/records.hpp"
#include "wdir/wadfile.hpp"

namespace randomizer {

// The write-back's one path to the file: writes n bytes of data to st, as fwrite does.
using WriteFn = std::size_t (*)(const void *data, std::size_t n, std::FILE *st);
// Puts the flushed file on the disk; 0 on success.
using SyncFn = int (*)(std::FILE *st);
// fwrite, and the platform's flush to storage: what a run uses unless it is given others.
std::size_t WriteToFile(const void *data, std::size_t n, std::FILE *st);
int SyncToDisk(std::FILE *st);
// The fixed folders where Debian installs games, looked in after the PATH (root's PATH and
// sudo's lack them); never the current folder.
inline const std::vector<std::string> kGamesFolders = {"/usr/local/games", "/usr/games"};
// Called with the open file once its directory is read, before its lumps are; nullptr for none.
using ReadHookFn = void (*)(std::FILE *st);
// How a run reaches its file. The defaults are the real ones; tests give their own, to fail a
// write part-way, to skip the disk flush of thousands of runs, to wait less for a lock, or to
// change the file from outside while it is read.
struct RunSettings {
    double lockWaitSeconds = wdir::kLockWaitSeconds; // for another run's lock on the file
    WriteFn writeBytes = WriteToFile;
    SyncFn syncFile = SyncToDisk;
    std::vector<std::string> gamesFolders = kGamesFolders; // where -play looks after the PATH
    ReadHookFn afterDirectory = nullptr;
};
// Forgets everything a previous run in this process opened, loaded or dealt.
void ResetState();
// The map the run loaded, analyses, deals and writes back; the names below are views of its
// members, so every step and client that uses them works on this one value.
extern MapLumps CurrentMap;
extern std::vector<std::uint8_t> &Vertices, &Linedefs, &Sidedefs, &Sectors, &Things;
extern unsigned &NumVertices, &NumLinedefs, &NumSidedefs, &NumSectors, &NumThings;

// Opens wadname for update (for reading alone with options.check), locks it against other runs
// (waiting up to the settings' wait), reads header and directory into the patch-WAD set and
// loads the five lumps of the map maptarg names (or the file's one map, when options names
// none); a problem is recorded when any of that fails. The lock lasts until the close.
void ReadGrimloft(const RunOptions &options = {}, const RunSettings &settings = {});
// Whether name is one of the lumps that follow a map's marker (THINGS, LINEDEFS ... BEHAVIOR),
// without regard to case.
bool IsMapLump(const char *name);
// The names of dir's maps, in order: each entry named as a map (ExMy, MAPxy) and followed by a
// map lump.
std::vector<std::string> MapsIn(const wdir::WadDir &dir);
// Closes the file, and so releases its lock, without writing anything; the problem stays.
void CloseUnwritten();
// The name of the loaded map's marker entry as the directory spells it ("MAP01"); empty when
// no map is loaded.
std::string LoadedMapName();
// Where a loaded map's lumps lie in their file: what the write-back needs to put them back.
struct MapPlace {
    std::int64_t offsets[kDealtLumpCount] = {}; // by kDealtLumps
    std::int64_t fileSize = 0;                  // the file's size when the lumps were read
    std::string marker; // the marker's name as the directory spells it; empty unless
                        // all five lumps were read
};
// A map as loaded from its file: the five lumps and where they lie.
struct LoadedMap {
    MapLumps lumps;
    MapPlace place;
};
// Loads the five lumps of the map whose marker is entry marker of dir, read from st with its
// header hdr, with ReadGrimloft's checks, and returns them as a value with the problem that
// stopped the load, if any (the lumps read before it are in the value); its second half, for
// tools that look at every map of a file. file and map name the two in the problem's text; the
// map's countPanel is what the board's signature lump records for it. Changes no state of the run.
// extents, when given, is IndexExtents(dir), so that a tool loading every map indexes the
// directory once.
Found<LoadedMap> LoadMapLumps(std::FILE *st, const wdir::WadHeader &hdr, const wdir::WadDir &dir,
                              int marker, const char *file, const char *map,
                              const ByteExtents *extents = nullptr);
// Writes the five lumps back at their offsets with their lengths (only when no problem is
// recorded), flushes to disk and closes; returns 0, or a non-zero status on any failure, a
// file that wadname no longer names (another program replaced it meanwhile) among them.
int WriteGrimloft(const RunSettings &settings = {});
// Before the dealt board is played: opens wadname again under a shared lock, so that no deal or
// rebuild changes it while the engine starts, and checks that it is still the file just dealt.
// The descriptor stays open for the engine to inherit, and with it the lock; a problem
// (kFileError) when the file was replaced or is held by another run.
subs::Problem HoldDealtBoard(const RunSettings &settings);

} // namespace randomizer
