// The tool's command line and the run's spine: options, arguments, load, check, deal, write.
#include <strings.h>

#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>

#include <vector>

#include "global/global.hpp"
#include "randomizer/board.hpp"
#include "randomizer/board_format.hpp"
#include "randomizer/deal.hpp"
#include "randomizer/play.hpp"
#include "randomizer/problem.hpp"
#include "randomizer/records.hpp"
#include "randomizer/report.hpp"
#include "randomizer/run.hpp"
#include "randomizer/wadfile.hpp"
#include "subs/cmdline.hpp"
#include "subs/iwads.hpp"
#include "subs/names.hpp"
#include "subs/options.hpp"
#include "subs/optiontable.hpp"
#include "subs/platform.hpp"
#include "subs/strings.hpp"
#include "wdir/directory.hpp"

namespace randomizer {

int NCybers = kDefaultCybers;
char wadname[256] = "GRIMLOFT.WAD";
char maptarg[16] = "MAP01";

namespace {

constexpr int kMinCybers = 1;

enum RowId : int {
    kCountRow,
    kWadRow,
    kMapRow,
    kSeedRow,
    kVerboseRow,
    kCheckRow,
    kPlayRow,
    kEngineRow,
    kIwadRow,
    kSkillRow,
    kHelpRow,
    kVersionRow
};

// The count's help gives the limits, the levels' counts and the default from the constants.
const std::string kCountHelp =
    "how many Cyberdemons: a whole number from " + std::to_string(kMinCybers) + " to " +
    std::to_string(kMaxCybers) + ", or a level: easy (" + std::to_string(kEasyCybers) +
    "),\nmedium (" + std::to_string(kMediumCybers) + ") or hard (" + std::to_string(kHardCybers) +
    "), or the start of one (e, Med); " + std::to_string(kDefaultCybers) + " when not given";

// The -play help names the engines of the one table, in the order they are looked for.
const std::string kPlayHelp =
    "after the deal, start a Doom engine on the board: the first of\n" + EngineList() +
    " on the PATH, or else\nin " + kGamesFolders[0] + " or " + kGamesFolders[1] +
    ", with the IWAD the board was built with;\nwords after -- go to the engine, and the "
    "game's exit status is the run's";

} // namespace

const subs::OptionRow kOptionRows[] = {
    {kCountRow, "COUNT|LEVEL", nullptr, nullptr, kCountHelp.c_str(), subs::kArgumentRow},
    {kWadRow, "WAD", nullptr, nullptr,
     "the board WAD, GRIMLOFT.WAD when not given (mkgrimloft makes one); a name\n"
     "with an extension (.wad, .v2) is used as typed, one without gets .WAD",
     subs::kArgumentRow},
    {kMapRow, "MAP", nullptr, nullptr,
     "the board map; its first five characters count. When not given, MAP01, or\n"
     "the file's one map (E1M1 on a Doom 1 board)",
     subs::kArgumentRow},
    {kSeedRow, "seed", "N", "a number from 0 to 32767",
     "deal what the clock's seed N deals (0 to 32767), to repeat a game"},
    {kVerboseRow, "v|verbose", nullptr, nullptr, "say what was dealt"},
    {kCheckRow, "check", nullptr, nullptr,
     "check the map is a board level, and deal and write nothing; it only reads\n"
     "the file, which may be its one argument (grimloft -check WAD)"},
    {kPlayRow, "play", nullptr, nullptr, kPlayHelp.c_str()},
    {kEngineRow, "engine", "NAME", "the name of a Doom engine",
     "with -play, start this engine (a program on the PATH or in the games\n"
     "folders, or a path)"},
    {kIwadRow, "iwad", "IWAD", "an IWAD",
     "with -play, the IWAD to play with, in place of the one the board records:\n"
     "a path, or a name looked up in the current folder, then DOOMWADDIR,\n"
     "DOOMWADPATH and the standard folders"},
    {kSkillRow, "skill", "N", "a skill from 1 to 5",
     "with -play, the skill: 1 (easiest) to 5 (Nightmare)"},
    subs::HelpRow(kHelpRow),
    subs::VersionRow(kVersionRow),
};
const std::span<const subs::OptionRow> OptionRows{kOptionRows};

std::string Usage() {
    return "usage: grimloft [options] [--] [COUNT|LEVEL] [WAD] [MAP]\n"
           "       grimloft -play [options] [COUNT|LEVEL] [WAD] [MAP] [-- ENGINE-WORDS]\n"
           "Deals a new game of hidden Cyberdemons onto a board map, in place.\n" +
           subs::OptionUsage(OptionRows) +
           "Options take one dash or two and may stand anywhere (--seed=5 is --seed 5); -5 is a\n"
           "count, and -- ends the options. A count outside " +
           std::to_string(kMinCybers) + " to " + std::to_string(kMaxCybers) + " is dealt as " +
           std::to_string(kMinCybers) + " or " + std::to_string(kMaxCybers) +
           ", with a\n"
           "note. The variable GRIMLOFT holds default options (GRIMLOFT=\"-engine woof -skill "
           "4\"),\n"
           "which the command line overrides.\n"
           "Exit status: 0 done, 1 bad arguments, 2 the file cannot be opened, read or written,\n"
           "3 not a usable WAD, 4 not a board level; with -play, 2 also when no engine or IWAD\n"
           "is found or no engine can play the board.\n";
}

bool CountFromArgument(const char *arg, int *count) {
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
            return true;
        }
    }
    // A whole decimal number, optionally signed, with nothing after it.
    const std::size_t digits = n > 0 && (arg[0] == '-' || arg[0] == '+') ? 1 : 0;
    if (n == digits || subs::NumsOnly(arg + digits) == 0) {
        return false;
    }
    // Any number of digits: out-of-range values saturate, the clamp then settles them.
    const long long v = std::strtoll(arg, nullptr, 10);
    *count = v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : static_cast<int>(v);
    return true;
}

bool LooksLikeFileName(const char *arg) {
    if (std::strchr(arg, '/') != nullptr || subs::KindAt(arg) != subs::kNothingAt) {
        return true;
    }
    // An extension of letters: "mine.wad" is a file, "12.5" no count and no file either.
    const char *dot = std::strrchr(arg, '.');
    if (dot == nullptr || dot[1] == '\0') {
        return false;
    }
    for (const char *c = dot + 1; *c != '\0'; ++c) {
        if (std::isalpha(static_cast<unsigned char>(*c)) == 0) {
            return false;
        }
    }
    return true;
}

namespace {

// The seed's whole range: the clock's seeds are 15 bits, so -seed repeats any deal of the clock.
constexpr int kMaxSeed = 0x7FFF;
// The -seed row's help says so in words.
static_assert(kMaxSeed == 32767, "the -seed row says 0 to 32767");

// 0 to kMaxSeed from a word of digits only, else -1.
int SeedFromWord(const char *word) {
    const std::size_t n = std::strlen(word);
    if (n == 0 || n > 5 || subs::NumsOnly(word) == 0) {
        return -1;
    }
    const int v = std::atoi(word);
    return v <= kMaxSeed ? v : -1;
}

// A problem with the arguments, with what is wrong.
Problem BadArguments(std::string text) { return {{kBadArguments, std::move(text)}, {}}; }

// Takes one option into options; no problem, or kBadArguments with its text after where, which
// says where the word came from.
Problem TakeOption(const subs::GivenOption &o, const std::string &where, RunOptions &options) {
    const auto bad = [&where](const std::string &text) { return BadArguments(where + text); };
    if (subs::TakeHelpOrVersion(o, options.help, options.version)) {
        return {};
    }
    switch (o.row->id) {
    case kVerboseRow:
        options.verbose = true;
        break;
    case kCheckRow:
        options.check = true;
        break;
    case kPlayRow:
        options.play = true;
        break;
    case kEngineRow:
        if (o.argument.empty()) {
            return bad(o.word + " needs the name of a Doom engine");
        }
        options.engine = o.argument;
        break;
    case kIwadRow:
        if (o.argument.empty()) {
            return bad(o.word + " needs an IWAD");
        }
        options.iwad = o.argument;
        break;
    case kSkillRow:
        // The engines' own skill numbers, 1 (I'm too young to die) to 5 (Nightmare!).
        if (o.argument.size() != 1 || o.argument[0] < '1' || o.argument[0] > '5') {
            return bad(o.word + " takes a skill from 1 to 5, not \"" + o.argument + "\"");
        }
        options.skill = o.argument[0] - '0';
        break;
    case kSeedRow:
        options.seed = SeedFromWord(o.argument.c_str());
        if (options.seed < 0) {
            return bad(o.word + " takes a number from 0 to " + std::to_string(kMaxSeed) +
                       ", not \"" + o.argument + "\"");
        }
        break;
    default:
        break;
    }
    return {};
}

// Options that only mean something together, refused rather than silently ignored.
Problem CheckTogether(const RunOptions &options, const std::string &where) {
    if (options.play && options.check) {
        return BadArguments(
            where + "-check deals nothing, so -play has nothing to play: give one of the two");
    }
    if (!options.play && (!options.engine.empty() || options.skill > 0 || !options.iwad.empty())) {
        return BadArguments(where +
                            (!options.engine.empty() ? "-engine"
                             : !options.iwad.empty() ? "-iwad"
                                                     : "-skill") +
                            " goes with -play");
    }
    return {};
}

// The variable whose options are the defaults of every run, as WADINFO is wadinfo's.
constexpr const char *kEnvironment = "GRIMLOFT";

// The defaults from the variable: options only, checked as the command line's are; kOk or
// kBadArguments with the problem recorded.
Problem TakeDefaults(const std::vector<std::string> &words, RunOptions &defaults) {
    const std::string where = std::string("in ") + kEnvironment + ": ";
    subs::OptionLine line;
    if (const subs::Problem p = subs::ParseOptionLine(OptionRows, words, line);
        p.status != subs::kExitOk) {
        return BadArguments(where + p.text);
    }
    // A count or a file there would shift the command line's own arguments.
    if (line.endedAt >= 0 || !line.arguments.empty()) {
        const std::string word = line.endedAt == 0 || line.arguments.empty()
                                     ? std::string("--")
                                     : line.arguments.front();
        return BadArguments(where + "\"" + word + "\" is no option; " + kEnvironment +
                            " holds options only, such as -engine woof -skill 4");
    }
    for (const subs::GivenOption &o : line.options) {
        if (Problem p = TakeOption(o, where, defaults); p.status != kOk) {
            return p;
        }
    }
    return defaults.play && defaults.check ? CheckTogether(defaults, where) : Problem{};
}

// Sorts the words of argv into options and the positional arguments, in order, by the rows,
// over the defaults that the variable GRIMLOFT holds: what the command line gives wins.
Problem ParseOptionWords(int argc, char **argv, RunOptions &options,
                         std::vector<std::string> &positional) {
    // The variable's words come first, as the toolkit's front end gathers them.
    subs::FreeCommandLine();
    subs::CopyEnvironmentCLArgs(kEnvironment, argc, argv);
    // A program started with no argv[0] at all has argc 0.
    const std::ptrdiff_t preset = subs::nclstrs - (argc > 1 ? argc - 1 : 0);
    const std::vector<std::string> defaultWords(subs::clstrs, subs::clstrs + preset);
    const std::vector<std::string> words(subs::clstrs + preset, subs::clstrs + subs::nclstrs);
    subs::FreeCommandLine();
    RunOptions defaults;
    if (Problem p = TakeDefaults(defaultWords, defaults); p.status != kOk) {
        return p;
    }
    subs::OptionLine line;
    if (const subs::Problem p = subs::ParseOptionLine(OptionRows, words, line);
        p.status != subs::kExitOk) {
        return BadArguments(p.text);
    }
    for (const subs::GivenOption &o : line.options) {
        if (Problem p = TakeOption(o, "", options); p.status != kOk) {
            return p;
        }
    }
    // The command line's own options must make sense together; a default -play goes with its
    // -engine and -skill, and a -check on the line sets a default -play aside.
    RunOptions given = options;
    given.play = given.play || (defaults.play && !given.check);
    if (Problem p = line.ended ? Problem{} : CheckTogether(given, ""); p.status != kOk) {
        return p;
    }
    options.help = options.help || defaults.help;
    options.version = options.version || defaults.version;
    options.verbose = options.verbose || defaults.verbose;
    options.check = options.check || (defaults.check && !options.play);
    options.play = given.play && !options.check;
    options.seed = options.seed >= 0 ? options.seed : defaults.seed;
    if (options.play) {
        options.engine = !options.engine.empty() ? options.engine : defaults.engine;
        options.skill = options.skill > 0 ? options.skill : defaults.skill;
        options.iwad = !options.iwad.empty() ? options.iwad : defaults.iwad;
    }
    positional = line.arguments;
    // With -play, "--" hands every word after it to the engine.
    if (options.play && line.endedAt >= 0) {
        const auto end = positional.begin() + line.endedAt;
        options.engineWords.assign(end, positional.end());
        positional.erase(end, positional.end());
    }
    return {};
}

} // namespace

Problem ParseArguments(int argc, char **argv, RunOptions &options) {
    std::strcpy(maptarg, "MAP01");
    std::strcpy(wadname, "GRIMLOFT.WAD");
    NCybers = kDefaultCybers;
    options = {};
    std::vector<std::string> args;
    if (Problem p = ParseOptionWords(argc, argv, options, args);
        p.status != kOk || options.help || options.version) {
        return p;
    }
    // A check deals no count, so its one word, when it is no count, is the file: grimloft
    // -check board.wad, or -check board for board.WAD.
    if (int ignored = 0;
        options.check && args.size() == 1 &&
        (LooksLikeFileName(args[0].c_str()) || !CountFromArgument(args[0].c_str(), &ignored))) {
        args.insert(args.begin(), std::to_string(kDefaultCybers));
    }
    int count = kDefaultCybers;
    // A file named first would be read as a count, and the default file dealt instead.
    if (!args.empty() && LooksLikeFileName(args[0].c_str())) {
        return BadArguments("\"" + args[0] +
                            "\" is a file name, but the count comes first: grimloft COUNT "
                            "WAD [MAP]");
    }
    if (!args.empty() && !CountFromArgument(args[0].c_str(), &count)) {
        return BadArguments("\"" + args[0] + "\" is no count: give a whole number from " +
                            std::to_string(kMinCybers) + " to " + std::to_string(kMaxCybers) +
                            ", or a level: easy, medium or hard");
    }
    if (args.size() > 2) {
        if (args[2].size() >= sizeof maptarg) {
            return BadArguments("the map name is longer than 15 characters");
        }
        std::strcpy(maptarg, args[2].c_str());
        options.mapNamed = true;
    }
    if (args.size() > 1) {
        if (args[1].empty()) {
            return BadArguments("the WAD name is empty; give the board WAD file");
        }
        if (args[1].back() == '/') {
            return BadArguments("\"" + args[1] + "\" is a folder; give the board WAD file");
        }
        const std::string name = subs::WadFileName(args[1]);
        if (name.size() >= sizeof wadname) {
            return BadArguments(
                "the WAD file name is longer than 255 characters with its .WAD extension");
        }
        std::strcpy(wadname, name.c_str());
    }
    if (args.size() > 3) {
        std::string words;
        for (std::size_t k = 3; k < args.size(); ++k) {
            words.append(k == 3 ? "" : " ").append("\"" + args[k] + "\"");
        }
        options.ignoredNote = "ignoring " + words +
                              ": only COUNT, WAD and MAP are read (with -play, words after -- go "
                              "to the engine)";
    }
    NCybers = count < kMinCybers ? kMinCybers : count > kMaxCybers ? kMaxCybers : count;
    if (NCybers != count) {
        options.countNote =
            args[0] +
            (count > kMaxCybers ? " is more than the board holds" : " is fewer than one") +
            ": dealing " + std::to_string(NCybers);
    }
    return {};
}

namespace {

// What to do about a board no engine can play.
constexpr const char *kRebuildBoard =
    "make it again with mkgrimloft, with zdbsp and an IWAD installed";

// The IWAD to play the loaded board with, from its own record, read before the write closes the
// file; "" and a problem recorded when there is none to play with.
std::string IwadToPlay(const RunOptions &options) {
    if (const std::string why = WhyUnplayable(global::pst, global::pdir, LoadedMapName());
        !why.empty()) {
        Fail(detail::MapProblem({wadname, maptarg}, kFileError,
                                "no engine can play it: " + why + "; " + kRebuildBoard +
                                    " (nothing was dealt)"));
        return "";
    }
    std::string iwad, notice;
    const subs::Problem p =
        PlayIwad(RecordedIwad(global::pst, global::pdir), options.iwad, LoadedMapName(),
                 subs::IwadFoldersFromEnvironment(), iwad, notice);
    if (p.status != kOk) {
        Fail(detail::FileProblem({wadname, maptarg}, p.status, p.text));
    } else if (!notice.empty()) {
        std::fprintf(stderr, "grimloft: %s: %s\n", wadname, notice.c_str());
    }
    return iwad;
}

// The run's steps from the open file to the dealt records; a problem stops them.
void LoadCheckAndDeal(const RunOptions &options, const RunSettings &settings) {
    ReadGrimloft(options, settings);
    AnalyseBoard();
    if (!Failed() && !options.check) {
        RandomizeGrimloft();
    }
}

// What the engine search said: engines passed over, and where the one chosen is.
void PrintEngineNotes(const FoundEngine &engine) {
    for (const std::string &note : engine.notes) {
        std::fprintf(stderr, "grimloft: %s\n", note.c_str());
    }
}

} // namespace

int RunWithSeed(int argc, char **argv, std::uint32_t seed, const RunSettings &settings) {
    subs::IgnoreFileSizeSignal();
    ResetState();
    wdir::InitDir(&global::pdir);
    RunOptions options;
    if (Problem p = ParseArguments(argc, argv, options); p.status != kOk) {
        subs::ArgumentError("grimloft", p.text.c_str());
        Fail(std::move(p)); // the run's problem, as a later step's would be
        return FirstProblem.status;
    }
    if (options.help) {
        std::fputs(Usage().c_str(), stdout);
        return subs::FinishOutput("grimloft", kOk);
    }
    if (options.version) {
        return subs::FinishOutput("grimloft", subs::PrintVersion("grimloft"));
    }
    for (const std::string &note : {options.countNote, options.ignoredNote}) {
        if (!note.empty()) {
            std::fprintf(stderr, "grimloft: %s\n", note.c_str());
        }
    }
    if (options.seed >= 0) {
        seed = static_cast<std::uint32_t>(options.seed);
    }
    // The engine is found before the file is opened: a run that cannot play deals nothing.
    FoundEngine engine;
    if (options.play) {
        const subs::Problem p =
            FindEngine(std::getenv("PATH"), options.engine, settings.gamesFolders, engine);
        if (p.status != kOk) {
            PrintEngineNotes(engine);
            return subs::ReportProblem("grimloft", p);
        }
    }
    SeedRandom(seed);
    LoadCheckAndDeal(options, settings);
    const std::string iwad = options.play && !Failed() ? IwadToPlay(options) : "";
    // A board that deals but that no engine can play is a board level all the same: said, not
    // refused.
    const std::string unplayable =
        options.check && !Failed() ? WhyUnplayable(global::pst, global::pdir, LoadedMapName()) : "";
    if (options.check) {
        // Closed unwritten: the check leaves the file as it found it.
        CloseUnwritten();
    } else {
        WriteGrimloft(settings);
    }
    if (Failed()) {
        return subs::ReportProblem("grimloft", FirstProblem);
    }
    if (options.check) {
        std::printf("%s: %s: a board level, ready to deal\n", wadname, LoadedMapName().c_str());
        if (!unplayable.empty()) {
            std::fprintf(stderr, "grimloft: %s: %s: no engine can play it yet: %s; %s\n", wadname,
                         LoadedMapName().c_str(), unplayable.c_str(), kRebuildBoard);
        }
    } else if (options.verbose) {
        std::printf("%s: %s: dealt %d Cyberdemon%s (seed %u)\n", wadname, LoadedMapName().c_str(),
                    NCybers, NCybers == 1 ? "" : "s", seed);
    }
    const int status = subs::FinishOutput("grimloft", FirstProblem.status);
    if (options.play && status == kOk) {
        // Only the board this run just dealt is played.
        if (const subs::Problem held = HoldDealtBoard(settings); held.status != kOk) {
            return subs::ReportProblem("grimloft", held);
        }
        // Said only now, so that a run refused after the search never says it is starting one.
        PrintEngineNotes(engine);
        // Gives back only when the engine could not be started.
        std::vector<std::string> argv =
            EngineArguments(engine.path, iwad, wadname, LoadedMapName(), options.skill);
        argv.insert(argv.end(), options.engineWords.begin(), options.engineWords.end());
        return subs::ReportProblem("grimloft", StartEngine(argv));
    }
    return status;
}

int Run(int argc, char **argv) {
    return RunWithSeed(argc, argv, static_cast<std::uint32_t>(rand_init()));
}

} // namespace randomizer
