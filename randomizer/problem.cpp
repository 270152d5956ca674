// The run's first problem, and the texts of problems that name their file and map.
#include <string>

#include "randomizer/problem.hpp"
#include "randomizer/records.hpp"
#include "randomizer/report.hpp"

namespace randomizer {

Problem FirstProblem;

void Fail(Problem problem) {
    if (!Failed()) {
        FirstProblem = std::move(problem);
    }
}

void Fail(int status, std::string text, std::string detail) {
    Fail(Problem{{status, std::move(text)}, std::move(detail)});
}

namespace detail {

Problem FileProblem(Naming names, int status, const std::string &text) {
    return {{status, std::string(names.file) + ": " + text}, text};
}

Problem MapProblem(Naming names, int status, const std::string &text) {
    const char *kind = status == kNotABoard ? "not a board level: " : "";
    return {{status, std::string(names.file) + ": " + std::string(names.map) + ": " + kind + text},
            text};
}

} // namespace detail

} // namespace randomizer
