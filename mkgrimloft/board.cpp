#include "mkgrimloft/mkgrimloft.hpp"

namespace mkgrimloft {

// Placeholder until the board geometry lands.
Level BuildBoard(const BoardOptions &) { return {}; }

} // namespace mkgrimloft
