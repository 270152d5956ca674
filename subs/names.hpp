// Name helpers: 8-byte lump names, marker spellings, file extensions and WAD file names.
// The toolkit's interface for clients: Str8, ConvertMarker and AddExt, kept whether or not the
// tools call them; WadFileName and NameNearby serve the tools.
#pragma once

#include <string>
#include <string_view>

namespace subs {

// Copies an 8-byte name field into a shared static 9-byte buffer, terminated; the result is
// valid until the next call.
char *Str8(const char *name8);
// Rewrites a sprite/patch/flat marker name in place between its one- and two-letter spellings,
// as the SingleMarker and DoubleMarker settings ask. The buffer must hold 10 characters.
void ConvertMarker(char *name);
// Rewrites name in place so that its last path component ends in ext ('\' and '/' both separate
// components). The buffer must have room for ext.
void AddExt(char *name, const char *ext);

// The name a tool opens for a WAD the user typed: as typed when the last component (after the
// last '/') has an extension, a '.' and letters or digits ("map.v2", "doom2.wad"), or when it
// is empty or a folder's ("", "sub/", ".", ".."); else with ".WAD" appended ("board" gives
// "board.WAD", "x." gives "x.WAD").
std::string WadFileName(std::string_view name);
// For a file name that is missing: a regular file in its folder whose name is the missing one
// in another case, or the missing one plus ".wad" in any case ("board.wad" for "board.WAD",
// "map.v2.wad" for "map.v2"), with the missing name's folder; "" when there is none. The
// smallest such name when there are several, so the message is the same on every run.
std::string NameNearby(const std::string &missing);

} // namespace subs
