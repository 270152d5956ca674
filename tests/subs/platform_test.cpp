// Tests of the platform layer's file calls: what stands at a path, and replacing a file by
// writing a new one beside it and renaming it into place.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "subs/platform.hpp"
#include "subs/replacing.hpp"
#include "support/support.hpp"

using namespace testsupport;
namespace fs = std::filesystem;

namespace {

TEST(PathChecks, TellKindIdentityAndLinkTarget) {
    TempDir dir;
    WriteFile(dir.file("file"), {1, 2, 3});
    WriteFile(dir.file("other"), {1, 2, 3});
    fs::create_directory(dir.path() / "folder");
    fs::create_hard_link(dir.file("file"), dir.file("hard"));
    fs::create_symlink("file", dir.file("link"));
    fs::create_symlink("missing", dir.file("dangling"));
    fs::create_symlink("loop2", dir.file("loop1"));
    fs::create_symlink("loop1", dir.file("loop2"));
    const std::string real = fs::canonical(dir.path() / "file").string();
    const struct Case {
        const char *name;
        subs::PathKind kind;
        int sameAsFile;
        std::string target; // LinkTarget's answer
        int linkError;      // and its result
    } cases[] = {
        {"file", subs::kRegularFileAt, 1, dir.file("file"), 0},
        {"other", subs::kRegularFileAt, 0, dir.file("other"), 0},
        {"hard", subs::kRegularFileAt, 1, dir.file("hard"), 0},
        {"link", subs::kRegularFileAt, 1, real, 0},
        {"folder", subs::kOtherFileAt, 0, dir.file("folder"), 0},
        {"dangling", subs::kNothingAt, 0, dir.file("dangling"), ENOENT},
        {"loop1", subs::kNothingAt, 0, dir.file("loop1"), ELOOP},
        {"missing", subs::kNothingAt, 0, dir.file("missing"), 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(c.name);
        EXPECT_EQ(subs::KindAt(path.c_str()), c.kind);
        EXPECT_EQ(subs::IsSameFile(path.c_str(), dir.file("file").c_str()), c.sameAsFile);
        std::string target;
        EXPECT_EQ(subs::LinkTarget(path, target), c.linkError);
        EXPECT_EQ(target, c.target);
        if (c.kind != subs::kOtherFileAt) { // a folder's size is the file system's
            EXPECT_EQ(subs::FileSizeAt(path.c_str()), c.kind == subs::kRegularFileAt ? 3 : -1);
        }
    }
    EXPECT_EQ(subs::KindAt("/dev/null"), subs::kOtherFileAt);
}

TEST(ReplacingAFile, WritesBesideItThenRenamesOverIt) {
    TempDir dir;
    const std::string target = dir.file("B.WAD");
    WriteFile(target, {'o', 'l', 'd'});
    ASSERT_EQ(chmod(target.c_str(), 0640), 0);
    const mode_t mode = subs::ReplacementMode(target.c_str());
    EXPECT_EQ(mode, 0640u);

    std::string temp;
    const int fd = subs::CreateFileBeside(target, temp);
    ASSERT_GE(fd, 0);
    // Hidden in the target's folder, so a stopped run never leaves a file under its name.
    EXPECT_EQ(fs::path(temp).parent_path(), dir.path());
    EXPECT_EQ(fs::path(temp).filename().string().rfind(".wad-new.", 0), 0u) << temp;
    EXPECT_EQ(fs::path(temp).filename().string().size(), std::string(".wad-new.XXXXXX").size());
    const Bytes bytes(100000, 7);
    ASSERT_EQ(subs::WriteDurably(fd, mode, bytes), 0);
    ASSERT_EQ(subs::CloseFile(fd), 0);
    EXPECT_EQ(ReadFile(target), (Bytes{'o', 'l', 'd'})) << "changed before the rename";

    ASSERT_EQ(subs::RenameIntoPlace(temp.c_str(), target.c_str()), 0);
    EXPECT_EQ(ReadFile(target), bytes);
    struct stat st {};
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_FALSE(fs::exists(temp));

    // Another program's file gets the mode too.
    WriteFile(dir.file("built"), {1});
    ASSERT_EQ(subs::SyncFileAt(dir.file("built").c_str(), 0604), 0);
    ASSERT_EQ(stat(dir.file("built").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0604u);
}

TEST(ReplacingAFile, FailuresSayWhyThroughErrno) {
    TempDir dir;
    std::string temp = "unchanged";
    errno = 0;
    EXPECT_EQ(subs::CreateFileBeside(dir.file("no/B.WAD"), temp), -1);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(temp, "unchanged");
    errno = 0;
    EXPECT_EQ(subs::RenameIntoPlace(dir.file("absent").c_str(), dir.file("B.WAD").c_str()), -1);
    EXPECT_EQ(errno, ENOENT);
    errno = 0;
    EXPECT_EQ(subs::SyncFileAt(dir.file("absent").c_str(), 0644), -1);
    EXPECT_EQ(errno, ENOENT);
    errno = 0;
    EXPECT_EQ(subs::WriteDurably(-1, 0644, Bytes{1}), -1);
    EXPECT_EQ(errno, EBADF);
    // A file that is not there yet gets what the umask leaves of read and write for all, but
    // always the owner's read and write.
    for (const auto &[mask, mode] :
         {std::pair<mode_t, mode_t>{027, 0640}, {0777, 0600}, {0266, 0600}, {0, 0666}}) {
        SCOPED_TRACE(mask);
        const mode_t old = umask(mask);
        EXPECT_EQ(subs::ReplacementMode(dir.file("new").c_str()), mode);
        umask(old);
    }
}

TEST(ReplacingFile, CommitReplacesTheTargetAndAnythingElseRemovesTheFile) {
    TempDir dir;
    const std::string target = dir.file("B.WAD");
    WriteFile(target, {'o', 'l', 'd'});
    std::string left;
    {
        subs::ReplacingFile file(target);
        ASSERT_TRUE(file.Ok());
        left = file.Path();
        ASSERT_EQ(subs::WriteDurably(file.Fd(), 0600, Bytes{'n', 'e', 'w'}), 0);
        EXPECT_TRUE(fs::exists(left));
    }
    EXPECT_FALSE(fs::exists(left)) << "an uncommitted file was left";
    EXPECT_EQ(ReadFile(target), (Bytes{'o', 'l', 'd'}));
    {
        subs::ReplacingFile file(target);
        ASSERT_TRUE(file.Ok());
        ASSERT_EQ(subs::WriteDurably(file.Fd(), 0600, Bytes{'n', 'e', 'w'}), 0);
        ASSERT_EQ(file.Commit(0640), 0);
    }
    EXPECT_EQ(ReadFile(target), (Bytes{'n', 'e', 'w'}));
    struct stat st {};
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
    // A target in a folder that is not there: no file, and errno says why.
    errno = 0;
    subs::ReplacingFile nowhere(dir.file("no/B.WAD"));
    EXPECT_FALSE(nowhere.Ok());
    EXPECT_EQ(errno, ENOENT);
}

TEST(ReplacingFile, AStoppingSignalRemovesTheFilesAndStopsTheProcess) {
    for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        SCOPED_TRACE(sig);
        TempDir dir;
        const std::string target = dir.file("B.WAD");
        WriteFile(target, {'o', 'l', 'd'});
        const ProcessResult r = InChild([&] {
            const rlimit noCore{0, 0};
            setrlimit(RLIMIT_CORE, &noCore);
            // As from a terminal: a shell without job control starts background jobs with
            // SIGINT and SIGQUIT ignored, and an ignored signal is left so.
            std::signal(sig, SIG_DFL);
            subs::ReplacingFile one(target), two(target);
            if (!one.Ok() || !two.Ok()) {
                return 1;
            }
            // A child that writes the file, as the node builder does, dies with the run.
            const pid_t child = fork();
            if (child == 0) {
                pause();
                _exit(0);
            }
            subs::StopChildOnSignal(child);
            std::printf("%s\n%s\n%d\n", one.Path().c_str(), two.Path().c_str(), child);
            std::fflush(stdout);
            raise(sig);
            return 2; // not reached: the signal stops the process
        });
        EXPECT_EQ(r.status, 128 + sig) << r.err;
        EXPECT_EQ(ReadFile(target), (Bytes{'o', 'l', 'd'}));
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1)
            << r.out;
        const std::string pid = r.out.substr(r.out.rfind('\n', r.out.size() - 2) + 1);
        EXPECT_NE(kill(std::stoi(pid), 0), 0) << "the child still runs";
    }
}

TEST(FindOnPath, FindsOnlyExecutableFilesAndNeverTheCurrentFolder) {
    TempDir dir;
    for (const char *sub : {"a", "b"}) {
        fs::create_directory(dir.path() / sub);
    }
    WriteFile(dir.file("a/tool"), {}); // not executable
    WriteFile(dir.file("b/tool"), {});
    chmod(dir.file("b/tool").c_str(), 0755);
    fs::create_directory(dir.path() / "a" / "dir");
    const std::string list = dir.file("a") + ":" + dir.file("b");
    EXPECT_EQ(subs::FindOnPath(list.c_str(), "tool"), dir.file("b") + "/tool");
    EXPECT_EQ(subs::FindOnPath(list.c_str(), "dir"), "");

    // A planted program in the current folder is found through no spelling of it.
    const fs::path here = fs::current_path();
    fs::current_path(dir.path() / "b");
    for (const char *pathList : {":", ".", "::.:", ""}) {
        SCOPED_TRACE(pathList);
        EXPECT_EQ(subs::FindOnPath(pathList, "tool"), "");
    }
    EXPECT_EQ(subs::FindOnPath(nullptr, "tool"), "");
    // Nor through a relative folder, which names a folder of wherever the run stands.
    fs::create_directory(dir.path() / "b" / "x");
    WriteFile(dir.file("b/x/tool"), {});
    chmod(dir.file("b/x/tool").c_str(), 0755);
    for (const char *pathList : {"./", "./.", "x", "../b", "./x", "x/", ":x:"}) {
        SCOPED_TRACE(pathList);
        EXPECT_EQ(subs::FindOnPath(pathList, "tool"), "");
        EXPECT_EQ(subs::SearchFolders(pathList), std::vector<std::string>{});
    }
    const std::string mixed = "x:" + dir.file("b") + ":.";
    EXPECT_EQ(subs::SearchFolders(mixed.c_str()), std::vector<std::string>{dir.file("b")});
    // Unset or empty means the system's folders.
    EXPECT_EQ(subs::FindOnPath(nullptr, "sh"), "/usr/bin/sh");
    EXPECT_EQ(subs::FindOnPath("", "sh"), "/usr/bin/sh");
    fs::current_path(here);
}

TEST(IsStartableProgram, OnlyAnElfOfThisMachineOrAScriptWithAnInterpreter) {
    TempDir dir;
    const Bytes own = ReadFile("/proc/self/exe");
    Bytes foreign = own, cut(own.begin(), own.begin() + 64);
    foreign[18] ^= 0x55; // another machine
    struct Case {
        const char *name;
        Bytes bytes;
        int startable;
    } cases[] = {
        {"elf", own, 1},
        {"script", Bytes{'#', '!', '/', 'b', 'i', 'n', '/', 's', 'h', '\n'}, 1},
        {"script-args", Bytes{'#', '!', ' ', '/', 'b', 'i', 'n', '/', 's', 'h', ' ', '-', 'e'}, 1},
        {"no-hashbang", Bytes{'e', 'x', 'i', 't', ' ', '0', '\n'}, 0},
        {"empty", {}, 0},
        {"relative-interpreter", Bytes{'#', '!', 's', 'h', '\n'}, 0},
        {"missing-interpreter", Bytes{'#', '!', '/', 'n', 'o', '/', 's', 'h', '\n'}, 0},
        {"other-machine", foreign, 0},
        {"cut-elf", cut, 0},
    };
    std::vector<Case> all(std::begin(cases), std::end(cases));
    // A 32-bit program of this machine's family, which its kernel runs too: an ELF header and
    // one program header.
    const int machine = own[18] | own[19] << 8;
    if (machine == 62 || machine == 183) {
        Bytes narrow(84, 0);
        std::copy_n(own.begin(), 4, narrow.begin());
        narrow[4] = 1; // 32-bit
        narrow[5] = 1; // little-endian
        narrow[6] = 1;
        PutLE16(narrow, 16, 2);                      // an executable
        PutLE16(narrow, 18, machine == 62 ? 3 : 40); // i386 or arm
        PutLE32(narrow, 28, 52);                     // program headers right after
        PutLE16(narrow, 42, 32);
        PutLE16(narrow, 44, 1);
        all.push_back({"narrow", narrow, 1});
        Bytes beyond = narrow;
        PutLE16(beyond, 44, 2); // a second program header past the end
        all.push_back({"narrow-cut", beyond, 0});
    }
    for (const Case &c : all) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(c.name);
        WriteFile(path, c.bytes);
        chmod(path.c_str(), 0755);
        std::string why;
        EXPECT_EQ(subs::IsStartableProgram(path.c_str(), &why), c.startable) << why;
        EXPECT_EQ(why.empty(), c.startable == 1) << why;
    }
    // Not executable at all.
    chmod(dir.file("elf").c_str(), 0644);
    EXPECT_EQ(subs::IsStartableProgram(dir.file("elf").c_str(), nullptr), 0);
}

TEST(IsTrustedFolder, OnlyFoldersNobodyElseMayWriteTo) {
    TempDir dir;
    fs::create_directories(dir.path() / "games" / "below");
    chmod(dir.file("games").c_str(), 0755);
    chmod(dir.file("games/below").c_str(), 0755);
    EXPECT_EQ(subs::IsTrustedFolder("/usr/games"), 1);
    EXPECT_EQ(subs::IsTrustedFolder(dir.file("games").c_str()), 1);
    EXPECT_EQ(subs::IsTrustedFolder(dir.file("nowhere").c_str()), 0);
    // The folder itself, or one above it without the sticky bit, open to others' writes.
    chmod(dir.file("games").c_str(), 0775);
    EXPECT_EQ(subs::IsTrustedFolder(dir.file("games").c_str()), 0);
    EXPECT_EQ(subs::IsTrustedFolder(dir.file("games/below").c_str()), 0);
    chmod(dir.file("games").c_str(), 01777);
    EXPECT_EQ(subs::IsTrustedFolder(dir.file("games/below").c_str()), 1);
    EXPECT_EQ(subs::IsTrustedFolder(dir.file("games").c_str()), 0);
    // Another user's folder (only root can make one here).
    chmod(dir.file("games").c_str(), 0755);
    if (geteuid() == 0) {
        ASSERT_EQ(chown(dir.file("games/below").c_str(), 12345, 12345), 0);
        EXPECT_EQ(subs::IsTrustedFolder(dir.file("games/below").c_str()), 0);
    }
}

TEST(ReplaceProcess, RunsTheProgramInThisProcessOrSaysWhyNot) {
    TempDir dir;
    WriteFile(dir.file("plain"), {});
    EXPECT_EQ(subs::IsProgramAt("/bin/sh"), 1);
    EXPECT_EQ(subs::IsProgramAt(dir.file("plain").c_str()), 0);
    EXPECT_EQ(subs::IsProgramAt(dir.path().c_str()), 0);
    // The program's status is the process's: nothing of the caller runs after it.
    const ProcessResult r = InChild([] {
        std::printf("before ");
        subs::ReplaceProcess({"/bin/sh", "-c", "echo in $0; exit 5", "sh"});
        std::printf("after\n");
        return 0;
    });
    EXPECT_EQ(r.status, 5);
    EXPECT_EQ(r.out, "before in sh\n");
    EXPECT_EQ(subs::ReplaceProcess({dir.file("plain")}), EACCES);
    EXPECT_EQ(subs::ReplaceProcess({dir.file("missing")}), ENOENT);
    EXPECT_EQ(subs::ReplaceProcess({}), EINVAL);
}

// Where the bytes read from a mapping go, so the reads are not left out.
volatile std::uint8_t seen = 0;

// A private mapping is the process's own: writes to it never reach the file, and a page the file
// no longer holds is caught as a bus error instead of ending the process, or ends it with a line
// and status 2 while the exit is asked for.
TEST(FileMapping, IsPrivateAndAPageCutFromTheFileIsCaught) {
    struct sigaction before {};
    ASSERT_EQ(sigaction(SIGBUS, nullptr, &before), 0);
    TempDir dir;
    const std::string path = dir.file("mapped");
    const long page = sysconf(_SC_PAGESIZE);
    Bytes bytes(static_cast<std::size_t>(3 * page), 7);
    WriteFile(path, bytes);
    std::FILE *st = std::fopen(path.c_str(), "rb");
    ASSERT_NE(st, nullptr);
    subs::FileMapping map;
    // Not on a page boundary: the mapping starts at the page before, at the byte asked for.
    ASSERT_EQ(subs::MapFilePrivate(st, static_cast<std::uint64_t>(page) + 5,
                                   static_cast<std::size_t>(page), &map),
              0);
    ASSERT_NE(map.at, nullptr);
    EXPECT_EQ(map.at[0], 7);
    map.at[0] = 9;
    EXPECT_EQ(map.at[0], 9);
    EXPECT_EQ(ReadFile(path), bytes);

    ASSERT_EQ(truncate(path.c_str(), 0), 0);
    // Both the written page and one never written are gone with the file's bytes.
    for (const std::uint8_t *at : {map.at, map.at + page - 1}) {
        EXPECT_EQ(subs::CatchBusErrors(
                      [](void *arg) { seen = **static_cast<const std::uint8_t **>(arg); }, &at),
                  -1);
    }
    struct sigaction now {};
    ASSERT_EQ(sigaction(SIGBUS, nullptr, &now), 0);
    EXPECT_EQ(now.sa_handler, before.sa_handler) << "the catcher stays behind";

    const ProcessResult r = InChild([&] {
        subs::ExitOnBusError("mapped: cut short");
        seen = map.at[1];
        return 0;
    });
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(": mapped: cut short\n"), std::string::npos) << r.err;
    subs::UnmapFile(&map);
    EXPECT_EQ(map.base, nullptr);
    std::fclose(st);
}

} // namespace
