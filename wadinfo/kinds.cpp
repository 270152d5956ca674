// wadinfo -kinds: what each entry holds, by its contents and where it stands in the directory.
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "subs/bytes.hpp"
#include "wadinfo/lines.hpp"
#include "wadinfo/mappers.hpp"
#include "wadinfo/stream.hpp"
#include "wdir/classify.hpp"
#include "wdir/name_word.hpp"

namespace wadinfo {

const char *KindWord(Kind k) {
    static const char *const kWords[kKinds] = {
        "map",     "marker", "sprite",      "flat",  "patch",   "texture",  "pnames",
        "picture", "sound",  "pcsound",     "music", "palette", "colormap", "demo",
        "text",    "endoom", "instruments", "font",  "empty",   "other"};
    const int i = static_cast<int>(k);
    return i >= 0 && i < kKinds ? kWords[i] : "?";
}

bool LooksLikePicture(std::span<const std::uint8_t> b) {
    if (b.size() < 12) {
        return false;
    }
    const int width = subs::Load16(b, 0), height = subs::Load16(b, 2);
    const int left = subs::Load16(b, 4), top = subs::Load16(b, 6);
    // Larger than any screen or texture an engine draws, or offsets far off it: not a picture.
    if (width < 1 || width > 4096 || height < 1 || height > 4096 || left < -4096 || left > 4096 ||
        top < -4096 || top > 4096) {
        return false;
    }
    const std::size_t data = 8 + 4 * static_cast<std::size_t>(width);
    if (data >= b.size()) {
        return false;
    }
    for (int c = 0; c < width; ++c) {
        const std::uint32_t at = subs::LoadU32(b, 8 + 4 * static_cast<std::size_t>(c));
        if (at < data || at >= b.size()) {
            return false;
        }
    }
    return true;
}

namespace {

// A name field as one word in upper case, the bytes after its first NUL cleared: names compare
// as integers.
std::uint64_t NameWord(const char *name) {
    return wdir::word::Upper(wdir::word::BeforeNul(subs::Load64(name)));
}
constexpr std::uint64_t Word(std::string_view s) { return wdir::word::MakeKey(s).word; }
// The first n characters of a word.
constexpr std::uint64_t Prefix(std::uint64_t w, int n) { return wdir::word::Head(w, n); }

// Lumps of plain text that ports read by name.
constexpr std::string_view kTextNames[] = {
    "DEHACKED", "UMAPINFO", "MAPINFO",  "ZMAPINFO", "EMAPINFO", "DMAPINFO",  "RMAPINFO",
    "DECORATE", "ZSCRIPT",  "SNDINFO",  "SNDSEQ",   "GAMEINFO", "LANGUAGE",  "ANIMDEFS",
    "LOCKDEFS", "TEXTURES", "KEYCONF",  "MUSINFO",  "SBARINFO", "MENUDEF",   "GLDEFS",
    "TERRAIN",  "DECALDEF", "FONTDEFS", "CVARINFO", "LOADACS",  "OPTIONS",   "MODELDEF",
    "DMXGUS",   "DMXGUSC",  "DEHSUPP",  "ALTHUDCF", "COMPLVL",  "DSDHACKED", "SCRIPTS"};

bool IsTextName(std::uint64_t w) {
    return std::any_of(std::begin(kTextNames), std::end(kTextNames),
                       [w](std::string_view n) { return Word(n) == w; });
}

// Plain text: printable ASCII, tabs and line ends, or UTF-8 beyond ASCII; a NUL or another
// control byte says it is not.
bool IsText(std::span<const std::uint8_t> b) {
    if (b.empty()) {
        return false;
    }
    std::size_t printable = 0;
    for (std::size_t i = 0; i < b.size(); ++i) {
        const std::uint8_t c = b[i];
        if (c == '\t' || c == '\n' || c == '\r' || c == 0x0c || (c >= 0x20 && c < 0x7f) ||
            c >= 0x80) {
            printable += c < 0x80 ? 1 : 0;
            continue;
        }
        // A text editor may leave a NUL or a DOS end-of-file mark at the very end.
        if (i + 1 == b.size() && (c == 0 || c == 0x1a)) {
            continue;
        }
        return false;
    }
    return printable * 2 >= b.size();
}

bool IsDmxSound(std::span<const std::uint8_t> b) {
    // Format 3, a sample rate a sound card plays (a picture 3 columns wide has its height
    // there), a sample count that fits in the lump after the 8-byte header.
    const unsigned rate = b.size() >= 8 ? subs::LoadU16(b, 2) : 0;
    return b.size() >= 8 && subs::LoadU16(b, 0) == 3 && rate >= 4000 &&
           subs::LoadU32(b, 4) <= b.size() - 8;
}
bool IsPcSound(std::span<const std::uint8_t> b) {
    // Format 0, a count of tones that fills the lump after the 4-byte header, each 0 to 127.
    if (b.size() < 5 || subs::LoadU16(b, 0) != 0 ||
        subs::LoadU16(b, 2) + std::size_t{4} > b.size()) {
        return false;
    }
    return std::all_of(b.begin() + 4, b.begin() + 4 + subs::LoadU16(b, 2),
                       [](std::uint8_t t) { return t < 128; });
}
bool IsMusic(std::span<const std::uint8_t> b) {
    return b.size() >= 4 && ((b[0] == 'M' && b[1] == 'U' && b[2] == 'S' && b[3] == 0x1a) ||
                             (b[0] == 'M' && b[1] == 'T' && b[2] == 'h' && b[3] == 'd'));
}
bool IsDemo(std::span<const std::uint8_t> b) {
    // The versions of the game's demos (1.0 to 1.9, then the ports' own); a demo ends with 0x80.
    if (b.size() < 8 || b.back() != 0x80) {
        return false;
    }
    return b[0] <= 4 || (b[0] >= 104 && b[0] <= 111) || b[0] == 200 || b[0] == 201 || b[0] == 202 ||
           (b[0] >= 203 && b[0] <= 214);
}
bool AllZero(std::span<const std::uint8_t> b) {
    return std::all_of(b.begin(), b.end(), [](std::uint8_t c) { return c == 0; });
}

// The section an entry stands in, from the markers before it.
enum class Section { kNone, kSprites, kFlats, kPatches };

} // namespace

namespace {

// Calls found(i, kind) for each entry in order, in one pass over the directory: a million
// entries are 16 MB, and each pass more costs as much as reading them.
template <typename Found>
void ForEachKind(const wdir::WadDir &dir, const WadBytes &bytes, Found found) {
    const int n = dir.nentries;
    // The names PNAMES lists, as words, sorted for lookups.
    std::vector<std::uint64_t> pnames;
    for (int i = 0; i < n; ++i) {
        if (NameWord(dir.dirp[i].name) == Word("PNAMES")) {
            const auto b = bytes.Lump(dir.dirp[i]);
            if (b.size() >= 4) {
                const std::uint64_t count =
                    std::min<std::uint64_t>(subs::LoadU32(b, 0), (b.size() - 4) / 8);
                for (std::uint64_t k = 0; k < count; ++k) {
                    pnames.push_back(
                        NameWord(reinterpret_cast<const char *>(b.data() + 4 + 8 * k)));
                }
            }
            break; // engines read the first
        }
    }
    std::sort(pnames.begin(), pnames.end());

    Section section = Section::kNone;
    int mapEnd = 0; // one past the last entry of the map last found
    MapSpan map;
    for (int i = 0; i < n; ++i) {
        const wdir::DirEntry &e = dir.dirp[i];
        if (i >= mapEnd && MapAt(dir, i, &map)) {
            mapEnd = map.end;
        }
        if (i < mapEnd) {
            section = Section::kNone;
            found(i, Kind::kMap);
            continue;
        }
        const auto classify = [&]() -> Kind {
            if (e.length == 0 && !wdir::word::HasByte(subs::Load64(e.name), '_')) {
                return Kind::kEmpty; // no marker name holds no '_'
            }
            const std::uint64_t w = NameWord(e.name);
            // Markers: the six kinds the toolkit knows, and any other empty *_START or *_END.
            if (e.length == 0) {
                const std::string name = EntryName(e);
                const bool start = name.size() > 6 && name.ends_with("_START");
                const bool end = name.size() > 4 && name.ends_with("_END");
                if (wdir::IsSpriteStartFlag(&e) != 0) {
                    section = Section::kSprites;
                } else if (wdir::IsFlatStartFlag(&e) != 0) {
                    section = Section::kFlats;
                } else if (wdir::IsPatchStartFlag(&e) != 0) {
                    section = Section::kPatches;
                } else if ((wdir::IsSpriteEndFlag(&e) != 0 && section == Section::kSprites) ||
                           (wdir::IsFlatEndFlag(&e) != 0 && section == Section::kFlats) ||
                           (wdir::IsPatchEndFlag(&e) != 0 && section == Section::kPatches)) {
                    // A numbered section's END (P1_END) inside the outer one leaves it open.
                    const bool numbered = name.size() >= 2 && name[1] >= '0' && name[1] <= '9';
                    section = numbered ? section : Section::kNone;
                }
                return start || end ? Kind::kMarker : Kind::kEmpty;
            }
            const auto b = bytes.Lump(e);
            if (section == Section::kSprites) {
                return Kind::kSprite;
            }
            if (section == Section::kFlats) {
                return Kind::kFlat;
            }
            if (section == Section::kPatches) {
                return Kind::kPatch;
            }
            if (b.empty()) {
                return Kind::kOther; // outside the file: nothing known
            }
            if (w == Word("PLAYPAL") && b.size() % 768 == 0) {
                return Kind::kPalette;
            } else if (w == Word("COLORMAP") && b.size() >= 256 && b.size() % 256 == 0) {
                return Kind::kColormap;
            } else if (w == Word("PNAMES")) {
                return Kind::kPnames;
            } else if (Prefix(w, 7) == Word("TEXTURE") && b.size() >= 4) {
                return Kind::kTexture;
            } else if ((w == Word("ENDOOM") || w == Word("ENDBOOM") || w == Word("ENDTEXT")) &&
                       b.size() == 4000) {
                return Kind::kEndoom;
            } else if (b.size() >= 8 && std::equal(b.begin(), b.begin() + 8, "#OPL_II#")) {
                return Kind::kInstruments;
            } else if (b.size() >= 4 && b[0] == 'F' && b[1] == 'O' && b[2] == 'N' &&
                       (b[3] == '1' || b[3] == '2')) {
                return Kind::kFont;
            } else if (IsMusic(b)) {
                return Kind::kMusic;
            } else if (IsDmxSound(b)) {
                return Kind::kSound;
            } else if (Prefix(w, 2) == Word("DP") && IsPcSound(b)) {
                return Kind::kPcSound;
            } else if (Prefix(w, 4) == Word("DEMO") && IsDemo(b)) {
                return Kind::kDemo;
            } else if (IsTextName(w) && IsText(b)) {
                return Kind::kText;
            } else if (LooksLikePicture(b)) {
                return std::binary_search(pnames.begin(), pnames.end(), w) ? Kind::kPatch
                                                                           : Kind::kPicture;
            } else if (b.size() <= 16 && AllZero(b)) {
                return Kind::kEmpty;
            } else if (IsText(b)) {
                return Kind::kText;
            } else if (IsDemo(b)) {
                return Kind::kDemo;
            }
            return Kind::kOther;
        };
        found(i, classify());
    }
}

} // namespace

std::vector<Kind> EntryKinds(const wdir::WadDir &dir, const WadBytes &bytes) {
    std::vector<Kind> kinds(static_cast<std::size_t>(dir.nentries), Kind::kOther);
    ForEachKind(dir, bytes, [&kinds](int i, Kind k) { kinds[static_cast<std::size_t>(i)] = k; });
    return kinds;
}

KindsFound KindsOf(const BlockSource &source, Crew &crew, const WadBytes &bytes) {
    KindsFound found;
    // FindMaps finds the same maps in these entries as in the whole directory, and the markers,
    // PNAMES and every lump with bytes are among them: the one pass over them gives each the
    // kind it has in the whole directory.
    MapEntries some = MapEntriesOf(source, crew, true);
    found.unread = some.unread;
    if (found.unread != 0) {
        return found;
    }
    ForEachKind(some.Dir(), bytes, [&](int i, Kind kind) {
        const std::uint32_t index = some.indexes[static_cast<std::size_t>(i)];
        if (index != MapEntries::kStandIn && kind != Kind::kEmpty) {
            found.listed.emplace_back(index, kind);
        }
    });
    return found;
}

int PrintKinds(const wdir::WadFile &file, const WadBytes &bytes) {
    const BlockSource source(file);
    Crew crew(Crew::WorkersFor(source.Entries()));
    const KindsFound found = KindsOf(source, crew, bytes);
    if (found.unread != 0) {
        return found.unread;
    }
    // " kind\n" for each kind, in 16-byte slots.
    LineTail tails[kKinds];
    for (int k = 0; k < kKinds; ++k) {
        tails[k].size = static_cast<std::size_t>(std::snprintf(
            tails[k].text, sizeof tails[k].text, " %s\n", KindWord(static_cast<Kind>(k))));
    }
    struct Lines {
        LineText text;
        long long counts[kKinds] = {};
    };
    long long counts[kKinds] = {};
    const auto &listed = found.listed;
    const int error = InOrder<Lines>(
        source, crew,
        [&](const Block &block, Lines &lines) {
            lines.text.Start(block.entries.size() * 48);
            std::fill(std::begin(lines.counts), std::end(lines.counts), 0);
            auto at = std::lower_bound(listed.begin(), listed.end(),
                                       std::pair<std::uint32_t, Kind>(block.first, Kind::kMap));
            IndexDigits index(block.first);
            std::uint32_t i = block.first;
            for (const wdir::DirEntry &e : block.entries) {
                Kind kind = Kind::kEmpty;
                if (at != listed.end() && at->first == i) {
                    kind = at->second;
                    ++at;
                }
                const int k = static_cast<int>(kind);
                ++lines.counts[k];
                lines.text.PutEntryLine(index, i, e.name, tails[k]);
                index.Next();
                ++i;
            }
        },
        [&](const Block &, const Lines &lines) {
            lines.text.WriteOut();
            for (int k = 0; k < kKinds; ++k) {
                counts[k] += lines.counts[k];
            }
        });
    // The counts by kind close the listing, each kind that occurs once.
    LineWriter out(512);
    out.Put("entries by kind:");
    out.EndLine();
    for (int k = 0; k < kKinds; ++k) {
        if (counts[k] != 0) {
            out.PutNumber(counts[k], 7);
            out.Put(' ');
            out.Put(KindWord(static_cast<Kind>(k)));
            out.EndLine();
        }
    }
    return error;
}

} // namespace wadinfo
