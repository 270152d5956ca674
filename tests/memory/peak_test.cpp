// Peak allocation of the tools on small hostile files: what a header or a directory entry
// claims must not decide how much memory a run takes, only what the file really holds.
// This program counts every byte of operator new and of the library's growth path while a
// run of grimloft or wadinfo is in progress in this process.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "mkgrimloft/mkgrimloft.hpp"
#include "randomizer/randomizer.hpp"
#include "subs/assert.hpp"
#include "support/support.hpp"
#include "wadinfo/wadinfo.hpp"
#include "wdir/writer.hpp"

using namespace testsupport;

namespace {

std::size_t current = 0, peak = 0;

void Add(std::size_t n) {
    current += n;
    peak = std::max(peak, current);
}

// Each block carries its size in front, kept 16-byte aligned as operator new must be.
constexpr std::size_t kHeader = 16;

void *Allocate(std::size_t n) {
    void *p = std::malloc(n + kHeader);
    if (p == nullptr) {
        throw std::bad_alloc();
    }
    *static_cast<std::size_t *>(p) = n;
    Add(n);
    return static_cast<char *>(p) + kHeader;
}

void Release(void *p) {
    if (p == nullptr) {
        return;
    }
    char *block = static_cast<char *>(p) - kHeader;
    current -= *reinterpret_cast<std::size_t *>(block);
    std::free(block);
}

// Blocks of the library's growth path, which it frees with std::free: a freed block stays
// counted until its address comes back from realloc, so the count can only err upwards.
struct Tracked {
    void *p;
    std::size_t n;
};
Tracked tracked[4096];

std::size_t Forget(void *p) {
    for (Tracked &t : tracked) {
        if (p != nullptr && t.p == p) {
            t.p = nullptr;
            return t.n;
        }
    }
    return 0;
}

void *CountingRealloc(void *p, std::size_t n) {
    const std::size_t old = Forget(p);
    void *q = std::realloc(p, n);
    if (q == nullptr) {
        return nullptr; // the library asserts; the test then fails anyway
    }
    current -= old + Forget(q); // an address realloc hands out again was freed meanwhile
    Add(n);
    for (Tracked &t : tracked) {
        if (t.p == nullptr) {
            t = {q, n};
            return q;
        }
    }
    ADD_FAILURE() << "more blocks than the tracking table holds";
    return q;
}

// The peak of counted bytes above what was in use when f began.
std::size_t PeakDuring(const std::function<void()> &f) {
    const std::size_t base = current;
    peak = current;
    subs::ReallocFn saved = subs::Realloc;
    subs::Realloc = &CountingRealloc;
    f();
    subs::Realloc = saved;
    return peak - base;
}

// Standard output and error go nowhere while a tool runs.
void Silently(const std::function<void()> &f) {
    std::fflush(stdout);
    std::fflush(stderr);
    const int out = dup(1), err = dup(2);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    close(null);
    f();
    std::fflush(stdout);
    std::fflush(stderr);
    dup2(out, 1);
    dup2(err, 2);
    close(out);
    close(err);
}

// A map of tiny lumps: the five records the tool loads, a few bytes each.
Bytes SmallMap() {
    return MakeWad({{"MAP01", {}},
                    {"THINGS", Bytes(10, 0)},
                    {"LINEDEFS", Bytes(14, 0)},
                    {"SIDEDEFS", Bytes(30, 0)},
                    {"VERTEXES", Bytes(8, 0)},
                    {"SECTORS", Bytes(26, 0)},
                    {"DEMO1", {109}}});
}

std::size_t EntryOf(const Bytes &w, std::size_t i) {
    return static_cast<std::size_t>(GetLE32(w, 8)) + 16 * i;
}

// A bound that a run on a file of a few hundred bytes stays under: the fixed working blocks
// (the directory is read 4096 entries at a time) and a margin, far below any claim here.
constexpr std::size_t kBound = 256 * 1024;

class PeakAllocation : public ::testing::Test {
protected:
    TempDir tmp;
    std::string path = tmp.file("HOSTILE.WAD");

    std::size_t Grimloft(int *status) {
        randomizer::ResetState(); // what an earlier run left is freed before counting
        std::string prog = "grimloft", count = "e", w = path;
        char *argv[] = {prog.data(), count.data(), w.data(), nullptr};
        return PeakDuring(
            [&] { Silently([&] { *status = randomizer::RunWithSeed(3, argv, 1); }); });
    }
    std::size_t Wadinfo(int *status) {
        randomizer::ResetState(); // wadinfo -board loads maps into the tool's buffers
        std::vector<std::string> args = {"wadinfo", "-dir",     "-types", "-ranges",
                                         "-board",  "-demo",    "-maps",  "-kinds",
                                         "-uses",   "STARTAN3", path};
        std::vector<char *> argv;
        for (std::string &a : args) {
            argv.push_back(a.data());
        }
        argv.push_back(nullptr);
        return PeakDuring([&] {
            Silently([&] { *status = wadinfo::Main(static_cast<int>(args.size()), argv.data()); });
        });
    }
};

TEST_F(PeakAllocation, StaysWithinTheFileWhateverTheHeaderOrALumpClaims) {
    struct Case {
        const char *what;
        std::function<void(Bytes &)> spoil;
        int grimloftStatus;
    } cases[] = {
        {"2^32 - 1 entries claimed", [](Bytes &w) { PutLE32(w, 4, -1); }, randomizer::kNotAWad},
        {"2^31 - 1 entries claimed", [](Bytes &w) { PutLE32(w, 4, 0x7FFFFFFF); },
         randomizer::kNotAWad},
        {"a lump of 2 GiB less one byte",
         [](Bytes &w) { PutLE32(w, EntryOf(w, 2) + 4, 0x7FFFFFFF); }, randomizer::kNotAWad},
        {"a lump of 2 GiB (negative as a signed length)",
         [](Bytes &w) { PutLE32(w, EntryOf(w, 2) + 4, static_cast<std::int32_t>(0x80000000u)); },
         randomizer::kNotAWad},
        {"a lump of 2 GiB at offset 1",
         [](Bytes &w) {
             PutLE32(w, EntryOf(w, 3), 1);
             PutLE32(w, EntryOf(w, 3) + 4, 0x7FFFFFFE);
         },
         randomizer::kNotAWad},
        {"a DEMO1 of 2 GiB", [](Bytes &w) { PutLE32(w, EntryOf(w, 6) + 4, 0x7FFFFFFF); },
         randomizer::kNotABoard},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Bytes bad = SmallMap();
        c.spoil(bad);
        ASSERT_LT(bad.size(), 512u);
        WriteFile(path, bad);
        int status = -1;
        EXPECT_LT(Grimloft(&status), kBound);
        EXPECT_EQ(status, c.grimloftStatus) << randomizer::FirstProblem.text;
        EXPECT_EQ(ReadFile(path), bad);
        EXPECT_LT(Wadinfo(&status), kBound);
    }
}

TEST_F(PeakAllocation, CountsWhatARunOnARealBoardLoads) {
    // Without this the bound above could hold because nothing is counted: a run on a board
    // holds its five lumps, as read and as dealt, at once.
    const Bytes board = wdir::BuildWad(mkgrimloft::MapLumps(mkgrimloft::BuildBoard()));
    WriteFile(path, board);
    std::size_t lumps = 0;
    for (std::size_t i = 1; i <= 10; ++i) {
        const std::string name = GetName8(board, EntryOf(board, i) + 8);
        if (name == "THINGS" || name == "LINEDEFS" || name == "SIDEDEFS" || name == "VERTEXES" ||
            name == "SECTORS") {
            lumps += static_cast<std::size_t>(GetLE32(board, EntryOf(board, i) + 4));
        }
    }
    int status = -1;
    EXPECT_GE(Grimloft(&status), 2 * lumps);
    EXPECT_EQ(status, 0) << randomizer::FirstProblem.text;
    EXPECT_GE(Wadinfo(&status), lumps);
    EXPECT_EQ(status, 0);
}

} // namespace

void *operator new(std::size_t n) { return Allocate(n); }
void *operator new[](std::size_t n) { return Allocate(n); }
void *operator new(std::size_t n, const std::nothrow_t &) noexcept {
    try {
        return Allocate(n);
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
}
void *operator new[](std::size_t n, const std::nothrow_t &t) noexcept { return operator new(n, t); }
void operator delete(void *p) noexcept { Release(p); }
void operator delete[](void *p) noexcept { Release(p); }
void operator delete(void *p, std::size_t) noexcept { Release(p); }
void operator delete[](void *p, std::size_t) noexcept { Release(p); }
void operator delete(void *p, const std::nothrow_t &) noexcept { Release(p); }
void operator delete[](void *p, const std::nothrow_t &) noexcept { Release(p); }
