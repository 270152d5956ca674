// Tests of the file helpers: lengths, lines, path splits and status, writes and moves.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "support/support.hpp"
#include "survey/files.hpp"

using namespace testsupport;
namespace fs = std::filesystem;

namespace {

Bytes Pattern(std::size_t n) {
    Bytes b(n);
    for (std::size_t i = 0; i < n; ++i) {
        b[i] = static_cast<std::uint8_t>(i * 7 + 3);
    }
    return b;
}

// ---- filelen -------------------------------------------------------------------------------

TEST(Filelen, MeasuresAndKeepsThePosition) {
    TempDir tmp;
    WriteFile(tmp.file("empty"), {});
    WriteFile(tmp.file("500"), Pattern(500));
    std::FILE *e = std::fopen(tmp.file("empty").c_str(), "rb");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(subs::filelen(e), 0);
    std::fclose(e);

    std::FILE *f = std::fopen(tmp.file("500").c_str(), "rb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fseek(f, 10, SEEK_SET), 0);
    EXPECT_EQ(subs::filelen(f), 500);
    EXPECT_EQ(std::ftell(f), 10);
    EXPECT_EQ(std::fgetc(f), Pattern(500)[10]);
    std::fclose(f);
}

TEST(Filelen, RefusesWhatA32BitLengthCannotHold) {
    TempDir tmp;
    const std::string big = tmp.file("big");
    WriteFile(big, {});
    ASSERT_EQ(truncate(big.c_str(), off_t{3} << 30), 0); // sparse: no real 3 GiB written
    std::FILE *f = std::fopen(big.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(fseeko(f, off_t{5} << 29, SEEK_SET), 0);
    EXPECT_EQ(subs::filelen(f), -1);
    EXPECT_EQ(ftello(f), off_t{5} << 29);
    std::fclose(f);

    int p[2];
    ASSERT_EQ(pipe(p), 0);
    std::FILE *r = fdopen(p[0], "rb");
    EXPECT_EQ(subs::filelen(r), -1); // a pipe cannot seek
    std::fclose(r);
    close(p[1]);
}

// ---- GetString -----------------------------------------------------------------------------

TEST(GetString, ReadsLinesAndSplitsLongOnes) {
    TempDir tmp;
    const std::string input = tmp.file("in");
    const std::string text = std::string("abc\n") + std::string(300, 'x') + "\n\nlast";
    WriteFile(input, Bytes(text.begin(), text.end()));
    const ChildResult r = InChild(
        [] {
            char buf[256];
            for (int i = 0; i < 6; ++i) {
                std::strcpy(buf, "kept");
                subs::GetString(buf);
                std::printf("[%s]", buf);
            }
            return 0;
        },
        input);
    EXPECT_EQ(r.status, 0);
    // The 300 characters come back as 255 and 45, the empty line as empty, and at the end of
    // the input the buffer is left as it was.
    EXPECT_EQ(r.out, std::string("[abc][") + std::string(255, 'x') + "][" + std::string(45, 'x') +
                         "][][last][kept]");
}

// ---- GetFileData ---------------------------------------------------------------------------

TEST(GetFileData, SplitsPaths) {
    struct Case {
        const char *path, *drive, *directory, *basename, *extension;
    } cases[] = {
        {"C:/GAMES/DOOM.WAD", "C:", "\\GAMES\\", "DOOM", ".WAD"},
        {"README", "", "", "README", ""},
        {"c:\\doom\\wads\\e1.wad", "c:", "\\doom\\wads\\", "e1", ".wad"},
        {"C:NAME.TXT", "C:", "", "NAME", ".TXT"},
        {"1:NAME", "", "", "1:NAME", ""},
        {"..", "", "", "..", ""},
        {".profile", "", "", ".profile", ""},
        {"..x.y", "", "", "..x", ".y"},
        {"FILE.", "", "", "FILE", "."},
        {"x.tar.gz", "", "", "x.tar", ".gz"},
        {"a.d/b", "", "a.d\\", "b", ""},
        {"dir\\sub/", "", "dir\\sub\\", "", ""},
        {"/", "", "\\", "", ""},
        {"", "", "", "", ""},
        // Pieces too long for their fields keep their first characters.
        {"verylongbasename.extension", "", "", "verylongbas", ".ext"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        subs::FileData fd;
        std::memset(&fd, 'z', sizeof fd);
        EXPECT_EQ(subs::GetFileData(c.path, &fd), 0);
        EXPECT_STREQ(fd.drive, c.drive);
        EXPECT_STREQ(fd.directory, c.directory);
        EXPECT_STREQ(fd.basename, c.basename);
        EXPECT_STREQ(fd.extension, c.extension);
    }
    const std::string longDir = std::string("/") + std::string(100, 'd') + "/f";
    subs::FileData fd;
    subs::GetFileData(longDir.c_str(), &fd);
    EXPECT_EQ(std::string(fd.directory), std::string("\\").append(62, 'd'));
    EXPECT_STREQ(fd.basename, "f");
}

TEST(GetFileData, FillsTheStatus) {
    TempDir tmp;
    WriteFile(tmp.file("f.bin"), Pattern(123));
    subs::FileData fd;
    EXPECT_EQ(subs::GetFileData(tmp.file("f.bin").c_str(), &fd), 0);
    EXPECT_TRUE(S_ISREG(fd.status.st_mode));
    EXPECT_EQ(fd.status.st_size, 123);
    EXPECT_STREQ(fd.basename, "f");
    EXPECT_STREQ(fd.extension, ".bin");

    EXPECT_EQ(subs::GetFileData(tmp.path().c_str(), &fd), 0);
    EXPECT_TRUE(S_ISDIR(fd.status.st_mode));

    std::memset(&fd.status, 0x5a, sizeof fd.status);
    EXPECT_EQ(subs::GetFileData(tmp.file("missing.txt").c_str(), &fd), 0);
    EXPECT_EQ(fd.status.st_mode, 0u);
    EXPECT_EQ(fd.status.st_size, 0);
    EXPECT_STREQ(fd.basename, "missing");
}

// ---- GetDEMO1Version -----------------------------------------------------------------------

class Demo1Test : public ::testing::Test {
protected:
    TempDir tmp;

    void Wad(const std::string &file, const std::vector<TestLump> &lumps) {
        WriteFile(tmp.file(file), MakeWad(lumps));
    }
    // The version and the name as GetDEMO1Version left it, after its own messages:
    // "<messages>=<version> <name>".
    std::string Query(const std::string &name) {
        const std::string dir = tmp.path().string();
        const ChildResult r = InChild([&] {
            if (chdir(dir.c_str()) != 0) {
                return 3;
            }
            char buf[300];
            std::strcpy(buf, name.c_str());
            const int v = subs::GetDEMO1Version(buf);
            std::printf("=%d %s", v, buf);
            return 0;
        });
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        return r.out;
    }
};

TEST_F(Demo1Test, VersionFromTheFirstDemoByte) {
    struct Case {
        int byte, version;
    } cases[] = {{109, 9}, {106, 6}, {107, 7}, {108, 8}, {105, 0}, {110, 0}, {4, 0}, {255, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.byte);
        Wad("DOOM2.WAD", {{"MAP01", {}},
                          {"DEMO1", {static_cast<std::uint8_t>(c.byte), 2, 0, 0}},
                          {"DEMO2", {109}}});
        EXPECT_EQ(Query("DOOM2"),
                  std::string("=").append(std::to_string(c.version)).append(" DOOM2.WAD"));
    }
}

// The file asked about is the one named, as the tools name a WAD: only a bare name gets .WAD.
TEST_F(Demo1Test, NameIsUsedAsTypedAndOnlyABareOneGetsTheExtension) {
    std::filesystem::create_directory(tmp.path() / "a.b");
    std::filesystem::create_directory(tmp.path() / "dir");
    struct File {
        const char *name;
        int version;
    } files[] = {{"x", 9},    {"x.WAD", 6}, {"x.wad", 7},     {"x.Wad", 8},
                 {"x.v2", 9}, {"x.bak", 6}, {"a.b/x.WAD", 8}, {"y.wad", 7}};
    for (const File &f : files) {
        Wad(f.name, {{"DEMO1", {static_cast<std::uint8_t>(100 + f.version)}}});
    }
    struct Case {
        const char *typed, *result;
    } cases[] = {
        {"x", "=6 x.WAD"},
        {"x.wad", "=7 x.wad"},
        {"x.Wad", "=8 x.Wad"},
        {"x.v2", "=9 x.v2"},
        {"x.bak", "=6 x.bak"},
        {"./a.b/x", "=8 ./a.b/x.WAD"}, // a dot in a folder's name is no extension
        {"dir/", "Version identifier wad: dir/ not found\n=0 dir/"},
        {"Y.WAD", "Version identifier wad: Y.WAD not found\n=0 Y.WAD"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(Query(c.typed), c.result);
    }
}

TEST_F(Demo1Test, LumpLookupFollowsTheDirectoryRule) {
    // DEMO10 is not DEMO1; a lower-case name is upper-cased on reading; the first one wins.
    Wad("A.WAD", {{"DEMO10", {109}}, {"demo1", {107}}, {"DEMO1", {108}}});
    EXPECT_EQ(Query("A"), "=7 A.WAD");
}

TEST_F(Demo1Test, MissingFileOrLump) {
    EXPECT_EQ(Query("NOPE"), "Version identifier wad: NOPE.WAD not found\n=0 NOPE.WAD");
    Wad("B.WAD", {{"DEMO10", {109}}, {"DEMO2", {109}}, {"DEMO", {109}}});
    EXPECT_EQ(Query("B.WAD"), "Version identifier wad: B.WAD does not contain a DEMO1\n=0 B.WAD");
    // Too short for a header: no directory, so no DEMO1.
    WriteFile(tmp.file("C.WAD"), {'P', 'W', 'A', 'D', 1});
    EXPECT_EQ(Query("C"), "Version identifier wad: C.WAD does not contain a DEMO1\n=0 C.WAD");
}

TEST_F(Demo1Test, ALumpWithoutItsByteHasNoVersion) {
    // An empty DEMO1 whose offset is where the next lump's 109 stands.
    Wad("E.WAD", {{"DEMO1", {}}, {"DEMO2", {109}}});
    EXPECT_EQ(Query("E"), "=0 E.WAD");
    // A DEMO1 that claims to lie past the end of the file.
    Bytes wad = MakeWad({{"DEMO1", {109}}});
    PutLE32(wad, 12 + 1, 100000); // the one entry's offset
    WriteFile(tmp.file("F.WAD"), wad);
    EXPECT_EQ(Query("F"), "=0 F.WAD");
}

// ---- Exists --------------------------------------------------------------------------------

TEST(Exists, TellsWhetherAFileOpens) {
    TempDir tmp;
    WriteFile(tmp.file("here"), {});
    EXPECT_EQ(subs::Exists(tmp.file("here").c_str()), 1);
    EXPECT_EQ(subs::Exists(tmp.file("gone").c_str()), 0);
    EXPECT_EQ(subs::Exists(tmp.file("gone/here").c_str()), 0);
}

// ---- SafeWrite -----------------------------------------------------------------------------

TEST(SafeWrite, WritesAndReportsShortWrites) {
    TempDir tmp;
    const std::string path = tmp.file("out");
    std::FILE *f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    const std::uint8_t data[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    EXPECT_EQ(subs::SafeWrite(data, 4, 3, f), 3u);
    EXPECT_EQ(subs::SafeWrite(data, 4, 0, f), 0u); // nothing asked, nothing written
    // Elements of no size: nothing is written and no error is raised, a short write.
    EXPECT_EQ(subs::SafeWrite(data, 0, 5, f), 0u);
    std::fclose(f);
    EXPECT_EQ(ReadFile(path), Bytes(data, data + 12));
}

TEST(SafeWrite, AnOldErrorIndicationIsCleared) {
    TempDir tmp;
    const std::string path = tmp.file("out");
    const ChildResult r = InChild([&] {
        std::FILE *f = std::fopen(path.c_str(), "wb");
        std::fgetc(f); // reading a stream opened for writing sets its error indication
        if (std::ferror(f) == 0) {
            return 3;
        }
        const char x = 'x';
        return static_cast<int>(subs::SafeWrite(&x, 0, 5, f)) + 10;
    });
    EXPECT_EQ(r.status, 10);
    EXPECT_EQ(r.err, "");
}

TEST(SafeWrite, AStreamErrorEndsTheRunWithStatus2) {
    const ChildResult r = InChild([] {
        std::FILE *f = std::fopen("/dev/full", "wb");
        if (f == nullptr) {
            return 3;
        }
        static const std::uint8_t block[100000] = {};
        std::printf("before\n"); // flushed on the way out: a normal exit
        subs::SafeWrite(block, 1, sizeof block, f);
        return 4;
    });
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "I/O error during merge write: No space left on device\n");
    EXPECT_EQ(r.out, "before\n");
}

// ---- MoveFile ------------------------------------------------------------------------------

class MoveFileTest : public ::testing::Test {
protected:
    TempDir tmp;
    const Bytes data = Pattern(200000); // more than one copy block
    std::string src = tmp.file("x.txt");
    // Times with nanoseconds, far from now, so a copy that does not carry them shows.
    const timespec atime{1000000000, 123456789};
    const timespec mtime{1200000000, 987654321};

    void SetUp() override {
        WriteFile(src, data);
        const timespec times[2] = {atime, mtime};
        ASSERT_EQ(utimensat(AT_FDCWD, src.c_str(), times, 0), 0);
    }

    // Checked before the file is read, since reading it may move its access time.
    void ExpectTimes(const std::string &path, bool access = true) const {
        struct stat st;
        ASSERT_EQ(stat(path.c_str(), &st), 0) << path;
        if (access) {
            EXPECT_EQ(st.st_atim.tv_sec, atime.tv_sec);
            EXPECT_EQ(st.st_atim.tv_nsec, atime.tv_nsec);
        }
        EXPECT_EQ(st.st_mtim.tv_sec, mtime.tv_sec);
        EXPECT_EQ(st.st_mtim.tv_nsec, mtime.tv_nsec);
    }
};

TEST_F(MoveFileTest, CopyKeepsTheSourceAndCarriesTheTimes) {
    const std::string dst = tmp.file("y.txt");
    WriteFile(dst, Pattern(300000)); // an existing, longer target is replaced
    EXPECT_EQ(subs::MoveFile(src.c_str(), dst.c_str(), 0), 0);
    ExpectTimes(dst);
    EXPECT_EQ(ReadFile(dst), data);
    EXPECT_EQ(ReadFile(src), data);
}

TEST_F(MoveFileTest, MoveDeletesTheSource) {
    const std::string dst = tmp.file("moved.bin");
    EXPECT_EQ(subs::MoveFile(src.c_str(), dst.c_str(), 1), 0);
    ExpectTimes(dst);
    EXPECT_EQ(ReadFile(dst), data);
    EXPECT_FALSE(fs::exists(src));
}

TEST_F(MoveFileTest, IntoADirectoryTheFileKeepsItsName) {
    fs::create_directory(tmp.file("out"));
    EXPECT_EQ(subs::MoveFile(src.c_str(), tmp.file("out").c_str(), 0), 0);
    ExpectTimes(tmp.file("out/x.txt"));
    EXPECT_EQ(ReadFile(tmp.file("out/x.txt")), data);
    // With its separator given, and a name longer than a DOS name.
    const std::string longName = tmp.file("a_rather_long_name.data");
    WriteFile(longName, {1, 2, 3});
    EXPECT_EQ(subs::MoveFile(longName.c_str(), (tmp.file("out") + "/").c_str(), 1), 0);
    EXPECT_EQ(ReadFile(tmp.file("out/a_rather_long_name.data")), Bytes({1, 2, 3}));
    EXPECT_FALSE(fs::exists(longName));
    int entries = 0;
    for ([[maybe_unused]] const auto &e : fs::directory_iterator(tmp.file("out"))) {
        ++entries;
    }
    EXPECT_EQ(entries, 2);
}

TEST_F(MoveFileTest, MissingOrDirectorySource) {
    EXPECT_EQ(subs::MoveFile(tmp.file("none").c_str(), tmp.file("y").c_str(), 1), -1);
    fs::create_directory(tmp.file("d"));
    EXPECT_EQ(subs::MoveFile(tmp.file("d").c_str(), tmp.file("y").c_str(), 1), -3);
    EXPECT_TRUE(fs::is_directory(tmp.file("d")));
    EXPECT_FALSE(fs::exists(tmp.file("y")));
}

TEST_F(MoveFileTest, UnwritableTarget) {
    EXPECT_EQ(subs::MoveFile(src.c_str(), tmp.file("no/such/dir").c_str(), 1), -2);
    EXPECT_EQ(ReadFile(src), data);
}

TEST_F(MoveFileTest, PathsThatDoNotFitAreRefusedNotCut) {
    // A source reachable only by a path longer than 255 characters.
    const std::string deep = tmp.file(std::string(120, 'd') + "/" + std::string(120, 'e'));
    fs::create_directories(deep);
    const std::string longSrc = deep + "/file";
    WriteFile(longSrc, {7});
    ASSERT_GT(longSrc.size(), 255u);
    EXPECT_EQ(subs::MoveFile(longSrc.c_str(), tmp.file("y").c_str(), 1), -1);
    EXPECT_TRUE(fs::exists(longSrc));
    EXPECT_FALSE(fs::exists(tmp.file("y")));

    EXPECT_EQ(subs::MoveFile(src.c_str(), (deep + "/target").c_str(), 1), -2);
    EXPECT_FALSE(fs::exists(deep + "/target"));
    // The directory fits, the file's name in it would not.
    const std::string dir = tmp.file(std::string(250 - tmp.path().string().size(), 'f'));
    fs::create_directory(dir);
    ASSERT_LE(dir.size(), 255u);
    EXPECT_EQ(subs::MoveFile(src.c_str(), dir.c_str(), 1), -2);
    EXPECT_TRUE(fs::is_empty(dir));
    EXPECT_EQ(ReadFile(src), data);
}

TEST_F(MoveFileTest, TheSameFileUnderTwoSpellingsIsLeftAlone) {
    fs::create_directory(tmp.file("sub"));
    fs::create_symlink(src, tmp.file("link"));
    ASSERT_EQ(link(src.c_str(), tmp.file("hard").c_str()), 0);
    const std::string spellings[] = {
        src,
        tmp.file("./sub/../X.TXT"), // letter case does not count
        tmp.path().string(),        // into its own directory
        tmp.path().string() + "/",
        tmp.file("link"),
        tmp.file("hard"), // another name of the same file
    };
    for (const std::string &s : spellings) {
        SCOPED_TRACE(s);
        EXPECT_EQ(subs::MoveFile(src.c_str(), s.c_str(), 1), -4);
        ExpectTimes(src, false);
        EXPECT_EQ(ReadFile(src), data);
    }
    // Relative to the working directory, as a user would give them.
    const std::string dir = tmp.path().string();
    const ChildResult r = InChild(
        [&] { return chdir(dir.c_str()) == 0 ? -subs::MoveFile("x.txt", "./X.TXT", 1) : 99; });
    EXPECT_EQ(r.status, 4);
    EXPECT_EQ(ReadFile(src), data);
}

TEST_F(MoveFileTest, AWriteErrorKeepsTheSource) {
    const int result = subs::MoveFile(src.c_str(), "/dev/full", 1);
    EXPECT_GT(result, 0);
    ExpectTimes(src, false);
    EXPECT_EQ(ReadFile(src), data);
}

TEST_F(MoveFileTest, AReadErrorGivesAPositiveResult) {
    // Reading this file's first bytes fails: address 0 is not mapped.
    const std::string dst = tmp.file("partial");
    const int result = subs::MoveFile("/proc/self/mem", dst.c_str(), 0);
    EXPECT_GT(result, 0);
    EXPECT_NE(result, subs::MoveFile(src.c_str(), "/dev/full", 0)); // told apart from a write
    EXPECT_TRUE(fs::exists(dst)); // what was copied before the error stays
}

} // namespace
