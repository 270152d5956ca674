// Lump classification by name: map names and lumps, section markers and resource types.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "global/global.hpp"
#include "subs/bytes.hpp"
#include "subs/levels.hpp"
#include "wdir/classify.hpp"
#include "wdir/name_word.hpp"
#include "wdir/records.hpp"

namespace wdir {

namespace {

using word::BeginsWith;
using word::Key;
using word::MakeKey;

// The name with its letters upper-cased, for the tests that ignore case. Every key is upper
// case and has no NUL, so a name shorter than a key never begins with it.
std::uint64_t UpperName(const DirEntry *de) { return word::Upper(subs::Load64(de->name)); }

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
    const std::uint64_t w = subs::Load64(de->name);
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

// An index over resstr, built once from the table: for the text of each table name, the lowest
// index that holds it. The names matching a lump are those of its prefixes that are table
// names, so looking up each prefix and taking the lowest index gives what a scan of the table
// in index order stops at, with a few lookups instead of up to 587 comparisons.
class ResourceIndex {
public:
    ResourceIndex() {
        for (int i = 1; i < global::kNumResNames; ++i) {
            const Key k = MakeKey(global::resstr[i]);
            // An empty name would match every lump: the scan stops there for all of them.
            if (k.size == 0) {
                matchesAll_ = matchesAll_ == 0 ? i : matchesAll_;
                continue;
            }
            shortest_ = std::min(shortest_, k.size);
            Insert(k.word, i);
            if (k.size >= 2) {
                const auto pair = static_cast<unsigned>(k.word & 0xFFFF);
                firstPairs_[pair / 64] |= std::uint64_t{1} << (pair % 64);
            } else {
                anyPair_ = true; // a one-letter name: the first two letters tell nothing
            }
        }
    }

    // The index at which the scan of resstr from 1 stops for the upper-cased name u, or 0 when
    // no table name begins u.
    int Find(std::uint64_t u) const {
        int best = matchesAll_;
        const auto pair = static_cast<unsigned>(u & 0xFFFF);
        if (!anyPair_ && (firstPairs_[pair / 64] >> (pair % 64) & 1) == 0) {
            return best; // most lumps: no table name begins with their first two letters
        }
        const int len = word::Length(u);
        for (int k = shortest_; k <= len; ++k) {
            const int i = Lookup(word::Head(u, k));
            if (i != 0 && (best == 0 || i < best)) {
                best = i;
            }
        }
        return best;
    }

private:
    // A power of two above twice the table's size, so that probe runs stay short.
    static constexpr std::size_t kSlots = 2048;
    static_assert(kSlots >= 2 * global::kNumResNames);

    static std::size_t Slot(std::uint64_t w) {
        return static_cast<std::size_t>((w * 0x9E3779B97F4A7C15) >> 53) & (kSlots - 1);
    }
    void Insert(std::uint64_t w, int index) {
        std::size_t s = Slot(w);
        while (index_[s] != 0 && words_[s] != w) {
            s = (s + 1) & (kSlots - 1);
        }
        if (index_[s] == 0) { // the first, lowest index of a name that occurs twice stays
            words_[s] = w;
            index_[s] = static_cast<std::int16_t>(index);
        }
    }
    int Lookup(std::uint64_t w) const {
        for (std::size_t s = Slot(w); index_[s] != 0; s = (s + 1) & (kSlots - 1)) {
            if (words_[s] == w) {
                return index_[s];
            }
        }
        return 0;
    }

    std::array<std::uint64_t, kSlots> words_{};
    std::array<std::int16_t, kSlots> index_{}; // 0 for an empty slot: index 0 is never matched
    std::array<std::uint64_t, 65536 / 64> firstPairs_{};
    bool anyPair_ = false;
    int shortest_ = 8;
    int matchesAll_ = 0;
};

const ResourceIndex &Index() {
    static const ResourceIndex index;
    return index;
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

int SurveyClassOf(const DirEntry *de) {
    const std::uint64_t w = subs::Load64(de->name);
    if (word::MayBeMapEntry(w)) {
        const std::uint64_t upper = word::Upper(w);
        if (word::IsMapNameWord(upper)) {
            return kSurveyMapMarker;
        }
        if (word::IsMapLump(upper)) {
            return kSurveyMapLump;
        }
    }
    if (!word::HasByte(w, '_')) {
        return kSurveyOther;
    }
    const int len = word::Length(w);
    const std::uint64_t last = len == 0 ? 0 : w >> (8 * (len - 1)) & 0xFF;
    return last == 'T' || last == 'D' ? kSurveyMarkerName : kSurveyOther;
}

int ResourceType(const DirEntry *de) {
    const std::uint64_t w = subs::Load64(de->name);
    const std::uint64_t u = word::Upper(w);
    // Most names can be neither a map name nor a map lump, as their first two letters tell.
    if (word::MayBeMapEntry(w) && (IsMapName(de) != 0 || word::IsMapLump(u))) {
        return kMapLump;
    }
    if (BeginsWith(u, kPnames)) {
        return kPnamesLump;
    }
    if (BeginsWith(u, kTexture)) {
        return kTextureLump;
    }
    // Index 0 is a placeholder and never compared.
    const int i = Index().Find(u);
    if (i == 0) {
        return kOtherLump;
    }
    // The group of the first matching name is the class.
    if (i < kFirstSoundName) {
        return kDataLump;
    }
    if (i < kFirstMusicName) {
        return kSoundLump;
    }
    return i < kFirstGraphicName ? kMusicLump : kGraphicLump;
}

int RangeResourceType(const DirEntry *de) { return ResourceType(de); }

} // namespace wdir
