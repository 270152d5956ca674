// Tests of the one WAD opener: the directory it reads, mapped or not, and each way a file fails.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "subs/names.hpp"
#include "subs/options.hpp"
#include "support/support.hpp"
#include "wdir/directory.hpp"
#include "wdir/records.hpp"
#include "wdir/wadfile.hpp"

using namespace testsupport;

namespace {

// A WAD of count empty lumps whose names need the normalising a read does: lower case, and
// bytes after the first NUL; with stored, every name is already as a read stores it. lead puts
// that many bytes before the directory.
Bytes ManyEntries(std::size_t count, std::size_t lead = 0, bool stored = false) {
    Bytes wad(12 + lead, 0);
    std::memcpy(wad.data(), "PWAD", 4);
    PutLE32(wad, 4, static_cast<std::int32_t>(count));
    PutLE32(wad, 8, static_cast<std::int32_t>(12 + lead));
    for (std::size_t i = 0; i < count; ++i) {
        std::uint8_t entry[16] = {};
        entry[0] = static_cast<std::uint8_t>(i);
        entry[4] = static_cast<std::uint8_t>(i >> 8);
        // Most names are already stored as read; every 1000th is not.
        const bool odd = !stored && i % 1000 == 7;
        const std::string name = odd ? "lump" : "L" + std::to_string(i % 1000000);
        std::memcpy(entry + 8, name.data(), name.size());
        if (odd) {
            entry[13] = 'z'; // after the NUL: dropped
        }
        wad.insert(wad.end(), entry, entry + 16);
    }
    return wad;
}

// The directory as ReadDir gives it from an ordinary stream.
std::vector<wdir::DirEntry> ReadThroughStream(const std::string &path) {
    std::FILE *st = std::fopen(path.c_str(), "rb");
    EXPECT_NE(st, nullptr);
    wdir::WadHeader hdr{};
    EXPECT_EQ(wdir::ReadHeader(st, &hdr), 0);
    wdir::OwnedDir dir;
    wdir::ReadDir(&hdr, dir.Record(), st);
    std::fclose(st);
    const wdir::DirView entries(dir);
    return {entries.begin(), entries.end()};
}

void ExpectSameEntries(const wdir::WadDir &got, const std::vector<wdir::DirEntry> &want) {
    ASSERT_EQ(static_cast<std::size_t>(got.nentries), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        ASSERT_EQ(std::memcmp(&got.dirp[i], &want[i], sizeof want[i]), 0) << "entry " << i;
    }
}

TEST(WadFile, ReadsLargeAndSmallDirectoriesAsReadDirDoes) {
    TempDir tmp;
    // Large enough to be mapped, at an aligned and at an unaligned offset, with every name
    // already stored (kept in the mapping) or some not (decoded out of it), and a board's size.
    struct Case {
        std::size_t count, lead;
        bool stored;
    };
    for (const Case c : {Case{40000, 0, false}, Case{40000, 3, false}, Case{40000, 0, true},
                         Case{300, 0, false}}) {
        const std::size_t count = c.count;
        SCOPED_TRACE(std::to_string(count) + " entries after " + std::to_string(c.lead) +
                     (c.stored ? ", names stored" : ""));
        const std::string path = tmp.file("many.wad");
        const Bytes bytes = ManyEntries(count, c.lead, c.stored);
        WriteFile(path, bytes);
        const std::vector<wdir::DirEntry> want = ReadThroughStream(path);
        ASSERT_EQ(want.size(), count);
        ASSERT_STREQ(subs::Str8(want[7].name), c.stored ? "L7" : "LUMP");
        {
            wdir::WadFile file;
            const subs::Problem p = file.Open(path, wdir::OpenMode::kRead);
            ASSERT_EQ(p.status, 0) << p.text;
            EXPECT_EQ(file.Header().numentries, count);
            ExpectSameEntries(*file.Dir().Record(), want);
            // What is taken is an ordinary directory: it grows and is freed as any other.
            wdir::OwnedDir taken(file.TakeDir());
            EXPECT_EQ(file.Dir().Size(), 0);
            ExpectSameEntries(*taken.Record(), want);
            EXPECT_EQ(taken.Record()->maxentries % 256, 0);
            wdir::AddDirEntry(taken.Record(), 1, 2, "extra");
            const wdir::DirView grown(taken);
            EXPECT_STREQ(subs::Str8(grown[static_cast<int>(count)].name), "EXTRA");
            EXPECT_EQ(std::memcmp(&grown[0], &want[0], sizeof want[0]), 0);
        }
        // Normalising the names in place never reaches the file.
        EXPECT_EQ(ReadFile(path), bytes);
    }
}

// Another program that cuts the file short while a directory read in place from its mapping is
// in use takes the entries with it: the run ends with a line and a file error, not a crash. A
// directory whose names had to be decoded is the run's own and is read on.
TEST(WadFile, AFileCutShortUnderAMappedDirectoryEndsTheRunWithALine) {
    TempDir tmp;
    const std::string path = tmp.file("many.wad");
    for (const bool stored : {true, false}) {
        SCOPED_TRACE(stored ? "names stored" : "names decoded");
        WriteFile(path, ManyEntries(40000, 0, stored));
        const ProcessResult r = InChild([&] {
            wdir::WadFile file;
            if (file.Open(path, wdir::OpenMode::kRead).status != 0 ||
                truncate(path.c_str(), 12) != 0) {
                return 100;
            }
            long long sum = 0;
            for (const wdir::DirEntry &e : file.Dir()) {
                sum += e.offset;
            }
            std::printf("%lld", sum);
            return 0;
        });
        if (stored) {
            EXPECT_EQ(r.status, 2) << r.out;
            EXPECT_NE(r.err.find(": " + path +
                                 ": the file was cut short while it was read (another program "
                                 "is writing it); nothing was written\n"),
                      std::string::npos)
                << r.err;
        } else {
            // Entry i's offset is i % 256.
            long long want = 0;
            for (long long i = 0; i < 40000; ++i) {
                want += i % 256;
            }
            EXPECT_EQ(r.status, 0) << r.err;
            EXPECT_EQ(r.out, std::to_string(want));
        }
    }
}

struct FailCase {
    std::string what;
    std::string path;
    wdir::OpenFailure failure;
    int status;
    std::string text; // the problem's text after "PATH: "
};

void ExpectFailures(const std::vector<FailCase> &cases, wdir::OpenMode mode) {
    for (const FailCase &c : cases) {
        SCOPED_TRACE(c.what);
        // In a child with an alarm: an open that waits on a FIFO fails the test, never hangs it.
        const ProcessResult r = InChild([&] {
            alarm(5);
            wdir::WadFile file;
            const subs::Problem p = file.Open(c.path, mode);
            std::printf("%d %d %s", static_cast<int>(file.Failure()), p.status, p.text.c_str());
            return 0;
        });
        ASSERT_EQ(r.status, 0) << "the open did not return";
        EXPECT_EQ(r.out, std::to_string(static_cast<int>(c.failure)) + " " +
                             std::to_string(c.status) + " " + c.path + ": " + c.text);
        if (mode != wdir::OpenMode::kRead) {
            continue;
        }
        // Left in the file, a directory fails the same ways, with the same words.
        const ProcessResult blocks = InChild([&] {
            alarm(5);
            wdir::WadFile file;
            const subs::Problem p = file.OpenForBlocks(c.path);
            std::printf("%d %d %s", static_cast<int>(file.Failure()), p.status, p.text.c_str());
            return 0;
        });
        EXPECT_EQ(blocks.out, r.out);
    }
}

TEST(WadFile, GivesOneProblemForEachWayAFileFails) {
    TempDir tmp;
    const std::string fifo = tmp.file("fifo.wad");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string sock = tmp.file("sock.wad");
    const int sfd = BindSocket(sock);
    ASSERT_GE(sfd, 0);

    WriteFile(tmp.file("short.wad"), {'P', 'W', 'A', 'D', 1});
    WriteFile(tmp.file("gif.wad"), Bytes{'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 1, 0, 0, 0});
    Bytes cut = MakeWad({{"A", {}}, {"B", {}}, {"C", {}}});
    cut.resize(cut.size() - 20);
    WriteFile(tmp.file("cut.wad"), cut);
    // Claims that are negative as signed counts: bounded by the file before anything is made.
    const auto claim = [&](const char *name, std::uint32_t count) {
        Bytes wad = MakeWad({{"A", {}}, {"B", {}}});
        PutLE32(wad, 4, static_cast<std::int32_t>(count));
        WriteFile(tmp.file(name), wad);
    };
    claim("claim31.wad", 0x80000000u);
    claim("claim32.wad", 0xFFFFFFFFu);
    const auto past = [](const char *claims) {
        return std::string("directory runs past the end of the file: the header claims ") + claims +
               " entries at offset 12, the file of 44 bytes holds 2 of them";
    };
    using F = wdir::OpenFailure;
    const std::vector<FailCase> cases = {
        {"missing", tmp.file("none.wad"), F::kOpen, 2, "cannot open: No such file or directory"},
        {"folder", tmp.path().string(), F::kNotRegular, 2, "is a directory, not a WAD file"},
        {"FIFO", fifo, F::kNotRegular, 2, "is a FIFO, not a WAD file"},
        {"socket", sock, F::kNotRegular, 2, "is a socket, not a WAD file"},
        {"device", "/dev/zero", F::kNotRegular, 2, "is a character device, not a WAD file"},
        {"short", tmp.file("short.wad"), F::kDamaged, 3,
         "is too short for a WAD header (5 bytes; a header has 12)"},
        {"not a WAD", tmp.file("gif.wad"), F::kShortDir, 3,
         "not a WAD file (it begins with \"GIF8\")"},
        {"cut", tmp.file("cut.wad"), F::kShortDir, 3,
         "directory runs past the end of the file: the header claims 3 entries at offset 12, "
         "the file of 40 bytes holds 1 of them"},
        {"2^31", tmp.file("claim31.wad"), F::kShortDir, 3, past("2147483648")},
        {"2^32-1", tmp.file("claim32.wad"), F::kShortDir, 3, past("4294967295")},
        // The kernel's own I/O error: the first page of this process's memory is never mapped.
        {"I/O error", "/proc/self/mem", F::kRead, 2, "cannot read: Input/output error"},
    };
    ExpectFailures(cases, wdir::OpenMode::kRead);
    close(sfd);
}

// A stream whose reads fail with EIO once the header has been read.
ssize_t FailAfterHeader(void *cookie, char *buf, size_t size) {
    auto *left = static_cast<std::size_t *>(cookie);
    if (*left == 0) {
        errno = EIO;
        return -1;
    }
    const std::size_t n = size < *left ? size : *left;
    std::memset(buf, 0, n);
    std::memcpy(buf, "PWAD\x05\0\0\0\x0c\0\0\0", n < 12 ? n : 12);
    *left -= n;
    return static_cast<ssize_t>(n);
}

int SeekAnywhere(void *, off64_t *, int) { return 0; }

TEST(WadFile, AReadErrorInTheDirectoryIsAFileErrorWithTheSystemsReason) {
    std::size_t left = 12;
    std::FILE *st = fopencookie(&left, "rb", {FailAfterHeader, nullptr, SeekAnywhere, nullptr});
    ASSERT_NE(st, nullptr);
    std::setvbuf(st, nullptr, _IONBF, 0);
    wdir::WadFile file;
    const subs::Problem p = file.ReadFrom(st, "eio.wad");
    EXPECT_EQ(file.Failure(), wdir::OpenFailure::kRead);
    EXPECT_EQ(p.status, 2);
    EXPECT_EQ(p.text, "eio.wad: cannot read the directory: Input/output error");
    file.Close();
    std::fclose(st);
}

} // namespace
