// The option style the three tools share: what an option word is, its name, the version line
// and the one-line refusal of a bad argument.
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <span>

#include "subs/options.hpp"
#include "subs/platform.hpp"

#ifndef GRIMLOFT_VERSION
#error "the build gives the project's version as GRIMLOFT_VERSION"
#endif

namespace subs {

namespace {
bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
} // namespace

const char *const kVersion = GRIMLOFT_VERSION;

int IsOptionWord(const char *word) {
    if (word == nullptr || word[0] != '-') {
        return 0;
    }
    // A letter right after the dashes: "-5" and "-.5" stay numbers, "-" and "--" stay names.
    const char *name = word[1] == '-' ? word + 2 : word + 1;
    return IsAsciiLetter(name[0]) ? 1 : 0;
}

const char *OptionName(const char *word) {
    if (IsOptionWord(word) == 0) {
        return word;
    }
    return word[1] == '-' ? word + 2 : word + 1;
}

int PrintVersion(const char *tool) {
    std::printf("%s %s\n", tool, kVersion);
    return kExitOk;
}

namespace {
int outputError = 0; // the error number of a failed WriteOutput
} // namespace

void WriteOutput(std::span<const char> bytes) {
    if (fileno(stdout) != STDOUT_FILENO) {
        std::fwrite(bytes.data(), 1, bytes.size(), stdout);
        return;
    }
    if (outputError != 0 || std::fflush(stdout) != 0) {
        return;
    }
    if (WriteAll(STDOUT_FILENO,
                 {reinterpret_cast<const std::uint8_t *>(bytes.data()), bytes.size()}) != 0) {
        outputError = errno != 0 ? errno : EIO;
    }
}

int FinishOutput(const char *tool, int status) {
    errno = 0;
    if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0 || outputError != 0) {
        std::fprintf(stderr, "%s: standard output: %s\n", tool,
                     std::strerror(outputError != 0 ? outputError
                                   : errno != 0     ? errno
                                                    : EIO));
        return kExitFileError;
    }
    return status;
}

int ReportProblem(const char *tool, const Problem &problem, std::FILE *to) {
    if (problem.status != kExitOk) {
        std::fprintf(to, "%s: %s\n", tool, problem.text.c_str());
    }
    return problem.status;
}

int ArgumentError(const char *tool, const char *text) {
    std::fprintf(stderr, "%s: %s (%s -h for help)\n", tool, text, tool);
    return kExitBadArguments;
}

} // namespace subs
