// The board's name in engines and the game its IWAD is for.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "mkgrimloft/mkgrimloft.hpp"

namespace mkgrimloft {

namespace {

struct FileCloser {
    void operator()(std::FILE *f) const { std::fclose(f); }
};

std::uint32_t Get32(const std::uint8_t *b) {
    return static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
           static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
}

std::vector<std::uint8_t> Text(const std::string &s) { return {s.begin(), s.end()}; }

} // namespace

int IsDoom1Iwad(const std::string &path) {
    std::unique_ptr<std::FILE, FileCloser> f(std::fopen(path.c_str(), "rb"));
    std::uint8_t header[12];
    if (!f || std::fread(header, 1, 12, f.get()) != 12) {
        return 0;
    }
    const std::uint32_t count = Get32(header + 4), at = Get32(header + 8);
    // A directory of more entries than any game has is not read.
    if (count > 65536 || fseeko(f.get(), at, SEEK_SET) != 0) {
        return 0;
    }
    bool e1m1 = false, map01 = false;
    std::uint8_t entry[16];
    for (std::uint32_t i = 0; i < count && std::fread(entry, 1, 16, f.get()) == 16; ++i) {
        char name[9] = {};
        std::memcpy(name, entry + 8, 8);
        e1m1 = e1m1 || strcasecmp(name, "E1M1") == 0;
        map01 = map01 || strcasecmp(name, "MAP01") == 0;
    }
    return e1m1 && !map01 ? 1 : 0;
}

std::vector<Lump> LevelNameLumps(const std::string &marker) {
    const bool doom1 = marker == "E1M1";
    // Text replacements match the game's own string, which a port looks up by its original text
    // (so this also overrides an IWAD's own renaming); the new text fits in the old one's room.
    const std::string original = doom1 ? "E1M1: Hangar" : "level 1: entryway";
    const std::string name = "GRIMLOFT";
    const std::string dehacked = std::string("Patch File for DeHackEd v3.0\n\n")
                                     .append("Doom version = 19\nPatch format = 6\n\n")
                                     .append("Text ")
                                     .append(std::to_string(original.size()))
                                     .append(" ")
                                     .append(std::to_string(name.size()))
                                     .append("\n")
                                     .append(original)
                                     .append(name)
                                     .append("\n");
    const std::string umapinfo = std::string("MAP ")
                                     .append(marker)
                                     .append("\n{\n    levelname = \"")
                                     .append(name)
                                     .append("\"\n    label = clear\n    music = \"")
                                     .append(doom1 ? "D_E1M8" : "D_STALKS")
                                     .append("\"\n}\n");
    return {{"DEHACKED", Text(dehacked)}, {"UMAPINFO", Text(umapinfo)}};
}

} // namespace mkgrimloft
