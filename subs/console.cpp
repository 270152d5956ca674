// GetKey over a terminal: a small stand-in for the DOS console's key test and unechoed read.
// Function and cursor keys arrive from a terminal as escape sequences; they are turned into
// the DOS pair of a 0 and the key's scan code, so clients see the codes they expect.
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include "subs/console.hpp"

namespace subs {

namespace {

// The rest of an escape sequence follows its Esc at once from a terminal; a wait this long
// tells an Esc key on its own from the start of a sequence, also over a slow line.
constexpr int kSequenceWaitMs = 100;

// Codes decoded but not yet handed out (the scan code after the 0 of an extended key), and a
// byte read ahead after an Esc that began no sequence.
int queued[2];
int nqueued = 0;
int pushedBack = -1;

void Queue(int code) { queued[nqueued++] = code; }

int Dequeue() {
    const int code = queued[0];
    queued[0] = queued[1];
    --nqueued;
    return code;
}

// Key mode for the time of one call: no echo, no line editing, and reads that return at once,
// so waiting keys are readable one by one. The terminal's own mode comes back afterwards, so a
// program that stops between calls never leaves the user's terminal without echo; the price
// is that a key typed between calls is echoed, and the terminal's line editing may take it.
class KeyMode {
public:
    KeyMode() {
        ok_ = isatty(STDIN_FILENO) != 0 && tcgetattr(STDIN_FILENO, &saved_) == 0;
        if (ok_) {
            termios keys = saved_;
            keys.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
            keys.c_cc[VMIN] = 0;
            keys.c_cc[VTIME] = 0;
            ok_ = tcsetattr(STDIN_FILENO, TCSANOW, &keys) == 0;
        }
    }
    ~KeyMode() {
        if (ok_) {
            tcsetattr(STDIN_FILENO, TCSANOW, &saved_);
        }
    }
    KeyMode(const KeyMode &) = delete;
    KeyMode &operator=(const KeyMode &) = delete;
    bool ok() const { return ok_; }

private:
    termios saved_{};
    bool ok_ = false;
};

// One byte of standard input within timeoutMs (-1: no limit); -1 when none comes.
int ReadByte(int timeoutMs) {
    if (pushedBack >= 0) {
        const int b = pushedBack;
        pushedBack = -1;
        return b;
    }
    pollfd p{STDIN_FILENO, POLLIN, 0};
    if (poll(&p, 1, timeoutMs) <= 0 || (p.revents & POLLIN) == 0) {
        return -1;
    }
    unsigned char c;
    return read(STDIN_FILENO, &c, 1) == 1 ? c : -1;
}

// DOS scan codes of the keys a terminal sends as sequences.
constexpr int kF1 = 59, kF11 = 133, kF12 = 134;
constexpr int kHome = 71, kUp = 72, kPageUp = 73, kLeft = 75, kRight = 77, kEnd = 79, kDown = 80,
              kPageDown = 81, kInsert = 82, kDelete = 83;

// The key of a sequence ending in a letter: ESC [ A, ESC O A, ESC [ 1 ; 5 A and so on.
int LetterKey(int final) {
    switch (final) {
    case 'A':
        return kUp;
    case 'B':
        return kDown;
    case 'C':
        return kRight;
    case 'D':
        return kLeft;
    case 'H':
        return kHome;
    case 'F':
        return kEnd;
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
        return kF1 + (final - 'P');
    default:
        return 0;
    }
}

// The key of a sequence ESC [ n ~ (VT220 style, modifiers after a ';' ignored).
int TildeKey(int n) {
    switch (n) {
    case 1:
    case 7:
        return kHome;
    case 2:
        return kInsert;
    case 3:
        return kDelete;
    case 4:
    case 8:
        return kEnd;
    case 5:
        return kPageUp;
    case 6:
        return kPageDown;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
        return kF1 + (n - 11);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
        return kF1 + 5 + (n - 17);
    case 23:
        return kF11;
    case 24:
        return kF12;
    default:
        return 0;
    }
}

// The scan code of the sequence after an Esc and its '[' or 'O'; 0 when it names no key.
int DecodeSequence(int introducer) {
    if (introducer == 'O') {
        return LetterKey(ReadByte(kSequenceWaitMs));
    }
    int param = -1; // the first parameter; later ones carry modifiers
    bool first = true;
    // Parameter bytes run to a final byte in '@'..'~'; a bound keeps noise from holding us.
    for (int i = 0; i < 16; ++i) {
        const int b = ReadByte(kSequenceWaitMs);
        if (b < 0) {
            return 0;
        }
        if (i == 0 && b == '[') { // the Linux console's F1..F5: ESC [ [ A..E
            const int f = ReadByte(kSequenceWaitMs);
            return f >= 'A' && f <= 'E' ? kF1 + (f - 'A') : 0;
        }
        if (b >= '0' && b <= '9') {
            if (first) {
                param = (param < 0 ? 0 : param) * 10 + (b - '0');
                if (param > 1000) {
                    param = 1000;
                }
            }
        } else if (b == ';') {
            first = false;
        } else if (b >= '@' && b <= '~') {
            return b == '~' ? TildeKey(param) : LetterKey(b);
        }
    }
    return 0;
}

// Reads one key from the terminal into the queue; false when nothing arrives in time or
// the bytes name no key (an unknown sequence is dropped whole, so none of it shows as keys).
bool DecodeKey(int timeoutMs) {
    const int b = ReadByte(timeoutMs);
    if (b < 0) {
        return false;
    }
    switch (b) {
    case 0: // Ctrl-@, which DOS reports as an extended key
        Queue(0);
        Queue(3);
        return true;
    case '\n': // the terminal turns Enter into a line feed; DOS reports it as 13
        Queue(13);
        return true;
    case 27:
        break;
    default:
        Queue(b);
        return true;
    }
    const int next = ReadByte(kSequenceWaitMs);
    if (next != '[' && next != 'O') {
        pushedBack = next; // a lone Esc; the byte after it is a key of its own
        Queue(27);
        return true;
    }
    const int scan = DecodeSequence(next);
    if (scan == 0) {
        return false;
    }
    Queue(0);
    Queue(scan);
    return true;
}

// The DOS console's key test: is a key waiting? Never blocks for a key.
bool KeyWaiting() {
    if (nqueued > 0) {
        return true;
    }
    KeyMode mode;
    return mode.ok() && DecodeKey(0);
}

// The DOS console's unechoed key read: waits for a key when none is queued; 0 when standard
// input is not a terminal or has ended.
int ReadKeyCode() {
    if (nqueued == 0) {
        KeyMode mode;
        while (mode.ok() && nqueued == 0) {
            if (pushedBack < 0) {
                pollfd p{STDIN_FILENO, POLLIN, 0};
                if (poll(&p, 1, -1) <= 0 || (p.revents & POLLIN) == 0) {
                    return 0; // the terminal hung up
                }
            }
            DecodeKey(0);
        }
        if (nqueued == 0) {
            return 0;
        }
    }
    return Dequeue();
}

} // namespace

int GetKey() {
    if (!KeyWaiting()) {
        return 0;
    }
    const int code = ReadKeyCode();
    if (code != 0) {
        return code;
    }
    return ReadKeyCode() + 300;
}

} // namespace subs
