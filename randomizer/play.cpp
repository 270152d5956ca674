// grimloft -play: the engine to start, the IWAD to start it with, and the engine's command line,
// which replaces the tool once the deal is written.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "randomizer/randomizer.hpp"
#include "subs/iwads.hpp"
#include "subs/levels.hpp"
#include "subs/options.hpp"
#include "subs/platform.hpp"
#include "subs/strings.hpp"
#include "wdir/lookup.hpp"
#include "wdir/records.hpp"

namespace randomizer {

namespace {

// A signature lump holds two short lines; anything much longer is not one mkgrimloft wrote.
constexpr std::int64_t kMaxSignature = 8192;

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

subs::Problem FindEngine(const char *pathList, const std::string &named, std::string &engine,
                         const char *gamesFolder) {
    if (named.find('/') != std::string::npos) {
        // A path, as a shell takes it: run as given, never searched for.
        if (subs::IsProgramAt(named.c_str()) == 0) {
            return {kFileError, "-engine " + named + ": not a program that can be run"};
        }
        engine = named;
        return {};
    }
    if (!named.empty()) {
        engine = subs::FindOnPath(pathList, named.c_str());
        if (engine.empty()) {
            return {kFileError, "-engine " + named + ": no such program on the PATH"};
        }
        return {};
    }
    for (const char *name : kEngines) {
        engine = subs::FindOnPath(pathList, name);
        if (!engine.empty()) {
            return {};
        }
    }
    std::string text = "no Doom engine on the PATH to play with: install one of the packages "
                       "chocolate-doom, crispy-doom, dsda-doom or woof-doom (for example: sudo apt "
                       "install chocolate-doom), or name one with -engine PROGRAM";
    // Debian installs the engines in a folder that is not on root's PATH: say so, since the
    // packages are then installed already. It is only named, never searched.
    for (const char *name : kEngines) {
        const std::string there = std::string(gamesFolder).append("/").append(name);
        if (subs::IsProgramAt(there.c_str()) != 0) {
            text.append("; ").append(there).append(" is installed, but ").append(gamesFolder);
            text.append(" is not on the PATH: add it, or give -engine ").append(there);
            break;
        }
    }
    return {kFileError, text};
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
    const int entry = wdir::IsIn(kSignatureLump, &dir);
    if (entry < 0 || st == nullptr) {
        return {};
    }
    const std::int64_t size = subs::RegularFileSize(st);
    const std::int64_t at = static_cast<std::uint32_t>(dir.dirp[entry].offset);
    const std::int64_t length = dir.dirp[entry].length;
    if (size < 0 || length <= 0 || length > kMaxSignature || at + length > size ||
        fseeko(st, static_cast<off_t>(at), SEEK_SET) != 0) {
        return {};
    }
    std::string text(static_cast<std::size_t>(length), '\0');
    if (std::fread(text.data(), 1, text.size(), st) != text.size() ||
        text.rfind(kBoardSignature, 0) != 0) {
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
    const bool doom1 = subs::IsD1Map(map.c_str()) != 0;
    iwad = subs::FindIwad(folders, doom1 ? subs::kDoom1Iwad : subs::kDoom2Iwad);
    const std::string names = doom1 ? "doom.wad or freedoom1.wad" : "doom2.wad or freedoom2.wad";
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
