// The randomizer's private helpers for its problem messages; only the module's own files
// include it.
#pragma once

#include <string>

#include "randomizer/records.hpp"
#include "subs/strings.hpp"

namespace randomizer::detail {

using subs::Format;
// A problem with the file as a whole: "FILE: text".
Problem FileProblem(Naming names, int status, const std::string &text);
// A problem inside the map: "FILE: MAP: text"; a map that breaks the layout says so first.
Problem MapProblem(Naming names, int status, const std::string &text);

} // namespace randomizer::detail
