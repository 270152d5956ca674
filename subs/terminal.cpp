// Output to a terminal with every control byte shown as '?': a lump or file name cannot clear
// the screen or retitle the terminal of whoever lists it. Pipes and files get the bytes as
// they are.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>

#include "subs/platform.hpp"
#include "subs/terminal.hpp"

namespace subs {

std::string TerminalText::Add(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        Take(static_cast<unsigned char>(c), out);
    }
    return out;
}

std::string TerminalText::Finish() {
    std::string out(held_, '?'); // a sequence cut off at the end is no character
    held_ = 0;
    need_ = 0;
    return out;
}

void TerminalText::Take(unsigned char c, std::string &out) {
    if (need_ > 0) {
        if (c >= low_ && c <= high_) {
            bytes_[held_++] = static_cast<char>(c);
            low_ = 0x80;
            high_ = 0xBF;
            if (--need_ == 0) {
                // U+0080 to U+009F are the C1 controls: CSI among them starts an escape.
                const bool c1 = held_ == 2 && static_cast<unsigned char>(bytes_[0]) == 0xC2 &&
                                static_cast<unsigned char>(bytes_[1]) <= 0x9F;
                out += c1 ? std::string("?") : std::string(bytes_, held_);
                held_ = 0;
            }
            return;
        }
        // A sequence broken off: each of its bytes is shown as '?', and c starts afresh.
        out += Finish();
    }
    if (c < 0x80) {
        const bool control = (c < 0x20 && c != '\n') || c == 0x7F;
        out += control ? '?' : static_cast<char>(c);
        return;
    }
    // The lead bytes of well-formed UTF-8 and the range of the byte after each.
    low_ = 0x80;
    high_ = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
        need_ = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
        need_ = 2;
        low_ = c == 0xE0 ? 0xA0 : 0x80;  // no overlong form
        high_ = c == 0xED ? 0x9F : 0xBF; // no surrogate
    } else if (c >= 0xF0 && c <= 0xF4) {
        need_ = 3;
        low_ = c == 0xF0 ? 0x90 : 0x80;
        high_ = c == 0xF4 ? 0x8F : 0xBF; // nothing past U+10FFFF
    } else {
        out += '?'; // a byte that begins no character
        return;
    }
    bytes_[0] = static_cast<char>(c);
    held_ = 1;
}

namespace {

// A stream over a terminal's descriptor that filters what it writes.
struct GuardedStream {
    int fd;
    TerminalText text;
};

bool WriteText(int fd, const std::string &text) {
    return WriteAll(fd, {reinterpret_cast<const std::uint8_t *>(text.data()), text.size()}) == 0;
}

ssize_t GuardedWrite(void *cookie, const char *buf, std::size_t size) {
    auto *g = static_cast<GuardedStream *>(cookie);
    return WriteText(g->fd, g->text.Add(std::string_view(buf, size))) ? static_cast<ssize_t>(size)
                                                                      : -1;
}

int GuardedClose(void *cookie) {
    auto *g = static_cast<GuardedStream *>(cookie);
    return WriteText(g->fd, g->text.Finish()) ? 0 : -1;
}

// One for each stream, alive to the end of the process: the C library flushes the two streams
// at exit but never closes them.
GuardedStream guardedOut{STDOUT_FILENO, {}};
GuardedStream guardedErr{STDERR_FILENO, {}};

// A character cut off at the very end of the output is still shown, as '?'.
void FinishGuardedStreams() {
    for (auto [st, g] : {std::pair{stdout, &guardedOut}, std::pair{stderr, &guardedErr}}) {
        std::fflush(st);
        WriteText(g->fd, g->text.Finish());
    }
}

// The guarded stream for g's descriptor, buffered as the stream it replaces; the stream itself
// when the descriptor is no terminal or the guard cannot be made.
std::FILE *Guard(std::FILE *st, GuardedStream *g, int buffering) {
    if (isatty(g->fd) == 0) {
        return st;
    }
    std::FILE *guarded = fopencookie(g, "w", {nullptr, GuardedWrite, nullptr, GuardedClose});
    if (guarded == nullptr) {
        return st;
    }
    std::fflush(st);
    std::setvbuf(guarded, nullptr, buffering, buffering == _IONBF ? 0 : BUFSIZ);
    return guarded;
}

} // namespace

void GuardTerminalOutput() {
    // The C library lets a program set these two, and every later print goes through them;
    // at exit the guarded streams are flushed and closed like any other.
    stdout = Guard(stdout, &guardedOut, _IOLBF);
    stderr = Guard(stderr, &guardedErr, _IONBF);
    std::atexit(FinishGuardedStreams);
}

} // namespace subs
