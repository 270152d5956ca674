// Shared utilities of the toolkit: name helpers, the assertion, and (in their sections below)
// level names, range surveys, growable arrays, the command line, strings and files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace subs {

// ---- Assertion and allocation --------------------------------------------------------------

// Writes "Assertion failed at <module> line <line>: <expr>" to stderr and aborts; if a SIGABRT
// handler returns, exits with status 1. The one place the message is made.
[[noreturn]] void AssertFail(const char *module, int line, const char *expr);

// The library's one path for growing a block. Tests replace it to exercise exhausted memory.
using ReallocFn = void *(*)(void *, std::size_t);
extern ReallocFn Realloc;

// ---- Names ---------------------------------------------------------------------------------

// Copies an 8-byte name field into a shared static 9-byte buffer, terminated; the result is
// valid until the next call.
char *Str8(const char *name8);
// Rewrites a sprite/patch/flat marker name in place between its one- and two-letter spellings,
// as the SingleMarker and DoubleMarker settings ask. The buffer must hold 10 characters.
void ConvertMarker(char *name);
// Rewrites name in place so that its last path component ends in ext ('\' and '/' both separate
// components). The buffer must have room for ext.
void AddExt(char *name, const char *ext);

// ---- Level names ---------------------------------------------------------------------------

// ---- Lump ranges ---------------------------------------------------------------------------

// ---- Growable arrays -----------------------------------------------------------------------

// ---- Command line --------------------------------------------------------------------------

// ---- DOS names and category lists ----------------------------------------------------------

// ---- Strings -------------------------------------------------------------------------------

// ---- Files ---------------------------------------------------------------------------------

} // namespace subs
