// The WAD header and the in-memory directory: reading, growing, adding and inserting entries.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <span>
#include <vector>

#include "global/global.hpp"
#include "subs/assert.hpp"
#include "subs/bytes.hpp"
#include "subs/names.hpp"
#include "subs/platform.hpp"
#include "wdir/directory.hpp"
#include "wdir/name_word.hpp"
#include "wdir/records.hpp"

namespace wdir {

namespace {

// The lines the assertion reports when the directory cannot grow.
constexpr int kAssertLineAddEntry = 251;    // appending: AddDirEntry, and ReadDir's entries
constexpr int kAssertLineInsertEntry = 273; // inserting: InsDirEntry

// Grows the array by 256 entries when it is full. The line is the caller's, so the assertion
// names the operation that could not grow.
void Grow(WadDir *wdd, int line) {
    if (wdd->nentries < wdd->maxentries) {
        return;
    }
    wdd->maxentries += 256;
    wdd->dirp = static_cast<DirEntry *>(
        subs::Realloc(wdd->dirp, static_cast<std::size_t>(wdd->maxentries) * sizeof(DirEntry)));
    if (wdd->dirp == nullptr) {
        subs::AssertFail("wdir", line, "wdd->dirp!=NULL");
    }
}

// Makes room for count more entries at once, to the size that growing by 256 for each of them
// would reach: the directory ends up the same, with one reallocation instead of one per 256
// entries.
void Reserve(WadDir *wdd, std::size_t count) {
    const std::size_t need = (static_cast<std::size_t>(wdd->nentries) + count + 255) / 256 * 256;
    if (need <= static_cast<std::size_t>(wdd->maxentries)) {
        return;
    }
    wdd->dirp = static_cast<DirEntry *>(subs::Realloc(wdd->dirp, need * sizeof(DirEntry)));
    if (wdd->dirp == nullptr) {
        subs::AssertFail("wdir", kAssertLineAddEntry, "wdd->dirp!=NULL");
    }
    wdd->maxentries = static_cast<int>(need);
}

// Directory entries are read this many at a time: 64 KiB, so that a block is still in the
// cache when its entries are decoded.
constexpr std::size_t kReadBlock = 4096;

// Lowers *count to the entries that a directory at offset can hold in a regular file; false
// for other streams, whose size tells nothing.
bool BoundByFile(std::FILE *st, std::uint64_t offset, std::uint64_t *count) {
    const std::int64_t known = subs::RegularFileSize(st);
    if (known < 0) {
        return false;
    }
    const auto size = static_cast<std::uint64_t>(known);
    const std::uint64_t present = size > offset ? (size - offset) / kDirEntrySize : 0;
    if (present < *count) {
        *count = present;
    }
    return true;
}

// What AddDirEntry stores for a name field when ConvertMarker changes nothing: the letters
// upper-cased and every byte from the first NUL on cleared.
std::uint64_t NormaliseName(std::uint64_t w) { return word::BeforeNul(word::Upper(w)); }

// Stores name in de as AddDirEntry normalises it: what Str8 would give, upper-cased, then
// marker-converted. The buffer has room for the longer marker spelling.
void StoreNormalised(DirEntry *de, std::int32_t offset, std::int32_t length, const char *name) {
    char buf[16] = {};
    for (std::size_t i = 0; i < 8 && name[i] != '\0'; ++i) {
        const char c = name[i];
        buf[i] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    subs::ConvertMarker(buf);
    SetDirEntry(de, offset, length, buf);
}

} // namespace

// Each entry's 16 bytes are taken whole before its fields are written back.
void DecodeDirEntries(DirEntry *de, std::size_t count) {
    static_assert(sizeof(DirEntry) == kDirEntrySize, "entries are read in place");
    const bool convert = global::SingleMarker != 0 || global::DoubleMarker != 0;
    if (!convert && std::endian::native == std::endian::little) {
        // The usual case in a loop of its own, simple enough for the compiler to do several
        // entries at once: the offset and length bytes already are the fields, and only the
        // name is normalised.
        for (std::size_t i = 0; i < count; ++i) {
            const std::uint64_t was = subs::Load64(de[i].name);
            const std::uint64_t now = NormaliseName(was);
            // A name already in its stored form is left alone, so a page of a file mapping that
            // needs no change is never copied.
            if (now != was) {
                subs::Store64(de[i].name, now);
            }
        }
        return;
    }
    for (std::size_t i = 0; i < count; ++i) {
        // An 8-byte name field as one word, byte i in bits 8i to 8i + 7.
        const std::uint64_t name8 = subs::Load64(de[i].name);
        // On a little-endian host the offset and length bytes already are the fields.
        std::int32_t offset = de[i].offset, length = de[i].length;
        if constexpr (std::endian::native != std::endian::little) {
            const std::uint64_t fields = subs::Load64(&de[i]);
            offset = static_cast<std::int32_t>(static_cast<std::uint32_t>(fields));
            length = static_cast<std::int32_t>(static_cast<std::uint32_t>(fields >> 32));
            de[i].offset = offset;
            de[i].length = length;
        }
        if (!convert) {
            subs::Store64(de[i].name, NormaliseName(name8));
            continue;
        }
        char name[9] = {}; // the field, terminated even when all 8 bytes are used
        subs::Store64(name, name8);
        StoreNormalised(&de[i], offset, length, name);
    }
}

WadHeader DecodeHeader(const std::uint8_t *bytes) {
    WadHeader hdr{};
    const std::span<const std::uint8_t> b(bytes, kHeaderSize);
    std::memcpy(hdr.magic, bytes, 4);
    hdr.numentries = subs::LoadU32(b, 4);
    hdr.diroffset = subs::Load32(b, 8);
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
    Grow(wdd, kAssertLineAddEntry);
    StoreNormalised(&wdd->dirp[wdd->nentries], offset, length, name);
    ++wdd->nentries;
    return 0;
}

int InsDirEntry(WadDir *wdd, int index, std::int32_t offset, std::int32_t length,
                const char *name) {
    Grow(wdd, kAssertLineInsertEntry);
    for (int i = wdd->nentries; i > index; --i) {
        wdd->dirp[i] = wdd->dirp[i - 1];
    }
    SetDirEntry(&wdd->dirp[index], offset, length, name);
    ++wdd->nentries;
    return 0;
}

int ReadDir(const WadHeader *hdr, WadDir *wdd, std::FILE *st) {
    // The offset is taken as unsigned so that directories between 2 and 4 GiB are reachable.
    const auto diroffset = static_cast<std::uint32_t>(hdr->diroffset);
    if (fseeko(st, static_cast<off_t>(diroffset), SEEK_SET) != 0) {
        return 0;
    }
    // The claim only bounds the loop; the file's real bytes bound what is kept. A regular
    // file's size tells at once how many entries can be there: room for them is made first and
    // the blocks are read straight into it. Other streams are read through a block of their own
    // and the directory grows by what each read gave.
    std::uint64_t left = hdr->numentries;
    // Past the most the tools hold nothing is read, and the caller finds the directory shorter
    // than its claim: no claim, however large, makes the growth fail.
    constexpr auto kMostEntries = static_cast<int>(kMostDirEntries);
    const int room = wdd->nentries < kMostEntries ? kMostEntries - wdd->nentries : 0;
    if (left > static_cast<std::uint64_t>(room)) {
        left = static_cast<std::uint64_t>(room);
    }
    const bool sized = BoundByFile(st, diroffset, &left);
    if (sized) {
        Reserve(wdd, static_cast<std::size_t>(left));
        // A fresh 4 KiB page for every 256 entries would cost more in faults than the rest of
        // reading a large directory.
        subs::AdviseLargeBlock(wdd->dirp + wdd->nentries,
                               static_cast<std::size_t>(left) * kDirEntrySize);
    }
    std::vector<std::uint8_t> block;
    while (left > 0) {
        const std::size_t want = left < kReadBlock ? static_cast<std::size_t>(left) : kReadBlock;
        std::size_t got = 0;
        if (sized) {
            got = std::fread(wdd->dirp + wdd->nentries, kDirEntrySize, want, st);
        } else {
            block.resize(want * kDirEntrySize);
            got = std::fread(block.data(), kDirEntrySize, want, st);
            Reserve(wdd, got);
            if (got > 0) {
                std::memcpy(wdd->dirp + wdd->nentries, block.data(), got * kDirEntrySize);
            }
        }
        if (got > 0) {
            DecodeDirEntries(wdd->dirp + wdd->nentries, got);
            wdd->nentries += static_cast<int>(got);
        }
        if (got < want) {
            break;
        }
        left -= got;
    }
    return 0;
}

} // namespace wdir
