// The board's name in engines and the game its IWAD is for.
#include <string>

#include "mkgrimloft/mkgrimloft.hpp"
#include "wdir/wadfile.hpp"
#include "wdir/wdir.hpp"

namespace mkgrimloft {

namespace {

std::vector<std::uint8_t> Text(const std::string &s) { return {s.begin(), s.end()}; }

} // namespace

int IsDoom1Iwad(const std::string &path) {
    wdir::WadFile file;
    // A directory of more entries than any game has is not looked at.
    if (file.Open(path, wdir::OpenMode::kRead).status != subs::kExitOk ||
        file.Header().numentries > 65536) {
        return 0;
    }
    const wdir::WadDir &dir = file.Dir();
    return wdir::IsIn("E1M1", &dir) >= 0 && wdir::IsIn("MAP01", &dir) < 0 ? 1 : 0;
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
