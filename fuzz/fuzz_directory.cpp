// ReadDir on a file made from the input, then every lookup, classification test and the range
// survey over what it read, and the listing into a null stream. Besides the sanitizers' checks,
// the directory must hold exactly the whole entries the file has, and every result must point
// inside it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "check.hpp"
#include "global/global.hpp"
#include "subs/names.hpp"
#include "subs/records.hpp"
#include "survey/ranges.hpp"
#include "wdir/classify.hpp"
#include "wdir/directory.hpp"
#include "wdir/lookup.hpp"
#include "wdir/owned_dir.hpp"
#include "wdir/records.hpp"

namespace {

std::uint32_t Le32(const std::uint8_t *p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

bool SameName(const char *a, const char *b) { return strncasecmp(a, b, 8) == 0; }

void CheckRange(const subs::LumpRange &r, int nentries, const char *what) {
    // Starts and ends are set by separate markers, so only each on its own is bounded: a start
    // may be one past the last entry (a START marker last), an end -1 (never closed).
    FUZZ_CHECK(r.start >= 0 && r.start <= nentries && r.end >= -1 && r.end < nentries,
               "%s range %d..%d in a directory of %d", what, r.start, r.end, nentries);
}

// The lookups of entry i, whose stored name is name and whose 16 bytes in the file are raw.
void Lookups(const wdir::WadDir &dir, int i, const char *name, const std::uint8_t *raw) {
    const int n = dir.nentries;
    const int first = wdir::IsIn(name, &dir);
    FUZZ_CHECK(first >= 0 && first <= i && SameName(dir.dirp[first].name, name),
               "IsIn(%s) gave %d for entry %d", name, first, i);
    FUZZ_CHECK(wdir::IsAfter(i, name, &dir) == i, "IsAfter(%d, %s)", i, name);
    FUZZ_CHECK(wdir::IsBetween(i, i, name, &dir) == i, "IsBetween(%d, %d, %s)", i, i, name);
    FUZZ_CHECK(wdir::IsBetween(first, n + 5, name, &dir) == first, "IsBetween past the end");
    // Ranges that reach outside the directory are cut to it.
    const int a = static_cast<int>(Le32(raw)) % (n + 3) - 1, b = static_cast<int>(Le32(raw + 4));
    const int found = wdir::IsBetween(a, b, name, &dir);
    FUZZ_CHECK(found == -1 || (found >= a && found <= b && found < n && found >= 0),
               "IsBetween(%d, %d) gave %d", a, b, found);
    const int after = wdir::IsAfter(a, name, &dir);
    FUZZ_CHECK(after == -1 || (after >= a && after < n), "IsAfter(%d) gave %d", a, after);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    // The listings have nowhere to go.
    FUZZ_CHECK(std::freopen("/dev/null", "w", stdout) != nullptr, "no /dev/null");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    if (size == 0) {
        return 0; // fmemopen needs a byte; an empty file has no header to read anyway
    }
    // The header's magic is never tested, so its first byte is free to choose the settings.
    global::SingleMarker = data[0] & 1;
    global::DoubleMarker = (data[0] >> 1) & 1;
    global::Verbose = (data[0] >> 2) & 1;

    std::FILE *st = fmemopen(const_cast<std::uint8_t *>(data), size, "rb");
    FUZZ_CHECK(st != nullptr, "fmemopen failed");
    wdir::WadHeader hdr{};
    wdir::OwnedDir owned;
    wdir::WadDir &dir = *owned.Record();
    const int header = wdir::ReadHeader(st, &hdr);
    FUZZ_CHECK((header == 0) == (size >= wdir::kHeaderSize), "header read %d of %zu bytes", header,
               size);
    if (header == 0) {
        FUZZ_CHECK(hdr.numentries == Le32(data + 4) &&
                       static_cast<std::uint32_t>(hdr.diroffset) == Le32(data + 8),
                   "header decoded wrongly");
        FUZZ_CHECK(wdir::ReadDir(&hdr, &dir, st) == 0, "ReadDir failed");
        const std::uint64_t at = static_cast<std::uint32_t>(hdr.diroffset);
        const std::uint64_t whole = at <= size ? (size - at) / wdir::kDirEntrySize : 0;
        const std::uint64_t want = whole < hdr.numentries ? whole : hdr.numentries;
        FUZZ_CHECK(static_cast<std::uint64_t>(dir.nentries) == want,
                   "%d entries read, the file holds %llu", dir.nentries,
                   static_cast<unsigned long long>(want));
        FUZZ_CHECK(dir.nentries <= dir.maxentries && dir.maxentries % 256 == 0, "%d entries in %d",
                   dir.nentries, dir.maxentries);
    }
    std::fclose(st);

    const int n = dir.nentries;
    // The lookups scan the directory, so they run for a spread of at most 32 entries: every
    // entry would make an input of a few hundred entries quadratic and the harness slow.
    const int step = n > 32 ? n / 32 : 1;
    for (int i = 0; i < n; ++i) {
        const wdir::DirEntry &e = dir.dirp[i];
        const bool lookups = i % step == 0 || i == n - 1;
        const std::uint8_t *raw = data + static_cast<std::uint32_t>(hdr.diroffset) + 16 * i;
        FUZZ_CHECK(e.offset == static_cast<std::int32_t>(Le32(raw)) &&
                       e.length == static_cast<std::int32_t>(Le32(raw + 4)),
                   "entry %d changed its numbers", i);
        char name[9];
        std::memcpy(name, subs::Str8(e.name), sizeof name);
        FUZZ_CHECK(std::strncmp(name, e.name, 8) == 0 && std::strlen(name) <= 8, "Str8 of entry %d",
                   i);
        if (lookups) {
            Lookups(dir, i, name, raw);
        }
        const int type = wdir::ResourceType(&e);
        FUZZ_CHECK(type >= wdir::kDataLump && type <= wdir::kOtherLump, "class %d", type);
        FUZZ_CHECK(!lookups || wdir::RangeResourceType(&e) == type, "two classes for entry %d", i);
        const int tests[] = {
            wdir::IsMapName(&e),       wdir::IsGraphicResource(&e), wdir::IsBuilderResource(&e),
            wdir::IsMapResource(&e),   wdir::IsSpriteStartFlag(&e), wdir::IsPatchStartFlag(&e),
            wdir::IsFlatStartFlag(&e), wdir::IsSpriteEndFlag(&e),   wdir::IsPatchEndFlag(&e),
            wdir::IsFlatEndFlag(&e),   wdir::IsStartEndFlag(&e)};
        for (int t : tests) {
            FUZZ_CHECK(t == 0 || t == 1, "a predicate gave %d", t);
        }
        FUZZ_CHECK(wdir::IsMapResource(&e) ==
                       (wdir::IsGraphicResource(&e) | wdir::IsBuilderResource(&e)),
                   "map resource of entry %d", i);
    }
    // A name made from the input's last bytes, found or not.
    char probe[9] = {};
    std::memcpy(probe, data + (size > 8 ? size - 8 : 0), size < 8 ? size : 8);
    const int hit = wdir::IsIn(probe, &dir);
    FUZZ_CHECK(hit == -1 || (hit < n && SameName(dir.dirp[hit].name, probe)), "IsIn(probe) %d",
               hit);
    FUZZ_CHECK(wdir::NewOffset(&dir) >= 0, "NewOffset below 0");

    subs::InitRanges();
    int nlevels = 0, nsprites = 0, nflats = 0, npatches = 0;
    subs::LumpRange levels[subs::kLevelRecords], sprites[subs::kSectionRecords],
        flats[subs::kSectionRecords], patches[subs::kSectionRecords];
    for (auto *table : {levels, sprites, flats, patches}) {
        const int records = table == levels ? subs::kLevelRecords : subs::kSectionRecords;
        for (int k = 0; k < records; ++k) {
            subs::InitRng(&table[k]);
        }
    }
    subs::GetRanges(&dir, &nlevels, levels, &nsprites, sprites, &nflats, flats, &npatches, patches);
    FUZZ_CHECK(nlevels >= 0 && nlevels <= subs::kLevelRecords, "%d levels", nlevels);
    for (int k = 0; k < nlevels; ++k) {
        CheckRange(levels[k], n, "level");
        FUZZ_CHECK(levels[k].start <= levels[k].end &&
                       wdir::IsMapName(&dir.dirp[levels[k].start]) == 1,
                   "level %d does not begin at a map marker", k);
    }
    for (int k = 0; k < subs::kSectionRecords; ++k) {
        CheckRange(sprites[k], n, "sprite");
        CheckRange(flats[k], n, "flat");
        CheckRange(patches[k], n, "patch");
    }
    wdir::PrintDir(&dir);
    return 0;
}
