// Playing the dealt board (-play): the engines known, the search for one, the IWAD to play with
// and the engine's command line.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "subs/iwads.hpp"
#include "subs/options.hpp"
#include "wdir/records.hpp"

namespace randomizer {

// The Doom engines -play knows, in the order it looks for them, each with its Debian package:
// the one table behind the search, the help and the line that says none was found.
struct KnownEngine {
    const char *program;
    const char *package;
};
inline constexpr KnownEngine kEngines[] = {{"chocolate-doom", "chocolate-doom"},
                                           {"crispy-doom", "crispy-doom"},
                                           {"dsda-doom", "dsda-doom"},
                                           {"woof", "woof-doom"}};
// The engine FindEngine chose, and the lines the run says about the search: each engine passed
// over as one the system cannot start, and where the engine is when it is not on the PATH.
struct FoundEngine {
    std::string path;
    std::vector<std::string> notes;
};
// The engine to start. Named with a '/': that path, as given. Named otherwise: that program in
// the absolute folders of pathList (subs::SearchFolders), then in the games folders that
// subs::IsTrustedFolder trusts; not named, the first of kEngines the same way, every engine on
// the PATH before any in the games folders. A program the system cannot start
// (subs::IsStartableProgram) is passed over with a note. No problem and found set, or kFileError
// and what to do (at most two lines).
subs::Problem FindEngine(const char *pathList, const std::string &named,
                         const std::vector<std::string> &gamesFolders, FoundEngine &found);
// The engines of kEngines as a list for people: "chocolate-doom, crispy-doom, dsda-doom and
// woof" (with "or" for last when asked).
std::string EngineList(const char *last = "and");
// The IWAD that the board's signature lump records (mkgrimloft's kIwadKey, kIwadSizeKey and
// kIwadMd5Key lines), read from st, the board, whose directory is dir, and checked against the
// file's size: the name only (the last part of a path an older board recorded), with its size
// and MD5 when both are recorded whole; empty when it records none or the lump is not
// mkgrimloft's. Moves st's position.
subs::IwadIdentity RecordedIwad(std::FILE *st, const wdir::WadDir &dir);
// The IWAD -play -iwad typed names: a word with a '/' is that file, any other a name looked up
// in the current folder, then in folders (subs::IwadsNamed). No problem and iwad set from the
// root, or kFileError and why (no such file, not an IWAD).
subs::Problem ChosenIwad(const std::string &typed, const std::vector<std::string> &folders,
                         std::string &iwad);
// The IWAD to play map with, from the root: the one typed (-iwad, by ChosenIwad) when not
// empty; else the first IWAD named as recorded in folders that matches the record; else the
// first IWAD of map's game (Doom for ExMy, else Doom II) in folders, with notice saying the
// recorded one was not found. No problem and iwad set, or kFileError and what to do.
subs::Problem PlayIwad(const subs::IwadIdentity &recorded, const std::string &typed,
                       const std::string &map, const std::vector<std::string> &folders,
                       std::string &iwad, std::string &notice);
// What keeps every engine from playing map (its marker's name) of the board read from st,
// whose directory is dir: "it has no nodes", "no textures" (no texture list at all) or "only
// its own textures, from no IWAD" (mkgrimloft's record of none), joined by " and "; "" when
// none of these. Moves st's position.
std::string WhyUnplayable(std::FILE *st, const wdir::WadDir &dir, const std::string &map);
// The engine's command line: the IWAD, the board wad (from the root), -dehlump for Chocolate
// Doom, the warp to map (-warp E M for ExMy, -warp N for MAPxy, none for another name) and
// -skill when skill is 1 to 5.
std::vector<std::string> EngineArguments(const std::string &engine, const std::string &iwad,
                                         const std::string &wad, const std::string &map, int skill);
// Replaces the process with argv[0] run on argv, without a shell; returns only when that fails,
// with kFileError and the system's reason.
subs::Problem StartEngine(const std::vector<std::string> &argv);

} // namespace randomizer
