// Level names: the Doom form ExMy and the Doom II form MAPxy, and their numbers.
// All of it is the toolkit's interface for clients, kept whether or not the tools call it.
#pragma once

namespace subs {

// Map-name tests; each looks at no more than the first five characters, so an unterminated
// 8-byte name field is a valid argument. 1 or 0.
int IsD1Map(const char *name); // ExMy, letters in either case
int IsD2Map(const char *name); // MAPxy, letters in either case
int IsDMap(const char *name);  // either form
// 10 * first digit + second digit of a map name of either form (E2M7 gives 27, MAP07 gives 7);
// 0 for any other name.
int LevelNumber(const char *name);

} // namespace subs
