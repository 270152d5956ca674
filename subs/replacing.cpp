// The one way a file is replaced: a new file written beside it, renamed over it at the end, and
// removed again on every failure and on the signals that stop a run from the terminal or a kill.
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>

#include "subs/platform.hpp"
#include "subs/replacing.hpp"

namespace subs {

namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// The files a signal must remove. A fixed table of plain bytes, because the handler may touch
// nothing that allocates or locks.
struct PendingFile {
    volatile std::sig_atomic_t used;
    char path[PATH_MAX];
};
constexpr int kMaxPending = 8;
PendingFile pending[kMaxPending];
volatile std::sig_atomic_t childToStop = 0;
bool handlersInstalled = false;

// The set of the stopping signals, blocked while the handler runs.
sigset_t StopSet() {
    sigset_t set;
    sigemptyset(&set);
    for (int sig : kStopSignals) {
        sigaddset(&set, sig);
    }
    return set;
}

// Holds the stopping signals back for its lifetime, so the handler never sees the table, a new
// file or a rename half done; a signal that came meanwhile takes effect at the end.
class SignalsHeld {
public:
    SignalsHeld() : held_(HoldStopSignals()) {}
    ~SignalsHeld() { ReleaseStopSignals(held_); }
    SignalsHeld(const SignalsHeld &) = delete;
    SignalsHeld &operator=(const SignalsHeld &) = delete;

private:
    HeldSignals held_;
};

void RemovePendingThenStop(int sig) {
    // The child first: it may still write to a file about to be removed, or make it anew.
    const pid_t child = static_cast<pid_t>(childToStop);
    if (child > 0) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
    }
    for (PendingFile &p : pending) {
        if (p.used != 0) {
            unlink(p.path);
        }
    }
    // Then the signal's own effect, so the parent sees the run stopped by it. Raised while it
    // is still blocked in this handler, it takes effect when unblocked.
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    sigaction(sig, &dfl, nullptr);
    raise(sig);
    sigset_t self;
    sigemptyset(&self);
    sigaddset(&self, sig);
    pthread_sigmask(SIG_UNBLOCK, &self, nullptr);
}

void InstallHandlers() {
    if (handlersInstalled) {
        return;
    }
    handlersInstalled = true;
    for (int sig : kStopSignals) {
        struct sigaction now {};
        sigaction(sig, nullptr, &now);
        // A signal the caller chose to ignore (nohup, a background job) stays ignored.
        if (now.sa_handler == SIG_IGN) {
            continue;
        }
        struct sigaction act {};
        act.sa_handler = RemovePendingThenStop;
        act.sa_mask = StopSet();
        sigaction(sig, &act, nullptr);
    }
}

int Register(const std::string &path) {
    if (path.size() >= PATH_MAX) {
        return -1;
    }
    for (int i = 0; i < kMaxPending; ++i) {
        if (pending[i].used == 0) {
            std::memcpy(pending[i].path, path.c_str(), path.size() + 1);
            pending[i].used = 1;
            return i;
        }
    }
    return -1;
}

} // namespace

ReplacingFile::ReplacingFile(const std::string &target) : target_(target) {
    const SignalsHeld held;
    InstallHandlers();
    std::string created;
    const int fd = CreateFileBeside(target, created);
    if (fd < 0) {
        return;
    }
    const int slot = Register(created);
    if (slot < 0) {
        // More files at once than a run ever needs: refuse this one rather than leave it.
        close(fd);
        unlink(created.c_str());
        errno = EMFILE;
        return;
    }
    fd_ = fd;
    slot_ = slot;
    path_ = created;
}

ReplacingFile::~ReplacingFile() {
    Close();
    if (slot_ >= 0) {
        const SignalsHeld held;
        unlink(path_.c_str());
        pending[slot_].used = 0;
    }
}

int ReplacingFile::Close() {
    const int result = fd_ >= 0 ? CloseFile(fd_) : 0;
    fd_ = -1;
    return result;
}

int ReplacingFile::Commit(mode_t mode) {
    if (slot_ < 0) {
        errno = EBADF;
        return -1;
    }
    if (Close() != 0 || SyncFileAt(path_.c_str(), mode) != 0) {
        return -1;
    }
    const SignalsHeld held;
    const int renamed = RenameIntoPlace(path_.c_str(), target_.c_str());
    if (renamed < 0) {
        return -1;
    }
    pending[slot_].used = 0;
    slot_ = -1;
    return renamed;
}

void StopChildOnSignal(pid_t pid) { childToStop = pid; }

LockedTarget::~LockedTarget() {
    if (st_ != nullptr) {
        std::fclose(st_);
    }
}

LockResult LockedTarget::Hold(const std::string &path, double maxWaitSeconds) {
    // A few rounds, for a name that keeps being renamed over.
    for (int round = 0; round < 8 && st_ == nullptr && KindAt(path.c_str()) == kRegularFileAt;
         ++round) {
        OpenKind kind = kOpenFailed;
        const int fd = OpenRegularFile(path.c_str(), false, &kind);
        std::FILE *st = fd < 0 ? nullptr : fdopen(fd, "rb");
        if (st == nullptr) {
            if (fd >= 0) {
                CloseFile(fd);
            }
            return kLocked;
        }
        const LockResult locked = LockExclusive(st, maxWaitSeconds);
        if (locked == kLocked && NameLeadsTo(path.c_str(), st) != 0) {
            st_ = st;
            return kLocked;
        }
        std::fclose(st);
        if (locked == kBusy) {
            return kBusy;
        }
        if (locked == kLockError) {
            return kLocked;
        }
    }
    return kLocked;
}

} // namespace subs
