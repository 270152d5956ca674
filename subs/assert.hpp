// The toolkit's one assertion failure and its one path for growing a block.
#pragma once

#include <cstddef>

namespace subs {

// Writes "Assertion failed at <module> line <line>: <expr>" to stderr and aborts; if a SIGABRT
// handler returns, exits with status 1. The one place the message is made. The toolkit passes
// fixed lines, each a kAssertLine constant beside its call, so moving code changes no message.
[[noreturn]] void AssertFail(const char *module, int line, const char *expr);

// The library's one path for growing a block. Tests replace it to exercise exhausted memory.
using ReallocFn = void *(*)(void *, std::size_t);
extern ReallocFn Realloc;

} // namespace subs
