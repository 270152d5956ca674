// The strict texture-lump reader and the board texture check: every number is bounds-checked in
// 64 bits before it is used, written apart from the builder's own parser so they cannot share a
// mistake.
#include "support/texture_check.hpp"

#include <cctype>
#include <cstring>
#include <stdexcept>

namespace testsupport {

namespace {

// A malformed lump or file; the message says where.
struct Malformed : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A view of bytes whose every read is checked against its end.
struct Reader {
    const std::uint8_t *data;
    std::uint64_t size;
    const char *what;

    // The test subtracts instead of adding at and length, so no pair of 64-bit values can wrap
    // round and slip through. With size 100, at 98 and length 4, two bytes are left and it throws;
    // at 100 with length 0 passes.
    void Need(std::uint64_t at, std::uint64_t length, const std::string &field) const {
        if (at > size || length > size - at) {
            throw Malformed(std::string(what) + ": " + field + " at " + std::to_string(at) +
                            " runs past the end (" + std::to_string(size) + " bytes)");
        }
    }
    // Each byte is widened to unsigned before its shift, since a top byte of 0x80 or more shifted
    // by 24 as an int would reach the sign bit.
    std::uint32_t U32(std::uint64_t at, const std::string &field) const {
        Need(at, 4, field);
        const std::uint8_t *p = data + at;
        return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
               std::uint32_t{p[3]} << 24;
    }
    // The 16-bit cast brings the sign back: bytes FF FF join to 65535 and come out as -1, which is
    // how a negative patch count or index shows itself to ReadTextures.
    int S16(std::uint64_t at, const std::string &field) const {
        Need(at, 2, field);
        const std::uint8_t *p = data + at;
        return static_cast<std::int16_t>(static_cast<std::uint16_t>(p[0] | p[1] << 8));
    }
    // All eight bytes must be there even when the name is shorter. strnlen stops at eight because
    // a name that fills the field has no NUL after it.
    std::string Name(std::uint64_t at, const std::string &field) const {
        Need(at, 8, field);
        const char *p = reinterpret_cast<const char *>(data + at);
        return std::string(p, strnlen(p, 8));
    }
};

std::string Upper(std::string s) {
    for (char &ch : s) {
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    }
    return s;
}

// A directory record as stored. Its range is not checked against the file until Lump picks the
// entry, so a bad range in an entry nobody asks for does not fail the read.
struct Entry {
    std::string name;
    std::uint64_t at, length;
};

std::vector<Entry> Directory(const Bytes &wad) {
    const Reader file{wad.data(), wad.size(), "the WAD"};
    file.Need(0, 12, "the header");
    if (std::memcmp(wad.data(), "IWAD", 4) != 0 && std::memcmp(wad.data(), "PWAD", 4) != 0) {
        throw Malformed("the WAD: no IWAD or PWAD magic");
    }
    const std::uint64_t count = file.U32(4, "the entry count");
    const std::uint64_t dir = file.U32(8, "the directory offset");
    // A 32-bit count times 16 stays below 2^36, so the product cannot wrap. A count of 3 at offset
    // 100 needs bytes 100 to 147, and a count too large for the file stops here before any entry
    // is stored.
    file.Need(dir, 16 * count, "the directory");
    std::vector<Entry> entries;
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::uint64_t e = dir + 16 * i;
        const std::string field = "entry " + std::to_string(i);
        // A record holds the offset, then the length, then the name at byte 8. Entries keep their
        // file order, which both the search from the end in Lump and the walk between the patch
        // markers depend on.
        Entry entry{file.Name(e + 8, field), file.U32(e, field), file.U32(e + 4, field)};
        entries.push_back(entry);
    }
    return entries;
}

// The last entry whose name is name, without regard to case; throws when there is none or it
// lies outside the file.
Reader Lump(const Bytes &wad, const std::vector<Entry> &entries, const char *name) {
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        // Only the stored name is folded, so callers must pass name in upper case.
        if (Upper(it->name) == name) {
            Reader{wad.data(), wad.size(), "the WAD"}.Need(it->at, it->length, name);
            // The view borrows the bytes of wad and the pointer name, so both must outlive it.
            // Offsets read through it count from the start of the lump.
            return Reader{wad.data() + it->at, it->length, name};
        }
    }
    throw Malformed(std::string("no ") + name + " lump");
}

// The textures of a TEXTURE1 or TEXTURE2 lump, each patch named through pnames.
std::vector<TextureDef> ReadTextures(const Reader &lump, const std::vector<std::string> &pnames) {
    std::vector<TextureDef> textures;
    const std::uint64_t ntextures = lump.U32(0, "the count");
    lump.Need(4, 4 * ntextures, "the offsets");
    for (std::uint64_t i = 0; i < ntextures; ++i) {
        const std::string field = "texture " + std::to_string(i);
        // The offset counts from the start of the lump. It is held in 64 bits, so adding field
        // positions to it below cannot wrap before Need sees the sum.
        const std::uint64_t at = lump.U32(4 + 4 * i, field + " offset");
        TextureDef t;
        t.name = lump.Name(at, field + " name");
        t.masked = static_cast<std::int32_t>(lump.U32(at + 8, field + " masked"));
        t.width = lump.S16(at + 12, field + " width");
        t.height = lump.S16(at + 14, field + " height");
        const int count = lump.S16(at + 20, field + " patch count");
        // Without this a negative count would just skip the loop and pass as a texture without
        // patches.
        if (count < 0) {
            throw Malformed(std::string(lump.what) + ": " + field + " has a negative patch count");
        }
        for (int p = 0; p < count; ++p) {
            // Patch records of 10 bytes follow the 22-byte texture head, so patch 2 starts at at +
            // 42. The whole record must fit, though only its first six bytes are used: x, y and
            // the index into pnames.
            const std::uint64_t pa = at + 22 + 10 * static_cast<std::uint64_t>(p);
            const std::string pf = field + " patch " + std::to_string(p);
            lump.Need(pa, 10, pf);
            const int index = lump.S16(pa + 4, pf);
            if (index < 0 || static_cast<std::size_t>(index) >= pnames.size()) {
                throw Malformed(std::string(lump.what) + ": " + pf + " names patch " +
                                std::to_string(index) + " of " + std::to_string(pnames.size()));
            }
            t.patches.push_back({lump.S16(pa, pf), lump.S16(pa + 2, pf),
                                 Upper(pnames[static_cast<std::size_t>(index)])});
        }
        textures.push_back(std::move(t));
    }
    return textures;
}

bool HasLump(const std::vector<Entry> &entries, const char *name) {
    for (const Entry &e : entries) {
        if (Upper(e.name) == name) {
            return true;
        }
    }
    return false;
}

// PNAMES comes first because the textures turn their patch indices into names through it. A
// missing PNAMES or TEXTURE1 throws in Lump, so TEXTURE2, which may be absent, is looked for
// before it is read.
TextureSet ReadSet(const Bytes &wad) {
    const std::vector<Entry> entries = Directory(wad);
    const Reader pnames = Lump(wad, entries, "PNAMES");
    TextureSet set;
    const std::uint64_t npnames = pnames.U32(0, "the count");
    pnames.Need(4, 8 * npnames, "the names");
    for (std::uint64_t i = 0; i < npnames; ++i) {
        set.pnames.push_back(pnames.Name(4 + 8 * i, "name " + std::to_string(i)));
    }
    set.textures = ReadTextures(Lump(wad, entries, "TEXTURE1"), set.pnames);
    if (HasLump(entries, "TEXTURE2")) {
        set.textures2 = ReadTextures(Lump(wad, entries, "TEXTURE2"), set.pnames);
    }
    return set;
}

// The board's own textures: "N0" to "N9" on patches "GLNUM0" to "GLNUM9", 64 by 128, the rules
// sign's two panels, each the texture of its own 256 by 128 patch, and the count panel's
// "GLCNT1" to "GLCNT35", 128 by 64 on patches of their names.
struct OwnTexture {
    std::string name, patch;
    int width, height;
};
// The order counts, since CheckBoardTextures compares by position: 10 digits, 2 sign panels and 35
// counts, 47 in all.
std::vector<OwnTexture> OwnTextures() {
    std::vector<OwnTexture> out;
    for (int n = 0; n < 10; ++n) {
        out.push_back({"N" + std::to_string(n), "GLNUM" + std::to_string(n), 64, 128});
    }
    for (const char *panel : {"GLRULES1", "GLRULES2"}) {
        out.push_back({panel, panel, 256, 128});
    }
    for (int n = 1; n <= 35; ++n) {
        const std::string count = "GLCNT" + std::to_string(n);
        out.push_back({count, count, 128, 64});
    }
    return out;
}

bool IsBoardTexture(const std::string &name) {
    const std::string n = Upper(name);
    for (const OwnTexture &t : OwnTextures()) {
        if (n == t.name) {
            return true;
        }
    }
    return false;
}

} // namespace

std::string ReadTextureSet(const Bytes &wad, TextureSet &out) {
    try {
        // The assignment happens only once ReadSet has returned, so a malformed WAD leaves out as
        // it was.
        out = ReadSet(wad);
        return "";
    } catch (const Malformed &e) {
        return e.what();
    }
}

std::vector<std::string> CheckBoardTextures(const Bytes &board, const TextureSet *iwad) {
    std::vector<std::string> problems;
    TextureSet merged;
    // Nothing below can be judged without a readable set, so this problem is given alone. Passing
    // it also means the board's directory has been read once without error, so reading it again
    // below does not throw Malformed.
    if (std::string error = ReadTextureSet(board, merged); !error.empty()) {
        return {"the board's texture lumps are malformed: " + error};
    }
    std::vector<TextureDef> expected;
    if (iwad != nullptr) {
        for (const TextureDef &t : iwad->textures) {
            // An IWAD texture named like one of the board's is left out here, because the board's
            // own definition is expected at the end instead.
            if (!IsBoardTexture(t.name)) {
                expected.push_back(t);
            }
        }
        if (merged.pnames.size() < iwad->pnames.size()) {
            problems.push_back("PNAMES lost names of the IWAD");
        } else {
            // The board may add names after the IWAD's, so only the shared front part is compared.
            // One inserted name would shift all that follow, hence the stop at the first
            // difference.
            for (std::size_t i = 0; i < iwad->pnames.size(); ++i) {
                if (merged.pnames[i] != iwad->pnames[i]) {
                    problems.push_back("PNAMES name " + std::to_string(i) + " moved");
                    break;
                }
            }
        }
    }
    for (const OwnTexture &t : OwnTextures()) {
        expected.push_back({t.name, 0, t.width, t.height, {{0, 0, t.patch}}});
    }
    // Engines never draw texture 0: it stands for "no texture". So the IWAD's first texture
    // stays there, and where the IWAD has none to keep, a placeholder the board never shows.
    const bool placeholder =
        iwad == nullptr || iwad->textures.empty() || IsBoardTexture(iwad->textures[0].name);
    // With no IWAD, 47 textures are expected plus the placeholder, so TEXTURE1 must hold 48 and
    // "N0" is compared with texture 1. With 100 IWAD textures, none named like the board's, skip
    // is 0 and the total is 147.
    const std::size_t skip = placeholder ? 1 : 0;
    if (!merged.textures.empty() && IsBoardTexture(merged.textures[0].name)) {
        problems.push_back("texture 0, which engines never draw, is the board's " +
                           merged.textures[0].name);
    }
    if (merged.textures.size() != expected.size() + skip) {
        problems.push_back("TEXTURE1 holds " + std::to_string(merged.textures.size()) +
                           " textures, " + std::to_string(expected.size() + skip) + " expected");
    }
    // Both bounds are needed because a wrong count is only reported above, not returned on. The
    // comparison covers name, masked, size and patches in order, with patches matched by name and
    // not by index.
    for (std::size_t i = 0; i < expected.size() && i + skip < merged.textures.size(); ++i) {
        const TextureDef &got = merged.textures[i + skip];
        if (!(got == expected[i])) {
            problems.push_back("texture " + std::to_string(i + skip) + " is " + got.name +
                               ", expected " + expected[i].name + " with its patches");
            break;
        }
    }
    // Every patch of the board's own textures is a patch lump of the board.
    const std::vector<Entry> entries = Directory(board);
    for (const OwnTexture &t : OwnTextures()) {
        const std::string &patch = t.patch;
        bool inside = false, found = false;
        for (const Entry &e : entries) {
            const std::string name = Upper(e.name);
            // The markers switch the state as the directory is walked in order, and it starts
            // afresh for each patch. With P_START, GLNUM0, P_END, GLNUM1, the first patch is found
            // and GLNUM1 is reported; an empty entry does not count as a patch either.
            inside = name == "P_START" ? true : name == "P_END" ? false : inside;
            found = found || (inside && name == patch && e.length > 0);
        }
        if (!found) {
            problems.push_back(patch + " is not a patch lump between P_START and P_END");
        }
    }
    return problems;
}

} // namespace testsupport
