// make_fuzz_corpus CORPUS WORK: writes the seed inputs of each harness into CORPUS/<harness>
// and empties WORK/<harness>, where a bounded run puts what it finds, so every run starts
// from the same seeds. Boards come from the board builder, small WADs from the toolkit's writer.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "mkgrimloft/mkgrimloft.hpp"
#include "randomizer/randomizer.hpp"
#include "support/support.hpp"
#include "support/texture_view.hpp"
#include "wdir/writer.hpp"

namespace fs = std::filesystem;
using testsupport::Bytes;

namespace {

fs::path corpus;

void Seed(const std::string &harness, const std::string &name, const Bytes &bytes) {
    testsupport::WriteFile((corpus / harness / name).string(), bytes);
}

Bytes Board(const mkgrimloft::BoardOptions &options = {}, const std::string &marker = "MAP01") {
    return wdir::BuildWad(mkgrimloft::MapLumps(mkgrimloft::BuildBoard(options), marker));
}

// The ten lumps of a map with small records of each kind, far from being a board.
std::vector<wdir::Lump> TinyMap(const std::string &marker) {
    return {{marker, {}},
            {"THINGS", Bytes(20, 1)},
            {"LINEDEFS", Bytes(28, 0)},
            {"SIDEDEFS", Bytes(60, 0)},
            {"VERTEXES", Bytes(8, 0)},
            {"SEGS", {}},
            {"SSECTORS", {}},
            {"NODES", {}},
            {"SECTORS", Bytes(26, 0)},
            {"REJECT", {}},
            {"BLOCKMAP", {}}};
}

void ToolSeeds(const fs::path &scratch) {
    Seed("tool", "board", Board());
    Seed("tool", "board-stray-vertices", Board({true, false, false, 0}));
    Seed("tool", "board-crossing-lines", Board({false, true, false, 0}));
    Seed("tool", "board-edge-vertices", Board({false, false, true, 0}));
    // A board that has been dealt once, as users keep it between games.
    const std::string path = (scratch / "DEALT.WAD").string();
    testsupport::WriteFile(path, Board());
    std::string prog = "grimloft", count = "h", wad = path;
    char *argv[] = {prog.data(), count.data(), wad.data(), nullptr};
    if (randomizer::RunWithSeed(3, argv, 1) == 0) {
        Seed("tool", "board-dealt", testsupport::ReadFile(path));
    }
    fs::remove(path);
    // Another map before the board, so that the marker search and the window are exercised.
    std::vector<wdir::Lump> two = mkgrimloft::MapLumps(mkgrimloft::BuildBoard(), "MAP02");
    for (const wdir::Lump &l : mkgrimloft::MapLumps(mkgrimloft::BuildBoard(), "MAP01")) {
        two.push_back(l);
    }
    Seed("tool", "two-maps", wdir::BuildWad(two));
    Seed("tool", "tiny-map", wdir::BuildWad(TinyMap("MAP01")));
    Seed("tool", "header-only", wdir::BuildWad({}));
}

void DirectorySeeds() {
    const std::vector<wdir::Lump> resources = {{"PNAMES", Bytes(8, 0)}, {"TEXTURE1", Bytes(4, 0)},
                                               {"DEMO1", {107, 0, 0}},  {"DSPISTOL", Bytes(8, 1)},
                                               {"D_E1M1", Bytes(4, 2)}, {"PLAYPAL", Bytes(16, 3)},
                                               {"S_START", {}},         {"TROOA1", Bytes(8, 4)},
                                               {"S_END", {}},           {"P1_START", {}},
                                               {"WALL00", Bytes(8, 5)}, {"P1_END", {}},
                                               {"F_START", {}},         {"FLOOR0_1", Bytes(8, 6)},
                                               {"F_END", {}},           {"SS_START", {}},
                                               {"ss_end", {}},          {"FF_START", {}},
                                               {"FF_END", {}},          {"P5_START", {}},
                                               {"STBAR", Bytes(8, 7)}};
    Seed("directory", "resources", wdir::BuildWad(resources));
    std::vector<wdir::Lump> maps = TinyMap("E1M1");
    for (const wdir::Lump &l : TinyMap("map07")) {
        maps.push_back(l);
    }
    maps.insert(maps.end(), resources.begin(), resources.begin() + 6);
    Seed("directory", "maps", wdir::BuildWad(maps));
    // The first byte of the magic picks the marker settings and the verbose survey.
    const char *magics[] = {"QWAD", "RWAD", "TWAD"};
    for (const char *m : magics) {
        Seed("directory", std::string("resources-") + m, wdir::BuildWad(resources, m));
    }
    Bytes claims = wdir::BuildWad(TinyMap("MAP01"));
    testsupport::PutLE32(claims, 4, -1); // 2^32 - 1 entries claimed
    Seed("directory", "claims-too-many", claims);
    Seed("directory", "empty", wdir::BuildWad({}, "IWAD"));
}

Bytes Text(const std::string &s) { return Bytes(s.begin(), s.end()); }

void TextSeeds() {
    using namespace std::string_literals;
    const std::string texts[] = {
        "-abc+def/g\0file\0--verbose\0-\0+x\0-5"s,
        "a b  c d \0 \0"s,
        "MAP01X\0MAP##"s,
        "D_E1M1\0D_*1\0E?M?"s,
        "C:\\DOOM\\WADS\\GRIM.bak\0.WAD"s,
        "  \t x y \0\\"s,
        "[lump]\\name@#$\0[]"s,
        "/usr/share/games/doom/freedoom2.wad\0.WAD\0-dir"s,
        "..\\.profile\0A\\*\0A*"s,
        "SS_START\0S_END"s,
        "-seed\0"
        "777\0h\0mine.wad\0--verbose\0-check\0MAP01"s,
        "--help\0-version\0+single\0-dir-types\0-5\0/abs.wad\0-\0--\0-bare\0-iwad\0x"s,
        "mine.WAD\0"
        "12.5\0-seed\0"
        "32768\0+double/single"s,
        // Count words and the end of the options.
        "Med\0map.v2\0-v\0--\0-x.wad"s,
        "-v\0--\0"
        "36\0dir/\0--\0-check"s,
        "HARD\0x.\0-dir+single\0--\0+single"s,
        "12abc\0./a.b/x\0"
        "99999999999\0e\0-?\0"s,
        "-check\0board.wad"s,
        "-play\0-engine\0woof\0--skill\0"
        "4\0e\0-skill\0"
        "0\0-check"s,
    };
    int k = 0;
    for (const std::string &t : texts) {
        Seed("text", "text" + std::to_string(k++), Text(t));
    }
}

// IWAD-like WADs for the texture harness: the tests' tiny IWAD and the corners of the format
// it leaves out, then the texture lumps of the Freedoom IWADs, which hold the real thing.
bool TextureSeeds() {
    using namespace textureview;
    Seed("textures", "tiny", TinyIwad());
    // Variants of the tiny IWAD, which has every texture and flat the board uses: each changes
    // the texture lumps only, so the whole run can still succeed on it.
    std::vector<wdir::Lump> tiny;
    for (const WadLump &l : Lumps(TinyIwad())) {
        tiny.push_back({l.name, l.data});
    }
    const auto variant = [&](const char *seed, const std::vector<wdir::Lump> &changes,
                             const char *magic = "IWAD") {
        std::vector<wdir::Lump> lumps = tiny;
        for (const wdir::Lump &c : changes) {
            for (wdir::Lump &l : lumps) {
                l = l.name == c.name ? c : l;
            }
        }
        Seed("textures", seed, wdir::BuildWad(lumps, magic));
    };
    variant("pnames-has-glnum",
            {{"PNAMES", MakePnames({"WALL1", "GLNUM4", "glnum7"})},
             {"TEXTURE1", MakeTexture1({{"W", 64, 64, {{0, 0}, {0, 1}}}, {"n0", 64, 128, {}}})}});
    variant("no-textures", {{"TEXTURE1", MakeTexture1({})}});
    variant("first-is-n5",
            {{"TEXTURE1", MakeTexture1({{"N5", 64, 64, {{0, 0}}}, {"PLAIN", 64, 128, {{0, 1}}}})}});
    variant("pwad", {}, "PWAD");
    // One texture listed three times: offsets that a merge copying once per listing trusts.
    Bytes listed = MakeTexture1(kIwadTextures);
    testsupport::PutLE32(listed, 8, testsupport::GetLE32(listed, 4));
    testsupport::PutLE32(listed, 12, testsupport::GetLE32(listed, 4));
    variant("listed-thrice", {{"TEXTURE1", listed}});
    // Lower-case names, and a second pair of texture lumps before the last, which counts.
    const Bytes pnames = MakePnames(kIwadPatches), texture1 = MakeTexture1(kIwadTextures);
    Seed("textures", "lower-case", wdir::BuildWad({{"pnames", pnames}, {"texture1", texture1}}));
    Seed("textures", "last-wins",
         wdir::BuildWad({{"PNAMES", MakePnames({"OLD"})},
                         {"TEXTURE1", MakeTexture1({{"OLD", 8, 8, {{0, 0}}}})},
                         {"PNAMES", pnames},
                         {"TEXTURE1", texture1}},
                        "IWAD"));
    // The Freedoom IWADs, as Debian installs them; CI installs them, so there they must be.
    bool found = false;
    for (const char *name : {"freedoom1.wad", "freedoom2.wad"}) {
        const fs::path path = fs::path("/usr/share/games/doom") / name;
        if (!fs::is_regular_file(path)) {
            continue;
        }
        // The texture lumps whole, the flats by name only: a byte each keeps the seed small.
        std::vector<wdir::Lump> lumps;
        bool flats = false;
        for (const WadLump &l : Lumps(testsupport::ReadFile(path.string()))) {
            if (l.name == "PNAMES" || l.name == "TEXTURE1" || l.name == "TEXTURE2") {
                lumps.push_back({l.name, l.data});
            } else if (l.name == "F_START" || l.name == "F_END") {
                flats = l.name == "F_START";
                lumps.push_back({l.name, {}});
            } else if (flats && !l.data.empty()) {
                lumps.push_back({l.name, Bytes(1, 0)});
            }
        }
        Seed("textures", path.stem().string(), wdir::BuildWad(lumps, "IWAD"));
        found = true;
    }
    if (!found && std::getenv("CI") != nullptr) {
        std::fprintf(stderr, "make_fuzz_corpus: the Freedoom IWADs are missing, but CI installs "
                             "them (Debian package freedoom)\n");
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_fuzz_corpus CORPUS WORK\n");
        return 1;
    }
    corpus = argv[1];
    const fs::path work = argv[2];
    for (const char *harness : {"tool", "directory", "text", "textures"}) {
        fs::remove_all(corpus / harness);
        fs::create_directories(corpus / harness);
        fs::remove_all(work / harness);
        fs::create_directories(work / harness);
    }
    ToolSeeds(work);
    DirectorySeeds();
    TextSeeds();
    return TextureSeeds() ? 0 : 1;
}
