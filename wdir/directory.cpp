#include <cstring>
#include <vector>

#include "subs/subs.hpp"
#include "wdir/wdir.hpp"

namespace wdir {

namespace {

std::int32_t LoadInt32(const std::uint8_t *p) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) |
                                     static_cast<std::uint32_t>(p[1]) << 8 |
                                     static_cast<std::uint32_t>(p[2]) << 16 |
                                     static_cast<std::uint32_t>(p[3]) << 24);
}

// Grows the array by 256 entries when it is full. The line is the caller's, so the assertion
// names the operation that could not grow.
void Grow(WadDir *wdd, int line) {
    if (wdd->nentries < wdd->maxentries) {
        return;
    }
    wdd->maxentries += 256;
    wdd->dirp = static_cast<DirEntry *>(subs::Realloc(
        wdd->dirp, static_cast<std::size_t>(wdd->maxentries) * sizeof(DirEntry)));
    if (wdd->dirp == nullptr) {
        subs::AssertFail("wdir", line, "wdd->dirp!=NULL");
    }
}

// Makes room for count more entries at once, to the size that growing by 256 for each of them
// would reach: the directory ends up the same, with one reallocation per block instead of one
// per 256 entries.
void Reserve(WadDir *wdd, std::size_t count) {
    const std::size_t need = (static_cast<std::size_t>(wdd->nentries) + count + 255) / 256 * 256;
    if (need <= static_cast<std::size_t>(wdd->maxentries)) {
        return;
    }
    wdd->dirp = static_cast<DirEntry *>(subs::Realloc(wdd->dirp, need * sizeof(DirEntry)));
    if (wdd->dirp == nullptr) {
        subs::AssertFail("wdir", 251, "wdd->dirp!=NULL");
    }
    wdd->maxentries = static_cast<int>(need);
}

// Directory entries are read this many at a time.
constexpr std::size_t kReadBlock = 4096;

} // namespace

WadHeader DecodeHeader(const std::uint8_t *bytes) {
    WadHeader hdr{};
    std::memcpy(hdr.magic, bytes, 4);
    hdr.numentries = static_cast<std::uint32_t>(LoadInt32(bytes + 4));
    hdr.diroffset = LoadInt32(bytes + 8);
    return hdr;
}

int ReadHeader(std::FILE *st, WadHeader *hdr) {
    std::uint8_t bytes[kHeaderSize];
    if (std::fseek(st, 0, SEEK_SET) != 0 || std::fread(bytes, 1, kHeaderSize, st) != kHeaderSize) {
        return -1;
    }
    *hdr = DecodeHeader(bytes);
    return 0;
}

void InitDir(WadDir *wdd) {
    wdd->maxentries = 0;
    wdd->nentries = 0;
    wdd->dirp = nullptr;
}

void SetDirEntry(DirEntry *de, std::int32_t offset, std::int32_t length, const char *name) {
    de->offset = offset;
    de->length = length;
    // A bounded copy: at most 8 characters, the rest NUL bytes, no terminator when full.
    std::size_t i = 0;
    for (; i < sizeof de->name && name[i] != '\0'; ++i) {
        de->name[i] = name[i];
    }
    for (; i < sizeof de->name; ++i) {
        de->name[i] = '\0';
    }
}

int AddDirEntry(WadDir *wdd, std::int32_t offset, std::int32_t length, const char *name) {
    Grow(wdd, 251);
    // What Str8 would give, upper-cased, in one pass: this runs for every entry read. The
    // buffer has room for the longer marker spelling.
    char buf[16] = {};
    for (std::size_t i = 0; i < 8 && name[i] != '\0'; ++i) {
        const char c = name[i];
        buf[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    subs::ConvertMarker(buf);
    SetDirEntry(&wdd->dirp[wdd->nentries], offset, length, buf);
    ++wdd->nentries;
    return 0;
}

int InsDirEntry(WadDir *wdd, int index, std::int32_t offset, std::int32_t length,
                const char *name) {
    Grow(wdd, 273);
    for (int i = wdd->nentries; i > index; --i) {
        wdd->dirp[i] = wdd->dirp[i - 1];
    }
    SetDirEntry(&wdd->dirp[index], offset, length, name);
    ++wdd->nentries;
    return 0;
}

int ReadDir(const WadHeader *hdr, WadDir *wdd, std::FILE *st) {
    // The offset is taken as unsigned so that directories between 2 and 4 GiB are reachable.
    if (fseeko(st, static_cast<off_t>(static_cast<std::uint32_t>(hdr->diroffset)), SEEK_SET) != 0) {
        return 0;
    }
    // Read in blocks, but never ask for more than the header claims: the claim only bounds the
    // loop, the file's real bytes bound what is kept.
    std::vector<std::uint8_t> block;
    std::uint64_t left = hdr->numentries;
    while (left > 0) {
        const std::size_t want = left < kReadBlock ? static_cast<std::size_t>(left) : kReadBlock;
        block.resize(want * kDirEntrySize);
        const std::size_t got = std::fread(block.data(), kDirEntrySize, want, st);
        Reserve(wdd, got);
        for (std::size_t i = 0; i < got; ++i) {
            const std::uint8_t *e = block.data() + i * kDirEntrySize;
            char name[9] = {}; // the field, terminated even when all 8 bytes are used
            std::memcpy(name, e + 8, 8);
            AddDirEntry(wdd, LoadInt32(e), LoadInt32(e + 4), name);
        }
        if (got < want) {
            break;
        }
        left -= got;
    }
    return 0;
}

} // namespace wdir
