// grimloft -play: the engine to start (from the PATH or the games folders), the IWAD to start it
// with, what keeps every engine from playing a board, and the engine's command line, which
// replaces the tool once the deal is written.
#include <strings.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "randomizer/board_format.hpp"
#include "randomizer/play.hpp"
#include "randomizer/records.hpp"
#include "randomizer/signature.hpp"
#include "randomizer/wadfile.hpp"
#include "subs/iwads.hpp"
#include "subs/levels.hpp"
#include "subs/options.hpp"
#include "subs/platform.hpp"
#include "subs/strings.hpp"
#include "wdir/lookup.hpp"
#include "wdir/records.hpp"

namespace randomizer {

namespace {

// The last part of a path: a file name.
std::string Basename(const std::string &path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The same path from the root, so that an engine started elsewhere finds it and never takes it
// for one of its options.
std::string Absolute(const std::string &path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute.lexically_normal().string();
}

} // namespace

std::string EngineList(const char *last) {
    std::string list;
    const std::size_t n = std::size(kEngines);
    for (std::size_t k = 0; k < n; ++k) {
        list.append(k == 0      ? ""
                    : k + 1 < n ? ", "
                                : std::string(" ") + last + " ")
            .append(kEngines[k].program);
    }
    return list;
}

namespace {

// The command that installs package: root needs no sudo, and may have none.
std::string InstallCommand(const char *package) {
    return std::string(geteuid() == 0 ? "" : "sudo ") + "apt install " + package;
}

// The folders as people read them: "/usr/local/games or /usr/games".
std::string FolderList(const std::vector<std::string> &folders) {
    std::string list;
    for (std::size_t k = 0; k < folders.size(); ++k) {
        list.append(k == 0 ? "" : k + 1 < folders.size() ? ", " : " or ").append(folders[k]);
    }
    return list;
}

// The first startable program of one of names in one of folders, names first; a program the
// system cannot start, or in a fixed folder one that others may change, is noted and passed
// over.
bool FirstStartable(const std::vector<std::string> &names, const std::vector<std::string> &folders,
                    bool fixed, FoundEngine &found) {
    for (const std::string &name : names) {
        for (const std::string &folder : folders) {
            const std::string path = folder + "/" + name;
            std::string why;
            if (subs::IsProgramAt(path.c_str()) == 0) {
                continue;
            }
            if (fixed && subs::IsTrustedFile(path.c_str()) == 0) {
                found.notes.push_back("passing over " + path + ": others may change it");
                continue;
            }
            if (subs::IsStartableProgram(path.c_str(), &why) == 0) {
                found.notes.push_back("passing over " + path + ": " + why);
                continue;
            }
            found.path = path;
            return true;
        }
    }
    return false;
}

} // namespace

subs::Problem FindEngine(const char *pathList, const std::string &named,
                         const std::vector<std::string> &gamesFolders, FoundEngine &found) {
    found = {};
    if (named.find('/') != std::string::npos) {
        // A path, as a shell takes it: run as given, never searched for.
        std::string why;
        if (subs::IsStartableProgram(named.c_str(), &why) == 0) {
            return {kFileError, "-engine " + named + ": not a program that can be run (" + why +
                                    "): give another"};
        }
        found.path = named;
        return {};
    }
    std::vector<std::string> names;
    if (!named.empty()) {
        names.push_back(named);
    } else {
        for (const KnownEngine &e : kEngines) {
            names.emplace_back(e.program);
        }
    }
    // A games folder that others may write to could hand us their program: it is not used.
    std::vector<std::string> games;
    for (const std::string &folder : gamesFolders) {
        if (subs::IsTrustedFolder(folder.c_str()) != 0) {
            games.push_back(folder);
        }
    }
    if (FirstStartable(names, subs::SearchFolders(pathList), false, found)) {
        return {};
    }
    if (FirstStartable(names, games, true, found)) {
        found.notes.push_back("starting " + found.path + ", which is not on the PATH");
        return {};
    }
    const std::string where = "on the PATH or in " + FolderList(gamesFolders);
    if (!named.empty()) {
        const KnownEngine *known = nullptr;
        for (const KnownEngine &e : kEngines) {
            known = named == e.program ? &e : known;
        }
        return {kFileError, "-engine " + named + ": install it" +
                                (known != nullptr ? " (" + InstallCommand(known->package) + ")"
                                                  : std::string()) +
                                " or give its path; it is not " + where};
    }
    return {kFileError, "to play, install a Doom engine (" + InstallCommand(kEngines[0].package) +
                            ") or give -engine PROGRAM\ngrimloft: none of " + EngineList("or") +
                            " is " + where};
}

namespace {

// The rest of the line that begins with key in text after its first line, up to its newline;
// false when there is no such ended line.
bool RecordLine(const std::string &text, const std::string &key, std::string &value) {
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at)) {
        ++at;
        const std::size_t end = text.find('\n', at);
        if (end == std::string::npos) {
            return false;
        }
        if (text.compare(at, key.size(), key) == 0) {
            value = text.substr(at + key.size(), end - at - key.size());
            return true;
        }
    }
    return false;
}

bool IsHexDigest(const std::string &s) {
    return s.size() == 32 && s.find_first_not_of("0123456789abcdef") == std::string::npos;
}

} // namespace

subs::IwadIdentity RecordedIwad(std::FILE *st, const wdir::WadDir &dir) {
    const std::string text = SignatureLumpText(st, dir);
    if (text.empty()) {
        return {};
    }
    subs::IwadIdentity recorded;
    std::string name, bytes, md5;
    // A NUL is in no name mkgrimloft wrote.
    if (!RecordLine(text, kIwadKey, name) || name.find('\0') != std::string::npos) {
        return {};
    }
    // Older boards recorded their maker's path: only its last part is a name to look up, so a
    // record never leads outside the folders the player's IWADs are looked for in.
    recorded.name = Basename(name);
    if (recorded.name.empty() || recorded.name == "." || recorded.name == "..") {
        return {};
    }
    if (RecordLine(text, kIwadSizeKey, bytes) && RecordLine(text, kIwadMd5Key, md5) &&
        !bytes.empty() && bytes.size() <= 15 && subs::NumsOnly(bytes.c_str()) != 0 &&
        IsHexDigest(md5)) {
        recorded.size = std::strtoll(bytes.c_str(), nullptr, 10);
        recorded.md5 = md5;
    }
    return recorded;
}

subs::Problem ChosenIwad(const std::string &typed, const std::vector<std::string> &folders,
                         std::string &iwad) {
    if (typed.find('/') != std::string::npos) {
        // A path, as typed: the player's own choice, but it must be an IWAD.
        if (subs::IsIwadAt(typed.c_str()) == 0) {
            return {kFileError, "-iwad " + typed +
                                    (subs::KindAt(typed.c_str()) == subs::kNothingAt
                                         ? ": no such file"
                                         : ": not an IWAD (its header does not say IWAD)")};
        }
        iwad = Absolute(typed);
        return {};
    }
    // A name, as engines look one up: the current folder first, then the IWAD folders.
    std::vector<std::string> where = {"."};
    where.insert(where.end(), folders.begin(), folders.end());
    const std::vector<std::string> found = subs::IwadsNamed(typed, where);
    if (found.empty()) {
        return {kFileError, "-iwad " + typed + ": no IWAD of that name in the current folder, " +
                                subs::kIwadFoldersText};
    }
    iwad = Absolute(found.front());
    return {};
}

subs::Problem PlayIwad(const subs::IwadIdentity &recorded, const std::string &typed,
                       const std::string &map, const std::vector<std::string> &folders,
                       std::string &iwad, std::string &notice) {
    notice.clear();
    if (!typed.empty()) {
        return ChosenIwad(typed, folders, iwad);
    }
    // The record is read from the file, so it is only a name: what it finds lies in the IWAD
    // folders, is an IWAD, and is the very IWAD recorded.
    const std::vector<std::string> named = subs::IwadsNamed(recorded.name, folders);
    for (const std::string &candidate : named) {
        if (subs::MatchesIwad(candidate, recorded)) {
            iwad = Absolute(candidate);
            return {};
        }
    }
    const subs::IwadGame game = subs::GameOfMap(map);
    iwad = subs::FindIwad(folders, game);
    const std::string names = subs::IwadNameList(game);
    // Another version of the IWAD (an upgraded package) may lack what the board's textures use.
    const std::string missing =
        "the board was built with " + recorded.name +
        (named.empty() ? std::string(", which is not in ") + subs::kIwadFoldersText
                       : ", but " + Absolute(named.front()) + " is another version of it");
    if (iwad.empty()) {
        return {kFileError,
                (recorded.name.empty() ? std::string("the board records no IWAD") : missing) +
                    ", and no " + names +
                    " is there either: install the package "
                    "freedoom, set DOOMWADDIR to the IWAD's folder, or give -iwad "
                    "IWAD with -play"};
    }
    iwad = Absolute(iwad);
    if (!recorded.name.empty()) {
        notice = missing + "; playing with " + iwad;
    }
    return {};
}

namespace {

// Whether the signature lump holds the signature and nothing after it: what mkgrimloft writes
// for a board it gave no IWAD's textures.
bool RecordsNoIwad(std::FILE *st, const wdir::WadDir &dir) {
    return SignatureLumpText(st, dir) == kBoardSignature;
}

} // namespace

std::string WhyUnplayable(std::FILE *st, const wdir::WadDir &dir, const std::string &map) {
    std::vector<std::string> why;
    const int marker = wdir::IsIn(map.c_str(), &dir);
    if (marker >= 0) {
        // A node builder's work: subsectors and the node tree (or ZDoom's nodes in NODES alone).
        bool nodes = false;
        for (int i = marker + 1; i < dir.nentries && IsMapLump(dir.dirp[i].name); ++i) {
            const bool tree = strncasecmp(dir.dirp[i].name, "NODES", 8) == 0 ||
                              strncasecmp(dir.dirp[i].name, "SSECTORS", 8) == 0;
            nodes = nodes || (tree && dir.dirp[i].length > 0);
        }
        if (!nodes) {
            why.emplace_back("no nodes");
        }
    }
    // The number textures are the board's own: without a texture list nothing shows them.
    if (wdir::IsIn("TEXTURE1", &dir) < 0 && wdir::IsIn("TEXTURE2", &dir) < 0) {
        why.emplace_back("no textures");
    } else if (RecordsNoIwad(st, dir)) {
        why.emplace_back("only its own textures, from no IWAD");
    }
    std::string text;
    for (const std::string &w : why) {
        text.append(text.empty() ? "it has " : " and ").append(w);
    }
    return text;
}

std::vector<std::string> EngineArguments(const std::string &engine, const std::string &iwad,
                                         const std::string &wad, const std::string &map,
                                         int skill) {
    std::vector<std::string> argv = {engine, "-iwad", iwad, "-file", Absolute(wad)};
    // Chocolate Doom reads a PWAD's DEHACKED lump, the level's name, only when asked; the
    // others read it, or UMAPINFO, by themselves.
    if (Basename(engine) == "chocolate-doom") {
        argv.emplace_back("-dehlump");
    }
    if (subs::IsD1Map(map.c_str()) != 0) {
        argv.insert(argv.end(), {"-warp", std::string(1, map[1]), std::string(1, map[3])});
    } else if (subs::IsD2Map(map.c_str()) != 0) {
        argv.insert(argv.end(), {"-warp", std::to_string(subs::LevelNumber(map.c_str()))});
    }
    if (skill > 0) {
        argv.insert(argv.end(), {"-skill", std::to_string(skill)});
    }
    return argv;
}

subs::Problem StartEngine(const std::vector<std::string> &argv) {
    const int error = subs::ReplaceProcess(argv);
    return {kFileError, "cannot start " + (argv.empty() ? std::string("an engine") : argv[0]) +
                            ": " + std::strerror(error)};
}

} // namespace randomizer
