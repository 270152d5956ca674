// Each entry's kind by what it holds and where it stands, on a table of entries of known kinds;
// and the mapped view of a WAD's bytes when the file is cut short under it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "subs/pictures.hpp"
#include "support/support.hpp"
#include "wadinfo/mappers.hpp"
#include "wdir/wadfile.hpp"

using namespace testsupport;

namespace {

// Every pixel gets palette index 5 but the top-left one, whose -1 lies outside the 0 to 255 of
// palette indexes. Both sides must be at least 1, since pixels[0] is written whatever the size.
Bytes Picture(int width, int height) {
    subs::Canvas c;
    c.width = width;
    c.height = height;
    c.pixels.assign(static_cast<std::size_t>(width) * height, 5);
    c.pixels[0] = -1;
    return subs::EncodePicture(c);
}
Bytes Text(const std::string &s) { return Bytes(s.begin(), s.end()); }

TEST(Kinds, TableOfEntriesOfKnownKinds) {
    Bytes damaged = Picture(4, 4);
    // A picture has an 8-byte header and then one 4-byte offset per column, so byte 8 + 4 * 2 = 16
    // is the offset of column 2. The header stays sound, and only following the columns shows the
    // damage, so the entry BROKEN must come out as other.
    PutLE32(damaged, 8 + 4 * 2, 5000); // a column past the lump's end
    // Format 3, then the rate 0x2b11 = 11025 Hz, then a 32-bit count of 4 and as many sample
    // bytes, all little-endian.
    Bytes dmx = {3, 0, 0x11, 0x2b, 4, 0, 0, 0, 128, 128, 128, 128};
    // Format 0, a 16-bit count of 3, then the three bytes it counts.
    Bytes pc = {0, 0, 3, 0, 40, 41, 42};
    Bytes demo = {109, 2, 1, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0x80};
    // A 32-bit count, then 8 bytes a name. The zero fill pads the five letters of the name, which
    // is in lower case although the entry it names is WALL2, so the lookup has to ignore case.
    Bytes pnames(4 + 8, 0);
    PutLE32(pnames, 0, 1);
    for (int i = 0; i < 5; ++i) {
        pnames[4 + i] = static_cast<std::uint8_t>("wall2"[i]);
    }
    Bytes other = {1, 2, 3, 4, 250, 251, 0, 7, 9, 0, 0, 1};
    struct Entry {
        const char *name;
        Bytes data;
        wadinfo::Kind kind;
    };
    using wadinfo::Kind;
    // Order matters here, since some kinds come from an entry's neighbours. WALL2 stands outside
    // any markers and is a patch only through PNAMES, while TITLEPIC, also a picture, is not
    // listed there. WALL3 follows P1_END but is still inside P_START, and AFTER shows that FF_END
    // closes its section. New rows must go where their surroundings give the kind meant.
    const std::vector<Entry> entries = {
        {"PLAYPAL", Bytes(768 * 14, 1), Kind::kPalette},
        {"COLORMAP", Bytes(34 * 256, 2), Kind::kColormap},
        {"ENDOOM", Bytes(4000, 0x41), Kind::kEndoom},
        {"GENMIDI", Text("#OPL_II#........"), Kind::kInstruments},
        {"DBIGFONT", Text("FON2\x0f\x00 `"), Kind::kFont},
        {"DEHACKED", Text("Patch File for DeHackEd v3.0\n"), Kind::kText},
        {"UMAPINFO", Text("MAP MAP01 { levelname = \"x\" }\r\n"), Kind::kText},
        {"README", Text("any lump of plain text\n\x1a"), Kind::kText},
        {"DEMO1", demo, Kind::kDemo},
        {"TEXTURE1", Bytes(4, 0), Kind::kTexture},
        {"PNAMES", pnames, Kind::kPnames},
        {"MAP01", {}, Kind::kMap},
        {"THINGS", Bytes(10, 0), Kind::kMap},
        {"LINEDEFS", Bytes(14, 0), Kind::kMap},
        {"BLOCKMAP", Bytes(8, 0), Kind::kMap},
        {"DSPISTOL", dmx, Kind::kSound},
        {"DPPISTOL", pc, Kind::kPcSound},
        {"DSEMPTY", Bytes(4, 0), Kind::kEmpty},
        {"EMPTY", {}, Kind::kEmpty},
        {"D_RUNNIN", Text("MUS\x1a...."), Kind::kMusic},
        {"D_MIDI", Text("MThd\0\0\0\x06"), Kind::kMusic},
        {"TITLEPIC", Picture(32, 20), Kind::kPicture},
        // Three columns wide and 8 high: its header also reads as format 3 at 8 Hz.
        {"BRDR_R", Picture(3, 8), Kind::kPicture},
        {"WALL2", Picture(16, 16), Kind::kPatch},
        {"BROKEN", damaged, Kind::kOther},
        {"BINARY", other, Kind::kOther},
        {"S_START", {}, Kind::kMarker},
        {"TROOA1", Picture(8, 8), Kind::kSprite},
        {"TROOA2", other, Kind::kSprite}, // by its place, whatever it holds
        {"S_END", {}, Kind::kMarker},
        {"P_START", {}, Kind::kMarker},
        {"P1_START", {}, Kind::kMarker},
        {"WALL1", Picture(16, 16), Kind::kPatch},
        {"P1_END", {}, Kind::kMarker},
        {"WALL3", Picture(16, 16), Kind::kPatch},
        {"P_END", {}, Kind::kMarker},
        {"FF_START", {}, Kind::kMarker},
        {"FLOOR1", Bytes(4096, 3), Kind::kFlat},
        {"FF_END", {}, Kind::kMarker},
        {"AFTER", Picture(8, 8), Kind::kPicture},
        {"HI_START", {}, Kind::kMarker},
    };
    std::vector<TestLump> lumps;
    for (const Entry &e : entries) {
        lumps.push_back({e.name, e.data});
    }
    TempDir tmp;
    const std::string path = tmp.file("k.wad");
    WriteFile(path, MakeWad(lumps));
    wdir::WadFile file;
    ASSERT_EQ(file.Open(path, wdir::OpenMode::kRead).status, 0);
    // Declared after file, so it is destroyed first and the stream it was opened on outlives it.
    wadinfo::WadBytes bytes;
    ASSERT_TRUE(bytes.Open(file.Stream(), file.Size()));
    const std::vector<Kind> kinds = wadinfo::EntryKinds(*file.Dir().Record(), bytes);
    // Fatal on a mismatch, because the loop below indexes both lists with the same i.
    ASSERT_EQ(kinds.size(), entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // Compared as words, so that a failure prints the two kinds by name; the std::string makes
        // it a comparison of text.
        EXPECT_EQ(wadinfo::KindWord(kinds[i]), std::string(wadinfo::KindWord(entries[i].kind)))
            << entries[i].name;
    }
}

// Compares the whole output, so column widths and the order of the totals are part of what is
// checked. The five entries give 2 + 2 + 1 in the totals, and X, past S_END, is no longer a
// sprite.
TEST(Kinds, ListingEndsWithTheCountsByKind) {
    TempDir tmp;
    const std::string path = tmp.file("c.wad");
    WriteFile(path, MakeWad({{"S_START", {}},
                             {"A", Picture(2, 2)},
                             {"B", Picture(2, 2)},
                             {"S_END", {}},
                             {"X", Bytes(9, 0xee)}}));
    const ProcessResult r = testsupport::Run({WADINFO_BIN, "-kinds", path}, {{"WADINFO", ""}});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "    0 S_START  marker\n"
                     "    1 A        sprite\n"
                     "    2 B        sprite\n"
                     "    3 S_END    marker\n"
                     "    4 X        other\n"
                     "entries by kind:\n"
                     "      2 marker\n"
                     "      2 sprite\n"
                     "      1 other\n");
}

} // namespace

namespace {

// Another program cutting the file short while its lumps are mapped ends the run with a line
// naming the file, as a read error does (status 2), not with a crash.
TEST(WadBytesDeathTest, FileCutShortWhileMapped) {
    TempDir tmp;
    const std::string path = tmp.file("cut.wad");
    // Three pages of 4096 bytes, so that the read at 2 * 4096 falls well inside the lump.
    WriteFile(path, MakeWad({{"BIG", Bytes(3 * 4096, 7)}}));
    // The block runs in a child process. The lump is taken before the cut, so it is the read that
    // touches a page past the new end of the file, which the system answers with SIGBUS. Volatile
    // keeps the compiler from dropping that read. The last argument is a pattern looked for in the
    // child's stderr.
    EXPECT_EXIT(
        {
            wdir::WadFile file;
            file.Open(path, wdir::OpenMode::kRead);
            wadinfo::WadBytes bytes;
            if (!bytes.Open(file.Stream(), file.Size(), path)) {
                // Codes 9 and 8 mark a failed setup and differ from the 2 expected, so neither can
                // pass for the result under test.
                std::exit(9);
            }
            const auto lump = bytes.Lump(file.Dir()[0]);
            if (truncate(path.c_str(), 0) != 0) {
                std::exit(8);
            }
            volatile std::uint8_t sink = lump[2 * 4096];
            (void)sink;
            std::exit(0);
        },
        ::testing::ExitedWithCode(2), "cut.wad: the file was cut short while its lumps were read");
}

} // namespace
