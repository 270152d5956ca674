#include "support/peers.hpp"

#include <unistd.h>

#include <filesystem>

#include "mkgrimloft/mkgrimloft.hpp"

namespace testsupport {

std::string FindPeer(const std::string &name) {
    const char *path = std::getenv("PATH");
    const std::string list = std::string(path == nullptr ? "" : path).append(":/usr/games");
    return mkgrimloft::FindOnPath(list.c_str(), name.c_str());
}

std::string FindFreedoom2() {
    std::error_code ec;
    const char *const dirs[] = {std::getenv("DOOMWADDIR"), "/usr/share/games/doom"};
    for (const char *dir : dirs) {
        if (dir == nullptr || *dir == '\0') {
            continue;
        }
        const std::filesystem::path wad = std::filesystem::path(dir) / "freedoom2.wad";
        if (std::filesystem::is_regular_file(wad, ec)) {
            return wad.string();
        }
    }
    return "";
}

} // namespace testsupport
