// The mkgrimloft executable end to end: its arguments, the WAD it writes, the files it refuses
// to replace, and what a failed or stopped run leaves.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "mkgrimloft/mkgrimloft.hpp"
#include "subs/iwads.hpp"
#include "subs/options.hpp"
#include "support/board_check.hpp"
#include "support/peers.hpp"
#include "support/support.hpp"
#include "support/texture_view.hpp"

using namespace testsupport;
namespace fs = std::filesystem;

namespace {

// One 16-byte directory record, decoded: where the lump's data starts, how long it is, and its
// name without padding.
struct Entry {
    std::int32_t offset, length;
    std::string name;
};

// Reads the header's lump count at byte 4 and directory position at byte 8, then one record each
// 16 bytes. With the directory at 1000, record 2 begins at 1032: offset at 1032, length at 1036,
// name at 1040. The offsets are taken as they stand, so a caller that slices data by them checks
// them against the file's size first.
std::vector<Entry> Directory(const Bytes &wad) {
    std::vector<Entry> out;
    const std::int32_t count = GetLE32(wad, 4), at = GetLE32(wad, 8);
    for (std::int32_t i = 0; i < count; ++i) {
        const std::size_t e = static_cast<std::size_t>(at) + 16 * static_cast<std::size_t>(i);
        out.push_back({GetLE32(wad, e), GetLE32(wad, e + 4), GetName8(wad, e + 8)});
    }
    return out;
}

// The names in a folder, to see what a run left there.
std::set<std::string> Listing(const std::string &folder) {
    std::set<std::string> names;
    // The iterator does not go into subfolders, but it does name them, so a stray folder shows up
    // as well as a stray file.
    for (const auto &e : std::filesystem::directory_iterator(folder)) {
        names.insert(e.path().filename().string());
    }
    return names;
}

// The bytes a bare run writes, made in a folder of their own.
Bytes FreshBareBoard() {
    // Kept apart from the caller's folder, so that the caller's Listing checks see nothing of this
    // run.
    TempDir dir;
    const ProcessResult r = testsupport::Run({MKGRIMLOFT_BIN, "-bare", dir.file("B.WAD")});
    // EXPECT, not ASSERT: the fatal form returns without a value and so compiles only in a void
    // function.
    EXPECT_EQ(r.status, 0) << r.err;
    return ReadFile(dir.file("B.WAD"));
}

TEST(MkgrimloftTool, BareWritesTheBoardAsMap01) {
    TempDir dir;
    const std::string path = dir.file("BOARD.WAD");
    // The qualified name is needed in a test body: plain Run would find the private member
    // testing::Test::Run before the namespace's function.
    const ProcessResult r = testsupport::Run({MKGRIMLOFT_BIN, "-bare", path});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, path + ": MAP01: board written, textures from no IWAD, no nodes\n");
    EXPECT_EQ(r.err, "");
    const Bytes wad = ReadFile(path);
    // The header takes 12 bytes; Directory below reads its last field at bytes 8 to 11.
    ASSERT_GE(wad.size(), 12u);
    EXPECT_EQ(std::string(wad.begin(), wad.begin() + 4), "PWAD");
    const auto entries = Directory(wad);
    // The order counts as well as the names, since entry i is compared with lump i of the
    // library's list below.
    const std::vector<std::string> names = {"MAP01",    "THINGS", "LINEDEFS", "SIDEDEFS",
                                            "VERTEXES", "SEGS",   "SSECTORS", "NODES",
                                            "SECTORS",  "REJECT", "BLOCKMAP"};
    // The map, then the lump that tells mkgrimloft the board is its own.
    ASSERT_EQ(entries.size(), names.size() + 1);
    EXPECT_EQ(entries.back().name, "GRIMLOFT");
    // The lumps hold the board the library builds, byte for byte.
    const auto lumps = mkgrimloft::MapLumps(mkgrimloft::BuildBoard());
    // Runs over the map's eleven lumps only; the twelfth entry, the signature, has no counterpart
    // in MapLumps.
    for (std::size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(entries[i].name, names[i]);
        // Fatal on purpose: the iterators formed next would run past the end of the buffer if the
        // record pointed outside the file.
        ASSERT_LE(static_cast<std::size_t>(entries[i].offset) + entries[i].length, wad.size());
        const Bytes data(wad.begin() + entries[i].offset,
                         wad.begin() + entries[i].offset + entries[i].length);
        EXPECT_EQ(data, lumps[i].data);
    }
    // Entry 2 is LINEDEFS. The comparison above would also pass if the library and the tool agreed
    // on an empty board.
    EXPECT_GT(entries[2].length, 0); // a real board, not the empty placeholder
}

TEST(MkgrimloftTool, DefaultsToGrimloftWadInTheCurrentDirectory) {
    TempDir dir;
    // The shell is there only to change folder before the tool starts. "sh" fills $0, so the
    // folder is $1, the tool $2 and -bare $3. Because of exec the tool takes the shell's place,
    // and the status read below is the tool's own.
    const ProcessResult r = testsupport::Run({"/bin/sh", "-c", "cd \"$1\" && exec \"$2\" \"$3\"",
                                              "sh", dir.path().string(), MKGRIMLOFT_BIN, "-bare"});
    ASSERT_EQ(r.status, 0) << r.err;
    // Eleven map lumps and the signature.
    EXPECT_EQ(Directory(ReadFile(dir.file("GRIMLOFT.WAD"))).size(), 12u);
}

TEST(MkgrimloftTool, ReportsAFileItCannotWrite) {
    TempDir dir;
    // The folder "missing" is never made, so the output file cannot be created in it.
    const std::string path = dir.file("missing/BOARD.WAD");
    const ProcessResult r = testsupport::Run({MKGRIMLOFT_BIN, "-bare", path});
    EXPECT_EQ(r.status, 2);
    // rfind with position 0 matches only at the start, so this is a prefix test. The system's
    // reason after the last colon is left open.
    EXPECT_EQ(r.err.rfind("mkgrimloft: " + path + ": cannot write: ", 0), 0u) << r.err;
}

// A PATH that has the real zdbsp, which every board but a bare one needs, and little else.
std::pair<std::string, std::string> Zdbsp() {
    const std::string zdbsp = FindPeer("zdbsp");
    return {"PATH", zdbsp.empty() ? "/nonexistent" : fs::path(zdbsp).parent_path().string()};
}
#define REQUIRE_ZDBSP() REQUIRE_PEER(FindPeer("zdbsp"), "zdbsp (Debian package zdbsp)")

TEST(MkgrimloftTool, MergesTheNamedIwadsTexturesWithTheBoardsOwn) {
    REQUIRE_ZDBSP();
    TempDir dir;
    const std::string iwad = dir.file("IWAD.WAD"), path = dir.file("BOARD.WAD");
    WriteFile(iwad, textureview::TinyIwad());
    const ProcessResult r = testsupport::Run({MKGRIMLOFT_BIN, "-iwad", iwad, path}, {Zdbsp()});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, path + ": MAP01: board written, textures from " + iwad + ", nodes built\n");
    // An IWAD where grimloft -play does not look for it: said while the user knows where it is.
    EXPECT_EQ(r.err, "mkgrimloft: " + iwad +
                         " is not in DOOMWADDIR, DOOMWADPATH or the standard folders, where "
                         "grimloft -play looks for the board's IWAD: set DOOMWADDIR to " +
                         dir.path().string() + ", or give -iwad with -play\n");
    const auto lumps = textureview::Lumps(ReadFile(path));
    std::vector<std::string> names;
    for (const auto &l : lumps) {
        names.push_back(l.name);
    }
    std::vector<std::string> expected = {
        "MAP01",   "THINGS",  "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS",     "SSECTORS",
        "NODES",   "SECTORS", "REJECT",   "BLOCKMAP", "DEHACKED", "UMAPINFO", "CWILV00",
        "P_START", "GLNUM0",  "GLNUM1",   "GLNUM2",   "GLNUM3",   "GLNUM4",   "GLNUM5",
        "GLNUM6",  "GLNUM7",  "GLNUM8",   "GLNUM9",   "GLRULES1", "GLRULES2"};
    for (int n = 1; n <= randomizer::kMaxCybers; ++n) {
        expected.push_back(randomizer::CountPanelTexture(n));
    }
    expected.insert(expected.end(), {"P_END", "PNAMES", "TEXTURE1", "GRIMLOFT"});
    EXPECT_EQ(names, expected);
    const auto textures = textureview::Textures(textureview::LumpData(lumps, "PNAMES"),
                                                textureview::LumpData(lumps, "TEXTURE1"));
    ASSERT_EQ(textures.size(), 14u + mkgrimloft::kCountTextures);
    // The IWAD's own, on their own patches; its "N3" gives way to the board's.
    EXPECT_EQ(textures[0].first, "BRICK");
    EXPECT_EQ(textures[0].second,
              (textureview::Texture{128, 128, {{0, 0, "WALL1"}, {64, 8, "WALL2"}}}));
    EXPECT_EQ(textures[1].first, "PLAIN");
    EXPECT_EQ(textures[1].second, (textureview::Texture{64, 128, {{0, 8, "WALL2"}}}));
    EXPECT_EQ(textures[5].first, "N3");
    EXPECT_EQ(textures[5].second, (textureview::Texture{64, 128, {{0, 0, "GLNUM3"}}}));
}

TEST(MkgrimloftTool, RecordsTheIwadByNameSizeAndDigestAndNoPathOfTheMakers) {
    REQUIRE_ZDBSP();
    TempDir dir;
    fs::create_directory(dir.path() / "sub");
    WriteFile(dir.file("IWAD.WAD"), textureview::TinyIwad());
    // The count panel's sidedef, for the deal to write the count on.
    const std::string panel =
        "count panel MAP01 " + std::to_string(mkgrimloft::BuildBoard().countPanel) + "\n";
    const ProcessResult md5sum = testsupport::Run({"/usr/bin/md5sum", dir.file("IWAD.WAD")});
    ASSERT_EQ(md5sum.status, 0);
    const std::string record = "board level made by mkgrimloft\niwad IWAD.WAD\niwad-size " +
                               std::to_string(fs::file_size(dir.file("IWAD.WAD"))) + "\niwad-md5 " +
                               md5sum.out.substr(0, 32) + "\n" + panel;
    const std::string folder = dir.path().string();
    for (const char *force : {"-f", ""}) {
        SCOPED_TRACE(force);
        const ProcessResult r = testsupport::Run(
            {"/bin/sh", "-c", "cd \"$1\" && exec \"$2\" $3 -iwad sub/../IWAD.WAD BOARD.WAD", "sh",
             folder, MKGRIMLOFT_BIN, force},
            {Zdbsp()});
        // The second run replaces the first's board without -f: the record keeps it its own.
        ASSERT_EQ(r.status, 0) << r.err;
        const Bytes board = ReadFile(dir.file("BOARD.WAD"));
        const Bytes lump = textureview::LumpData(textureview::Lumps(board), "GRIMLOFT");
        EXPECT_EQ(std::string(lump.begin(), lump.end()), record);
        EXPECT_EQ(std::string(board.begin(), board.end()).find(folder), std::string::npos);
    }
    // A board without an IWAD records none, but its count panel all the same.
    ASSERT_EQ(testsupport::Run({MKGRIMLOFT_BIN, "-bare", dir.file("BARE.WAD")}).status, 0);
    const Bytes bare =
        textureview::LumpData(textureview::Lumps(ReadFile(dir.file("BARE.WAD"))), "GRIMLOFT");
    EXPECT_EQ(std::string(bare.begin(), bare.end()), "board level made by mkgrimloft\n" + panel);
}

TEST(MkgrimloftTool, FindsTheIwadInDoomwaddir) {
    REQUIRE_ZDBSP();
    TempDir dir;
    WriteFile(dir.file("freedoom2.wad"), textureview::TinyIwad());
    const std::string path = dir.file("BOARD.WAD");
    const ProcessResult r =
        testsupport::Run({MKGRIMLOFT_BIN, path}, {Zdbsp(), {"DOOMWADDIR", dir.path().string()}});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const auto lumps = textureview::Lumps(ReadFile(path));
    const auto textures = textureview::Textures(textureview::LumpData(lumps, "PNAMES"),
                                                textureview::LumpData(lumps, "TEXTURE1"));
    EXPECT_EQ(textures.front().first, "BRICK");
}

TEST(MkgrimloftTool, RefusesAnIwadItCannotReadAndWritesNothing) {
    TempDir dir;
    // A hundred bytes are more than a header needs, so the refusal is about the first four bytes
    // and not about a short file.
    WriteFile(dir.file("junk.wad"), Bytes(100, 'x'));
    const struct Case {
        std::string iwad, error;
    } cases[] = {
        {dir.file("absent.wad"), ": cannot open: No such file or directory\n"},
        {dir.file("junk.wad"), ": not a WAD file (it begins with \"xxxx\")\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.iwad);
        const std::string path = dir.file("BOARD.WAD");
        const ProcessResult r = testsupport::Run({MKGRIMLOFT_BIN, "-iwad", c.iwad, path});
        EXPECT_EQ(r.status, 3);
        EXPECT_EQ(r.err, "mkgrimloft: " + c.iwad + c.error);
        // The word struct is required: the function stat hides the type of the same name.
        struct stat st {};
        // stat returns 0 for a path that exists, so any other result means no board is there.
        EXPECT_NE(stat(path.c_str(), &st), 0) << "a board was written";
    }
}

// The help names the IWADs the search takes, from the one list the search and its refusal use.
TEST(MkgrimloftTool, TheHelpNamesTheIwadsTheSearchTakes) {
    std::string help;
    for (const char c : mkgrimloft::Usage()) {
        if (c != '\n' && !(c == ' ' && !help.empty() && help.back() == ' ')) {
            help += c;
        } else if (c == '\n' && !help.empty() && help.back() != ' ') {
            help += ' ';
        }
    }
    EXPECT_NE(help.find("without it, " + subs::IwadNameList(subs::kDoom2Iwad) + " there, else " +
                        subs::IwadNameList(subs::kDoom1Iwad)),
              std::string::npos)
        << help;
}

TEST(MkgrimloftTool, ArgumentsInTheSharedOptionStyle) {
    const std::string usage = mkgrimloft::Usage();
    const std::string version = std::string("mkgrimloft ") + subs::kVersion + "\n";
    const auto refused = [](const std::string &text) {
        return "mkgrimloft: " + text + " (mkgrimloft -h for help)\n";
    };
    const struct Case {
        std::vector<std::string> args;
        int status;
        std::string out, err;
    } cases[] = {
        {{"-h"}, 0, usage, ""},
        {{"-help"}, 0, usage, ""},
        {{"--help"}, 0, usage, ""},
        {{"-HELP", "x.wad"}, 0, usage, ""},
        {{"-bare", "--h", "-nonsense"}, 0, usage, ""},
        {{"-version"}, 0, version, ""},
        {{"--version", "x.wad"}, 0, version, ""},
        {{"-x"}, 1, "", refused("unknown option -x")},
        {{"--bogus", "-h"}, 1, "", refused("unknown option --bogus")},
        {{"-iwadx", "a.wad"}, 1, "", refused("unknown option -iwadx")},
        {{"-iwad"}, 1, "", refused("-iwad needs a file name")},
        {{"--iwad"}, 1, "", refused("--iwad needs a file name")},
        // An empty name is no name: it must not fall back on the IWAD search.
        {{"-iwad", "", "b.wad"}, 1, "", refused("-iwad needs a file name")},
        {{"-bare", "-iwad", "a.wad"},
         1,
         "",
         refused("-bare writes no textures, so -iwad has "
                 "nothing to do")},
        {{"a.wad", "b.wad"}, 1, "", refused("more than one output file: b.wad")},
        // After "--" every word is a file, "-h" too.
        {{"-bare", "--", "-h", "-x"}, 1, "", refused("more than one output file: -x")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args.front());
        TempDir dir;
        WriteFile(dir.file("a.wad"), Bytes{'k', 'e', 'e', 'p'});
        std::vector<std::string> argv{
            "/bin/sh",           "-c",          "cd \"$1\" && shift && exec \"$@\"", "sh",
            dir.path().string(), MKGRIMLOFT_BIN};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        const ProcessResult r = testsupport::Run(argv, {{"DOOMWADDIR", dir.path().string()}});
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, c.err);
        // No file is written or changed, the default one included.
        EXPECT_EQ(Listing(dir.path().string()), std::set<std::string>{"a.wad"});
        EXPECT_EQ(ReadFile(dir.file("a.wad")), (Bytes{'k', 'e', 'e', 'p'}));
    }
}

// The name typed is the file written; only a bare name gets .WAD, and a folder is refused.
TEST(MkgrimloftTool, NamesAreUsedAsTyped) {
    // Any extension counts, so "x.v2" stays as it is, but only in the last part of the path: the
    // dot in "./a.b/x" belongs to the folder, and .WAD is added. "dir" becomes dir.WAD before the
    // folder check, which is why the error names dir.WAD although a folder dir exists too.
    const struct Case {
        std::string typed, written; // written: "" when refused
        std::string err;
    } cases[] = {
        {"x", "x.WAD", ""},
        {"x.wad", "x.wad", ""},
        {"x.Wad", "x.Wad", ""},
        {"x.v2", "x.v2", ""},
        {"x.bak", "x.bak", ""},
        {"./a.b/x", "a.b/x.WAD", ""},
        {"a.b/x.wad", "a.b/x.wad", ""},
        // y.wad is there: a bare "y" is y.WAD, a file of its own, and y.wad stays as it was.
        {"y", "y.WAD", ""},
        {"dir/", "", "dir/: is a folder; give the file to write (mkgrimloft -h for help)"},
        {"a.b/", "", "a.b/: is a folder; give the file to write (mkgrimloft -h for help)"},
        {"dir", "", "dir.WAD: is a folder; give the file to write (mkgrimloft -h for help)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        TempDir dir;
        std::filesystem::create_directory(dir.path() / "a.b");
        std::filesystem::create_directory(dir.path() / "dir.WAD");
        std::filesystem::create_directory(dir.path() / "dir");
        WriteFile(dir.file("y.wad"), Bytes{'k', 'e', 'e', 'p'});
        // Taken after the folders and y.wad are in place, so a later difference comes from the
        // tool.
        const auto before = Snapshot(dir.path().string());
        const ProcessResult r = RunIn(dir.path().string(), {MKGRIMLOFT_BIN, "-bare", c.typed});
        if (c.written.empty()) {
            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(r.out, "");
            EXPECT_EQ(r.err, "mkgrimloft: " + c.err + "\n");
            EXPECT_EQ(Snapshot(dir.path().string()), before);
            continue;
        }
        ASSERT_EQ(r.status, 0) << r.err;
        // The message keeps a leading "./" as typed, whereas written holds the plain relative path
        // that the snapshot uses as its key.
        EXPECT_EQ(r.out.rfind(c.typed.substr(0, 2) == "./" ? "./" + c.written : c.written, 0), 0u)
            << r.out;
        auto after = Snapshot(dir.path().string());
        // Taking out the one expected file must leave the earlier snapshot. For "y", removing
        // y.WAD leaves y.wad with its old bytes. This case needs a file system that tells upper
        // case from lower case.
        EXPECT_EQ(after.erase(c.written), 1u) << c.written << " not written";
        EXPECT_EQ(after, before) << "another file changed";
        // The same name reaches the same file in grimloft.
        const ProcessResult dealt = RunIn(dir.path().string(), {GRIMLOFT_BIN, "5", c.typed});
        EXPECT_EQ(dealt.status, 0) << dealt.err;
        // Five hazards in the file mkgrimloft wrote show that grimloft added the extension in the
        // same way and dealt onto that very file.
        EXPECT_EQ(CheckDeal(ReadFile(dir.file(c.written))).hazards, 5);
    }
}

// "--" ends the options in all three tools: a board named "-x.wad" is written, dealt and listed.
TEST(MkgrimloftTool, ABoardNamedLikeAnOptionAfterTheEndOfTheOptions) {
    TempDir dir;
    const std::string d = dir.path().string();
    const ProcessResult made = RunIn(d, {MKGRIMLOFT_BIN, "-bare", "--", "-x.wad"});
    ASSERT_EQ(made.status, 0) << made.err;
    EXPECT_EQ(made.out.rfind("-x.wad: MAP01: board written", 0), 0u) << made.out;
    // -v stands before "--" and is still an option. "-5" stands after it and is read as the number
    // of hazards, which is below one and so raised to 1.
    const ProcessResult dealt = RunIn(d, {GRIMLOFT_BIN, "-v", "--", "-5", "-x.wad", "MAP01"});
    EXPECT_EQ(dealt.status, 0) << dealt.err;
    EXPECT_EQ(dealt.err, "grimloft: -5 is fewer than one: dealing 1\n");
    EXPECT_EQ(CheckDeal(ReadFile(dir.file("-x.wad"))).hazards, 1);
    const ProcessResult listed =
        RunIn(d, {WADINFO_BIN, "-types", "--", "-x.wad"}, {{"WADINFO", ""}});
    EXPECT_EQ(listed.status, 0) << listed.err;
    EXPECT_NE(listed.out.find(" MAP01    2 map\n"), std::string::npos) << listed.out;
    EXPECT_EQ(Listing(d), std::set<std::string>{"-x.wad"});
}

TEST(MkgrimloftTool, ReplacesOnlyItsOwnBoardsUnlessForced) {
    // What a replaced file must equal in every case below, whatever it held before.
    const Bytes fresh = FreshBareBoard();
    // A level that is not mkgrimloft's, though its map is the very same board.
    const auto map = mkgrimloft::MapLumps(mkgrimloft::BuildBoard());
    std::vector<TestLump> foreign;
    for (const auto &l : map) {
        foreign.push_back({l.name, Bytes(l.data.begin(), l.data.end())});
    }
    // Has a lump with the right name but other contents, so a check of the name alone would take
    // it for the tool's own.
    std::vector<TestLump> impostor = foreign;
    impostor.push_back({"GRIMLOFT", Bytes{'m', 'i', 'n', 'e', '\n'}});
    const std::string notOurs =
        "exists and is not a board mkgrimloft made; give another output file, or -f to replace it";
    const std::string folder = "is a folder; give the file to write (mkgrimloft -h for help)";
    const std::string iwad =
        "is an IWAD, which mkgrimloft never replaces, not even with -f; give another output file";
    const std::string readOnly = "is read-only (its owner may not write it); give another output "
                                 "file, or -f to replace it";
    Bytes anIwad = MakeWad(foreign);
    // Only the four-byte type at the start changes. The lumps and the directory stay those of the
    // foreign level, so the type alone decides the refusal.
    std::memcpy(anIwad.data(), "IWAD", 4);
    const struct Case {
        const char *what;
        Bytes before; // empty: a board mkgrimloft made, dealt onto since
        bool folder;  // the name is a folder instead
        std::vector<std::string> options;
        std::string error;     // "" when the file is replaced
        // A folder is refused as a wrong argument, with status 1, so those cases override this
        // default. Where the file is replaced the value is not looked at.
        int status = 2;        // when refused
        bool readOnly = false; // the file's mode is 444
    } cases[] = {
        {"its own board, dealt since", {}, false, {}, ""},
        {"a text file", Bytes{'n', 'o', 't', 'e', 's', '\n'}, false, {}, notOurs},
        {"another level", MakeWad(foreign), false, {}, notOurs},
        {"a signature lump that is not ours", MakeWad(impostor), false, {}, notOurs},
        {"a text file, -f", Bytes{'n', 'o', 't', 'e', 's'}, false, {"-f"}, ""},
        {"another level, --force", MakeWad(foreign), false, {"--force"}, ""},
        {"a folder", {}, true, {}, folder, 1},
        {"a folder, -f", {}, true, {"-f"}, folder, 1},
        {"an IWAD", anIwad, false, {}, iwad},
        {"an IWAD, -f", anIwad, false, {"-f"}, iwad},
        {"its own board, mode 444", {}, false, {}, readOnly, 2, true},
        {"its own board, mode 444, -f", {}, false, {"-f"}, "", 2, true},
        {"a text file, mode 444, -f", Bytes{'n', 'o', 't', 'e', 's'}, false, {"-f"}, "", 2, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string path = dir.file("BOARD.WAD");
        if (c.folder) {
            std::filesystem::create_directory(path);
        } else if (c.before.empty()) {
            // Dealing onto the board makes it differ from a fresh one. Without that, a run that
            // left the file alone would look the same as one that replaced it.
            ASSERT_EQ(testsupport::Run({MKGRIMLOFT_BIN, "-bare", path}).status, 0);
            ASSERT_EQ(testsupport::Run({GRIMLOFT_BIN, "5", path}).status, 0);
            ASSERT_NE(ReadFile(path), fresh) << "the deal changed nothing";
        } else {
            WriteFile(path, c.before);
        }
        if (c.readOnly) {
            // Comes after the file is prepared, since the deal above has to write to it.
            ASSERT_EQ(chmod(path.c_str(), 0444), 0);
        }
        // A folder has no bytes to read; an empty value stands in for it here and in the
        // comparison after the run.
        const Bytes before = c.folder ? Bytes{} : ReadFile(path);
        const auto listing = Listing(dir.path().string());
        std::vector<std::string> argv{MKGRIMLOFT_BIN, "-bare"};
        argv.insert(argv.end(), c.options.begin(), c.options.end());
        argv.push_back(path);
        const ProcessResult r = testsupport::Run(argv);
        if (c.error.empty()) {
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(ReadFile(path), fresh);
        } else {
            EXPECT_EQ(r.status, c.status);
            EXPECT_EQ(r.out, "");
            EXPECT_EQ(r.err, "mkgrimloft: " + path + ": " + c.error + "\n");
            EXPECT_EQ(c.folder ? Bytes{} : ReadFile(path), before);
        }
        // The name was there before the run as well, so the listing must match exactly, and a
        // temporary file left by a replacement or a refusal would show.
        EXPECT_EQ(Listing(dir.path().string()), listing) << "a file left behind";
    }
}

TEST(MkgrimloftTool, NeverWritesOntoTheIwadItReads) {
    REQUIRE_ZDBSP();
    TempDir dir;
    const std::string iwad = dir.file("freedoom2.wad");
    WriteFile(iwad, textureview::TinyIwad());
    std::filesystem::create_hard_link(iwad, dir.file("HARD.WAD"));
    std::filesystem::create_symlink(iwad, dir.file("LINK.WAD"));
    const Bytes before = ReadFile(iwad);
    const std::vector<std::vector<std::string>> cases = {
        {"-iwad", iwad, iwad},
        {"-f", "-iwad", iwad, iwad},
        {"-f", "-iwad", iwad, dir.file("HARD.WAD")},
        {"-f", "-iwad", dir.file("LINK.WAD"), iwad},
        {"-f", "-iwad", iwad, dir.file("LINK.WAD")},
        {"-f", iwad}, // the IWAD it finds in DOOMWADDIR
    };
    for (const auto &args : cases) {
        SCOPED_TRACE(args.size() > 1 ? args[args.size() - 2] + " " + args.back() : args.back());
        std::vector<std::string> argv{MKGRIMLOFT_BIN};
        argv.insert(argv.end(), args.begin(), args.end());
        const ProcessResult r =
            testsupport::Run(argv, {Zdbsp(), {"DOOMWADDIR", dir.path().string()}});
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, "mkgrimloft: " + args.back() +
                             ": is the IWAD the board takes its textures from; give another "
                             "output file\n");
        EXPECT_EQ(ReadFile(iwad), before);
        EXPECT_TRUE(std::filesystem::is_symlink(dir.file("LINK.WAD")));
    }
}

TEST(MkgrimloftTool, RefusesAnIwadThatLacksATextureOrFlatTheBoardUses) {
    REQUIRE_ZDBSP();
    TempDir dir;
    const std::string path = dir.file("BOARD.WAD"), iwad = dir.file("IWAD.WAD");
    ASSERT_EQ(testsupport::Run({MKGRIMLOFT_BIN, "-bare", path}).status, 0);
    const Bytes board = ReadFile(path);
    const textureview::BoardNames used = textureview::BoardResourceNames();
    ASSERT_FALSE(used.textures.empty());
    ASSERT_FALSE(used.flats.empty());
    const struct Case {
        std::string what, missing;
        Bytes iwad;
    } cases[] = {
        {"the first texture", "texture " + used.textures.front(),
         textureview::TinyIwad(used.textures.front())},
        {"the last texture", "texture " + used.textures.back(),
         textureview::TinyIwad(used.textures.back())},
        {"a flat", "flat " + used.flats.back(), textureview::TinyIwad(used.flats.back())},
        // TEXTURE1 alone, with none of the board's walls: the first one the sidedefs name.
        {"only other textures", "texture " + used.textures.front(),
         MakeWad({{"PNAMES", textureview::MakePnames(textureview::kIwadPatches)},
                  {"TEXTURE1", textureview::MakeTexture1(textureview::kIwadTextures)}},
                 "IWAD")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile(iwad, c.iwad);
        const ProcessResult r = testsupport::Run({MKGRIMLOFT_BIN, "-iwad", iwad, path}, {Zdbsp()});
        EXPECT_EQ(r.status, 3);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "mkgrimloft: " + iwad + ": has no " + c.missing +
                             ", which the board uses; give an IWAD that has it with -iwad FILE. "
                             "Nothing is written\n");
        EXPECT_EQ(ReadFile(path), board);
    }
    EXPECT_EQ(Listing(dir.path().string()), (std::set<std::string>{"BOARD.WAD", "IWAD.WAD"}));
}

TEST(MkgrimloftTool, ReplacingABoardKeepsItsLinkAndMode) {
    TempDir dir;
    std::filesystem::create_directory(dir.path() / "boards");
    const std::string real = dir.file("boards/B.WAD"), link = dir.file("LINK.WAD");
    ASSERT_EQ(testsupport::Run({MKGRIMLOFT_BIN, "-bare", real}).status, 0);
    // Makes the board differ from a bare one, so the comparison with FreshBareBoard shows that it
    // was rewritten.
    ASSERT_EQ(testsupport::Run({GRIMLOFT_BIN, "3", real}).status, 0);
    // Group-readable and closed to others: a mode that a newly created file would not usually get,
    // so keeping it has to be deliberate.
    chmod(real.c_str(), 0640);
    // The target is relative to the link's own folder, not to the folder the tool runs in.
    std::filesystem::create_symlink("boards/B.WAD", link);
    const ProcessResult r = testsupport::Run({MKGRIMLOFT_BIN, "-bare", link});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(ReadFile(real), FreshBareBoard());
    struct stat st {};
    ASSERT_EQ(stat(real.c_str(), &st), 0);
    // The mask drops the file-type bits and keeps the permissions with the set-id and sticky bits.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    // Looks in the folder of the real file, where a replacement written beside it would leave its
    // temporary file.
    EXPECT_EQ(Listing(dir.file("boards")), std::set<std::string>{"B.WAD"});
}

} // namespace

TEST(MkgrimloftTool, NamesTheLevelAndFollowsADoomOneIwad) {
    REQUIRE_ZDBSP();
    // A Doom 1 IWAD: E1M1 and no MAP01, with the textures and flats the board uses.
    TempDir dir;
    const std::string iwad = dir.file("DOOM1ISH.WAD"), out = dir.file("BOARD.WAD");
    std::vector<testsupport::TestLump> iwadLumps = {{"E1M1", {}}};
    for (const auto &l : textureview::Lumps(textureview::TinyIwad())) {
        iwadLumps.push_back({l.name, l.data});
    }
    WriteFile(iwad, MakeWad(iwadLumps, "IWAD"));
    const ProcessResult r = testsupport::Run({MKGRIMLOFT_BIN, "-iwad", iwad, out}, {Zdbsp()});
    ASSERT_EQ(r.status, 0) << r.err;
    std::string first, deh, umapinfo;
    std::set<std::string> names;
    for (const auto &l : textureview::Lumps(ReadFile(out))) {
        first = first.empty() ? l.name : first;
        names.insert(l.name);
        const std::string text(l.data.begin(), l.data.end());
        deh = l.name == "DEHACKED" ? text : deh;
        umapinfo = l.name == "UMAPINFO" ? text : umapinfo;
    }
    EXPECT_EQ(first, "E1M1");
    EXPECT_NE(deh.find("Text 12 8\nE1M1: HangarGRIMLOFT\n"), std::string::npos) << deh;
    EXPECT_NE(umapinfo.find("MAP E1M1\n{\n    levelname = \"GRIMLOFT\""), std::string::npos)
        << umapinfo;
    // The intermission's level-name graphic is Doom's own for E1M1.
    EXPECT_EQ(names.count("WILV00"), 1u);
    EXPECT_EQ(names.count("CWILV00"), 0u);
    // A Doom II IWAD keeps MAP01, renamed from the game's own name for it.
    const std::vector<mkgrimloft::Lump> doom2 = mkgrimloft::LevelNameLumps(subs::kDoom2Iwad);
    ASSERT_EQ(doom2.size(), 3u);
    EXPECT_NE(std::string(doom2[0].data.begin(), doom2[0].data.end())
                  .find("Text 17 8\nlevel 1: entrywayGRIMLOFT\n"),
              std::string::npos);
}

namespace {

// A folder is never taken for a board's name, a missing or false folder is named, and a board
// beside a file of the same name in another case is said to be one.
TEST(MkgrimloftTool, FoldersAreNamedAndANameInAnotherCaseIsNoted) {
    const std::string help = " (mkgrimloft -h for help)";
    const struct Case {
        std::string typed;
        int status;
        std::string err;     // after "mkgrimloft: "
        std::string written; // relative to the run's folder; "" for nothing
    } cases[] = {
        {"../boards", 1,
         "../boards: is a folder; give the file to write in it, such as ../boards/GRIMLOFT.WAD" +
             help,
         ""},
        {"boards", 1,
         "boards: is a folder; give the file to write in it, such as boards/GRIMLOFT.WAD" + help,
         ""},
        {"../noexist/x.wad", 2,
         "../noexist/x.wad: cannot write: there is no folder ../noexist; make it first", ""},
        {"../afile/x.wad", 2, "../afile/x.wad: cannot write: ../afile is not a folder", ""},
        {"night", 0,
         "night.WAD: written beside night.wad, whose name differs only in case: they are two files",
         "night.WAD"},
        {"../boards/NIGHT.wad", 0,
         "../boards/NIGHT.wad: written beside ../boards/night.WAD, whose name differs only in "
         "case: they are two files",
         "../boards/NIGHT.wad"},
        {"night.wad", 0, "", "night.wad"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        TempDir dir;
        fs::create_directories(dir.path() / "run" / "boards");
        fs::create_directory(dir.path() / "boards");
        WriteFile(dir.file("afile"), Bytes{'x'});
        const std::string run = dir.file("run");
        // A board of mkgrimloft's, so that "night.wad" may replace it.
        ASSERT_EQ(RunIn(run, {MKGRIMLOFT_BIN, "-bare", "night.wad"}).status, 0);
        ASSERT_EQ(RunIn(run, {MKGRIMLOFT_BIN, "-bare", "../boards/night.WAD"}).status, 0);
        const auto before = Snapshot(dir.path().string());
        const ProcessResult r = RunIn(run, {MKGRIMLOFT_BIN, "-bare", c.typed});
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_EQ(r.err, c.err.empty() ? "" : "mkgrimloft: " + c.err + "\n");
        // The board written, if any, and no other file changed.
        auto after = Snapshot(dir.path().string()), unchanged = before;
        if (!c.written.empty()) {
            const std::string key = (fs::path("run") / c.written).lexically_normal().string();
            EXPECT_EQ(after.erase(key), 1u) << key;
            unchanged.erase(key);
        }
        EXPECT_EQ(after, unchanged);
    }
}

// An IWAD named without a folder is looked for as engines look: the current folder, then
// DOOMWADDIR, DOOMWADPATH and the standard folders (a stand-in here); without -iwad, a Doom II
// IWAD, else a Doom one. A board that could not be played is refused unless -bare asks for it.
TEST(MkgrimloftTool, FindsTheIwadByNameAndRefusesABoardThatCouldNotBePlayed) {
    REQUIRE_ZDBSP();
    TempDir dir;
    for (const char *folder : {"run", "standard", "doomwaddir", "path", "empty"}) {
        fs::create_directory(dir.path() / folder);
    }
    Bytes doom1;
    {
        std::vector<TestLump> lumps = {{"E1M1", {}}};
        for (const auto &l : textureview::Lumps(textureview::TinyIwad())) {
            lumps.push_back({l.name, l.data});
        }
        doom1 = MakeWad(lumps, "IWAD");
    }
    WriteFile(dir.file("standard/std.wad"), textureview::TinyIwad());
    WriteFile(dir.file("doomwaddir/mine.wad"), textureview::TinyIwad());
    WriteFile(dir.file("path/onpath.wad"), textureview::TinyIwad());
    WriteFile(dir.file("run/here.wad"), textureview::TinyIwad());
    WriteFile(dir.file("doomwaddir/here.wad"), textureview::TinyIwad());
    WriteFile(dir.file("standard/freedoom1.wad"), doom1);
    const std::string noIwad =
        "mkgrimloft: no IWAD found (doom2.wad, freedoom2.wad, doom.wad or freedoom1.wad in "
        "DOOMWADDIR, DOOMWADPATH or the standard folders): install the package freedoom, give one "
        "with -iwad IWAD, or -bare for the level's geometry alone; nothing is written\n";
    const std::string noZdbsp =
        "mkgrimloft: zdbsp is not on the PATH, and without the nodes it builds most engines "
        "cannot play the board: install zdbsp (Debian package zdbsp), or give -bare for the "
        "level's geometry alone; nothing is written\n";
    const struct Case {
        std::vector<std::string> args;
        std::string standard; // the stand-in for the standard folders
        bool zdbsp;
        int status;
        std::string out, err; // out after "B.WAD: "
    } cases[] = {
        {{"-iwad", "std.wad"},
         "standard",
         true,
         0,
         "MAP01: board written, textures from " + dir.file("standard/std.wad") + ", nodes built",
         ""},
        {{"-iwad", "mine.wad"},
         "standard",
         true,
         0,
         "MAP01: board written, textures from " + dir.file("doomwaddir/mine.wad") + ", nodes built",
         ""},
        {{"-iwad", "onpath.wad"},
         "standard",
         true,
         0,
         "MAP01: board written, textures from " + dir.file("path/onpath.wad") + ", nodes built",
         ""},
        {{"-iwad", "here.wad"},
         "standard",
         true,
         0,
         "MAP01: board written, textures from here.wad, nodes built",
         "mkgrimloft: here.wad is not in DOOMWADDIR, DOOMWADPATH or the standard folders, where "
         "grimloft -play looks for the board's IWAD: set DOOMWADDIR to " +
             dir.file("run") + ", or give -iwad with -play\n"},
        {{"-iwad", "gone.wad"},
         "standard",
         true,
         3,
         "",
         "mkgrimloft: gone.wad: no such file in the current folder, and no IWAD of that name in "
         "DOOMWADDIR, DOOMWADPATH or the standard folders; nothing is written\n"},
        // Only a Doom IWAD installed: the board is its E1M1, and the run says so.
        {{},
         "standard",
         true,
         0,
         "E1M1: board written, textures from " + dir.file("standard/freedoom1.wad") +
             ", nodes built",
         "mkgrimloft: no Doom II IWAD found: building the board for the Doom IWAD " +
             dir.file("standard/freedoom1.wad") + ", as E1M1\n"},
        {{}, "empty", true, 3, "", noIwad},
        {{"-iwad", "mine.wad"}, "standard", false, 4, "", noZdbsp},
        {{"-bare"}, "empty", false, 0, "MAP01: board written, textures from no IWAD, no nodes", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE((c.args.empty() ? std::string("no -iwad") : c.args.back()) + " " + c.standard +
                     (c.zdbsp ? "" : ", no zdbsp"));
        fs::remove(dir.file("run/B.WAD"));
        std::vector<std::string> argv = {MKGRIMLOFT_BIN};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        argv.push_back("B.WAD");
        const ProcessResult r =
            RunIn(dir.file("run"), argv,
                  {c.zdbsp ? Zdbsp() : std::pair<std::string, std::string>{"PATH", "/nonexistent"},
                   {"DOOMWADDIR", dir.file("doomwaddir")},
                   {"DOOMWADPATH", dir.file("empty") + ":" + dir.file("path")},
                   {"GRIMLOFT_IWAD_FOLDERS", dir.file(c.standard)}});
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_EQ(r.out, c.out.empty() ? "" : "B.WAD: " + c.out + "\n");
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(fs::exists(dir.file("run/B.WAD")), c.status == 0);
    }
}

} // namespace
