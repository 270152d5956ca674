// For the toolkit's own hot paths (reading, classifying and surveying every entry of a
// directory), not for clients and not installed: an 8-byte name field as one 64-bit word, byte
// i of the name in bits 8i to 8i + 7 whatever the host's byte order, so that a test works on
// all 8 characters at once.
#pragma once

#include <bit>
#include <cstdint>
#include <initializer_list>
#include <string_view>

namespace wdir::word {

inline constexpr std::uint64_t kOnes = 0x0101010101010101;
inline constexpr std::uint64_t kHigh = 0x8080808080808080;

// The letters a to z upper-cased, every other byte as it is.
constexpr std::uint64_t Upper(std::uint64_t w) {
    // Each byte without its top bit, plus a constant, sets that top bit exactly where the byte
    // reaches the constant's bound; nothing carries into the next byte.
    const std::uint64_t low = w & ~kHigh;
    const std::uint64_t fromA = low + kOnes * (0x80 - 'a');
    const std::uint64_t pastZ = low + kOnes * (0x80 - 'z' - 1);
    // Bytes of 128 and above are no letters.
    const std::uint64_t lower = fromA & ~pastZ & ~w & kHigh;
    return w ^ (lower >> 2); // 0x80 >> 2 is the case bit 0x20
}

// The top bit of each byte that is NUL; the lowest flag is always the first NUL, flags above it
// may be false.
constexpr std::uint64_t NulFlags(std::uint64_t w) { return (w - kOnes) & ~w & kHigh; }

// Whether any of the 8 bytes, before or after a NUL, is c.
constexpr bool HasByte(std::uint64_t w, unsigned char c) { return NulFlags(w ^ (kOnes * c)) != 0; }

// The number of characters before the first NUL, 8 when there is none.
constexpr int Length(std::uint64_t w) {
    const std::uint64_t nul = NulFlags(w);
    return nul == 0 ? 8 : std::countr_zero(nul) / 8;
}

// The characters before the first NUL, the bytes from it on cleared; without a branch, as
// this runs for every entry read.
constexpr std::uint64_t BeforeNul(std::uint64_t w) {
    const std::uint64_t nul = NulFlags(w);
    // The lowest flag, moved to its byte's low bit, less one, masks the bytes below it; with
    // no NUL it is 0 - 1, every byte.
    return w & (((nul & (~nul + 1)) >> 7) - 1);
}

// The first n bytes (0 to 8).
constexpr std::uint64_t Head(std::uint64_t w, int n) {
    return n >= 8 ? w : w & ((std::uint64_t{1} << (8 * n)) - 1);
}

// A text of at most 8 characters as a word and a mask of its bytes: a name begins with it
// when the name's word, masked, equals the text's.
struct Key {
    std::uint64_t word = 0;
    std::uint64_t mask = 0;
    int size = 0;
};

constexpr Key MakeKey(std::string_view text) {
    Key k;
    k.size = static_cast<int>(text.size() < 8 ? text.size() : 8);
    for (int i = 0; i < k.size; ++i) {
        k.word |= std::uint64_t{static_cast<std::uint8_t>(text[i])} << (8 * i);
    }
    k.mask = Head(~std::uint64_t{0}, k.size);
    return k;
}

constexpr bool BeginsWith(std::uint64_t w, const Key &k) { return (w & k.mask) == k.word; }

// The map tests on a name word u with its letters upper-cased (Upper), the one place their keys
// are kept. All keys are tried at once, without a branch per key: a directory is mostly other
// lumps. Every key is upper case without a NUL, so a name shorter than a key never begins with
// it.
inline constexpr Key kThings = MakeKey("THINGS"), kVertexes = MakeKey("VERTEXES"),
                     kLinedefs = MakeKey("LINEDEFS"), kSidedefs = MakeKey("SIDEDEFS"),
                     kSectors = MakeKey("SECTORS");
inline constexpr Key kSegs = MakeKey("SEGS"), kSsectors = MakeKey("SSECTORS"),
                     kNodes = MakeKey("NODES"), kReject = MakeKey("REJECT"),
                     kBlockmap = MakeKey("BLOCKMAP");

constexpr bool IsGraphic(std::uint64_t u) {
    return BeginsWith(u, kThings) || BeginsWith(u, kVertexes) || BeginsWith(u, kLinedefs) ||
           BeginsWith(u, kSidedefs) || BeginsWith(u, kSectors);
}

constexpr bool IsBuilder(std::uint64_t u) {
    return BeginsWith(u, kSegs) || BeginsWith(u, kSsectors) || BeginsWith(u, kNodes) ||
           BeginsWith(u, kReject) || BeginsWith(u, kBlockmap);
}

// Byte i of a word.
constexpr unsigned Byte(std::uint64_t w, int i) {
    return static_cast<unsigned>(w >> (8 * i)) & 0xFF;
}

// The letters that begin a map lump's key, bit 0 for A: one test turns most other names away.
inline constexpr std::uint32_t kMapLumpLetters = [] {
    std::uint32_t bits = 0;
    for (const Key &k : {kThings, kVertexes, kLinedefs, kSidedefs, kSectors, kSegs, kSsectors,
                         kNodes, kReject, kBlockmap}) {
        bits |= std::uint32_t{1} << (Byte(k.word, 0) - 'A');
    }
    return bits;
}();

// Whether a raw name word can be a map name or a map lump at all, from its first two bytes in
// either case: most names are neither, and are told so with one lookup, without upper-casing.
// One bit per pair of bytes, byte 0 in the low half of the pair's number.
class MapPrefixes {
public:
    constexpr MapPrefixes() {
        for (const Key &k : {kThings, kVertexes, kLinedefs, kSidedefs, kSectors, kSegs, kSsectors,
                             kNodes, kReject, kBlockmap}) {
            AddBothCases(Byte(k.word, 0), Byte(k.word, 1));
        }
        for (unsigned digit = '0'; digit <= '9'; ++digit) {
            AddBothCases('E', digit); // ExMy
        }
        AddBothCases('M', 'A'); // MAPxy
    }
    constexpr bool Has(std::uint64_t w) const {
        const auto pair = static_cast<unsigned>(w & 0xFFFF);
        return (bits_[pair / 64] >> (pair % 64) & 1) != 0;
    }

private:
    static constexpr unsigned Lower(unsigned c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }
    constexpr void Add(unsigned c0, unsigned c1) {
        const unsigned pair = c0 | c1 << 8;
        bits_[pair / 64] |= std::uint64_t{1} << (pair % 64);
    }
    constexpr void AddBothCases(unsigned c0, unsigned c1) {
        Add(c0, c1);
        Add(Lower(c0), c1);
        Add(c0, Lower(c1));
        Add(Lower(c0), Lower(c1));
    }
    std::uint64_t bits_[65536 / 64] = {};
};
inline constexpr MapPrefixes kMapPrefixes;

constexpr bool MayBeMapEntry(std::uint64_t w) { return kMapPrefixes.Has(w); }

constexpr bool IsMapLump(std::uint64_t u) {
    const unsigned letter = Byte(u, 0) - 'A';
    if (letter >= 26 || (kMapLumpLetters >> letter & 1) == 0) {
        return false;
    }
    return IsGraphic(u) || IsBuilder(u);
}

constexpr bool IsDigitAt(std::uint64_t w, int i) { return Byte(w, i) - '0' < 10; }

// A map name on an upper-cased word: ExMy or MAPxy with ASCII digits, what follows ignored. The
// same forms as the level-name tests, for all 8 bytes of a field at once.
constexpr bool IsMapNameWord(std::uint64_t u) {
    const bool doom = Byte(u, 0) == 'E' && Byte(u, 2) == 'M' && IsDigitAt(u, 1) && IsDigitAt(u, 3);
    const bool doom2 = Head(u, 3) == MakeKey("MAP").word && IsDigitAt(u, 3) && IsDigitAt(u, 4);
    return doom || doom2;
}

} // namespace wdir::word
