// The core test fixtures: temporary folders, files, fields, child processes.
#include "support/support.hpp"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "subs/bytes.hpp"

// Gives tests scratch directories, whole-file reads and writes, checked little-endian fields, and
// child processes. Run and RunIn go through Exec, which hands InChild a body that changes
// directory, sets variables and calls execv; InChild forks, redirects the child's descriptors and
// drains both output pipes. Start and Wait are a separate pair for a process that runs beside the
// test, without capture. Failed file access and a failed pipe or fork throw, while Start, Wait and
// BindSocket report failure as -1.
extern char **environ;

namespace testsupport {

TempDir::TempDir() {
    // mkdtemp overwrites the six X in place, so it needs a writable string, and path_ may be taken
    // only after the call.
    std::string tmpl = (std::filesystem::temp_directory_path() / "grimloft-test-XXXXXX").string();
    if (mkdtemp(tmpl.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    path_ = tmpl;
}

TempDir::~TempDir() {
    // The error_code overload reports a failed removal instead of throwing, which would end the
    // test program if it left a destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

Bytes ReadFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path);
    }
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string &path, const Bytes &bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char *>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + path);
    }
}

void WriteScript(const std::string &path, const std::string &text) {
    WriteFile(path, Bytes(text.begin(), text.end()));
    if (chmod(path.c_str(), 0755) != 0) {
        throw std::runtime_error("cannot make " + path + " runnable");
    }
}

namespace {

// Tests poke fields at offsets they compute; one past the end is a test's bug, so it throws.
void CheckField(const Bytes &b, std::size_t at, std::size_t width) {
    // Subtracting instead of adding at and width keeps a huge at from wrapping round. With 10
    // bytes, at 8 and width 4, only 2 bytes remain, so it throws.
    if (at > b.size() || width > b.size() - at) {
        throw std::out_of_range("field at " + std::to_string(at) + " outside " +
                                std::to_string(b.size()) + " bytes");
    }
}

} // namespace

void PutLE16(Bytes &b, std::size_t at, std::int16_t v) {
    CheckField(b, at, 2);
    subs::Store16(b, at, v);
}

void PutLE32(Bytes &b, std::size_t at, std::int32_t v) {
    CheckField(b, at, 4);
    subs::Store32(b, at, v);
}

std::int16_t GetLE16(const Bytes &b, std::size_t at) {
    CheckField(b, at, 2);
    return subs::Load16(b, at);
}

std::int32_t GetLE32(const Bytes &b, std::size_t at) {
    CheckField(b, at, 4);
    return subs::Load32(b, at);
}

std::string GetName8(const Bytes &b, std::size_t at) {
    // All eight bytes of the field must lie inside b, even when the name ends sooner.
    CheckField(b, at, subs::kNameSize);
    return subs::LoadName(b, at);
}

ProcessResult InChild(const std::function<int()> &body, const std::string &input) {
    int outp[2], errp[2];
    if (pipe(outp) != 0 || pipe(errp) != 0) {
        throw std::runtime_error("pipe failed");
    }
    std::fflush(nullptr); // nothing buffered may be written twice
    const pid_t pid = fork();
    if (pid < 0) {
        throw std::runtime_error("fork failed");
    }
    if (pid == 0) {
        const int in = open(input.empty() ? "/dev/null" : input.c_str(), O_RDONLY);
        dup2(in, 0);
        dup2(outp[1], 1);
        dup2(errp[1], 2);
        // Only 0 to 2 stay: a program that leaves a process behind (a server) must not keep
        // the parent reading the pipes for ever.
        for (const int fd : {in, outp[0], outp[1], errp[0], errp[1]}) {
            if (fd > 2) {
                close(fd);
            }
        }
        // body works on the child's copy of the test's memory, so variables it changes keep their
        // old values in the parent; only the output and the exit status come back.
        const int rc = body();
        std::fflush(nullptr);
        // _exit skips the exit handlers and static destructors of the copied test process, and
        // also the flushing of stdio, which is why fflush comes first.
        _exit(rc);
    }
    // While the parent held its own write ends, read could never report end of file.
    close(outp[1]);
    close(errp[1]);
    ProcessResult r;
    pollfd fds[2] = {{outp[0], POLLIN, 0}, {errp[0], POLLIN, 0}};
    std::string *sinks[2] = {&r.out, &r.err};
    int open_fds = 2;
    int status = 0;
    bool exited = false;
    // A descendant the child left behind (an X server a wrapper failed to stop) may hold the
    // pipes open for ever: once the child itself has ended, take what is there and stop.
    while (open_fds > 0) {
        // Checked on each pass without blocking. Once the child is reaped, exited prevents a
        // second wait on the same pid.
        if (!exited && waitpid(pid, &status, WNOHANG) == pid) {
            exited = true;
        }
        // The 100 ms limit brings the loop back to waitpid even when the pipes stay silent but
        // open. After the exit a limit of 0 takes only what is already buffered.
        const int ready = poll(fds, 2, exited ? 0 : 100);
        if (ready < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        if (ready == 0) {
            if (exited) {
                break;
            }
            continue;
        }
        for (int i = 0; i < 2; ++i) {
            // A pipe whose writers have all gone may report POLLHUP alone; the read then gives 0
            // and closes it. poll skips an entry whose fd is -1.
            if (fds[i].fd >= 0 && (fds[i].revents & (POLLIN | POLLHUP)) != 0) {
                char buf[4096];
                const ssize_t n = read(fds[i].fd, buf, sizeof buf);
                if (n > 0) {
                    sinks[i]->append(buf, static_cast<std::size_t>(n));
                } else {
                    close(fds[i].fd);
                    fds[i].fd = -1;
                    --open_fds;
                }
            }
        }
    }
    for (pollfd &f : fds) {
        if (f.fd >= 0) {
            close(f.fd);
        }
    }
    // A child can close both its outputs and run on, so the loop may end before it does; here the
    // wait blocks.
    if (!exited) {
        waitpid(pid, &status, 0);
    }
    // A child killed by signal 9 gives 137, as a shell reports it.
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return r;
}

namespace {

// The argument vector exec and spawn take: pointers into argv, ending in a null pointer.
std::vector<char *> ArgPointers(const std::vector<std::string> &argv) {
    std::vector<char *> args;
    for (const std::string &a : argv) {
        // The pointers borrow the strings of argv, which must stay alive and unchanged while the
        // result is in use.
        args.push_back(const_cast<char *>(a.c_str()));
    }
    args.push_back(nullptr);
    return args;
}

// A player's own defaults in GRIMLOFT would change what every grimloft under test does (and
// could start an engine): the tests run without them, and a case that wants some sets its own.
[[maybe_unused]] const bool kNoPlayerDefaults = unsetenv("GRIMLOFT") == 0;

// Runs argv in a child, in dir when one is given, with env added to the environment.
ProcessResult Exec(const std::string *dir, const std::vector<std::string> &argv,
                   const std::vector<std::pair<std::string, std::string>> &env) {
    return InChild([&] {
        // 126 marks a directory that could not be entered and 127 a program that could not be run,
        // though a program may also return these itself.
        if (dir != nullptr && chdir(dir->c_str()) != 0) {
            return 126;
        }
        for (const auto &[name, value] : env) {
            setenv(name.c_str(), value.c_str(), 1);
        }
        std::vector<char *> args = ArgPointers(argv);
        // execv does not search the PATH, so argv[0] must be a path to the file. It returns only
        // on failure.
        execv(args[0], args.data());
        return 127;
    });
}

} // namespace

ProcessResult Run(const std::vector<std::string> &argv,
                  const std::vector<std::pair<std::string, std::string>> &env) {
    return Exec(nullptr, argv, env);
}

int Start(const std::vector<std::string> &argv) {
    std::vector<char *> args = ArgPointers(argv);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns its error number, so rc is what tells whether pid was set.
    return rc == 0 ? pid : -1;
}

int Wait(int pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) {
        return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

int ExecArgv(const std::vector<std::string> &argv) {
    std::vector<char *> args = ArgPointers(argv);
    execv(args[0], args.data());
    return 127;
}

int BindSocket(const std::string &path) {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // The path needs room for its final NUL, so one that exactly fills sun_path is refused too.
    if (path.size() >= sizeof addr.sun_path) {
        return -1;
    }
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

ProcessResult RunIn(const std::string &dir, const std::vector<std::string> &argv,
                    const std::vector<std::pair<std::string, std::string>> &env) {
    return Exec(&dir, argv, env);
}

std::map<std::string, Bytes> Snapshot(const std::string &dir) {
    std::map<std::string, Bytes> files;
    for (const auto &e : std::filesystem::recursive_directory_iterator(dir)) {
        if (e.is_regular_file()) {
            // The map is ordered by relative path, so two snapshots compare with ==. Directories
            // and special files have no entry, so creating an empty folder goes unnoticed.
            files[std::filesystem::relative(e.path(), dir).string()] = ReadFile(e.path().string());
        }
    }
    return files;
}

} // namespace testsupport
