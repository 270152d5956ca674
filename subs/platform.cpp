// The toolkit's platform layer: what the system says of files and paths, advisory locks,
// syncing to storage, advice on large blocks, the calls that replace a file safely, running a
// program with its output captured, and finding a program or handing the process over to one.
#include <fcntl.h>
#include <poll.h>
#include <setjmp.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "subs/options.hpp"
#include "subs/platform.hpp"
#include "subs/replacing.hpp"
#include "subs/strings.hpp"

extern char **environ;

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

namespace {

std::int64_t MonotonicMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

LockResult Lock(std::FILE *st, int how, double maxWaitSeconds) {
    const int fd = fileno(st);
    timespec start{};
    clock_gettime(CLOCK_MONOTONIC, &start);
    for (;;) {
        if (flock(fd, how | LOCK_NB) == 0) {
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

} // namespace

LockResult LockExclusive(std::FILE *st, double maxWaitSeconds) {
    return Lock(st, LOCK_EX, maxWaitSeconds);
}

LockResult LockShared(std::FILE *st, double maxWaitSeconds) {
    return Lock(st, LOCK_SH, maxWaitSeconds);
}

int OpenRegularFile(const char *path, bool forUpdate, OpenKind *kind) {
    // O_NONBLOCK so that opening a FIFO never waits for a writer, O_NOCTTY so that a terminal
    // named by mistake does not become the process's controlling terminal, O_CLOEXEC so that a
    // program this one starts does not hold the file, and its lock, on after this run.
    const int fd = open(path, (forUpdate ? O_RDWR : O_RDONLY) | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        // A socket cannot be opened at all; it is named as what it is, like the other kinds.
        struct stat st {};
        const int saved = errno;
        *kind = saved == ENXIO && stat(path, &st) == 0 && S_ISSOCK(st.st_mode) ? kIsSocket
                                                                               : kOpenFailed;
        errno = saved;
        return -1;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        const int saved = errno;
        close(fd);
        errno = saved;
        *kind = kOpenFailed;
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        close(fd);
        *kind = S_ISDIR(st.st_mode)    ? kIsDirectory
                : S_ISFIFO(st.st_mode) ? kIsFifo
                : S_ISCHR(st.st_mode)  ? kIsCharDevice
                : S_ISBLK(st.st_mode)  ? kIsBlockDevice
                : S_ISSOCK(st.st_mode) ? kIsSocket
                                       : kIsOtherKind;
        return -1;
    }
    // A regular file is read and written as usual from here on.
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        const int saved = errno;
        close(fd);
        errno = saved;
        *kind = kOpenFailed;
        return -1;
    }
    *kind = kOpenedRegular;
    return fd;
}

HeldSignals HoldStopSignals() {
    sigset_t stop;
    sigemptyset(&stop);
    for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        sigaddset(&stop, sig);
    }
    HeldSignals held{};
    sigprocmask(SIG_BLOCK, &stop, &held.before);
    return held;
}

void ReleaseStopSignals(const HeldSignals &held) {
    sigprocmask(SIG_SETMASK, &held.before, nullptr);
}

int MapFilePrivate(std::FILE *st, std::uint64_t offset, std::size_t length, FileMapping *map) {
    *map = FileMapping{};
    const auto page = static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE));
    const std::uint64_t start = offset / page * page;
    const std::uint64_t lead = offset - start;
    if (length == 0 || length > SIZE_MAX - lead) {
        errno = EINVAL;
        return -1;
    }
    void *base = mmap(nullptr, lead + length, PROT_READ | PROT_WRITE, MAP_PRIVATE, fileno(st),
                      static_cast<off_t>(start));
    if (base == MAP_FAILED) {
        return -1;
    }
    map->base = base;
    map->length = static_cast<std::size_t>(lead + length);
    map->at = static_cast<std::uint8_t *>(base) + lead;
    return 0;
}

void IgnoreFileSizeSignal() { signal(SIGXFSZ, SIG_IGN); }

bool ReachesFileSizeLimit(std::int64_t size) {
    struct rlimit limit {};
    return size >= 0 && getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
           static_cast<std::uint64_t>(size) >= limit.rlim_cur;
}

void DropMappedFront(const FileMapping &map, std::size_t bytes) {
    if (map.base == nullptr) {
        return;
    }
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<std::uintptr_t>(map.base);
    const std::uintptr_t end = (reinterpret_cast<std::uintptr_t>(map.at) + bytes) / page * page;
    if (end > begin) {
        madvise(map.base, end - begin, MADV_DONTNEED);
    }
}

void UnmapFile(FileMapping *map) {
    if (map->base != nullptr) {
        munmap(map->base, map->length);
    }
    *map = FileMapping{};
}

namespace {

sigjmp_buf busEscape;

void OnBusError(int) { siglongjmp(busEscape, 1); }

} // namespace

int CatchBusErrors(void (*work)(void *), void *arg) {
    struct sigaction catcher {
    }, before{};
    catcher.sa_handler = OnBusError;
    sigemptyset(&catcher.sa_mask);
    if (sigaction(SIGBUS, &catcher, &before) != 0) {
        return -1;
    }
    int result = 0;
    // The mask is saved and put back, so SIGBUS is not left blocked after the jump.
    if (sigsetjmp(busEscape, 1) == 0) {
        work(arg);
    } else {
        result = -1;
    }
    sigaction(SIGBUS, &before, nullptr);
    return result;
}

namespace {

// The whole line the bus-error exit writes, made beforehand: a handler may only write and exit.
char busLine[1024];
std::size_t busLineLength = 0;
int busExitDepth = 0;
struct sigaction beforeBusExit {};

void ExitOnBus(int) {
    ssize_t ignored = write(2, busLine, busLineLength);
    (void)ignored;
    _exit(kExitFileError);
}

} // namespace

void ExitOnBusError(const std::string &text) {
    const std::string line = std::string(program_invocation_short_name) + ": " + text + "\n";
    busLineLength = line.copy(busLine, sizeof busLine - 1);
    if (busExitDepth++ == 0) {
        struct sigaction exiting {};
        exiting.sa_handler = ExitOnBus;
        sigemptyset(&exiting.sa_mask);
        sigaction(SIGBUS, &exiting, &beforeBusExit);
    }
}

void EndExitOnBusError() {
    if (busExitDepth > 0 && --busExitDepth == 0) {
        sigaction(SIGBUS, &beforeBusExit, nullptr);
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

PathKind KindAt(const char *path) {
    struct stat st {};
    if (stat(path, &st) != 0) {
        return kNothingAt;
    }
    return S_ISREG(st.st_mode) ? kRegularFileAt : kOtherFileAt;
}

int IsSameFile(const char *a, const char *b) {
    struct stat sa {
    }, sb{};
    return stat(a, &sa) == 0 && stat(b, &sb) == 0 && sa.st_dev == sb.st_dev &&
                   sa.st_ino == sb.st_ino
               ? 1
               : 0;
}

int PassToPrograms(std::FILE *st) { return fcntl(fileno(st), F_SETFD, 0); }

FileIdentity IdentityOf(std::FILE *st) {
    struct stat open {};
    if (st == nullptr || fstat(fileno(st), &open) != 0) {
        return {};
    }
    return {static_cast<std::uint64_t>(open.st_dev), static_cast<std::uint64_t>(open.st_ino)};
}

int NameLeadsTo(const char *path, std::FILE *st) {
    struct stat named {
    }, open{};
    return stat(path, &named) == 0 && fstat(fileno(st), &open) == 0 &&
                   named.st_dev == open.st_dev && named.st_ino == open.st_ino
               ? 1
               : 0;
}

int LinkTarget(const std::string &path, std::string &target) {
    target = path;
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
        return 0;
    }
    char *real = realpath(path.c_str(), nullptr);
    if (real == nullptr) {
        return errno;
    }
    target = real;
    std::free(real);
    return 0;
}

std::int64_t FileSizeAt(const char *path) {
    struct stat st {};
    return stat(path, &st) == 0 ? static_cast<std::int64_t>(st.st_size) : -1;
}

mode_t ReplacementMode(const char *path) {
    struct stat st {};
    if (stat(path, &st) == 0) {
        return st.st_mode & 07777;
    }
    // The umask can only be read by setting it; it is put back at once.
    const mode_t mask = umask(0);
    umask(mask);
    return (0666 & ~mask) | 0600;
}

int CreateFileBeside(const std::string &path, std::string &created) {
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    // Hidden, so that a file left by a stopped run does not pass for the target; a fixed
    // prefix, because the target's own name may already be as long as a name can be.
    std::string name = folder + ".wad-new.XXXXXX";
    const int fd = mkstemp(name.data());
    if (fd < 0) {
        return -1;
    }
    created = name;
    // mkstemp's mode passes through the umask: under 0277 its owner could not write it, and a
    // program given its name (the node builder) could not open it.
    if (fchmod(fd, 0600) != 0) {
        const int saved = errno;
        close(fd);
        unlink(name.c_str());
        errno = saved;
        return -1;
    }
    return fd;
}

int WriteAll(int fd, std::span<const std::uint8_t> bytes) {
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            // A write that takes nothing and says no error would only repeat itself.
            errno = n < 0 ? errno : EIO;
            return -1;
        }
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

int WriteDurably(int fd, mode_t mode, std::span<const std::uint8_t> bytes) {
    if (fchmod(fd, mode) != 0 || WriteAll(fd, bytes) != 0) {
        return -1;
    }
    return fsync(fd);
}

int SyncFileAt(const char *path, mode_t mode) {
    const int fd = open(path, O_RDONLY);
    if (fd < 0) {
        return -1;
    }
    const int result = fchmod(fd, mode) == 0 && fsync(fd) == 0 ? 0 : -1;
    const int saved = errno;
    close(fd);
    errno = saved;
    return result;
}

int CloseFile(int fd) { return close(fd); }

int StatusAt(const char *path, struct stat *status) { return stat(path, status); }

int RealPath(const char *path, std::string *out) {
    char *real = realpath(path, nullptr);
    if (real == nullptr) {
        return -1;
    }
    *out = real;
    std::free(real);
    return 0;
}

int CopyFileTimes(const struct stat &from, const char *path) {
    const timespec times[2] = {from.st_atim, from.st_mtim};
    return utimensat(AT_FDCWD, path, times, 0);
}

int RunCaptured(const std::vector<std::string> &argv, std::string &log, double maxSeconds) {
    int pipefd[2];
    if (pipe(pipefd) != 0) {
        log = std::strerror(errno);
        return -1;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipefd[1], 1);
    posix_spawn_file_actions_adddup2(&actions, pipefd[1], 2);
    // The child keeps the pipe as its output only.
    posix_spawn_file_actions_addclose(&actions, pipefd[0]);
    posix_spawn_file_actions_addclose(&actions, pipefd[1]);
    std::vector<char *> args;
    for (const std::string &a : argv) {
        args.push_back(const_cast<char *>(a.c_str()));
    }
    args.push_back(nullptr);
    // The stopping signals are held back until the child is known to the handler that kills
    // it, so no signal leaves it running on; the child itself starts with the mask of before.
    const HeldSignals held = HoldStopSignals();
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setsigmask(&attr, &held.before);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, args[0], &actions, &attr, args.data(), environ);
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned == 0) {
        subs::StopChildOnSignal(pid);
    }
    ReleaseStopSignals(held);
    close(pipefd[1]);
    if (spawned != 0) {
        close(pipefd[0]);
        log = std::strerror(spawned);
        return -1;
    }
    // Read until the child has ended, or until its time is up: then it is killed, so a hung
    // builder never holds the run.
    const std::int64_t deadline =
        maxSeconds > 0 ? MonotonicMs() + static_cast<std::int64_t>(maxSeconds * 1000) : -1;
    bool open = true, timedOut = false;
    char buf[4096];
    for (;;) {
        siginfo_t info{};
        const bool ended =
            waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
            info.si_pid == pid;
        if (!timedOut && !ended && deadline >= 0 && MonotonicMs() >= deadline) {
            kill(pid, SIGKILL);
            timedOut = true;
        }
        if (!open && (ended || timedOut)) {
            break;
        }
        struct pollfd watch {
            pipefd[0], POLLIN, 0
        };
        // An ended child's output is drained without waiting; a grandchild that keeps the pipe
        // open does not hold the run.
        const int ready = open ? poll(&watch, 1, ended ? 0 : 100) : 0;
        if (ready > 0) {
            const ssize_t n = read(pipefd[0], buf, sizeof buf);
            if (n > 0) {
                log.append(buf, static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                open = false;
            }
        } else if (ready == 0 && ended) {
            break;
        } else if (!open) {
            // Its output closed but it runs on: waited for in short steps, for the deadline.
            struct timespec step {
                0, 20 * 1000 * 1000
            };
            nanosleep(&step, nullptr);
        }
    }
    close(pipefd[0]);
    // Waited for without reaping first, so its number cannot pass to another process while the
    // handler may still kill it.
    siginfo_t info{};
    while (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
    }
    const HeldSignals reaping = HoldStopSignals();
    subs::StopChildOnSignal(0);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    ReleaseStopSignals(reaping);
    if (timedOut) {
        log = Format("it did not finish within %g seconds and was stopped", maxSeconds);
        return -1;
    }
    if (WIFEXITED(status)) {
        return WEXITSTATUS(status);
    }
    log.append("killed by signal ").append(std::to_string(WTERMSIG(status)));
    return -1;
}

int (*FlushFolder)(int fd) = fsync;

int RenameIntoPlace(const char *from, const char *to) {
    if (std::rename(from, to) != 0) {
        return -1;
    }
    const std::string target = to;
    const std::size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return 0; // a folder this process may not read: its flush is left to the system
    }
    // A file system that cannot flush a folder (EINVAL) keeps no more than it would anyway.
    const int flushed = FlushFolder(fd) == 0 || errno == EINVAL ? 0 : 1;
    const int saved = errno;
    close(fd);
    errno = saved;
    return flushed;
}

int IsProgramAt(const char *path) {
    return KindAt(path) == kRegularFileAt && access(path, X_OK) == 0 ? 1 : 0;
}

int ReplaceProcess(const std::vector<std::string> &argv) {
    std::vector<char *> args;
    for (const std::string &a : argv) {
        args.push_back(const_cast<char *>(a.c_str()));
    }
    args.push_back(nullptr);
    // What the run printed must be out before the new program takes the process over.
    std::fflush(stdout);
    std::fflush(stderr);
    if (args.size() > 1) {
        execv(args[0], args.data());
        return errno;
    }
    return EINVAL;
}

std::vector<std::string> SearchFolders(const char *pathList) {
    // The shell's default search list when PATH is unset or empty.
    const std::string list = pathList == nullptr || *pathList == '\0' ? "/usr/bin:/bin" : pathList;
    std::vector<std::string> folders;
    for (std::size_t start = 0; start <= list.size();) {
        std::size_t end = list.find(':', start);
        if (end == std::string::npos) {
            end = list.size();
        }
        // A relative entry is a folder of wherever the run happens to stand: a program planted
        // there would run, so only absolute entries are searched.
        if (end > start && list[start] == '/') {
            folders.push_back(list.substr(start, end - start));
        }
        start = end + 1;
    }
    return folders;
}

std::string FindOnPath(const char *pathList, const char *program) {
    for (const std::string &folder : SearchFolders(pathList)) {
        const std::string path = folder + "/" + program;
        if (IsProgramAt(path.c_str()) != 0) {
            return path;
        }
    }
    return "";
}

namespace {

// The ELF identification and machine of this process's own program, which a program must share
// to run here; false when it cannot be read.
bool OwnElfKind(unsigned char ident[7], std::uint16_t *machine) {
    static unsigned char own[20] = {};
    static int known = -1;
    if (known < 0) {
        const int fd = open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
        known = fd >= 0 && read(fd, own, sizeof own) == static_cast<ssize_t>(sizeof own) ? 1 : 0;
        if (fd >= 0) {
            close(fd);
        }
    }
    std::memcpy(ident, own, 7);
    *machine = static_cast<std::uint16_t>(own[5] == 2 ? (own[18] << 8) | own[19]
                                                      : (own[19] << 8) | own[18]);
    return known == 1;
}

std::uint64_t ElfField(const unsigned char *b, int width, bool big) {
    std::uint64_t v = 0;
    for (int k = 0; k < width; ++k) {
        v |= static_cast<std::uint64_t>(b[big ? width - 1 - k : k]) << (8 * k);
    }
    return v;
}

} // namespace

int IsStartableProgram(const char *path, std::string *why) {
    const auto no = [why](const char *text) {
        if (why != nullptr) {
            *why = text;
        }
        return 0;
    };
    if (IsProgramAt(path) == 0) {
        return no("not a file this user may run");
    }
    const int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return no("cannot be read");
    }
    struct stat sb;
    unsigned char head[256] = {};
    const ssize_t got = fstat(fd, &sb) == 0 ? read(fd, head, sizeof head - 1) : -1;
    close(fd);
    if (got >= 2 && head[0] == '#' && head[1] == '!') {
        // The interpreter is the first word after "#!", which the system takes as a path.
        const char *line = reinterpret_cast<const char *>(head) + 2;
        std::string interpreter(line, std::strcspn(line, "\n"));
        interpreter.erase(0, interpreter.find_first_not_of(" \t"));
        interpreter.resize(std::min(interpreter.size(), interpreter.find_first_of(" \t")));
        if (interpreter.empty() || interpreter[0] != '/' || IsProgramAt(interpreter.c_str()) == 0) {
            return no("a #! script whose interpreter is not a program at a path");
        }
        return 1;
    }
    if (got < 4 || std::memcmp(head,
                               "\x7f"
                               "ELF",
                               4) != 0) {
        return no("neither an ELF program nor a #! script");
    }
    if (got < 64) {
        return no("a damaged ELF program");
    }
    unsigned char own[7];
    std::uint16_t ownMachine = 0;
    const bool big = head[5] == 2, wide = head[4] == 2;
    const auto machine = static_cast<std::uint16_t>(ElfField(head + 18, 2, big));
    const auto type = ElfField(head + 16, 2, big);
    // The 32-bit sibling of this machine runs too, as multiarch installs it (i386 on x86-64,
    // arm on arm64).
    constexpr std::uint16_t kI386 = 3, kX8664 = 62, kArm = 40, kArm64 = 183;
    const bool known = OwnElfKind(own, &ownMachine);
    const bool sibling = head[4] == 1 && ((ownMachine == kX8664 && machine == kI386) ||
                                          (ownMachine == kArm64 && machine == kArm));
    if (known && !sibling && (head[4] != own[4] || head[5] != own[5] || machine != ownMachine)) {
        return no("an ELF program for another kind of machine");
    }
    // An executable or a position-independent one; its program headers inside the file.
    const std::uint64_t phoff = wide ? ElfField(head + 32, 8, big) : ElfField(head + 28, 4, big);
    const std::uint64_t phentsize = ElfField(head + (wide ? 54 : 42), 2, big);
    const std::uint64_t phnum = ElfField(head + (wide ? 56 : 44), 2, big);
    if ((type != 2 && type != 3) || phnum == 0 ||
        phoff + phentsize * phnum > static_cast<std::uint64_t>(sb.st_size)) {
        return no("a damaged ELF program");
    }
    return 1;
}

int IsTrustedFile(const char *path) {
    struct stat sb;
    return stat(path, &sb) == 0 && (sb.st_uid == 0 || sb.st_uid == geteuid()) &&
                   (sb.st_mode & (S_IWGRP | S_IWOTH)) == 0
               ? 1
               : 0;
}

int IsTrustedFolder(const char *path) {
    std::string real;
    if (RealPath(path, &real) != 0) {
        return 0;
    }
    const uid_t me = geteuid();
    for (std::string at = real;; at = at.substr(0, std::max<std::size_t>(at.rfind('/'), 1))) {
        struct stat sb;
        if (stat(at.c_str(), &sb) != 0 || !S_ISDIR(sb.st_mode) ||
            (sb.st_uid != 0 && sb.st_uid != me)) {
            return 0;
        }
        // Others may not add or replace a program there; a sticky folder above keeps its
        // entries to their owners, so the folder below stays ours.
        const bool writable = (sb.st_mode & (S_IWGRP | S_IWOTH)) != 0;
        if (writable && (at == real || (sb.st_mode & S_ISVTX) == 0)) {
            return 0;
        }
        if (at == "/") {
            return 1;
        }
    }
}

int OpenFolder(const char *path) { return open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC); }

int WriteInFolder(int dirfd, const std::string &name, std::span<const std::uint8_t> bytes) {
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos ||
        name.find('\0') != std::string::npos) {
        errno = EINVAL;
        return -1;
    }
    // A dot name of its own, unique to this process and file, so two runs never meet.
    static unsigned serial = 0;
    const std::string tmp = ".wt" + std::to_string(getpid()) + "-" + std::to_string(serial++);
    const int fd =
        openat(dirfd, tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        return -1;
    }
    if (WriteAll(fd, bytes) != 0) {
        const int error = errno;
        close(fd);
        unlinkat(dirfd, tmp.c_str(), 0);
        errno = error;
        return -1;
    }
    if (close(fd) != 0 || renameat(dirfd, tmp.c_str(), dirfd, name.c_str()) != 0) {
        const int error = errno;
        unlinkat(dirfd, tmp.c_str(), 0);
        errno = error;
        return -1;
    }
    return 0;
}

} // namespace subs
