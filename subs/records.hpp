// The records of the range survey and of the category lists: plain data, with nothing to call,
// so the settings module can hold the range tables and the lists below the survey.
// LumpRange and DTex are the toolkit's interface for clients.
#pragma once

#include <cstdint>

namespace subs {

// A stretch of directory indices, start and end inclusive. In a level table num is the level
// number; in a section table it is the slot (0 to 3).
struct LumpRange {
    std::int32_t num;
    std::int32_t len;
    std::int32_t start;
    std::int32_t end;
};
inline constexpr int kLevelRecords = 64;  // records of every level table GetRanges fills
inline constexpr int kSectionRecords = 4; // records of every section table, slots 0 to 3

// One record of a category list. The list stores the three integers for its client.
struct DTex {
    std::int32_t code;
    char name[24]; // always terminated: AddDTex keeps the first 23 characters of a longer name
    std::int32_t aux1;
    std::int32_t aux2;
};

} // namespace subs
