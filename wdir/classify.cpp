// Lump classification by name: map names and lumps, section markers and resource types.
#include <array>
#include <cstdint>
#include <string_view>

#include "global/global.hpp"
#include "subs/subs.hpp"
#include "wdir/name_word.hpp"
#include "wdir/wdir.hpp"

namespace wdir {

namespace {

using word::BeginsWith;
using word::Key;
using word::MakeKey;

// The name with its letters upper-cased, for the tests that ignore case. Every key is upper
// case and has no NUL, so a name shorter than a key never begins with it.
std::uint64_t UpperName(const DirEntry *de) { return word::Upper(word::LoadLE64(de->name)); }

constexpr Key kPnames = MakeKey("PNAMES"), kTexture = MakeKey("TEXTURE");

// The marker names of one test, as keys.
struct MarkerSet {
    Key names[4];
    constexpr MarkerSet(std::string_view a, std::string_view b, std::string_view c,
                        std::string_view d)
        : names{MakeKey(a), MakeKey(b), MakeKey(c), MakeKey(d)} {}
};

// Within 8 characters, a name whose first marker word is its end and that holds one of the
// marker names is one that ends with that marker name, case as given.
int EndsWithOneOf(const DirEntry *de, const MarkerSet &set) {
    const std::uint64_t w = word::LoadLE64(de->name);
    const int len = word::Length(w);
    // Every marker name of a test ends with the same letter: most names fail on it at once.
    const std::uint64_t lastLetter = set.names[0].word >> (8 * (set.names[0].size - 1));
    if (len == 0 || (w >> (8 * (len - 1)) & 0xFF) != lastLetter) {
        return 0;
    }
    for (const Key &m : set.names) {
        if (len >= m.size && BeginsWith(w >> (8 * (len - m.size)), m)) {
            return 1;
        }
    }
    return 0;
}

constexpr MarkerSet kSpriteStart("S_START", "S1_START", "S2_START", "S3_START");
constexpr MarkerSet kPatchStart("P_START", "P1_START", "P2_START", "P3_START");
constexpr MarkerSet kFlatStart("F_START", "F1_START", "F2_START", "F3_START");
constexpr MarkerSet kSpriteEnd("S_END", "S1_END", "S2_END", "S3_END");
constexpr MarkerSet kPatchEnd("P_END", "P1_END", "P2_END", "P3_END");
constexpr MarkerSet kFlatEnd("F_END", "F1_END", "F2_END", "F3_END");

// Where the groups of resstr begin; the group of the first matching name is the class.
constexpr int kFirstSound = 10;
constexpr int kFirstMusic = 224;
constexpr int kFirstGraphic = 259;

// resstr as keys, made once from the table itself.
const Key *ResourceKeys() {
    static const auto keys = [] {
        std::array<Key, global::kNumResNames> k{};
        for (int i = 0; i < global::kNumResNames; ++i) {
            k[i] = MakeKey(global::resstr[i]);
        }
        return k;
    }();
    return keys.data();
}

} // namespace

int IsMapName(const DirEntry *de) { return subs::IsDMap(de->name); }

int IsGraphicResource(const DirEntry *de) { return word::IsGraphic(UpperName(de)) ? 1 : 0; }

int IsBuilderResource(const DirEntry *de) { return word::IsBuilder(UpperName(de)) ? 1 : 0; }

int IsMapResource(const DirEntry *de) {
    const std::uint64_t u = UpperName(de);
    return word::IsMapLump(u) ? 1 : 0;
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
    if (IsMapName(de) != 0) {
        return kMapLump;
    }
    const std::uint64_t u = UpperName(de);
    if (word::IsMapLump(u)) {
        return kMapLump;
    }
    if (BeginsWith(u, kPnames)) {
        return kPnamesLump;
    }
    if (BeginsWith(u, kTexture)) {
        return kTextureLump;
    }
    // Index 0 is a placeholder and never compared.
    const Key *keys = ResourceKeys();
    for (int i = 1; i < global::kNumResNames; ++i) {
        if (BeginsWith(u, keys[i])) {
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
