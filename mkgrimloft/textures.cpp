// The board's number textures and the texture lumps that carry them next to the IWAD's.
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "global/global.hpp"
#include "mkgrimloft/mkgrimloft.hpp"
#include "subs/assert.hpp"
#include "subs/bytes.hpp"
#include "subs/maprecords.hpp"
#include "subs/options.hpp"
#include "wdir/lookup.hpp"
#include "wdir/records.hpp"
#include "wdir/wadfile.hpp"

namespace mkgrimloft {

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::size_t kTextureHeader = 22; // name, masked, width, height, columns, patch count
constexpr std::size_t kTexturePatch = 10;  // x, y, patch, two unused words

// A name as the engine compares names: its first 8 characters, upper-cased.
std::string UpperName(const std::string &name) {
    std::string upper = name.substr(0, std::min<std::size_t>(name.size(), 8));
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::toupper(ch)); });
    return upper;
}

// An 8-byte name field upper-cased, so names compare as the engine compares them.
std::string NameAt(const Bytes &b, std::size_t at) { return UpperName(subs::LoadName(b, at)); }

// Walks a directory in order: the lumps with bytes between the flat markers (F_START or
// FF_START to F_END or FF_END) are flats; the inner markers such as F1_START are empty.
void CollectFlat(const std::string &name, std::uint64_t length, bool &inFlats,
                 std::vector<std::string> &flats) {
    if (name == "F_START" || name == "FF_START") {
        inFlats = true;
    } else if (name == "F_END" || name == "FF_END") {
        inFlats = false;
    } else if (inFlats && length > 0) {
        flats.push_back(name);
    }
}

// The colour of each count: 1 blue, 2 green, 3 red, as players of the game know them; 0 and the
// rare high counts in white, which reads best on the dark plate.
const std::int32_t *NumberRamp(int n) {
    static constexpr std::int32_t kRed[16] = {176, 177, 178, 179, 180, 181, 182, 183,
                                              184, 185, 186, 187, 188, 189, 190, 191};
    static constexpr std::int32_t kOrange[16] = {208, 209, 210, 211, 212, 213, 214, 215,
                                                 216, 217, 218, 219, 220, 221, 222, 223};
    switch (n) {
    case 1:
        return global::blueidx;
    case 2:
        return global::greenidx;
    case 3:
        return kRed; // the font's own shades are the palette's reds
    case 4:
        return global::yellowidx;
    case 5:
        return kOrange;
    default:
        return global::whiteidx;
    }
}

// What a failed read of f says: the system's reason, or that the file ended first.
std::string CannotRead(std::FILE *f) {
    return std::string("cannot read: ")
        .append(std::ferror(f) ? std::strerror(errno) : "the file ends early");
}

// Reads length bytes at offset; false when they cannot all be read.
bool ReadAt(std::FILE *f, std::uint64_t offset, std::uint64_t length, Bytes &out) {
    out.assign(static_cast<std::size_t>(length), 0);
    return fseeko(f, static_cast<off_t>(offset), SEEK_SET) == 0 &&
           (length == 0 || std::fread(out.data(), 1, out.size(), f) == out.size());
}

// An entry's name as a string, without the NUL padding; ReadDir has upper-cased it.
std::string EntryName(const wdir::DirEntry &de) {
    return std::string(de.name, strnlen(de.name, sizeof de.name));
}

// The last entry of name, the one the engine uses; -1 when there is none.
int LastEntry(const char *name, const wdir::WadDir &dir) {
    int last = -1;
    for (int i = wdir::IsIn(name, &dir); i >= 0; i = wdir::IsAfter(i + 1, name, &dir)) {
        last = i;
    }
    return last;
}

// Checks a PNAMES lump; gives its name count or -1.
long CheckPnames(const Bytes &p) {
    if (p.size() < 4) {
        return -1;
    }
    const std::uint64_t count = subs::LoadU32(p, 0);
    return count > 0x7FFFFFFF || 4 + 8 * count > p.size() ? -1 : static_cast<long>(count);
}

// Where each texture of a TEXTURE1 lump starts and ends.
struct TextureSpan {
    std::size_t begin, end;
};
// What is wrong with a TEXTURE1 (or TEXTURE2) lump whose patches must name one of npnames
// entries, or nullptr when it parses, its records then in spans. Records that overlap or repeat
// are refused before any patch is looked at: an offset table that points many times at one huge
// record would otherwise cost its size once per offset, in time here and in memory in the merge.
const char *ParseTexture1(const Bytes &t, long npnames, std::vector<TextureSpan> &spans) {
    static constexpr char kOutside[] = "a texture lies outside it or names a patch PNAMES lacks";
    spans.clear();
    if (t.size() < 4) {
        return kOutside;
    }
    const std::uint64_t count = subs::LoadU32(t, 0);
    if (4 + 4 * count > t.size()) {
        return kOutside;
    }
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::uint64_t at = subs::LoadU32(t, static_cast<std::size_t>(4 + 4 * i));
        if (at + kTextureHeader > t.size()) {
            return kOutside;
        }
        const std::int16_t patches = subs::Load16(t, static_cast<std::size_t>(at + 20));
        const std::uint64_t end = at + kTextureHeader + kTexturePatch * std::max<int>(patches, 0);
        if (patches < 0 || end > t.size()) {
            return kOutside;
        }
        spans.push_back({static_cast<std::size_t>(at), static_cast<std::size_t>(end)});
    }
    std::vector<TextureSpan> sorted = spans;
    std::sort(sorted.begin(), sorted.end(),
              [](const TextureSpan &a, const TextureSpan &b) { return a.begin < b.begin; });
    for (std::size_t i = 1; i < sorted.size(); ++i) {
        if (sorted[i].begin < sorted[i - 1].end) {
            spans.clear();
            return "two of its textures share bytes (a record listed twice, or records that "
                   "overlap)";
        }
    }
    // The records are apart now, so this walks each byte of the lump at most once.
    for (const TextureSpan &s : spans) {
        const std::int16_t patches = subs::Load16(t, s.begin + 20);
        for (int p = 0; p < patches; ++p) {
            const std::int16_t index =
                subs::Load16(t, s.begin + kTextureHeader + kTexturePatch * p + 4);
            if (index < 0 || index >= npnames) {
                spans.clear();
                return kOutside;
            }
        }
    }
    return nullptr;
}

} // namespace

std::vector<Lump> NumberPatches() {
    std::vector<Lump> out;
    for (int n = 0; n < kNumberTextures; ++n) {
        const std::string digit = std::to_string(n);
        out.push_back({std::string("GLNUM").append(digit),
                       NumberPatch(digit, std::span<const std::int32_t>(NumberRamp(n), 16))});
        if (out.back().data.empty()) {
            subs::AssertFail("mkgrimloft", __LINE__, "a number patch for every count");
        }
    }
    return out;
}

std::vector<Lump> BoardPatches() {
    std::vector<Lump> out = NumberPatches();
    const std::vector<Lump> sign = SignPatches();
    out.insert(out.end(), sign.begin(), sign.end());
    const std::vector<Lump> counts = CountPatches();
    out.insert(out.end(), counts.begin(), counts.end());
    return out;
}

subs::Problem OpenIwad(const std::string &path, wdir::WadFile &file) {
    subs::Problem opened = file.Open(path, wdir::OpenMode::kRead);
    // A file that is no regular file, or cannot be read, is a file error like any other; one
    // that cannot be opened or is no WAD is an IWAD that cannot be used.
    if (opened.status != subs::kExitOk && file.Failure() == wdir::OpenFailure::kOpen) {
        opened.status = kExitIwadUnusable;
    }
    return opened;
}

subs::Problem ReadTextureLumps(const std::string &path, TextureLumps &out, IwadNames *names) {
    wdir::WadFile file;
    if (subs::Problem opened = OpenIwad(path, file); opened.status != subs::kExitOk) {
        return opened;
    }
    return ReadTextureLumps(file, out, names);
}

subs::Problem ReadTextureLumps(const wdir::WadFile &file, TextureLumps &out, IwadNames *names) {
    const std::string &path = file.Path();
    const auto refuse = [&](const std::string &what) {
        return subs::Problem{kExitIwadUnusable, std::string(path).append(": ").append(what)};
    };
    std::FILE *const f = file.Stream();
    const auto size = static_cast<std::uint64_t>(file.Size());
    const wdir::WadHeader &header = file.Header();
    if (std::memcmp(header.magic, "IWAD", 4) != 0 && std::memcmp(header.magic, "PWAD", 4) != 0) {
        return refuse("is not a WAD file");
    }
    const wdir::WadDir &dir = *file.Dir().Record();
    // An empty directory must begin inside the file too.
    if (static_cast<std::uint32_t>(header.diroffset) > size) {
        return refuse("directory runs past the end of the file");
    }
    const int pnames = LastEntry("PNAMES", dir), texture1 = LastEntry("TEXTURE1", dir);
    const int texture2 = LastEntry("TEXTURE2", dir);
    std::vector<std::string> flats;
    bool inFlats = false;
    for (int i = 0; i < dir.nentries; ++i) {
        CollectFlat(EntryName(dir.dirp[i]), static_cast<std::uint32_t>(dir.dirp[i].length), inFlats,
                    flats);
    }
    if (pnames < 0 || texture1 < 0) {
        return refuse(pnames < 0 ? "has no PNAMES lump" : "has no TEXTURE1 lump");
    }
    TextureLumps read;
    Bytes second;
    for (auto [entry, bytes] :
         {std::pair{pnames, &read.pnames}, {texture1, &read.texture1}, {texture2, &second}}) {
        if (entry < 0) {
            continue;
        }
        // Offsets and lengths are unsigned 32-bit in the file.
        const std::uint64_t at = static_cast<std::uint32_t>(dir.dirp[entry].offset);
        const std::uint64_t length = static_cast<std::uint32_t>(dir.dirp[entry].length);
        if (at + length > size) {
            return refuse(std::string(entry == pnames     ? "PNAMES"
                                      : entry == texture1 ? "TEXTURE1"
                                                          : "TEXTURE2")
                              .append(" lies outside the file"));
        }
        if (!ReadAt(f, at, length, *bytes)) {
            return refuse(CannotRead(f));
        }
    }
    const long npnames = CheckPnames(read.pnames);
    std::vector<TextureSpan> spans, spans2;
    if (npnames < 0) {
        return refuse("PNAMES is damaged: its count runs past its end");
    }
    // Textures number their patches in 16 bits, and the board's come after the IWAD's.
    if (npnames > 0x8000 - kBoardPatches) {
        return refuse(std::string("PNAMES holds ")
                          .append(std::to_string(npnames))
                          .append(" names, too many for the board's ")
                          .append(std::to_string(kBoardPatches))
                          .append(" patches to be numbered after them below 32768"));
    }
    if (const char *why = ParseTexture1(read.texture1, npnames, spans); why != nullptr) {
        return refuse(std::string("TEXTURE1 is damaged: ").append(why));
    }
    if (const char *why = texture2 >= 0 ? ParseTexture1(second, npnames, spans2) : nullptr;
        why != nullptr) {
        return refuse(std::string("TEXTURE2 is damaged: ").append(why));
    }
    if (names != nullptr) {
        names->textures.clear();
        for (const TextureSpan &s : spans) {
            names->textures.push_back(NameAt(read.texture1, s.begin));
        }
        for (const TextureSpan &s : spans2) {
            names->textures.push_back(NameAt(second, s.begin));
        }
        names->flats = std::move(flats);
    }
    out = std::move(read);
    return {};
}

subs::Problem MissingResource(const std::vector<Lump> &board, const IwadNames &iwad,
                              const std::string &iwadPath) {
    // Engines stop on the first texture or flat they cannot find, so a board played with this
    // IWAD would not start.
    const auto refuse = [&](const std::string &what) {
        return subs::Problem{kExitIwadUnusable,
                             std::string(iwadPath)
                                 .append(": has no ")
                                 .append(what)
                                 .append(", which the board uses; give an IWAD that has it with "
                                         "-iwad FILE. Nothing is written")};
    };
    std::set<std::string> textures(iwad.textures.begin(), iwad.textures.end());
    std::set<std::string> flats(iwad.flats.begin(), iwad.flats.end());
    const Bytes *sidedefs = nullptr, *sectors = nullptr;
    bool inFlats = false;
    std::vector<std::string> own;
    for (const Lump &l : board) {
        const std::string name = UpperName(l.name);
        // The level's own lumps come first; a later lump of the name is not the level's.
        if (name == "SIDEDEFS" && sidedefs == nullptr) {
            sidedefs = &l.data;
        } else if (name == "SECTORS" && sectors == nullptr) {
            sectors = &l.data;
        } else if (name == "TEXTURE1" || name == "TEXTURE2") {
            std::vector<TextureSpan> spans;
            // Patch numbers are 16-bit: 0 to 32767 may all name a patch.
            if (ParseTexture1(l.data, 0x8000, spans) == nullptr) {
                for (const TextureSpan &s : spans) {
                    textures.insert(NameAt(l.data, s.begin));
                }
            }
        }
        CollectFlat(name, l.data.size(), inFlats, own);
    }
    flats.insert(own.begin(), own.end());
    // "-" (or any name starting with it) is the engine's "no texture".
    if (sidedefs != nullptr) {
        for (std::size_t at = 0; at + subs::kSidedefSize <= sidedefs->size();
             at += subs::kSidedefSize) {
            for (std::size_t field :
                 {subs::kSidedefUpperTex, subs::kSidedefLowerTex, subs::kSidedefMiddleTex}) {
                const std::string name = NameAt(*sidedefs, at + field);
                if ((name.empty() || name[0] != '-') && textures.count(name) == 0) {
                    return refuse("texture " + name);
                }
            }
        }
    }
    if (sectors != nullptr) {
        for (std::size_t at = 0; at + subs::kSectorSize <= sectors->size();
             at += subs::kSectorSize) {
            for (std::size_t field : {subs::kSectorFloorFlat, subs::kSectorCeilingFlat}) {
                const std::string name = NameAt(*sectors, at + field);
                if (flats.count(name) == 0) {
                    return refuse("flat " + name);
                }
            }
        }
    }
    return {};
}

TextureLumps MergeTextures(const TextureLumps &base, const std::vector<Lump> &patches) {
    const long npnames = base.pnames.empty() ? 0 : CheckPnames(base.pnames);
    std::vector<TextureSpan> spans;
    if (npnames < 0 ||
        (!base.texture1.empty() && ParseTexture1(base.texture1, npnames, spans) != nullptr)) {
        subs::AssertFail("mkgrimloft", __LINE__, "texture lumps that parse");
    }

    TextureLumps out;
    std::vector<std::string> names;
    for (long i = 0; i < npnames; ++i) {
        names.push_back(NameAt(base.pnames, static_cast<std::size_t>(4 + 8 * i)));
    }
    std::vector<int> patchIndex;
    for (const Lump &p : patches) {
        const std::string upper = UpperName(p.name);
        const auto found = std::find(names.begin(), names.end(), upper);
        patchIndex.push_back(static_cast<int>(found - names.begin()));
        if (found == names.end()) {
            names.push_back(upper);
        }
    }
    // The base names stay as stored, byte for byte; only new ones are appended.
    subs::Append32(out.pnames, static_cast<std::uint32_t>(names.size()));
    out.pnames.insert(out.pnames.end(), base.pnames.begin() + (npnames > 0 ? 4 : 0),
                      base.pnames.begin() + (npnames > 0 ? 4 + 8 * npnames : 0));
    for (std::size_t i = static_cast<std::size_t>(npnames); i < names.size(); ++i) {
        subs::AppendName(out.pnames, names[i]);
    }

    // Each patch is one texture: the number patches "GLNUMn" make "Nn", the others keep the
    // patch's name.
    std::vector<std::string> ours;
    for (const Lump &p : patches) {
        const std::string digit = p.name.substr(std::min<std::size_t>(p.name.size(), 5));
        ours.push_back(p.name.rfind("GLNUM", 0) == 0 ? std::string("N").append(digit) : p.name);
    }
    const auto isOurs = [&](const TextureSpan &s) {
        return std::find(ours.begin(), ours.end(), NameAt(base.texture1, s.begin)) != ours.end();
    };
    std::vector<TextureSpan> kept;
    std::copy_if(spans.begin(), spans.end(), std::back_inserter(kept),
                 [&](const TextureSpan &s) { return !isOurs(s); });
    // Engines never draw texture 0: it stands for "no texture". The base's first texture keeps
    // that place; where the base has none to keep there, a placeholder takes it, so that no
    // texture a wall shows ends up first.
    const bool placeholder = spans.empty() || isOurs(spans[0]);
    const std::size_t count = (placeholder ? 1 : 0) + kept.size() + ours.size();
    subs::Append32(out.texture1, static_cast<std::uint32_t>(count));
    out.texture1.resize(4 + 4 * count, 0);
    std::size_t slot = 0;
    // One texture as large as the picture of patch n, drawn from that one whole patch.
    const auto putPatchTexture = [&](const std::string &name, std::size_t n) {
        subs::Store32(out.texture1, 4 + 4 * slot++,
                      static_cast<std::uint32_t>(out.texture1.size()));
        subs::AppendName(out.texture1, name);
        subs::Append32(out.texture1, 0); // not masked: the patch is opaque
        subs::Append16(out.texture1, subs::LoadU16(patches[n].data, 0));
        subs::Append16(out.texture1, subs::LoadU16(patches[n].data, 2));
        subs::Append32(out.texture1, 0); // column directory, unused by engines
        subs::Append16(out.texture1, 1);
        subs::Append16(out.texture1, 0);
        subs::Append16(out.texture1, 0);
        subs::Append16(out.texture1, static_cast<std::uint16_t>(patchIndex[n]));
        subs::Append16(out.texture1, 1); // step direction and colour map: unused, 1 and 0 by custom
        subs::Append16(out.texture1, 0);
    };
    if (placeholder) {
        putPatchTexture("GLNULL", 0);
    }
    for (const TextureSpan &s : kept) {
        subs::Store32(out.texture1, 4 + 4 * slot++,
                      static_cast<std::uint32_t>(out.texture1.size()));
        out.texture1.insert(out.texture1.end(), base.texture1.begin() + s.begin,
                            base.texture1.begin() + s.end);
    }
    for (std::size_t n = 0; n < patches.size(); ++n) {
        putPatchTexture(ours[n], n);
    }
    return out;
}

std::vector<Lump> TextureSection(const TextureLumps &merged, const std::vector<Lump> &patches) {
    std::vector<Lump> out{{"P_START", {}}};
    out.insert(out.end(), patches.begin(), patches.end());
    out.push_back({"P_END", {}});
    out.push_back({"PNAMES", merged.pnames});
    out.push_back({"TEXTURE1", merged.texture1});
    return out;
}

} // namespace mkgrimloft
