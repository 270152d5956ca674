// wadinfo -dir, -types and -ranges, over the directory in memory or read a block at a time.
#include "wadinfo/stream.hpp"

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string_view>

#include "global/global.hpp"
#include "subs/bytes.hpp"
#include "survey/ranges.hpp"
#include "wadinfo/lines.hpp"
#include "wadinfo/wadinfo.hpp"
#include "wdir/classify.hpp"
#include "wdir/dirblocks.hpp"
#include "wdir/lookup.hpp"
#include "wdir/name_word.hpp"
#include "wdir/records.hpp"
#include "wdir/wadfile.hpp"

namespace wadinfo {

namespace {

// The entries of the file in order, as blocks: the directory in memory is one block. Calls
// list(entries, first index) for each; 0, or the error number of a read that failed.
template <typename List> int ForEachBlock(const wdir::WadFile &file, List list) {
    if (!file.DirInFile()) {
        const wdir::WadDir &dir = *file.Dir().Record();
        list(std::span<const wdir::DirEntry>(
                 dir.dirp, static_cast<std::size_t>(dir.nentries > 0 ? dir.nentries : 0)),
             0);
        return 0;
    }
    wdir::DirBlocks blocks(file.Stream(), file.Header(), file.Size());
    for (std::span<const wdir::DirEntry> b = blocks.Next(); !b.empty(); b = blocks.Next()) {
        list(b, static_cast<int>(blocks.First()));
    }
    // A file cut short since it was opened ends the blocks early: a listing of part of it is
    // not told as a whole one.
    if (blocks.Error() == 0 && blocks.Read() < wdir::EntriesPresent(file.Header(), file.Size())) {
        return EIO;
    }
    return blocks.Error();
}

// The number of entries a listing of the file goes through.
int EntryCount(const wdir::WadFile &file) {
    return file.DirInFile() ? static_cast<int>(wdir::EntriesPresent(file.Header(), file.Size()))
                            : file.Dir().Size();
}

} // namespace

int ListDir(const wdir::WadFile &file) {
    std::fputs("Wad directory:\nRESOURCE  OFFSET   LENGTH\n-------------------------\n", stdout);
    int error = 0;
    {
        LineWriter out(static_cast<std::size_t>(EntryCount(file)) * wdir::kDirLineSize);
        error = ForEachBlock(file, [&out](std::span<const wdir::DirEntry> entries, int) {
            for (const wdir::DirEntry &e : entries) {
                wdir::FormatDirLine(e, out.At());
                out.Wrote(wdir::kDirLineSize);
                out.EndLine(false);
            }
        });
    }
    std::fputs("\n\n", stdout);
    return error;
}

// The lines of "%5d %-8s %d %s\n", formatted by hand into blocks: through printf, a listing of
// a million entries spends most of its time parsing the format.
int ListTypes(const wdir::WadFile &file) {
    // The text after the name for each class code: " %d %s\n", in 16-byte slots.
    struct Tail {
        char text[16];
        std::size_t size;
    };
    Tail tails[wdir::kOtherLump + 1] = {};
    for (int code = wdir::kDataLump; code <= wdir::kOtherLump; ++code) {
        const int n = std::snprintf(tails[code].text, sizeof tails[code].text, " %d %s\n", code,
                                    ClassWord(code));
        tails[code].size = static_cast<std::size_t>(n);
    }
    LineWriter out(static_cast<std::size_t>(EntryCount(file)) * 48);
    IndexDigits index;
    return ForEachBlock(file, [&](std::span<const wdir::DirEntry> entries, int first) {
        int i = first;
        for (const wdir::DirEntry &e : entries) {
            const int code = wdir::ResourceType(&e);
            if (i < 100000000) {
                out.PutIndex(index, 5);
            } else {
                out.PutNumber(i, 5);
            }
            out.Put(' ');
            out.PutName8(e.name);
            const Tail &t = tails[code >= wdir::kDataLump && code <= wdir::kOtherLump ? code : 0];
            out.Put16(t.text, t.size);
            out.EndLine(false);
            ++i;
            index.Next();
        }
    });
}

int ListRanges(const wdir::WadFile &file) {
    subs::InitRanges();
    subs::RangeSurvey survey(&global::nplr, global::plevRng, &global::npsr, global::psprRng,
                             &global::npfr, global::pflaRng, &global::nppr, global::ppatRng);
    int read = 0;
    const int error = ForEachBlock(file, [&](std::span<const wdir::DirEntry> entries, int first) {
        survey.Add(entries, first);
        read = first + static_cast<int>(entries.size());
    });
    survey.Finish(read);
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

MapEntries MapEntriesOf(const wdir::WadFile &file) {
    static const MapLetters letters;
    constexpr std::uint64_t kThings = NameWord("THINGS"), kLinedefs = NameWord("LINEDEFS"),
                            kTextmap = NameWord("TEXTMAP"), kEndmap = NameWord("ENDMAP");
    MapEntries out;
    // An entry followed by THINGS, LINEDEFS or TEXTMAP starts a map whatever its name, so each
    // entry waits for the next before it is kept or dropped; after TEXTMAP every entry up to
    // ENDMAP belongs to the map.
    bool held = false, keepHeld = false, text = false, gap = false;
    wdir::DirEntry last{};
    const auto settle = [&](bool next) {
        if (!held) {
            return;
        }
        if (keepHeld || next) {
            out.entries.push_back(last);
            gap = false;
        } else if (!gap) {
            out.entries.push_back(wdir::DirEntry{0, 0, {}});
            gap = true;
        }
    };
    out.unread = ForEachBlock(file, [&](std::span<const wdir::DirEntry> entries, int) {
        for (const wdir::DirEntry &e : entries) {
            const std::uint64_t name = wdir::word::BeforeNul(subs::Load64(e.name));
            settle(name == kThings || name == kLinedefs || name == kTextmap);
            text = name == kTextmap || (text && name != kEndmap);
            keepHeld = text || name == kEndmap || letters.Has(name);
            last = e;
            held = true;
        }
    });
    settle(false);
    return out;
}

} // namespace wadinfo
