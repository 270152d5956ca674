// Telling a file that is no WAD at all from a damaged WAD, by its first four bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace wdir {

// For a file whose header or directory does not hold: "not a WAD file (it begins with
// \"GIF8\")", its first n (up to 4) bytes shown with non-printables escaped, or "... (it is
// empty)"; empty when they are "IWAD" or "PWAD", since that file is a damaged WAD instead.
std::string NotAWadText(const std::uint8_t *bytes, std::size_t n);

} // namespace wdir
