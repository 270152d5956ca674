// A small reader of UDMF TEXTMAP lumps: blocks of "key = value;" lines between braces.
#include "wadinfo/textmap.hpp"

#include <cctype>
#include <cstdlib>

namespace wadinfo {

// Fields are searched in file order, so the first of duplicate keys wins. Keys are stored in lower
// case and compared exactly: pass key in lower case. The view points into this block's fields (or
// is def), so it must not outlive them.
std::string_view TextBlock::Get(std::string_view key, std::string_view def) const {
    for (const auto &[k, v] : fields) {
        if (k == key) {
            return v;
        }
    }
    return def;
}

long long TextBlock::Number(std::string_view key, long long def) const {
    const std::string v(Get(key));
    // Without this test an empty value would give 0, as strtoll stops at once on the closing NUL.
    if (v.empty()) {
        return def;
    }
    char *end = nullptr;
    // Base 0 reads "0x10" as 16 and "010" as 8. The whole value must be used up: "1.5" stops at
    // the point and gives def.
    const long long n = std::strtoll(v.c_str(), &end, 0);
    return end != nullptr && *end == '\0' ? n : def;
}

namespace {

class Lexer {
public:
    explicit Lexer(std::span<const std::uint8_t> t) : t_(t) {}
    // The next token: an identifier or number, a string (unquoted, *quoted set), or one
    // punctuation character; empty at the end.
    std::string Next(bool *quoted) {
        *quoted = false;
        Skip();
        if (at_ >= t_.size()) {
            return {};
        }
        const char c = static_cast<char>(t_[at_]);
        if (c == '"') {
            std::string s;
            ++at_;
            while (at_ < t_.size() && t_[at_] != '"') {
                // A backslash is dropped and the character after it taken as it is, so \" does not
                // end the string.
                if (t_[at_] == '\\' && at_ + 1 < t_.size()) {
                    ++at_;
                }
                s += static_cast<char>(t_[at_++]);
            }
            // at_ at the end here means the closing quote never came. The step below then takes
            // at_ past the size, which is why the bounds tests use < and >= rather than equality.
            broken_ = broken_ || at_ >= t_.size();
            ++at_;
            *quoted = true;
            return s;
        }
        if (c == '{' || c == '}' || c == '=' || c == ';') {
            ++at_;
            return std::string(1, c);
        }
        std::string s;
        while (at_ < t_.size()) {
            const char d = static_cast<char>(t_[at_]);
            // A '/' ends the word so that a comment right after it is left to Skip: 12//x gives
            // 12.
            if (std::isspace(static_cast<unsigned char>(d)) || d == '{' || d == '}' || d == '=' ||
                d == ';' || d == '"' || d == '/') {
                break;
            }
            s += d;
            ++at_;
        }
        // Taking the character keeps the lexer moving, and the token is not empty, which callers
        // would read as the end.
        if (s.empty()) {
            s = std::string(1, static_cast<char>(t_[at_++])); // a lone '/'
        }
        return s;
    }
    bool Broken() const { return broken_; }

private:
    void Skip() {
        // Loops because blanks and comments can follow each other in any order.
        while (at_ < t_.size()) {
            const unsigned char c = t_[at_];
            if (std::isspace(c) || c == 0) {
                ++at_;
            } else if (c == '/' && at_ + 1 < t_.size() && t_[at_ + 1] == '/') {
                while (at_ < t_.size() && t_[at_] != '\n') {
                    ++at_;
                }
            } else if (c == '/' && at_ + 1 < t_.size() && t_[at_ + 1] == '*') {
                at_ += 2;
                while (at_ + 1 < t_.size() && !(t_[at_] == '*' && t_[at_ + 1] == '/')) {
                    ++at_;
                }
                at_ += 2;
            } else {
                return;
            }
        }
    }
    std::span<const std::uint8_t> t_;
    std::size_t at_ = 0;
    bool broken_ = false;
};

std::string Lower(std::string s) {
    for (char &c : s) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return s;
}

} // namespace

std::vector<TextBlock> ParseTextMap(std::span<const std::uint8_t> text, bool *ok) {
    std::vector<TextBlock> blocks;
    Lexer lex(text);
    *ok = true;
    bool quoted = false;
    // The token after the word decides: "=" makes it a global assignment, whose value is dropped,
    // and "{" opens a block.
    for (std::string word = lex.Next(&quoted); !word.empty(); word = lex.Next(&quoted)) {
        std::string next = lex.Next(&quoted);
        if (next == "=") {
            // A global assignment: namespace = "...";
            lex.Next(&quoted);
            if (lex.Next(&quoted) != ";") {
                *ok = false;
                return blocks;
            }
            continue;
        }
        if (next != "{") {
            *ok = false;
            return blocks;
        }
        TextBlock b;
        b.type = Lower(word);
        for (;;) {
            std::string key = lex.Next(&quoted);
            if (key == "}") {
                break;
            }
            if (key.empty() || lex.Next(&quoted) != "=") {
                *ok = false;
                // The block being read is lost here; only those already closed are returned.
                return blocks;
            }
            std::string value = lex.Next(&quoted);
            // Saved now, as the next call to Next overwrites quoted.
            const bool wasQuoted = quoted;
            if (lex.Next(&quoted) != ";") {
                *ok = false;
                return blocks;
            }
            // Unquoted values are lowered so that TRUE and true compare equal; strings keep their
            // case.
            b.fields.emplace_back(Lower(key), wasQuoted ? value : Lower(value));
        }
        blocks.push_back(std::move(b));
    }
    *ok = !lex.Broken();
    return blocks;
}

} // namespace wadinfo
