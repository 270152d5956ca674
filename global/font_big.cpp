// The big font: the digits, 16 rows high, and the letters, 12 rows, as text pictures, and
// BigData, its lookup table.
#include "global/global.hpp"
#include "global/glyphs.hpp"

namespace global {

namespace {

using glyphs::kGlyph;
using glyphs::Shading;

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

// The number in a name is the character's ASCII code, and it must agree in three places: the
// drawing kBigNN, the picture BigPicNN and the slot NN - 33 of BigData. The compiler can't tell a
// wrong pairing, since each drawing builds under each name. The extern matters: a constexpr
// variable at namespace scope is otherwise local to its own file, and the drawings above stay
// local in their unnamed namespace. This picture also fills 26 slots of BigData besides its own,
// 15, so a change to the '0' drawing shows up for those characters too.
extern constexpr PicBytes BigPic48 = kGlyph<kBig48, 0, Shading::BigDigit>;
// Slot 16 of BigData, 49 - 33. The digits are all drawn 11 columns wide, even this narrow one, so
// numbers with the same count of digits have the same drawn width: "11" and "88" are both 22
// columns. A redrawn digit should keep the 11 columns for that to hold.
extern constexpr PicBytes BigPic49 = kGlyph<kBig49, 0, Shading::BigDigit>;
extern constexpr PicBytes BigPic50 = kGlyph<kBig50, 0, Shading::BigDigit>;
extern constexpr PicBytes BigPic51 = kGlyph<kBig51, 0, Shading::BigDigit>;
// Each drawing is a raw string that opens with a line break, before its first row, and ends each
// row with another. A digit is thus 1 + 16 * (11 + 1) = 193 characters long. The drawing goes in
// as a template argument, so it is fixed at compile time and can't be chosen at run time.
extern constexpr PicBytes BigPic52 = kGlyph<kBig52, 0, Shading::BigDigit>;
extern constexpr PicBytes BigPic53 = kGlyph<kBig53, 0, Shading::BigDigit>;
extern constexpr PicBytes BigPic54 = kGlyph<kBig54, 0, Shading::BigDigit>;
extern constexpr PicBytes BigPic55 = kGlyph<kBig55, 0, Shading::BigDigit>;
extern constexpr PicBytes BigPic56 = kGlyph<kBig56, 0, Shading::BigDigit>;
// The last digit, in slot 57 - 33 = 24. Codes 58 to 64, from ':' to '@', have no picture of their
// own, and their slots 25 to 31 hold BigPic48, so the letters start at slot 32.
extern constexpr PicBytes BigPic57 = kGlyph<kBig57, 0, Shading::BigDigit>;
// From here on the shading is BigLetter and the drawings have 12 rows, not 16; the two go
// together, so a new picture takes both from its kind. The usual letter is 10 columns wide, a
// string of 1 + 12 * (10 + 1) = 133 characters. 'A' is in slot 65 - 33 = 32. There are capitals
// only: 'a' would be slot 97 - 33 = 64, one past the end of the table, so a lower-case code needs
// raising to upper case before a lookup by this rule.
extern constexpr PicBytes BigPic65 = kGlyph<kBig65, 0, Shading::BigLetter>;
extern constexpr PicBytes BigPic66 = kGlyph<kBig66, 0, Shading::BigLetter>;
extern constexpr PicBytes BigPic67 = kGlyph<kBig67, 0, Shading::BigLetter>;
extern constexpr PicBytes BigPic68 = kGlyph<kBig68, 0, Shading::BigLetter>;
extern constexpr PicBytes BigPic69 = kGlyph<kBig69, 0, Shading::BigLetter>;
extern constexpr PicBytes BigPic70 = kGlyph<kBig70, 0, Shading::BigLetter>;
extern constexpr PicBytes BigPic71 = kGlyph<kBig71, 0, Shading::BigLetter>;
extern constexpr PicBytes BigPic72 = kGlyph<kBig72, 0, Shading::BigLetter>;
// The narrowest picture, 6 columns. Letter widths differ, so text can't be measured as a count of
// letters times one width: as drawn, "WIN" takes 12 + 6 + 11 = 29 columns, not 30.
extern constexpr PicBytes BigPic73 = kGlyph<kBig73, 0, Shading::BigLetter>;
extern constexpr PicBytes BigPic74 = kGlyph<kBig74, 0, Shading::BigLetter>;
extern constexpr PicBytes BigPic75 = kGlyph<kBig75, 0, Shading::BigLetter>;
extern constexpr PicBytes BigPic76 = kGlyph<kBig76, 0, Shading::BigLetter>;
// With 'W' the widest picture, 12 columns. As in each drawing of this font, the last column is
// blank in all rows; a redrawn letter that fills it loses the gap on its right.
extern constexpr PicBytes BigPic77 = kGlyph<kBig77, 0, Shading::BigLetter>;
// The one letter drawn 11 columns wide, the width of a digit.
extern constexpr PicBytes BigPic78 = kGlyph<kBig78, 0, Shading::BigLetter>;
extern constexpr PicBytes BigPic79 = kGlyph<kBig79, 0, Shading::BigLetter>;
extern constexpr PicBytes BigPic80 = kGlyph<kBig80, 0, Shading::BigLetter>;
// The tail stays within the 12 rows, crossing the ring at the lower right, so no letter reaches
// below the others' bottom row.
extern constexpr PicBytes BigPic81 = kGlyph<kBig81, 0, Shading::BigLetter>;
extern constexpr PicBytes BigPic82 = kGlyph<kBig82, 0, Shading::BigLetter>;
extern constexpr PicBytes BigPic83 = kGlyph<kBig83, 0, Shading::BigLetter>;
extern constexpr PicBytes BigPic84 = kGlyph<kBig84, 0, Shading::BigLetter>;
extern constexpr PicBytes BigPic85 = kGlyph<kBig85, 0, Shading::BigLetter>;
extern constexpr PicBytes BigPic86 = kGlyph<kBig86, 0, Shading::BigLetter>;
extern constexpr PicBytes BigPic87 = kGlyph<kBig87, 0, Shading::BigLetter>;
extern constexpr PicBytes BigPic88 = kGlyph<kBig88, 0, Shading::BigLetter>;
extern constexpr PicBytes BigPic89 = kGlyph<kBig89, 0, Shading::BigLetter>;
// The last picture, in slot 90 - 33 = 57. These definitions have to stay above BigData and stay
// constexpr: the table is constinit, so its entries must be constants already known when the
// compiler reaches it, and a plain const picture would not do. After this slot, 58 to 61 hold
// BigPic48 again, while 62 and 63, codes 95 and 96, are {} and hold no glyph.
extern constexpr PicBytes BigPic90 = kGlyph<kBig90, 0, Shading::BigLetter>;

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

} // namespace global
