// The manual pages: each renders without a warning, and names every option and argument of its
// tool's option table, so the two cannot drift apart.
#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "mkgrimloft/mkgrimloft.hpp"
#include "randomizer/randomizer.hpp"
#include "subs/optiontable.hpp"
#include "support/peers.hpp"
#include "support/support.hpp"
#include "wadinfo/wadinfo.hpp"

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

// Each tool's option table is the one source: the -h text shows every row's label, and the
// page names every spelling and every argument of every row.
TEST(ManualPages, NameEveryRowOfTheOptionTable) {
    const struct Tool {
        Page page;
        std::span<const subs::OptionRow> rows;
    } tools[] = {
        {Pages()[0], randomizer::OptionRows},
        {Pages()[1], mkgrimloft::OptionRows},
        {Pages()[2], wadinfo::OptionRows},
    };
    for (const Tool &t : tools) {
        SCOPED_TRACE(t.page.tool);
        const ProcessResult usage = testsupport::Run({t.page.binary, "-h"});
        ASSERT_EQ(usage.status, 0);
        const std::string page = Text(t.page.file);
        EXPECT_GE(t.rows.size(), 3u);
        std::set<std::size_t> helpColumns;
        for (const subs::OptionRow &row : t.rows) {
            const std::string label = subs::OptionLabel(row);
            const std::size_t at = usage.out.find("\n  " + label + "  ");
            ASSERT_NE(at, std::string::npos) << label << " is not in the -h text";
            helpColumns.insert(usage.out.find_first_not_of(' ', at + 3 + label.size()) - at - 1);
            const bool argument = (row.flags & subs::kArgumentRow) != 0;
            const bool plus = (row.flags & subs::kOptionPlus) != 0;
            for (const std::string &name : subs::OptionNames(row)) {
                // roff spells a minus sign \-.
                const std::string shown = argument ? name : (plus ? "+" : "\\-") + name;
                EXPECT_NE(page.find(shown), std::string::npos)
                    << shown << " is not in " << t.page.file;
            }
            if (row.argument != nullptr) {
                EXPECT_NE(page.find(row.argument), std::string::npos)
                    << row.argument << " is not in " << t.page.file;
            }
        }
        EXPECT_EQ(helpColumns.size(), 1u) << "the help does not start in one column";
        // "--" ends the options in every tool, and each page says so.
        EXPECT_NE(page.find("\\-\\-"), std::string::npos) << t.page.file;
    }
}

} // namespace
