// Directory lookups by name within a range, the next free offset, and the directory listing.
#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

#include "subs/bytes.hpp"
#include "wdir/lookup.hpp"
#include "wdir/name_word.hpp"
#include "wdir/records.hpp"

namespace wdir {

namespace {

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The case-insensitive comparison bounded by 8: the sought name against the entry's raw field,
// ending where both end together, so bytes after the entry's first NUL never count.
bool NameMatches(const char *name, const DirEntry &de) {
    for (std::size_t i = 0; i < sizeof de.name; ++i) {
        if (Upper(name[i]) != Upper(de.name[i])) {
            return false;
        }
        if (name[i] == '\0') {
            return true;
        }
    }
    return true;
}

int Scan(int first, int last, const char *name, const WadDir *wdd) {
    // Only the entries in use are read, whatever range the caller asks for.
    first = std::max(first, 0);
    last = std::min(last, wdd->nentries - 1);
    for (int i = first; i <= last; ++i) {
        if (NameMatches(name, wdd->dirp[i])) {
            return i;
        }
    }
    return -1;
}

} // namespace

int IsIn(const char *name, const WadDir *wdd) { return Scan(0, wdd->nentries - 1, name, wdd); }

int IsAfter(int start, const char *name, const WadDir *wdd) {
    if (start >= wdd->nentries) {
        return -1;
    }
    return Scan(start, wdd->nentries - 1, name, wdd);
}

int IsBetween(int first, int last, const char *name, const WadDir *wdd) {
    if (first > last) {
        return -1;
    }
    return Scan(first, last, name, wdd);
}

int NewOffset(const WadDir *wdd) {
    // Ends are summed in 64 bits: a wrapped sum would point new data into the file's start.
    // A lump reaching past what an int can hold leaves the largest int as the answer.
    std::int64_t result = 0;
    for (int i = 0; i < wdd->nentries; ++i) {
        const std::int64_t end =
            static_cast<std::int64_t>(wdd->dirp[i].offset) + wdd->dirp[i].length;
        result = std::max(result, end);
    }
    return static_cast<int>(std::min<std::int64_t>(result, std::numeric_limits<int>::max()));
}

namespace {

// An entry's line is always this long: "%9s Off:%8x Len:%8x\n" with a name of at most 8
// characters and 32-bit numbers of at most 8 hexadecimal digits.
constexpr std::size_t kLineSize = kDirLineSize;

constexpr std::uint64_t kSpaces = 0x2020202020202020;

// The first n bytes of a word (0 to 8), in the word's low bytes.
constexpr std::uint64_t LowBytes(int n) {
    return n >= 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (8 * n)) - 1;
}

// The two lower-case hexadecimal digits of each byte value, the first in the low byte.
constexpr auto kHexPairs = [] {
    std::array<std::uint16_t, 256> pairs{};
    constexpr char digits[] = "0123456789abcdef";
    for (unsigned b = 0; b < 256; ++b) {
        pairs[b] = static_cast<std::uint16_t>(static_cast<unsigned char>(digits[b >> 4]) |
                                              static_cast<unsigned char>(digits[b & 15]) << 8);
    }
    return pairs;
}();

// A number as "%8x" prints it, lower-case digits right-aligned in 8 columns, as the 8 bytes of
// a little-endian word.
constexpr std::uint64_t Hex8(std::uint32_t v) {
    const std::uint64_t x =
        std::uint64_t{kHexPairs[v >> 24]} | std::uint64_t{kHexPairs[v >> 16 & 0xFF]} << 16 |
        std::uint64_t{kHexPairs[v >> 8 & 0xFF]} << 32 | std::uint64_t{kHexPairs[v & 0xFF]} << 48;
    const int digits = v == 0 ? 1 : (32 - std::countl_zero(v) + 3) / 4;
    const std::uint64_t blank = LowBytes(8 - digits);
    return (x & ~blank) | (kSpaces & blank);
}

} // namespace

// Formatted by hand: a listing of a million entries through printf would spend most of its
// time parsing the format.
void FormatDirLine(const DirEntry &de, char *out) {
    // "%9s" of a name of n <= 8 characters: a space, 8 - n more, then the name.
    const std::uint64_t w = subs::Load64(de.name);
    const int n = word::Length(w);
    const std::uint64_t name =
        n == 0 ? kSpaces : (kSpaces & LowBytes(8 - n)) | (word::Head(w, n) << (8 * (8 - n)));
    out[0] = ' ';
    subs::Store64(out + 1, name);
    std::memcpy(out + 9, " Off:", 5);
    subs::Store64(out + 14, Hex8(static_cast<std::uint32_t>(de.offset)));
    std::memcpy(out + 22, " Len:", 5);
    subs::Store64(out + 27, Hex8(static_cast<std::uint32_t>(de.length)));
    out[35] = '\n';
}

void PrintDirEntry(const DirEntry *de) {
    char line[kLineSize];
    FormatDirLine(*de, line);
    std::fwrite(line, 1, sizeof line, stdout);
}

void PrintWadDir(const WadDir *wdd) {
    // The lines go out in blocks of this many (576 KiB): few writes, and in each only the part
    // that fills the stream buffer is copied.
    constexpr std::size_t kBlockLines = 16384;
    // No larger than the listing: a small directory costs little memory.
    std::vector<char> block(
        std::min(kBlockLines, static_cast<std::size_t>(std::max(wdd->nentries, 0))) * kLineSize);
    for (int i = 0; i < wdd->nentries;) {
        std::size_t lines = 0;
        for (; lines * kLineSize < block.size() && i < wdd->nentries; ++lines, ++i) {
            FormatDirLine(wdd->dirp[i], block.data() + lines * kLineSize);
        }
        std::fwrite(block.data(), kLineSize, lines, stdout);
    }
}

void PrintDir(const WadDir *wdd) {
    std::fputs("Wad directory:\nRESOURCE  OFFSET   LENGTH\n-------------------------\n", stdout);
    PrintWadDir(wdd);
    std::fputs("\n\n", stdout);
}

} // namespace wdir
