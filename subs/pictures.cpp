// Pictures in the game's format: checked, decoded, encoded, and text drawn with a built-in font.
#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "global/global.hpp"
#include "subs/bytes.hpp"
#include "subs/pictures.hpp"

namespace subs {

namespace {

// Walks every post of pic, calling post(column, row, pixels) for each, and tells whether the
// picture is whole. Nothing is read before it is known to lie inside pic.
template <typename PostFn> int WalkPicture(std::span<const std::uint8_t> pic, PostFn post) {
    // The header is four 16-bit values: width, height, left and top. Shorter input is refused
    // before any of them is loaded.
    if (pic.size() < 8) {
        return 0;
    }
    const int width = Load16(pic, 0), height = Load16(pic, 2);
    if (width < 1 || height < 1) {
        return 0;
    }
    // Column data can start only after the header and the 4-byte offset per column. For a width of
    // 2 that is byte 16, and a smaller offset would point back into the table.
    const std::size_t dataStart = 8 + 4 * static_cast<std::size_t>(width);
    if (dataStart > pic.size()) {
        return 0;
    }
    for (int col = 0; col < width; ++col) {
        std::size_t at = LoadU32(pic, 8 + 4 * static_cast<std::size_t>(col));
        if (at < dataStart || at >= pic.size()) {
            return 0;
        }
        int nextRow = 0; // posts come in row order and do not overlap
        for (;;) {
            if (at >= pic.size()) {
                return 0; // the column runs off the end without its 255
            }
            const int row = pic[at];
            if (row == 255) {
                break;
            }
            if (at + 2 > pic.size()) {
                return 0;
            }
            const int count = pic[at + 1];
            // A post is a row byte, a count byte, an unused byte, count pixels and another unused
            // byte, so a post of 3 pixels takes 7 bytes. Even an empty post moves at forward by 4,
            // so the loop always ends.
            const std::size_t postSize = 4 + static_cast<std::size_t>(count);
            // Subtracting at from the size cannot wrap, since at was checked to be below it. With
            // height 8, a post at row 5 may hold 3 pixels but not 4.
            if (postSize > pic.size() - at || row < nextRow || row + count > height) {
                return 0;
            }
            post(col, row, pic.subspan(at + 3, static_cast<std::size_t>(count)));
            nextRow = row + count;
            at += postSize;
        }
    }
    return 1;
}

// An empty ramp passes, which TextCanvas relies on for keeping the font's own colours.
int ValidRamp(std::span<const std::int32_t> ramp) {
    return std::all_of(ramp.begin(), ramp.end(), [](std::int32_t v) { return v >= 0 && v <= 255; })
               ? 1
               : 0;
}

// A glyph decoded, with the place of its top left corner in the line.
struct Placed {
    Canvas glyph;
    int x, y;
};

} // namespace

int IsPicture(std::span<const std::uint8_t> pic) {
    return WalkPicture(pic, [](int, int, std::span<const std::uint8_t>) {});
}

int DecodePicture(std::span<const std::uint8_t> pic, Canvas &canvas) {
    // The walk hands out posts before it has seen later columns, so a full pass with no drawing
    // comes first. The second walk then covers the same bytes and cannot fail, and its result
    // needs no check.
    if (!IsPicture(pic)) {
        return 0;
    }
    Canvas out;
    out.width = Load16(pic, 0);
    out.height = Load16(pic, 2);
    out.left = Load16(pic, 4);
    out.top = Load16(pic, 6);
    // Posts cover only opaque pixels, so whatever no post writes must already be -1.
    out.pixels.assign(static_cast<std::size_t>(out.width) * out.height, -1);
    WalkPicture(pic, [&out](int col, int row, std::span<const std::uint8_t> px) {
        for (std::size_t i = 0; i < px.size(); ++i) {
            out.pixels[(row + i) * out.width + col] = px[i];
        }
    });
    canvas = std::move(out);
    return 1;
}

std::vector<std::uint8_t> EncodePicture(const Canvas &canvas) {
    // A post's row and length are bytes and 255 ends a column, so 255 rows is the most a column
    // can hold in this format.
    if (canvas.width < 1 || canvas.width > 32767 || canvas.height < 1 || canvas.height > 255 ||
        canvas.left < -32768 || canvas.left > 32767 || canvas.top < -32768 || canvas.top > 32767 ||
        canvas.pixels.size() != static_cast<std::size_t>(canvas.width) * canvas.height ||
        !std::all_of(canvas.pixels.begin(), canvas.pixels.end(),
                     [](std::int16_t v) { return v >= -1 && v <= 255; })) {
        return {};
    }
    const auto at = [&canvas](int col, int row) {
        return canvas.pixels[static_cast<std::size_t>(row) * canvas.width + col];
    };
    std::vector<std::uint8_t> pic(8 + 4 * static_cast<std::size_t>(canvas.width));
    Store16(pic, 0, canvas.width);
    Store16(pic, 2, canvas.height);
    Store16(pic, 4, canvas.left);
    Store16(pic, 6, canvas.top);
    for (int col = 0; col < canvas.width; ++col) {
        // The offset table already has its full size, so the current size is where this column's
        // posts will begin. With width 2 the first column starts at 16; if it is fully transparent
        // it is a lone 255, and the second starts at 17.
        Store32(pic, 8 + 4 * static_cast<std::size_t>(col), static_cast<std::uint32_t>(pic.size()));
        for (int row = 0; row < canvas.height;) {
            if (at(col, row) < 0) {
                ++row;
                continue;
            }
            // The run stops at a transparent pixel or the bottom edge. In a column of height 5
            // with rows 1, 2 and 4 opaque, the posts are row 1 with count 2 and row 4 with count
            // 1.
            int count = 0;
            while (row + count < canvas.height && at(col, row + count) >= 0) {
                ++count;
            }
            pic.push_back(static_cast<std::uint8_t>(row));
            pic.push_back(static_cast<std::uint8_t>(count));
            pic.push_back(0);
            for (int i = 0; i < count; ++i) {
                pic.push_back(static_cast<std::uint8_t>(at(col, row + i)));
            }
            pic.push_back(0);
            row += count;
        }
        pic.push_back(255);
    }
    return pic;
}

Canvas TextCanvas(std::string_view text, std::span<const std::span<const std::uint8_t>, 64> font,
                  std::span<const std::int32_t> ramp, int scale) {
    if (scale < 1 || scale > 16 || !(ramp.empty() || ramp.size() == 16) || !ValidRamp(ramp)) {
        return {};
    }
    auto slot = [&font](unsigned char c) -> std::span<const std::uint8_t> {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<unsigned char>(c - 'a' + 'A');
        }
        return c >= 33 && c < 33 + 64 ? font[c - 33] : std::span<const std::uint8_t>{};
    };
    Canvas zero;
    // The blank advance is half of '0' rounded down but at least 1: a '0' 7 wide gives 3. It is
    // also 1 when '0' has no picture or does not decode.
    const int gap = DecodePicture(slot('0'), zero) ? std::max(1, zero.width / 2) : 1;

    // Lay the line out in font pixels first, then scale once into the canvas.
    std::vector<Placed> placed;
    int pen = 0;
    for (unsigned char c : text) {
        const std::span<const std::uint8_t> pic = slot(c);
        // An empty slot counts as a blank, while a slot with data that does not decode fails the
        // whole text below.
        if (pic.data() == nullptr) {
            pen += gap;
            continue;
        }
        Placed p{};
        if (!DecodePicture(pic, p.glyph)) {
            return {};
        }
        // Offsets are subtracted, so a left of -2 moves the glyph 2 pixels right. The pen still
        // advances by the plain width.
        p.x = pen - p.glyph.left;
        p.y = -p.glyph.top;
        pen += p.glyph.width;
        placed.push_back(std::move(p));
        if (pen > 32767) {
            return {};
        }
    }
    if (placed.empty()) {
        return {};
    }
    // The box starts out holding the origin and the final pen, so blanks at the end of the text
    // widen the canvas and minX and minY never exceed 0.
    int minX = 0, minY = 0, maxX = pen, maxY = 0;
    for (const Placed &p : placed) {
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x + p.glyph.width);
        maxY = std::max(maxY, p.y + p.glyph.height);
    }
    // The product is taken in long long so that the limit is tested on the true size before it is
    // narrowed to int.
    const long long width = static_cast<long long>(maxX - minX) * scale;
    const long long height = static_cast<long long>(maxY - minY) * scale;
    if (width > 32767 || height > 32767) {
        return {};
    }
    Canvas out;
    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    // When a glyph reaches left of or above the origin, the offset records where the origin lies
    // in the canvas: minX of -3 at scale 2 gives left 6.
    out.left = -minX * scale;
    out.top = -minY * scale;
    out.pixels.assign(static_cast<std::size_t>(out.width) * out.height, -1);
    for (const Placed &p : placed) {
        for (int row = 0; row < p.glyph.height; ++row) {
            for (int col = 0; col < p.glyph.width; ++col) {
                int px = p.glyph.pixels[static_cast<std::size_t>(row) * p.glyph.width + col];
                // Transparent pixels are skipped, not copied, so an overlapping glyph leaves the
                // earlier one visible through its gaps.
                if (px < 0) {
                    continue;
                }
                if (!ramp.empty() && global::colidx[px] >= 0) {
                    px = ramp[static_cast<std::size_t>(global::colidx[px])];
                }
                // Subtracting minX and minY makes the indices non-negative. With p.x 4, minX -1,
                // col 2 and scale 3, x0 is 21 and the pixel fills columns 21 to 23.
                const int x0 = (p.x - minX + col) * scale, y0 = (p.y - minY + row) * scale;
                for (int dy = 0; dy < scale; ++dy) {
                    for (int dx = 0; dx < scale; ++dx) {
                        out.pixels[static_cast<std::size_t>(y0 + dy) * out.width + x0 + dx] =
                            static_cast<std::int16_t>(px);
                    }
                }
            }
        }
    }
    return out;
}

std::vector<std::uint8_t> DrawText(std::string_view text,
                                   std::span<const std::span<const std::uint8_t>, 64> font,
                                   std::span<const std::int32_t> ramp, int scale) {
    const Canvas canvas = TextCanvas(text, font, ramp, scale);
    return canvas.width == 0 ? std::vector<std::uint8_t>{} : EncodePicture(canvas);
}

} // namespace subs
