// Output to a terminal with every control byte shown as '?', so a lump or file name cannot
// clear the screen or retitle the terminal of whoever lists it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace subs {

// Text on its way to a terminal, with every control byte shown as '?' (as ls shows names):
// C0 controls but the newline, DEL, the C1 controls U+0080..U+009F, and every byte of
// malformed UTF-8. Well-formed UTF-8 passes, also when a character is split between calls.
class TerminalText {
public:
    std::string Add(std::string_view bytes); // what to write for bytes, after those before
    std::string Finish();                    // a character cut off at the end, as '?'s
private:
    void Take(unsigned char c, std::string &out);
    // The bytes so far of a character not yet whole. Fixed storage: a stream that outlives
    // static destructors may still write through it.
    char bytes_[4] = {};
    std::size_t held_ = 0;
    int need_ = 0;                           // how many more it needs
    unsigned char low_ = 0x80, high_ = 0xBF; // the range of the next one
};
// When standard output or standard error is a terminal, replaces that stream with one that
// writes through TerminalText; a pipe or a file keeps the bytes as they are. Call first in main.
void GuardTerminalOutput();

} // namespace subs
