// Telling a file that is no WAD from a damaged one by its first bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "wdir/magic.hpp"

namespace {

// An empty answer means the file starts as a WAD does. Otherwise up to four bytes are quoted:
// printable ones as they are, but the quote, the backslash and the rest in hex, so a newline
// becomes \x0a.
TEST(NotAWadText, ShowsTheFirstBytesSafelyUnlessTheyAreAWadsMagic) {
    struct Case {
        // A std::string carries its length, so the case that begins with NUL keeps all 4 bytes.
        std::string bytes, text;
    } cases[] = {
        {"PWAD", ""},
        {"IWAD\x01\x02", ""},
        {"GIF89a", "not a WAD file (it begins with \"GIF8\")"},
        {"pwad", "not a WAD file (it begins with \"pwad\")"},
        {std::string("\x7f"
                     "ELF",
                     4),
         "not a WAD file (it begins with \"\\x7fELF\")"},
        {std::string("\0\n\"\\", 4), "not a WAD file (it begins with \"\\x00\\x0a\\x22\\x5c\")"},
        {"\xe9t\xe9", "not a WAD file (it begins with \"\\xe9t\\xe9\")"},
        {"PW", "not a WAD file (it begins with \"PW\")"},
        {"", "not a WAD file (it is empty)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(wdir::NotAWadText(reinterpret_cast<const std::uint8_t *>(c.bytes.data()),
                                    c.bytes.size()),
                  c.text);
    }
}

} // namespace
