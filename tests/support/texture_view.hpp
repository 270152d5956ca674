// Reading texture lumps and WAD directories the plain way, for checking what mkgrimloft writes,
// and a tiny IWAD with texture lumps to merge and the textures and flats the board uses.
#pragma once

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "mkgrimloft/mkgrimloft.hpp"
#include "support/support.hpp"

namespace textureview {

using testsupport::Bytes;
using testsupport::GetLE16;
using testsupport::GetLE32;

inline std::string Name8(const Bytes &b, std::size_t at) {
    const char *p = reinterpret_cast<const char *>(b.data() + at);
    // There is no bounds check here: the caller must make sure that b holds eight bytes from at.
    return std::string(p, strnlen(p, 8));
}

struct WadLump {
    std::string name;
    Bytes data;
};
inline std::vector<WadLump> Lumps(const Bytes &wad) {
    std::vector<WadLump> out;
    // GetLE32 throws for a field outside the file, so a truncated header or directory entry ends
    // the reading with an exception.
    const std::int32_t count = GetLE32(wad, 4), dir = GetLE32(wad, 8);
    for (std::int32_t i = 0; i < count; ++i) {
        // An entry is 16 bytes: the offset, the length, then the name at 8.
        const std::size_t e = static_cast<std::size_t>(dir) + 16 * static_cast<std::size_t>(i);
        const std::size_t at = static_cast<std::size_t>(GetLE32(wad, e));
        const std::size_t len = static_cast<std::size_t>(GetLE32(wad, e + 4));
        if (at + len > wad.size()) {
            throw std::runtime_error("lump outside the file");
        }
        // Each lump's bytes are copied, so the result does not depend on wad staying alive.
        out.push_back({Name8(wad, e + 8), Bytes(wad.begin() + at, wad.begin() + at + len)});
    }
    return out;
}
inline const Bytes &LumpData(const std::vector<WadLump> &lumps, const std::string &name) {
    // The search runs from the end, so the last of several lumps with one name wins, as in an
    // engine. Case must match exactly. The reference points into lumps, which must outlive it.
    for (auto it = lumps.rbegin(); it != lumps.rend(); ++it) {
        if (it->name == name) {
            return it->data;
        }
    }
    throw std::runtime_error("no lump " + name);
}

// A texture with its patches named through PNAMES.
struct PatchRef {
    int x, y;
    std::string patch;
    bool operator==(const PatchRef &) const = default;
};
struct Texture {
    int width = 0, height = 0;
    std::vector<PatchRef> patches;
    bool operator==(const Texture &) const = default;
};
// Textures in lump order (name, texture); throws when the lumps do not parse.
inline std::vector<std::pair<std::string, Texture>> Textures(const Bytes &pnames,
                                                             const Bytes &texture1) {
    std::vector<std::string> names;
    for (std::int32_t i = 0; i < GetLE32(pnames, 0); ++i) {
        names.push_back(Name8(pnames, 4 + 8 * static_cast<std::size_t>(i)));
    }
    std::vector<std::pair<std::string, Texture>> out;
    for (std::int32_t i = 0; i < GetLE32(texture1, 0); ++i) {
        // Offsets count from the start of the lump and follow its 4-byte count, one every four
        // bytes.
        const auto at =
            static_cast<std::size_t>(GetLE32(texture1, 4 + 4 * static_cast<std::size_t>(i)));
        Texture t;
        t.width = GetLE16(texture1, at + 12);
        t.height = GetLE16(texture1, at + 14);
        for (int p = 0; p < GetLE16(texture1, at + 20); ++p) {
            const std::size_t pa = at + 22 + 10 * static_cast<std::size_t>(p);
            const int index = GetLE16(texture1, pa + 4);
            // With two names in PNAMES only 0 and 1 pass; the test for a negative index must come
            // before the cast to size_t below.
            if (index < 0 || index >= static_cast<int>(names.size())) {
                throw std::runtime_error("patch index outside PNAMES");
            }
            t.patches.push_back({GetLE16(texture1, pa), GetLE16(texture1, pa + 2),
                                 names[static_cast<std::size_t>(index)]});
        }
        out.emplace_back(Name8(texture1, at), t);
    }
    return out;
}

inline void PutName(Bytes &b, const std::string &name) {
    for (std::size_t i = 0; i < 8; ++i) {
        // A short name is padded with zeros to eight bytes, and a longer one is cut there.
        b.push_back(i < name.size() ? static_cast<std::uint8_t>(name[i]) : 0);
    }
}
inline void Put16(Bytes &b, int v) {
    // The low byte goes first, and the masks keep negative values in two's complement: -8 becomes
    // F8 FF.
    b.push_back(static_cast<std::uint8_t>(v & 0xFF));
    b.push_back(static_cast<std::uint8_t>((v >> 8) & 0xFF));
}
inline void Put32(Bytes &b, std::int32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, (v >> 16) & 0xFFFF);
}

struct TestTexture {
    std::string name;
    int width, height;
    std::vector<std::pair<int, int>> patches; // (x, PNAMES index), y is 8 * index
};
inline Bytes MakePnames(const std::vector<std::string> &names) {
    Bytes b;
    Put32(b, static_cast<std::int32_t>(names.size()));
    for (const std::string &n : names) {
        PutName(b, n);
    }
    return b;
}
inline Bytes MakeTexture1(const std::vector<TestTexture> &textures) {
    // The count and the offset table are reserved as zeros first, because each offset is known
    // only when its record is about to be appended.
    Bytes b(4 + 4 * textures.size(), 0);
    testsupport::PutLE32(b, 0, static_cast<std::int32_t>(textures.size()));
    for (std::size_t i = 0; i < textures.size(); ++i) {
        // The current size is where the next record will start. For kIwadTextures the table ends
        // at 16, so BRICK starts there; its 22 + 2 * 10 bytes put N3 at 58, and N3's 32 bytes put
        // PLAIN at 90.
        testsupport::PutLE32(b, 4 + 4 * i, static_cast<std::int32_t>(b.size()));
        const TestTexture &t = textures[i];
        PutName(b, t.name);
        Put32(b, 0);
        Put16(b, t.width);
        Put16(b, t.height);
        // These four bytes fill 16 to 19 of the record, which Textures skips; the patch count must
        // land at 20.
        Put32(b, 0);
        Put16(b, static_cast<int>(t.patches.size()));
        for (const auto &[x, index] : t.patches) {
            Put16(b, x);
            // BRICK's second patch, {64, 1}, is written with x 64, y 8 and index 1, so the y
            // offset also shows which patch a record came from.
            Put16(b, 8 * index);
            Put16(b, index);
            // The last two fields complete the 10-byte record; Textures steps over them.
            Put16(b, 1);
            Put16(b, 0);
        }
    }
    return b;
}

// The wall textures and the flats the built board's sidedefs and sectors name, each once, in
// the order they first appear; "-" and the board's own number textures left out.
struct BoardNames {
    std::vector<std::string> textures, flats;
};
inline BoardNames BoardResourceNames() {
    BoardNames out;
    const auto add = [](std::vector<std::string> &list, const std::string &name) {
        // The linear search keeps the order of first appearance, which a sorted set would lose.
        if (std::find(list.begin(), list.end(), name) == list.end()) {
            list.push_back(name);
        }
    };
    for (const mkgrimloft::Lump &l : mkgrimloft::MapLumps(mkgrimloft::BuildBoard())) {
        const Bytes d(l.data.begin(), l.data.end());
        if (l.name == "SIDEDEFS") {
            // A sidedef takes 30 bytes, with its upper, lower and middle texture names at 4, 12
            // and 20. The condition admits whole records only, so Name8 stays inside d.
            for (std::size_t at = 0; at + 30 <= d.size(); at += 30) {
                for (std::size_t field : {4, 12, 20}) {
                    const std::string name = Name8(d, at + field);
                    // Only N followed by a single digit counts as a number texture; a longer name
                    // that starts with N is kept.
                    const bool number = name.size() == 2 && name[0] == 'N' && std::isdigit(name[1]);
                    if (name != "-" && !number) {
                        add(out.textures, name);
                    }
                }
            }
        } else if (l.name == "SECTORS") {
            // A sector takes 26 bytes, with the floor flat at 4 and the ceiling flat at 12.
            for (std::size_t at = 0; at + 26 <= d.size(); at += 26) {
                add(out.flats, Name8(d, at + 4));
                add(out.flats, Name8(d, at + 12));
            }
        }
    }
    return out;
}

// An IWAD with two wall patches and three textures, one of them named like a board texture, in
// TEXTURE1; in TEXTURE2 (as the original Doom has one) every other wall texture the board
// uses, and the board's flats between F_START and F_END: all but the one named without.
inline const std::vector<std::string> kIwadPatches = {"WALL1", "WALL2"};
// N3 clashes with a board texture, so a merge has to drop it while BRICK and PLAIN keep their
// order and patches.
inline const std::vector<TestTexture> kIwadTextures = {
    {"BRICK", 128, 128, {{0, 0}, {64, 1}}},
    {"N3", 64, 64, {{0, 1}}},
    {"PLAIN", 64, 128, {{0, 1}}},
};
inline Bytes TinyIwad(const std::string &without = "") {
    const BoardNames board = BoardResourceNames();
    std::vector<TestTexture> walls;
    for (const std::string &name : board.textures) {
        // Leaving out one name gives an IWAD that lacks a single resource the board needs. The
        // same test below covers flats, so a name used as both disappears from both.
        if (name != without) {
            // Each wall is a plain 64 by 128 texture on WALL1, index 0 of kIwadPatches.
            walls.push_back({name, 64, 128, {{0, 0}}});
        }
    }
    std::vector<testsupport::TestLump> lumps = {{"PLAYPAL", Bytes(768, 0)},
                                                {"PNAMES", MakePnames(kIwadPatches)},
                                                {"TEXTURE1", MakeTexture1(kIwadTextures)},
                                                {"TEXTURE2", MakeTexture1(walls)},
                                                {"F_START", {}}};
    for (const std::string &name : board.flats) {
        if (name != without) {
            // A flat is 64 by 64 pixels of one byte each, hence 4096 bytes.
            lumps.push_back({name, Bytes(4096, 0)});
        }
    }
    // F_END must follow the last flat, since the two markers bound the range in which flats are
    // found.
    lumps.push_back({"F_END", {}});
    return testsupport::MakeWad(lumps, "IWAD");
}

} // namespace textureview
