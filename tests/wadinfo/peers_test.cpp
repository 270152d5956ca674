// wadinfo's mappers' listings beside other tools on both Freedoom IWADs: -maps against
// python3-omg's map reader, -kinds against deutex's identification, -png against deutex's PNGs.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "png_reader.hpp"
#include "support/peers.hpp"
#include "support/support.hpp"

using namespace testsupport;
namespace fs = std::filesystem;

namespace {

ProcessResult Wadinfo(std::vector<std::string> args) {
    args.insert(args.begin(), WADINFO_BIN);
    return testsupport::Run(args, {{"WADINFO", ""}});
}

std::vector<std::string> Lines(const std::string &text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) {
        lines.push_back(l);
    }
    return lines;
}

// Both IWADs, found where freedoom2.wad is; the test needs the pair.
std::vector<std::string> Iwads() {
    // Gives both paths, freedoom1.wad first, or none at all, so callers need only test for an
    // empty list. The first IWAD is looked for only in the folder of the second.
    const std::string two = FindFreedoom2();
    if (two.empty()) {
        return {};
    }
    const std::string one = (fs::path(two).parent_path() / "freedoom1.wad").string();
    return fs::exists(one) ? std::vector<std::string>{one, two} : std::vector<std::string>{};
}

// Debian's python3, which python3-omg installs into (a python3 on the PATH may be another).
constexpr const char *kPython = "/usr/bin/python3";

TEST(MapsAgainstOmg, CountsOfEveryMapOfBothIwads) {
    const std::vector<std::string> iwads = Iwads();
    // A missing peer is passed as an empty string; the test for an empty list comes first because
    // iwads[0] does not exist then.
    REQUIRE_PEER(iwads.empty() ? std::string() : iwads[0], "freedoom (both IWADs)");
    // Importing the module is the check that it is installed: python3 ends with a status other
    // than 0 if the import fails.
    const ProcessResult probe = testsupport::Run({kPython, "-c", "import omg"});
    REQUIRE_PEER(probe.status == 0 ? std::string(kPython) : std::string(), "python3-omg");
    // Prints a map a line, the name and five counts with single spaces between them, in the order
    // of the -maps columns. The strings built from our listing below have the same form, so the
    // two can be compared as they are.
    const char *script = "import sys, omg\n"
                         "for name, group in omg.WAD(sys.argv[1]).maps.items():\n"
                         "    m = omg.MapEditor(group)\n"
                         "    print(name, len(m.things), len(m.linedefs), len(m.sidedefs),\n"
                         "          len(m.vertexes), len(m.sectors))\n";
    for (const std::string &iwad : iwads) {
        SCOPED_TRACE(iwad);
        const ProcessResult theirs = testsupport::Run({kPython, "-c", script, iwad});
        ASSERT_EQ(theirs.status, 0) << theirs.err;
        const ProcessResult ours = Wadinfo({"-maps", iwad});
        ASSERT_EQ(ours.status, 0) << ours.err;
        std::vector<std::string> counts;
        const std::vector<std::string> lines = Lines(ours.out);
        // Leaves out the header and the totals line. Written as i + 1 < size, since size() - 1
        // would wrap round to a huge number on an empty listing.
        for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
            char name[16], format[16], nodes[16];
            long t, l, s, v, sec;
            long long size;
            // All nine fields must be read. A problem's line does not fit the pattern, so it stops
            // the test here and is shown. The widths of 15 leave room for the ending zero in the
            // 16-byte buffers.
            ASSERT_EQ(std::sscanf(lines[i].c_str(), "%15s %15s %ld %ld %ld %ld %ld %15s %lld", name,
                                  format, &t, &l, &s, &v, &sec, nodes, &size),
                      9)
                << "not a map line (a problem?): " << lines[i];
            EXPECT_STREQ(format, "Doom");
            EXPECT_STREQ(nodes, "regular");
            counts.push_back(std::string(name) + " " + std::to_string(t) + " " + std::to_string(l) +
                             " " + std::to_string(s) + " " + std::to_string(v) + " " +
                             std::to_string(sec));
        }
        // 36 is four episodes of nine maps, 32 the maps of a Doom II IWAD. Fixed numbers keep two
        // equally short lists from passing as equal.
        EXPECT_EQ(counts.size(), iwad.ends_with("freedoom1.wad") ? 36u : 32u);
        // Compares whole lists, so the maps must also come in the same order in both.
        EXPECT_EQ(counts, Lines(theirs.out));
        EXPECT_EQ(lines.back(), std::to_string(counts.size()) + " maps, 0 problems");
    }
}

// deutex reads its main WAD from a folder it lower-cases as DOS would; one of its own holds the
// IWAD under the name it looks for.
class DeutexFolder {
public:
    explicit DeutexFolder(const std::string &iwad) {
        // The process id keeps test programs running at the same time apart. Within one process
        // the path is always the same, so only one of these may exist at a time: a second would
        // delete the first one's folder.
        path_ = fs::path("/tmp") / ("grimloft-kinds-" + std::to_string(getpid()));
        fs::remove_all(path_);
        fs::create_directories(path_ / "main");
        // A link spares copying the IWAD. It stores the path as given, so iwad should be absolute:
        // a relative one would be looked up from the main folder, not from the working directory.
        fs::create_symlink(iwad,
                           path_ / "main" / (iwad.ends_with("1.wad") ? "doom.wad" : "doom2.wad"));
    }
    ~DeutexFolder() {
        // The form with an error code does not throw, which in a destructor would end the program.
        // remove_all deletes the link itself, not the IWAD it points to.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    std::string main() const { return (path_ / "main").string(); }
    std::string path() const { return path_.string(); }

private:
    fs::path path_;
};

// Where -kinds and deutex part, on purpose: deutex calls some lumps raw data or gives them no
// type, where what they hold is known.
struct Difference {
    const char *deutex; // deutex's type
    const char *ours;
    // Also the key under which the test counts the differences it meets, so no two rows may share
    // a text.
    const char *why;
};
// A row matches by its pair of words and not by the lump's name: any lump that deutex calls raw
// and wadinfo calls text is accepted by the text row.
const Difference kDifferences[] = {
    {"raw", "palette", "PLAYPAL is the game's palettes"},
    {"raw", "colormap", "COLORMAP is the light levels' colour maps"},
    {"raw", "demo", "DEMO1 to DEMO4 are recorded demos, by their header and end mark"},
    {"raw", "endoom", "ENDOOM is the text screen shown on quitting"},
    {"raw", "instruments", "GENMIDI holds the OPL instruments (#OPL_II#)"},
    {"raw", "font", "DBIGFONT is a FON2 font"},
    {"raw", "text", "DEHACKED, DMXGUSC and FREEDOOM are plain text"},
    {".", "marker", "deutex gives section markers no type"},
    {".", "empty", "four DS sounds are four zero bytes: no sound at all"},
};

// deutex's type of each entry, in one word, in directory order.
std::vector<std::pair<std::string, std::string>> DeutexTypes(const std::string &out) {
    std::vector<std::pair<std::string, std::string>> types;
    // Turned on by the header line that begins with Entry and a tab; whatever deutex prints before
    // that is passed over. Without such a line the result is empty, and the caller then fails
    // because no named difference was seen.
    bool listing = false;
    for (const std::string &line : Lines(out)) {
        if (line.rfind("Entry\t", 0) == 0) {
            listing = true;
            continue;
        }
        std::istringstream in(line);
        std::string name, size, type, second;
        // An entry's line has at least three fields, the second starting with a digit; other lines
        // among the entries are skipped.
        if (!listing || !(in >> name >> size >> type) || !std::isdigit(size[0])) {
            continue;
        }
        in >> second;
        const std::map<std::string, std::string> words = {
            {"Level", "map"},   {"Episod", "map"}, {"Sprite", "sprite"},
            {"Patch", "patch"}, {"Flat", "flat"},  {"Graphic", "picture"},
            {"Music", "music"}, {"Lump", "raw"},   {"WAV", "sound"},
            {"PC", "pcsound"},  {".", "."}};
        // For a List the word that tells textures from patch names is one field further on, so the
        // comma expression reads once more before comparing. A type missing from the table is
        // passed on as it is and so shows up as a difference by its own name.
        std::string word = type == "List"
                               ? (in >> second, second == "textures" ? "texture" : "pnames")
                           : words.count(type) ? words.at(type)
                                               : type;
        types.emplace_back(name, word);
    }
    return types;
}

TEST(KindsAgainstDeutex, SameKindsButTheNamedDifferences) {
    const std::vector<std::string> iwads = Iwads();
    REQUIRE_PEER(iwads.empty() ? std::string() : iwads[0], "freedoom (both IWADs)");
    const std::string deutex = FindPeer("deutex");
    REQUIRE_PEER(deutex, "deutex");
    for (const std::string &iwad : iwads) {
        SCOPED_TRACE(iwad);
        const DeutexFolder folder(iwad);
        const bool one = iwad.ends_with("freedoom1.wad");
        const ProcessResult theirs =
            testsupport::Run({deutex, one ? "-doom" : "-doom2", folder.main(), "-wadir", iwad});
        ASSERT_EQ(theirs.status, 0) << theirs.err;
        const auto types = DeutexTypes(theirs.out);
        const ProcessResult ours = Wadinfo({"-kinds", iwad});
        ASSERT_EQ(ours.status, 0) << ours.err;
        const std::vector<std::string> lines = Lines(ours.out);
        // Our listing is longer than the directory because the counts by kind follow the entries;
        // this also keeps lines[i] in bounds.
        ASSERT_GT(lines.size(), types.size());
        std::map<std::string, int> seen; // each difference met, and how often
        for (std::size_t i = 0; i < types.size(); ++i) {
            std::istringstream in(lines[i]);
            std::size_t index = 0;
            std::string name, kind;
            in >> index >> name >> kind;
            // Both lists must stay in step. After one slip every later pair would compare
            // different lumps, so a wrong index or name ends the test at once.
            ASSERT_EQ(index, i);
            ASSERT_EQ(name, types[i].first);
            const std::string &theirsKind = types[i].second;
            if (kind == theirsKind) {
                continue;
            }
            bool named = false;
            // Two different words are accepted only if some row names exactly this pair, and its
            // reason is then marked as met.
            for (const Difference &d : kDifferences) {
                if (theirsKind == d.deutex && kind == d.ours) {
                    named = true;
                    ++seen[d.why];
                }
            }
            EXPECT_TRUE(named) << name << ": deutex " << theirsKind << ", wadinfo " << kind;
        }
        // Every difference named is one that happens, and nothing is left unknown.
        for (const Difference &d : kDifferences) {
            // The sounds of four zero bytes are expected in freedoom2.wad only, so for
            // freedoom1.wad that row must not be met. Each other row must be met in both, which
            // shows up a row that no longer applies.
            const bool empties = std::string(d.ours) == "empty";
            EXPECT_EQ(seen.count(d.why), one && empties ? 0u : 1u) << d.why;
        }
        // Finds the word at the end of an entry's line and in the counts alike.
        EXPECT_EQ(ours.out.find(" other\n"), std::string::npos);
    }
}

// Every picture, sprite, patch and flat of freedoom2.wad as deutex writes it: the same size, the
// same offsets and the same pixels, but where deutex shows its transparent colour (palette
// index 247, which it writes transparent, in flats too).
TEST(PngAgainstDeutex, EveryGraphicOfFreedoom2PixelEqual) {
    const std::string iwad = FindFreedoom2();
    REQUIRE_PEER(iwad, "freedoom2.wad");
    const std::string deutex = FindPeer("deutex");
    REQUIRE_PEER(deutex, "deutex");
    const DeutexFolder folder(iwad);
    // Both output folders lie inside folder's own, so its destructor removes them too.
    const std::string theirs = folder.path() + "/deutex", ours = folder.path() + "/ours";
    fs::create_directories(theirs);
    fs::create_directories(ours);
    const ProcessResult x = testsupport::Run(
        {deutex, "-doom2", folder.main(), "-dir", theirs, "-png", "-xtract", iwad});
    ASSERT_EQ(x.status, 0) << x.err << x.out;
    const ProcessResult w = Wadinfo({"-png", ours, iwad});
    ASSERT_EQ(w.status, 0) << w.err;

    const Bytes wad = ReadFile(iwad);
    std::uint8_t transparent[3] = {};
    // Reads the WAD by hand, without wadinfo's code: the number of entries is at byte 4, the
    // directory's offset at 8, and each entry has 16 bytes with its offset first and its name at
    // 8. Colours take 3 bytes, so index 247 of the first palette starts at byte 741 of PLAYPAL.
    for (std::size_t i = 0; i < static_cast<std::size_t>(GetLE32(wad, 4)); ++i) {
        const std::size_t at = static_cast<std::size_t>(GetLE32(wad, 8)) + 16 * i;
        if (GetName8(wad, at + 8) == "PLAYPAL") {
            std::memcpy(transparent, &wad[static_cast<std::size_t>(GetLE32(wad, at)) + 3 * 247], 3);
            break;
        }
    }
    // deutex keeps the offsets of some pictures in its wadinfo.txt rather than in a grAb chunk:
    // "NAME X Y" lines.
    std::map<std::string, std::pair<int, int>> listed;
    const Bytes info = ReadFile(theirs + "/wadinfo.txt");
    for (const std::string &line : Lines(std::string(info.begin(), info.end()))) {
        char name[16];
        int gx = 0, gy = 0;
        // Only lines with a name and two numbers count as offsets; others in the file fail the
        // match and are skipped.
        if (std::sscanf(line.c_str(), "%15s %d %d", name, &gx, &gy) == 3) {
            listed[name] = {gx, gy};
        }
    }
    std::size_t compared = 0;
    for (const char *sub : {"sprites", "patches", "graphics", "flats"}) {
        for (const auto &e : fs::directory_iterator(fs::path(theirs) / sub)) {
            // deutex writes lower-case names with '^' for a '\'.
            std::string name;
            for (const char c : e.path().stem().string()) {
                // Our PNGs are named in capitals with the backslash written as %5C, so a file
                // vile^1 of deutex's is compared with VILE%5C1.
                name += c == '^' ? std::string("%5C")
                                 : std::string(1, static_cast<char>(
                                                      std::toupper(static_cast<unsigned char>(c))));
            }
            SCOPED_TRACE(name);
            const ReadPicture a = ReadPng(ReadFile(e.path().string()));
            const ReadPicture b = ReadPng(ReadFile(ours + "/" + name + ".png"));
            ASSERT_TRUE(a.ok && b.ok);
            // Equal sizes are required before the pixels are compared, because the loop below uses
            // one position for both images.
            ASSERT_EQ(a.width, b.width);
            ASSERT_EQ(a.height, b.height);
            const bool flat = std::string(sub) == "flats";
            // Ours must carry a grAb chunk for each sprite, patch and graphic, and none for a
            // flat, which has no offsets.
            EXPECT_EQ(b.grab, !flat);
            std::pair<int, int> offsets{a.grabX, a.grabY};
            if (!a.grab) {
                // Looked up under deutex's own spelling, in capitals but with the '^' kept, not
                // under name. A picture with neither a chunk nor a line is taken to have offsets
                // 0, 0.
                std::string upper = e.path().stem().string();
                for (char &c : upper) {
                    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                }
                offsets = listed.count(upper) != 0 ? listed[upper] : std::pair<int, int>{0, 0};
            }
            EXPECT_EQ(offsets, (std::pair<int, int>{b.grabX, b.grabY}));
            std::size_t wrong = 0;
            for (std::size_t p = 0; p < a.rgba.size(); p += 4) {
                const std::uint8_t *d = &a.rgba[p], *o = &b.rgba[p];
                // Where our pixel is transparent deutex's must be too, whatever colour lies under
                // it. Where only deutex's is transparent, ours must be the colour of index 247.
                // Where both show, all four bytes must agree. Counting the misses gives one
                // failure a picture instead of one a pixel.
                if (o[3] == 0) {
                    wrong += d[3] != 0;
                } else if (d[3] == 0) {
                    wrong += std::memcmp(o, transparent, 3) != 0;
                } else {
                    wrong += std::memcmp(o, d, 4) != 0;
                }
            }
            EXPECT_EQ(wrong, 0u);
            ++compared;
        }
    }
    // A fixed total, so that empty or half-written folders cannot pass. It belongs to one
    // freedoom2.wad and has to change with it.
    EXPECT_EQ(compared, 3016u);
    // Each file of deutex's has been matched to one of ours by now; equal numbers show that we
    // wrote none beyond those.
    EXPECT_EQ(static_cast<std::size_t>(
                  std::distance(fs::directory_iterator(ours), fs::directory_iterator())),
              compared);
}

} // namespace
