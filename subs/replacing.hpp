// The one way a file is replaced: written whole beside its target, then renamed over it.
#pragma once

#include <string>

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
// The child process a stopping signal kills (SIGKILL) and reaps before the files of every
// ReplacingFile are removed, as a program that writes one of them; 0 for none.
void StopChildOnSignal(pid_t pid);

} // namespace subs
