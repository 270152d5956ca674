// The one way a file is replaced: written whole beside its target, then renamed over it.
#pragma once

#include <cstdio>
#include <string>

#include "subs/platform.hpp"

#include <sys/types.h>

namespace subs {

// A file that replaces target: created empty beside it (CreateFileBeside), written through Fd()
// or by another program through Path(), and renamed over target by Commit. Until then it is
// removed on destruction and when SIGINT, SIGTERM, SIGHUP or SIGQUIT stops the process (the
// signal then takes its usual effect), so a failed or stopped run leaves the old file and no
// other. Signals the process ignores stay ignored.
class ReplacingFile {
public:
    explicit ReplacingFile(const std::string &target);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile &) = delete;
    ReplacingFile &operator=(const ReplacingFile &) = delete;
    // false when the file could not be made (errno says why).
    bool Ok() const { return slot_ >= 0; }
    int Fd() const { return fd_; }
    const std::string &Path() const { return path_; }
    // Closes Fd(); 0 or -1. Later calls do nothing and give 0.
    int Close();
    // Closes it, gives it the permission bits mode, flushes it to the disk and renames it over
    // target (RenameIntoPlace); 0, or -1 with errno set and the file still to be removed, or 1
    // with errno set when it replaced target but the folder could not be flushed.
    int Commit(mode_t mode);

private:
    std::string target_, path_;
    int fd_ = -1;
    int slot_ = -1; // its place in the table the signal handler removes files from
};
// The file a ReplacingFile will be renamed over, held under an exclusive lock from before it is
// read until after the rename, so that no other run that takes the lock sees or changes it
// meanwhile. Released when destroyed.
class LockedTarget {
public:
    LockedTarget() = default;
    ~LockedTarget();
    LockedTarget(const LockedTarget &) = delete;
    LockedTarget &operator=(const LockedTarget &) = delete;
    // Locks the regular file at path, waiting up to maxWaitSeconds for another process's lock,
    // and starts over when the name leads to another file once locked (one renamed over it
    // meanwhile). kLocked: held, and Stream() reads it; or nothing to hold (no regular file, one
    // that cannot be opened, a file system without locks), Stream() then null. kBusy: another
    // process held it past the wait.
    LockResult Hold(const std::string &path, double maxWaitSeconds);
    std::FILE *Stream() const { return st_; }

private:
    std::FILE *st_ = nullptr;
};

// The child process a stopping signal kills (SIGKILL) and reaps before the files of every
// ReplacingFile are removed, as a program that writes one of them; 0 for none.
void StopChildOnSignal(pid_t pid);

} // namespace subs
