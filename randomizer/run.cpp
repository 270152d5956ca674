// The tool's command line and the run's spine: options, arguments, load, check, deal, write.
#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>

#include <vector>

#include "global/global.hpp"
#include "randomizer/randomizer.hpp"
#include "randomizer/report.hpp"

namespace randomizer {

RunOptions Options;
int NCybers = kDefaultCybers;
char wadname[256] = "GRIMLOFT.WAD";
char maptarg[16] = "MAP01";

namespace {
constexpr int kMinCybers = 1;
} // namespace

const char *const kUsage =
    "usage: grimloft [options] [COUNT|LEVEL] [WAD] [MAP]\n"
    "Deals a new game of hidden Cyberdemons onto a board map, in place.\n"
    "  COUNT|LEVEL  how many Cyberdemons: 1 to 35, or a level: e (8), m (14), h (18);\n"
    "               12 when not given\n"
    "  WAD          the board WAD, GRIMLOFT.WAD when not given (mkgrimloft makes one);\n"
    "               a name that does not end in .wad, in any case, gets .WAD\n"
    "  MAP          the board map, MAP01 when not given; its first five characters count\n"
    "  -seed N      deal what the clock's seed N deals (0 to 32767), to repeat a game\n"
    "  -v, -verbose say what was dealt\n"
    "  -check       check the map is a board level, and deal and write nothing\n"
    "  -play        after the deal, start a Doom engine on the board: the first of\n"
    "               chocolate-doom, crispy-doom, dsda-doom and woof on the PATH, with the\n"
    "               IWAD the board was built with; the game's exit status is the run's\n"
    "  -engine NAME with -play, start this engine (a program on the PATH, or a path)\n"
    "  -skill N     with -play, the skill: 1 (easiest) to 5 (nightmare)\n"
    "  -h, -help    this text\n"
    "  -version     the version\n"
    "Options take one dash or two and may stand anywhere; -5 is a count.\n"
    "Exit status: 0 done, 1 bad arguments, 2 the file cannot be opened, read or written,\n"
    "3 not a usable WAD, 4 not a board level; with -play, 2 also when no engine or IWAD is\n"
    "found.\n";

int CountFromArgument(const char *arg) {
    switch (std::tolower(static_cast<unsigned char>(arg[0]))) {
    case 'e':
        return kEasyCybers;
    case 'm':
        return kMediumCybers;
    case 'h':
        return kHardCybers;
    default: {
        // Reads as atoi does, without its undefined overflow: out-of-range values saturate.
        const long v = std::strtol(arg, nullptr, 10);
        return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v);
    }
    }
}

int LooksLikeFileName(const char *arg) {
    if (std::strchr(arg, '/') != nullptr || subs::KindAt(arg) != subs::kNothingAt) {
        return 1;
    }
    // An extension of letters: "mine.wad" is a file, "12.5" a count.
    const char *dot = std::strrchr(arg, '.');
    if (dot == nullptr || dot[1] == '\0') {
        return 0;
    }
    for (const char *c = dot + 1; *c != '\0'; ++c) {
        if (std::isalpha(static_cast<unsigned char>(*c)) == 0) {
            return 0;
        }
    }
    return 1;
}

namespace {

// The seed's whole range: the clock's seeds are 15 bits, so -seed repeats any deal of the clock.
constexpr int kMaxSeed = 0x7FFF;

// 0 to kMaxSeed from a word of digits only, else -1.
int SeedFromWord(const char *word) {
    const std::size_t n = std::strlen(word);
    if (n == 0 || n > 5 || subs::NumsOnly(word) == 0) {
        return -1;
    }
    const int v = std::atoi(word);
    return v <= kMaxSeed ? v : -1;
}

// Sorts the option words out of argv into Options and the rest into positional, in order.
int ParseOptionWords(int argc, char **argv, std::vector<const char *> &positional) {
    for (int i = 1; i < argc; ++i) {
        const char *word = argv[i];
        if (subs::IsOptionWord(word) == 0) {
            positional.push_back(word);
        } else if (subs::IsOption(word, "h") != 0 || subs::IsOption(word, "help") != 0) {
            // The help asked for is all the run does: the rest of the line is not looked at.
            Options.help = true;
            return kOk;
        } else if (subs::IsOption(word, "version") != 0) {
            Options.version = true;
            return kOk;
        } else if (subs::IsOption(word, "v") != 0 || subs::IsOption(word, "verbose") != 0) {
            Options.verbose = true;
        } else if (subs::IsOption(word, "check") != 0) {
            Options.check = true;
        } else if (subs::IsOption(word, "play") != 0) {
            Options.play = true;
        } else if (subs::IsOption(word, "engine") != 0) {
            if (i + 1 >= argc || *argv[i + 1] == '\0') {
                Fail(kBadArguments, std::string(word) + " needs the name of a Doom engine");
                return kBadArguments;
            }
            Options.engine = argv[++i];
        } else if (subs::IsOption(word, "skill") != 0) {
            if (i + 1 >= argc) {
                Fail(kBadArguments, std::string(word) + " needs a skill from 1 to 5");
                return kBadArguments;
            }
            const char *value = argv[++i];
            // The engines' own skill numbers, 1 (I'm too young to die) to 5 (Nightmare!).
            if (std::strlen(value) != 1 || *value < '1' || *value > '5') {
                Fail(kBadArguments,
                     std::string(word) + " takes a skill from 1 to 5, not \"" + value + "\"");
                return kBadArguments;
            }
            Options.skill = *value - '0';
        } else if (subs::IsOption(word, "seed") != 0) {
            if (i + 1 >= argc) {
                Fail(kBadArguments, std::string(word) + " needs a number from 0 to 32767");
                return kBadArguments;
            }
            Options.seed = SeedFromWord(argv[++i]);
            if (Options.seed < 0) {
                Fail(kBadArguments, std::string(word) + " takes a number from 0 to 32767, not \"" +
                                        argv[i] + "\"");
                return kBadArguments;
            }
        } else {
            Fail(kBadArguments, std::string("unknown option ") + word);
            return kBadArguments;
        }
    }
    // Options that only mean something together, refused rather than silently ignored.
    if (Options.play && Options.check) {
        Fail(kBadArguments,
             "-check deals nothing, so -play has nothing to play: give one of the two");
        return kBadArguments;
    }
    if (!Options.play && (!Options.engine.empty() || Options.skill > 0)) {
        Fail(kBadArguments,
             std::string(Options.engine.empty() ? "-skill" : "-engine") + " goes with -play");
        return kBadArguments;
    }
    return kOk;
}

} // namespace

int ParseArguments(int argc, char **argv) {
    std::strcpy(maptarg, "MAP01");
    std::strcpy(wadname, "GRIMLOFT.WAD");
    NCybers = kDefaultCybers;
    Options = {};
    std::vector<const char *> args;
    if (ParseOptionWords(argc, argv, args) != kOk || Options.help || Options.version) {
        return FirstProblem.status;
    }
    // A check deals no count, so its one word may be the file: grimloft -check board.wad.
    if (Options.check && args.size() == 1 && LooksLikeFileName(args[0]) != 0) {
        args.insert(args.begin(), "12");
    }
    // A file named first would be read as a count, and the default file dealt instead.
    if (!args.empty() && LooksLikeFileName(args[0]) != 0) {
        Fail(kBadArguments, std::string("\"") + args[0] +
                                "\" is a file name, but the count comes first: grimloft COUNT "
                                "WAD [MAP]");
        return kBadArguments;
    }
    if (args.size() > 2) {
        if (std::strlen(args[2]) >= sizeof maptarg) {
            Fail(kBadArguments, "the map name is longer than 15 characters");
            return kBadArguments;
        }
        std::strcpy(maptarg, args[2]);
    }
    if (args.size() > 1) {
        const std::string name = subs::WadFileName(args[1]);
        if (name.size() >= sizeof wadname) {
            Fail(kBadArguments,
                 "the WAD file name is longer than 255 characters with its .WAD extension");
            return kBadArguments;
        }
        std::strcpy(wadname, name.c_str());
    }
    if (!args.empty()) {
        NCybers = CountFromArgument(args[0]);
    }
    NCybers = NCybers < kMinCybers ? kMinCybers : NCybers > kMaxCybers ? kMaxCybers : NCybers;
    return kOk;
}

namespace {

// The run's steps from the open file to the dealt records; a problem stops them.
void LoadCheckAndDeal() {
    ReadGrimloft();
    AnalyseBoard();
    if (!Failed() && !Options.check) {
        RandomizeGrimloft();
    }
}

} // namespace

int RunWithSeed(int argc, char **argv, std::uint32_t seed) {
    ResetState();
    wdir::InitDir(&global::pdir);
    if (ParseArguments(argc, argv) != kOk) {
        subs::ArgumentError("grimloft", FirstProblem.text.c_str());
        return FirstProblem.status;
    }
    if (Options.help) {
        std::fputs(kUsage, stdout);
        return subs::FinishOutput("grimloft", kOk);
    }
    if (Options.version) {
        return subs::FinishOutput("grimloft", subs::PrintVersion("grimloft"));
    }
    if (Options.seed >= 0) {
        seed = static_cast<std::uint32_t>(Options.seed);
    }
    // The engine is found before the file is opened: a run that cannot play deals nothing.
    std::string engine;
    if (Options.play) {
        const subs::Problem p = FindEngine(std::getenv("PATH"), Options.engine, engine);
        if (p.status != kOk) {
            return subs::ReportProblem("grimloft", p);
        }
    }
    SeedRandom(seed);
    LoadCheckAndDeal();
    std::string iwad;
    if (Options.play && !Failed()) {
        // From the board's own record, read before the write closes the file.
        std::string notice;
        const subs::Problem p =
            PlayIwad(RecordedIwad(global::pst, global::pdir), LoadedMapName(),
                     subs::IwadFolders(std::getenv("DOOMWADDIR")), iwad, notice);
        if (p.status != kOk) {
            detail::FailFile(p.status, p.text);
        } else if (!notice.empty()) {
            std::fprintf(stderr, "grimloft: %s: %s\n", wadname, notice.c_str());
        }
    }
    if (Options.check) {
        // Closed unwritten: the check leaves the file as it found it.
        CloseUnwritten();
    } else {
        WriteGrimloft();
    }
    if (Failed()) {
        return subs::ReportProblem("grimloft", FirstProblem);
    }
    if (Options.check) {
        std::printf("%s: %s: a board level, ready to deal\n", wadname, LoadedMapName().c_str());
    } else if (Options.verbose) {
        std::printf("%s: %s: dealt %d Cyberdemon%s (seed %u)\n", wadname, LoadedMapName().c_str(),
                    NCybers, NCybers == 1 ? "" : "s", seed);
    }
    const int status = subs::FinishOutput("grimloft", FirstProblem.status);
    if (Options.play && status == kOk) {
        // Gives back only when the engine could not be started.
        return subs::ReportProblem(
            "grimloft",
            StartEngine(EngineArguments(engine, iwad, wadname, LoadedMapName(), Options.skill)));
    }
    return status;
}

int Run(int argc, char **argv) {
    return RunWithSeed(argc, argv, static_cast<std::uint32_t>(rand_init()));
}

} // namespace randomizer
