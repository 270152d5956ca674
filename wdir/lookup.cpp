// Directory lookups by name within a range, the next free offset, and the directory listing.
#include <algorithm>
#include <cstdint>
#include <limits>

#include "subs/subs.hpp"
#include "wdir/wdir.hpp"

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

void PrintDirEntry(const DirEntry *de) {
    std::printf("%9s Off:%8x Len:%8x\n", subs::Str8(de->name), static_cast<unsigned>(de->offset),
                static_cast<unsigned>(de->length));
}

void PrintWadDir(const WadDir *wdd) {
    for (int i = 0; i < wdd->nentries; ++i) {
        PrintDirEntry(&wdd->dirp[i]);
    }
}

void PrintDir(const WadDir *wdd) {
    std::fputs("Wad directory:\nRESOURCE  OFFSET   LENGTH\n-------------------------\n", stdout);
    PrintWadDir(wdd);
    std::fputs("\n\n", stdout);
}

} // namespace wdir
