// The tool's command line and the run's spine: options, arguments, load, check, deal, write.
#include <strings.h>

#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>

#include <vector>

#include "global/global.hpp"
#include "randomizer/randomizer.hpp"
#include "randomizer/report.hpp"
#include "subs/iwads.hpp"
#include "subs/names.hpp"
#include "subs/options.hpp"
#include "subs/optiontable.hpp"
#include "subs/platform.hpp"
#include "subs/strings.hpp"
#include "wdir/directory.hpp"

namespace randomizer {

RunOptions Options;
int NCybers = kDefaultCybers;
char wadname[256] = "GRIMLOFT.WAD";
char maptarg[16] = "MAP01";

namespace {
constexpr int kMinCybers = 1;
} // namespace

namespace {

enum RowId : int {
    kCountRow,
    kWadRow,
    kMapRow,
    kSeedRow,
    kVerboseRow,
    kCheckRow,
    kPlayRow,
    kEngineRow,
    kSkillRow,
    kHelpRow,
    kVersionRow
};

} // namespace

const subs::OptionRow kOptionRows[] = {
    {kCountRow, "COUNT|LEVEL", nullptr, nullptr,
     "how many Cyberdemons: a whole number from 1 to 35, or a level: easy (8),\n"
     "medium (14) or hard (18), or the start of one (e, Med); 12 when not given",
     subs::kArgumentRow},
    {kWadRow, "WAD", nullptr, nullptr,
     "the board WAD, GRIMLOFT.WAD when not given (mkgrimloft makes one); a name\n"
     "with an extension (.wad, .v2) is used as typed, one without gets .WAD",
     subs::kArgumentRow},
    {kMapRow, "MAP", nullptr, nullptr,
     "the board map, MAP01 when not given; its first five characters count", subs::kArgumentRow},
    {kSeedRow, "seed", "N", "a number from 0 to 32767",
     "deal what the clock's seed N deals (0 to 32767), to repeat a game"},
    {kVerboseRow, "v|verbose", nullptr, nullptr, "say what was dealt"},
    {kCheckRow, "check", nullptr, nullptr,
     "check the map is a board level, and deal and write nothing; it only reads\n"
     "the file, which may be its one argument (grimloft -check WAD)"},
    {kPlayRow, "play", nullptr, nullptr,
     "after the deal, start a Doom engine on the board: the first of\n"
     "chocolate-doom, crispy-doom, dsda-doom and woof on the PATH, with the\n"
     "IWAD the board was built with; the game's exit status is the run's"},
    {kEngineRow, "engine", "NAME", "the name of a Doom engine",
     "with -play, start this engine (a program on the PATH, or a path)"},
    {kSkillRow, "skill", "N", "a skill from 1 to 5",
     "with -play, the skill: 1 (easiest) to 5 (Nightmare)"},
    {kHelpRow, "h|help", nullptr, nullptr, "this text", subs::kOptionEndsLine},
    {kVersionRow, "version", nullptr, nullptr, "the version", subs::kOptionEndsLine},
};
const std::span<const subs::OptionRow> OptionRows{kOptionRows};

std::string Usage() {
    return "usage: grimloft [options] [--] [COUNT|LEVEL] [WAD] [MAP]\n"
           "Deals a new game of hidden Cyberdemons onto a board map, in place.\n" +
           subs::OptionUsage(OptionRows) +
           "Options take one dash or two and may stand anywhere; -5 is a count, and -- ends the\n"
           "options. A count outside 1 to 35 is dealt as 1 or 35, with a note.\n"
           "Exit status: 0 done, 1 bad arguments, 2 the file cannot be opened, read or written,\n"
           "3 not a usable WAD, 4 not a board level; with -play, 2 also when no engine or IWAD\n"
           "is found.\n";
}

int CountFromArgument(const char *arg, int *count) {
    const std::size_t n = std::strlen(arg);
    // A level: a start of its word, in any case ("e", "Med", "HARD").
    struct Level {
        const char *word;
        int count;
    };
    for (const Level &l :
         {Level{"easy", kEasyCybers}, Level{"medium", kMediumCybers}, Level{"hard", kHardCybers}}) {
        if (n > 0 && n <= std::strlen(l.word) && strncasecmp(arg, l.word, n) == 0) {
            *count = l.count;
            return 1;
        }
    }
    // A whole decimal number, optionally signed, with nothing after it.
    const std::size_t digits = n > 0 && (arg[0] == '-' || arg[0] == '+') ? 1 : 0;
    if (n == digits || subs::NumsOnly(arg + digits) == 0) {
        return 0;
    }
    // Any number of digits: out-of-range values saturate, the clamp then settles them.
    const long long v = std::strtoll(arg, nullptr, 10);
    *count = v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v);
    return 1;
}

int LooksLikeFileName(const char *arg) {
    if (std::strchr(arg, '/') != nullptr || subs::KindAt(arg) != subs::kNothingAt) {
        return 1;
    }
    // An extension of letters: "mine.wad" is a file, "12.5" no count and no file either.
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

// Sorts the words of argv into Options and the positional arguments, in order, by the rows.
int ParseOptionWords(int argc, char **argv, std::vector<std::string> &positional) {
    const std::vector<std::string> words(argv + 1, argv + argc);
    subs::OptionLine line;
    if (const subs::Problem p = subs::ParseOptionLine(OptionRows, words, line);
        p.status != subs::kExitOk) {
        Fail(kBadArguments, p.text);
        return kBadArguments;
    }
    for (const subs::GivenOption &o : line.options) {
        switch (o.row->id) {
        case kHelpRow:
            Options.help = true;
            break;
        case kVersionRow:
            Options.version = true;
            break;
        case kVerboseRow:
            Options.verbose = true;
            break;
        case kCheckRow:
            Options.check = true;
            break;
        case kPlayRow:
            Options.play = true;
            break;
        case kEngineRow:
            if (o.argument.empty()) {
                Fail(kBadArguments, o.word + " needs the name of a Doom engine");
                return kBadArguments;
            }
            Options.engine = o.argument;
            break;
        case kSkillRow:
            // The engines' own skill numbers, 1 (I'm too young to die) to 5 (Nightmare!).
            if (o.argument.size() != 1 || o.argument[0] < '1' || o.argument[0] > '5') {
                Fail(kBadArguments,
                     o.word + " takes a skill from 1 to 5, not \"" + o.argument + "\"");
                return kBadArguments;
            }
            Options.skill = o.argument[0] - '0';
            break;
        case kSeedRow:
            Options.seed = SeedFromWord(o.argument.c_str());
            if (Options.seed < 0) {
                Fail(kBadArguments,
                     o.word + " takes a number from 0 to 32767, not \"" + o.argument + "\"");
                return kBadArguments;
            }
            break;
        default:
            break;
        }
    }
    // Options that only mean something together, refused rather than silently ignored.
    if (!line.ended && Options.play && Options.check) {
        Fail(kBadArguments,
             "-check deals nothing, so -play has nothing to play: give one of the two");
        return kBadArguments;
    }
    if (!line.ended && !Options.play && (!Options.engine.empty() || Options.skill > 0)) {
        Fail(kBadArguments,
             std::string(Options.engine.empty() ? "-skill" : "-engine") + " goes with -play");
        return kBadArguments;
    }
    positional = line.arguments;
    return kOk;
}

} // namespace

int ParseArguments(int argc, char **argv) {
    std::strcpy(maptarg, "MAP01");
    std::strcpy(wadname, "GRIMLOFT.WAD");
    NCybers = kDefaultCybers;
    Options = {};
    std::vector<std::string> args;
    if (ParseOptionWords(argc, argv, args) != kOk || Options.help || Options.version) {
        return FirstProblem.status;
    }
    // A check deals no count, so its one word, when it is no count, is the file: grimloft
    // -check board.wad, or -check board for board.WAD.
    if (int ignored = 0; Options.check && args.size() == 1 &&
                         (LooksLikeFileName(args[0].c_str()) != 0 ||
                          CountFromArgument(args[0].c_str(), &ignored) == 0)) {
        args.insert(args.begin(), "12");
    }
    int count = 12;
    // A file named first would be read as a count, and the default file dealt instead.
    if (!args.empty() && LooksLikeFileName(args[0].c_str()) != 0) {
        Fail(kBadArguments, "\"" + args[0] +
                                "\" is a file name, but the count comes first: grimloft COUNT "
                                "WAD [MAP]");
        return kBadArguments;
    }
    if (!args.empty() && CountFromArgument(args[0].c_str(), &count) == 0) {
        Fail(kBadArguments, "\"" + args[0] +
                                "\" is no count: give a whole number from 1 to 35, or a level: "
                                "easy, medium or hard");
        return kBadArguments;
    }
    if (args.size() > 2) {
        if (args[2].size() >= sizeof maptarg) {
            Fail(kBadArguments, "the map name is longer than 15 characters");
            return kBadArguments;
        }
        std::strcpy(maptarg, args[2].c_str());
    }
    if (args.size() > 1) {
        if (args[1].empty()) {
            Fail(kBadArguments, "the WAD name is empty; give the board WAD file");
            return kBadArguments;
        }
        if (args[1].back() == '/') {
            Fail(kBadArguments, "\"" + args[1] + "\" is a folder; give the board WAD file");
            return kBadArguments;
        }
        const std::string name = subs::WadFileName(args[1]);
        if (name.size() >= sizeof wadname) {
            Fail(kBadArguments,
                 "the WAD file name is longer than 255 characters with its .WAD extension");
            return kBadArguments;
        }
        std::strcpy(wadname, name.c_str());
    }
    NCybers = count < kMinCybers ? kMinCybers : count > kMaxCybers ? kMaxCybers : count;
    if (NCybers != count) {
        Options.countNote =
            args[0] +
            (count > kMaxCybers ? " is more than the board holds" : " is fewer than one") +
            ": dealing " + std::to_string(NCybers);
    }
    return kOk;
}

namespace {

// The IWAD to play the loaded board with, from its own record, read before the write closes the
// file; "" and a problem recorded when there is none to play with.
std::string IwadToPlay() {
    std::string iwad, notice;
    const subs::Problem p = PlayIwad(RecordedIwad(global::pst, global::pdir), LoadedMapName(),
                                     subs::IwadFolders(std::getenv("DOOMWADDIR")), iwad, notice);
    if (p.status != kOk) {
        detail::FailFile(p.status, p.text);
    } else if (!notice.empty()) {
        std::fprintf(stderr, "grimloft: %s: %s\n", wadname, notice.c_str());
    }
    return iwad;
}

// The run's steps from the open file to the dealt records; a problem stops them.
void LoadCheckAndDeal() {
    ReadGrimloft();
    AnalyseBoard();
    if (!Failed() && !Options.check) {
        RandomizeGrimloft();
    }
}

} // namespace

int RunWithSeed(int argc, char **argv, std::uint32_t seed, const RunSettings &settings) {
    subs::IgnoreFileSizeSignal();
    ResetState();
    Settings = settings;
    wdir::InitDir(&global::pdir);
    if (ParseArguments(argc, argv) != kOk) {
        subs::ArgumentError("grimloft", FirstProblem.text.c_str());
        return FirstProblem.status;
    }
    if (Options.help) {
        std::fputs(Usage().c_str(), stdout);
        return subs::FinishOutput("grimloft", kOk);
    }
    if (Options.version) {
        return subs::FinishOutput("grimloft", subs::PrintVersion("grimloft"));
    }
    if (!Options.countNote.empty()) {
        subs::ReportProblem("grimloft", {kBadArguments, Options.countNote});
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
    const std::string iwad = Options.play && !Failed() ? IwadToPlay() : "";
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
        // Only the board this run just dealt is played.
        if (const subs::Problem held = HoldDealtBoard(); held.status != kOk) {
            return subs::ReportProblem("grimloft", held);
        }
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
