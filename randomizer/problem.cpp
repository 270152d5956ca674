// The run's first problem: recording it, and the file and map its messages name.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "randomizer/randomizer.hpp"
#include "randomizer/report.hpp"

namespace randomizer {

Problem FirstProblem;

void Fail(int status, std::string text, std::string detail) {
    if (!Failed()) {
        FirstProblem = {{status, std::move(text)}, std::move(detail)};
    }
}

namespace detail {

namespace {
// Fixed buffers as long as wadname and maptarg: a longer name is cut, and the names cost a
// run nothing to set up or tear down.
char messageFile[256], messageMap[16];

template <std::size_t N> void CopyName(char (&to)[N], std::string_view from) {
    const std::size_t n = std::min(from.size(), N - 1);
    std::memcpy(to, from.data(), n);
    to[n] = '\0';
}
} // namespace

void NameInMessages(std::string_view file, std::string_view map) {
    CopyName(messageFile, file);
    CopyName(messageMap, map);
}

void FailFile(int status, const std::string &text) {
    Fail(status, std::string(messageFile) + ": " + text, text);
}

void FailMap(int status, const std::string &text) {
    const char *kind = status == kNotABoard ? "not a board level: " : "";
    Fail(status, std::string(messageFile) + ": " + messageMap + ": " + kind + text, text);
}

} // namespace detail

} // namespace randomizer
