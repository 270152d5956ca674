// The toolkit's platform layer: what the system says of files and paths, advisory locks,
// private file mappings, held signals, syncing to storage, the calls that replace a file safely,
// and running a program with its output captured. Each failure leaves errno set.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>

namespace subs {

// The size in bytes of the regular file st is open on; -1 for a pipe, a device or any other
// stream whose size tells nothing, or when the system cannot say.
std::int64_t RegularFileSize(std::FILE *st);
// Tells the system that the first bytes of block, an allocated block about to be filled, are
// used whole: a block of megabytes is then backed by huge pages where the system offers them.
// Advice only; the block and its contents are unchanged.
void AdviseLargeBlock(void *block, std::size_t bytes);
// Takes an exclusive advisory lock on the file st is open on, waiting while another process
// holds one, for at most maxWaitSeconds: kLocked, kBusy when the wait ran out, or kLockError
// with errno set when the system refuses the lock. The lock lasts until the file is closed.
enum LockResult : int { kLocked, kBusy, kLockError };
LockResult LockExclusive(std::FILE *st, double maxWaitSeconds);
// The same with a shared lock, which other shared holders may have too: for readers that must
// not see a file another process is rewriting.
LockResult LockShared(std::FILE *st, double maxWaitSeconds);
// What an open without waiting found at a path.
enum OpenKind : int {
    kOpenedRegular = 0, // a regular file, now open
    kOpenFailed,        // the open itself failed; errno tells why
    kIsDirectory,
    kIsFifo,
    kIsCharDevice,
    kIsBlockDevice,
    kIsSocket,
    kIsOtherKind,
};
// Opens path for reading (or reading and writing when forUpdate) without ever waiting on it: a
// FIFO, device or socket is not opened for use but named in *kind, and -1 is given. A regular
// file gives its descriptor, in blocking mode, closed on exec, with *kind kOpenedRegular.
int OpenRegularFile(const char *path, bool forUpdate, OpenKind *kind);
// The signals that stop a run from a terminal or a service manager (SIGINT, SIGTERM, SIGHUP,
// SIGQUIT), held back while a write must finish; a held signal takes effect at the release.
struct HeldSignals {
    sigset_t before; // the process's signal mask before the hold
};
HeldSignals HoldStopSignals();
void ReleaseStopSignals(const HeldSignals &held);
// Makes a write past the file-size limit (ulimit -f) fail with EFBIG, reported as any other
// write error, instead of killing the process with SIGXFSZ; programs it starts inherit that.
void IgnoreFileSizeSignal();
// Whether a file of size bytes has reached the process's file-size limit; false without one.
bool ReachesFileSizeLimit(std::int64_t size);
// A private mapping of part of a regular file: readable and writable, but what this process
// writes stays in this process; the file is never changed through it.
struct FileMapping {
    void *base = nullptr;       // the page-aligned start the system gave, for UnmapFile
    std::size_t length = 0;     // bytes mapped from base
    std::uint8_t *at = nullptr; // the first byte asked for
};
// Maps bytes [offset, offset + length) of the file st is open on: 0, or -1 with errno set and
// *map left empty. A page of it that the system cannot read later (the file was cut short, or
// the device fails) raises SIGBUS on access; see CatchBusErrors.
int MapFilePrivate(std::FILE *st, std::uint64_t offset, std::size_t length, FileMapping *map);
// Gives the system back the memory of the whole pages among the first bytes of map (from at):
// a later look at them sees the file's bytes again, not what this process wrote there.
void DropMappedFront(const FileMapping &map, std::size_t bytes);
// Unmaps what MapFilePrivate mapped and empties *map; harmless on an empty one.
void UnmapFile(FileMapping *map);
// Runs work(arg) and gives 0; or, when a mapped page could not be read while it ran (SIGBUS),
// abandons it at once and gives -1. Not reentrant; one thread at a time.
int CatchBusErrors(void (*work)(void *), void *arg);
// From now until EndExitOnBusError, a mapped page that cannot be read (another program cut the
// file short, even below pages this process wrote, or the device failed) ends the run with
// "PROGRAM: TEXT" on standard error and status 2, not a crash. Calls nest; the last text holds.
void ExitOnBusError(const std::string &text);
void EndExitOnBusError();
// Makes the system write the bytes st's file holds to the storage device: 0, or -1 with errno
// set. The stream's own buffer is not flushed; flush it first.
int SyncToStorage(std::FILE *st);

// What stands at a path, links followed.
enum PathKind : int {
    kNothingAt = 0,     // nothing, or nothing the system lets the process see
    kRegularFileAt = 1, // a regular file
    kOtherFileAt = 2,   // a folder, a device, a pipe or a socket
};
PathKind KindAt(const char *path);
// 1 when a and b name one existing file (the same device and inode: another name, a hard or a
// symbolic link), else 0.
int IsSameFile(const char *a, const char *b);
// Lets the programs this process runs or becomes inherit st's descriptor, and with it its lock;
// 0 or -1.
int PassToPrograms(std::FILE *st);
// Which file st is open on: its device and inode, both 0 when the system cannot say.
struct FileIdentity {
    std::uint64_t device = 0, inode = 0;
    bool operator==(const FileIdentity &) const = default;
};
FileIdentity IdentityOf(std::FILE *st);
// 1 when path, links followed, still names the file st is open on (another program has not
// renamed a new file over it, nor removed it), else 0.
int NameLeadsTo(const char *path, std::FILE *st);
// Where a write to path lands: path itself when it is no symbolic link, else the file its
// links lead to, as an absolute path with every link resolved, in target. 0; or ELOOP when the
// links loop, ENOENT when the last leads to nothing (a dangling link), another errno when the
// system cannot say; target is then path.
int LinkTarget(const std::string &path, std::string &target);
// The size in bytes of the file at path, links followed; -1 when there is none.
std::int64_t FileSizeAt(const char *path);
// The permission bits for a file that replaces the one at path: that file's own, or, when there
// is none, what a new file gets under the process's umask, with the owner's read and write bits
// always kept (a umask of 777 would otherwise make a file nobody may read).
mode_t ReplacementMode(const char *path);
// Creates a new, empty file beside path: in its folder, named ".wad-new." and six random
// characters (a fixed length, so any name that fits the folder has room for it), readable and
// writable by the owner only. Gives a descriptor open for writing and sets created to its name;
// -1 when it cannot be made.
int CreateFileBeside(const std::string &path, std::string &created);
// Writes bytes to fd whole, again after an interruption or a short write; 0, or -1 with errno
// set (EIO for a write that took nothing and gave no error).
int WriteAll(int fd, std::span<const std::uint8_t> bytes);
// Gives the file open at fd the permission bits mode, writes bytes to it whole and flushes it to
// the disk; 0 or -1. fd stays open.
int WriteDurably(int fd, mode_t mode, std::span<const std::uint8_t> bytes);
// Gives the file at path, which another program wrote, the permission bits mode and flushes it
// to the disk; 0 or -1.
int SyncFileAt(const char *path, mode_t mode);
// Closes a descriptor CreateFileBeside gave; 0 or -1.
int CloseFile(int fd);
// The status of the file at path, links followed, into status; 0, or -1 with errno set.
int StatusAt(const char *path, struct stat *status);
// The canonical absolute form of an existing path, every link resolved, into out; 0, or -1
// with errno set and out unchanged.
int RealPath(const char *path, std::string *out);
// Gives the file at path the access and modification times of the status from; 0 or -1.
int CopyFileTimes(const struct stat &from, const char *path);
// Runs argv (argv[0] a path, no shell) with standard input from /dev/null and its standard
// output and error captured into log; gives its exit status, or -1 when it could not be started
// or was killed, log then saying why. A stopping signal meanwhile kills it (StopChildOnSignal).
// Given maxSeconds above 0, a program still running after that long is killed, and -1 given.
int RunCaptured(const std::vector<std::string> &argv, std::string &log, double maxSeconds = 0);
// 1 when path is a regular file this process may run, else 0.
int IsProgramAt(const char *path);
// Replaces the process with argv[0] (a path, no shell) run on argv, standard output and error
// flushed first; returns only when that fails, with the system's error number.
int ReplaceProcess(const std::vector<std::string> &argv);
// 1 when the file at path is one the system can start: an ELF of this machine's kind whose
// program headers lie inside it, or a script whose "#!" line names a program at a path; else 0
// and why set (a short phrase: "neither an ELF program nor a #! script").
int IsStartableProgram(const char *path, std::string *why);
// 1 when a program in the folder at path can be trusted as a fixed install folder's: the
// folder and each folder above it belong to root or this user, and none may be written by
// others (a folder above with the sticky bit, such as /tmp, excepted); else 0.
int IsTrustedFolder(const char *path);
// 1 when the file at path, links followed, belongs to root or this user and nobody else may
// write to it; else 0.
int IsTrustedFile(const char *path);
// The folders of the ':'-separated search list, in order: only absolute entries, so that no
// spelling of a relative folder (".", "./", "x", "../bin" or the empty entry) makes the current
// folder's programs run. An unset or empty list means "/usr/bin:/bin".
std::vector<std::string> SearchFolders(const char *pathList);
// The first regular, executable file called program in the folders of SearchFolders(pathList),
// as the shell finds commands, as its path; "" if none.
std::string FindOnPath(const char *pathList, const char *program);
// Renames from to to, replacing any file there in one step, then flushes to's folder so that
// the rename is on the disk too; 0, -1 when the rename failed, or 1 with errno set when it was
// renamed but the folder could not be flushed (the rename may not survive a crash).
int RenameIntoPlace(const char *from, const char *to);
// A folder opened to write files into with WriteInFolder: its descriptor, or -1 (errno set).
int OpenFolder(const char *path);
// Writes bytes as the file name in the folder dirfd, never outside it: name must be one path
// component (no '/', not "." or ".."). The bytes go into a new file beside it (created
// exclusively, never through a link), which then replaces whatever name was, a link itself
// rather than what it points to. 0, or -1 with errno set and nothing left behind.
int WriteInFolder(int dirfd, const std::string &name, std::span<const std::uint8_t> bytes);
// How RenameIntoPlace flushes a folder it holds open: fsync, unless a test fails it.
extern int (*FlushFolder)(int fd);

} // namespace subs
