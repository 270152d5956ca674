// Where the peer programs are: found the way mkgrimloft finds its node builder, so this sits
// in the board part of the test support.
#include "support/peers.hpp"

#include <cstdlib>

#include "mkgrimloft/mkgrimloft.hpp"
#include "subs/platform.hpp"

namespace testsupport {

std::string FindPeer(const std::string &name) {
    const char *path = std::getenv("PATH");
    const std::string list = std::string(path == nullptr ? "" : path).append(":/usr/games");
    return subs::FindOnPath(list.c_str(), name.c_str());
}

} // namespace testsupport
