// The built-in fonts, drawn as text pictures: '#' is a pixel of the glyph, '.' is transparent.
// Each is turned into the game's picture format while compiling; the glyph's pixels are shaded
// by their row in the line, brightest at the top, in the shades 176 to 191.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "global/global.hpp"

namespace global {

namespace {

// How a font shades a pixel in row r of its line (the picture's row less its top offset).
enum class Shading {
    Small,     // 7-row line and one row below: two shades per row, 176 to 190
    BigDigit,  // 16 rows: one shade per row, 176 to 191
    BigLetter, // 12 rows: spread over 176 to 191
};

// Turns a line row into a palette index. Each case yields a step k from 0 (brightest) to 15, which
// is then added to the first font shade, 176. The row is counted on the line and not in the
// picture, so a glyph that starts lower is darker to match its neighbours.
constexpr int ShadeOf(Shading shading, int r) {
    int k = 0;
    switch (shading) {
    case Shading::Small:
        // Row 0 gives 176, row 6 gives 188, and row 7, used by the glyphs that reach below the
        // line, gives 190. Only even steps occur.
        k = 2 * r;
        break;
    case Shading::BigDigit:
        k = r;
        break;
    case Shading::BigLetter:
        // Rounds r * 15 / 11 to the nearest whole step, the 5 being half of 11 rounded down. Row 2
        // gives 35 / 11 = 3, row 6 gives 95 / 11 = 8, and row 11 gives 170 / 11 = 15, so twelve
        // rows span the whole range and skip four steps.
        k = (r * 15 + 5) / 11;
        break;
    }
    // The clamp keeps every result within 176 to 191, the only indices that colidx maps to a ramp
    // step. Without it a small picture with a ninth row would give 192, and a positive top offset
    // could give values under 176.
    return 176 + (k < 0 ? 0 : k > 15 ? 15 : k);
}

// The rows of a text picture: the lines between the newline that opens the literal and the one
// that closes it.
constexpr std::string_view Line(std::string_view art, int row) {
    // Starting at 0 would find the opening newline first and make row 0 empty.
    std::size_t start = 1; // past the opening newline
    for (int r = 0; r < row; ++r) {
        // Each pass moves to the character after the next newline. The row must be below
        // Height(art): past the last newline find returns npos, and adding 1 wraps that to 0, the
        // start of the literal.
        start = art.find('\n', start) + 1;
    }
    // The length stops before the newline, so the row holds only its own characters. The view
    // points into the literal, nothing is copied.
    return art.substr(start, art.find('\n', start) - start);
}

// Counts rows by the newline that ends each of them.
constexpr int Height(std::string_view art) {
    int rows = 0;
    // Starts at 1 to leave out the opening newline. The literal for '!' has eight newlines, which
    // gives seven rows.
    for (std::size_t i = 1; i < art.size(); ++i) {
        rows += art[i] == '\n';
    }
    return rows;
}

// A malformed text picture stops the build here: throwing is not a constant expression.
constexpr int Width(std::string_view art) {
    // The size test comes first because front and back may not be called on an empty view. It also
    // rejects a lone newline, which would otherwise pass as both the opening and the closing one.
    if (art.size() < 2 || art.front() != '\n' || art.back() != '\n') {
        throw "a text picture starts and ends with a newline";
    }
    // The first row sets the width for the others. The check above guarantees a closing newline
    // after it, so row 0 exists, though it may still be empty.
    const int width = static_cast<int>(Line(art, 0).size());
    for (int r = 0; r < Height(art); ++r) {
        const std::string_view line = Line(art, r);
        // Ink indexes a row by column without a bounds check, so a short row would be read past
        // its end and a long one would lose pixels.
        if (static_cast<int>(line.size()) != width) {
            throw "every row of a text picture is as wide as the first";
        }
        for (char c : line) {
            // Catches stray blanks, tabs and typing errors, which Ink would otherwise quietly
            // treat as transparent.
            if (c != '#' && c != '.') {
                throw "a text picture holds only '#' and '.'";
            }
        }
        // Width 0 is tested first because back needs a character to look at. Requiring '.' at the
        // end of every row makes the whole last column blank, so text can be set by adding up
        // widths with no extra gap between letters.
        if (width == 0 || line.back() != '.') {
            throw "a glyph ends in a transparent column, which spaces it from the next";
        }
    }
    return width;
}

// Does no checking of its own: row and col must lie within Height and Width, and Width must have
// accepted the picture. Both callers below go through Width first.
constexpr bool Ink(std::string_view art, int row, int col) { return Line(art, row)[col] == '#'; }

// Bytes of the picture: header, column offsets, and per column its posts (row, count, unused
// byte, pixels, unused byte) and the closing 255.
constexpr std::size_t PictureSize(std::string_view art) {
    // Calling Width here also validates the picture before anything is measured.
    const int width = Width(art), height = Height(art);
    // Eight header bytes, then a 4-byte offset for each column. For the 4-column '!' that is 8 +
    // 16 = 24.
    std::size_t size = 8 + 4 * static_cast<std::size_t>(width);
    for (int col = 0; col < width; ++col) {
        for (int row = 0; row < height; ++row) {
            if (Ink(art, row, col)) {
                // A pixel that starts a post costs 5 bytes: row, count, the two unused bytes and
                // the pixel itself. A pixel that continues one costs 1. Testing row == 0 first
                // keeps Ink from being asked for row -1. Column 1 of '!' has runs of five and one,
                // so it takes 9 + 5 bytes.
                size += row == 0 || !Ink(art, row - 1, col) ? 5 : 1;
            }
        }
        // Every column pays for its end marker, even one without ink. The columns of '!' take 1,
        // 15, 15 and 1 bytes, which makes the whole picture 24 + 32 = 56.
        size += 1;
    }
    return size;
}

// Writes the picture in one pass: header, then each column's offset together with its posts. N is
// a template parameter because an array's length must be a constant, which the parameter art is
// not inside the function. It has to equal PictureSize(art), and the end of the function checks
// that.
template <std::size_t N>
constexpr std::array<std::uint8_t, N> Encode(std::string_view art, int top, Shading shading) {
    // The array starts zeroed because a constant expression may not return it with unset bytes.
    std::array<std::uint8_t, N> pic{};
    const int width = Width(art), height = Height(art);
    // Stores a 16-bit value with its low byte first, whatever the byte order of the machine that
    // compiles it. Negative values come out in two's complement: -4 becomes 252, 255.
    auto put16 = [&pic](std::size_t at, int v) {
        pic[at] = static_cast<std::uint8_t>(v & 0xff);
        pic[at + 1] = static_cast<std::uint8_t>((v >> 8) & 0xff);
    };
    put16(0, width);
    put16(2, height);
    // Bytes 4 and 5 are zero for each glyph, as no glyph here is shifted sideways.
    put16(4, 0);
    // The offset is stored unchanged and the rows in the posts do not include it. Whoever draws
    // the picture has to subtract it to find the line row.
    put16(6, top);
    // Column data begins right after the offset table. From here on, at is the next free byte.
    std::size_t at = 8 + 4 * static_cast<std::size_t>(width);
    for (int col = 0; col < width; ++col) {
        const std::size_t entry = 8 + 4 * static_cast<std::size_t>(col);
        // Offsets count from the start of the picture, and this must be stored before the column's
        // bytes move at forward. For '!' the four entries are 24, 25, 40 and 55.
        put16(entry, static_cast<int>(at));
        // An offset takes four bytes and put16 fills two, so the upper half is set to zero. That
        // holds as long as a picture stays below 65536 bytes, which glyphs of at most 16 rows and
        // 12 columns do by far.
        put16(entry + 2, 0);
        int row = 0;
        // Walks down the column, skipping transparent rows one at a time and taking each unbroken
        // run of ink as one post. Transparent rows produce no bytes.
        while (row < height) {
            if (!Ink(art, row, col)) {
                ++row;
                continue;
            }
            int count = 0;
            // The height test has to come first, since a run can reach the last row and Ink must
            // not be asked for the row after it.
            while (row + count < height && Ink(art, row + count, col)) {
                ++count;
            }
            // This is the row within the picture, before the top offset. It has to stay below 255,
            // because that value in this place marks the end of the column.
            pic[at++] = static_cast<std::uint8_t>(row);
            pic[at++] = static_cast<std::uint8_t>(count);
            // One filler byte stands on each side of the pixels. They are zero here but must be
            // present, since the size of a post includes them.
            pic[at++] = 0;
            for (int i = 0; i < count; ++i) {
                // Subtracting top turns the picture row into a line row. For ',' with top -4 the
                // three rows become 4, 5 and 6 and get the shades 184, 186 and 188, the same as
                // the foot of a capital letter.
                pic[at++] = static_cast<std::uint8_t>(ShadeOf(shading, row + i - top));
            }
            pic[at++] = 0;
            // Continues at the row after the run, which is either transparent or past the end, so
            // two posts are never directly adjacent.
            row += count;
        }
        // Written for blank columns too, where it is the only byte. The spacing column at the
        // right of each glyph is therefore just 255.
        pic[at++] = 255;
    }
    // PictureSize and this function count the same bytes separately, so a change to the layout
    // must be made in both. If this one wrote fewer, zeros would be left at the end. If it wrote
    // more, the out-of-range index would already have stopped the build.
    if (at != N) {
        throw "picture size and encoding disagree";
    }
    return pic;
}

// Joins the steps: PictureSize checks and measures the picture, then Encode fills an array of just
// that length. Art is passed by reference because a pointer to a string literal cannot be a
// template argument, while a named constant with static storage can. Being constexpr, the array is
// built during compilation, so a throw above becomes a build error, and it lives for the whole run
// of the program.
template <const std::string_view &Art, int Top, Shading S>
constexpr auto kGlyph = Encode<PictureSize(Art)>(Art, Top, S);

// ---- Small font: 7-row line ----------------------------------------------------------------

// '!'
constexpr std::string_view kSmall33 = R"(
.##.
.##.
.##.
.##.
.##.
....
.##.
)";

// '"'
constexpr std::string_view kSmall34 = R"(
##.##.
##.##.
.#..#.
)";

// '#'
constexpr std::string_view kSmall35 = R"(
.##.##..
.##.##..
#######.
.##.##..
#######.
.##.##..
.##.##..
)";

// '$'
constexpr std::string_view kSmall36 = R"(
..#...
.####.
##....
.###..
...##.
####..
..#...
..#...
)";

// '%'
constexpr std::string_view kSmall37 = R"(
##...#.
##..##.
...##..
..##...
.##....
##..##.
#...##.
)";

// '&'
constexpr std::string_view kSmall38 = R"(
.###...
##.##..
.###...
.##..#.
##.###.
##..#..
.###.#.
)";

// '\''
constexpr std::string_view kSmall39 = R"(
.##.
.##.
.#..
)";

// '('
constexpr std::string_view kSmall40 = R"(
..##.
.##..
##...
##...
##...
.##..
..##.
)";

// ')'
constexpr std::string_view kSmall41 = R"(
##...
.##..
..##.
..##.
..##.
.##..
##...
)";

// '*'
constexpr std::string_view kSmall42 = R"(
..#...
#.#.#.
.###..
#.#.#.
..#...
)";

// '+', top offset -1
constexpr std::string_view kSmall43 = R"(
..##...
..##...
######.
..##...
..##...
)";

// ',', top offset -4
constexpr std::string_view kSmall44 = R"(
.##.
.##.
##..
)";

// '-', top offset -2
constexpr std::string_view kSmall45 = R"(
......
#####.
#####.
)";

// '.', top offset -4
constexpr std::string_view kSmall46 = R"(
....
.##.
.##.
)";

// '/'
constexpr std::string_view kSmall47 = R"(
....#.
...##.
..##..
..#...
.##...
##....
#.....
)";

// '0'
constexpr std::string_view kSmall48 = R"(
.###..
##.##.
##.##.
##.##.
##.##.
##.##.
.###..
)";

// '1'
constexpr std::string_view kSmall49 = R"(
.##...
###...
.##...
.##...
.##...
.##...
####..
)";

// '2'
constexpr std::string_view kSmall50 = R"(
.###..
##.##.
...##.
..##..
.##...
##....
#####.
)";

// '3'
constexpr std::string_view kSmall51 = R"(
####..
...##.
...##.
.###..
...##.
...##.
####..
)";

// '4'
constexpr std::string_view kSmall52 = R"(
...##.
..###.
.#.##.
#..##.
#####.
...##.
...##.
)";

// '5'
constexpr std::string_view kSmall53 = R"(
#####.
##....
####..
...##.
...##.
##.##.
.###..
)";

// '6'
constexpr std::string_view kSmall54 = R"(
.###..
##....
##....
####..
##.##.
##.##.
.###..
)";

// '7'
constexpr std::string_view kSmall55 = R"(
#####.
...##.
..##..
..##..
.##...
.##...
.##...
)";

// '8'
constexpr std::string_view kSmall56 = R"(
.###..
##.##.
##.##.
.###..
##.##.
##.##.
.###..
)";

// '9'
constexpr std::string_view kSmall57 = R"(
.###..
##.##.
##.##.
.####.
...##.
...##.
.###..
)";

// ':'
constexpr std::string_view kSmall58 = R"(
....
.##.
.##.
....
.##.
.##.
....
)";

// ';'
constexpr std::string_view kSmall59 = R"(
....
.##.
.##.
....
.##.
.##.
##..
)";

// '<'
constexpr std::string_view kSmall60 = R"(
...##.
..##..
.##...
##....
.##...
..##..
...##.
)";

// '=', top offset -1
constexpr std::string_view kSmall61 = R"(
#####.
#####.
......
#####.
#####.
)";

// '>'
constexpr std::string_view kSmall62 = R"(
##....
.##...
..##..
...##.
..##..
.##...
##....
)";

// '?'
constexpr std::string_view kSmall63 = R"(
.###..
##.##.
...##.
..##..
..##..
......
..##..
)";

// '@'
constexpr std::string_view kSmall64 = R"(
..####..
.##..##.
##.####.
##.#.##.
##.#.##.
##.####.
.##.....
..#####.
)";

// 'A'
constexpr std::string_view kSmall65 = R"(
.###..
##.##.
##.##.
#####.
##.##.
##.##.
##.##.
)";

// 'B'
constexpr std::string_view kSmall66 = R"(
####..
##.##.
##.##.
####..
##.##.
##.##.
####..
)";

// 'C'
constexpr std::string_view kSmall67 = R"(
.###..
##.##.
##....
##....
##....
##.##.
.###..
)";

// 'D'
constexpr std::string_view kSmall68 = R"(
####..
##.##.
##.##.
##.##.
##.##.
##.##.
####..
)";

// 'E'
constexpr std::string_view kSmall69 = R"(
#####.
##....
##....
####..
##....
##....
#####.
)";

// 'F'
constexpr std::string_view kSmall70 = R"(
#####.
##....
##....
####..
##....
##....
##....
)";

// 'G'
constexpr std::string_view kSmall71 = R"(
.###..
##.##.
##....
##.##.
##.##.
##.##.
.####.
)";

// 'H'
constexpr std::string_view kSmall72 = R"(
##.##.
##.##.
##.##.
#####.
##.##.
##.##.
##.##.
)";

// 'I'
constexpr std::string_view kSmall73 = R"(
####.
.##..
.##..
.##..
.##..
.##..
####.
)";

// 'J'
constexpr std::string_view kSmall74 = R"(
...##.
...##.
...##.
...##.
...##.
##.##.
.###..
)";

// 'K'
constexpr std::string_view kSmall75 = R"(
##.##.
##.##.
####..
###...
####..
##.##.
##.##.
)";

// 'L'
constexpr std::string_view kSmall76 = R"(
##....
##....
##....
##....
##....
##....
#####.
)";

// 'M'
constexpr std::string_view kSmall77 = R"(
##...##.
###.###.
#######.
##.#.##.
##...##.
##...##.
##...##.
)";

// 'N'
constexpr std::string_view kSmall78 = R"(
##..##.
###.##.
######.
##.###.
##..##.
##..##.
##..##.
)";

// 'O'
constexpr std::string_view kSmall79 = R"(
.####..
##..##.
##..##.
##..##.
##..##.
##..##.
.####..
)";

// 'P'
constexpr std::string_view kSmall80 = R"(
####..
##.##.
##.##.
####..
##....
##....
##....
)";

// 'Q'
constexpr std::string_view kSmall81 = R"(
.####..
##..##.
##..##.
##..##.
##.###.
##..##.
.####..
....##.
)";

// 'R'
constexpr std::string_view kSmall82 = R"(
####..
##.##.
##.##.
####..
####..
##.##.
##.##.
)";

// 'S'
constexpr std::string_view kSmall83 = R"(
.####.
##....
##....
.###..
...##.
...##.
####..
)";

// 'T'
constexpr std::string_view kSmall84 = R"(
######.
..##...
..##...
..##...
..##...
..##...
..##...
)";

// 'U'
constexpr std::string_view kSmall85 = R"(
##.##.
##.##.
##.##.
##.##.
##.##.
##.##.
.###..
)";

// 'V'
constexpr std::string_view kSmall86 = R"(
##.##.
##.##.
##.##.
##.##.
##.##.
.###..
..#...
)";

// 'W'
constexpr std::string_view kSmall87 = R"(
##...##.
##...##.
##...##.
##.#.##.
#######.
###.###.
##...##.
)";

// 'X'
constexpr std::string_view kSmall88 = R"(
##.##.
##.##.
.###..
..#...
.###..
##.##.
##.##.
)";

// 'Y'
constexpr std::string_view kSmall89 = R"(
##..##.
##..##.
.####..
..##...
..##...
..##...
..##...
)";

// 'Z'
constexpr std::string_view kSmall90 = R"(
#####.
...##.
..##..
..##..
.##...
##....
#####.
)";

// '['
constexpr std::string_view kSmall91 = R"(
####.
##...
##...
##...
##...
##...
####.
)";

// '\\'
constexpr std::string_view kSmall92 = R"(
#.....
##....
.##...
..#...
..##..
...##.
....#.
)";

// ']'
constexpr std::string_view kSmall93 = R"(
####.
..##.
..##.
..##.
..##.
..##.
####.
)";

// '^'
constexpr std::string_view kSmall94 = R"(
..#...
.###..
##.##.
)";

// ---- Big font: digits 16 rows, letters 12 ------------------------------------------------

// '0'
constexpr std::string_view kBig48 = R"(
..######...
.########..
###....###.
###....###.
###...####.
###..#####.
###.##.###.
#####..###.
####...###.
###....###.
###....###.
###....###.
###....###.
###....###.
.########..
..######...
)";

// '1'
constexpr std::string_view kBig49 = R"(
....###....
...####....
..#####....
.######....
....###....
....###....
....###....
....###....
....###....
....###....
....###....
....###....
....###....
....###....
.#########.
.#########.
)";

// '2'
constexpr std::string_view kBig50 = R"(
..######...
.########..
###....###.
.......###.
.......###.
......###..
.....###...
....###....
...###.....
..###......
.###.......
###........
###........
###........
##########.
##########.
)";

// '3'
constexpr std::string_view kBig51 = R"(
.########..
##########.
.......###.
.......###.
.......###.
.......###.
...######..
...######..
.......###.
.......###.
.......###.
.......###.
.......###.
.......###.
##########.
.########..
)";

// '4'
constexpr std::string_view kBig52 = R"(
###....###.
###....###.
###....###.
###....###.
###....###.
###....###.
###....###.
##########.
##########.
.......###.
.......###.
.......###.
.......###.
.......###.
.......###.
.......###.
)";

// '5'
constexpr std::string_view kBig53 = R"(
##########.
##########.
###........
###........
###........
###........
#########..
##########.
.......###.
.......###.
.......###.
.......###.
.......###.
###....###.
##########.
.########..
)";

// '6'
constexpr std::string_view kBig54 = R"(
..########.
.#########.
###........
###........
###........
###........
#########..
##########.
###....###.
###....###.
###....###.
###....###.
###....###.
###....###.
.########..
..######...
)";

// '7'
constexpr std::string_view kBig55 = R"(
##########.
##########.
.......###.
.......###.
......###..
......###..
.....###...
.....###...
....###....
....###....
....###....
....###....
....###....
....###....
....###....
....###....
)";

// '8'
constexpr std::string_view kBig56 = R"(
..######...
.########..
###....###.
###....###.
###....###.
###....###.
.########..
.########..
###....###.
###....###.
###....###.
###....###.
###....###.
###....###.
.########..
..######...
)";

// '9'
constexpr std::string_view kBig57 = R"(
..######...
.########..
###....###.
###....###.
###....###.
###....###.
###....###.
##########.
.#########.
.......###.
.......###.
.......###.
.......###.
.......###.
.########..
.#######...
)";

// 'A'
constexpr std::string_view kBig65 = R"(
..#####...
.#######..
###...###.
###...###.
###...###.
#########.
#########.
###...###.
###...###.
###...###.
###...###.
###...###.
)";

// 'B'
constexpr std::string_view kBig66 = R"(
########..
#########.
###...###.
###...###.
###..###..
#######...
########..
###...###.
###...###.
###...###.
#########.
########..
)";

// 'C'
constexpr std::string_view kBig67 = R"(
..#######.
.########.
###.......
###.......
###.......
###.......
###.......
###.......
###.......
###.......
.########.
..#######.
)";

// 'D'
constexpr std::string_view kBig68 = R"(
#######...
########..
###...###.
###...###.
###...###.
###...###.
###...###.
###...###.
###...###.
###...###.
########..
#######...
)";

// 'E'
constexpr std::string_view kBig69 = R"(
#########.
#########.
###.......
###.......
###.......
#######...
#######...
###.......
###.......
###.......
#########.
#########.
)";

// 'F'
constexpr std::string_view kBig70 = R"(
#########.
#########.
###.......
###.......
###.......
#######...
#######...
###.......
###.......
###.......
###.......
###.......
)";

// 'G'
constexpr std::string_view kBig71 = R"(
..#######.
.########.
###.......
###.......
###.......
###..####.
###..####.
###...###.
###...###.
###...###.
.########.
..######..
)";

// 'H'
constexpr std::string_view kBig72 = R"(
###...###.
###...###.
###...###.
###...###.
###...###.
#########.
#########.
###...###.
###...###.
###...###.
###...###.
###...###.
)";

// 'I'
constexpr std::string_view kBig73 = R"(
#####.
#####.
.###..
.###..
.###..
.###..
.###..
.###..
.###..
.###..
#####.
#####.
)";

// 'J'
constexpr std::string_view kBig74 = R"(
......###.
......###.
......###.
......###.
......###.
......###.
......###.
......###.
###...###.
###...###.
#########.
.#######..
)";

// 'K'
constexpr std::string_view kBig75 = R"(
###...###.
###..###..
###.###...
######....
#####.....
####......
#####.....
######....
###.###...
###..###..
###...###.
###...###.
)";

// 'L'
constexpr std::string_view kBig76 = R"(
###.......
###.......
###.......
###.......
###.......
###.......
###.......
###.......
###.......
###.......
#########.
#########.
)";

// 'M'
constexpr std::string_view kBig77 = R"(
###.....###.
####...####.
#####.#####.
###.###.###.
###..#..###.
###.....###.
###.....###.
###.....###.
###.....###.
###.....###.
###.....###.
###.....###.
)";

// 'N'
constexpr std::string_view kBig78 = R"(
###....###.
####...###.
####...###.
#####..###.
#####..###.
###.##.###.
###.##.###.
###..#####.
###..#####.
###...####.
###...####.
###....###.
)";

// 'O'
constexpr std::string_view kBig79 = R"(
..#####...
.#######..
###...###.
###...###.
###...###.
###...###.
###...###.
###...###.
###...###.
###...###.
.#######..
..#####...
)";

// 'P'
constexpr std::string_view kBig80 = R"(
########..
#########.
###...###.
###...###.
###...###.
#########.
########..
###.......
###.......
###.......
###.......
###.......
)";

// 'Q'
constexpr std::string_view kBig81 = R"(
..#####...
.#######..
###...###.
###...###.
###...###.
###...###.
###...###.
###...###.
###.#.###.
###..###..
.#######..
..####.##.
)";

// 'R'
constexpr std::string_view kBig82 = R"(
########..
#########.
###...###.
###...###.
###...###.
#########.
########..
###.###...
###..###..
###...###.
###...###.
###...###.
)";

// 'S'
constexpr std::string_view kBig83 = R"(
.########.
#########.
###.......
###.......
###.......
########..
.########.
......###.
......###.
......###.
#########.
########..
)";

// 'T'
constexpr std::string_view kBig84 = R"(
#########.
#########.
...###....
...###....
...###....
...###....
...###....
...###....
...###....
...###....
...###....
...###....
)";

// 'U'
constexpr std::string_view kBig85 = R"(
###...###.
###...###.
###...###.
###...###.
###...###.
###...###.
###...###.
###...###.
###...###.
###...###.
.#######..
..#####...
)";

// 'V'
constexpr std::string_view kBig86 = R"(
###...###.
###...###.
###...###.
###...###.
###...###.
###...###.
.###.###..
.###.###..
..#####...
..#####...
...###....
...###....
)";

// 'W'
constexpr std::string_view kBig87 = R"(
###.....###.
###.....###.
###.....###.
###.....###.
###.....###.
###.....###.
###..#..###.
###.###.###.
#####.#####.
####...####.
###.....###.
##.......##.
)";

// 'X'
constexpr std::string_view kBig88 = R"(
###...###.
###...###.
.###.###..
.###.###..
..#####...
...###....
...###....
..#####...
.###.###..
.###.###..
###...###.
###...###.
)";

// 'Y'
constexpr std::string_view kBig89 = R"(
###...###.
###...###.
.###.###..
.###.###..
..#####...
...###....
...###....
...###....
...###....
...###....
...###....
...###....
)";

// 'Z'
constexpr std::string_view kBig90 = R"(
#########.
#########.
......###.
.....###..
....###...
...###....
..###.....
.###......
###.......
###.......
#########.
#########.
)";

} // namespace

// The arrays behind these constants differ in length from glyph to glyph, and PicBytes gives them
// one common type so that they can share a table. extern gives each name external linkage, which
// constexpr alone would not.
extern constexpr PicBytes FontPic33 = kGlyph<kSmall33, 0, Shading::Small>;
extern constexpr PicBytes FontPic34 = kGlyph<kSmall34, 0, Shading::Small>;
extern constexpr PicBytes FontPic35 = kGlyph<kSmall35, 0, Shading::Small>;
// Its eight rows reach line row 7, where the shade is 176 + 14 = 190, the darkest one the small
// font uses.
extern constexpr PicBytes FontPic36 = kGlyph<kSmall36, 0, Shading::Small>;
extern constexpr PicBytes FontPic37 = kGlyph<kSmall37, 0, Shading::Small>;
extern constexpr PicBytes FontPic38 = kGlyph<kSmall38, 0, Shading::Small>;
extern constexpr PicBytes FontPic39 = kGlyph<kSmall39, 0, Shading::Small>;
extern constexpr PicBytes FontPic40 = kGlyph<kSmall40, 0, Shading::Small>;
extern constexpr PicBytes FontPic41 = kGlyph<kSmall41, 0, Shading::Small>;
extern constexpr PicBytes FontPic42 = kGlyph<kSmall42, 0, Shading::Small>;
// The upright covers picture rows 0 to 4, which offset -1 moves to line rows 1 to 5, so its shades
// run from 178 to 186. With offset 0 it would be both higher and brighter.
extern constexpr PicBytes FontPic43 = kGlyph<kSmall43, -1, Shading::Small>;
// Top -4 is stored in the header as the bytes 252, 255, so a reader has to take that field as
// signed.
extern constexpr PicBytes FontPic44 = kGlyph<kSmall44, -4, Shading::Small>;
// The blank first row is stored nowhere except in the height. Column 0 encodes as 1, 2, 0, 182,
// 184, 0, 255: a post at picture row 1 with two pixels, shaded for line rows 3 and 4.
extern constexpr PicBytes FontPic45 = kGlyph<kSmall45, -2, Shading::Small>;
// Ink on picture rows 1 and 2 falls on line rows 5 and 6, which gives the shades 186 and 188.
extern constexpr PicBytes FontPic46 = kGlyph<kSmall46, -4, Shading::Small>;
extern constexpr PicBytes FontPic47 = kGlyph<kSmall47, 0, Shading::Small>;
extern constexpr PicBytes FontPic48 = kGlyph<kSmall48, 0, Shading::Small>;
extern constexpr PicBytes FontPic49 = kGlyph<kSmall49, 0, Shading::Small>;
extern constexpr PicBytes FontPic50 = kGlyph<kSmall50, 0, Shading::Small>;
extern constexpr PicBytes FontPic51 = kGlyph<kSmall51, 0, Shading::Small>;
extern constexpr PicBytes FontPic52 = kGlyph<kSmall52, 0, Shading::Small>;
extern constexpr PicBytes FontPic53 = kGlyph<kSmall53, 0, Shading::Small>;
extern constexpr PicBytes FontPic54 = kGlyph<kSmall54, 0, Shading::Small>;
extern constexpr PicBytes FontPic55 = kGlyph<kSmall55, 0, Shading::Small>;
extern constexpr PicBytes FontPic56 = kGlyph<kSmall56, 0, Shading::Small>;
extern constexpr PicBytes FontPic57 = kGlyph<kSmall57, 0, Shading::Small>;
extern constexpr PicBytes FontPic58 = kGlyph<kSmall58, 0, Shading::Small>;
extern constexpr PicBytes FontPic59 = kGlyph<kSmall59, 0, Shading::Small>;
extern constexpr PicBytes FontPic60 = kGlyph<kSmall60, 0, Shading::Small>;
extern constexpr PicBytes FontPic61 = kGlyph<kSmall61, -1, Shading::Small>;
extern constexpr PicBytes FontPic62 = kGlyph<kSmall62, 0, Shading::Small>;
extern constexpr PicBytes FontPic63 = kGlyph<kSmall63, 0, Shading::Small>;
// Wide as well as deep: eight columns, and an eighth row at shade 190.
extern constexpr PicBytes FontPic64 = kGlyph<kSmall64, 0, Shading::Small>;
extern constexpr PicBytes FontPic65 = kGlyph<kSmall65, 0, Shading::Small>;
extern constexpr PicBytes FontPic66 = kGlyph<kSmall66, 0, Shading::Small>;
extern constexpr PicBytes FontPic67 = kGlyph<kSmall67, 0, Shading::Small>;
extern constexpr PicBytes FontPic68 = kGlyph<kSmall68, 0, Shading::Small>;
extern constexpr PicBytes FontPic69 = kGlyph<kSmall69, 0, Shading::Small>;
extern constexpr PicBytes FontPic70 = kGlyph<kSmall70, 0, Shading::Small>;
extern constexpr PicBytes FontPic71 = kGlyph<kSmall71, 0, Shading::Small>;
extern constexpr PicBytes FontPic72 = kGlyph<kSmall72, 0, Shading::Small>;
extern constexpr PicBytes FontPic73 = kGlyph<kSmall73, 0, Shading::Small>;
extern constexpr PicBytes FontPic74 = kGlyph<kSmall74, 0, Shading::Small>;
extern constexpr PicBytes FontPic75 = kGlyph<kSmall75, 0, Shading::Small>;
extern constexpr PicBytes FontPic76 = kGlyph<kSmall76, 0, Shading::Small>;
extern constexpr PicBytes FontPic77 = kGlyph<kSmall77, 0, Shading::Small>;
extern constexpr PicBytes FontPic78 = kGlyph<kSmall78, 0, Shading::Small>;
extern constexpr PicBytes FontPic79 = kGlyph<kSmall79, 0, Shading::Small>;
extern constexpr PicBytes FontPic80 = kGlyph<kSmall80, 0, Shading::Small>;
// The tail is on picture row 7, so only its two pixels get shade 190, while the rest matches 'O'
// in shade, row by row.
extern constexpr PicBytes FontPic81 = kGlyph<kSmall81, 0, Shading::Small>;
extern constexpr PicBytes FontPic82 = kGlyph<kSmall82, 0, Shading::Small>;
extern constexpr PicBytes FontPic83 = kGlyph<kSmall83, 0, Shading::Small>;
extern constexpr PicBytes FontPic84 = kGlyph<kSmall84, 0, Shading::Small>;
extern constexpr PicBytes FontPic85 = kGlyph<kSmall85, 0, Shading::Small>;
extern constexpr PicBytes FontPic86 = kGlyph<kSmall86, 0, Shading::Small>;
extern constexpr PicBytes FontPic87 = kGlyph<kSmall87, 0, Shading::Small>;
extern constexpr PicBytes FontPic88 = kGlyph<kSmall88, 0, Shading::Small>;
extern constexpr PicBytes FontPic89 = kGlyph<kSmall89, 0, Shading::Small>;
extern constexpr PicBytes FontPic90 = kGlyph<kSmall90, 0, Shading::Small>;
extern constexpr PicBytes FontPic91 = kGlyph<kSmall91, 0, Shading::Small>;
extern constexpr PicBytes FontPic92 = kGlyph<kSmall92, 0, Shading::Small>;
extern constexpr PicBytes FontPic93 = kGlyph<kSmall93, 0, Shading::Small>;
extern constexpr PicBytes FontPic94 = kGlyph<kSmall94, 0, Shading::Small>;

// The ten big digits are all 16 rows by 11 columns, so a changing number keeps its width. Each row
// has its own shade, from 176 in the first to 191 in the last.
extern constexpr PicBytes BigPic48 = kGlyph<kBig48, 0, Shading::BigDigit>;
// Column 1 shows two posts in one column: 3, 1, 0, 179, 0 for the tip of the flag, then 14, 2, 0,
// 190, 191, 0 for the base, then 255.
extern constexpr PicBytes BigPic49 = kGlyph<kBig49, 0, Shading::BigDigit>;
extern constexpr PicBytes BigPic50 = kGlyph<kBig50, 0, Shading::BigDigit>;
extern constexpr PicBytes BigPic51 = kGlyph<kBig51, 0, Shading::BigDigit>;
extern constexpr PicBytes BigPic52 = kGlyph<kBig52, 0, Shading::BigDigit>;
extern constexpr PicBytes BigPic53 = kGlyph<kBig53, 0, Shading::BigDigit>;
extern constexpr PicBytes BigPic54 = kGlyph<kBig54, 0, Shading::BigDigit>;
extern constexpr PicBytes BigPic55 = kGlyph<kBig55, 0, Shading::BigDigit>;
extern constexpr PicBytes BigPic56 = kGlyph<kBig56, 0, Shading::BigDigit>;
extern constexpr PicBytes BigPic57 = kGlyph<kBig57, 0, Shading::BigDigit>;
// The letters have 12 rows and need their own shading to reach 191 at the foot. With the digits'
// one shade per row they would stop at 187. Digits and letters both have offset 0, so in mixed
// text they line up at the top and the digits reach four rows lower.
extern constexpr PicBytes BigPic65 = kGlyph<kBig65, 0, Shading::BigLetter>;
extern constexpr PicBytes BigPic66 = kGlyph<kBig66, 0, Shading::BigLetter>;
extern constexpr PicBytes BigPic67 = kGlyph<kBig67, 0, Shading::BigLetter>;
extern constexpr PicBytes BigPic68 = kGlyph<kBig68, 0, Shading::BigLetter>;
extern constexpr PicBytes BigPic69 = kGlyph<kBig69, 0, Shading::BigLetter>;
extern constexpr PicBytes BigPic70 = kGlyph<kBig70, 0, Shading::BigLetter>;
extern constexpr PicBytes BigPic71 = kGlyph<kBig71, 0, Shading::BigLetter>;
extern constexpr PicBytes BigPic72 = kGlyph<kBig72, 0, Shading::BigLetter>;
// Six columns, against ten for most of the big letters, so widths have to be read from each
// picture here too.
extern constexpr PicBytes BigPic73 = kGlyph<kBig73, 0, Shading::BigLetter>;
extern constexpr PicBytes BigPic74 = kGlyph<kBig74, 0, Shading::BigLetter>;
extern constexpr PicBytes BigPic75 = kGlyph<kBig75, 0, Shading::BigLetter>;
extern constexpr PicBytes BigPic76 = kGlyph<kBig76, 0, Shading::BigLetter>;
// 'M' and 'W' are the widest glyphs, at 12 columns including the blank one.
extern constexpr PicBytes BigPic77 = kGlyph<kBig77, 0, Shading::BigLetter>;
extern constexpr PicBytes BigPic78 = kGlyph<kBig78, 0, Shading::BigLetter>;
extern constexpr PicBytes BigPic79 = kGlyph<kBig79, 0, Shading::BigLetter>;
extern constexpr PicBytes BigPic80 = kGlyph<kBig80, 0, Shading::BigLetter>;
// Unlike the small 'Q', the tail is kept inside the 12 rows, so no big letter reaches below the
// others.
extern constexpr PicBytes BigPic81 = kGlyph<kBig81, 0, Shading::BigLetter>;
extern constexpr PicBytes BigPic82 = kGlyph<kBig82, 0, Shading::BigLetter>;
extern constexpr PicBytes BigPic83 = kGlyph<kBig83, 0, Shading::BigLetter>;
extern constexpr PicBytes BigPic84 = kGlyph<kBig84, 0, Shading::BigLetter>;
extern constexpr PicBytes BigPic85 = kGlyph<kBig85, 0, Shading::BigLetter>;
extern constexpr PicBytes BigPic86 = kGlyph<kBig86, 0, Shading::BigLetter>;
extern constexpr PicBytes BigPic87 = kGlyph<kBig87, 0, Shading::BigLetter>;
extern constexpr PicBytes BigPic88 = kGlyph<kBig88, 0, Shading::BigLetter>;
extern constexpr PicBytes BigPic89 = kGlyph<kBig89, 0, Shading::BigLetter>;
extern constexpr PicBytes BigPic90 = kGlyph<kBig90, 0, Shading::BigLetter>;

// Entry i belongs to character code 33 + i, so the order of the list is what ties a code to its
// glyph: '0' (48) is entry 15 and 'Z' (90) is entry 57. A glyph inserted or dropped in the middle
// would shift all later characters. The two {} entries fill the table to 64 and hold no picture,
// so a caller must not try to draw them.
constinit const PicBytes FontData[64] = {
    FontPic33, FontPic34, FontPic35, FontPic36, FontPic37, FontPic38, FontPic39, FontPic40,
    FontPic41, FontPic42, FontPic43, FontPic44, FontPic45, FontPic46, FontPic47, FontPic48,
    FontPic49, FontPic50, FontPic51, FontPic52, FontPic53, FontPic54, FontPic55, FontPic56,
    FontPic57, FontPic58, FontPic59, FontPic60, FontPic61, FontPic62, FontPic63, FontPic64,
    FontPic65, FontPic66, FontPic67, FontPic68, FontPic69, FontPic70, FontPic71, FontPic72,
    FontPic73, FontPic74, FontPic75, FontPic76, FontPic77, FontPic78, FontPic79, FontPic80,
    FontPic81, FontPic82, FontPic83, FontPic84, FontPic85, FontPic86, FontPic87, FontPic88,
    FontPic89, FontPic90, FontPic91, FontPic92, FontPic93, FontPic94, {},        {},
};

// '0' stands in for every character without a glyph.
constinit const PicBytes BigData[64] = {
    BigPic48, BigPic48, BigPic48, BigPic48, BigPic48, BigPic48, BigPic48, BigPic48,
    BigPic48, BigPic48, BigPic48, BigPic48, BigPic48, BigPic48, BigPic48, BigPic48,
    BigPic49, BigPic50, BigPic51, BigPic52, BigPic53, BigPic54, BigPic55, BigPic56,
    BigPic57, BigPic48, BigPic48, BigPic48, BigPic48, BigPic48, BigPic48, BigPic48,
    BigPic65, BigPic66, BigPic67, BigPic68, BigPic69, BigPic70, BigPic71, BigPic72,
    BigPic73, BigPic74, BigPic75, BigPic76, BigPic77, BigPic78, BigPic79, BigPic80,
    BigPic81, BigPic82, BigPic83, BigPic84, BigPic85, BigPic86, BigPic87, BigPic88,
    BigPic89, BigPic90, BigPic48, BigPic48, BigPic48, BigPic48, {},       {},
};

// clang-format off
const std::int32_t colidx[256] = {
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,  // 0-15
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,  // 16-31
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,  // 32-47
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,  // 48-63
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,  // 64-79
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,  // 80-95
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,  // 96-111
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,  // 112-127
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,  // 128-143
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,  // 144-159
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,  // 160-175
    0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15,  // 176-191, the font shades
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,  // 192-207
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,  // 208-223
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,  // 224-239
    -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,  // 240-255
};
// clang-format on

// Ramps run from bright to dark like the font shades. White and grey split the palette's greys
// between them: white from pure white down to a light grey, grey from the middle to near black.
const std::int32_t blueidx[16] = {192, 193, 194, 195, 196, 197, 198, 199,
                                  200, 201, 202, 203, 204, 205, 206, 207};
// Entry k is the replacement for font shade 176 + k, with k as given by colidx. The foot of a
// small capital has shade 188, so k is 12 and the green is 124. All the ramps need 16 entries for
// this to work, though the small font only reaches the even ones up to 14.
const std::int32_t greenidx[16] = {112, 113, 114, 115, 116, 117, 118, 119,
                                   120, 121, 122, 123, 124, 125, 126, 127};
// The first entry lies apart from the rest: 4, then 80 to 94 in order. The ramp therefore has to
// be looked up and cannot be computed as a base plus k. Shade 177 becomes 80, and 191 becomes 94.
const std::int32_t whiteidx[16] = {4, 80, 81, 82, 83, 84, 85, 86, 87, 88, 89, 90, 91, 92, 93, 94};
// Sixteen neighbouring indices, so entry k is 96 + k. It begins after the end of the white ramp
// and shares no index with it, which keeps the two text colours distinct at every row.
const std::int32_t grayidx[16] = {96,  97,  98,  99,  100, 101, 102, 103,
                                  104, 105, 106, 107, 108, 109, 110, 111};
// From pale yellow through pure yellow to the dark gold of the palette's yellow-brown ramp.
const std::int32_t yellowidx[16] = {225, 226, 227, 160, 228, 229, 230, 231,
                                    249, 161, 162, 163, 164, 165, 166, 167};


} // namespace global
