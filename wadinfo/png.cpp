// wadinfo -png: each Doom picture and flat of a WAD as a PNG file, its offsets in a grAb chunk.
#include <png.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "global/global.hpp"
#include "subs/bytes.hpp"
#include "subs/options.hpp"
#include "subs/pictures.hpp"
#include "subs/platform.hpp"
#include "wadinfo/mappers.hpp"

namespace wadinfo {

namespace {

void AppendBytes(png_structp png, png_bytep data, png_size_t n) {
    auto *out = static_cast<std::vector<std::uint8_t> *>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + n);
}
void NoFlush(png_structp) {}

} // namespace

namespace {

// The one writer behind both forms: rows of bytes, the colour type, a palette with its
// transparency for paletted rows.
std::vector<std::uint8_t> WritePng(int width, int height, int colorType, std::size_t rowBytes,
                                   std::span<const std::uint8_t> pixels,
                                   std::span<const std::uint8_t> palette, int transparent,
                                   const int *grab) {
    std::vector<std::uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return out;
    }
    std::vector<png_bytep> rows(static_cast<std::size_t>(height));
    png_color colours[256];
    png_byte alpha[256];
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, AppendBytes, NoFlush);
    // Small pictures by the thousand: a quick level of compression costs little in size.
    png_set_compression_level(png, 3);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (colorType == PNG_COLOR_TYPE_PALETTE) {
        for (int c = 0; c < 256; ++c) {
            colours[c] = {palette[3 * c], palette[3 * c + 1], palette[3 * c + 2]};
            alpha[c] = c == transparent ? 0 : 255;
        }
        png_set_PLTE(png, info, colours, 256);
        if (transparent >= 0) {
            // Entries after the transparent one are opaque without being listed.
            png_set_tRNS(png, info, alpha, transparent + 1, nullptr);
        }
    }
    png_write_info(png, info);
    if (grab != nullptr) {
        // The offsets as engines and editors read them: two big-endian int32 before the image.
        png_byte chunk[8];
        for (int k = 0; k < 2; ++k) {
            const auto v = static_cast<std::uint32_t>(grab[k]);
            chunk[4 * k] = static_cast<png_byte>(v >> 24);
            chunk[4 * k + 1] = static_cast<png_byte>(v >> 16);
            chunk[4 * k + 2] = static_cast<png_byte>(v >> 8);
            chunk[4 * k + 3] = static_cast<png_byte>(v);
        }
        png_write_chunk(png, reinterpret_cast<png_const_bytep>("grAb"), chunk, sizeof chunk);
    }
    for (int y = 0; y < height; ++y) {
        rows[static_cast<std::size_t>(y)] =
            const_cast<png_bytep>(pixels.data() + static_cast<std::size_t>(y) * rowBytes);
    }
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

} // namespace

std::vector<std::uint8_t> EncodePng(int width, int height, int channels,
                                    std::span<const std::uint8_t> pixels, const int *grab) {
    if (width < 1 || height < 1 || (channels != 3 && channels != 4) ||
        pixels.size() != static_cast<std::size_t>(width) * height * channels) {
        return {};
    }
    return WritePng(width, height, channels == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB,
                    static_cast<std::size_t>(width) * channels, pixels, {}, -1, grab);
}

std::vector<std::uint8_t> EncodePalettedPng(int width, int height,
                                            std::span<const std::uint8_t> indices,
                                            std::span<const std::uint8_t> palette, int transparent,
                                            const int *grab) {
    if (width < 1 || height < 1 || palette.size() != 768 || transparent > 255 ||
        indices.size() != static_cast<std::size_t>(width) * height) {
        return {};
    }
    return WritePng(width, height, PNG_COLOR_TYPE_PALETTE, static_cast<std::size_t>(width), indices,
                    palette, transparent, grab);
}

std::vector<std::uint8_t> WadPalette(const wdir::WadDir &dir, const WadBytes &bytes) {
    std::vector<std::uint8_t> pal(768);
    for (int i = 0; i < dir.nentries; ++i) {
        if (NameIs(dir.dirp[i], "PLAYPAL")) {
            const auto b = bytes.Lump(dir.dirp[i]);
            if (b.size() >= 768) {
                pal.assign(b.begin(), b.begin() + 768);
                return pal;
            }
        }
    }
    // The built-in palette keeps blue, green, red and a zero byte per colour.
    for (int c = 0; c < 256; ++c) {
        pal[3 * c] = global::DoomPalette[c][2];
        pal[3 * c + 1] = global::DoomPalette[c][1];
        pal[3 * c + 2] = global::DoomPalette[c][0];
    }
    return pal;
}

std::string PngFileName(std::string_view lump, std::vector<std::string> &used) {
    // Letters, digits and the marks sprite names use stay; every other byte, a path's '/', '\',
    // a leading '.', '%' and control bytes among them, is written as %XX.
    std::string name;
    for (std::size_t i = 0; i < lump.size(); ++i) {
        const auto c = static_cast<unsigned char>(lump[i]);
        if (std::isalnum(c) || c == '_' || c == '-' || c == '[' || c == ']' || c == '^') {
            name += static_cast<char>(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            name += hex;
        }
    }
    if (name.empty()) {
        name = "%00";
    }
    // Names that differ only in case would meet in one file on some file systems.
    std::string key = name;
    for (char &c : key) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    for (int n = 0;; ++n) {
        const std::string suffix = n == 0 ? "" : "~" + std::to_string(n);
        if (std::find(used.begin(), used.end(), key + suffix) == used.end()) {
            used.push_back(key + suffix);
            return name + suffix + ".png";
        }
    }
}

namespace {

bool Wanted(const wdir::DirEntry &e, const std::vector<std::string> &only) {
    if (only.empty()) {
        return true;
    }
    for (const std::string &n : only) {
        if (NameIs(e, n)) {
            return true;
        }
    }
    return false;
}

// A decoded picture as a paletted PNG, its transparent pixels an index the picture does not
// use, made transparent; a picture that uses all 256 colours and transparency goes as RGBA.
std::vector<std::uint8_t> PicturePng(const subs::Canvas &c, const std::vector<std::uint8_t> &pal,
                                     const int *grab) {
    bool usedIndex[256] = {};
    bool holes = false;
    for (const std::int16_t p : c.pixels) {
        if (p >= 0) {
            usedIndex[p] = true;
        } else {
            holes = true;
        }
    }
    int free = -1;
    for (int i = 255; i >= 0 && holes && free < 0; --i) {
        free = usedIndex[i] ? -1 : i;
    }
    if (!holes || free >= 0) {
        std::vector<std::uint8_t> indices(c.pixels.size());
        for (std::size_t p = 0; p < c.pixels.size(); ++p) {
            indices[p] = static_cast<std::uint8_t>(c.pixels[p] >= 0 ? c.pixels[p] : free);
        }
        return EncodePalettedPng(c.width, c.height, indices, pal, holes ? free : -1, grab);
    }
    std::vector<std::uint8_t> rgba(c.pixels.size() * 4);
    for (std::size_t p = 0; p < c.pixels.size(); ++p) {
        if (c.pixels[p] >= 0) {
            std::memcpy(&rgba[4 * p], &pal[3 * static_cast<std::size_t>(c.pixels[p])], 3);
            rgba[4 * p + 3] = 255;
        }
    }
    return EncodePng(c.width, c.height, 4, rgba, grab);
}

// The largest picture -png decodes: four times a 1024 by 1024 texture, far beyond any
// engine's screens and sprites.
constexpr long long kMostPixels = 4096LL * 1024;

// The side of a square flat of size bytes, or 0 when it is none.
int FlatSide(std::size_t size) {
    for (int side : {64, 128, 256, 512, 1024}) {
        if (size == static_cast<std::size_t>(side) * side) {
            return side;
        }
    }
    return 0;
}

} // namespace

int WritePngs(const wdir::WadDir &dir, const WadBytes &bytes, const std::vector<std::string> &only,
              const PngTarget &target, const std::string &file) {
    const std::vector<Kind> kinds = EntryKinds(dir, bytes);
    const std::vector<std::uint8_t> pal = WadPalette(dir, bytes);
    std::vector<std::string> used;
    int refused = 0, failed = 0;
    for (int i = 0; i < dir.nentries; ++i) {
        const wdir::DirEntry &e = dir.dirp[i];
        const Kind k = kinds[static_cast<std::size_t>(i)];
        if ((k != Kind::kSprite && k != Kind::kPatch && k != Kind::kPicture && k != Kind::kFlat) ||
            !Wanted(e, only)) {
            continue;
        }
        const std::string lump = EntryName(e);
        const auto b = bytes.Lump(e);
        std::vector<std::uint8_t> png;
        if (k == Kind::kFlat) {
            const int side = FlatSide(b.size());
            if (side == 0) {
                std::fprintf(stderr,
                             "wadinfo: %s: %s: a flat of %zu bytes, not a square of 64 "
                             "to 1024 pixels; not written\n",
                             file.c_str(), lump.c_str(), b.size());
                ++refused;
                continue;
            }
            png = EncodePalettedPng(side, side, b, pal, -1);
        } else {
            // A header is a claim: a few bytes can promise a picture of a billion pixels.
            const int width = b.size() >= 4 ? subs::Load16(b, 0) : 0;
            const int height = b.size() >= 4 ? subs::Load16(b, 2) : 0;
            if (static_cast<long long>(width) * height > kMostPixels) {
                std::fprintf(stderr,
                             "wadinfo: %s: %s: a picture of %d by %d pixels, more than "
                             "-png writes; not written\n",
                             file.c_str(), lump.c_str(), width, height);
                ++refused;
                continue;
            }
            subs::Canvas c;
            if (subs::DecodePicture(b, c) == 0) {
                std::fprintf(stderr,
                             "wadinfo: %s: %s: a damaged picture (its columns do not "
                             "hold); not written\n",
                             file.c_str(), lump.c_str());
                ++refused;
                continue;
            }
            const int grab[2] = {c.left, c.top};
            png = PicturePng(c, pal, grab);
        }
        const std::string name = PngFileName(lump, used);
        if (target.memory != nullptr) {
            target.memory->emplace_back(name, std::move(png));
        } else if (png.empty() || subs::WriteInFolder(target.dirfd, name, png) != 0) {
            std::fprintf(stderr, "wadinfo: %s: %s: cannot write %s: %s\n", file.c_str(),
                         lump.c_str(), name.c_str(), std::strerror(png.empty() ? ENOMEM : errno));
            ++failed;
        }
    }
    // Failed writes count as negative, so the caller can tell them from damaged pictures.
    return failed != 0 ? -failed : refused;
}

int WritePngsInto(const std::string &folder, const wdir::WadDir &dir, const WadBytes &bytes,
                  const std::vector<std::string> &only, const std::string &file) {
    const int fd = subs::OpenFolder(folder.c_str());
    if (fd < 0) {
        std::fprintf(stderr, "wadinfo: %s: cannot open the folder for -png: %s\n", folder.c_str(),
                     std::strerror(errno));
        return subs::kExitFileError;
    }
    PngTarget target;
    target.dirfd = fd;
    const int n = WritePngs(dir, bytes, only, target, file);
    close(fd);
    return n < 0 ? subs::kExitFileError : n > 0 ? subs::kExitToolOwn : subs::kExitOk;
}

} // namespace wadinfo
