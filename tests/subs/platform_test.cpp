// Tests of the platform layer's file calls: what stands at a path, and replacing a file by
// writing a new one beside it and renaming it into place.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "subs/subs.hpp"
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
    const std::string real = fs::canonical(dir.path() / "file").string();
    const struct Case {
        const char *name;
        subs::PathKind kind;
        int sameAsFile;
        std::string target; // LinkTarget's answer
    } cases[] = {
        {"file", subs::kRegularFileAt, 1, dir.file("file")},
        {"other", subs::kRegularFileAt, 0, dir.file("other")},
        {"hard", subs::kRegularFileAt, 1, dir.file("hard")},
        {"link", subs::kRegularFileAt, 1, real},
        {"folder", subs::kOtherFileAt, 0, dir.file("folder")},
        {"dangling", subs::kNothingAt, 0, dir.file("dangling")},
        {"missing", subs::kNothingAt, 0, dir.file("missing")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.file(c.name);
        EXPECT_EQ(subs::KindAt(path.c_str()), c.kind);
        EXPECT_EQ(subs::IsSameFile(path.c_str(), dir.file("file").c_str()), c.sameAsFile);
        EXPECT_EQ(subs::LinkTarget(path), c.target);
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
    EXPECT_EQ(fs::path(temp).filename().string().rfind(".B.WAD.", 0), 0u) << temp;
    EXPECT_EQ(fs::path(temp).filename().string().size(), std::string(".B.WAD.XXXXXX").size());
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
    // A file that is not there yet gets what the umask leaves of read and write for all.
    const mode_t mask = umask(027);
    EXPECT_EQ(subs::ReplacementMode(dir.file("new").c_str()), 0640u);
    umask(mask);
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
    // Unset or empty means the system's folders.
    EXPECT_EQ(subs::FindOnPath(nullptr, "sh"), "/usr/bin/sh");
    EXPECT_EQ(subs::FindOnPath("", "sh"), "/usr/bin/sh");
    fs::current_path(here);
}

} // namespace
