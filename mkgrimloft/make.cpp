// The mkgrimloft run: arguments, finding the IWAD and the node builder, writing the board.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "mkgrimloft/mkgrimloft.hpp"

extern char **environ;

namespace mkgrimloft {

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

// Builds nodes into a file beside path, then puts it in path's place, so a failed run leaves
// the board as written.
int BuildNodes(const std::string &builder, const std::string &path, std::FILE *err) {
    const std::string built = path + ".nodes";
    std::string log;
    // -q keeps every sidedef and sector where the board put it; -R writes a REJECT of the
    // map's size that rejects nothing, which engines that read it as a table need.
    const int status = RunCaptured({builder, "-q", "-R", "-o", built, path}, log);
    if (status != 0 || !IsFile(built)) {
        std::remove(built.c_str());
        std::fprintf(err,
                     "mkgrimloft: %s: the node builder %s failed (%s); the board is written "
                     "without nodes\n",
                     path.c_str(), builder.c_str(),
                     status > 0 ? std::string("status ")
                                      .append(std::to_string(status))
                                      .append(LastLine(log).empty() ? "" : ": ")
                                      .append(LastLine(log))
                                      .c_str()
                                : LastLine(log).c_str());
        return 4;
    }
    if (std::rename(built.c_str(), path.c_str()) != 0) {
        std::fprintf(err, "mkgrimloft: %s: cannot replace it with the node-built board: %s\n",
                     path.c_str(), std::strerror(errno));
        std::remove(built.c_str());
        return 4;
    }
    return 0;
}

} // namespace

std::string ParseArguments(int argc, const char *const *argv, MakeOptions &options) {
    bool havePath = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "-bare") {
            options.bare = true;
        } else if (arg == "-iwad") {
            if (i + 1 >= argc) {
                return "-iwad needs a file name";
            }
            options.iwad = argv[++i];
        } else if (arg.size() > 1 && arg[0] == '-') {
            return std::string("unknown option ").append(arg);
        } else if (havePath) {
            return std::string("more than one output file: ").append(arg);
        } else {
            options.path = arg;
            havePath = true;
        }
    }
    if (options.bare && !options.iwad.empty()) {
        return "-bare writes no textures, so -iwad has nothing to do";
    }
    return "";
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

int MakeBoardFile(const MakeOptions &options, std::FILE *err) {
    const char *path = options.path.c_str();
    std::vector<Lump> lumps;
    if (options.bare) {
        lumps = MapLumps(BuildBoard());
    } else {
        TextureLumps base;
        std::string iwad = options.iwad.empty() ? FindIwad(options.iwadFolders) : options.iwad;
        if (!iwad.empty()) {
            if (std::string error = ReadTextureLumps(iwad, base); !error.empty()) {
                std::fprintf(err, "mkgrimloft: %s: %s\n", iwad.c_str(), error.c_str());
                if (!options.iwad.empty()) {
                    return 3;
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
        const std::vector<Lump> names = LevelNameLumps(marker);
        lumps.insert(lumps.end(), names.begin(), names.end());
        const std::vector<Lump> patches = BoardPatches();
        const std::vector<Lump> section = TextureSection(MergeTextures(base, patches), patches);
        lumps.insert(lumps.end(), section.begin(), section.end());
    }
    if (WriteWadFile(options.path, BuildWad(lumps)) != 0) {
        std::fprintf(err, "mkgrimloft: %s: cannot write: %s\n", path, std::strerror(errno));
        return 2;
    }
    if (options.bare) {
        return 0;
    }
    if (options.nodeBuilder.empty()) {
        std::fprintf(err,
                     "mkgrimloft: zdbsp is not on the PATH: %s has no nodes (SEGS, SSECTORS, "
                     "NODES, REJECT and BLOCKMAP are empty), so Chocolate Doom, PrBoom+ and the "
                     "original Doom cannot play it, though ZDoom-family engines build nodes "
                     "themselves. Install zdbsp (Debian package zdbsp) and run mkgrimloft again\n",
                     path);
        return 0;
    }
    return BuildNodes(options.nodeBuilder, options.path, err);
}

} // namespace mkgrimloft
