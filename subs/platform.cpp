// The toolkit's platform layer: what the system says of a file, advisory locks, syncing to
// storage, and advice on large blocks.
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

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

int PathExists(const char *path) {
    struct stat sb;
    return stat(path, &sb) == 0 ? 1 : 0;
}

LockResult LockExclusive(std::FILE *st, double maxWaitSeconds) {
    const int fd = fileno(st);
    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    for (;;) {
        if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
            return kLocked;
        }
        if (errno != EWOULDBLOCK && errno != EINTR) {
            return kLockError;
        }
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        const double waited =
            static_cast<double>(now.tv_sec - start.tv_sec) + (now.tv_nsec - start.tv_nsec) / 1e9;
        if (waited >= maxWaitSeconds) {
            return kBusy;
        }
        // The holders this waits for take milliseconds; a short nap keeps the wait close to that.
        const timespec nap{0, 20 * 1000 * 1000};
        nanosleep(&nap, nullptr);
    }
}

int SyncToStorage(std::FILE *st) { return fsync(fileno(st)); }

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
