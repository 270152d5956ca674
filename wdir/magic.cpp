// Telling a file that is no WAD at all from a damaged WAD, by its first four bytes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "wdir/magic.hpp"

namespace wdir {

std::string NotAWadText(const std::uint8_t *bytes, std::size_t n) {
    if (n > 4) {
        n = 4;
    }
    if (n == 4 && (std::memcmp(bytes, "IWAD", 4) == 0 || std::memcmp(bytes, "PWAD", 4) == 0)) {
        return {};
    }
    if (n == 0) {
        return "not a WAD file (it is empty)";
    }
    // The bytes go to a terminal: anything but plain printable ASCII is shown as an escape.
    std::string text = "not a WAD file (it begins with \"";
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint8_t b = bytes[i];
        if (b >= 0x20 && b < 0x7F && b != '"' && b != '\\') {
            text.push_back(static_cast<char>(b));
        } else {
            char esc[5];
            std::snprintf(esc, sizeof esc, "\\x%02x", b);
            text.append(esc);
        }
    }
    return text.append("\")");
}

} // namespace wdir
