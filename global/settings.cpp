#include "global/global.hpp"

namespace global {

std::int32_t SingleMarker = 0;
std::int32_t DoubleMarker = 0;

wdir::WadHeader phdr{};
wdir::WadDir pdir{};
std::FILE *pst = nullptr;

} // namespace global
