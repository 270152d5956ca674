// Where IWADs are looked for, and the first one found for a game.
#pragma once

#include <string>
#include <vector>

namespace subs {

// Where an IWAD is looked for: doomwaddir (when set and not empty), then the install folders.
std::vector<std::string> IwadFolders(const char *doomwaddir);
// The game an IWAD is for: Doom II (MAP01 onwards) or Doom (E1M1 onwards).
enum IwadGame : int { kDoom2Iwad, kDoom1Iwad };
// The first regular file of the game's IWAD names (doom2.wad, then freedoom2.wad; for Doom,
// doom.wad, then freedoom1.wad; each in lower or upper case) in the folders, in order; "" if none.
std::string FindIwad(const std::vector<std::string> &folders, IwadGame game = kDoom2Iwad);

} // namespace subs
