// The randomizer's private helpers for its problem messages; only the module's own files
// include it.
#pragma once

#include <string>
#include <string_view>

#include "subs/strings.hpp"

namespace randomizer::detail {

using subs::Format;
// The file and map that later messages name, until the next call.
void NameInMessages(std::string_view file, std::string_view map);
// Problems with the file as a whole: "FILE: text".
void FailFile(int status, const std::string &text);
// Problems inside the map: "FILE: MAP: text"; a map that breaks the layout says so first.
void FailMap(int status, const std::string &text);

} // namespace randomizer::detail
