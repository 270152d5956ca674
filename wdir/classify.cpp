#include <cstring>
#include <initializer_list>
#include <string_view>

#include "global/global.hpp"
#include "subs/subs.hpp"
#include "wdir/wdir.hpp"

namespace wdir {

namespace {

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// A key (upper case, at most 8 characters) matches when it begins the raw name field, letters
// compared without regard to case; a shorter name never matches.
bool KeyMatch(const DirEntry *de, const char *key) {
    for (std::size_t i = 0;; ++i) {
        if (key[i] == '\0') {
            return true;
        }
        if (Upper(de->name[i]) != key[i]) {
            return false;
        }
    }
}

std::size_t NameLength(const DirEntry *de) {
    std::size_t len = 0;
    while (len < sizeof de->name && de->name[len] != '\0') {
        ++len;
    }
    return len;
}

// Within 8 characters, a name whose first marker word is its end and that holds one of the
// marker names is one that ends with that marker name, case as given.
int EndsWithOneOf(const DirEntry *de, const std::string_view (&names)[4]) {
    const std::size_t len = NameLength(de);
    // Every marker name of a test ends with the same letter: most names fail on it at once.
    if (len == 0 || de->name[len - 1] != names[0].back()) {
        return 0;
    }
    const std::string_view name(de->name, len);
    for (std::string_view m : names) {
        if (name.size() >= m.size() && name.substr(name.size() - m.size()) == m) {
            return 1;
        }
    }
    return 0;
}

constexpr std::string_view kSpriteStart[4] = {"S_START", "S1_START", "S2_START", "S3_START"};
constexpr std::string_view kPatchStart[4] = {"P_START", "P1_START", "P2_START", "P3_START"};
constexpr std::string_view kFlatStart[4] = {"F_START", "F1_START", "F2_START", "F3_START"};
constexpr std::string_view kSpriteEnd[4] = {"S_END", "S1_END", "S2_END", "S3_END"};
constexpr std::string_view kPatchEnd[4] = {"P_END", "P1_END", "P2_END", "P3_END"};
constexpr std::string_view kFlatEnd[4] = {"F_END", "F1_END", "F2_END", "F3_END"};

// Where the groups of resstr begin; the group of the first matching name is the class.
constexpr int kFirstSound = 10;
constexpr int kFirstMusic = 224;
constexpr int kFirstGraphic = 259;

} // namespace

int IsMapName(const DirEntry *de) { return subs::IsDMap(de->name); }

// The keys are picked by the name's first letter, so a lump is compared with at most two keys.
int IsGraphicResource(const DirEntry *de) {
    switch (Upper(de->name[0])) {
    case 'T':
        return KeyMatch(de, "THINGS") ? 1 : 0;
    case 'V':
        return KeyMatch(de, "VERTEXES") ? 1 : 0;
    case 'L':
        return KeyMatch(de, "LINEDEFS") ? 1 : 0;
    case 'S':
        return KeyMatch(de, "SIDEDEFS") || KeyMatch(de, "SECTORS") ? 1 : 0;
    default:
        return 0;
    }
}

int IsBuilderResource(const DirEntry *de) {
    switch (Upper(de->name[0])) {
    case 'S':
        return KeyMatch(de, "SEGS") || KeyMatch(de, "SSECTORS") ? 1 : 0;
    case 'N':
        return KeyMatch(de, "NODES") ? 1 : 0;
    case 'R':
        return KeyMatch(de, "REJECT") ? 1 : 0;
    case 'B':
        return KeyMatch(de, "BLOCKMAP") ? 1 : 0;
    default:
        return 0;
    }
}

int IsMapResource(const DirEntry *de) {
    return IsGraphicResource(de) != 0 || IsBuilderResource(de) != 0 ? 1 : 0;
}

int IsSpriteStartFlag(const DirEntry *de) { return EndsWithOneOf(de, kSpriteStart); }
int IsPatchStartFlag(const DirEntry *de) { return EndsWithOneOf(de, kPatchStart); }
int IsFlatStartFlag(const DirEntry *de) { return EndsWithOneOf(de, kFlatStart); }
int IsSpriteEndFlag(const DirEntry *de) { return EndsWithOneOf(de, kSpriteEnd); }
int IsPatchEndFlag(const DirEntry *de) { return EndsWithOneOf(de, kPatchEnd); }
int IsFlatEndFlag(const DirEntry *de) { return EndsWithOneOf(de, kFlatEnd); }

int IsStartEndFlag(const DirEntry *de) {
    return IsPatchStartFlag(de) != 0 || IsPatchEndFlag(de) != 0 || IsFlatStartFlag(de) != 0 ||
                   IsFlatEndFlag(de) != 0 || IsSpriteStartFlag(de) != 0 || IsSpriteEndFlag(de) != 0
               ? 1
               : 0;
}

int ResourceType(const DirEntry *de) {
    if (IsMapName(de) != 0 || IsMapResource(de) != 0) {
        return kMapLump;
    }
    if (KeyMatch(de, "PNAMES")) {
        return kPnamesLump;
    }
    if (KeyMatch(de, "TEXTURE")) {
        return kTextureLump;
    }
    // Index 0 is a placeholder and never compared.
    for (int i = 1; i < global::kNumResNames; ++i) {
        if (KeyMatch(de, global::resstr[i])) {
            if (i < kFirstSound) {
                return kDataLump;
            }
            if (i < kFirstMusic) {
                return kSoundLump;
            }
            return i < kFirstGraphic ? kMusicLump : kGraphicLump;
        }
    }
    return kOtherLump;
}

int RangeResourceType(const DirEntry *de) { return ResourceType(de); }

} // namespace wdir
