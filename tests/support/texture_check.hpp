// An independent, strict reading of a WAD's texture lumps as an engine's loader walks them, and
// the check of a board's merged texture lumps against the IWAD they were merged from.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/support.hpp"

namespace testsupport {

struct TexturePatch {
    int x = 0, y = 0;
    std::string patch; // the PNAMES name it refers to, upper-cased as engines look lumps up
    bool operator==(const TexturePatch &) const = default;
};
struct TextureDef {
    std::string name; // up to 8 bytes, cut at the first NUL, as stored
    std::int32_t masked = 0;
    int width = 0, height = 0;
    std::vector<TexturePatch> patches;
    bool operator==(const TextureDef &) const = default;
};
struct TextureSet {
    std::vector<std::string> pnames;             // as stored, cut at the first NUL
    std::vector<TextureDef> textures, textures2; // TEXTURE1, and TEXTURE2 when there is one
};

// Reads the last PNAMES, TEXTURE1 and TEXTURE2 (names compared without regard to case; TEXTURE2
// may be missing) of wad, checking the header, the directory, every count, texture offset, patch
// record and patch index against the bytes that hold them. Gives "" and fills out, or what is
// malformed.
std::string ReadTextureSet(const Bytes &wad, TextureSet &out);

// Checks a board written over the IWAD whose textures are iwad (null for a board without one):
// its texture lumps are well formed; they hold every IWAD texture not named like one of the
// board's, in order and with its patches, then "N0" to "N9", each a 64 by 128 texture of one
// patch GLNUMn, the sign's "GLRULES1" and "GLRULES2", 256 by 128 on patches of their names, and
// the count panel's "GLCNT1" to "GLCNT35", 128 by 64 likewise, all of which lie between P_START
// and P_END; the IWAD's patch names keep their indices. Gives
// the problems found, empty when there are none.
std::vector<std::string> CheckBoardTextures(const Bytes &board, const TextureSet *iwad);

} // namespace testsupport
