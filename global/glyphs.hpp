// The glyph encoder of the built-in fonts: text pictures made into the game's picture format
// while compiling. '#' is a pixel of the glyph, '.' is transparent; the pixels are shaded by
// their row in the line, brightest at the top, in the shades 176 to 191.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "subs/bytes.hpp"

namespace global::glyphs {

// How a font shades a pixel in row r of its line (the picture's row less its top offset).
enum class Shading {
    Small,     // 7-row line and one row below: two shades per row, 176 to 190
    BigDigit,  // 16 rows: one shade per row, 176 to 191
    BigLetter, // 12 rows: spread over 176 to 191
};

constexpr int ShadeOf(Shading shading, int r) {
    int k = 0;
    switch (shading) {
    case Shading::Small:
        k = 2 * r;
        break;
    case Shading::BigDigit:
        k = r;
        break;
    case Shading::BigLetter:
        k = (r * 15 + 5) / 11;
        break;
    }
    return 176 + (k < 0 ? 0 : k > 15 ? 15 : k);
}

// The rows of a text picture: the lines between the newline that opens the literal and the one
// that closes it.
constexpr std::string_view Line(std::string_view art, int row) {
    std::size_t start = 1; // past the opening newline
    for (int r = 0; r < row; ++r) {
        start = art.find('\n', start) + 1;
    }
    return art.substr(start, art.find('\n', start) - start);
}

constexpr int Height(std::string_view art) {
    int rows = 0;
    for (std::size_t i = 1; i < art.size(); ++i) {
        rows += art[i] == '\n';
    }
    return rows;
}

// A malformed text picture stops the build here: throwing is not a constant expression.
constexpr int Width(std::string_view art) {
    if (art.size() < 2 || art.front() != '\n' || art.back() != '\n') {
        throw "a text picture starts and ends with a newline";
    }
    const int width = static_cast<int>(Line(art, 0).size());
    for (int r = 0; r < Height(art); ++r) {
        const std::string_view line = Line(art, r);
        if (static_cast<int>(line.size()) != width) {
            throw "every row of a text picture is as wide as the first";
        }
        for (char c : line) {
            if (c != '#' && c != '.') {
                throw "a text picture holds only '#' and '.'";
            }
        }
        if (width == 0 || line.back() != '.') {
            throw "a glyph ends in a transparent column, which spaces it from the next";
        }
    }
    return width;
}

constexpr bool Ink(std::string_view art, int row, int col) { return Line(art, row)[col] == '#'; }

// Bytes of the picture: header, column offsets, and per column its posts (row, count, unused
// byte, pixels, unused byte) and the closing 255.
constexpr std::size_t PictureSize(std::string_view art) {
    const int width = Width(art), height = Height(art);
    std::size_t size = 8 + 4 * static_cast<std::size_t>(width);
    for (int col = 0; col < width; ++col) {
        for (int row = 0; row < height; ++row) {
            if (Ink(art, row, col)) {
                size += row == 0 || !Ink(art, row - 1, col) ? 5 : 1;
            }
        }
        size += 1;
    }
    return size;
}

template <std::size_t N>
constexpr std::array<std::uint8_t, N> Encode(std::string_view art, int top, Shading shading) {
    std::array<std::uint8_t, N> pic{};
    const int width = Width(art), height = Height(art);
    subs::Store16(pic, 0, width);
    subs::Store16(pic, 2, height);
    subs::Store16(pic, 4, 0);
    subs::Store16(pic, 6, top);
    std::size_t at = 8 + 4 * static_cast<std::size_t>(width);
    for (int col = 0; col < width; ++col) {
        const std::size_t entry = 8 + 4 * static_cast<std::size_t>(col);
        subs::Store32(pic, entry, at);
        int row = 0;
        while (row < height) {
            if (!Ink(art, row, col)) {
                ++row;
                continue;
            }
            int count = 0;
            while (row + count < height && Ink(art, row + count, col)) {
                ++count;
            }
            pic[at++] = static_cast<std::uint8_t>(row);
            pic[at++] = static_cast<std::uint8_t>(count);
            pic[at++] = 0;
            for (int i = 0; i < count; ++i) {
                pic[at++] = static_cast<std::uint8_t>(ShadeOf(shading, row + i - top));
            }
            pic[at++] = 0;
            row += count;
        }
        pic[at++] = 255;
    }
    if (at != N) {
        throw "picture size and encoding disagree";
    }
    return pic;
}

template <const std::string_view &Art, int Top, Shading S>
constexpr auto kGlyph = Encode<PictureSize(Art)>(Art, Top, S);

} // namespace global::glyphs
