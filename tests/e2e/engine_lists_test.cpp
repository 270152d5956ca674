// The engines -play knows, wherever a page or the packaging lists them: each list is the table's
// (randomizer::kEngines), so an engine added to or taken from the table fails here until every
// list follows.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "randomizer/randomizer.hpp"
#include "support/support.hpp"

namespace {

std::string Text(const std::string &path) {
    const testsupport::Bytes b = testsupport::ReadFile(path);
    return std::string(b.begin(), b.end());
}

// The words of a text with every run of blanks and line ends as one space; Markdown's code
// quotes are dropped.
std::string Words(const std::string &text, bool markdown) {
    std::string out;
    for (char c : text) {
        if (markdown && c == '`') {
            continue;
        }
        const bool blank = c == ' ' || c == '\n' || c == '\t';
        if (!blank) {
            out += c;
        } else if (!out.empty() && out.back() != ' ') {
            out += ' ';
        }
    }
    return out;
}

// A manual page as its reader sees the words: font macros give their arguments (the alternating
// ones run together), every other request ends a paragraph ("\n"), and \- is a minus.
std::string ManWords(const std::string &page) {
    std::string out;
    std::size_t at = 0;
    while (at < page.size()) {
        std::size_t end = page.find('\n', at);
        if (end == std::string::npos) {
            end = page.size();
        }
        std::string line = page.substr(at, end - at);
        at = end + 1;
        if (!line.empty() && line[0] == '.') {
            const std::size_t space = line.find(' ');
            const std::string request = line.substr(1, space == std::string::npos ? 0 : space - 1);
            const std::string args = space == std::string::npos ? "" : line.substr(space + 1);
            if (request == "B" || request == "I") {
                line = args;
            } else if (request.size() == 2 &&
                       std::string("BIR").find(request[0]) != std::string::npos &&
                       std::string("BIR").find(request[1]) != std::string::npos) {
                line.clear();
                for (char c : args) {
                    if (c != ' ' && c != '"') {
                        line += c;
                    }
                }
            } else {
                out += '\n';
                continue;
            }
        }
        for (std::size_t k = 0; k < line.size(); ++k) {
            if (line.compare(k, 2, "\\-") == 0) {
                out += '-';
                ++k;
            } else {
                out += line[k];
            }
        }
        out += ' ';
    }
    // Collapse blanks but keep the paragraph ends, with no blank before one.
    std::string words;
    for (char c : out + "\n") {
        if (c == ' ' && (words.empty() || words.back() == ' ' || words.back() == '\n')) {
            continue;
        }
        if (c == '\n' && !words.empty() && words.back() == ' ') {
            words.back() = '\n';
            continue;
        }
        words += c;
    }
    return words;
}

// The table's programs or packages from the one numbered from on, each written by form, joined
// by sep, the last by last.
std::string Joined(bool packages, const std::function<std::string(const std::string &)> &form,
                   const std::string &sep, const std::string &last, std::size_t from = 0) {
    std::string list;
    const std::size_t n = std::size(randomizer::kEngines);
    for (std::size_t k = from; k < n; ++k) {
        const randomizer::KnownEngine &e = randomizer::kEngines[k];
        list += (k == from ? "" : k + 1 < n ? sep : last) + form(packages ? e.package : e.program);
    }
    return list;
}

std::string Same(const std::string &name) { return name; }

TEST(EngineLists, AreTheTablesEngines) {
    const std::string first = randomizer::kEngines[0].package;
    // After the first package, the others as alternatives: "a (or b, c, d)".
    const std::string packagesOr = first + " (or " + Joined(true, Same, ", ", ", ", 1) + ")";
    const struct Case {
        std::string file;
        bool man;
        std::string list; // with the words around it that tell it from other mentions
    } cases[] = {
        {MAN_DIR "/grimloft.6", true,
         "The engine is the first of " + randomizer::EngineList("and") + " that the PATH holds"},
        {MAN_DIR "/grimloft.6", true,
         "wadinfo(1), " +
             Joined(
                 false, [](const std::string &p) { return p + "(6)"; }, ", ", ", ") +
             "\n"},
        {SOURCE_DIR "/README.md", false,
         "on the board (the first of " + randomizer::EngineList("and") + " that your PATH"},
        {SOURCE_DIR "/README.md", false, "freedoom zdbsp " + packagesOr + "."},
        {SOURCE_DIR "/docs/grimloft.md", false,
         "the first of " + randomizer::EngineList("and") + " on the PATH"},
        {SOURCE_DIR "/docs/troubleshooting.md", false,
         "grimloft: none of " + randomizer::EngineList("or") + " is on the PATH"},
        {SOURCE_DIR "/docs/troubleshooting.md", false,
         "Install one: sudo apt install " + packagesOr + ", or name"},
        {SOURCE_DIR "/cmake/Package.cmake", false,
         "SUGGESTS \"" + Joined(true, Same, " | ", " | ") + ", bash-completion\""},
        {SOURCE_DIR "/dist/grimloft.bash", false,
         "compgen -W '" + Joined(false, Same, " ", " ") + "'"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        const std::string text = Text(c.file);
        const std::string words = c.man ? ManWords(text) : Words(text, true);
        EXPECT_NE(words.find(c.list), std::string::npos) << "no list \"" << c.list << "\"";
    }
}

} // namespace
