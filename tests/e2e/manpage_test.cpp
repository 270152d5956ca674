// The manual pages: each renders without a warning, and names every option and argument its
// tool's -h text lists, so the two cannot drift apart.
#include <gtest/gtest.h>

#include <cctype>
#include <regex>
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
    std::vector<Page> pages = {
        {"grimloft", GRIMLOFT_BIN, MAN_DIR "/grimloft.6", "6"},
        {"mkgrimloft", MKGRIMLOFT_BIN, MAN_DIR "/mkgrimloft.6", "6"},
    };
#ifdef WADINFO_BIN
    pages.push_back({"wadinfo", WADINFO_BIN, MAN_DIR "/wadinfo.1", "1"});
#endif
    return pages;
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
        // "-v, -verbose", "+single", "COUNT|LEVEL".
        const std::regex item(R"(^  ([-+][A-Za-z]+(, -[A-Za-z]+)*|[A-Z][A-Z|]*)( |$))");
        const std::regex word(R"([-+][A-Za-z]+|[A-Z]+)");
        int items = 0;
        std::size_t start = 0;
        while (start < usage.out.size()) {
            const std::size_t end = usage.out.find('\n', start);
            const std::string line = usage.out.substr(start, end - start);
            start = end == std::string::npos ? usage.out.size() : end + 1;
            std::smatch m;
            if (!std::regex_search(line, m, item)) {
                continue;
            }
            ++items;
            const std::string head = m[1].str();
            for (std::sregex_iterator w(head.begin(), head.end(), word), none; w != none; ++w) {
                std::string name = w->str();
                // roff spells a minus sign \-
                if (name[0] == '-') {
                    name = "\\" + name;
                }
                EXPECT_NE(page.find(name), std::string::npos) << name << " is not in " << p.file;
            }
        }
        EXPECT_GE(items, 3) << "the usage lists no items:\n" << usage.out;
    }
}

} // namespace
