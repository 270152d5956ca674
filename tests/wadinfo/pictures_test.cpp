// wadinfo -png and -draw: pictures and flats as PNG files with their offsets, damaged pictures
// refused, hostile lump names kept inside the folder, and maps drawn to scale.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "global/global.hpp"
#include "png_reader.hpp"
#include "subs/maprecords.hpp"
#include "subs/pictures.hpp"
#include "support/support.hpp"
#include "wadinfo/mappers.hpp"

using namespace testsupport;
namespace fs = std::filesystem;

namespace {

// Runs the wadinfo program on WADs built in a temporary folder and judges it by its exit status,
// its messages and the files it leaves. The picture tests paint canvases with a known pattern,
// encode them as lumps, let -png write them and compare the decoded PNG with canvas and palette
// pixel by pixel. The drawing tests count elements in the SVG text, check the size of the PNG and
// hold a board against the listing of -board. Commands to wadinfo go through one helper, which
// puts the program's path first and passes an empty WADINFO. The naming rule for PNG files is also
// tested directly, without a process.
ProcessResult Wadinfo(std::vector<std::string> args) {
    args.insert(args.begin(), WADINFO_BIN);
    return testsupport::Run(args, {{"WADINFO", ""}});
}

// A palette whose every colour tells its index.
Bytes Palette() {
    // Fourteen palettes of 256 colours at 3 bytes each. Just the first is filled, so colours taken
    // from a later one would come out black and fail the comparison. Index 10 becomes (10, 245,
    // 5).
    Bytes p(768 * 14);
    for (int i = 0; i < 256; ++i) {
        p[3 * i] = static_cast<std::uint8_t>(i);
        p[3 * i + 1] = static_cast<std::uint8_t>(255 - i);
        p[3 * i + 2] = static_cast<std::uint8_t>(i / 2);
    }
    return p;
}

// A picture of width by height whose pixel (x, y) is index (x + 3y) % 256, transparent where
// x == y, with its offsets.
subs::Canvas Canvas(int width, int height, int left, int top) {
    subs::Canvas c;
    c.width = width;
    c.height = height;
    c.left = left;
    c.top = top;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Pixels are stored row by row, in 16 bits so that -1 can mean transparent beside the
            // indices 0 to 255. The factor 3 exposes swapped axes: (2, 1) is 5, but (1, 2) is 7.
            c.pixels.push_back(static_cast<std::int16_t>(x == y ? -1 : (x + 3 * y) % 256));
        }
    }
    return c;
}

// Every pixel of the file as the canvas and palette say, transparent pixels transparent.
void ExpectPixels(const ReadPicture &png, const subs::Canvas &c, const Bytes &pal) {
    // A failed ASSERT leaves only this helper, and the calling test goes on. It must come before
    // the loop, because a failed read has no pixels to index.
    ASSERT_TRUE(png.ok);
    ASSERT_EQ(png.width, c.width);
    ASSERT_EQ(png.height, c.height);
    // Mismatches are counted and reported once, rather than as one failure for each pixel.
    int wrong = 0;
    for (std::size_t p = 0; p < c.pixels.size(); ++p) {
        const std::uint8_t *px = &png.rgba[4 * p];
        if (c.pixels[p] < 0) {
            // Only alpha counts here; the colour under a transparent pixel may be anything.
            wrong += px[3] != 0;
        } else {
            const std::uint8_t *want = &pal[3 * static_cast<std::size_t>(c.pixels[p])];
            wrong += px[3] != 255 || px[0] != want[0] || px[1] != want[1] || px[2] != want[2];
        }
    }
    EXPECT_EQ(wrong, 0);
}

// googletest builds a new fixture for each test, so each gets its own temporary folder with an
// empty out folder. Wad uses the same path on each call, so a test can hold one such file at a
// time.
class PicturesTest : public ::testing::Test {
protected:
    TempDir tmp;
    // Must stay below tmp: members are initialised in the order they are declared, and this one
    // asks tmp for its path.
    std::string out = tmp.file("out");
    void SetUp() override { fs::create_directory(out); }
    std::string Wad(const std::vector<TestLump> &lumps) {
        const std::string wad = tmp.file("p.wad");
        WriteFile(wad, MakeWad(lumps));
        return wad;
    }
};

TEST_F(PicturesTest, PicturesAndFlatsWithOffsetsInTheWadsPalette) {
    // The sprite has a negative top offset, so that losing the sign on the way through the PNG
    // would show.
    const subs::Canvas sprite = Canvas(20, 30, 7, -4), title = Canvas(64, 40, 0, 0);
    Bytes flat(4096);
    for (std::size_t i = 0; i < flat.size(); ++i) {
        // A flat is 64 by 64 raw indices without a header. The byte wraps at 256, so i = 40 gives
        // 280 - 256 = 24, and each run of 256 bytes holds every index once.
        flat[i] = static_cast<std::uint8_t>(i * 7);
    }
    const Bytes pal = Palette();
    const std::string wad = Wad({{"PLAYPAL", pal},
                                 {"TITLEPIC", subs::EncodePicture(title)},
                                 {"S_START", {}},
                                 {"TROOA1", subs::EncodePicture(sprite)},
                                 {"S_END", {}},
                                 {"F_START", {}},
                                 {"FLOOR0_1", flat},
                                 {"F_END", {}},
                                 {"DSPISTOL", {3, 0, 0x11, 0x2b, 0, 0, 0, 0}}});
    const ProcessResult r = Wadinfo({"-png", out, wad});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    std::vector<std::string> names;
    for (const auto &e : fs::directory_iterator(out)) {
        names.push_back(e.path().filename().string());
    }
    // A directory iterator gives no fixed order, so the names are sorted before the comparison.
    std::sort(names.begin(), names.end());
    // The palette, the empty markers and the sound lump must leave no file, while TITLEPIC is
    // written although it stands outside any markers.
    EXPECT_EQ(names, (std::vector<std::string>{"FLOOR0_1.png", "TITLEPIC.png", "TROOA1.png"}));

    const ReadPicture s = ReadPng(ReadFile(out + "/TROOA1.png"));
    ExpectPixels(s, sprite, pal);
    EXPECT_TRUE(s.grab);
    EXPECT_EQ(s.grabX, 7);
    EXPECT_EQ(s.grabY, -4);
    ExpectPixels(ReadPng(ReadFile(out + "/TITLEPIC.png")), title, pal);
    subs::Canvas flatCanvas;
    flatCanvas.width = flatCanvas.height = 64;
    // Bytes widen to 0 to 255 and never to -1, so every pixel of the flat is expected to be
    // opaque.
    flatCanvas.pixels.assign(flat.begin(), flat.end());
    const ReadPicture f = ReadPng(ReadFile(out + "/FLOOR0_1.png"));
    ExpectPixels(f, flatCanvas, pal);
    EXPECT_FALSE(f.grab);

    // -only writes the pictures named, whatever their case, and no other.
    const std::string only = tmp.file("only");
    fs::create_directory(only);
    // The lower-case name must find TROOA1, and a name that matches no lump must not turn the
    // status into an error.
    ASSERT_EQ(Wadinfo({"-png", only, "-only", "trooa1,NOSUCH", wad}).status, 0);
    EXPECT_TRUE(fs::exists(only + "/TROOA1.png"));
    EXPECT_EQ(std::distance(fs::directory_iterator(only), fs::directory_iterator()), 1);
}

TEST_F(PicturesTest, BuiltInPaletteWithoutPlaypal) {
    const subs::Canvas c = Canvas(9, 9, 1, 2);
    const std::string wad = Wad({{"M_DOOM", subs::EncodePicture(c)}});
    ASSERT_EQ(Wadinfo({"-png", out, wad}).status, 0);
    Bytes pal(768);
    for (int i = 0; i < 256; ++i) {
        // The built-in table keeps blue first and red last, so the components are turned round to
        // match the RGB order of PLAYPAL.
        pal[3 * i] = global::DoomPalette[i][2];
        pal[3 * i + 1] = global::DoomPalette[i][1];
        pal[3 * i + 2] = global::DoomPalette[i][0];
    }
    ExpectPixels(ReadPng(ReadFile(out + "/M_DOOM.png")), c, pal);
}

TEST_F(PicturesTest, DamagedPictureRefusedOthersWritten) {
    Bytes broken = subs::EncodePicture(Canvas(8, 8, 0, 0));
    // Any value but 255 there starts another post, so the column would run past the end of the
    // lump.
    broken[broken.size() - 1] = 7; // the last column loses its end mark
    const std::string wad = Wad({{"S_START", {}},
                                 {"GOODA0", subs::EncodePicture(Canvas(8, 8, 0, 0))},
                                 {"BADA0", broken},
                                 {"GOODB0", subs::EncodePicture(Canvas(4, 4, 0, 0))},
                                 {"S_END", {}}});
    const ProcessResult r = Wadinfo({"-png", out, wad});
    // The status reports the refusal even though the other pictures were written.
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err, "wadinfo: " + wad +
                         ": BADA0: a damaged picture (its columns do not hold); not written\n");
    EXPECT_TRUE(fs::exists(out + "/GOODA0.png"));
    EXPECT_TRUE(fs::exists(out + "/GOODB0.png"));
    EXPECT_FALSE(fs::exists(out + "/BADA0.png"));
    // A folder that is not there is an error of its own, before anything is written.
    const ProcessResult none = Wadinfo({"-png", tmp.file("missing"), wad});
    EXPECT_EQ(none.status, 2);
    EXPECT_NE(none.err.find("cannot open the folder for -png"), std::string::npos) << none.err;
}

// Whatever a lump's name holds, every file goes into the folder, under a name of one plain
// component; a link planted in the folder is replaced, never written through.
TEST_F(PicturesTest, HostileNamesStayInsideTheFolder) {
    const std::string victim = tmp.file("victim");
    WriteFile(victim, {'k', 'e', 'e', 'p'});
    // The lump LINK below maps to this very file name. Writing through the link would change
    // victim, which is compared at the end.
    ASSERT_EQ(symlink(victim.c_str(), (out + "/LINK.png").c_str()), 0);
    const std::vector<std::string> hostile = {"../x",  "/etc/x",  "a\x01\x1b[2J", "..",   ".",
                                              "",      "x/../..", ".hidden",      "LINK", "link",
                                              "a%2Fb", "\\..\\x", "\x7f\xff"};
    std::vector<TestLump> lumps = {{"S_START", {}}};
    for (const std::string &n : hostile) {
        lumps.push_back({n, subs::EncodePicture(Canvas(4, 4, 0, 0))});
    }
    lumps.push_back({"S_END", {}});
    // Taken before Wad runs in the next statement, which is why p.wad is later left out of both
    // sides.
    const auto before = Snapshot(tmp.path().string());
    const ProcessResult r = Wadinfo({"-png", out, Wad(lumps)});
    ASSERT_EQ(r.status, 0) << r.err;
    // Nothing outside the folder changed, the WAD written above aside.
    auto after = Snapshot(tmp.path().string());
    std::size_t inside = 0;
    for (auto it = after.begin(); it != after.end();) {
        if (it->first.rfind("out/", 0) == 0) {
            ++inside;
            // erase returns the following entry, so the iterator is advanced by hand only in the
            // other branch.
            it = after.erase(it);
        } else {
            ++it;
        }
    }
    auto unchanged = before;
    unchanged.erase("p.wad");
    after.erase("p.wad");
    EXPECT_EQ(after, unchanged);
    EXPECT_EQ(ReadFile(victim), (Bytes{'k', 'e', 'e', 'p'}));
    // One regular file for each picture, each a PNG, none a link or a dot file.
    EXPECT_EQ(inside, hostile.size());
    for (const auto &e : fs::directory_iterator(out)) {
        const std::string name = e.path().filename().string();
        SCOPED_TRACE(name);
        // symlink_status looks at the entry itself; following a link to victim would also report a
        // regular file.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(e.path())));
        EXPECT_NE(name[0], '.');
        ASSERT_TRUE(name.ends_with(".png"));
        // The dot is not among the allowed characters, so the stem cannot hold a second extension
        // or a parent path. The percent sign is, because escaped bytes are written with it.
        for (const char c : name.substr(0, name.size() - 4)) {
            EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(c)) ||
                        std::string_view("_%~[]^-").find(c) != std::string_view::npos)
                << c;
        }
        EXPECT_TRUE(ReadPng(ReadFile(e.path().string())).ok);
    }
}

TEST(PngFileNames, SafeAndUnique) {
    // The calls share this list, so their order matters. Names are compared without regard to
    // case: trooa1 clashes with TROOA1 and gets ~1, and the second TROOA1 gets ~2. Other bytes are
    // escaped in hex, as / becomes %2F.
    std::vector<std::string> used;
    EXPECT_EQ(wadinfo::PngFileName("../x", used), "%2E%2E%2Fx.png");
    EXPECT_EQ(wadinfo::PngFileName("VILE\\1", used), "VILE%5C1.png");
    EXPECT_EQ(wadinfo::PngFileName("VILE[1", used), "VILE[1.png");
    EXPECT_EQ(wadinfo::PngFileName("", used), "%00.png");
    EXPECT_EQ(wadinfo::PngFileName("TROOA1", used), "TROOA1.png");
    EXPECT_EQ(wadinfo::PngFileName("trooa1", used), "trooa1~1.png");
    EXPECT_EQ(wadinfo::PngFileName("TROOA1", used), "TROOA1~2.png");
}

// ---- -draw --------------------------------------------------------------------------------------

struct Room {
    std::vector<TestLump> lumps;
    Room() {
        // The first four vertices are the corners of a room 256 wide and 128 high; the last two
        // carry a line inside it.
        const std::vector<subs::MapVertex> v{{-64, 0},   {192, 0}, {192, 128},
                                             {-64, 128}, {0, 64},  {64, 64}};
        // Each line holds start, end, flags, special, tag, right side and left side, with -1 for
        // no side. This gives three plain one-sided lines, one with special 11 and one two-sided
        // line.
        const std::vector<subs::MapLinedef> l{{0, 1, 1, 0, 0, 0, -1},
                                              {1, 2, 1, 0, 0, 0, -1},
                                              {2, 3, 1, 0, 0, 0, -1},
                                              {3, 0, 1, 11, 0, 0, -1},
                                              {4, 5, 4, 0, 0, 0, 0}};
        subs::MapSidedef s{};
        subs::MapSector sec{};
        // The second thing, at x = 300, lies beyond the right wall at 192 and so has to widen the
        // bounds.
        const std::vector<subs::MapThing> t{
            {0, 32, 0, 1, 7}, {300, 16, 0, 3004, 7}, {100, 100, 0, 2014, 7}};
        lumps = {{"E1M1", {}},
                 {"THINGS", subs::EncodeThings(t)},
                 {"LINEDEFS", subs::EncodeLinedefs(l)},
                 {"SIDEDEFS", subs::EncodeSidedefs(std::vector<subs::MapSidedef>{s})},
                 {"VERTEXES", subs::EncodeVertices(v)},
                 {"SECTORS", subs::EncodeSectors(std::vector<subs::MapSector>{sec})}};
    }
};

std::size_t Count(const std::string &text, const std::string &what) {
    std::size_t n = 0;
    // The search resumes one character after each hit, so overlapping matches would count too.
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
        ++n;
    }
    return n;
}

TEST_F(PicturesTest, DrawsAMapAsSvgAndPng) {
    const std::string wad = Wad(Room().lumps);
    // The upper-case extension checks that the format is chosen whatever its case.
    const std::string svg = tmp.file("e1m1.svg"), png = tmp.file("e1m1.PNG");
    ASSERT_EQ(Wadinfo({"-draw", "e1m1", svg, wad}).status, 0);
    const Bytes b = ReadFile(svg);
    const std::string text(b.begin(), b.end());
    EXPECT_EQ(Count(text, "<line class=\"one\""), 3u);
    EXPECT_EQ(Count(text, "<line class=\"two\""), 1u);
    // The fourth wall is one-sided as well, but its special decides the class, which leaves three
    // in class one.
    EXPECT_EQ(Count(text, "<line class=\"special\""), 1u);
    EXPECT_EQ(Count(text, "<circle "), 3u);
    // The bounds take in the thing standing outside the lines; y grows upwards in the map.
    EXPECT_NE(text.find(">E1M1  (-64, 0) to (300, 128)</text>"), std::string::npos) << text;
    // SVG's y grows downwards, so each y is negated: 128 becomes -128, and 0 is printed as -0.
    EXPECT_NE(text.find("<line class=\"one\" x1=\"192\" y1=\"-0\" x2=\"192\" y2=\"-128\"/>"),
              std::string::npos);
    EXPECT_EQ(Count(text, "class=\"square\""), 0u);

    ASSERT_EQ(Wadinfo({"-draw", "E1M1", png, wad}).status, 0);
    const ReadPicture p = ReadPng(ReadFile(png));
    ASSERT_TRUE(p.ok);
    // 1000 pixels across the longer side, a margin of 12 around and a band of 20 for the name.
    EXPECT_EQ(p.width, 1000 + 24);
    // The bounds are 300 + 64 = 364 wide and 128 high. 128 * 1000 / 364 is about 351.6, rounded up
    // to 352, and the margins and band bring it to 396.
    EXPECT_EQ(p.height, static_cast<int>(std::ceil(128 * 1000.0 / 364)) + 24 + 20);

    // Status 3 stands for an unknown map or file type, 2 for a file that cannot be created and 1
    // for a missing argument.
    EXPECT_EQ(Wadinfo({"-draw", "MAP09", svg, wad}).status, 3);
    EXPECT_EQ(Wadinfo({"-draw", "E1M1", tmp.file("x.gif"), wad}).status, 3);
    EXPECT_EQ(Wadinfo({"-draw", "E1M1", tmp.file("none/x.svg"), wad}).status, 2);
    EXPECT_EQ(Wadinfo({"-draw", "E1M1"}).status, 1);
}

// A dealt board shows its 64 squares, each with its number or a Cyberdemon, as -board reads
// them.
TEST(DrawBoard, SquaresAndNumbersOfADealtBoard) {
    TempDir tmp;
    const std::string wad = tmp.file("GRIMLOFT.WAD"), svg = tmp.file("board.svg");
    // The order is fixed: one program makes the WAD, the next deals into it, and only then is
    // there a board to draw.
    ASSERT_EQ(testsupport::Run({MKGRIMLOFT_BIN, wad}).status, 0);
    ASSERT_EQ(testsupport::Run({GRIMLOFT_BIN, "m", wad}).status, 0);
    ASSERT_EQ(Wadinfo({"-draw", "MAP01", svg, wad}).status, 0);
    const Bytes b = ReadFile(svg);
    const std::string text(b.begin(), b.end());
    EXPECT_EQ(Count(text, "class=\"square\""), 64u);
    EXPECT_EQ(Count(text, ">*</text>"), 14u);
    // The marks from the south-west corner eastwards, row by row, against -board's grid.
    std::string drawn;
    const std::string mark = "<text class=\"mark\"";
    for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + 1)) {
        // Takes the one character after the end of the opening tag, which is the digit or star
        // shown.
        drawn += text[text.find('>', at) + 1];
    }
    const ProcessResult listed = Wadinfo({"-board", wad});
    ASSERT_EQ(listed.status, 0);
    std::string grid;
    for (int row = 0; row < 8; ++row) {
        const std::size_t at = listed.out.find("  " + std::to_string(row) + " | ");
        ASSERT_NE(at, std::string::npos) << listed.out;
        for (int c = 0; c < 8; ++c) {
            // The row label is 6 characters long and the cells stand 2 apart, so column 7 is at
            // offset 6 + 14 = 20.
            grid += listed.out[at + 6 + 2 * static_cast<std::size_t>(c)];
        }
    }
    EXPECT_EQ(drawn, grid);
}

} // namespace
