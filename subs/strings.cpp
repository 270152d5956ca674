// String helpers: trimming, trailing backslashes, wildcard matching, formatting and digit tests.
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "subs/strings.hpp"

namespace subs {

char buffer[256];

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

} // namespace

std::int32_t NextPowerTwo(std::int32_t n) {
    for (int k = 0; k <= 30; ++k) {
        const std::int32_t p = std::int32_t{1} << k;
        if (p >= n) {
            return p;
        }
    }
    return 0; // 2^31 does not fit a signed 32-bit result
}

void LeftTrim(char *s) {
    std::size_t lead = 0;
    while (IsBlank(s[lead])) {
        ++lead;
    }
    if (lead > 0) {
        std::memmove(s, s + lead, std::strlen(s + lead) + 1);
    }
}

void RightTrim(char *s) {
    std::size_t end = std::strlen(s);
    while (end > 0 && IsBlank(s[end - 1])) {
        --end;
    }
    s[end] = '\0';
}

void Trim(char *s) {
    RightTrim(s);
    LeftTrim(s);
}

void RemoveTrailingBack(char *path) {
    char *first = path;
    while (IsBlank(*first)) {
        ++first;
    }
    char *last = std::strrchr(first, '\\');
    if (last == nullptr) {
        return;
    }
    // The backslash of a root ('\', 'C:\') is the path itself, not a trailing one.
    if (last == first || last[-1] == ':') {
        return;
    }
    *last = '\0';
}

void AddTrailingBack(char *path) {
    if (path == nullptr) {
        return;
    }
    RightTrim(path);
    const std::size_t len = std::strlen(path);
    if (len > 0 && path[len - 1] == '\\') {
        return;
    }
    path[len] = '\\';
    path[len + 1] = '\0';
}

int match(const char *pattern, const char *text) {
    if (pattern == nullptr) {
        return 1;
    }
    if (text == nullptr) {
        return 0;
    }
    // Only the last star is ever retried: the pieces between stars have fixed lengths, so an
    // earlier star taking more characters only moves a later one further along the text, where
    // it has fewer places left to try. Time stays within pattern length times text length; a
    // retry of every star (the plain recursive reading) grows exponentially with their number.
    const char *starPattern = nullptr; // the pattern after the last star met
    const char *starText = nullptr;    // where the text after that star is being tried
    for (;;) {
        const char p = *pattern;
        if (p == '\0') {
            return 1; // the text may go on after the pattern
        }
        if (p == '*') {
            while (*pattern == '*') {
                ++pattern;
            }
            // The star may stand for nothing, but the end of the text is never tried.
            if (*text == '\0') {
                return 0;
            }
            starPattern = pattern;
            starText = text;
            continue;
        }
        bool same = false;
        const char *next = pattern + 1;
        if (*text != '\0') {
            if (p == '?') {
                same = true; // any one character
            } else if (p == '#') {
                same = IsDigit(*text);
            } else if (p == '\\' && pattern[1] != '\0') {
                same = pattern[1] == *text; // the quoted character is compared literally
                next = pattern + 2;
            } else {
                same = p == *text;
            }
        }
        if (same) {
            pattern = next;
            ++text;
            continue;
        }
        // The last star takes one more character, up to the text's last one.
        if (starPattern == nullptr || starText[1] == '\0') {
            return 0;
        }
        pattern = starPattern;
        text = ++starText;
    }
}

char *stringf(const char *format, ...) {
    std::va_list args;
    va_start(args, format);
    // vsnprintf cuts a longer result at the buffer's end and always terminates it.
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

std::string Format(const char *format, ...) {
    std::va_list args;
    va_start(args, format);
    std::va_list again;
    va_copy(again, args);
    const int n = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    std::string text(n > 0 ? static_cast<std::size_t>(n) : 0, '\0');
    if (n > 0) {
        std::vsnprintf(text.data(), text.size() + 1, format, again);
    }
    va_end(again);
    return text;
}

int NumsOnly(const char *s) {
    while (IsDigit(*s)) {
        ++s;
    }
    return *s == '\0' ? 1 : 0;
}

} // namespace subs
