// The text functions of the library on arbitrary text: the command line over words made from
// the input, the three tools' argument parsers over the same words, the tokenizers, the wildcard
// match, trimming and path helpers, DOS name translation both ways, AddExt, GetFileData's split,
// marker and level names. Each result is compared with a plain reading of the function's rule,
// written here with std::string.
//
// The input is cut at its NUL bytes into fields: the first is the text, the second the delimiter
// set, pattern or extension, and every field is a word of the command line (the first one also
// the environment variable's value).
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "check.hpp"
#include "global/global.hpp"
#include "mkgrimloft/mkgrimloft.hpp"
#include "randomizer/randomizer.hpp"
#include "subs/cmdline.hpp"
#include "subs/dosnames.hpp"
#include "subs/dynarray.hpp"
#include "subs/levels.hpp"
#include "subs/names.hpp"
#include "subs/options.hpp"
#include "subs/strings.hpp"
#include "survey/files.hpp"
#include "wadinfo/wadinfo.hpp"

namespace {

using Words = std::vector<std::string>;

// CommandLine sets or removes this variable before each call of CopyEnvironmentCLArgs, so the
// words of one input cannot turn up in the next.
constexpr const char *kEnvName = "GRIMLOFT_FUZZ_WORDS";

// Cuts text at runs of delimiters, so no word is empty and delimiters at either end add nothing: "
// a b" split at blanks gives "a" and "b". With an empty delimiter set a non-empty text is one
// word.
Words Split(const std::string &text, const std::string &delims) {
    Words w;
    std::size_t at = text.find_first_not_of(delims);
    while (at != std::string::npos) {
        const std::size_t end = text.find_first_of(delims, at);
        w.push_back(text.substr(at, end == std::string::npos ? end : end - at));
        at = end == std::string::npos ? end : text.find_first_not_of(delims, end);
    }
    return w;
}

// At most n words, the last one being the rest of the text with its inner delimiters kept. "a  b
// c" with n = 2 gives "a" and "b c". A text with fewer than n - 1 words gives just the words it
// has.
Words SplitN(const std::string &text, const std::string &delims, int n) {
    Words all = Split(text, delims);
    // Here n = 1 does not mean the whole text as one piece: for 1, 0 and negative n the first word
    // alone is kept and what follows it is dropped.
    if (n <= 1) {
        return all.empty() ? all : Words{all[0]};
    }
    const std::size_t want = static_cast<std::size_t>(n - 1);
    if (all.size() < want) {
        return all;
    }
    // Where word n - 1 ends: walk the words again to find its position.
    std::size_t at = 0, end = 0;
    // The early return above ensures that at least want words exist, so find_first_not_of finds
    // one on every pass and at is a valid position.
    for (std::size_t i = 0; i < want; ++i) {
        at = text.find_first_not_of(delims, end);
        end = text.find_first_of(delims, at);
        if (end == std::string::npos) {
            end = text.size();
        }
    }
    Words w(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(want));
    // A word that reaches the end of the text leaves no rest. One delimiter after it makes a
    // difference: "a" with n = 2 gives one word, while "a " gives "a" and an empty second word.
    if (end == text.size()) {
        return w;
    }
    const std::size_t rest = text.find_first_not_of(delims, end + 1);
    w.push_back(rest == std::string::npos ? std::string() : text.substr(rest));
    return w;
}

// Copies the strings, so the result stays valid after the library frees its array. A count of 0
// gives an empty list.
Words Take(char **array, std::int32_t n) { return Words(array, array + n); }

bool IsPrefix(char c) { return c == '-' || c == '+' || c == '/'; }

// Runs the words through CopyEnvironmentCLArgs and ParseCommandLine and compares the library's
// global tables with tables built here from the same words. fields must hold at least one entry,
// because its first one is also the variable's value.
void CommandLine(const Words &fields, bool env, bool tightLimits) {
    if (env) {
        setenv(kEnvName, fields[0].c_str(), 1);
    } else {
        unsetenv(kEnvName);
    }
    std::vector<std::string> args = {"prog"};
    args.insert(args.end(), fields.begin(), fields.end());
    std::vector<char *> argv;
    // argv points into the strings of args, so args must not grow or change once this loop has
    // run.
    for (std::string &a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    subs::CopyEnvironmentCLArgs(kEnvName, static_cast<int>(args.size()), argv.data());
    // The variable's words come first and are split at blanks and tabs. The arguments follow
    // whole, so one with a blank inside, or an empty one, is still a single word. The program name
    // is not among them.
    Words words = env ? Split(fields[0], " \t") : Words{};
    words.insert(words.end(), fields.begin(), fields.end());
    FUZZ_CHECK(Take(subs::clstrs, subs::nclstrs) == words, "clstrs differs");

    // The expected tables, and the tightest limits that still cannot end the run: a limit is
    // tested before each argument, so an option argument needs room for its words and at
    // least one more than the options before it; a parameter needs one more than before.
    Words options, files;
    std::vector<std::int32_t> senses;
    std::int32_t maxoptions = 0;
    for (const std::string &w : words) {
        if (w.empty() || !IsPrefix(w[0])) {
            files.push_back(w);
            continue;
        }
        const auto before = static_cast<std::int32_t>(options.size());
        for (std::size_t i = 1; i < w.size(); ++i) {
            // An option starts where an ordinary character follows a prefix character, and ends
            // before the next prefix character. The first option of a word takes its sense from
            // the word's first character, later ones from the character just before them: "+-a-b"
            // gives "a" with sense 1 and "b" with sense 0. A word of prefix characters alone gives
            // none.
            if (!IsPrefix(w[i]) && IsPrefix(w[i - 1])) {
                const char sense =
                    options.size() == static_cast<std::size_t>(before) ? w[0] : w[i - 1];
                senses.push_back(sense == '-' ? 0 : 1);
                const std::size_t end = w.find_first_of("-+/", i);
                options.push_back(w.substr(i, end == std::string::npos ? end : end - i));
            }
        }
        const auto added = static_cast<std::int32_t>(options.size()) - before;
        // With three options before it, "-a-b" needs a limit of 3 + 2 = 5, and a bare "-", which
        // adds none, still needs 3 + 1 = 4. The largest need of any word is the limit.
        maxoptions = std::max(maxoptions, before + std::max(added, 1));
    }
    // The last parameter needs the most room, one more than those before it, which is the count of
    // all of them.
    const auto maxparams = static_cast<std::int32_t>(files.size());
    subs::ParseCommandLine(tightLimits ? maxoptions : -1, tightLimits ? maxparams : -1);
    FUZZ_CHECK(Take(subs::cloptions, subs::nclopts) == options, "cloptions differs");
    FUZZ_CHECK(std::vector<std::int32_t>(subs::cloptsense, subs::cloptsense + subs::nclopts) ==
                   senses,
               "cloptsense differs");
    FUZZ_CHECK(Take(subs::clfiles, subs::nclfiles) == files, "clfiles differs");
    // A second parse starts afresh from the same words.
    subs::ParseCommandLine(-1, -1);
    FUZZ_CHECK(Take(subs::cloptions, subs::nclopts) == options, "second parse differs");
    // The tables are globals that outlive this call, so they are released before the next input
    // fills them.
    subs::FreeCommandLine();
}

// ---- The tools' option words --------------------------------------------------------------

bool AsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// One or two dashes and a letter.
bool OptionLike(const std::string &w) {
    // at is the position after the dashes, or 0 when there is no leading dash or nothing after it.
    // Since a letter must follow, "-", "--" and "-5" are no options, which lets "-5" through as a
    // count.
    const std::size_t at = w.size() > 1 && w[0] == '-' ? (w[1] == '-' ? 2 : 1) : 0;
    return at > 0 && at < w.size() && AsciiLetter(w[at]);
}

// Changes ASCII letters only, so the result does not depend on the locale and bytes above 127 stay
// as they are.
std::string Lower(std::string s) {
    for (char &c : s) {
        c = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return s;
}

// The pointers lead into the strings of args, which must outlive the result and stay unchanged.
// The closing null makes the result one longer than args, so callers pass args.size() as the
// count.
std::vector<char *> Argv(std::vector<std::string> &args) {
    std::vector<char *> argv;
    for (std::string &a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    return argv;
}

// The WAD name rule: a last component (after the last '/') with an extension of letters or
// digits is kept as typed, an empty one too; any other gets ".WAD" ("x." gets "WAD").
std::string WadName(const std::string &typed) {
    const std::size_t sep = typed.rfind('/');
    const std::string last = sep == std::string::npos ? typed : typed.substr(sep + 1);
    if (last.empty() || last == "." || last == "..") {
        return typed;
    }
    // The dot is looked for in the last component only, so "d.x/map" becomes "d.x/map.WAD".
    // "a.wad" and ".wad" are kept, while "x.y-z" becomes "x.y-z.WAD" because of the dash in its
    // ending.
    const std::size_t dot = last.rfind('.');
    if (dot != std::string::npos && dot + 1 < last.size()) {
        bool alnum = true;
        for (std::size_t i = dot + 1; i < last.size(); ++i) {
            alnum = alnum && (AsciiLetter(last[i]) || (last[i] >= '0' && last[i] <= '9'));
        }
        if (alnum) {
            return typed;
        }
    }
    return typed + (last.back() == '.' ? "WAD" : ".WAD");
}

// The option's name, lower-cased, or "" for a word that is no option.
std::string OptionName(const std::string &w) {
    // Looking at w[1] is in range because OptionLike is tested first. "-IWAD" and "--iwad" both
    // give "iwad".
    return OptionLike(w) ? Lower(w.substr(w[1] == '-' ? 2 : 1)) : "";
}

// Walks the words as wadinfo's parser is expected to, noting whether the line is refused, ends at
// a help or version option, or yields a list of files, and then compares wadinfo::ParseOptions
// with that.
void WadinfoLine(const Words &fields) {
    // Joined option words split at every run of prefix characters; each piece takes the first
    // character of the run before it and must be one of the tool's words for that prefix. A
    // value after the word's first '=' goes to its last piece; an option that takes words takes
    // the next ones (-draw two) whatever they are. The first -h or -version ends the line; "--"
    // ends the options.
    static const char *const kMinus[] = {"dir",   "types", "ranges", "board",   "demo",   "maps",
                                         "kinds", "h",     "help",   "version", "single", "double"};
    const auto takes = [](const std::string &name) {
        return name == "draw" ? 2 : name == "uses" || name == "png" || name == "only" ? 1 : 0;
    };
    // The model below knows only the words in fields, so a variable of this name in the
    // surroundings must not be there to add to them.
    unsetenv("WADINFO");
    bool unknown = false, help = false, version = false, ended = false;
    Words files;
    for (std::size_t k = 0; k < fields.size() && !unknown && !help && !version; ++k) {
        const std::string &w = fields[k];
        if (!ended && w == "--") {
            ended = true;
            continue;
        }
        // A plus sign with a letter after it starts an option as well, but a slash does not at the
        // start of a word: "/dir" is a file here, although a slash does separate the pieces inside
        // an option word.
        const bool option =
            !ended && (OptionLike(w) || (w.size() > 1 && w[0] == '+' && AsciiLetter(w[1])));
        if (!option) {
            files.push_back(w);
            continue;
        }
        const std::size_t equals = w.find('=');
        const std::string named = w.substr(0, equals);
        // Each pass reads one piece. For "--dir+single" the first has prefix '-' and name "dir"
        // and leaves at = 5, and the second has prefix '+' and name "single". The loop stops at
        // the first piece that is refused or ends the line, so "-h-bogus" is help and "-bogus-h"
        // is refused.
        for (std::size_t at = 0; at < named.size() && !unknown && !help && !version;) {
            const std::size_t start = named.find_first_not_of("-+/", at);
            if (start == std::string::npos) {
                break;
            }
            const char prefix = named[at];
            const std::size_t end = std::min(named.find_first_of("-+/", start), named.size());
            const std::string name = Lower(named.substr(start, end - start));
            at = end;
            // Prefix characters after the last name start no piece of their own.
            const bool last = named.find_first_not_of("-+/", at) == std::string::npos;
            // Only a '-' lets an option take words, so "+draw" is unknown, while "single" and
            // "double" are known after any of the prefixes.
            const int words = prefix == '-' ? takes(name) : 0;
            bool known = name == "single" || name == "double" || words > 0;
            for (const char *kn : kMinus) {
                known = known || (prefix == '-' && name == kn);
            }
            unknown = !known;
            if (known && last && equals != std::string::npos) {
                // The value is the first word taken; a second one is still the next word.
                unknown = words == 0 || (words == 2 && k + 1 >= fields.size());
                // "-draw=a b" has its first value in its own word, so just one more word is
                // skipped; "-png=a" skips none.
                k += words == 2 ? 1 : 0;
            } else if (known && words > 0) {
                // An option that takes words must be the last piece, so "-png-dir" is refused, and
                // its words must all be present. With four fields and "-draw" at k = 2, 2 + 2 >= 4
                // refuses the line, since only one word follows.
                unknown = !last || k + static_cast<std::size_t>(words) >= fields.size();
                k += static_cast<std::size_t>(words);
            }
            help = !unknown && prefix == '-' && (name == "h" || name == "help");
            version = !unknown && prefix == '-' && name == "version";
        }
    }
    std::vector<std::string> args = {"wadinfo"};
    args.insert(args.end(), fields.begin(), fields.end());
    std::vector<char *> argv = Argv(args);
    // Both globals are put back after the parse, so a marker setting made by this input's words
    // does not carry over to the checks that run later.
    const std::int32_t single = global::SingleMarker, dbl = global::DoubleMarker;
    wadinfo::Options options;
    const int status = wadinfo::ParseOptions(static_cast<int>(args.size()), argv.data(), &options);
    global::SingleMarker = single;
    global::DoubleMarker = dbl;
    FUZZ_CHECK(status == (unknown ? 1 : 0), "wadinfo status %d", status);
    if (status == 0) {
        FUZZ_CHECK(options.help == help && options.version == version, "wadinfo -h or -version");
        // After a help or version option the model stops reading, so its list of files is
        // incomplete and is not compared.
        FUZZ_CHECK(help || version || options.files == files, "wadinfo's files differ");
    }
}

// True for "5.wad", false for "x.7z", for "x." and for a word without a dot. The cast below is
// needed because isalpha is undefined for a negative char.
bool IsLettersAfterLastDot(const std::string &w) {
    const std::size_t dot = w.rfind('.');
    if (dot == std::string::npos || dot + 1 == w.size()) {
        return false;
    }
    for (std::size_t i = dot + 1; i < w.size(); ++i) {
        if (std::isalpha(static_cast<unsigned char>(w[i])) == 0) {
            return false;
        }
    }
    return true;
}

// The count a word gives before the clamp: a non-empty start of easy, medium or hard in any
// case, or a whole decimal number with an optional sign and nothing after it (saturated);
// false for any other word.
bool CountModel(const std::string &w, long long &count) {
    const std::string lower = Lower(w);
    const struct {
        const char *word;
        int count;
    } levels[] = {{"easy", 8}, {"medium", 14}, {"hard", 18}};
    for (const auto &l : levels) {
        // The search at position 0 asks whether the level's word starts with the typed one, so "H"
        // gives 18 and "med" gives 14. An empty word would be the start of every level, hence the
        // test before it.
        if (!w.empty() && std::string(l.word).rfind(lower, 0) == 0) {
            count = l.count;
            return true;
        }
    }
    const std::size_t sign = !w.empty() && (w[0] == '-' || w[0] == '+') ? 1 : 0;
    // Refuses a sign alone and the empty word as well as any other character. "+7" passes with
    // sign = 1.
    if (w.size() == sign || w.find_first_not_of("0123456789", sign) != std::string::npos) {
        return false;
    }
    long long v = 0;
    for (std::size_t i = sign; i < w.size(); ++i) {
        // Stopping at 2^40 keeps v * 10 + 9 well inside a long long however many digits follow,
        // and it is still far above 35, so the clamped count comes out the same.
        v = std::min<long long>(v * 10 + (w[i] - '0'), 1LL << 40);
    }
    count = w[0] == '-' ? -v : v;
    return true;
}

// Builds the expected RunOptions in want and the words that are no options in positional, then
// compares ParseArguments' status, its result and the globals it sets with them. The positional
// words are judged only after the loop, because their meaning depends on -check, -play and where
// "--" stood.
void GrimloftLine(const Words &words) {
    std::vector<std::string> args = {"grimloft"};
    args.insert(args.end(), words.begin(), words.end());
    std::vector<char *> argv;
    for (std::string &a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    unsetenv("GRIMLOFT");
    randomizer::RunOptions got;
    const randomizer::Problem problem =
        randomizer::ParseArguments(static_cast<int>(args.size()), argv.data(), got);
    const int status = problem.status;

    randomizer::RunOptions want;
    int wantStatus = 0;
    Words positional;
    bool ended = false;
    std::size_t endedAt = std::string::npos; // how many arguments came before "--"
    for (std::size_t i = 0; i < words.size() && wantStatus == 0; ++i) {
        if (!ended && words[i] == "--") {
            ended = true;
            endedAt = positional.size();
            continue;
        }
        // "--name=value": the value in the option's own word, for an option that takes one.
        const std::size_t equals = ended ? std::string::npos : words[i].find('=');
        const std::string name = ended ? "" : OptionName(words[i].substr(0, equals));
        const bool valued = !name.empty() && equals != std::string::npos;
        // Gives the option's value from its own word, or takes the next word and moves i past it.
        // The next word is taken whatever it looks like: "-engine -play" names an engine "-play"
        // and does not switch play on. With no word left the result is empty and missing is set.
        const auto argument = [&](bool &missing) {
            missing = !valued && i + 1 >= words.size();
            return valued ? words[i].substr(equals + 1) : missing ? "" : words[++i];
        };
        const bool takesOne =
            name == "engine" || name == "skill" || name == "seed" || name == "iwad";
        bool missing = false;
        if (name.empty()) {
            positional.push_back(words[i]);
        } else if (valued && !takesOne) {
            // Tested before the names, so a value on an option that takes none is refused even for
            // help: "-h=1" gives status 1.
            wantStatus = 1;
        } else if (name == "h" || name == "help" || name == "version") {
            (name == "version" ? want.version : want.help) = true;
            // Words after a help or version option are not looked at, so a wrong one there does no
            // harm, while a wrong one before it has already ended the loop.
            break;
        } else if (name == "v" || name == "verbose") {
            want.verbose = true;
        } else if (name == "check") {
            want.check = true;
        } else if (name == "play") {
            want.play = true;
        } else if (name == "engine") {
            want.engine = argument(missing);
            // A missing value comes back empty, so this one test refuses both "-engine" at the end
            // of the line and "-engine=".
            wantStatus = want.engine.empty() ? 1 : 0;
        } else if (name == "iwad") {
            want.iwad = argument(missing);
            wantStatus = want.iwad.empty() ? 1 : 0;
        } else if (name == "skill") {
            const std::string n = argument(missing);
            want.skill = n.size() == 1 && n[0] >= '1' && n[0] <= '5' ? n[0] - '0' : -1;
            wantStatus = want.skill < 0 ? 1 : 0;
        } else if (name == "seed") {
            const std::string n = argument(missing);
            wantStatus = missing ? 1 : 0;
            // At most five digits reach stoi, which therefore cannot overflow or throw. "00042" is
            // 42, "32767" is the largest seed taken, and "32768" gives -1 and is refused.
            const bool digits = !n.empty() && n.size() <= 5 &&
                                n.find_first_not_of("0123456789") == std::string::npos;
            want.seed = digits && std::stoi(n) <= 32767 ? std::stoi(n) : -1;
            wantStatus = want.seed < 0 ? 1 : 0;
        } else {
            wantStatus = 1;
        }
    }
    // -check plays nothing, and -engine, -skill and -iwad need -play.
    if (wantStatus == 0 && !want.help && !want.version &&
        ((want.play && want.check) ||
         (!want.play && (!want.engine.empty() || want.skill > 0 || !want.iwad.empty())))) {
        wantStatus = 1;
    }
    // With -play, the words after "--" are the engine's.
    Words engineWords;
    // Without -play the words after "--" stay in positional and are read as count, WAD and map
    // like the others.
    if (wantStatus == 0 && want.play && endedAt != std::string::npos) {
        engineWords.assign(positional.begin() + static_cast<std::ptrdiff_t>(endedAt),
                           positional.end());
        positional.resize(endedAt);
    }
    std::string wad = "GRIMLOFT.WAD", map = "MAP01";
    long long count = 12;
    // The last test looks at the disk, so the expected result depends on the working folder:
    // "hard" is a count unless a file of that name exists there.
    const auto looksLikeFile = [](const std::string &w) {
        return w.find('/') != std::string::npos || IsLettersAfterLastDot(w) ||
               access(w.c_str(), F_OK) == 0;
    };
    if (wantStatus == 0 && !want.help && !want.version) {
        // A check's one word is the file when it is no count.
        long long ignored = 0;
        // Putting "12" in front makes the file the second word, where the code below expects it:
        // "-check x.wad" is read as "12 x.wad". The trial count goes into ignored so that the real
        // one is not touched.
        if (want.check && positional.size() == 1 &&
            (looksLikeFile(positional[0]) || !CountModel(positional[0], ignored))) {
            positional.insert(positional.begin(), "12");
        }
        // This call also stores the count. With no positional word it is skipped and count keeps
        // its default of 12.
        if (!positional.empty() &&
            (looksLikeFile(positional[0]) || !CountModel(positional[0], count))) {
            wantStatus = 1;
        } else if (positional.size() > 2 && positional[2].size() > 15) {
            wantStatus = 1;
        } else if (positional.size() > 1 && (positional[1].empty() || positional[1].back() == '/' ||
                                             WadName(positional[1]).size() > 255)) {
            wantStatus = 1;
        }
        // The three words are count, WAD and map, and each one left out keeps its default. The
        // model does not refuse words after the third.
        map = positional.size() > 2 ? positional[2] : map;
        wad = positional.size() > 1 ? WadName(positional[1]) : wad;
    }
    FUZZ_CHECK(status == wantStatus, "grimloft's arguments gave %d, not %d: %s", status, wantStatus,
               problem.text.c_str());
    FUZZ_CHECK((status != 0) == !problem.text.empty(),
               "grimloft's status %d with the problem \"%s\"", status, problem.text.c_str());
    FUZZ_CHECK(got.help == want.help && got.version == want.version, "grimloft -h or -version");
    // A refused line or one that ended at help or version was not read to its end, so the other
    // options and the globals have no defined expected value.
    if (status != 0 || want.help || want.version) {
        return;
    }
    FUZZ_CHECK(got.verbose == want.verbose && got.check == want.check && got.seed == want.seed &&
                   got.play == want.play && got.engine == want.engine && got.skill == want.skill &&
                   got.engineWords == engineWords,
               "grimloft's options");
    // The clamp is done on the long long before narrowing, so a huge count cannot wrap. 99 becomes
    // 35 and must come with a note, 35 stays 35 without one, and -3 becomes 1.
    const int clamped = static_cast<int>(std::clamp<long long>(count, 1, 35));
    FUZZ_CHECK(randomizer::NCybers == clamped, "grimloft's count %d, not %d", randomizer::NCybers,
               clamped);
    // A clamped count is said; one the board takes as it is is not.
    FUZZ_CHECK(got.countNote.empty() == (clamped == count), "grimloft's note \"%s\" for %lld",
               got.countNote.c_str(), count);
    FUZZ_CHECK(randomizer::wadname == wad, "grimloft's WAD %s, not %s", randomizer::wadname,
               wad.c_str());
    FUZZ_CHECK(randomizer::maptarg == map, "grimloft's map %s, not %s", randomizer::maptarg,
               map.c_str());
}

// Compares mkgrimloft's parser with a model that has one value-taking option, -iwad, and one file.
// Unlike the other lines, argv has no closing null here, so the parser must stop by the count.
void MkgrimloftLine(const Words &words) {
    std::vector<const char *> argv = {"mkgrimloft"};
    for (const std::string &w : words) {
        argv.push_back(w.c_str());
    }
    mkgrimloft::MakeOptions got;
    const subs::Problem problem =
        mkgrimloft::ParseArguments(static_cast<int>(argv.size()), argv.data(), got);
    const std::string &error = problem.text;

    // The options first, up to -h or -version; then the one file, if any.
    mkgrimloft::MakeOptions want;
    bool refused = false, ended = false;
    Words paths;
    for (std::size_t i = 0; i < words.size() && !refused; ++i) {
        if (!ended && words[i] == "--") {
            ended = true;
            continue;
        }
        const std::size_t equals = ended ? std::string::npos : words[i].find('=');
        const std::string name = ended ? "" : OptionName(words[i].substr(0, equals));
        const bool valued = !name.empty() && equals != std::string::npos;
        if (name.empty()) {
            paths.push_back(words[i]);
        } else if (valued) {
            // Only -iwad takes a value, in its own word or the next, and never an empty one.
            refused = name != "iwad" || equals + 1 == words[i].size();
            want.iwad = refused ? want.iwad : words[i].substr(equals + 1);
        } else if (name == "h" || name == "help" || name == "version") {
            (name == "version" ? want.version : want.help) = true;
            break;
        } else if (name == "bare") {
            want.bare = true;
        } else if (name == "f" || name == "force") {
            want.force = true;
        } else if (name == "iwad") {
            refused = i + 1 >= words.size() || words[i + 1].empty();
            want.iwad = refused ? want.iwad : words[++i];
        } else {
            refused = true;
        }
    }
    // More than one file is a refusal only for a line that is to write a board; after a help or
    // version option the number of files does not matter.
    refused = refused || (!want.help && !want.version && paths.size() > 1);
    if (!refused && !want.help && !want.version && paths.size() == 1) {
        // An empty name, or one of a folder, is no file to write.
        const std::string typed = paths[0];
        want.path = WadName(typed);
        std::error_code ec;
        // Both the typed name and the completed one are tested: with a folder "maps" present,
        // "maps" is refused although "maps.WAD" may be free. The error_code form does not throw,
        // and a path that cannot be looked up counts as no folder.
        refused = typed.empty() || typed.back() == '/' ||
                  std::filesystem::is_directory(want.path, ec) ||
                  std::filesystem::is_directory(typed, ec);
    }
    // -bare and -iwad exclude each other in either order, which is why this is tested after all
    // the words are read.
    refused = refused || (!want.help && !want.version && want.bare && !want.iwad.empty());
    FUZZ_CHECK((problem.status == subs::kExitOk) == !refused,
               "mkgrimloft's arguments: \"%s\", refusal expected: %d", error.c_str(),
               refused ? 1 : 0);
    if (refused) {
        return;
    }
    FUZZ_CHECK(got.help == want.help && got.version == want.version, "mkgrimloft -h or -version");
    if (want.help || want.version) {
        return;
    }
    FUZZ_CHECK(got.path == want.path && got.iwad == want.iwad && got.bare == want.bare &&
                   got.force == want.force,
               "mkgrimloft's options: %s, %s", got.path.c_str(), got.iwad.c_str());
}

void Tokenizers(const std::string &text, const std::string &delims, int n) {
    char **array = nullptr;
    std::int32_t count = 0;
    // An entry is put in first so that the check shows Tokenize adding to the array and counting
    // what was there, not starting over.
    subs::AddDynStr(&array, &count, "before");
    FUZZ_CHECK(subs::Tokenize(text.c_str(), delims.c_str(), &array, &count) == count,
               "Tokenize's result is not the count");
    Words want = {"before"};
    for (const std::string &w : Split(text, delims)) {
        want.push_back(w);
    }
    FUZZ_CHECK(Take(array, count) == want, "Tokenize differs");
    // The array and count are used again for TokenizeN, whose expected list no longer holds the
    // first entry.
    subs::FreeDynStr(&array, &count);
    subs::TokenizeN(text.c_str(), delims.c_str(), &array, &count, n);
    FUZZ_CHECK(Take(array, count) == SplitN(text, delims, n), "TokenizeN(%d) differs", n);
    subs::FreeDynStr(&array, &count);
}

// The wildcard rule read literally, with a table so that many stars stay affordable.
class Matcher {
public:
    // One cell for each of the two kinds of question, each pattern position and each text
    // position, ends included: a pattern of 3 and a text of 5 need 2 * 4 * 6 = 48. A cell is -1
    // until answered, then 0 or 1. The strings are held by reference and must outlive the object.
    Matcher(const std::string &p, const std::string &t)
        : p_(p), t_(t), memo_(2 * (p.size() + 1) * (t.size() + 1), -1) {}
    bool From(std::size_t pi, std::size_t ti) { return Memo(0, pi, ti); }

private:
    // Kind 0 asks Step, kind 1 asks Star. The reference m stays valid through the recursion
    // because memo_ is not resized. No cell is asked for again while it is being worked out, since
    // each question leads on to a later position in the pattern or the text.
    bool Memo(int kind, std::size_t pi, std::size_t ti) {
        signed char &m = memo_[(kind * (p_.size() + 1) + pi) * (t_.size() + 1) + ti];
        if (m < 0) {
            m = kind == 0 ? Step(pi, ti) : Star(pi, ti);
        }
        return m == 1;
    }
    // Some position from ti up to the text's last character lets the pattern from pi match.
    bool Star(std::size_t pi, std::size_t ti) {
        return Memo(0, pi, ti) || (ti + 1 < t_.size() && Memo(1, pi, ti + 1));
    }
    bool Step(std::size_t pi, std::size_t ti) {
        // A used-up pattern matches whatever text is left, so "ab" matches "abc": the rule
        // compares the start of the text, not the whole of it.
        if (pi == p_.size()) {
            return true;
        }
        if (p_[pi] == '*') {
            std::size_t q = pi;
            while (q < p_.size() && p_[q] == '*') {
                ++q;
            }
            // A run of stars counts as one. A star may stand for nothing, but only if text
            // remains: "a*b" matches "ab", while "a*" does not match "a".
            return ti < t_.size() && Memo(1, q, ti);
        }
        if (ti == t_.size()) {
            return false;
        }
        const char t = t_[ti];
        if (p_[pi] == '?') {
            return Memo(0, pi + 1, ti + 1);
        }
        if (p_[pi] == '#') {
            return t >= '0' && t <= '9' && Memo(0, pi + 1, ti + 1);
        }
        // A backslash makes the next character literal, so "\*" matches only a star. A backslash
        // at the pattern's end has nothing to escape and falls through to match itself.
        if (p_[pi] == '\\' && pi + 1 < p_.size()) {
            return p_[pi + 1] == t && Memo(0, pi + 2, ti + 1);
        }
        return p_[pi] == t && Memo(0, pi + 1, ti + 1);
    }
    const std::string &p_, &t_;
    std::vector<signed char> memo_;
};

void Match(const std::string &pattern, const std::string &text) {
    const int got = subs::match(pattern.c_str(), text.c_str());
    FUZZ_CHECK(got == (Matcher(pattern, text).From(0, 0) ? 1 : 0), "match gave %d", got);
}

bool Blank(char c) { return c == ' ' || c == '\t'; }

// Blanks are spaces and tabs only, so a newline stops the trimming. The right side goes first, and
// a text of blanks alone then leaves an empty string for the left side.
std::string Trimmed(std::string s, bool left, bool right) {
    while (right && !s.empty() && Blank(s.back())) {
        s.pop_back();
    }
    std::size_t lead = 0;
    while (left && lead < s.size() && Blank(s[lead])) {
        ++lead;
    }
    return s.substr(lead);
}

// Runs f on a private buffer holding text with room for extra more characters.
template <typename F> std::string InBuffer(const std::string &text, std::size_t extra, F f) {
    std::vector<char> buf(text.begin(), text.end());
    buf.resize(text.size() + extra + 1, '\0');
    f(buf.data());
    // Checked before the buffer is turned into a string, which would otherwise read past its end
    // looking for the terminator.
    FUZZ_CHECK(std::memchr(buf.data(), '\0', buf.size()) != nullptr, "result not terminated");
    return buf.data();
}

void Trims(const std::string &a) {
    FUZZ_CHECK(InBuffer(a, 0, subs::LeftTrim) == Trimmed(a, true, false), "LeftTrim");
    FUZZ_CHECK(InBuffer(a, 0, subs::RightTrim) == Trimmed(a, false, true), "RightTrim");
    FUZZ_CHECK(InBuffer(a, 0, subs::Trim) == Trimmed(a, true, true), "Trim");

    std::string removed = a;
    const std::size_t first = a.find_first_not_of(" \t");
    const std::size_t last = a.rfind('\\');
    // The text is cut from its last backslash on, even if characters follow it: "C:\DOS\" becomes
    // "C:\DOS" and "a\b" becomes "a". It stays whole if the backslash is the first non-blank
    // character or follows a colon, as in "C:\". Since last differs from first, last - 1 is a
    // valid position.
    if (first != std::string::npos && last != std::string::npos && last >= first && last != first &&
        a[last - 1] != ':') {
        removed.resize(last);
    }
    FUZZ_CHECK(InBuffer(a, 0, subs::RemoveTrailingBack) == removed, "RemoveTrailingBack");

    std::string added = Trimmed(a, false, true);
    if (added.empty() || added.back() != '\\') {
        added.push_back('\\');
    }
    FUZZ_CHECK(InBuffer(a, 1, subs::AddTrailingBack) == added, "AddTrailingBack");
    // There is no result to compare here; the call only has to return.
    subs::AddTrailingBack(nullptr);
}

void Names(const std::string &a, const std::string &b) {
    std::string dos = a;
    for (char &c : dos) {
        c = c == '[' ? '@' : c == '\\' ? '#' : c == ']' ? '$' : c;
    }
    const std::string translated =
        InBuffer(a, 0, [&](char *buf) { subs::DOSTranslate(a.c_str(), buf); });
    FUZZ_CHECK(translated == dos, "DOSTranslate");
    FUZZ_CHECK(InBuffer(a, 0, [](char *buf) { subs::DOSTranslate(buf, buf); }) == dos,
               "DOSTranslate in place");
    std::string back = translated;
    for (char &c : back) {
        c = c == '@' ? '[' : c == '#' ? '\\' : c == '$' ? ']' : c;
    }
    FUZZ_CHECK(InBuffer(translated, 0, [](char *buf) { subs::DOSUnTranslate(buf, buf); }) == back,
               "DOSUnTranslate");
    if (a.find_first_of("@#$") == std::string::npos) {
        FUZZ_CHECK(back == a, "DOSUnTranslate does not undo DOSTranslate");
    }

    std::string withExt = a;
    // An empty name stays empty whatever the extension. Otherwise the last component's old
    // extension goes and b is added as it is, with no dot supplied: "map.old" and ".wad" give
    // "map.wad", and "d.x/map" keeps its folder's dot.
    if (!a.empty()) {
        const std::size_t component =
            a.find_last_of("\\/") == std::string::npos ? 0 : a.find_last_of("\\/") + 1;
        const std::size_t dot = a.rfind('.');
        if (dot != std::string::npos && dot >= component) {
            withExt.resize(dot);
        }
        withExt += b;
    }
    FUZZ_CHECK(InBuffer(a, b.size(), [&](char *buf) { subs::AddExt(buf, b.c_str()); }) == withExt,
               "AddExt");

    // Marker names: whatever the settings, the result stays within the field and terminated.
    for (int single = 0; single <= 1; ++single) {
        for (int dbl = 0; dbl <= 1; ++dbl) {
            global::SingleMarker = single;
            global::DoubleMarker = dbl;
            char name[16] = {};
            std::memcpy(name, a.data(), std::min<std::size_t>(a.size(), 8));
            subs::ConvertMarker(name);
            FUZZ_CHECK(std::strlen(name) <= 9, "ConvertMarker made %zu characters",
                       std::strlen(name));
        }
    }
    // The loops end with both settings on, so they are cleared for the calls that follow.
    global::SingleMarker = global::DoubleMarker = 0;

    // With eight or more characters the field has no terminator, which is the case Str8 has to
    // handle.
    char field[8] = {};
    std::memcpy(field, a.data(), std::min<std::size_t>(a.size(), 8));
    FUZZ_CHECK(std::string(subs::Str8(field)) == a.substr(0, 8), "Str8");
    const int level = subs::LevelNumber(a.c_str());
    // The <= between two truth values reads as "implies": a level number other than 0 requires a
    // map name, but a map name may still give 0.
    FUZZ_CHECK(level >= 0 && level <= 99 && (level != 0) <= (subs::IsDMap(a.c_str()) == 1),
               "LevelNumber %d", level);
    FUZZ_CHECK(subs::IsDMap(a.c_str()) == (subs::IsD1Map(a.c_str()) | subs::IsD2Map(a.c_str())),
               "IsDMap");
    // An empty string contains no other character, so NumsOnly must accept it.
    FUZZ_CHECK(subs::NumsOnly(a.c_str()) ==
                   (a.find_first_not_of("0123456789") == std::string::npos),
               "NumsOnly");
    FUZZ_CHECK(std::string(subs::stringf("%s", a.c_str())) == a.substr(0, 255), "stringf");
}

// width is the size of the target field with its terminator, so one character less is kept. It
// must be at least 1.
std::string Cut(const std::string &s, std::size_t width) { return s.substr(0, width - 1); }

// Works out where each piece begins and compares the four fields, cut to their sizes. For
// "C:/wads/map.wad" dir is 2, name 8 and ext 11, which gives "C:", "\wads\", "map" and ".wad".
void FileData(const std::string &a) {
    subs::FileData fd;
    std::memset(&fd, 0x55, sizeof fd); // every piece must be written, terminator included
    FUZZ_CHECK(subs::GetFileData(a.c_str(), &fd) == 0, "GetFileData's result");
    const auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    const std::size_t dir = a.size() >= 2 && letter(a[0]) && a[1] == ':' ? 2 : 0;
    const std::size_t sep = a.find_last_of("\\/");
    const std::size_t name = sep == std::string::npos || sep < dir ? dir : sep + 1;
    std::size_t lead = name;
    // Dots at the start of the name do not begin an extension, so ".cfg" is all basename and
    // "..a.b" has the extension ".b".
    while (lead < a.size() && a[lead] == '.') {
        ++lead;
    }
    const std::size_t dot = a.rfind('.');
    // lead is never before the name, so a dot in a folder's name is ignored here too.
    const std::size_t ext = dot != std::string::npos && dot >= lead ? dot : a.size();
    std::string directory = a.substr(dir, name - dir);
    for (char &c : directory) {
        c = c == '/' ? '\\' : c;
    }
    FUZZ_CHECK(std::string(fd.drive) == a.substr(0, dir), "drive");
    FUZZ_CHECK(std::string(fd.directory) == Cut(directory, sizeof fd.directory), "directory");
    FUZZ_CHECK(std::string(fd.basename) == Cut(a.substr(name, ext - name), sizeof fd.basename),
               "basename");
    FUZZ_CHECK(std::string(fd.extension) == Cut(a.substr(ext), sizeof fd.extension), "extension");
}

void Numbers(const std::uint8_t *data, std::size_t size) {
    std::uint32_t u = 0;
    std::memcpy(&u, data, std::min<std::size_t>(size, 4));
    const auto n = static_cast<std::int32_t>(u);
    const std::int32_t p = subs::NextPowerTwo(n);
    // Above 2^30 no power of two that is large enough fits in 32 signed bits, and the function
    // must answer 0.
    if (n > (1 << 30)) {
        FUZZ_CHECK(p == 0, "NextPowerTwo(%d) gave %d", n, p);
    } else {
        // p must be the smallest power of two not below n: for 5 it is 8, since 8 >= 5 and 4 < 5.
        // For n of 1 or less, negative ones included, the answer is 1, which has no smaller power
        // to compare with.
        FUZZ_CHECK(p >= 1 && (p & (p - 1)) == 0 && p >= n && (p == 1 || p / 2 < n),
                   "NextPowerTwo(%d) gave %d", n, p);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    Words fields;
    const char *p = reinterpret_cast<const char *>(data);
    const char *end = p + size;
    for (;;) {
        const char *nul =
            static_cast<const char *>(std::memchr(p, '\0', static_cast<std::size_t>(end - p)));
        // At least one field is added even for an empty input, so fields[0] exists. "ab", NUL,
        // NUL, "c" gives "ab", "" and "c". No field contains a NUL, so each one's C string has its
        // full length.
        fields.emplace_back(p, nul == nullptr ? end : nul);
        if (nul == nullptr) {
            break;
        }
        p = nul + 1;
    }
    const std::string &a = fields[0];
    const std::string b = fields.size() > 1 ? fields[1] : std::string();
    // The last byte chooses the settings and still belongs to the text. Bit 0 turns the
    // environment variable on, bit 1 the tight limits, and the upper six bits choose TokenizeN's
    // count.
    const std::uint8_t flags = size > 0 ? data[size - 1] : 0;

    CommandLine(fields, (flags & 1) != 0, (flags & 2) != 0);
    GrimloftLine(fields);
    MkgrimloftLine(fields);
    WadinfoLine(fields);
    // The upper bits give 0 to 63, the remainder 0 to 5, and so n runs from -1 to 4, which covers
    // the first-word-only cases as well as real limits.
    Tokenizers(a, b, static_cast<int>(flags >> 2) % 6 - 1);
    Match(b, a);
    Match(a, b);
    // A null pattern must match any text, and a null text must match no pattern, not even an empty
    // one.
    FUZZ_CHECK(subs::match(nullptr, a.c_str()) == 1 && subs::match(a.c_str(), nullptr) == 0,
               "match with a null argument");
    Trims(a);
    Names(a, b);
    FileData(a);
    Numbers(data, size);
    return 0;
}
