// The blocks of a UDMF TEXTMAP lump: each thing, linedef, sidedef, vertex and sector with its
// fields as written.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace wadinfo {

struct TextBlock {
    std::string type;                                        // lower case: "thing", "linedef", ...
    std::vector<std::pair<std::string, std::string>> fields; // keys lower case; strings unquoted
    // The field's value, or def when the block has none.
    std::string_view Get(std::string_view key, std::string_view def = {}) const;
    // The field as an integer, or def when it has none or is not a number.
    long long Number(std::string_view key, long long def) const;
};

// The blocks in order; ok is false when the text breaks off or is not UDMF (what was read is
// kept).
std::vector<TextBlock> ParseTextMap(std::span<const std::uint8_t> text, bool *ok);

} // namespace wadinfo
