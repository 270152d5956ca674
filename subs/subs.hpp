// Shared utilities of the toolkit: name helpers, the assertion, and (in their sections below)
// level names, range surveys, growable arrays, the command line, strings and files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace subs {

// ---- Assertion and allocation --------------------------------------------------------------

// Writes "Assertion failed at <module> line <line>: <expr>" to stderr and aborts; if a SIGABRT
// handler returns, exits with status 1. The one place the message is made.
[[noreturn]] void AssertFail(const char *module, int line, const char *expr);

// The library's one path for growing a block. Tests replace it to exercise exhausted memory.
using ReallocFn = void *(*)(void *, std::size_t);
extern ReallocFn Realloc;

// ---- Names ---------------------------------------------------------------------------------

// Copies an 8-byte name field into a shared static 9-byte buffer, terminated; the result is
// valid until the next call.
char *Str8(const char *name8);
// Rewrites a sprite/patch/flat marker name in place between its one- and two-letter spellings,
// as the SingleMarker and DoubleMarker settings ask. The buffer must hold 10 characters.
void ConvertMarker(char *name);
// Rewrites name in place so that its last path component ends in ext ('\' and '/' both separate
// components). The buffer must have room for ext.
void AddExt(char *name, const char *ext);

// ---- Level names ---------------------------------------------------------------------------

// ---- Lump ranges ---------------------------------------------------------------------------

// ---- Growable arrays -----------------------------------------------------------------------

// ---- Command line --------------------------------------------------------------------------

// ---- DOS names and category lists ----------------------------------------------------------

// ---- Strings -------------------------------------------------------------------------------

// ---- Files ---------------------------------------------------------------------------------

} // namespace subs

// ---- Pictures ------------------------------------------------------------------------------
// Drawing in the game's picture format with the built-in fonts. The section brings its own
// headers.

#include <span>
#include <string_view>
#include <vector>

namespace subs {

// A picture decoded to pixels: row-major palette indices, -1 where transparent.
struct Canvas {
    int width = 0, height = 0;
    int left = 0, top = 0; // the picture's offsets
    std::vector<std::int16_t> pixels;
};

// 1 if pic is a whole picture: an 8-byte header with width and height of at least 1, a column
// offset per column pointing inside pic past the offsets, and in every column posts in row order
// inside the height, ended by 255 before the end of pic. Otherwise 0.
int IsPicture(std::span<const std::uint8_t> pic);
// Decodes pic into canvas and gives 1, or gives 0 and leaves canvas alone when IsPicture is 0.
int DecodePicture(std::span<const std::uint8_t> pic, Canvas &canvas);
// Encodes canvas with one post per run of opaque pixels. Empty when the canvas cannot be a
// picture: width 1 to 32767 and height 1 to 255 (post rows are bytes), pixels of size
// width * height with every value -1 to 255.
std::vector<std::uint8_t> EncodePicture(const Canvas &canvas);

// Lays text out in one line in font (64 slots, slot i for character code 33 + i, as
// global::FontData and global::BigData), each pixel scale times as wide and high; lower-case
// letters draw as upper-case, and a character without a picture advances by half the width of
// '0'. Each glyph sits at its offsets from the line's origin (a negative top offset lowers it).
// A pixel in the font shades (global::colidx k >= 0) becomes ramp[k] when ramp has 16 entries
// and is kept when ramp is empty. The canvas's origin is the line's top left (left and top 0).
// Gives a canvas of width 0 when there is nothing to draw or an argument is out of range
// (scale 1 to 16, a ramp of other than 0 or 16 entries in 0..255, a glyph that does not parse).
Canvas TextCanvas(std::string_view text, std::span<const std::span<const std::uint8_t>, 64> font,
                  std::span<const std::int32_t> ramp = {}, int scale = 1);
// TextCanvas encoded as a picture; empty when the canvas is empty or too big to encode.
std::vector<std::uint8_t> DrawText(std::string_view text,
                                   std::span<const std::span<const std::uint8_t>, 64> font,
                                   std::span<const std::int32_t> ramp = {}, int scale = 1);

// The size of a board square's number patch.
inline constexpr int kNumberPatchWidth = 64;
inline constexpr int kNumberPatchHeight = 128;
// An opaque wall patch for a board square: a framed stone panel with text (as "3") centred on
// its recessed plate in the big font, recoloured through ramp (16 entries), as large as fits.
// Every column is one post of the full height, as the game needs of a one-patch wall texture.
// Empty when text does not fit even at scale 1 or ramp is not 16 entries in 0..255.
std::vector<std::uint8_t> NumberPatch(std::string_view text, std::span<const std::int32_t> ramp);

} // namespace subs
