// The one way the tools open a WAD: the open that never waits on a special file, the lock, the
// header and the whole directory, and one problem with one wording for each way a file can fail.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "subs/options.hpp"
#include "subs/platform.hpp"
#include "wdir/owned_dir.hpp"
#include "wdir/records.hpp"

namespace wdir {

// A file that is not a WAD, or whose header or directory does not hold: the same status in every
// tool (grimloft's "not a usable WAD", mkgrimloft's "IWAD cannot be used", wadinfo's own).
inline constexpr int kExitDamagedWad = subs::kExitToolOwn; // 3

// Reading takes a shared lock (other readers may read along, a deal waits); update takes the
// exclusive lock a deal needs.
enum class OpenMode { kRead, kUpdate };

// What stopped an open, for the callers that treat some failures their own way.
enum class OpenFailure {
    kNone,
    kOpen,       // the system refused the open (no such file, no permission, ...)
    kNotRegular, // a directory, FIFO, device or socket, refused without waiting on it
    kLock,       // another process held the lock past the wait, or the lock was refused
    kRead,       // a read failed (an I/O error, say): status 2 with the system's message
    kDamaged,    // not a WAD, or too short for its header
    kShortDir,   // the directory runs past the end of the file; the entries present are read
    kTooLarge,   // more directory entries than the tools read (kMostDirEntries); none read
};

// How long an open waits for another process's lock by default: a deal takes milliseconds.
inline constexpr double kLockWaitSeconds = 10;

// Owns an open WAD: its stream, header and directory, all released by Close or the destructor.
class WadFile {
public:
    WadFile();
    ~WadFile();
    WadFile(const WadFile &) = delete;
    WadFile &operator=(const WadFile &) = delete;

    // Opens path, refuses anything but a regular file at once, locks it (waiting up to
    // lockWaitSeconds; when the name then leads to another file, a new one renamed over it
    // meanwhile, the open starts over on that), reads its header with ReadHeader and its whole
    // directory with ReadDir.
    // No problem when all of that held; else the status (2, or kExitDamagedWad) and
    // "PATH: what is wrong". After a directory problem the entries that could be read are kept,
    // and the stream stays open, for a listing of what is there.
    subs::Problem Open(const std::string &path, OpenMode mode,
                       double lockWaitSeconds = kLockWaitSeconds);
    // Opens path for reading as Open does, with the same problems, but leaves the directory in
    // the file, for a listing that reads it a block at a time (ReadEntriesAt): Dir() stays empty
    // and DirInFile() is true. A directory cut short is found from the file's size.
    subs::Problem OpenForBlocks(const std::string &path);
    bool DirInFile() const { return dirInFile_; }
    // Reads header and directory from st, a stream the caller opened and keeps (Close leaves it
    // open), with the checks and wordings of Open; shown names the file in the problem.
    subs::Problem ReadFrom(std::FILE *st, const std::string &shown);

    // What the last Open found; the text without the file's name ("cannot open: ...").
    OpenFailure Failure() const { return failure_; }
    const std::string &Why() const { return why_; }
    // The system's error number of a failed open, lock or read; 0 otherwise.
    int Error() const { return error_; }

    // The file's name as the last open was given it, and as its problems show it.
    const std::string &Path() const { return shown_; }
    // Null until an open got as far as the stream.
    std::FILE *Stream() const { return st_; }
    const WadHeader &Header() const { return header_; }
    // The directory, valid while this WadFile is open. A large directory of a regular file is
    // read in place from a private mapping of the file: hence a view, which TakeDir turns into
    // a directory of the caller's own.
    DirView Dir() const { return DirView(mapping_.base != nullptr ? mapped_ : *dir_.Record()); }
    // The file's size in bytes when it was opened.
    std::int64_t Size() const { return size_; }

    // Hands the stream, and with it the lock, to the caller, who closes it; Stream() is null
    // after.
    std::FILE *TakeStream();
    // Hands the directory to the caller as an ordinary record (on the heap, growable), for one
    // that lives for the run or for an OwnedDir; Dir() is empty after.
    WadDir TakeDir();
    // Closes the stream (releasing the lock) and frees the directory; harmless when closed.
    void Close();

private:
    subs::Problem OpenOnce(const std::string &path, OpenMode mode, double lockWaitSeconds);
    subs::Problem Refuse(OpenFailure failure, int status, const std::string &why);
    subs::Problem ReadStructure();
    bool MapDirectory();

    std::FILE *st_ = nullptr;
    bool owned_ = false; // the stream is Open's, closed with the file
    std::string shown_;
    WadHeader header_{};
    OwnedDir dir_;              // the directory read, or decoded from the mapping
    WadDir mapped_{};           // the directory in place in mapping_, when it was kept there
    subs::FileMapping mapping_; // the mapping that holds mapped_'s entries
    bool blocks_ = false;       // the open under way leaves the directory in the file
    bool dirInFile_ = false;
    std::int64_t size_ = 0;
    OpenFailure failure_ = OpenFailure::kNone;
    std::string why_;
    int error_ = 0;
};

} // namespace wdir
