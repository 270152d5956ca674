// A PNG file read back through libpng for the tests: its pixels as RGBA and its grAb offsets.
#pragma once

#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <vector>

#include "support/support.hpp"

namespace testsupport {

// Decodes a PNG held in memory to 8-bit RGBA, so that tests can compare pixels however the file
// stores them. ReadPng drives libpng, which calls back for input bytes and for chunks it does not
// know. An error in libpng jumps back into ReadPng, which then returns an empty result; ok is set
// only after the whole file was read, so check it first.
struct ReadPicture {
    bool ok = false;
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba; // 4 bytes a pixel, row by row
    bool grab = false;
    std::int32_t grabX = 0, grabY = 0;
    int colorType = -1; // as stored
};

inline int GrabChunk(png_structp png, png_unknown_chunkp chunk) {
    auto *out = static_cast<ReadPicture *>(png_get_user_chunk_ptr(png));
    if (std::memcmp(chunk->name, "grAb", 4) == 0 && chunk->size == 8) {
        // Big-endian and signed: ff ff ff fc gives -4.
        const auto be = [&](int at) {
            return static_cast<std::int32_t>(static_cast<std::uint32_t>(chunk->data[at]) << 24 |
                                             chunk->data[at + 1] << 16 | chunk->data[at + 2] << 8 |
                                             chunk->data[at + 3]);
        };
        out->grab = true;
        out->grabX = be(0);
        out->grabY = be(4);
    }
    // A positive value tells libpng that the chunk was handled.
    return 1;
}

struct PngBytes {
    const Bytes *b;
    std::size_t at;
};
inline void ReadFromBytes(png_structp png, png_bytep data, png_size_t n) {
    auto *src = static_cast<PngBytes *>(png_get_io_ptr(png));
    if (src->at + n > src->b->size()) {
        // png_error does not return, so the copy below never runs past the buffer.
        png_error(png, "short");
    }
    std::memcpy(data, src->b->data() + src->at, n);
    src->at += n;
}

inline ReadPicture ReadPng(const Bytes &file) {
    ReadPicture out;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    PngBytes src{&file, 0};
    // Declared before setjmp, so a jump back does not skip its destructor.
    std::vector<png_bytep> rows;
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_read_struct(&png, &info, nullptr);
        return ReadPicture{};
    }
    png_set_read_fn(png, &src, ReadFromBytes);
    png_set_read_user_chunk_fn(png, &out, GrabChunk);
    png_read_info(png, info);
    out.width = static_cast<int>(png_get_image_width(png, info));
    out.height = static_cast<int>(png_get_image_height(png, info));
    out.colorType = png_get_color_type(png, info);
    // These requests must precede png_read_update_info. Alpha 255 is added only where the image
    // has none.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    out.rgba.resize(static_cast<std::size_t>(out.width) * out.height * 4);
    rows.resize(static_cast<std::size_t>(out.height));
    for (int y = 0; y < out.height; ++y) {
        // The row pointers lead into rgba, which must not be resized after this.
        rows[static_cast<std::size_t>(y)] =
            out.rgba.data() + static_cast<std::size_t>(y) * out.width * 4;
    }
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    out.ok = true;
    return out;
}

} // namespace testsupport
