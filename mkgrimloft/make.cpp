// The mkgrimloft run: arguments, finding the IWAD and the node builder, writing the board.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "mkgrimloft/mkgrimloft.hpp"
#include "subs/subs.hpp"
#include "wdir/wdir.hpp"

extern char **environ;

namespace mkgrimloft {

using subs::kExitFileError;

namespace {

bool IsFile(const std::string &path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Runs argv without a shell, its output captured into log; gives the exit status, or -1 when it
// could not be started or was killed.
int RunCaptured(const std::vector<std::string> &argv, std::string &log) {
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
    posix_spawn_file_actions_addclose(&actions, pipefd[0]);
    std::vector<char *> args;
    for (const std::string &a : argv) {
        args.push_back(const_cast<char *>(a.c_str()));
    }
    args.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipefd[1]);
    if (spawned != 0) {
        close(pipefd[0]);
        log = std::strerror(spawned);
        return -1;
    }
    char buf[4096];
    for (ssize_t n; (n = read(pipefd[0], buf, sizeof buf)) != 0;) {
        if (n > 0) {
            log.append(buf, static_cast<std::size_t>(n));
        } else if (errno != EINTR) {
            break;
        }
    }
    close(pipefd[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) {
        return WEXITSTATUS(status);
    }
    log.append("killed by signal ").append(std::to_string(WTERMSIG(status)));
    return -1;
}

// The last line of a node builder's output that says something, for the one-line message.
std::string LastLine(const std::string &log) {
    std::string last, line;
    for (char ch : log + "\n") {
        if (ch == '\n' || ch == '\r') {
            if (line.find_first_not_of(" \t") != std::string::npos) {
                last = line;
            }
            line.clear();
        } else {
            line.push_back(ch);
        }
    }
    return last;
}

// Marks a board as mkgrimloft's own, so a later run may replace it without -f; engines and
// grimloft pass over a lump of a name they do not know.
constexpr char kSignatureLump[] = "GRIMLOFT";
constexpr char kSignature[] = "board level made by mkgrimloft\n";

std::string Errno() { return std::strerror(errno); }

// Whether the file at path is a WAD whose directory holds mkgrimloft's signature lump.
bool IsOwnBoard(const std::string &path) {
    std::FILE *st = std::fopen(path.c_str(), "rb");
    if (st == nullptr) {
        return false;
    }
    bool own = false;
    wdir::WadHeader hdr{};
    wdir::WadDir dir{};
    wdir::InitDir(&dir);
    off_t size = -1;
    if (fseeko(st, 0, SEEK_END) == 0 && (size = ftello(st)) >= 0 &&
        wdir::ReadHeader(st, &hdr) == 0 && std::memcmp(hdr.magic, "PWAD", 4) == 0) {
        wdir::ReadDir(&hdr, &dir, st);
        const int entry = wdir::IsIn(kSignatureLump, &dir);
        const std::size_t length = sizeof kSignature - 1;
        // Offsets are unsigned 32-bit in the file; the lump must lie inside it.
        const std::uint64_t at = entry < 0 ? 0 : static_cast<std::uint32_t>(dir.dirp[entry].offset);
        if (static_cast<std::uint32_t>(dir.nentries) == hdr.numentries && entry >= 0 &&
            dir.dirp[entry].length == static_cast<std::int32_t>(length) &&
            at + length <= static_cast<std::uint64_t>(size) &&
            fseeko(st, static_cast<off_t>(at), SEEK_SET) == 0) {
            char text[sizeof kSignature] = {};
            own = std::fread(text, 1, length, st) == length &&
                  std::memcmp(text, kSignature, length) == 0;
        }
    }
    std::free(dir.dirp);
    std::fclose(st);
    return own;
}

// The file the board goes to: path, or the file a symbolic link at path points to, so that
// replacing it keeps the link.
std::string Destination(const std::string &path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        if (char *real = realpath(path.c_str(), nullptr); real != nullptr) {
            std::string resolved = real;
            std::free(real);
            return resolved;
        }
    }
    return path;
}

// Why the board must not replace the file at dest, or "". The IWAD is never replaced, not even
// with force: it is what the board's textures come from.
std::string RefusalToReplace(const std::string &dest, bool force, const std::string &iwad) {
    struct stat target {};
    if (stat(dest.c_str(), &target) != 0) {
        return ""; // nothing there to lose; a missing folder is reported by the write
    }
    if (!S_ISREG(target.st_mode)) {
        return "is not a regular file; mkgrimloft writes only files";
    }
    struct stat source {};
    if (!iwad.empty() && stat(iwad.c_str(), &source) == 0 && source.st_dev == target.st_dev &&
        source.st_ino == target.st_ino) {
        return "is the IWAD the board takes its textures from; give another output file";
    }
    if (force || IsOwnBoard(dest)) {
        return "";
    }
    return "exists and is not a board mkgrimloft made; give another output file, or -f to "
           "replace it";
}

// A new file beside dest, removed again unless Keep is called.
class TempFile {
public:
    explicit TempFile(const std::string &dest) {
        const std::size_t slash = dest.rfind('/');
        const std::string folder = slash == std::string::npos ? "" : dest.substr(0, slash + 1);
        const std::string base = slash == std::string::npos ? dest : dest.substr(slash + 1);
        std::string name = folder + "." + base + ".XXXXXX";
        fd_ = mkstemp(name.data());
        if (fd_ >= 0) {
            path_ = name;
        }
    }
    ~TempFile() {
        Close();
        if (!path_.empty()) {
            unlink(path_.c_str());
        }
    }
    TempFile(const TempFile &) = delete;
    TempFile &operator=(const TempFile &) = delete;
    bool Ok() const { return fd_ >= 0; }
    int Fd() const { return fd_; }
    const std::string &Path() const { return path_; }
    int Close() {
        const int result = fd_ >= 0 ? close(fd_) : 0;
        fd_ = -1;
        return result;
    }
    void Keep() { path_.clear(); }

private:
    int fd_ = -1;
    std::string path_;
};

// The mode the board gets: the replaced file's, or what a newly created file gets under the
// process's umask.
mode_t BoardMode(const std::string &dest) {
    struct stat st {};
    if (stat(dest.c_str(), &st) == 0) {
        return st.st_mode & 07777;
    }
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// Gives the file at fd mode and writes bytes to it, through to the disk; "" or what failed.
std::string WriteDurably(int fd, mode_t mode, const std::vector<std::uint8_t> &bytes) {
    if (fchmod(fd, mode) != 0) {
        return Errno();
    }
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return n < 0 ? Errno() : "nothing written";
        }
        done += static_cast<std::size_t>(n);
    }
    return fsync(fd) == 0 ? "" : Errno();
}

// Flushes a file another program wrote, so it is on the disk before it replaces the board.
std::string SyncFile(const std::string &path, mode_t mode) {
    const int fd = open(path.c_str(), O_RDONLY);
    if (fd < 0) {
        return Errno();
    }
    std::string error = fchmod(fd, mode) == 0 && fsync(fd) == 0 ? "" : Errno();
    close(fd);
    return error;
}

// Flushes the folder of dest, so the rename that put the board there is on the disk too.
void SyncFolder(const std::string &dest) {
    const std::size_t slash = dest.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : dest.substr(0, slash + 1);
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

// Runs the node builder on the written board, its output into built; true when it built the
// nodes, else false after printing why not.
bool BuildNodes(const std::string &builder, const std::string &shown, const std::string &board,
                const TempFile &built, std::FILE *err) {
    std::string log;
    // -q keeps every sidedef and sector where the board put it; -R writes a REJECT of the
    // map's size that rejects nothing, which engines that read it as a table need.
    const int status = RunCaptured({builder, "-q", "-R", "-o", built.Path(), board}, log);
    struct stat st {};
    // The output file exists from the start, so an empty one means the builder wrote nothing.
    const bool wrote =
        stat(built.Path().c_str(), &st) == 0 && st.st_size >= static_cast<off_t>(wdir::kHeaderSize);
    if (status == 0 && !wrote) {
        log = "it wrote no WAD";
    }
    if (status != 0 || !wrote) {
        std::fprintf(err,
                     "mkgrimloft: %s: the node builder %s failed (%s); the board is written "
                     "without nodes\n",
                     shown.c_str(), builder.c_str(),
                     status > 0 ? std::string("status ")
                                      .append(std::to_string(status))
                                      .append(LastLine(log).empty() ? "" : ": ")
                                      .append(LastLine(log))
                                      .c_str()
                                : LastLine(log).c_str());
        return false;
    }
    return true;
}

} // namespace

const char *const kUsage =
    "usage: mkgrimloft [options] [FILE]\n"
    "Writes the board level that grimloft deals onto, as MAP01 of a new WAD.\n"
    "  FILE         the WAD to write, GRIMLOFT.WAD when not given; a name that does not\n"
    "               end in .wad, in any case, gets .WAD. A file that is there already is\n"
    "               replaced only when mkgrimloft made it, or with -f\n"
    "  -iwad IWAD   the IWAD whose textures the board carries and is played with; without\n"
    "               it, doom2.wad or freedoom2.wad is looked for in DOOMWADDIR, then in\n"
    "               /usr/local/share/games/doom, /usr/share/games/doom,\n"
    "               /usr/local/share/doom and /usr/share/doom\n"
    "  -bare        the level's geometry only: no textures, no IWAD, no nodes\n"
    "  -f, -force   replace a file mkgrimloft did not make (never the IWAD itself)\n"
    "  -h, -help    this text\n"
    "  -version     the version\n"
    "Options take one dash or two and may stand anywhere. The nodes are built by zdbsp\n"
    "when it is on the PATH.\n"
    "Exit status: 0 done, 1 bad arguments, 2 the file cannot or may not be written,\n"
    "3 the IWAD cannot be used, 4 zdbsp failed (the board is written without nodes).\n";

subs::Problem ParseArguments(int argc, const char *const *argv, MakeOptions &options) {
    bool havePath = false;
    for (int i = 1; i < argc; ++i) {
        const char *word = argv[i];
        if (subs::IsOptionWord(word) == 0) {
            if (havePath) {
                return {subs::kExitBadArguments,
                        std::string("more than one output file: ").append(word)};
            }
            options.path = subs::WadFileName(word);
            havePath = true;
        } else if (subs::IsOption(word, "h") != 0 || subs::IsOption(word, "help") != 0) {
            // The help asked for is all the run does: the rest of the line is not looked at.
            options.help = true;
            return {};
        } else if (subs::IsOption(word, "version") != 0) {
            options.version = true;
            return {};
        } else if (subs::IsOption(word, "bare") != 0) {
            options.bare = true;
        } else if (subs::IsOption(word, "f") != 0 || subs::IsOption(word, "force") != 0) {
            options.force = true;
        } else if (subs::IsOption(word, "iwad") != 0) {
            if (i + 1 >= argc) {
                return {subs::kExitBadArguments, std::string(word).append(" needs a file name")};
            }
            options.iwad = argv[++i];
        } else {
            return {subs::kExitBadArguments, std::string("unknown option ").append(word)};
        }
    }
    if (options.bare && !options.iwad.empty()) {
        return {subs::kExitBadArguments, "-bare writes no textures, so -iwad has nothing to do"};
    }
    return {};
}

std::vector<std::string> IwadFolders(const char *doomwaddir) {
    std::vector<std::string> folders;
    if (doomwaddir != nullptr && *doomwaddir != '\0') {
        folders.emplace_back(doomwaddir);
    }
    // Where Debian's packages and hand installs put IWADs, as Doom engines on Linux search.
    for (const char *f : {"/usr/local/share/games/doom", "/usr/share/games/doom",
                          "/usr/local/share/doom", "/usr/share/doom"}) {
        folders.emplace_back(f);
    }
    return folders;
}

std::string FindIwad(const std::vector<std::string> &folders) {
    // The board is a Doom II map; doom2.wad first, as the engines pick it before Freedoom.
    for (const std::string &folder : folders) {
        for (const char *name : {"doom2.wad", "DOOM2.WAD", "freedoom2.wad", "FREEDOOM2.WAD"}) {
            const std::string path = folder + "/" + name;
            if (IsFile(path)) {
                return path;
            }
        }
    }
    return "";
}

std::string FindOnPath(const char *pathList, const char *program) {
    const std::string list = pathList == nullptr ? "" : pathList;
    std::size_t start = 0;
    while (start <= list.size()) {
        std::size_t end = list.find(':', start);
        if (end == std::string::npos) {
            end = list.size();
        }
        // An empty entry is the current directory, as the shell reads it.
        const std::string dir = end == start ? "." : list.substr(start, end - start);
        const std::string path = dir + "/" + program;
        if (IsFile(path) && access(path.c_str(), X_OK) == 0) {
            return path;
        }
        start = end + 1;
    }
    return "";
}

int MakeBoardFile(const MakeOptions &options, std::FILE *out, std::FILE *err) {
    const char *path = options.path.c_str();
    const std::string dest = Destination(options.path);
    std::string iwad;
    if (!options.bare) {
        iwad = options.iwad.empty() ? FindIwad(options.iwadFolders) : options.iwad;
    }
    if (const std::string refusal = RefusalToReplace(dest, options.force, iwad); !refusal.empty()) {
        std::fprintf(err, "mkgrimloft: %s: %s\n", path, refusal.c_str());
        return kExitFileError;
    }

    std::vector<Lump> lumps;
    if (options.bare) {
        lumps = MapLumps(BuildBoard());
    } else {
        TextureLumps base;
        IwadNames names;
        if (!iwad.empty()) {
            if (std::string error = ReadTextureLumps(iwad, base, &names); !error.empty()) {
                std::fprintf(err, "mkgrimloft: %s: %s\n", iwad.c_str(), error.c_str());
                if (!options.iwad.empty()) {
                    return kExitIwadUnusable;
                }
                // A found file that is not usable is passed over like a missing one.
                base = {};
                iwad.clear();
            }
        }
        if (iwad.empty()) {
            std::fprintf(err,
                         "mkgrimloft: no Doom II IWAD found (doom2.wad or freedoom2.wad in "
                         "DOOMWADDIR or the install folders): %s carries its own textures only, "
                         "and engines that take all textures from the last TEXTURE1 loaded "
                         "(Chocolate Doom, PrBoom+, the original Doom) will refuse it; "
                         "ZDoom-family engines merge texture lumps and play it. Give the IWAD you "
                         "play with: mkgrimloft -iwad FILE, or set DOOMWADDIR\n",
                         path);
        }
        // A Doom 1 IWAD has no MAP01: the board is then its first map.
        const std::string marker = !iwad.empty() && IsDoom1Iwad(iwad) ? "E1M1" : "MAP01";
        lumps = MapLumps(BuildBoard(), marker);
        const std::vector<Lump> levelNames = LevelNameLumps(marker);
        lumps.insert(lumps.end(), levelNames.begin(), levelNames.end());
        const std::vector<Lump> patches = BoardPatches();
        const std::vector<Lump> section = TextureSection(MergeTextures(base, patches), patches);
        lumps.insert(lumps.end(), section.begin(), section.end());
        // Engines stop on the first texture or flat they cannot find, so a board played with
        // this IWAD would not start.
        if (const std::string missing = iwad.empty() ? "" : MissingResource(lumps, names);
            !missing.empty()) {
            std::fprintf(err,
                         "mkgrimloft: %s: has no %s, which the board uses; give an IWAD that "
                         "has it with -iwad FILE. Nothing is written\n",
                         iwad.c_str(), missing.c_str());
            return kExitIwadUnusable;
        }
    }
    const std::string map = lumps.front().name;
    lumps.push_back({kSignatureLump,
                     std::vector<std::uint8_t>(kSignature, kSignature + sizeof kSignature - 1)});

    // The board is written whole beside the target and only then renamed over it, so a run
    // that fails or is stopped leaves the old file or none, never part of a board.
    const mode_t mode = BoardMode(dest);
    TempFile board(dest);
    std::string error = board.Ok() ? WriteDurably(board.Fd(), mode, BuildWad(lumps)) : Errno();
    if (error.empty() && board.Close() != 0) {
        error = Errno();
    }
    if (!error.empty()) {
        std::fprintf(err, "mkgrimloft: %s: cannot write: %s\n", path, error.c_str());
        return kExitFileError;
    }
    int status = subs::kExitOk;
    bool nodes = false;
    std::optional<TempFile> built;
    if (!options.bare && options.nodeBuilder.empty()) {
        std::fprintf(err,
                     "mkgrimloft: zdbsp is not on the PATH: %s has no nodes (SEGS, SSECTORS, "
                     "NODES, REJECT and BLOCKMAP are empty), so Chocolate Doom, PrBoom+ and the "
                     "original Doom cannot play it, though ZDoom-family engines build nodes "
                     "themselves. Install zdbsp (Debian package zdbsp) and run mkgrimloft again\n",
                     path);
    } else if (!options.bare) {
        built.emplace(dest);
        if (!built->Ok()) {
            std::fprintf(err, "mkgrimloft: %s: cannot write: %s\n", path, Errno().c_str());
            return kExitFileError;
        }
        built->Close();
        nodes = BuildNodes(options.nodeBuilder, options.path, board.Path(), *built, err);
        if (nodes && !(error = SyncFile(built->Path(), mode)).empty()) {
            std::fprintf(err, "mkgrimloft: %s: cannot write: %s\n", path, error.c_str());
            return kExitFileError;
        }
        status = nodes ? subs::kExitOk : kExitNoNodes;
    }
    TempFile &done = nodes ? *built : board;
    if (std::rename(done.Path().c_str(), dest.c_str()) != 0) {
        std::fprintf(err, "mkgrimloft: %s: cannot write: %s\n", path, Errno().c_str());
        return kExitFileError;
    }
    done.Keep();
    SyncFolder(dest);
    if (status == subs::kExitOk) {
        std::fprintf(out, "%s: %s: board written, textures from %s, %s\n", path, map.c_str(),
                     iwad.empty() ? "no IWAD" : iwad.c_str(), nodes ? "nodes built" : "no nodes");
    }
    return status;
}

} // namespace mkgrimloft
