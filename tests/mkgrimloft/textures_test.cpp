// The board's texture lumps: its number patches, reading an IWAD's texture lumps and merging
// them with the board's own, and the run's handling of IWADs and node builders.
#include <gtest/gtest.h>

#include <cerrno>

#include <sys/stat.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "mkgrimloft/mkgrimloft.hpp"
#include "subs/options.hpp"
#include "subs/pictures.hpp"
#include "subs/platform.hpp"
#include "support/peers.hpp"
#include "support/support.hpp"
#include "support/texture_check.hpp"
#include "support/texture_view.hpp"
#include "wdir/writer.hpp"

using namespace testsupport;
using namespace textureview;

namespace {

// The patches are expected in digit order, so patches[n] is the one for digit n. The texture merge
// tests below rely on the same names, GLNUM0 to GLNUM9.
TEST(NumberPatches, AreWholeWallPatchesOfTheirDigit) {
    const auto patches = mkgrimloft::NumberPatches();
    ASSERT_EQ(patches.size(), 10u);
    for (int n = 0; n < 10; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(patches[n].name, std::string("GLNUM").append(std::to_string(n)));
        subs::Canvas c;
        // An ASSERT, because the size and pixel checks below read the canvas and would mean
        // nothing if the picture had not been decoded.
        ASSERT_EQ(subs::DecodePicture(patches[n].data, c), 1);
        EXPECT_EQ(c.width, 64);
        EXPECT_EQ(c.height, 128);
        // Opaque everywhere: a transparent pixel on a two-sided wall would show what is behind.
        EXPECT_EQ(std::count(c.pixels.begin(), c.pixels.end(), -1), 0);
        // Each patch is compared with those before it, so every pair is compared once: 45 pairs
        // for ten digits. Two digits drawn alike could not be told apart on a wall.
        for (int m = 0; m < n; ++m) {
            EXPECT_NE(patches[m].data, patches[n].data) << "the same as " << m;
        }
    }
}

// Checks that merged holds every base texture unchanged, then the board's ten numbers on their
// patches and, when the whole board's patches were merged, the sign's panels and the count
// panel's textures.
void ExpectMerged(const mkgrimloft::TextureLumps &base, const mkgrimloft::TextureLumps &merged,
                  const std::set<std::string> &replaced = {}, bool withSign = false) {
    // An empty base has no PNAMES count to read, so it stands for a list of no textures. Textures
    // gives patches by name, not by index, so a texture from the base and its merged copy can be
    // compared although each comes from its own PNAMES.
    const auto before = base.pnames.empty() ? std::vector<std::pair<std::string, Texture>>{}
                                            : Textures(base.pnames, base.texture1);
    const auto after = Textures(merged.pnames, merged.texture1);
    std::map<std::string, Texture> byName;
    for (const auto &[name, t] : after) {
        // emplace keeps the first texture of a name and returns false for a second one, so a
        // duplicate is reported here and not lost in the map.
        EXPECT_TRUE(byName.emplace(name, t).second) << "two textures named " << name;
    }
    // Texture 0 is never drawn: the base's first stays there, or a placeholder stands first.
    std::size_t kept = before.empty() || replaced.count(before[0].first) != 0 ? 1 : 0;
    // Taken before the loop below moves kept on: 1 when a placeholder must stand first, else 0.
    // From here kept is the index in after where the next base texture is expected.
    const std::size_t placeholder = kept;
    // An ASSERT in this helper leaves only the helper, not the test that called it. Here it guards
    // the read of after[0].
    ASSERT_FALSE(after.empty());
    // rfind with position 0 looks only at the start of the name, so this refuses any name that
    // begins with N, not just N0 to N9. A base passed in must therefore not keep a first texture
    // that begins with N.
    EXPECT_EQ(after[0].first.rfind("N", 0), std::string::npos) << "texture 0 is the board's";
    for (const auto &[name, t] : before) {
        // A replaced name is the board's now, so it is neither compared with the base nor counted
        // in kept. The loop over the ten numbers below checks what took its place.
        if (replaced.count(name) != 0) {
            continue;
        }
        SCOPED_TRACE(name);
        ASSERT_EQ(byName.count(name), 1u);
        EXPECT_EQ(byName[name], t);
        // The base's order is kept, so its first texture (the engine's "no texture") stays first.
        ASSERT_LT(kept, after.size());
        EXPECT_EQ(after[kept++].first, name);
    }
    // kept is now the placeholder, if any, plus the base textures that stay. With the tiny IWAD's
    // BRICK, N3 and PLAIN, where N3 is replaced, that is 0 + 2, and the ten numbers make 12. With
    // an empty base it is 1 + 10 = 11. An extra or missing texture fails here even if no other
    // check names it.
    EXPECT_EQ(after.size(),
              kept + 10 + (withSign ? mkgrimloft::kSignPanels + mkgrimloft::kCountTextures : 0));
    // The count panel's textures are looked for in both modes: with the sign each must be there
    // once, and without it none may be, since the patches they draw were not merged.
    for (int n = 1; n <= randomizer::kMaxCybers; ++n) {
        const std::string count = randomizer::CountPanelTexture(n);
        EXPECT_EQ(byName.count(count), withSign ? 1u : 0u) << count;
        if (withSign) {
            EXPECT_EQ(byName[count], (Texture{128, 64, {{0, 0, count}}}));
        }
    }
    // The placeholder is in the merged lumps exactly when the base leaves no first texture to
    // keep, so a base with a usable first texture must not gain one.
    EXPECT_EQ(byName.count("GLNULL"), placeholder);
    for (const char *panel : {"GLRULES1", "GLRULES2"}) {
        EXPECT_EQ(byName.count(panel), withSign ? 1u : 0u) << panel;
        if (withSign) {
            EXPECT_EQ(byName[panel], (Texture{256, 128, {{0, 0, panel}}}));
        }
    }
    // All ten are checked whatever the base held, so a number that replaced an IWAD texture of the
    // same name must have the board's size and patch too.
    for (int n = 0; n < 10; ++n) {
        const std::string name = std::string("N").append(std::to_string(n));
        SCOPED_TRACE(name);
        ASSERT_EQ(byName.count(name), 1u);
        EXPECT_EQ(byName[name],
                  (Texture{64, 128, {{0, 0, std::string("GLNUM").append(std::to_string(n))}}}));
    }
    // The base's patch names keep their places, so its other texture lumps stay right too.
    ASSERT_GE(merged.pnames.size(), base.pnames.size());
    // The first 4 bytes of PNAMES are the count, which grows when names are added, so only the
    // names after it are compared. A texture finds its patch by its index in this list; a name
    // moved or inserted before the base's last would make an IWAD's TEXTURE2 draw other patches.
    if (!base.pnames.empty()) {
        const Bytes kept(merged.pnames.begin() + 4,
                         merged.pnames.begin() + static_cast<std::ptrdiff_t>(base.pnames.size()));
        EXPECT_EQ(kept, Bytes(base.pnames.begin() + 4, base.pnames.end()));
    }
}

TEST(MergeTextures, KeepsTheIwadTexturesAndAddsTheBoardsOwn) {
    const mkgrimloft::TextureLumps base{MakePnames(kIwadPatches), MakeTexture1(kIwadTextures)};
    const auto merged = mkgrimloft::MergeTextures(base, mkgrimloft::NumberPatches());
    // The tiny IWAD has a texture N3 of its own, which the board's N3 must replace and not stand
    // beside.
    ExpectMerged(base, merged, {"N3"});
    // The IWAD's 2 patch names and the board's 10.
    EXPECT_EQ(GetLE32(merged.pnames, 0), 12);
}

TEST(MergeTextures, APatchNameTheIwadHasKeepsItsIndex) {
    const mkgrimloft::TextureLumps base{MakePnames({"WALL1", "GLNUM4"}),
                                        MakeTexture1({{"W", 64, 64, {{0, 0}}}})};
    const auto merged = mkgrimloft::MergeTextures(base, mkgrimloft::NumberPatches());
    // The IWAD's 2 names and only 9 new ones: GLNUM4 is already there at index 1 and is used from
    // there, where a second entry would give 12.
    EXPECT_EQ(GetLE32(merged.pnames, 0), 11);
    ExpectMerged(base, merged);
}

TEST(MergeTextures, WithoutABaseGivesTheBoardsTexturesOnly) {
    const auto merged = mkgrimloft::MergeTextures({}, mkgrimloft::NumberPatches());
    // Only the ten number patches are named, so the placeholder that stands at texture 0 adds no
    // patch name of its own.
    EXPECT_EQ(GetLE32(merged.pnames, 0), 10);
    ExpectMerged({}, merged);
}

// The names are P0 to P(n-1), all different. The largest n used here is 32722, whose last name is
// P32721, well within the 8 characters a PNAMES entry holds.
std::vector<std::string> ManyPatchNames(int n) {
    std::vector<std::string> names;
    for (int i = 0; i < n; ++i) {
        names.push_back("P" + std::to_string(i));
    }
    return names;
}

// The corners the texture fuzzer and its oracle found: an IWAD without textures, or whose first
// is named like a number, put a number at texture 0, which engines never draw; a PNAMES so full
// that the board's patch indices would pass 32767 (the reader refuses one name more).
TEST(MergeTextures, ReadsBackWellFormedAndNeverPutsANumberAtTextureZero) {
    // In the last case PNAMES has 32768 - 47 = 32721 names, indices 0 to 32720, and its texture W
    // uses the last of them. The board's 47 patches then fill 32721 to 32767 exactly. In the
    // second case the name is in lower case, as lump and texture names are matched without regard
    // to case.
    const struct Case {
        const char *what;
        Bytes pnames, texture1;
    } cases[] = {
        {"no textures", MakePnames(kIwadPatches), MakeTexture1({})},
        {"first named like a number", MakePnames(kIwadPatches),
         MakeTexture1({{"n5", 64, 64, {{0, 0}}}, {"PLAIN", 64, 128, {{0, 1}}}})},
        {"tiny", MakePnames(kIwadPatches), MakeTexture1(kIwadTextures)},
        {"PNAMES as full as it may be",
         MakePnames(ManyPatchNames(32768 - mkgrimloft::kBoardPatches)),
         MakeTexture1({{"W", 64, 64, {{0, 32767 - mkgrimloft::kBoardPatches}}}})},
    };
    const auto patches = mkgrimloft::BoardPatches();
    // The full PNAMES case is sized by the constant, so it reaches the limit exactly only while
    // the constant and the list of patches agree.
    ASSERT_EQ(patches.size(), static_cast<std::size_t>(mkgrimloft::kBoardPatches));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes iwad = MakeWad({{"PNAMES", c.pnames}, {"TEXTURE1", c.texture1}}, "IWAD");
        TextureSet set;
        // The IWAD is read by the test support's own reader, which returns an empty text on
        // success. What it finds is what the oracle holds the merged board against.
        ASSERT_EQ(ReadTextureSet(iwad, set), "");
        const auto merged = mkgrimloft::MergeTextures({c.pnames, c.texture1}, patches);
        const Bytes board = wdir::BuildWad(mkgrimloft::TextureSection(merged, patches));
        // The oracle returns one text for each fault. Comparing with an empty list, rather than
        // asking for empty(), makes a failure print them all.
        EXPECT_EQ(CheckBoardTextures(board, &set), std::vector<std::string>{});
    }
    // The oracle sees the fault it is there for.
    Bytes bad = MakeTexture1({{"N0", 64, 128, {{0, 0}}}});
    const Bytes board = wdir::BuildWad(
        {{"PNAMES", MakePnames({"GLNUM0"})}, {"TEXTURE1", bad}, {"P_START", {}}, {"P_END", {}}});
    // N0 is the only texture in these lumps and so has index 0, the place a number must never
    // take. Without this check an oracle that always returned an empty list would pass every case
    // above.
    EXPECT_FALSE(CheckBoardTextures(board, nullptr).empty());
}

TEST(MergeTextures, FreedoomTexturesAllSurvive) {
    const std::string iwad = FindFreedoom2();
    REQUIRE_PEER(iwad, "freedoom2.wad (Debian package freedoom)");
    mkgrimloft::TextureLumps base;
    ASSERT_EQ(mkgrimloft::ReadTextureLumps(iwad, base).text, "");
    const auto merged = mkgrimloft::MergeTextures(base, mkgrimloft::NumberPatches());
    // No replaced names are given, so this also expects that the IWAD has no texture called N0 to
    // N9 and that its first one does not begin with N.
    ExpectMerged(base, merged);
    // What the board's walls and switches use is there.
    const auto after = Textures(merged.pnames, merged.texture1);
    std::set<std::string> names;
    for (const auto &t : after) {
        names.insert(t.first);
    }
    for (const char *used : {"GRAY1", "METAL", "SUPPORT3", "DOORTRAK", "DOOR3", "BROWN1", "STONE2",
                             "TEKWALL4", "SW1COMM"}) {
        EXPECT_EQ(names.count(used), 1u) << used;
    }
}

TEST(ReadTextureLumps, RefusesWhatItCannotUse) {
    TempDir dir;
    // The second number of each pair is the patch index. With 2 names the valid ones are 0 and 1,
    // so 2 is the first that is out of range.
    Bytes badIndex = MakeTexture1({{"W", 64, 64, {{0, 2}}}}); // PNAMES has 2 names
    Bytes shortPnames = MakePnames(kIwadPatches);
    // 12 bytes are the count and one 8-byte name, while the count still says 2.
    shortPnames.resize(12);
    Bytes texturePastEnd = MakeTexture1(kIwadTextures);
    // The count and the offsets at the front stay as they were, so it is the last record that now
    // runs over the end of the lump.
    texturePastEnd.resize(texturePastEnd.size() - 4);
    const Bytes tooManyNames = MakePnames(ManyPatchNames(32768 - mkgrimloft::kBoardPatches + 1));
    Bytes dirPastEnd = TinyIwad();
    // Offset 4 of a WAD header is the number of lumps. 40 entries of 16 bytes need 640 bytes of
    // directory, more than the tiny file has from its directory on.
    PutLE32(dirPastEnd, 4, 40);
    // One record listed twice, and a record that starts inside the one before it.
    Bytes repeated = MakeTexture1(kIwadTextures);
    // After the 4-byte count come the offsets of the records, 4 bytes each, so byte 4 holds the
    // first texture's offset and byte 8 the second's. Here the second is made equal to the first;
    // below it is moved 2 bytes into the first record.
    PutLE32(repeated, 8, GetLE32(repeated, 4));
    Bytes overlapping = MakeTexture1(kIwadTextures);
    PutLE32(overlapping, 8, GetLE32(overlapping, 4) + 2);
    const struct Case {
        const char *what;
        Bytes file;
        const char *error; // the start of the message
    } cases[] = {
        {"missing", {}, "cannot open: "},
        {"short", Bytes{'I', 'W', 'A', 'D'}, "is too short for a WAD header"},
        {"not a WAD", Bytes(64, 'x'), "not a WAD file (it begins with \"xxxx\")"},
        {"directory past the end", dirPastEnd, "directory runs past the end of the file"},
        {"no PNAMES", MakeWad({{"TEXTURE1", MakeTexture1({})}}, "IWAD"), "has no PNAMES lump"},
        {"no TEXTURE1", MakeWad({{"PNAMES", MakePnames({})}}, "IWAD"), "has no TEXTURE1 lump"},
        {"PNAMES count", MakeWad({{"PNAMES", shortPnames}, {"TEXTURE1", MakeTexture1({})}}),
         "PNAMES is damaged"},
        {"patch index", MakeWad({{"PNAMES", MakePnames(kIwadPatches)}, {"TEXTURE1", badIndex}}),
         "TEXTURE1 is damaged"},
        {"PNAMES too full", MakeWad({{"PNAMES", tooManyNames}, {"TEXTURE1", MakeTexture1({})}}),
         "PNAMES holds 32722 names, too many"},
        {"texture past the end",
         MakeWad({{"PNAMES", MakePnames(kIwadPatches)}, {"TEXTURE1", texturePastEnd}}),
         "TEXTURE1 is damaged"},
        {"a record listed twice",
         MakeWad({{"PNAMES", MakePnames(kIwadPatches)}, {"TEXTURE1", repeated}}),
         "TEXTURE1 is damaged: two of its textures share bytes"},
        {"records that overlap",
         MakeWad({{"PNAMES", MakePnames(kIwadPatches)},
                  {"TEXTURE1", MakeTexture1(kIwadTextures)},
                  {"TEXTURE2", overlapping}}),
         "TEXTURE2 is damaged: two of its textures share bytes"},
        {"TEXTURE2 patch index",
         MakeWad({{"PNAMES", MakePnames(kIwadPatches)},
                  {"TEXTURE1", MakeTexture1(kIwadTextures)},
                  {"TEXTURE2", badIndex}}),
         "TEXTURE2 is damaged"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.file("IWAD.WAD");
        // All cases use one path, so the file of the case before must go. Otherwise the missing
        // case would depend on its place in the table.
        std::filesystem::remove(path);
        if (std::string(c.what) != "missing") {
            WriteFile(path, c.file);
        }
        mkgrimloft::TextureLumps out;
        // Three bytes that no case could produce. They must still be there after a refusal, which
        // shows that the output is filled only once the whole file has been accepted.
        out.pnames = {1, 2, 3};
        const subs::Problem refusal = mkgrimloft::ReadTextureLumps(path, out);
        EXPECT_EQ(refusal.status, mkgrimloft::kExitIwadUnusable);
        // A match at position 0 means the message begins with the path and the expected error;
        // what follows may say more.
        EXPECT_EQ(refusal.text.rfind(path + ": " + c.error, 0), 0u) << refusal.text;
        EXPECT_EQ(out.pnames, (Bytes{1, 2, 3})) << "changed on failure";
    }
    // The last lump of a name is the one read, as the engine reads it.
    WriteFile(dir.file("TWO.WAD"), MakeWad({{"PNAMES", MakePnames({"OLD"})},
                                            {"PNAMES", MakePnames(kIwadPatches)},
                                            {"TEXTURE1", MakeTexture1(kIwadTextures)}}));
    mkgrimloft::TextureLumps out;
    ASSERT_EQ(mkgrimloft::ReadTextureLumps(dir.file("TWO.WAD"), out).text, "");
    EXPECT_EQ(out.pnames, MakePnames(kIwadPatches));
}

TEST(ReadTextureLumps, NamesEveryTextureAndFlatAnEngineFinds) {
    TempDir dir;
    const std::string path = dir.file("IWAD.WAD");
    WriteFile(path, MakeWad({{"PNAMES", MakePnames(kIwadPatches)},
                             {"TEXTURE1", MakeTexture1({{"OLD", 64, 64, {{0, 0}}}})},
                             {"TEXTURE1", MakeTexture1(kIwadTextures)},
                             {"TEXTURE2", MakeTexture1({{"brick2", 64, 64, {{0, 1}}}})},
                             {"FLOOR0", Bytes(4096, 0)}, // outside the markers: not a flat
                             {"F_START", {}},
                             {"F1_START", {}},
                             {"FLAT1", Bytes(4096, 0)},
                             {"F1_END", {}},
                             {"F_END", {}},
                             {"FF_START", {}},
                             {"nukage1", Bytes(4096, 0)},
                             {"FF_END", {}}},
                            "IWAD"));
    mkgrimloft::TextureLumps out;
    mkgrimloft::IwadNames names;
    ASSERT_EQ(mkgrimloft::ReadTextureLumps(path, out, &names).text, "");
    // OLD is absent because the later TEXTURE1 replaces the earlier one whole. TEXTURE2 adds to
    // it, after it, and brick2 is given in upper case so that names can be compared directly.
    EXPECT_EQ(names.textures, (std::vector<std::string>{"BRICK", "N3", "PLAIN", "BRICK2"}));
    // Flats count between F_START and F_END and between FF_START and FF_END. The inner markers
    // F1_START and F1_END lie in that range but are not flats themselves.
    EXPECT_EQ(names.flats, (std::vector<std::string>{"FLAT1", "NUKAGE1"}));
}

TEST(MissingResource, NamesTheFirstTheIwadAndTheBoardLack) {
    const auto board = mkgrimloft::MapLumps(mkgrimloft::BuildBoard());
    const auto patches = mkgrimloft::NumberPatches();
    // The map's lumps with texture lumps merged from no IWAD: the board provides its own numbers
    // here, and every other wall texture and flat must come from the IWAD names given.
    std::vector<mkgrimloft::Lump> textured = board;
    for (const auto &l :
         mkgrimloft::TextureSection(mkgrimloft::MergeTextures({}, patches), patches)) {
        textured.push_back(l);
    }
    const BoardNames used = BoardResourceNames();
    const mkgrimloft::IwadNames all{used.textures, used.flats};
    // Takes the name out of both lists, so a name used as a wall and as a flat would be missing as
    // both.
    const auto without = [&](const std::string &name) {
        mkgrimloft::IwadNames n = all;
        std::erase(n.textures, name);
        std::erase(n.flats, name);
        return n;
    };
    // Lumps of the board's own that carry a texture and a flat the IWAD lacks.
    std::vector<mkgrimloft::Lump> ownWall = textured, ownFlat = textured;
    // Patch index 0 refers to the PNAMES already among the textured lumps, so this TEXTURE2 is
    // well formed without one of its own.
    ownWall.push_back({"TEXTURE2", MakeTexture1({{used.textures.back(), 64, 64, {{0, 0}}}})});
    ownFlat.push_back({"FF_START", {}});
    ownFlat.push_back({used.flats.front(), Bytes(4096, 0)});
    ownFlat.push_back({"FF_END", {}});
    const struct Case {
        const char *what;
        // A reference, so the vectors above must be complete before the table is built and outlive
        // it.
        const std::vector<mkgrimloft::Lump> &board;
        mkgrimloft::IwadNames iwad;
        std::string missing;
    } cases[] = {
        {"everything there", textured, all, ""},
        {"a wall", textured, without(used.textures.back()), "texture " + used.textures.back()},
        {"a flat", textured, without(used.flats.front()), "flat " + used.flats.front()},
        {"the board's own wall", ownWall, without(used.textures.back()), ""},
        {"the board's own flat", ownFlat, without(used.flats.front()), ""},
        {"nothing from the IWAD", textured, {}, "texture " + used.textures.front()},
    };
    // What a refusal of the IWAD says is missing, "" for no refusal.
    const auto missing = [](const std::vector<mkgrimloft::Lump> &lumps,
                            const mkgrimloft::IwadNames &iwad) {
        // The refusal reads "IWAD.WAD: has no texture X, which the board uses" and so on. The
        // lambda checks the head and the status, then cuts out "texture X", the part that differs
        // between cases. With no names from the IWAD, the table expects the first texture, so
        // textures are looked up before flats.
        const subs::Problem p = mkgrimloft::MissingResource(lumps, iwad, "IWAD.WAD");
        if (p.status == subs::kExitOk) {
            EXPECT_EQ(p.text, "");
            return std::string();
        }
        const std::string head = "IWAD.WAD: has no ";
        EXPECT_EQ(p.status, mkgrimloft::kExitIwadUnusable);
        EXPECT_EQ(p.text.rfind(head, 0), 0u) << p.text;
        return p.text.substr(head.size(), p.text.find(", which the board uses") - head.size());
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(missing(c.board, c.iwad), c.missing);
    }
    // The number textures come from the board's own TEXTURE1 alone.
    EXPECT_EQ(missing(board, all).rfind("texture N", 0), 0u);
}

// Runs MakeBoardFile with its report and messages captured.
struct Made {
    int status;
    std::string out, err;
};
Made Make(const mkgrimloft::MakeOptions &options) {
    char *outBuf = nullptr, *errBuf = nullptr;
    std::size_t outLen = 0, errLen = 0;
    std::FILE *out = open_memstream(&outBuf, &outLen);
    std::FILE *err = open_memstream(&errBuf, &errLen);
    const int status = mkgrimloft::MakeBoardFile(options, out, err);
    // The buffers and lengths of open_memstream are sure to be up to date only after a flush or
    // close, so both streams are closed before the strings are made. The buffers outlive the
    // streams and must be released with free.
    std::fclose(out);
    std::fclose(err);
    Made m{status, std::string(outBuf, outLen), std::string(errBuf, errLen)};
    std::free(outBuf);
    std::free(errBuf);
    return m;
}

TEST(MakeBoardFile, ABoardThatCouldNotBePlayedIsNeverWritten) {
    TempDir dir;
    std::filesystem::create_directory(dir.path() / "empty");
    // The file put here is 12 bytes, a bare header that claims one lump and a directory at offset
    // 65535, far past its end.
    std::filesystem::create_directory(dir.path() / "junk");
    // Found by its name and header, but no WAD an engine could read.
    WriteFile(dir.file("junk/doom2.wad"), Bytes{'I', 'W', 'A', 'D', 1, 0, 0, 0, 0xFF, 0xFF, 0, 0});
    WriteFile(dir.file("IWAD.WAD"), TinyIwad());
    const std::string noIwad =
        "mkgrimloft: no IWAD found (doom2.wad, freedoom2.wad, doom.wad or freedoom1.wad in "
        "DOOMWADDIR, DOOMWADPATH or the standard folders): install the package freedoom, give one "
        "with -iwad IWAD, or -bare for the level's geometry alone; nothing is written\n";
    const std::string noZdbsp =
        "mkgrimloft: zdbsp is not on the PATH, and without the nodes it builds most engines "
        "cannot play the board: install zdbsp (Debian package zdbsp), or give -bare for the "
        "level's geometry alone; nothing is written\n";
    // Status 3 is for an IWAD that is absent or unusable and 4 for a missing node builder. The
    // last case lacks both and expects 4, so the node builder is checked before any IWAD is looked
    // for.
    struct Case {
        const char *what;
        std::vector<std::string> folders;
        std::string iwad;
        bool skipNodes; // as if zdbsp were there: the IWAD alone decides
        int status;
        std::string err;
    } cases[] = {
        {"no IWAD", {dir.file("empty"), dir.file("absent")}, "", true, 3, noIwad},
        {"a found IWAD that cannot be used",
         {dir.file("junk")},
         "",
         true,
         3,
         "mkgrimloft: " + dir.file("junk/doom2.wad") + ": directory runs past the end of the file"},
        {"no zdbsp", {dir.file("empty")}, dir.file("IWAD.WAD"), false, 4, noZdbsp},
        {"no zdbsp and no IWAD", {dir.file("empty")}, "", false, 4, noZdbsp},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        mkgrimloft::MakeOptions options;
        options.path = dir.file("BOARD.WAD");
        // One of these folders does not exist. It must be passed over like an empty one and not
        // reported as an error.
        options.iwadFolders = c.folders;
        options.iwad = c.iwad;
        options.skipNodes = c.skipNodes;
        const Made m = Make(options);
        EXPECT_EQ(m.status, c.status);
        EXPECT_EQ(m.out, "");
        // Only the start is compared, as the message for the damaged IWAD goes on after the
        // expected text. The next check makes sure that it is still a single line.
        EXPECT_EQ(m.err.substr(0, c.err.size()), c.err);
        EXPECT_EQ(m.err.find('\n'), m.err.size() - 1) << m.err;
        EXPECT_FALSE(std::filesystem::exists(options.path));
    }
    // The geometry alone needs neither.
    mkgrimloft::MakeOptions bare;
    bare.path = dir.file("BOARD.WAD");
    bare.bare = true;
    const Made m = Make(bare);
    EXPECT_EQ(m.status, 0) << m.err;
    EXPECT_EQ(m.out, bare.path + ": MAP01: board written, textures from no IWAD, no nodes\n");
}

TEST(MakeBoardFile, ANodeBuilderThatFailsLeavesTheBoardWithoutNodes) {
    TempDir dir;
    const std::string builder = dir.file("zdbsp");
    // The script gives both a message and an exit status, as the report must quote the two
    // together.
    WriteScript(builder, "#!/bin/sh\necho 'Error: no room'\nexit 3\n");
    WriteFile(dir.file("IWAD.WAD"), TinyIwad());
    mkgrimloft::MakeOptions options;
    options.path = dir.file("BOARD.WAD");
    options.iwad = dir.file("IWAD.WAD");
    options.nodeBuilder = builder;
    const Made m = Make(options);
    EXPECT_EQ(m.status, 4);
    EXPECT_NE(m.err.find("failed (status 3: Error: no room)"), std::string::npos) << m.err;
    const auto lumps = Lumps(ReadFile(options.path));
    // The board has its geometry but an empty NODES lump. This differs from a missing builder,
    // which is refused before anything is written.
    EXPECT_EQ(LumpData(lumps, "NODES").size(), 0u);
    EXPECT_GT(LumpData(lumps, "LINEDEFS").size(), 0u);
    EXPECT_EQ(m.out, "");
    // Nothing else is left beside the board.
    std::set<std::string> left;
    // The whole folder is compared, so a temporary file left behind by the failed builder run
    // would show up as an extra name.
    for (const auto &e : std::filesystem::directory_iterator(dir.path())) {
        left.insert(e.path().filename().string());
    }
    EXPECT_EQ(left, (std::set<std::string>{"BOARD.WAD", "IWAD.WAD", "zdbsp"}));
}

TEST(MakeBoardFile, AHungNodeBuilderIsStoppedAtItsTimeLimitAndTheOldBoardKept) {
    TempDir dir;
    const std::string builder = dir.file("zdbsp");
    // Its own child keeps the output pipe open after the builder is killed.
    WriteScript(builder, "#!/bin/sh\nsleep 30\n");
    WriteFile(dir.file("IWAD.WAD"), TinyIwad());
    mkgrimloft::MakeOptions options;
    options.path = dir.file("BOARD.WAD");
    options.iwad = dir.file("IWAD.WAD");
    // The first run only puts an old board in place. Its bytes are kept to compare with the file
    // after the second run.
    options.skipNodes = true; // a board without nodes to begin with
    ASSERT_EQ(Make(options).status, 0);
    const Bytes before = ReadFile(options.path);
    options.skipNodes = false;
    options.nodeBuilder = builder;
    // Far below the script's 30 seconds, so the builder cannot finish first. A run that waited for
    // the pipe to close would last the full 30.
    options.nodeBuilderSeconds = 0.5;
    const Made m = Make(options);
    EXPECT_EQ(m.status, 4);
    EXPECT_NE(m.err.find("failed (it did not finish within 0.5 seconds and was stopped); the file "
                         "is left as it was"),
              std::string::npos)
        << m.err;
    EXPECT_EQ(ReadFile(options.path), before);
}

TEST(MakeBoardFile, AFolderThatCannotBeFlushedIsReportedWithTheBoardWritten) {
    TempDir dir;
    WriteFile(dir.file("IWAD.WAD"), TinyIwad());
    mkgrimloft::MakeOptions options;
    options.path = dir.file("BOARD.WAD");
    options.iwad = dir.file("IWAD.WAD");
    options.skipNodes = true;
    // The flush function is a global that all tests in the process share. It is saved here and put
    // back straight after the run, before any check, so a failing ASSERT cannot leave the failing
    // one in place.
    const auto flush = subs::FlushFolder;
    subs::FlushFolder = [](int) {
        errno = EIO;
        return -1;
    };
    const Made m = Make(options);
    subs::FlushFolder = flush;
    EXPECT_EQ(m.status, 2);
    // The one line of the failure, last.
    const std::string line = "mkgrimloft: " + options.path +
                             ": the board is written, but may not survive a crash: its folder "
                             "cannot be flushed to the disk: Input/output error\n";
    // Guards the subtraction below: the sizes are unsigned, and a shorter message would wrap to a
    // huge position and make substr throw.
    ASSERT_GE(m.err.size(), line.size());
    EXPECT_EQ(m.err.substr(m.err.size() - line.size()), line) << m.err;
    EXPECT_EQ(m.out, "");
    const auto lumps = Lumps(ReadFile(options.path));
    EXPECT_GT(LumpData(lumps, "LINEDEFS").size(), 0u);
}

// The tiny IWAD with its PNAMES grown to count names: its own two, then fillers.
Bytes IwadWithPatchNames(int count) {
    std::vector<std::string> names = kIwadPatches;
    // Starts at the number of names the IWAD already has, so its textures keep their indices and
    // the list ends with exactly count names.
    for (int i = static_cast<int>(names.size()); i < count; ++i) {
        names.push_back("F" + std::to_string(i));
    }
    std::vector<TestLump> lumps;
    for (const WadLump &l : Lumps(TinyIwad())) {
        lumps.push_back({l.name, l.name == "PNAMES" ? MakePnames(names) : l.data});
    }
    return MakeWad(lumps, "IWAD");
}

TEST(MakeBoardFile, TakesAPnamesOfUpTo32721NamesAndNumbersTheBoardsPatchesLast) {
    // The board's 47 patches take the indices 32721 to 32767, the last a texture can name.
    TempDir dir;
    mkgrimloft::MakeOptions options;
    options.path = dir.file("BOARD.WAD");
    options.iwad = dir.file("IWAD.WAD");
    options.skipNodes = true;
    WriteFile(options.iwad, IwadWithPatchNames(32768 - mkgrimloft::kBoardPatches));
    const Made full = Make(options);
    ASSERT_EQ(full.status, 0) << full.err;
    const auto lumps = Lumps(ReadFile(options.path));
    const Bytes &pnames = LumpData(lumps, "PNAMES");
    EXPECT_EQ(GetLE32(pnames, 0), 32768);
    // Names start after the 4-byte count and take 8 bytes each, so index 32767, the last of 32768,
    // is at byte 262140.
    EXPECT_EQ(GetName8(pnames, 4 + 8 * 32767), "GLCNT35");
    std::map<std::string, Texture> textures;
    for (const auto &[name, t] : Textures(pnames, LumpData(lumps, "TEXTURE1"))) {
        textures[name] = t;
    }
    ASSERT_EQ(textures.count("N9"), 1u);
    // Patch indices this high are above nearly every ordinary one, so N9 must still lead to its
    // own patch after the file is written and read back.
    EXPECT_EQ(textures["N9"].patches, (std::vector<PatchRef>{{0, 0, "GLNUM9"}}));
    // The board's own texture lumps, numbered up to 32767, provide its numbers to the check.
    std::vector<mkgrimloft::Lump> written;
    for (const WadLump &l : lumps) {
        written.push_back({l.name, l.data});
    }
    const BoardNames used = BoardResourceNames();
    EXPECT_EQ(mkgrimloft::MissingResource(written, {used.textures, used.flats}, "IWAD.WAD").text,
              "");
    // One name more is refused before anything is written.
    std::filesystem::remove(options.path);
    // With 32722 names the board's 47 patches would need the indices 32722 to 32768, and the last
    // is one more than a texture can name.
    WriteFile(options.iwad, IwadWithPatchNames(32768 - mkgrimloft::kBoardPatches + 1));
    const Made over = Make(options);
    EXPECT_EQ(over.status, mkgrimloft::kExitIwadUnusable);
    EXPECT_NE(over.err.find("PNAMES holds 32722 names, too many"), std::string::npos) << over.err;
    EXPECT_FALSE(std::filesystem::exists(options.path));
}

} // namespace
