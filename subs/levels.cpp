// Level names: the ExMy and MAPxy forms and their level numbers.
#include "subs/levels.hpp"

namespace subs {

namespace {

// Only the ten ASCII digits count: bytes of 128 and above are no digits in any locale.
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

} // namespace

int IsD1Map(const char *name) {
    // Short-circuit order keeps every read inside a terminated name: each test fails on a NUL
    // before the next character is looked at.
    return Upper(name[0]) == 'E' && IsDigit(name[1]) && Upper(name[2]) == 'M' && IsDigit(name[3])
               ? 1
               : 0;
}

int IsD2Map(const char *name) {
    return Upper(name[0]) == 'M' && Upper(name[1]) == 'A' && Upper(name[2]) == 'P' &&
                   IsDigit(name[3]) && IsDigit(name[4])
               ? 1
               : 0;
}

int IsDMap(const char *name) { return IsD1Map(name) != 0 || IsD2Map(name) != 0 ? 1 : 0; }

int LevelNumber(const char *name) {
    if (IsD1Map(name) != 0) {
        return 10 * (name[1] - '0') + (name[3] - '0');
    }
    if (IsD2Map(name) != 0) {
        return 10 * (name[3] - '0') + (name[4] - '0');
    }
    return 0;
}

} // namespace subs
