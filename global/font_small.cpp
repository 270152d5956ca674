// The small font: one text picture per character code 33 ('!') to 94 ('^') on a 7-row line,
// and FontData, its lookup table.
#include "global/global.hpp"
#include "global/glyphs.hpp"

namespace global {

namespace {

using glyphs::kGlyph;
using glyphs::Shading;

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

} // namespace

// Each constant below pairs one text picture with its top offset and the small font's shading. The
// offset places the picture on the 7-row line: line row = picture row - offset, so 0 starts at the
// top and -4 starts four rows lower. The extern is needed because a constexpr variable at
// namespace scope otherwise has internal linkage, and other source files could not refer to it.
extern constexpr PicBytes FontPic33 = kGlyph<kSmall33, 0, Shading::Small>;
// Three rows at offset 0 keep the marks at the top of the line. A picture needs no blank rows
// under its ink to fill the line up.
extern constexpr PicBytes FontPic34 = kGlyph<kSmall34, 0, Shading::Small>;
extern constexpr PicBytes FontPic35 = kGlyph<kSmall35, 0, Shading::Small>;
// Eight rows at offset 0 cover line rows 0 to 7, so the last one falls just below the 7-row line.
// Space set aside for a line of text has to allow for it.
extern constexpr PicBytes FontPic36 = kGlyph<kSmall36, 0, Shading::Small>;
extern constexpr PicBytes FontPic37 = kGlyph<kSmall37, 0, Shading::Small>;
extern constexpr PicBytes FontPic38 = kGlyph<kSmall38, 0, Shading::Small>;
extern constexpr PicBytes FontPic39 = kGlyph<kSmall39, 0, Shading::Small>;
extern constexpr PicBytes FontPic40 = kGlyph<kSmall40, 0, Shading::Small>;
extern constexpr PicBytes FontPic41 = kGlyph<kSmall41, 0, Shading::Small>;
// The star has five rows like '+', but offset 0 puts it on line rows 0 to 4, so it sits one row
// higher.
extern constexpr PicBytes FontPic42 = kGlyph<kSmall42, 0, Shading::Small>;
// Five rows at offset -1 land on line rows 1 to 5. That leaves one free row above and one below,
// with the crossbar on row 3, the middle of the line.
extern constexpr PicBytes FontPic43 = kGlyph<kSmall43, -1, Shading::Small>;
// Three rows at offset -4 land on line rows 4 to 6, ending level with the capitals. With offset 0
// the comma would hang at the top like the apostrophe.
extern constexpr PicBytes FontPic44 = kGlyph<kSmall44, -4, Shading::Small>;
// The first picture row is blank, so the bar is on line rows 3 and 4 although the picture starts
// on row 2. Picture and offset belong together: without the blank row the offset would have to be
// -3 to keep the bar in place.
extern constexpr PicBytes FontPic45 = kGlyph<kSmall45, -2, Shading::Small>;
// The blank first row falls on line row 4 and the dot on rows 5 and 6, one row lower than the
// lower dot of ':'.
extern constexpr PicBytes FontPic46 = kGlyph<kSmall46, -4, Shading::Small>;
extern constexpr PicBytes FontPic47 = kGlyph<kSmall47, 0, Shading::Small>;
extern constexpr PicBytes FontPic48 = kGlyph<kSmall48, 0, Shading::Small>;
// The ink is four columns wide, but the picture is padded to six like the other nine digits.
// Numbers with the same count of digits therefore take the same width, which trimming the extra
// blank column would break.
extern constexpr PicBytes FontPic49 = kGlyph<kSmall49, 0, Shading::Small>;
extern constexpr PicBytes FontPic50 = kGlyph<kSmall50, 0, Shading::Small>;
extern constexpr PicBytes FontPic51 = kGlyph<kSmall51, 0, Shading::Small>;
extern constexpr PicBytes FontPic52 = kGlyph<kSmall52, 0, Shading::Small>;
extern constexpr PicBytes FontPic53 = kGlyph<kSmall53, 0, Shading::Small>;
extern constexpr PicBytes FontPic54 = kGlyph<kSmall54, 0, Shading::Small>;
extern constexpr PicBytes FontPic55 = kGlyph<kSmall55, 0, Shading::Small>;
extern constexpr PicBytes FontPic56 = kGlyph<kSmall56, 0, Shading::Small>;
extern constexpr PicBytes FontPic57 = kGlyph<kSmall57, 0, Shading::Small>;
// Here blank rows inside a full 7-row picture do the placing, so the offset stays 0. The dots are
// on line rows 1 to 2 and 4 to 5.
extern constexpr PicBytes FontPic58 = kGlyph<kSmall58, 0, Shading::Small>;
// The dots match those of ':', and the tail uses line row 6, which ':' leaves blank.
extern constexpr PicBytes FontPic59 = kGlyph<kSmall59, 0, Shading::Small>;
extern constexpr PicBytes FontPic60 = kGlyph<kSmall60, 0, Shading::Small>;
// Offset -1 puts the two bars on line rows 1 to 2 and 4 to 5, with the gap on the middle row 3.
extern constexpr PicBytes FontPic61 = kGlyph<kSmall61, -1, Shading::Small>;
extern constexpr PicBytes FontPic62 = kGlyph<kSmall62, 0, Shading::Small>;
extern constexpr PicBytes FontPic63 = kGlyph<kSmall63, 0, Shading::Small>;
// Like '$', this picture has an eighth row that falls below the line. At eight columns it is also
// as wide as 'M' and 'W'.
extern constexpr PicBytes FontPic64 = kGlyph<kSmall64, 0, Shading::Small>;
extern constexpr PicBytes FontPic65 = kGlyph<kSmall65, 0, Shading::Small>;
extern constexpr PicBytes FontPic66 = kGlyph<kSmall66, 0, Shading::Small>;
extern constexpr PicBytes FontPic67 = kGlyph<kSmall67, 0, Shading::Small>;
extern constexpr PicBytes FontPic68 = kGlyph<kSmall68, 0, Shading::Small>;
extern constexpr PicBytes FontPic69 = kGlyph<kSmall69, 0, Shading::Small>;
extern constexpr PicBytes FontPic70 = kGlyph<kSmall70, 0, Shading::Small>;
extern constexpr PicBytes FontPic71 = kGlyph<kSmall71, 0, Shading::Small>;
extern constexpr PicBytes FontPic72 = kGlyph<kSmall72, 0, Shading::Small>;
// Five columns instead of the six of most letters. The font is proportional, so the width of a
// text is the sum of its pictures' own widths, not a count times a fixed cell.
extern constexpr PicBytes FontPic73 = kGlyph<kSmall73, 0, Shading::Small>;
extern constexpr PicBytes FontPic74 = kGlyph<kSmall74, 0, Shading::Small>;
extern constexpr PicBytes FontPic75 = kGlyph<kSmall75, 0, Shading::Small>;
extern constexpr PicBytes FontPic76 = kGlyph<kSmall76, 0, Shading::Small>;
extern constexpr PicBytes FontPic77 = kGlyph<kSmall77, 0, Shading::Small>;
extern constexpr PicBytes FontPic78 = kGlyph<kSmall78, 0, Shading::Small>;
extern constexpr PicBytes FontPic79 = kGlyph<kSmall79, 0, Shading::Small>;
extern constexpr PicBytes FontPic80 = kGlyph<kSmall80, 0, Shading::Small>;
// The body fills the same seven rows as 'O', and the tail is the eighth, below the line. Moving
// the picture up to fit would put the round part out of step with its neighbours.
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
// The last picture of the font. Lower-case letters start at code 97 and have none, so text must be
// in capitals for its letters to be found.
extern constexpr PicBytes FontPic94 = kGlyph<kSmall94, 0, Shading::Small>;

// The index is the character code less 33: '!' is 0, 'A' (65) is 32 and '^' (94) is 61. The code
// has to be checked before indexing, as a space (32) gives -1 and 'a' (97) gives 64, both outside
// the array. The two {} slots, for codes 95 and 96, hold no picture. constinit makes the build
// fail if the table ever needs run-time initialization, so it is ready before any dynamic
// initializer runs.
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

} // namespace global
