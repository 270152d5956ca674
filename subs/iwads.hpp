// Where IWADs are looked for, the first one found for a game or by name, and what identifies one.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace subs {

// The folders an IWAD is looked for in when the standard ones are not replaced, in order.
inline constexpr const char *kStandardIwadFolders[] = {"/usr/local/share/games/doom",
                                                       "/usr/share/games/doom",
                                                       "/usr/local/share/doom", "/usr/share/doom"};
// Where an IWAD is looked for, as Doom engines on Linux look: doomwaddir (when set and not
// empty), then each entry of the ':'-separated doomwadpath (empty entries skipped), then the
// standard folders, which standard, a ':'-separated list, replaces when set and not empty.
std::vector<std::string> IwadFolders(const char *doomwaddir, const char *doomwadpath = nullptr,
                                     const char *standard = nullptr);
// The same from the environment: DOOMWADDIR, DOOMWADPATH and GRIMLOFT_IWAD_FOLDERS.
std::vector<std::string> IwadFoldersFromEnvironment();
// Where IwadFolders looks, as messages name it.
inline constexpr const char *kIwadFoldersText = "DOOMWADDIR, DOOMWADPATH or the standard folders";
// 1 when path is a regular file whose header begins "IWAD", else 0; never waits on a FIFO.
int IsIwadAt(const char *path);
// The game an IWAD is for: Doom II (MAP01 onwards) or Doom (E1M1 onwards).
enum IwadGame : int { kDoom2Iwad, kDoom1Iwad };
// The game's first map, where a board for it stands: "MAP01" for Doom II, "E1M1" for Doom.
constexpr const char *FirstMapOf(IwadGame game) { return game == kDoom1Iwad ? "E1M1" : "MAP01"; }
// The game a map of that name is for: Doom for ExMy (subs::IsD1Map), else Doom II.
IwadGame GameOfMap(const std::string &map);
// The game's IWADs in the order they are looked for, the commercial one first, as the engines
// pick it before Freedoom's: doom2.wad and freedoom2.wad, or doom.wad and freedoom1.wad.
std::vector<std::string> IwadNamesOf(IwadGame game);
// The same as people read them: "doom2.wad or freedoom2.wad".
std::string IwadNameList(IwadGame game);
// The first IWAD (IsIwadAt) of the game's names (IwadNamesOf, each in lower, then upper case) in
// the folders, in order; "" if none.
std::string FindIwad(const std::vector<std::string> &folders, IwadGame game = kDoom2Iwad);
// Every IWAD (IsIwadAt) called name in the folders, in order: name as given, then in lower and
// in upper case. A name that holds a '/', or is empty, "." or "..", finds nothing.
std::vector<std::string> IwadsNamed(const std::string &name,
                                    const std::vector<std::string> &folders);
// What identifies an IWAD wherever it is installed: its file name, its size and the MD5 of its
// bytes (as md5sum prints it, 32 lower-case hex digits). size -1 and md5 "" when not known.
struct IwadIdentity {
    std::string name;
    std::int64_t size = -1;
    std::string md5;
    bool operator==(const IwadIdentity &) const = default;
};
// The identity of the regular file at path; false when it cannot be read whole.
bool IdentifyIwad(const std::string &path, IwadIdentity &identity);
// The identity of the file open as st, named path, read from its start; st's position is kept.
bool IdentifyIwad(std::FILE *st, const std::string &path, IwadIdentity &identity);
// Whether the IWAD at path is the one identified: of that size and MD5 (a name alone, as older
// boards record, matches any IWAD of that name).
bool MatchesIwad(const std::string &path, const IwadIdentity &identity);

} // namespace subs
