// wadinfo -png: each Doom picture and flat of a WAD as a PNG file, its offsets in a grAb chunk.
#include <png.h>

#include <unistd.h>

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
#include "subs/options.hpp"
#include "subs/pictures.hpp"
#include "subs/platform.hpp"
#include "wadinfo/inspect.hpp"

namespace wadinfo {

namespace {

void AppendBytes(png_structp png, png_bytep data, png_size_t n) {
    auto *out = static_cast<std::vector<std::uint8_t> *>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + n);
}
void NoFlush(png_structp) {}

} // namespace

std::vector<std::uint8_t> EncodePng(int width, int height, int channels,
                                    std::span<const std::uint8_t> pixels, const int *grab) {
    std::vector<std::uint8_t> out;
    if (width < 1 || height < 1 || (channels != 3 && channels != 4) ||
        pixels.size() != static_cast<std::size_t>(width) * height * channels) {
        return out;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return out;
    }
    std::vector<png_bytep> rows(static_cast<std::size_t>(height));
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, AppendBytes, NoFlush);
    // Small pictures by the thousand: a quick level of compression costs little in size.
    png_set_compression_level(png, 3);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 channels == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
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
            const_cast<png_bytep>(pixels.data() + static_cast<std::size_t>(y) * width * channels);
    }
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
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
    std::string unique = name;
    for (int n = 2;; ++n) {
        std::string k = key + (n == 2 ? "" : "~" + std::to_string(n - 1));
        bool taken = false;
        for (const std::string &u : used) {
            taken = taken || u == k;
        }
        if (!taken) {
            used.push_back(k);
            unique = name + (n == 2 ? "" : "~" + std::to_string(n - 1));
            break;
        }
    }
    return unique + ".png";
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
            std::vector<std::uint8_t> rgb(b.size() * 3);
            for (std::size_t p = 0; p < b.size(); ++p) {
                std::memcpy(&rgb[3 * p], &pal[3 * b[p]], 3);
            }
            png = EncodePng(side, side, 3, rgb);
        } else {
            subs::Canvas c;
            if (subs::DecodePicture(b, c) == 0) {
                std::fprintf(stderr,
                             "wadinfo: %s: %s: a damaged picture (its columns do not "
                             "hold); not written\n",
                             file.c_str(), lump.c_str());
                ++refused;
                continue;
            }
            std::vector<std::uint8_t> rgba(c.pixels.size() * 4);
            for (std::size_t p = 0; p < c.pixels.size(); ++p) {
                if (c.pixels[p] >= 0) {
                    std::memcpy(&rgba[4 * p], &pal[3 * static_cast<std::size_t>(c.pixels[p])], 3);
                    rgba[4 * p + 3] = 255;
                }
            }
            const int grab[2] = {c.left, c.top};
            png = EncodePng(c.width, c.height, 4, rgba, grab);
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
