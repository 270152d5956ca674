// Drawing in the game's picture format with the built-in fonts.
#pragma once

#include <cstdint>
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

} // namespace subs
