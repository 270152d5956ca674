// The board's name in engines (text lumps and the intermission's graphic), its par time, and the
// game its IWAD is for.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "global/global.hpp"
#include "mkgrimloft/mkgrimloft.hpp"
#include "randomizer/board_format.hpp"
#include "subs/assert.hpp"
#include "subs/options.hpp"
#include "subs/pictures.hpp"
#include "wdir/lookup.hpp"
#include "wdir/records.hpp"
#include "wdir/wadfile.hpp"

namespace mkgrimloft {

namespace {

std::vector<std::uint8_t> Text(const std::string &s) { return {s.begin(), s.end()}; }

// The engine tests' wins take about 15 seconds a safe vault; par is that for the default deal.
constexpr int kParSeconds = (randomizer::kFieldSquares - randomizer::kDefaultCybers) * 15;

} // namespace

int IsDoom1Iwad(const wdir::WadFile &file) {
    // A directory of more entries than any game has is not looked at.
    if (file.Header().numentries > 65536) {
        return 0;
    }
    const wdir::WadDir *dir = file.Dir().Record();
    return wdir::IsIn("E1M1", dir) >= 0 && wdir::IsIn("MAP01", dir) < 0 ? 1 : 0;
}

std::string LevelNamePicture(subs::IwadGame game) {
    return game == subs::kDoom1Iwad ? "WILV00" : "CWILV00";
}

std::vector<Lump> LevelNameLumps(subs::IwadGame game) {
    const bool doom1 = game == subs::kDoom1Iwad;
    const std::string marker = subs::FirstMapOf(game);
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
                                     .append("\"\n    label = clear\n    levelpic = \"")
                                     .append(LevelNamePicture(game))
                                     .append("\"\n    partime = ")
                                     .append(std::to_string(kParSeconds))
                                     .append("\n    music = \"")
                                     .append(doom1 ? "D_E1M8" : "D_STALKS")
                                     .append("\"\n}\n");
    // The intermission shows the level's name as a graphic of this name, in the engines that
    // read no UMAPINFO too; it is drawn on the screen's background, so the letters alone.
    std::vector<std::uint8_t> picture = subs::DrawText(
        name, global::BigData, std::span<const std::int32_t>(global::yellowidx, 16), 1);
    if (picture.empty()) {
        subs::AssertFail("mkgrimloft", __LINE__, "the level's name draws in the big font");
    }
    return {{"DEHACKED", Text(dehacked)},
            {"UMAPINFO", Text(umapinfo)},
            {LevelNamePicture(game), std::move(picture)}};
}

} // namespace mkgrimloft
