// DOS name translation: the three characters a DOS file name cannot hold, exchanged both ways.
#include <cstddef>

#include "subs/dosnames.hpp"

namespace subs {

namespace {

// Each position is read before it is written, so src and dst may be the same buffer.
void Exchange(const char *src, char *dst, const char (&from)[4], const char (&to)[4]) {
    std::size_t i = 0;
    for (; src[i] != '\0'; ++i) {
        char c = src[i];
        for (int k = 0; k < 3; ++k) {
            if (c == from[k]) {
                c = to[k];
                break;
            }
        }
        dst[i] = c;
    }
    dst[i] = '\0';
}

constexpr char kNameChars[4] = {'[', '\\', ']', '\0'};
constexpr char kDosChars[4] = {'@', '#', '$', '\0'};

} // namespace

void DOSTranslate(const char *src, char *dst) { Exchange(src, dst, kNameChars, kDosChars); }

void DOSUnTranslate(const char *src, char *dst) { Exchange(src, dst, kDosChars, kNameChars); }

} // namespace subs
