// Where the game data that the peer tests read is installed.
#include "support/peers.hpp"

#include <filesystem>
#include <vector>

namespace testsupport {

std::string FindFreedoom2() {
    std::vector<std::filesystem::path> dirs;
    if (const char *env = std::getenv("DOOMWADDIR"); env != nullptr && *env != '\0') {
        dirs.emplace_back(env);
    }
    // Where Debian and the engines look for IWADs.
    for (const char *dir :
         {"/usr/share/games/doom", "/usr/share/doom", "/usr/local/share/games/doom"}) {
        dirs.emplace_back(dir);
    }
    for (const std::filesystem::path &dir : dirs) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(dir / "freedoom2.wad", ec)) {
            return (dir / "freedoom2.wad").string();
        }
    }
    return "";
}

} // namespace testsupport
