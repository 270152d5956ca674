// The console's key test, over a terminal.
#pragma once

namespace subs {

// The waiting key without blocking: 0 when none (always 0 when standard input is not a
// terminal), 1..255 for an ordinary key, 300 + the DOS scan code for a function or cursor key.
int GetKey();

} // namespace subs
