// wadinfo's listings of a large directory on every processor it may use and on one: the same
// bytes, the same status, the same refusal of a file cut short and of a full disk.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "support/support.hpp"

using namespace testsupport;

namespace {

// wadinfo with WADINFO empty, its output to out when given, on the first usable processor alone
// when one is set.
ProcessResult Wadinfo(const std::vector<std::string> &words, bool one,
                      const std::string &out = "") {
    // Everything below happens in the child, so the processor limit, the redirected output and the
    // environment never touch the test process. All three survive the exec.
    return InChild([&] {
        if (one) {
            cpu_set_t set;
            CPU_ZERO(&set);
            if (sched_getaffinity(0, sizeof set, &set) != 0) {
                return 125;
            }
            int first = 0;
            // Looks for the first processor this process may use instead of taking 0, which a
            // container may withhold. If 2 to 5 are allowed, it stops at 2. The call above
            // succeeded, so the set is not empty and the loop ends.
            while (!CPU_ISSET(first, &set)) {
                ++first;
            }
            // The set still holds every allowed processor. Without clearing it, adding the first
            // would limit nothing.
            CPU_ZERO(&set);
            CPU_SET(first, &set);
            if (sched_setaffinity(0, sizeof set, &set) != 0) {
                return 125;
            }
        }
        if (!out.empty()) {
            const int fd = open(out.c_str(), O_WRONLY);
            if (fd < 0 || dup2(fd, 1) < 0) {
                // Statuses 125 and 126 mark a failed setup, apart from the 0, 2 and 3 that the
                // tests expect of wadinfo.
                return 126;
            }
            close(fd);
        }
        setenv("WADINFO", "", 1);
        std::vector<std::string> argv{WADINFO_BIN};
        argv.insert(argv.end(), words.begin(), words.end());
        return ExecArgv(argv);
    });
}

TEST(WadinfoCrew, ListingsOnManyProcessorsAreThoseOnOne) {
    // With a single processor both runs would be the same run, and comparing them would show
    // nothing.
    ASSERT_GT(sysconf(_SC_NPROCESSORS_ONLN), 1) << "this test needs a machine of two processors";
    // 50,000 entries: maps (binary and text, some across the edges of the blocks), sections in
    // both cases, PNAMES, pictures and text among thousands of empty lumps.
    const Bytes side = [] {
        // The name fills all eight bytes of the middle texture field at byte 20, so it has no
        // terminating zero.
        Bytes b(30, 0);
        std::memcpy(b.data() + 20, "STARTAN3", 8);
        return b;
    }();
    Bytes pnames(12, 0);
    PutLE32(pnames, 0, 1);
    std::memcpy(pnames.data() + 4, "WALL7", 5);
    // Names the same texture as the binary sidedef, so -uses STARTAN3 has both map formats to look
    // through.
    const std::string text = "namespace=\"doom\";sidedef{sector=0;texturemiddle=\"STARTAN3\";}";
    std::vector<TestLump> lumps;
    // The bound is on the number of lumps, not on i: one round may add a whole map, so i falls
    // behind k and the list may end slightly over 50,000.
    for (std::size_t i = 0; lumps.size() < 50000; ++i) {
        const std::size_t k = lumps.size();
        // Starts a text map two entries before a multiple of 2048. The first takes entries 2046 to
        // 2049, so its marker and its ENDMAP lie on different sides of 2048.
        if (k % 2048 == 2046) {
            for (const TestLump &l :
                 std::vector<TestLump>{{"MAP07", {}},
                                       {"TEXTMAP", Bytes(text.begin(), text.end())},
                                       {"ZNODES", Bytes(4, 1)},
                                       {"ENDMAP", {}}}) {
                lumps.push_back(l);
            }
        } else if (k % 3000 == 1) {
            // The lumps must stay together in this order after the marker, or they would not form
            // a map.
            for (const TestLump &l : std::vector<TestLump>{{"e1m2", {}},
                                                           {"THINGS", Bytes(10, 0)},
                                                           {"LINEDEFS", Bytes(14, 0)},
                                                           {"SIDEDEFS", side},
                                                           {"VERTEXES", Bytes(8, 0)},
                                                           {"SECTORS", Bytes(26, 0)}}) {
                lumps.push_back(l);
            }
        } else if (k % 7001 == 3) {
            lumps.push_back({k < 7001 ? "PNAMES" : (i % 2 ? "s_start" : "FF_END"),
                             k < 7001 ? pnames : Bytes{}});
        } else if (k % 501 == 0) {
            // Holds the bytes of a TEXTMAP under a plain name, outside any map.
            lumps.push_back({"README", Bytes(text.begin(), text.end())});
        } else {
            // The remainder keeps the number to four digits, so a name such as "troo4998" still
            // fits the eight bytes of a directory entry.
            lumps.push_back({(i % 3 == 0 ? "troo" : "WALL") + std::to_string(i % 5000), {}});
        }
    }
    TempDir tmp;
    Bytes wad = MakeWad(lumps);
    const std::string whole = tmp.file("many.wad");
    WriteFile(whole, wad);
    // A directory entry is 16 bytes, so this drops 11,111 whole entries and 9 bytes of one more,
    // and the file ends inside an entry. The header still claims them all.
    wad.resize(wad.size() - 16 * 11111 - 9);
    const std::string cut = tmp.file("cut.wad");
    WriteFile(cut, wad);
    const std::vector<std::vector<std::string>> listings = {{"-dir"},
                                                            {"-types"},
                                                            {"-ranges"},
                                                            {"-maps"},
                                                            {"-kinds"},
                                                            {"-uses", "STARTAN3"},
                                                            {"-dir", "-kinds", "-demo"}};
    for (const std::string &file : {whole, cut}) {
        // Taken by value, because the file's name is added to the words and the next file needs
        // the list as it was.
        for (std::vector<std::string> words : listings) {
            words.push_back(file);
            SCOPED_TRACE(words[0] + " " + file);
            const ProcessResult many = Wadinfo(words, false), one = Wadinfo(words, true);
            EXPECT_EQ(many.status, one.status);
            EXPECT_EQ(many.status, file == whole ? 0 : 3) << many.err;
            EXPECT_EQ(many.err, one.err);
            // Two empty outputs would also be equal. The cut file must give a listing of some
            // length too, before it is refused.
            EXPECT_GT(many.out.size(), 200u);
            // Compared as a plain truth value, so a failure does not print two listings of 50,000
            // lines.
            EXPECT_TRUE(many.out == one.out) << "the listings differ";
        }
    }
    // A full disk is told, on many processors as on one.
    for (const bool one : {false, true}) {
        for (const char *listing : {"-dir", "-kinds"}) {
            SCOPED_TRACE(listing);
            // Every write to /dev/full fails with "No space left on device". The whole of standard
            // error is compared, so the message must appear once, however many processors are at
            // work.
            const ProcessResult r = Wadinfo({listing, whole}, one, "/dev/full");
            EXPECT_EQ(r.status, 2);
            EXPECT_EQ(r.err, "wadinfo: standard output: No space left on device\n");
        }
    }
}

} // namespace
