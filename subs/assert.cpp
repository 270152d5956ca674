// The toolkit's one assertion failure: the message on standard error, then the abort signal.
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "subs/assert.hpp"

namespace subs {

ReallocFn Realloc = &std::realloc;

void AssertFail(const char *module, int line, const char *expr) {
    std::fprintf(stderr, "Assertion failed at %s line %d: %s\n", module, line, expr);
    std::fflush(stderr);
    std::raise(SIGABRT);
    std::exit(1); // a SIGABRT handler returned
}

} // namespace subs
