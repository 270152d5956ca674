// The grimloft run: its arguments, then load, analyse, deal, apply and write back.
#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "global/global.hpp"
#include "randomizer/randomizer.hpp"

namespace randomizer {

int NCybers = 12;
char wadname[256] = "GRIMLOFT.WAD";
char maptarg[16] = "MAP01";

namespace {
constexpr int kMinCybers = 1;
constexpr int kMaxCybers = 35; // one fewer than the 36 inner squares: one square stays free
} // namespace

int CountFromArgument(const char *arg) {
    switch (std::tolower(static_cast<unsigned char>(arg[0]))) {
    case 'e':
        return 8;
    case 'm':
        return 14;
    case 'h':
        return 18;
    default: {
        // Reads as atoi does, without its undefined overflow: out-of-range values saturate.
        const long v = std::strtol(arg, nullptr, 10);
        return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v);
    }
    }
}

int ParseArguments(int argc, char **argv) {
    std::strcpy(maptarg, "MAP01");
    std::strcpy(wadname, "GRIMLOFT.WAD");
    NCybers = 12;
    if (argc > 3) {
        if (std::strlen(argv[3]) >= sizeof maptarg) {
            Fail(kBadArguments, "the map name is longer than 15 characters");
            return kBadArguments;
        }
        std::strcpy(maptarg, argv[3]);
    }
    if (argc > 2) {
        // Work on a copy with room for the extension, and keep it only if it fits.
        std::string name(argv[2]);
        name.resize(name.size() + 5, '\0');
        subs::AddExt(name.data(), ".WAD");
        if (std::strlen(name.c_str()) >= sizeof wadname) {
            Fail(kBadArguments,
                 "the WAD file name is longer than 255 characters with its .WAD extension");
            return kBadArguments;
        }
        std::strcpy(wadname, name.c_str());
    }
    if (argc > 1) {
        NCybers = CountFromArgument(argv[1]);
    }
    NCybers = NCybers < kMinCybers ? kMinCybers : NCybers > kMaxCybers ? kMaxCybers : NCybers;
    return kOk;
}

int RunWithSeed(int argc, char **argv, std::uint32_t seed) {
    ResetState();
    SeedRandom(seed);
    wdir::InitDir(&global::pdir);
    if (ParseArguments(argc, argv) == kOk) {
        ReadGrimloft();
        if (!Failed()) {
            SortLinedefs();
            SortSectors();
            SortThings();
            CheckBoard();
        }
        if (!Failed()) {
            RandomizeGrimloft();
        }
        WriteGrimloft();
    }
    if (Failed()) {
        std::fprintf(stderr, "grimloft: %s\n", FirstProblem.text.c_str());
    }
    return FirstProblem.status;
}

int Run(int argc, char **argv) {
    return RunWithSeed(argc, argv, static_cast<std::uint32_t>(rand_init()));
}

} // namespace randomizer
