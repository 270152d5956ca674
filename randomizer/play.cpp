// grimloft -play: the engine to start, the IWAD to start it with, and the engine's command line,
// which replaces the tool once the deal is written.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "randomizer/randomizer.hpp"
#include "subs/iwads.hpp"
#include "subs/levels.hpp"
#include "subs/options.hpp"
#include "subs/platform.hpp"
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

std::string RecordedIwad(std::FILE *st, const wdir::WadDir &dir) {
    const int entry = wdir::IsIn(kSignatureLump, &dir);
    if (entry < 0 || st == nullptr) {
        return "";
    }
    const std::int64_t size = subs::RegularFileSize(st);
    const std::int64_t at = static_cast<std::uint32_t>(dir.dirp[entry].offset);
    const std::int64_t length = dir.dirp[entry].length;
    if (size < 0 || length <= 0 || length > kMaxSignature || at + length > size ||
        fseeko(st, static_cast<off_t>(at), SEEK_SET) != 0) {
        return "";
    }
    std::string text(static_cast<std::size_t>(length), '\0');
    if (std::fread(text.data(), 1, text.size(), st) != text.size()) {
        return "";
    }
    // The signature's line, then "iwad PATH" on the next.
    const std::string key = std::string(kBoardSignature) + kIwadKey;
    const std::size_t end = text.find('\n', key.size());
    if (text.rfind(key, 0) != 0 || end == std::string::npos || end == key.size()) {
        return "";
    }
    const std::string iwad = text.substr(key.size(), end - key.size());
    // A path holds no NUL; one that does is no path mkgrimloft wrote.
    return iwad.find('\0') == std::string::npos ? iwad : "";
}

subs::Problem PlayIwad(const std::string &recorded, const std::string &map,
                       const std::vector<std::string> &folders, std::string &iwad,
                       std::string &notice) {
    notice.clear();
    // The path comes from the file: it is only ever one argument of the engine, and only a
    // regular file is passed on (a FIFO or a device would hang or feed the engine).
    if (!recorded.empty() && subs::KindAt(recorded.c_str()) == subs::kRegularFileAt) {
        iwad = Absolute(recorded);
        return {};
    }
    const bool doom1 = subs::IsD1Map(map.c_str()) != 0;
    iwad = subs::FindIwad(folders, doom1 ? subs::kDoom1Iwad : subs::kDoom2Iwad);
    const std::string names = doom1 ? "doom.wad or freedoom1.wad" : "doom2.wad or freedoom2.wad";
    if (iwad.empty()) {
        return {kFileError,
                (recorded.empty() ? "the board records no IWAD,"
                                  : "the board was built with " + recorded + ", which is gone,") +
                    " and no " + names +
                    " is in DOOMWADDIR or the install folders: install the package freedoom, "
                    "or build the board again with mkgrimloft -iwad IWAD"};
    }
    iwad = Absolute(iwad);
    if (!recorded.empty()) {
        notice = "the board was built with " + recorded + ", which is gone; playing with " + iwad;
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
