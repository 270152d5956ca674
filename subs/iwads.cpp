// Where a game's IWAD is looked for on Linux, and the first one found: shared by the tool that
// builds a board from an IWAD's textures and the one that starts a game on it.
#include <string>
#include <vector>

#include "subs/iwads.hpp"
#include "subs/platform.hpp"

namespace subs {

std::vector<std::string> IwadFolders(const char *doomwaddir) {
    std::vector<std::string> folders;
    if (doomwaddir != nullptr && *doomwaddir != '\0') {
        folders.emplace_back(doomwaddir);
    }
    // Where Debian's packages and hand installs put IWADs, as Doom engines on Linux search.
    for (const char *f : {"/usr/local/share/games/doom", "/usr/share/games/doom",
                          "/usr/local/share/doom", "/usr/share/doom"}) {
        folders.emplace_back(f);
    }
    return folders;
}

std::string FindIwad(const std::vector<std::string> &folders, IwadGame game) {
    // The commercial IWAD first, as the engines pick it before Freedoom's.
    static const char *const kDoom2[] = {"doom2.wad", "DOOM2.WAD", "freedoom2.wad",
                                         "FREEDOOM2.WAD"};
    static const char *const kDoom1[] = {"doom.wad", "DOOM.WAD", "freedoom1.wad", "FREEDOOM1.WAD"};
    const auto &names = game == kDoom1Iwad ? kDoom1 : kDoom2;
    for (const std::string &folder : folders) {
        for (const char *name : names) {
            const std::string path = folder + "/" + name;
            if (KindAt(path.c_str()) == kRegularFileAt) {
                return path;
            }
        }
    }
    return "";
}

} // namespace subs
