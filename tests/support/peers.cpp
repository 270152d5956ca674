// Where the game data that the peer tests read is installed.
#include "support/peers.hpp"

#include <string>
#include <vector>

#include "subs/iwads.hpp"

namespace testsupport {

std::string FindFreedoom2() {
    // Where the tools themselves look for IWADs, so a test finds what a user's run would.
    const std::vector<std::string> found =
        subs::IwadsNamed("freedoom2.wad", subs::IwadFoldersFromEnvironment());
    return found.empty() ? "" : found.front();
}

} // namespace testsupport
