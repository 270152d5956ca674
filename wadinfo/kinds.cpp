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
#include "wadinfo/inspect.hpp"
#include "wadinfo/lines.hpp"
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

std::vector<Kind> EntryKinds(const wdir::WadDir &dir, const WadBytes &bytes) {
    const int n = dir.nentries;
    std::vector<Kind> kinds(static_cast<std::size_t>(n), Kind::kOther);
    for (const MapSpan &m : FindMaps(dir)) {
        for (int i = m.marker; i < m.end; ++i) {
            kinds[static_cast<std::size_t>(i)] = Kind::kMap;
        }
    }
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
    for (int i = 0; i < n; ++i) {
        const wdir::DirEntry &e = dir.dirp[i];
        Kind &kind = kinds[static_cast<std::size_t>(i)];
        if (kind == Kind::kMap) {
            section = Section::kNone;
            continue;
        }
        if (e.length == 0 && !wdir::word::HasByte(subs::Load64(e.name), '_')) {
            kind = Kind::kEmpty; // no marker name holds no '_'
            continue;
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
            kind = start || end ? Kind::kMarker : Kind::kEmpty;
            continue;
        }
        const auto b = bytes.Lump(e);
        if (section == Section::kSprites) {
            kind = Kind::kSprite;
            continue;
        }
        if (section == Section::kFlats) {
            kind = Kind::kFlat;
            continue;
        }
        if (section == Section::kPatches) {
            kind = Kind::kPatch;
            continue;
        }
        if (b.empty()) {
            continue; // outside the file: nothing known
        }
        if (w == Word("PLAYPAL") && b.size() % 768 == 0) {
            kind = Kind::kPalette;
        } else if (w == Word("COLORMAP") && b.size() >= 256 && b.size() % 256 == 0) {
            kind = Kind::kColormap;
        } else if (w == Word("PNAMES")) {
            kind = Kind::kPnames;
        } else if (Prefix(w, 7) == Word("TEXTURE") && b.size() >= 4) {
            kind = Kind::kTexture;
        } else if ((w == Word("ENDOOM") || w == Word("ENDBOOM") || w == Word("ENDTEXT")) &&
                   b.size() == 4000) {
            kind = Kind::kEndoom;
        } else if (b.size() >= 8 && std::equal(b.begin(), b.begin() + 8, "#OPL_II#")) {
            kind = Kind::kInstruments;
        } else if (b.size() >= 4 && b[0] == 'F' && b[1] == 'O' && b[2] == 'N' &&
                   (b[3] == '1' || b[3] == '2')) {
            kind = Kind::kFont;
        } else if (IsMusic(b)) {
            kind = Kind::kMusic;
        } else if (IsDmxSound(b)) {
            kind = Kind::kSound;
        } else if (Prefix(w, 2) == Word("DP") && IsPcSound(b)) {
            kind = Kind::kPcSound;
        } else if (Prefix(w, 4) == Word("DEMO") && IsDemo(b)) {
            kind = Kind::kDemo;
        } else if (IsTextName(w) && IsText(b)) {
            kind = Kind::kText;
        } else if (LooksLikePicture(b)) {
            kind =
                std::binary_search(pnames.begin(), pnames.end(), w) ? Kind::kPatch : Kind::kPicture;
        } else if (b.size() <= 16 && AllZero(b)) {
            kind = Kind::kEmpty;
        } else if (IsText(b)) {
            kind = Kind::kText;
        } else if (IsDemo(b)) {
            kind = Kind::kDemo;
        }
    }
    return kinds;
}

int PrintKinds(const wdir::WadDir &dir, const WadBytes &bytes) {
    const std::vector<Kind> kinds = EntryKinds(dir, bytes);
    long long counts[kKinds] = {};
    // " kind\n" for each kind, in 16-byte slots.
    struct Tail {
        char text[16];
        std::size_t size;
    } tails[kKinds] = {};
    for (int k = 0; k < kKinds; ++k) {
        tails[k].size = static_cast<std::size_t>(std::snprintf(
            tails[k].text, sizeof tails[k].text, " %s\n", KindWord(static_cast<Kind>(k))));
    }
    LineWriter out;
    IndexDigits index;
    for (int i = 0; i < dir.nentries; ++i, index.Next()) {
        const int k = static_cast<int>(kinds[static_cast<std::size_t>(i)]);
        ++counts[k];
        if (i < 100000000) {
            out.PutIndex(index, 5);
        } else {
            out.PutNumber(i, 5);
        }
        out.Put(' ');
        out.PutName8(dir.dirp[i].name);
        out.Put16(tails[k].text, tails[k].size);
        out.EndLine(false);
    }
    // The counts by kind close the listing, each kind that occurs once.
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
    return 0;
}

} // namespace wadinfo
