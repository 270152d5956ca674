// Growable string and integer arrays, a caller's pointer and count grown one at a time.
// All of it is the toolkit's interface for clients, kept whether or not the tools call it.
#pragma once

#include <cstdint>

namespace subs {

// An array is a caller's pointer and count, (nullptr, 0) when empty; the block holds exactly
// count elements and grows by one per addition. Exhausted memory is fatal (the assertion).
// Appends a private copy of text, which stays the caller's; the array owns the copy.
void AddDynStr(char ***dynstrp, std::int32_t *ndynstr, const char *text);
// Releases every copy and the block; leaves (nullptr, 0). Harmless on an empty pair.
void FreeDynStr(char ***dynstrp, std::int32_t *ndynstr);
void AddDynInt(std::int32_t **dynintp, std::int32_t *ndynint, std::int32_t value);
void FreeDynInt(std::int32_t **dynintp, std::int32_t *ndynint);

} // namespace subs
