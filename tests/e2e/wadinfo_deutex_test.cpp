// wadinfo and deutex, a WAD composer of its own, must see the same directory in a WAD.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "mkgrimloft/mkgrimloft.hpp"
#include "support/peers.hpp"
#include "support/support.hpp"

using namespace testsupport;

namespace {

// Checks wadinfo's directory listing against deutex's for one WAD, built from a generated board's
// map lumps followed by markers, flats, sounds and odd names. Each program's text goes through its
// own parser into name and size pairs in directory order, so the two results compare directly.
// deutex also needs a main WAD, which the test first writes into a folder of its own.
struct Listed {
    std::string name;
    long size;
    bool operator==(const Listed &) const = default;
};

// GoogleTest finds this by argument-dependent lookup and prints readable entries when a comparison
// fails.
std::ostream &operator<<(std::ostream &os, const Listed &l) {
    return os << l.name << ' ' << l.size;
}

// The entries of deutex's listing: after the "Entry  Size  Type" heading, one per line.
std::vector<Listed> ParseDeutex(const std::string &out) {
    std::vector<Listed> entries;
    std::istringstream in(out);
    std::string line;
    // If the heading never comes, this loop uses up the stream and the result is empty.
    while (std::getline(in, line) && line.rfind("Entry\t", 0) != 0) {
    }
    while (std::getline(in, line)) {
        char name[16];
        long size = 0;
        if (line.empty()) {
            continue;
        }
        // The width 15 leaves room for the terminator in name. The first line that is not a name
        // and a decimal number ends the list, so closing text never becomes an entry.
        if (std::sscanf(line.c_str(), "%15s %ld", name, &size) != 2) {
            break;
        }
        entries.push_back({name, size});
    }
    return entries;
}

// Skips the three heading lines, then reads entries up to the first blank line. Lengths are
// hexadecimal, so a Len of 300 becomes 768; the offset must parse but is dropped, because only
// names and sizes are compared.
std::vector<Listed> ParseWadinfo(const std::string &out) {
    std::vector<Listed> entries;
    std::istringstream in(out);
    std::string line;
    for (int i = 0; i < 3; ++i) {
        std::getline(in, line);
    }
    while (std::getline(in, line) && !line.empty()) {
        char name[16];
        unsigned offset = 0, length = 0;
        if (std::sscanf(line.c_str(), "%15s Off:%x Len:%x", name, &offset, &length) != 3) {
            ADD_FAILURE() << "unexpected line: " << line;
            break;
        }
        entries.push_back({name, static_cast<long>(length)});
    }
    return entries;
}

// deutex lower-cases the main WAD's folder as DOS would, so that folder's path must be in lower
// case already; a mixed-case temporary name would not be found.
class LowerCaseDir {
public:
    LowerCaseDir() {
        std::filesystem::path base = std::filesystem::temp_directory_path();
        std::string text = base.string();
        for (char &c : text) {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        if (text != base.string()) {
            base = "/tmp";
        }
        // The process id keeps test processes running side by side apart; a folder left by an
        // earlier process with the same id is cleared first.
        path_ = base / std::string("grimloft-deutex-").append(std::to_string(getpid()));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directory(path_);
    }
    ~LowerCaseDir() {
        std::error_code ec;
        // The error_code overload does not throw, which matters in a destructor.
        std::filesystem::remove_all(path_, ec);
    }
    std::string file(const std::string &name) const { return (path_ / name).string(); }
    std::string path() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

TEST(WadinfoAgainstDeutex, SameNamesSizesAndOrder) {
    const std::string deutex = FindPeer("deutex");
    REQUIRE_PEER(deutex, "deutex");

    LowerCaseDir tmp;
    // deutex insists on a main WAD with a palette and texture lists; a minimal one will do.
    Bytes pnames(4, 0), texture(4, 0);
    WriteFile(tmp.file("doom2.wad"),
              MakeWad({{"PLAYPAL", Bytes(768 * 14, 0)}, {"PNAMES", pnames}, {"TEXTURE1", texture}},
                      "IWAD"));

    std::vector<TestLump> lumps;
    for (const mkgrimloft::Lump &l : mkgrimloft::MapLumps(mkgrimloft::BuildBoard())) {
        lumps.push_back({l.name, l.data});
    }
    // Covers empty markers, a name that fills all eight characters and one given in lower case.
    const std::vector<TestLump> more = {
        {"DEMO1", Bytes(33, 1)},
        {"ABCDEFGH", Bytes(7, 2)},
        {"S_START", {}},
        {"TROOA1", Bytes(40, 3)},
        {"S_END", {}},
        {"P_START", {}},
        {"WALL1", Bytes(20, 4)},
        {"P_END", {}},
        {"F_START", {}},
        {"FLOOR1", Bytes(4096, 5)},
        {"F_END", {}},
        {"DSPISTOL", Bytes(100, 6)},
        {"D_RUNNIN", Bytes(50, 7)},
        {"TEXTURE1", texture},
        {"lower", Bytes(3, 8)},
    };
    lumps.insert(lumps.end(), more.begin(), more.end());
    const std::string wad = tmp.file("test.wad");
    WriteFile(wad, MakeWad(lumps));

    const ProcessResult theirs = testsupport::Run({deutex, "-doom2", tmp.path(), "-wadir", wad});
    ASSERT_EQ(theirs.status, 0) << theirs.err << theirs.out;
    const ProcessResult ours = testsupport::Run({WADINFO_BIN, "-dir", wad}, {{"WADINFO", ""}});
    ASSERT_EQ(ours.status, 0) << ours.err;

    const std::vector<Listed> a = ParseWadinfo(ours.out);
    const std::vector<Listed> b = ParseDeutex(theirs.out);
    // Checking against the input stops two listings cut short at the same place, or both empty,
    // from passing as equal.
    ASSERT_EQ(a.size(), lumps.size());
    EXPECT_EQ(a, b);
}

} // namespace
