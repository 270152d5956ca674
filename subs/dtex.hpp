// The category name lists: filled, searched and released.
// All of it is the toolkit's interface for clients, kept whether or not the tools call it.
#pragma once

#include <cstdint>

#include "subs/records.hpp"

namespace subs {

// Appends a record to the list (*dt, *ndt), which owns its block; the block grows to exactly
// *ndt + 1 records. Aborts with the library's assertion when it cannot grow.
void AddDTex(DTex **dt, std::int32_t *ndt, std::int32_t code, const char *name, std::int32_t aux1,
             std::int32_t aux2);
// The index of the first record whose name equals name over at most n characters, ignoring
// case; -1 if none. n <= 0 compares nothing, so any record matches.
int IsInDTexN(const char *name, const DTex *dt, std::int32_t ndt, int n);
// IsInDTexN over 8 characters, the width of a lump name.
int IsInDTex(const char *name, const DTex *dt, std::int32_t ndt);
// Releases the blocks of the nine global category lists and empties them.
void FreeDTex();
// Empties the nine global category lists without releasing anything.
void InitDTex();

} // namespace subs
