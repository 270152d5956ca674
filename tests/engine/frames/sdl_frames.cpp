// Loaded into Chocolate Doom (LD_PRELOAD), which has no video dump of its own: every frame the
// engine hands to SDL as a whole texture is hashed and written, one line each, to the file
// named by GRIMLOFT_FRAME_HASHES, before SDL gets it. Declares the two SDL calls it needs
// itself (the library's public interface), so it builds without SDL's headers.
#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "frame_hash.hpp"

namespace {

using UpdateFn = int (*)(void *, const void *, const void *, int);
using QueryFn = int (*)(void *, std::uint32_t *, int *, int *, int *);

std::FILE *Output() {
    static std::FILE *out = [] {
        const char *name = std::getenv("GRIMLOFT_FRAME_HASHES");
        return name == nullptr ? nullptr : std::fopen(name, "w");
    }();
    return out;
}

} // namespace

extern "C" int SDL_UpdateTexture(void *texture, const void *rect, const void *pixels, int pitch) {
    static const auto real = reinterpret_cast<UpdateFn>(dlsym(RTLD_NEXT, "SDL_UpdateTexture"));
    static const auto query = reinterpret_cast<QueryFn>(dlsym(RTLD_NEXT, "SDL_QueryTexture"));
    int width = 0, height = 0;
    std::FILE *out = Output();
    // Only an update of the whole texture is a frame; the engine makes no other kind.
    if (out != nullptr && rect == nullptr && query != nullptr &&
        query(texture, nullptr, nullptr, &width, &height) == 0 && pitch > 0 && height > 0) {
        const std::size_t size = static_cast<std::size_t>(pitch) * static_cast<std::size_t>(height);
        std::fprintf(out, "%016llx %dx%d\n",
                     static_cast<unsigned long long>(framehash::Hash(pixels, size)), width, height);
        std::fflush(out);
    }
    return real == nullptr ? -1 : real(texture, rect, pixels, pitch);
}
