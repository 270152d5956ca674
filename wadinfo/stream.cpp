// wadinfo -dir, -types and -ranges, over the directory in memory or read a block at a time.
#include "wadinfo/stream.hpp"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "global/global.hpp"
#include "subs/bytes.hpp"
#include "survey/ranges.hpp"
#include "wadinfo/blocks.hpp"
#include "wadinfo/crew.hpp"
#include "wadinfo/lines.hpp"
#include "wadinfo/wadinfo.hpp"
#include "wdir/classify.hpp"
#include "wdir/lookup.hpp"
#include "wdir/name_word.hpp"
#include "wdir/records.hpp"
#include "wdir/wadfile.hpp"

namespace wadinfo {

int ListDir(const wdir::WadFile &file) {
    std::fputs("Wad directory:\nRESOURCE  OFFSET   LENGTH\n-------------------------\n", stdout);
    const BlockSource source(file);
    Crew crew(Crew::WorkersFor(source.Entries()));
    const int error = InOrder<LineText>(
        source, crew,
        [](const Block &block, LineText &text) {
            text.Start(block.entries.size() * wdir::kDirLineSize);
            for (const wdir::DirEntry &e : block.entries) {
                wdir::FormatDirLine(e, text.At());
                text.Wrote(wdir::kDirLineSize);
            }
        },
        [](const Block &, const LineText &text) { text.WriteOut(); });
    std::fputs("\n\n", stdout);
    return error;
}

// The lines of "%5d %-8s %d %s\n", formatted by hand: through printf, a listing of a million
// entries spends most of its time parsing the format.
int ListTypes(const wdir::WadFile &file) {
    // The text after the name for each class code: " %d %s\n", in 16-byte slots.
    LineTail tails[wdir::kOtherLump + 1];
    for (int code = wdir::kDataLump; code <= wdir::kOtherLump; ++code) {
        const int n = std::snprintf(tails[code].text, sizeof tails[code].text, " %d %s\n", code,
                                    ClassWord(code));
        tails[code].size = static_cast<std::size_t>(n);
    }
    const BlockSource source(file);
    Crew crew(Crew::WorkersFor(source.Entries()));
    return InOrder<LineText>(
        source, crew,
        [&tails](const Block &block, LineText &text) {
            text.Start(block.entries.size() * 48);
            IndexDigits index(block.first);
            std::uint32_t i = block.first;
            for (const wdir::DirEntry &e : block.entries) {
                const int code = wdir::ResourceType(&e);
                text.PutEntryLine(
                    index, i, e.name,
                    tails[code >= wdir::kDataLump && code <= wdir::kOtherLump ? code : 0]);
                ++i;
                index.Next();
            }
        },
        [](const Block &, const LineText &text) { text.WriteOut(); });
}

int ListRanges(const wdir::WadFile &file) {
    subs::InitRanges();
    subs::RangeSurvey survey(&global::nplr, global::plevRng, &global::npsr, global::psprRng,
                             &global::npfr, global::pflaRng, &global::nppr, global::ppatRng);
    // The survey is told only the entries that can change it: a map entry or marker name, and
    // the entry after one (which closes a level). Any other entry, coming after another such,
    // finds no level open and is passed over. A block's first entry is kept too, as its worker
    // cannot see the entry before it.
    using Kept = std::vector<std::pair<std::uint32_t, wdir::DirEntry>>;
    const BlockSource source(file);
    Crew crew(Crew::WorkersFor(source.Entries()));
    std::uint32_t read = 0;
    const int error = InOrder<Kept>(
        source, crew,
        [](const Block &block, Kept &kept) {
            kept.clear();
            bool after = true;
            std::uint32_t i = block.first;
            for (const wdir::DirEntry &e : block.entries) {
                const bool other = wdir::SurveyClassOf(&e) == wdir::kSurveyOther;
                if (!other || after) {
                    kept.emplace_back(i, e);
                }
                after = !other;
                ++i;
            }
        },
        [&](const Block &block, const Kept &kept) {
            for (const auto &[i, e] : kept) {
                survey.Add({&e, 1}, static_cast<int>(i));
            }
            read = block.first + static_cast<std::uint32_t>(block.entries.size());
        });
    survey.Finish(static_cast<int>(read));
    subs::PrintRangeTables(global::nplr, global::plevRng, global::psprRng, global::pflaRng,
                           global::ppatRng);
    return error;
}

namespace {

// Whether a name (as the directory reader leaves it, upper case) can play a part in finding a
// map or its lumps: a map name, a lump of a binary map, TEXTMAP and ENDMAP, a GL node marker or
// lump. By its first two letters, which lets a few more through: an entry kept needlessly
// changes nothing, as FindMaps passes over it in the whole directory too.
class MapLetters {
public:
    MapLetters() {
        for (const char *name :
             {"THINGS", "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS", "SSECTORS", "NODES", "SECTORS",
              "REJECT", "BLOCKMAP", "BEHAVIOR", "SCRIPTS", "TEXTMAP", "ENDMAP", "GL_", "MAP"}) {
            Add(name[0], name[1]);
        }
        for (char digit = '0'; digit <= '9'; ++digit) {
            Add('E', digit); // ExMy
        }
    }
    bool Has(std::uint64_t name) const {
        const auto pair = static_cast<unsigned>(name & 0xFFFF);
        return (bits_[pair / 64] >> (pair % 64) & 1) != 0;
    }

private:
    void Add(char a, char b) {
        const unsigned pair = static_cast<unsigned char>(a) | static_cast<unsigned char>(b) << 8;
        bits_[pair / 64] |= std::uint64_t{1} << (pair % 64);
    }
    std::uint64_t bits_[65536 / 64] = {};
};

constexpr std::uint64_t NameWord(std::string_view s) { return wdir::word::MakeKey(s).word; }

} // namespace

namespace {

// What a block keeps: its entries and their directory indexes.
struct KeptEntries {
    std::vector<wdir::DirEntry> entries;
    std::vector<std::uint32_t> indexes;
    void Keep(const wdir::DirEntry &e, std::uint32_t index) {
        entries.push_back(e);
        indexes.push_back(index);
    }
};

// The entries of block that can belong to a map (and, with kinds, those whose kind can matter:
// KindMatters), into out, and in place of each run of other entries one entry with an empty
// name. text is whether a TEXTMAP's entries are running, and gap whether out ends with such a
// run, when the block starts and when it ends. Gives whether the block's first entry is one of
// those others.
template <bool kinds>
bool KeepMapEntries(const Block &block, bool &text, bool &gap, KeptEntries &out) {
    static const MapLetters letters;
    constexpr std::uint64_t kThings = NameWord("THINGS"), kLinedefs = NameWord("LINEDEFS"),
                            kTextmap = NameWord("TEXTMAP"), kEndmap = NameWord("ENDMAP");
    const auto name = [](const wdir::DirEntry &e) {
        return wdir::word::BeforeNul(subs::Load64(e.name));
    };
    // An entry followed by THINGS, LINEDEFS or TEXTMAP starts a map whatever its name; after
    // TEXTMAP every entry up to ENDMAP belongs to the map.
    const std::size_t n = block.entries.size();
    bool firstDropped = false;
    std::uint64_t w = n != 0 ? name(block.entries[0]) : 0;
    for (std::size_t k = 0; k < n; ++k) {
        const wdir::DirEntry &e = block.entries[k];
        const wdir::DirEntry *next = k + 1 < n ? &block.entries[k + 1] : block.next;
        const std::uint64_t after = next != nullptr ? name(*next) : 0;
        text = w == kTextmap || (text && w != kEndmap);
        const bool keep = text || w == kEndmap || letters.Has(w) || after == kThings ||
                          after == kLinedefs || after == kTextmap || (kinds && KindMatters(e, w));
        if (keep) {
            out.Keep(e, block.first + static_cast<std::uint32_t>(k));
            gap = false;
        } else {
            firstDropped = firstDropped || k == 0;
            if (!gap) {
                out.Keep(wdir::DirEntry{0, 0, {}}, MapEntries::kStandIn);
                gap = true;
            }
        }
        w = after;
    }
    return firstDropped;
}

} // namespace

MapEntries MapEntriesOf(const BlockSource &source, Crew &crew, bool kinds) {
    // Each block is filtered on a worker as if no TEXTMAP ran into it and no run of other
    // entries came before it; the rare block that starts inside a TEXTMAP is filtered again here.
    struct Kept {
        KeptEntries kept;
        bool text = false, gap = false;
        bool opensGap = false; // the block's first entry is one of a run of others
    };
    const auto keep = [kinds](const Block &block, bool &text, bool &gap, KeptEntries &out) {
        return kinds ? KeepMapEntries<true>(block, text, gap, out)
                     : KeepMapEntries<false>(block, text, gap, out);
    };
    KeptEntries all;
    bool text = false, gap = false;
    const int unread = InOrder<Kept>(
        source, crew,
        [&keep](const Block &block, Kept &k) {
            k.kept.entries.clear();
            k.kept.indexes.clear();
            k.text = false;
            k.gap = false;
            k.opensGap = keep(block, k.text, k.gap, k.kept);
        },
        [&](const Block &block, const Kept &k) {
            if (text) {
                keep(block, text, gap, all);
                return;
            }
            // A run of other entries that goes on from the block before is the same run.
            const std::ptrdiff_t skip = gap && k.opensGap ? 1 : 0;
            all.entries.insert(all.entries.end(), k.kept.entries.begin() + skip,
                               k.kept.entries.end());
            all.indexes.insert(all.indexes.end(), k.kept.indexes.begin() + skip,
                               k.kept.indexes.end());
            text = k.text;
            gap = k.gap;
        });
    MapEntries out;
    out.entries = std::move(all.entries);
    out.indexes = std::move(all.indexes);
    out.unread = unread;
    return out;
}

MapEntries MapEntriesOf(const wdir::WadFile &file) {
    const BlockSource source(file);
    Crew crew(Crew::WorkersFor(source.Entries()));
    return MapEntriesOf(source, crew);
}

} // namespace wadinfo
