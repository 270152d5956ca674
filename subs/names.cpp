#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "global/global.hpp"
#include "subs/subs.hpp"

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
    const std::size_t slash = name.find_last_of("/\\");
    const std::size_t component = slash == std::string_view::npos ? 0 : slash + 1;
    const std::size_t dot = name.find_last_of('.');
    if (dot != std::string_view::npos && dot >= component && name.size() - dot == 4 &&
        strncasecmp(name.data() + dot, ".wad", 4) == 0) {
        return std::string(name);
    }
    std::string out(name);
    out.resize(out.size() + 5, '\0');
    AddExt(out.data(), ".WAD");
    out.resize(std::strlen(out.c_str()));
    return out;
}

} // namespace subs
