// The hash the coverage test keeps of each rendered frame in place of its pixels: 64 bits
// over the frame's bytes, eight at a time, in four lanes so that a frame of a megabyte hashes
// in well under a millisecond. Not cryptographic: frames are no adversary, and a chance
// collision of two different frames is about one in 2^64.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace framehash {

inline std::uint64_t Mix(std::uint64_t h) {
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDULL;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ULL;
    h ^= h >> 33;
    return h;
}

inline std::uint64_t Hash(const void *data, std::size_t size) {
    const auto *p = static_cast<const unsigned char *>(data);
    std::uint64_t lane[4] = {0x9E3779B97F4A7C15ULL, 0xC2B2AE3D27D4EB4FULL, 0x165667B19E3779F9ULL,
                             0x27D4EB2F165667C5ULL};
    constexpr std::uint64_t kPrime = 0x9E3779B185EBCA87ULL;
    std::size_t at = 0;
    for (; at + 32 <= size; at += 32) {
        for (int k = 0; k < 4; ++k) {
            std::uint64_t w;
            std::memcpy(&w, p + at + 8 * k, 8);
            lane[k] = (lane[k] ^ w) * kPrime;
            lane[k] ^= lane[k] >> 29;
        }
    }
    std::uint64_t h = size;
    for (const std::uint64_t l : lane) {
        h = Mix(h ^ l);
    }
    // The tail, byte by byte, so that every byte counts.
    for (; at < size; ++at) {
        h = (h ^ p[at]) * kPrime;
    }
    return Mix(h);
}

} // namespace framehash
