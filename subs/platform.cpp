// The toolkit's platform layer: what the system says of an open file, and its advice on large
// blocks.
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include "subs/subs.hpp"

namespace subs {

namespace {

// The huge-page size of x86-64 and arm64 Linux; smaller blocks could not use one anyway.
constexpr std::size_t kHugePage = std::size_t{2} << 20;
// madvise works on whole pages of at least this size.
constexpr std::uintptr_t kPage = 4096;

} // namespace

std::int64_t RegularFileSize(std::FILE *st) {
    struct stat sb;
    const int fd = fileno(st);
    if (fd < 0 || fstat(fd, &sb) != 0 || !S_ISREG(sb.st_mode)) {
        return -1;
    }
    return static_cast<std::int64_t>(sb.st_size);
}

// Where the system can back a block with huge pages, filling it costs one page fault per 2 MiB
// instead of one per 4 KiB.
void AdviseLargeBlock(void *block, std::size_t bytes) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (block == nullptr || bytes < kHugePage) {
        return;
    }
    // Only the pages wholly inside the block: the bytes around it belong to the allocator.
    const auto begin = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t first = (begin + kPage - 1) & ~(kPage - 1);
    const std::uintptr_t last = (begin + bytes) & ~(kPage - 1);
    if (last > first) {
        // Advice only: when the kernel offers no huge pages, the block is filled as usual.
        madvise(reinterpret_cast<void *>(first), last - first, MADV_HUGEPAGE);
    }
#else
    (void)block;
    (void)bytes;
#endif
}

} // namespace subs
