// What mkgrimloft leaves when things go wrong around it: a node builder that fails, lies or is
// killed, a full disk, a stopping signal, a hostile IWAD, links that lead nowhere, a full
// standard output, any umask.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "mkgrimloft/mkgrimloft.hpp"
#include "subs/bytes.hpp"
#include "support/peers.hpp"
#include "support/support.hpp"
#include "support/texture_view.hpp"

using namespace testsupport;
namespace fs = std::filesystem;

namespace {

using Env = std::vector<std::pair<std::string, std::string>>;

// Runs argv in a child that setup has prepared (limits, signal dispositions, descriptors), with
// env added; only the standard streams pass to the program, so nothing it leaves running holds
// the test's pipes.
ProcessResult RunPrepared(const std::function<void()> &setup, const std::vector<std::string> &argv,
                          const Env &env = {}) {
    return InChild([&] {
        setup();
        for (const auto &[name, value] : env) {
            setenv(name.c_str(), value.c_str(), 1);
        }
        for (int fd = 3; fd < 256; ++fd) {
            fcntl(fd, F_SETFD, FD_CLOEXEC);
        }
        return ExecArgv(argv);
    });
}

// A node builder in a PATH folder of its own: a shell script with the given body, which gets
// mkgrimloft's arguments ("-q" "-R" "-o" OUTPUT INPUT).
Env FakeNodeBuilder(const TempDir &dir, const std::string &body) {
    fs::create_directory(dir.path() / "bin");
    const std::string script = dir.file("bin/zdbsp");
    const std::string text = "#!/bin/sh\nPATH=/usr/bin:/bin\n" + body + "\n";
    WriteScript(script, text);
    return {{"PATH", dir.file("bin")}};
}

// The names in a folder, hidden ones and links included.
std::set<std::string> Listing(const std::string &folder) {
    std::set<std::string> names;
    for (const auto &e : fs::directory_iterator(folder)) {
        names.insert(e.path().filename().string());
    }
    return names;
}

// A PATH that has the real zdbsp, which every board but a bare one needs.
Env Zdbsp() {
    const std::string zdbsp = FindPeer("zdbsp");
    return {{"PATH", zdbsp.empty() ? "/nonexistent" : fs::path(zdbsp).parent_path().string()}};
}

// Writes a board with the tiny IWAD's textures at path and deals it, so that its bytes differ
// from any board a later run writes; gives them.
Bytes DealtBoard(const TempDir &dir, const std::string &path) {
    WriteFile(dir.file("IWAD.WAD"), textureview::TinyIwad());
    const ProcessResult made =
        testsupport::Run({MKGRIMLOFT_BIN, "-iwad", dir.file("IWAD.WAD"), path}, Zdbsp());
    EXPECT_EQ(made.status, 0) << made.err;
    const ProcessResult dealt = testsupport::Run({GRIMLOFT_BIN, "7", path});
    EXPECT_EQ(dealt.status, 0) << dealt.err;
    return ReadFile(path);
}

TEST(MkgrimloftFailures, ANodeBuilderThatFailsLiesOrIsKilledNeverCostsTheOldBoard) {
    const std::string zdbsp = FindPeer("zdbsp");
    REQUIRE_PEER(zdbsp, "zdbsp (Debian package zdbsp)");
    // The real builder's output with the bytes of one of its node lumps (entry e) made 0xFF.
    const auto garbling = [&zdbsp](int e) {
        return "'" + zdbsp +
               "' \"$@\" || exit 1\nd=$(od -An -t u4 -j 8 -N 4 \"$4\")\no=$(od -An -t u4 " +
               "-j $((d + 16 * " + std::to_string(e) +
               ")) -N 4 \"$4\")\nl=$(od -An -t u4 -j $((d + 16 * " + std::to_string(e) +
               " + 4)) -N 4 \"$4\")\nhead -c $l /dev/zero | tr '\\000' '\\377' | dd " +
               "of=\"$4\" bs=1 seek=$((o)) conv=notrunc 2>/dev/null";
    };
    // The real builder's output with one byte of SECTORS (entry 8) lost, as a write that wrote
    // a byte short and said it wrote them all leaves it: the rest of the lump one byte early.
    const std::string shortWrite =
        "'" + zdbsp +
        "' \"$@\" || exit 1\nd=$(od -An -t u4 -j 8 -N 4 \"$4\")\no=$(od -An -t u4 -j $((d + 128)) "
        "-N 4 \"$4\")\nl=$(od -An -t u4 -j $((d + 132)) -N 4 \"$4\")\ndd if=\"$4\" bs=1 skip=$((o "
        "+ "
        "1)) count=$((l - 1)) 2>/dev/null | dd of=\"$4\" bs=1 seek=$((o)) conv=notrunc "
        "2>/dev/null";
    const struct Case {
        const char *what;
        std::string script;
        std::string why; // what the message says went wrong
    } cases[] = {
        {"fails", "echo 'Error: no room for the nodes'\nexit 1",
         "status 1: Error: no room for the nodes"},
        {"explains over two lines after its progress",
         "echo '----MAP01----'\necho '   0.010 seconds.'\necho 'Failed to write. Check that this "
         "directory is writable and'\necho 'that you have enough free disk space.'\nexit 20",
         "status 20: Failed to write. Check that this directory is writable and that you have "
         "enough free disk space.)"},
        {"is killed", "kill -KILL $$", "killed by signal 9"},
        {"writes nothing and exits 0", "exit 0", "it wrote no WAD"},
        {"writes half a WAD and exits 0", "head -c 4000 \"$5\" > \"$4\"",
         "its output is damaged, most likely by a full disk: directory runs past the end of the "
         "file"},
        {"claims 2^31 entries and exits 0",
         "cat \"$5\" > \"$4\"\nprintf '\\000\\000\\000\\200' | dd of=\"$4\" bs=1 seek=4 "
         "conv=notrunc 2>/dev/null",
         "its output is damaged, most likely by a full disk: directory runs past the end of the "
         "file: the header claims 2147483648 entries"},
        {"copies the board without nodes and exits 0", "cat \"$5\" > \"$4\"",
         "its output is damaged, most likely by a full disk: its SEGS lump is empty"},
        {"writes a byte of SECTORS short", shortWrite,
         "its output is damaged, most likely by a full disk: SECTORS is not as written"},
        {"garbles the segs it wrote", garbling(5),
         "its output is damaged, most likely by a full disk: its SEGS lump is garbled (seg 0)"},
        {"garbles the nodes it wrote", garbling(7),
         "its output is damaged, most likely by a full disk: its NODES lump is garbled (node 0)"},
    };
    for (const bool existing : {true, false}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.what) + (existing ? ", over a board" : ", a new file"));
            TempDir dir;
            const std::string path = dir.file("BOARD.WAD");
            if (existing) {
                DealtBoard(dir, path);
            } else {
                WriteFile(dir.file("IWAD.WAD"), textureview::TinyIwad());
            }
            const Env env = FakeNodeBuilder(dir, c.script);
            const auto before = Snapshot(dir.path().string());
            const ProcessResult r =
                testsupport::Run({MKGRIMLOFT_BIN, "-iwad", dir.file("IWAD.WAD"), path}, env);
            EXPECT_EQ(r.status, mkgrimloft::kExitNoNodes) << r.err;
            EXPECT_EQ(r.out, "");
            // The message names the program that ran, and what became of the file.
            const std::string head =
                "mkgrimloft: " + path + ": the node builder " + dir.file("bin/zdbsp") + " failed (";
            EXPECT_EQ(r.err.rfind(head + c.why, 0), 0u) << r.err;
            if (existing) {
                EXPECT_EQ(r.err.substr(r.err.size() - 29), "; the file is left as it was\n");
                EXPECT_EQ(Snapshot(dir.path().string()), before) << "the board or a file beside it";
            } else {
                // With nothing to lose, the board is written without nodes, and nothing else.
                EXPECT_NE(r.err.find("; the board is written without nodes\n"), std::string::npos);
                auto after = Snapshot(dir.path().string());
                ASSERT_EQ(after.count("BOARD.WAD"), 1u);
                EXPECT_EQ(
                    textureview::LumpData(textureview::Lumps(after["BOARD.WAD"]), "NODES").size(),
                    0u);
                after.erase("BOARD.WAD");
                EXPECT_EQ(after, before);
                EXPECT_EQ(testsupport::Run({GRIMLOFT_BIN, "4", path}).status, 0);
            }
        }
    }
}

TEST(MkgrimloftFailures, ARunKilledBeforeTheRenameLeavesTheOldFileWhole) {
    // The node builder runs after the new board is written beside the target and before it
    // replaces it; this one kills mkgrimloft right there, where no handler runs.
    for (const bool existing : {true, false}) {
        SCOPED_TRACE(existing ? "over a board" : "a new file");
        TempDir dir;
        const std::string path = dir.file("BOARD.WAD"), iwad = dir.file("IWAD.WAD");
        WriteFile(iwad, textureview::TinyIwad());
        Bytes before;
        if (existing) {
            before = DealtBoard(dir, path);
        }
        const ProcessResult r = testsupport::Run({MKGRIMLOFT_BIN, "-iwad", iwad, path},
                                                 FakeNodeBuilder(dir, "kill -KILL $PPID"));
        EXPECT_EQ(r.status, 128 + 9) << r.err;
        if (existing) {
            EXPECT_EQ(ReadFile(path), before);
        } else {
            EXPECT_FALSE(fs::exists(path));
        }
        // What the stopped run leaves is hidden beside the target, never under its name.
        for (const std::string &name : Listing(dir.path().string())) {
            if (name != "BOARD.WAD" && name != "IWAD.WAD" && name != "bin") {
                EXPECT_EQ(name.rfind(".wad-new.", 0), 0u) << name;
            }
        }
        // And the next run is not disturbed by it.
        const ProcessResult again =
            testsupport::Run({MKGRIMLOFT_BIN, "-iwad", iwad, path}, Zdbsp());
        EXPECT_EQ(again.status, 0) << again.err;
    }
}

TEST(MkgrimloftFailures, AFileSizeLimitAroundTheBoardsSizeNeverCostsTheOldBoard) {
    // zdbsp writes its header last and ignores a failed write; mkgrimloft must see through that.
    const std::string zdbsp = FindPeer("zdbsp");
    REQUIRE_PEER(zdbsp, "zdbsp (Debian package zdbsp)");
    TempDir dir;
    const Env env = {{"PATH", fs::path(zdbsp).parent_path().string()}};
    const std::string path = dir.file("BOARD.WAD"), iwad = dir.file("IWAD.WAD");
    WriteFile(iwad, textureview::TinyIwad());
    // The sizes of the board mkgrimloft writes (left without nodes by a builder that fails) and
    // of the one zdbsp makes of it.
    ASSERT_EQ(testsupport::Run({MKGRIMLOFT_BIN, "-iwad", iwad, dir.file("PLAIN.WAD")},
                               FakeNodeBuilder(dir, "exit 1"))
                  .status,
              mkgrimloft::kExitNoNodes);
    ASSERT_EQ(testsupport::Run({MKGRIMLOFT_BIN, "-iwad", iwad, dir.file("NODES.WAD")}, env).status,
              0);
    const Bytes withNodes = ReadFile(dir.file("NODES.WAD"));
    const auto plain = static_cast<rlim_t>(fs::file_size(dir.file("PLAIN.WAD")));
    const auto built = static_cast<rlim_t>(withNodes.size());
    fs::remove(dir.file("PLAIN.WAD"));
    fs::remove(dir.file("NODES.WAD"));
    ASSERT_GT(built, plain);
    // Limits through the whole run, over a board and where there is none: no signal ends it,
    // each limit is a write error with the usual line, and nothing is left beside the file.
    std::vector<rlim_t> limits = {
        1,           plain / 2, plain - 1, plain,        (plain + built) / 2, built - 4096,
        built - 100, built - 1, built,     built + 65536};
    for (rlim_t limit = 16 * 1024; limit < built; limit += 32 * 1024) {
        limits.push_back(limit);
    }
    for (const bool existing : {true, false}) {
        if (existing) {
            DealtBoard(dir, path);
        }
        for (const rlim_t limit : limits) {
            SCOPED_TRACE(std::to_string(limit) + (existing ? ", over a board" : ", a new file"));
            if (!existing) {
                fs::remove(path);
            }
            const auto before = Snapshot(dir.path().string());
            const ProcessResult r = RunPrepared(
                [limit] {
                    const rlimit size{limit, limit};
                    setrlimit(RLIMIT_FSIZE, &size);
                },
                {MKGRIMLOFT_BIN, "-iwad", iwad, path}, env);
            if (limit >= built) {
                EXPECT_EQ(r.status, 0) << r.err;
                EXPECT_EQ(ReadFile(path), withNodes);
                ASSERT_EQ(testsupport::Run({GRIMLOFT_BIN, "7", path}).status,
                          0); // the next one's old board
                continue;
            }
            // Its own write fails below the plain size, zdbsp's above it: either way the write
            // error, with what became of the file.
            EXPECT_EQ(r.status, 2) << r.err;
            EXPECT_EQ(r.err.rfind("mkgrimloft: " + path + ": cannot write: File too large", 0), 0u)
                << r.err;
            EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
            if (limit >= plain) {
                EXPECT_NE(
                    r.err.find(existing ? "; the file is left as it was" : "; nothing was written"),
                    std::string::npos)
                    << r.err;
            }
            EXPECT_EQ(Snapshot(dir.path().string()), before) << r.err;
        }
    }
}

TEST(MkgrimloftFailures, AStoppingSignalWhileTheNodeBuilderRunsLeavesTheOldBoardAndNoOtherFile) {
    for (const int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        SCOPED_TRACE(sig);
        TempDir dir, aside;
        const std::string path = dir.file("BOARD.WAD");
        DealtBoard(dir, path);
        // The builder stops mkgrimloft from its terminal, then keeps on running.
        const std::string pidFile = aside.file("pid");
        const Env env = FakeNodeBuilder(dir, "echo $$ > '" + pidFile + "'\nkill -" +
                                                 std::to_string(sig) + " $PPID\nexec sleep 30");
        const auto before = Snapshot(dir.path().string());
        const ProcessResult r = RunPrepared(
            [sig] {
                // As from a terminal, where the signal is not ignored; no core for SIGQUIT.
                signal(sig, SIG_DFL);
                const rlimit noCore{0, 0};
                setrlimit(RLIMIT_CORE, &noCore);
            },
            {MKGRIMLOFT_BIN, "-iwad", dir.file("IWAD.WAD"), path}, env);
        EXPECT_EQ(r.status, 128 + sig) << r.err;
        EXPECT_EQ(Snapshot(dir.path().string()), before);
        // The builder went with it.
        const Bytes pid = ReadFile(pidFile);
        ASSERT_FALSE(pid.empty());
        const int builder = std::stoi(std::string(pid.begin(), pid.end()));
        errno = 0;
        EXPECT_NE(kill(builder, 0), 0) << "the node builder still runs";
        EXPECT_EQ(errno, ESRCH);
        kill(builder, SIGKILL);
    }
}

TEST(MkgrimloftFailures, AnUnsetEmptyOrRelativePathNeverRunsAZdbspInTheCurrentFolder) {
    const bool systemZdbsp = fs::exists("/usr/bin/zdbsp") || fs::exists("/bin/zdbsp");
    const struct Case {
        const char *what;
        std::vector<std::string> prefix; // before the mkgrimloft command
        Env env;
        bool systemFolders; // searched in /usr/bin and /bin
    } cases[] = {
        {"unset", {"/usr/bin/env", "-u", "PATH"}, {}, true},
        {"empty", {}, {{"PATH", ""}}, true},
        {"dot", {}, {{"PATH", "."}}, false},
        {"empty entries", {}, {{"PATH", "::"}}, false},
        {"dot among folders", {}, {{"PATH", ".:/nonexistent"}}, false},
        // Every other relative spelling: each names a folder of wherever the run stands.
        {"dot slash", {}, {{"PATH", "./"}}, false},
        {"dot slash dot", {}, {{"PATH", "./."}}, false},
        {"a folder below", {}, {{"PATH", "x"}}, false},
        {"a folder below, slashed", {}, {{"PATH", "./x/:/nonexistent"}}, false},
        {"a folder above", {}, {{"PATH", "../HERE"}}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        WriteFile(dir.file("IWAD.WAD"), textureview::TinyIwad());
        const std::string planted = "#!/bin/sh\ntouch \"$(dirname \"$0\")/PLANTED-RAN\"\nexit 1\n";
        fs::create_directory(dir.path() / "x");
        for (const std::string &at : {dir.file("zdbsp"), dir.file("x/zdbsp")}) {
            WriteFile(at, Bytes(planted.begin(), planted.end()));
            chmod(at.c_str(), 0755);
        }
        Env env = c.env;
        for (auto &[name, value] : env) {
            if (value == "../HERE") {
                value = "../" + dir.path().filename().string();
            }
        }
        std::vector<std::string> argv = c.prefix;
        for (const std::string &word : {std::string(MKGRIMLOFT_BIN), std::string("-iwad"),
                                        std::string("IWAD.WAD"), std::string("B.WAD")}) {
            argv.push_back(word);
        }
        const ProcessResult r = RunIn(dir.path().string(), argv, env);
        EXPECT_FALSE(fs::exists(dir.file("PLANTED-RAN"))) << "the planted zdbsp ran";
        EXPECT_FALSE(fs::exists(dir.file("x/PLANTED-RAN"))) << "the planted zdbsp ran";
        // Without a zdbsp of its own folders' it refuses and writes nothing.
        const bool nodes = c.systemFolders && systemZdbsp;
        EXPECT_EQ(r.status, nodes ? 0 : mkgrimloft::kExitNoNodes) << r.err;
        EXPECT_EQ(r.out.find(", nodes built\n") != std::string::npos, nodes) << r.out;
        EXPECT_EQ(fs::exists(dir.file("B.WAD")), nodes);
        EXPECT_EQ(r.err.find("zdbsp is not on the PATH") == std::string::npos, nodes) << r.err;
    }
}

// An IWAD of about 400 KB whose TEXTURE1 lists one texture of 32,767 patches 20,000 times:
// copied once per listing, as a merge that trusts the offsets does, it would take gigabytes.
Bytes TextureBomb() {
    constexpr std::uint32_t kListings = 20000;
    constexpr std::uint16_t kPatches = 32767;
    Bytes texture1;
    subs::Append32(texture1, kListings);
    for (std::uint32_t i = 0; i < kListings; ++i) {
        subs::Append32(texture1, 4 + 4 * kListings);
    }
    subs::AppendName(texture1, "BOMB");
    subs::Append32(texture1, 0);
    subs::Append16(texture1, 64);
    subs::Append16(texture1, 128);
    subs::Append32(texture1, 0);
    subs::Append16(texture1, kPatches);
    for (std::uint16_t p = 0; p < kPatches; ++p) {
        for (const std::uint16_t field : {0, 0, 0, 1, 0}) { // x, y, patch 0, two unused
            subs::Append16(texture1, field);
        }
    }
    std::vector<TestLump> lumps;
    for (const auto &l : textureview::Lumps(textureview::TinyIwad())) {
        lumps.push_back({l.name, l.name == "TEXTURE1" ? texture1 : l.data});
    }
    return MakeWad(lumps, "IWAD");
}

TEST(MkgrimloftFailures, ATextureBombIsRefusedWithinASmallMemoryLimit) {
    TempDir dir;
    const std::string iwad = dir.file("BOMB.WAD"), path = dir.file("BOARD.WAD");
    WriteFile(iwad, TextureBomb());
    ASSERT_LT(fs::file_size(iwad), 512u * 1024);
    constexpr rlim_t kLimit = 64u << 20;
    Env env = Zdbsp();
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizer reserves terabytes of shadow up front, so it takes the limit itself.
    env.push_back({"ASAN_OPTIONS", "mmap_limit_mb=" + std::to_string(kLimit >> 20)});
    const std::function<void()> limit = [] {};
#else
    const std::function<void()> limit = [] {
        const rlimit space{kLimit, kLimit};
        setrlimit(RLIMIT_AS, &space);
    };
#endif
    const ProcessResult r = RunPrepared(limit, {MKGRIMLOFT_BIN, "-iwad", iwad, path}, env);
    EXPECT_EQ(r.status, mkgrimloft::kExitIwadUnusable) << r.err;
    EXPECT_EQ(r.err, "mkgrimloft: " + iwad +
                         ": TEXTURE1 is damaged: two of its textures share bytes (a record listed "
                         "twice, or records that overlap)\n");
    EXPECT_FALSE(fs::exists(path));
    // The same IWAD with each listing once is used within the limit.
    std::vector<TestLump> once;
    for (const auto &l : textureview::Lumps(ReadFile(iwad))) {
        Bytes data = l.data;
        if (l.name == "TEXTURE1") {
            PutLE32(data, 0, 1);
        }
        once.push_back({l.name, data});
    }
    WriteFile(iwad, MakeWad(once, "IWAD"));
    const ProcessResult ok = RunPrepared(limit, {MKGRIMLOFT_BIN, "-iwad", iwad, path}, env);
    EXPECT_EQ(ok.status, 0) << ok.err;
}

TEST(MkgrimloftFailures, LinksThatLeadNowhereAreRefusedAndLeftAsTheyAre) {
    const struct Case {
        const char *what;
        std::vector<std::pair<std::string, std::string>> links; // name, where it points
        std::string error;
    } cases[] = {
        {"a loop of two",
         {{"A.WAD", "B.WAD"}, {"B.WAD", "A.WAD"}},
         "is a symbolic link in a loop: following it never reaches a file; give the file itself"},
        {"a link to itself",
         {{"A.WAD", "A.WAD"}},
         "is a symbolic link in a loop: following it never reaches a file; give the file itself"},
        {"a dangling link",
         {{"A.WAD", "gone.wad"}},
         "is a dangling symbolic link: the file it points to does not exist; give another name or "
         "remove the link"},
        {"a link into a missing folder",
         {{"A.WAD", "gone/B.WAD"}},
         "is a dangling symbolic link: the file it points to does not exist; give another name or "
         "remove the link"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        for (const auto &[name, to] : c.links) {
            fs::create_symlink(to, dir.path() / name);
        }
        const auto listing = Listing(dir.path().string());
        const ProcessResult r = testsupport::Run({MKGRIMLOFT_BIN, "-bare", dir.file("A.WAD")});
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, "mkgrimloft: " + dir.file("A.WAD") + ": " + c.error + "\n");
        EXPECT_EQ(Listing(dir.path().string()), listing);
        for (const auto &[name, to] : c.links) {
            EXPECT_EQ(fs::read_symlink(dir.path() / name), to);
        }
    }
    // A chain of links to a board: the board is replaced, every link stays.
    TempDir dir;
    fs::create_directory(dir.path() / "boards");
    ASSERT_EQ(testsupport::Run({MKGRIMLOFT_BIN, "-bare", dir.file("boards/B.WAD")}).status, 0);
    const Bytes fresh = ReadFile(dir.file("boards/B.WAD"));
    ASSERT_EQ(testsupport::Run({GRIMLOFT_BIN, "9", dir.file("boards/B.WAD")}).status, 0);
    fs::create_symlink("boards/B.WAD", dir.path() / "ONE.WAD");
    fs::create_symlink("ONE.WAD", dir.path() / "TWO.WAD");
    const ProcessResult r = testsupport::Run({MKGRIMLOFT_BIN, "-bare", dir.file("TWO.WAD")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(fs::read_symlink(dir.path() / "TWO.WAD"), "ONE.WAD");
    EXPECT_EQ(fs::read_symlink(dir.path() / "ONE.WAD"), "boards/B.WAD");
    EXPECT_EQ(ReadFile(dir.file("boards/B.WAD")), fresh);
    EXPECT_EQ(Listing(dir.file("boards")), std::set<std::string>{"B.WAD"});
}

TEST(MkgrimloftFailures, ANewBoardKeepsTheOwnersReadAndWriteUnderAnyUmask) {
    const struct Case {
        mode_t umask, mode;
    } cases[] = {{0022, 0644}, {0002, 0664}, {0077, 0600}, {0277, 0600}, {0777, 0600}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.umask);
        TempDir dir;
        const std::string path = dir.file("B.WAD");
        const ProcessResult r =
            RunPrepared([mask = c.umask] { umask(mask); }, {MKGRIMLOFT_BIN, "-bare", path});
        ASSERT_EQ(r.status, 0) << r.err;
        struct stat st {};
        ASSERT_EQ(stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.mode);
        EXPECT_EQ(Listing(dir.path().string()), std::set<std::string>{"B.WAD"});
    }
}

TEST(MkgrimloftFailures, NodesAreBuiltUnderAnyUmaskAsAnOrdinaryUser) {
    // Root may open any file, whatever its mode: the run is an ordinary user's, in a folder of
    // its own, with a copy of the program it can reach.
    const std::string zdbsp = FindPeer("zdbsp");
    REQUIRE_PEER(zdbsp, "zdbsp (Debian package zdbsp)");
    const struct Case {
        mode_t umask, mode;
    } cases[] = {{0022, 0644}, {0222, 0644}, {0277, 0600}, {0777, 0600}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.umask);
        TempDir dir;
        const std::string path = dir.file("B.WAD"), iwad = dir.file("IWAD.WAD");
        const std::string program = dir.file("mkgrimloft");
        WriteFile(iwad, textureview::TinyIwad());
        WriteFile(program, ReadFile(MKGRIMLOFT_BIN));
        ASSERT_EQ(chmod(program.c_str(), 0755), 0);
        ASSERT_EQ(chmod(iwad.c_str(), 0644), 0);
        ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
        if (geteuid() == 0) {
            ASSERT_EQ(chown(dir.path().c_str(), 65534, 65534), 0);
        }
        const ProcessResult r = RunPrepared(
            [mask = c.umask] {
                if (geteuid() == 0 &&
                    (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) {
                    _exit(100);
                }
                umask(mask);
            },
            {program, "-iwad", iwad, path}, {{"PATH", fs::path(zdbsp).parent_path().string()}});
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find("nodes built"), std::string::npos) << r.out;
        struct stat st {};
        ASSERT_EQ(stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.mode);
        EXPECT_EQ(Listing(dir.path().string()),
                  (std::set<std::string>{"B.WAD", "IWAD.WAD", "mkgrimloft"}));
    }
}

TEST(MkgrimloftFailures, AStandardOutputThatCannotBeWrittenIsAnError) {
    TempDir dir;
    const auto toFull = [] {
        const int full = open("/dev/full", O_WRONLY);
        dup2(full, 1);
        close(full);
    };
    for (const std::vector<std::string> &args :
         {std::vector<std::string>{"-bare", dir.file("B.WAD")}, {"-h"}, {"-version"}}) {
        SCOPED_TRACE(args.front());
        std::vector<std::string> argv{MKGRIMLOFT_BIN};
        argv.insert(argv.end(), args.begin(), args.end());
        const ProcessResult r = RunPrepared(toFull, argv);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, "mkgrimloft: standard output: cannot write: No space left on device\n");
    }
}

TEST(MkgrimloftFailures, ANameAsLongAsTheFolderAllowsIsWrittenAndReplaced) {
    TempDir dir;
    const std::string name = std::string(251, 'b') + ".wad"; // 255 bytes, the most a name holds
    const std::string path = dir.file(name);
    for (const char *run : {"new", "replaced"}) {
        SCOPED_TRACE(run);
        const ProcessResult r = testsupport::Run({MKGRIMLOFT_BIN, "-bare", path});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(Listing(dir.path().string()), std::set<std::string>{name});
    }
}

} // namespace
