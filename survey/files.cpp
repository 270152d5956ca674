// File helpers: length, path split and status, input, safe writes, moves, the demo version.
#include <strings.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "subs/names.hpp"
#include "subs/platform.hpp"
#include "survey/files.hpp"
#include "wdir/lookup.hpp"
#include "wdir/records.hpp"
#include "wdir/wadfile.hpp"

namespace subs {

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Where the pieces of a path begin: the directory after the drive, the name after the last
// separator, the extension at the last dot that follows the name's leading dots.
struct PathSplit {
    std::size_t directory, name, extension, end;
};

PathSplit SplitPath(const char *path) {
    PathSplit s{};
    s.end = std::strlen(path);
    s.directory = IsLetter(path[0]) && path[1] == ':' ? 2 : 0;
    s.name = s.directory;
    for (std::size_t i = s.directory; i < s.end; ++i) {
        if (IsSeparator(path[i])) {
            s.name = i + 1;
        }
    }
    // Leading dots are part of the name: "..", ".profile" have no extension.
    std::size_t i = s.name;
    while (path[i] == '.') {
        ++i;
    }
    s.extension = s.end;
    for (; i < s.end; ++i) {
        if (path[i] == '.') {
            s.extension = i;
        }
    }
    return s;
}

// Copies path[from, to) into a field of the given width, cut to width - 1 and terminated.
void Piece(char *field, std::size_t width, const char *path, std::size_t from, std::size_t to) {
    std::size_t n = to - from;
    if (n > width - 1) {
        n = width - 1;
    }
    std::memcpy(field, path + from, n);
    field[n] = '\0';
}

// A path longer than this does not fit a working path and is refused rather than cut, since
// a cut path could name some other file.
constexpr std::size_t kWorkingPath = 256;

// The canonical absolute form of path. A path that does not exist yet (a new target) is
// resolved through its parent directory, which must exist.
bool Canonical(const std::string &path, std::string *out) {
    if (RealPath(path.c_str(), out) == 0) {
        return true;
    }
    const std::size_t slash = path.find_last_of('/');
    const std::string parent =
        slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
    const std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
    if (last.empty() || last == "." || last == ".." || RealPath(parent.c_str(), out) != 0) {
        return false;
    }
    if (out->back() != '/') {
        out->push_back('/');
    }
    out->append(last);
    return true;
}

// Results of MoveFile's copy loop.
constexpr int kCopied = 0, kReadError = 1, kWriteError = 2;

int Copy(std::FILE *from, std::FILE *to) {
    static char block[64 * 1024];
    for (;;) {
        const std::size_t n = std::fread(block, 1, sizeof block, from);
        if (n > 0 && std::fwrite(block, 1, n, to) != n) {
            return kWriteError;
        }
        if (n < sizeof block) {
            return std::ferror(from) != 0 ? kReadError : kCopied;
        }
    }
}

} // namespace

std::int32_t filelen(std::FILE *st) {
    const off_t here = ftello(st);
    if (here < 0 || fseeko(st, 0, SEEK_SET) != 0) {
        return -1;
    }
    const off_t start = ftello(st);
    const off_t end = fseeko(st, 0, SEEK_END) == 0 ? ftello(st) : -1;
    fseeko(st, here, SEEK_SET);
    if (start < 0 || end < start || end - start > INT32_MAX) {
        return -1;
    }
    return static_cast<std::int32_t>(end - start);
}

void GetString(char *buf) {
    // Read into a line of our own, so that buf stays as it was when nothing can be read.
    char line[256];
    if (std::fgets(line, sizeof line, stdin) == nullptr) {
        return;
    }
    std::size_t n = std::strlen(line);
    if (n > 0 && line[n - 1] == '\n') {
        line[--n] = '\0';
    }
    std::memcpy(buf, line, n + 1);
}

int GetFileData(const char *path, FileData *fd) {
    if (StatusAt(path, &fd->status) != 0) {
        std::memset(&fd->status, 0, sizeof fd->status);
    }
    const PathSplit s = SplitPath(path);
    Piece(fd->drive, sizeof fd->drive, path, 0, s.directory);
    Piece(fd->directory, sizeof fd->directory, path, s.directory, s.name);
    Piece(fd->basename, sizeof fd->basename, path, s.name, s.extension);
    Piece(fd->extension, sizeof fd->extension, path, s.extension, s.end);
    for (char *c = fd->directory; *c != '\0'; ++c) {
        if (*c == '/') {
            *c = '\\';
        }
    }
    return 0;
}

int GetDEMO1Version(char *name) {
    // The tools' name for a WAD: a name with an extension is the file typed ("doom2.wad",
    // "map.v2"), a bare one gets .WAD, and a dot in a directory name is no extension
    // ("./fs2/DOOM2"). The result is never more than four characters longer.
    const std::string wad = WadFileName(name);
    std::memcpy(name, wad.c_str(), wad.size() + 1);
    return GetDEMO1VersionOfFile(name);
}

int GetDEMO1VersionOfFile(const char *name) {
    wdir::WadFile file;
    file.Open(name, wdir::OpenMode::kRead);
    return GetDEMO1VersionOf(file);
}

int GetDEMO1VersionOf(const wdir::WadFile &file) {
    const char *name = file.Path().c_str();
    // A FIFO or device is no WAD to look in, and is never waited on.
    if (file.Stream() == nullptr) {
        std::printf("Version identifier wad: %s not found\n", name);
        return 0;
    }
    // A damaged directory is looked through as far as it goes; a file too short for its header
    // has no directory, and so no DEMO1 either.
    const wdir::DirView dir = file.Dir();
    int version = 0;
    const int at = wdir::IsIn("DEMO1", dir.Record());
    if (at < 0) {
        std::printf("Version identifier wad: %s does not contain a DEMO1\n", name);
    } else {
        const wdir::DirEntry &demo = dir[at];
        std::uint8_t first;
        // An empty lump has no version byte: the byte at its offset belongs to another lump.
        if (demo.length > 0 && fseeko(file.Stream(), demo.offset, SEEK_SET) == 0 &&
            std::fread(&first, 1, 1, file.Stream()) == 1) {
            // Demos of versions 1.6 to 1.9 begin with 106 to 109; other bytes name no version.
            const std::uint8_t diff = static_cast<std::uint8_t>(first - 100);
            if (diff >= 6 && diff <= 9) {
                version = diff;
            }
        }
    }
    return version;
}

int Exists(const char *path) {
    std::FILE *st = std::fopen(path, "r");
    if (st == nullptr) {
        return 0;
    }
    std::fclose(st);
    return 1;
}

std::size_t SafeWrite(const void *data, std::size_t size, std::size_t count, std::FILE *st) {
    std::clearerr(st);
    const std::size_t written = std::fwrite(data, size, count, st);
    if (written >= count) {
        return written;
    }
    if (std::ferror(st) == 0) {
        return 0;
    }
    std::fprintf(stderr, "I/O error during merge write: %s\n", std::strerror(errno));
    std::exit(2);
}

int MoveFile(const char *source, const char *target, int move) {
    struct stat from;
    if (StatusAt(source, &from) != 0) {
        return -1;
    }
    if (S_ISDIR(from.st_mode)) {
        return -3;
    }
    if (std::strlen(source) >= kWorkingPath) {
        return -1;
    }
    if (std::strlen(target) >= kWorkingPath) {
        return -2;
    }
    const std::string src = source;
    std::string dst = target;
    std::FILE *in = std::fopen(source, "rb");
    if (in == nullptr) {
        return -1;
    }
    // Into a directory: the file keeps its whole name there, however long.
    struct stat to;
    if (StatusAt(target, &to) == 0 && S_ISDIR(to.st_mode)) {
        if (dst.empty() || !IsSeparator(dst.back())) {
            dst.push_back('/');
        }
        dst.append(src, SplitPath(source).name);
        if (dst.size() >= kWorkingPath) {
            std::fclose(in);
            return -2;
        }
    }
    // Decided before the target is opened, which would empty the very file being copied.
    // Two names of one file (a link) resolve to the same inode even where their paths differ.
    std::string canonicalSrc, canonicalDst;
    const bool samePath = Canonical(src, &canonicalSrc) && Canonical(dst, &canonicalDst) &&
                          strcasecmp(canonicalSrc.c_str(), canonicalDst.c_str()) == 0;
    const bool sameInode =
        StatusAt(dst.c_str(), &to) == 0 && to.st_dev == from.st_dev && to.st_ino == from.st_ino;
    if (samePath || sameInode) {
        std::fclose(in);
        return -4;
    }
    std::FILE *out = std::fopen(dst.c_str(), "wb");
    if (out == nullptr) {
        std::fclose(in);
        return -2;
    }
    int copied = Copy(in, out);
    // Closing writes what is still buffered, and a full disk may show only then.
    if (std::fclose(out) != 0 && copied == kCopied) {
        copied = kWriteError;
    }
    if (copied != kCopied) {
        std::fclose(in);
        return copied;
    }
    CopyFileTimes(from, dst.c_str());
    std::fclose(in);
    if (move != 0) {
        std::remove(source);
    }
    return 0;
}

} // namespace subs
