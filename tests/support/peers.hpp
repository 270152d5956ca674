// The real Doom programs some tests run against: where they are, and what a test does when one
// is missing (skip on a developer's machine, fail in CI, which installs them all).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace testsupport {

// freedoom2.wad where the tools look for IWADs (subs::IwadFoldersFromEnvironment); "" if none.
std::string FindFreedoom2();
// The executable name on the PATH or in /usr/games (Debian's folder for games, not on root's
// PATH); "" if none. In the board part of the support, as it searches with mkgrimloft's code.
std::string FindPeer(const std::string &name);

} // namespace testsupport

// Ends the test when path is empty: a failure when CI is set, else a skip.
#define REQUIRE_PEER(path, what)                                                                   \
    do {                                                                                           \
        if ((path).empty()) {                                                                      \
            if (std::getenv("CI") != nullptr) {                                                    \
                FAIL() << (what) << " is missing, but CI installs it";                             \
            }                                                                                      \
            GTEST_SKIP() << (what) << " is not installed";                                         \
        }                                                                                          \
    } while (0)
