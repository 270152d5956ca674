// Little-endian fields and 8-byte lump names in byte buffers, the one home of the byte order of
// every WAD structure. Installed with the toolkit, for clients that read or write WAD bytes.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace subs {

// A lump name field: 8 bytes, NUL-padded, not terminated when all 8 are used.
inline constexpr std::size_t kNameSize = 8;

// Each Load and Store reads or writes the field at byte offset at; the caller has made sure
// that it lies inside the buffer (at + the field's width <= its size). The byte order is the
// file's whatever the host's, and nothing is cast to a record, so no alignment is needed.

constexpr std::uint16_t LoadU16(std::span<const std::uint8_t> b, std::size_t at) {
    if (std::is_constant_evaluated()) {
        return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
    }
    // One 2-byte load, swapped on a big-endian host: the board analysis reads every field of
    // every line, and the compiler does not merge two byte loads into one.
    std::uint16_t u;
    std::memcpy(&u, b.data() + at, sizeof u);
    if constexpr (std::endian::native == std::endian::big) {
        u = static_cast<std::uint16_t>(u >> 8 | u << 8);
    }
    return u;
}
constexpr std::int16_t Load16(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::int16_t>(LoadU16(b, at));
}
constexpr std::uint32_t LoadU32(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
           static_cast<std::uint32_t>(b[at + 2]) << 16 |
           static_cast<std::uint32_t>(b[at + 3]) << 24;
}
constexpr std::int32_t Load32(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::int32_t>(LoadU32(b, at));
}

// A signed value is stored as its two's-complement bits: Store16(b, at, -1) writes FF FF.
constexpr void Store16(std::span<std::uint8_t> b, std::size_t at, std::uint16_t v) {
    b[at] = static_cast<std::uint8_t>(v & 0xFF);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
constexpr void Store32(std::span<std::uint8_t> b, std::size_t at, std::uint32_t v) {
    for (std::size_t i = 0; i < 4; ++i) {
        b[at + i] = static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF);
    }
}

// An 8-byte little-endian word at p, for the directory's hot paths that test a whole name
// field at once: one load or store on a little-endian host, byte-swapped on others.
inline std::uint64_t Load64(const void *p) {
    std::uint64_t w;
    std::memcpy(&w, p, sizeof w);
    if constexpr (std::endian::native == std::endian::big) {
        w = __builtin_bswap64(w);
    }
    return w;
}
inline void Store64(void *p, std::uint64_t w) {
    if constexpr (std::endian::native == std::endian::big) {
        w = __builtin_bswap64(w);
    }
    std::memcpy(p, &w, sizeof w);
}

// The characters of the name field at at, up to its first NUL: at most 8, never the bytes after
// a NUL.
inline std::string LoadName(std::span<const std::uint8_t> b, std::size_t at) {
    std::string name;
    for (std::size_t i = 0; i < kNameSize && b[at + i] != 0; ++i) {
        name.push_back(static_cast<char>(b[at + i]));
    }
    return name;
}
// Writes name into the field at at as stored: its first 8 characters as they are (no case
// change), the rest of the field NUL.
constexpr void StoreName(std::span<std::uint8_t> b, std::size_t at, std::string_view name) {
    for (std::size_t i = 0; i < kNameSize; ++i) {
        b[at + i] = i < name.size() ? static_cast<std::uint8_t>(name[i]) : 0;
    }
}

// The name field at at copied whole, bytes after a NUL included, into a record's field, and
// back: a record that goes back unchanged leaves its lump exactly as read.
inline void LoadRawName(std::span<const std::uint8_t> b, std::size_t at, char (&name)[kNameSize]) {
    std::memcpy(name, b.data() + at, kNameSize);
}
inline void StoreRawName(std::span<std::uint8_t> b, std::size_t at, const char (&name)[kNameSize]) {
    std::memcpy(b.data() + at, name, kNameSize);
}
// Sets a record's name field as StoreName stores one: name's first 8 characters, the rest NUL.
constexpr void SetName(char (&field)[kNameSize], std::string_view name) {
    for (std::size_t i = 0; i < kNameSize; ++i) {
        field[i] = i < name.size() ? name[i] : '\0';
    }
}

// The same fields appended, for lumps written front to back.
inline void Append16(std::vector<std::uint8_t> &b, std::uint16_t v) {
    b.resize(b.size() + 2);
    Store16(b, b.size() - 2, v);
}
inline void Append32(std::vector<std::uint8_t> &b, std::uint32_t v) {
    b.resize(b.size() + 4);
    Store32(b, b.size() - 4, v);
}
inline void AppendName(std::vector<std::uint8_t> &b, std::string_view name) {
    b.resize(b.size() + kNameSize);
    StoreName(b, b.size() - kNameSize, name);
}

} // namespace subs
