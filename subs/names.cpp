// Lump and file names: Str8, marker conversion, a file name's extension, and names nearby.
#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <strings.h>
#include <vector>

#include "global/global.hpp"
#include "subs/names.hpp"

namespace subs {

namespace {
char bf[9];

bool IsSeparator(char c) { return c == '\\' || c == '/'; }
} // namespace

char *Str8(const char *name8) {
    std::size_t i = 0;
    for (; i < 8 && name8[i] != '\0'; ++i) {
        bf[i] = name8[i];
    }
    for (; i <= 8; ++i) {
        bf[i] = '\0';
    }
    return bf;
}

void ConvertMarker(char *name) {
    if (global::SingleMarker != 0 && name[0] != '\0' && name[1] != '\0' && name[2] == '_' &&
        name[0] == name[1] && (name[0] == 'P' || name[0] == 'F' || name[0] == 'S') &&
        (std::strcmp(name + 3, "END") == 0 || std::strcmp(name + 3, "START") == 0)) {
        std::memmove(name, name + 1, std::strlen(name + 1) + 1);
        return;
    }
    if (global::DoubleMarker != 0 && name[0] != '\0' && name[1] == '_' && name[0] != 'D' &&
        name[0] != 'M') {
        static const char *const kSingle[] = {"S_START", "F_START", "P_START",
                                              "S_END",   "F_END",   "P_END"};
        for (const char *m : kSingle) {
            if (std::strcmp(name, m) == 0) {
                std::memmove(name + 1, name, std::strlen(name) + 1);
                return;
            }
        }
    }
}

void AddExt(char *name, const char *ext) {
    if (name == nullptr || name[0] == '\0') {
        return;
    }
    char *component = name;
    for (char *c = name; *c != '\0'; ++c) {
        if (IsSeparator(*c)) {
            component = c + 1;
        }
    }
    // A dot in a directory name is not an extension.
    if (char *dot = std::strrchr(component, '.'); dot != nullptr) {
        *dot = '\0';
    }
    std::strcat(name, ext);
}

std::string WadFileName(std::string_view name) {
    // Only '/' separates folders here: this is the name of a file on this system.
    const std::size_t slash = name.find_last_of('/');
    const std::string_view last = slash == std::string_view::npos ? name : name.substr(slash + 1);
    if (last.empty() || last == "." || last == "..") {
        return std::string(name); // "", or a folder ("sub/", ".."): no file name to extend
    }
    const std::size_t dot = last.find_last_of('.');
    if (dot != std::string_view::npos && dot + 1 < last.size() &&
        std::all_of(last.begin() + static_cast<std::ptrdiff_t>(dot) + 1, last.end(), [](char c) {
            return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        })) {
        return std::string(name); // "map.v2", "old.bak", "doom2.wad": the file typed
    }
    // A final '.' is an empty extension: "x." gives "x.WAD", not "x..WAD".
    return std::string(name) + (last.back() == '.' ? "WAD" : ".WAD");
}

std::string NameNearby(const std::string &missing) {
    const std::size_t slash = missing.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : missing.substr(0, slash + 1);
    const std::string want = slash == std::string::npos ? missing : missing.substr(slash + 1);
    if (want.empty()) {
        return "";
    }
    const std::string withWad = want + ".wad";
    std::vector<std::string> found;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        const std::string n = it->path().filename().string();
        std::error_code kindError;
        if (n == want || !std::filesystem::is_regular_file(it->path(), kindError)) {
            continue; // a folder of the name is no WAD to point at
        }
        if (strcasecmp(n.c_str(), want.c_str()) == 0 ||
            strcasecmp(n.c_str(), withWad.c_str()) == 0) {
            found.push_back(n);
        }
    }
    if (found.empty()) {
        return "";
    }
    // The folder's order is the file system's; the smallest name makes the message repeatable.
    const std::string first = *std::min_element(found.begin(), found.end());
    return slash == std::string::npos ? first : folder + first;
}

} // namespace subs
