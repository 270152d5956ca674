// Reads a video of raw frames of one size from standard input (dsda-doom's video dump) and
// writes the hash of each frame, one line each in hex, to the file named; a last frame cut
// short is written as "short N", so that a reader can tell the frames were not of that size.
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "frame_hash.hpp"

int main(int argc, char **argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: hash_frames FRAME_BYTES OUTPUT\n");
        return 2;
    }
    const long size = std::atol(argv[1]);
    std::FILE *out = std::fopen(argv[2], "w");
    if (size <= 0 || out == nullptr) {
        std::fprintf(stderr, "hash_frames: bad size or cannot write %s\n", argv[2]);
        return 2;
    }
    std::vector<unsigned char> frame(static_cast<std::size_t>(size));
    for (;;) {
        const std::size_t got = std::fread(frame.data(), 1, frame.size(), stdin);
        if (got == frame.size()) {
            std::fprintf(out, "%016llx\n",
                         static_cast<unsigned long long>(framehash::Hash(frame.data(), got)));
        } else {
            if (got > 0) {
                std::fprintf(out, "short %zu\n", got);
            }
            break;
        }
    }
    return std::fclose(out) == 0 ? 0 : 1;
}
