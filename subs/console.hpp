// The console's key test, over a terminal.
// All of it is the toolkit's interface for clients, kept whether or not the tools call it.
#pragma once

namespace subs {

// The waiting key without blocking: 0 when none (always 0 when standard input is not a
// terminal), 1..255 for an ordinary key, 300 + the DOS scan code for a function or cursor key.
int GetKey();

} // namespace subs
