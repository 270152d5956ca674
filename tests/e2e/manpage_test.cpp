// The manual pages: each renders without a warning, and names every option and argument its
// tool's -h text lists, so the two cannot drift apart.
#include <gtest/gtest.h>

#include <cctype>
#include <sstream>
#include <string>
#include <vector>

#include "support/peers.hpp"
#include "support/support.hpp"

using namespace testsupport;

namespace {

struct Page {
    std::string tool, binary, file, section;
};

std::vector<Page> Pages() {
    return {
        {"grimloft", GRIMLOFT_BIN, MAN_DIR "/grimloft.6", "6"},
        {"mkgrimloft", MKGRIMLOFT_BIN, MAN_DIR "/mkgrimloft.6", "6"},
        {"wadinfo", WADINFO_BIN, MAN_DIR "/wadinfo.1", "1"},
    };
}

std::string Text(const std::string &path) {
    const Bytes b = ReadFile(path);
    return std::string(b.begin(), b.end());
}

TEST(ManualPages, RenderCleanly) {
    const std::string groff = FindPeer("groff");
    REQUIRE_PEER(groff, "groff (Debian package groff-base)");
    for (const Page &p : Pages()) {
        SCOPED_TRACE(p.file);
        const ProcessResult r = testsupport::Run({groff, "-man", "-Tutf8", "-ww", "-z", p.file});
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        // The title line carries the page's name, its section and the project's version.
        std::string upper = p.tool;
        for (char &c : upper) {
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        EXPECT_NE(Text(p.file).find(".TH " + upper + " " + p.section + " "), std::string::npos);
        EXPECT_EQ(Text(p.file).find('@'), std::string::npos) << "a placeholder left in";
    }
}

TEST(ManualPages, NameEveryOptionAndArgumentOfTheUsage) {
    for (const Page &p : Pages()) {
        SCOPED_TRACE(p.tool);
        const ProcessResult usage = testsupport::Run({p.binary, "-h"});
        ASSERT_EQ(usage.status, 0);
        const std::string page = Text(p.file);
        // The lines that describe one item start with two spaces and the item: "-seed N",
        // "-v, -verbose", "+single", "COUNT|LEVEL"; its words run up to the first that is
        // neither an option nor an argument in capitals.
        int items = 0;
        std::istringstream lines(usage.out);
        for (std::string line; std::getline(lines, line);) {
            if (line.size() < 3 || line.compare(0, 2, "  ") != 0 || line[2] == ' ') {
                continue;
            }
            std::istringstream words(line);
            bool any = false;
            for (std::string w; words >> w;) {
                if (w.back() == ',') {
                    w.pop_back();
                }
                const bool option = w.size() > 1 && (w[0] == '-' || w[0] == '+') &&
                                    std::isalpha(static_cast<unsigned char>(w[1]));
                const bool argument =
                    w.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ|") == std::string::npos;
                if (!option && !argument) {
                    break;
                }
                any = true;
                // roff spells a minus sign \-; "COUNT|LEVEL" is two names.
                std::istringstream names(w[0] == '-' ? "\\" + w : w);
                for (std::string name; std::getline(names, name, '|');) {
                    EXPECT_NE(page.find(name), std::string::npos)
                        << name << " is not in " << p.file;
                }
            }
            items += any ? 1 : 0;
        }
        EXPECT_GE(items, 3) << "the usage lists no items:\n" << usage.out;
    }
}

} // namespace
