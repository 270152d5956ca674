// Listing lines formatted by hand into large blocks: through printf, a listing of a million
// entries spends most of its time parsing formats.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>

#include "subs/bytes.hpp"
#include "subs/options.hpp"
#include "wdir/name_word.hpp"

namespace wadinfo {

// A listing's index, counted up line by line as its digits: the text lives in one 64-bit word
// (byte 7 the last digit, spaces before the first), so a line costs no division and no
// reading back of bytes just stored. Up to 8 digits; PutNumber goes further.
class IndexDigits {
public:
    static constexpr int kMostDigits = 8;
    IndexDigits() = default;
    // Counting from n, which has at most kMostDigits digits.
    explicit IndexDigits(std::uint32_t n) {
        word_ = wdir::word::kOnes * ' ';
        digits_ = 0;
        for (int byte = 7; byte >= 0 && (n != 0 || digits_ == 0); --byte, n /= 10) {
            word_ = (word_ & ~(std::uint64_t{0xff} << (8 * byte))) | std::uint64_t{'0' + n % 10}
                                                                         << (8 * byte);
            ++digits_;
        }
    }
    int Digits() const { return digits_; }
    std::uint64_t Word() const { return word_; }
    void Next() {
        // The last digit up by one, and the carries, rare, a digit at a time.
        int byte = 7;
        word_ += std::uint64_t{1} << 56;
        while (byte > 0 && (word_ >> (8 * byte) & 0xff) == ':') {
            word_ -= std::uint64_t{10} << (8 * byte);
            --byte;
            const std::uint64_t c = word_ >> (8 * byte) & 0xff;
            word_ += (c == ' ' ? std::uint64_t{'1' - ' '} : 1) << (8 * byte);
            digits_ = c == ' ' ? digits_ + 1 : digits_;
        }
    }

private:
    std::uint64_t word_ = 0x3020202020202020; // "       0"
    int digits_ = 1;
};

// The text after a listing line's name (" 2 map\n" of -types, " sprite\n" of -kinds): up to 15
// bytes in a 16-byte slot, which Put16 stores whole.
struct LineTail {
    char text[16] = {};
    std::size_t size = 0;
};

// Lines formatted into a buffer of its own: the text of a block of the directory, formatted on a
// worker thread and written in order by another (or by LineWriter, which writes as it goes).
class LineText {
public:
    static constexpr std::size_t kRoom = 256;
    LineText() = default;
    LineText(const LineText &) = delete;
    LineText &operator=(const LineText &) = delete;
    // Empties the text and makes room for bytes more, plus kRoom. The buffer is not cleared: a
    // worker's first lines touch its pages, not the thread that made it.
    void Start(std::size_t bytes) {
        if (bytes + kRoom > capacity_) {
            capacity_ = bytes + kRoom;
            buffer_.reset(new char[capacity_]);
        }
        out_ = buffer_.get();
    }
    // Writes the text to standard output (subs::WriteOutput).
    void WriteOut() const {
        subs::WriteOutput({buffer_.get(), static_cast<std::size_t>(out_ - buffer_.get())});
    }

    // Text of at most kRoom bytes per line, past the room Start made (LineWriter flushes at the
    // end of each line).
    void Put(std::string_view s) {
        std::memcpy(out_, s.data(), s.size());
        out_ += s.size();
    }
    void Put(char c) { *out_++ = c; }
    // n (not negative) right-aligned in width columns (at most 16), as "%*lld" prints it. The
    // digits go straight into place, two at a time, over spaces stored first: no byte is read
    // back that was just written.
    void PutNumber(long long n, int width) {
        static constexpr char kPairs[] = "0001020304050607080910111213141516171819"
                                         "2021222324252627282930313233343536373839"
                                         "4041424344454647484950515253545556575859"
                                         "6061626364656667686970717273747576777879"
                                         "8081828384858687888990919293949596979899";
        int digits = 1;
        for (long long k = n; k >= 10; k /= 10) {
            ++digits;
        }
        const int w = digits > width ? digits : width;
        subs::Store64(out_, wdir::word::kOnes * ' ');
        subs::Store64(out_ + 8, wdir::word::kOnes * ' ');
        char *p = out_ + w;
        while (n >= 100) {
            p -= 2;
            std::memcpy(p, kPairs + 2 * (n % 100), 2);
            n /= 100;
        }
        if (n >= 10) {
            p -= 2;
            std::memcpy(p, kPairs + 2 * n, 2);
        } else {
            *--p = static_cast<char>('0' + n);
        }
        out_ += w;
    }
    // The index right-aligned in width columns (at most 8), as "%*d" prints it.
    void PutIndex(const IndexDigits &index, int width) {
        const int w = index.Digits() > width ? index.Digits() : width;
        if (index.Digits() > IndexDigits::kMostDigits || w > 8) {
            return;
        }
        // The word's last w bytes, moved to its start: one store.
        subs::Store64(out_, index.Word() >> (8 * (8 - w)));
        out_ += w;
    }
    // Text of up to 16 bytes from a buffer with 16 readable bytes.
    void Put16(const char *text, std::size_t size) {
        std::memcpy(out_, text, 16);
        out_ += size;
    }
    void Put16(const LineTail &tail) { Put16(tail.text, tail.size); }
    // "%5d %-8s" of entry i, index its digits, and tail: a line of -types or -kinds.
    void PutEntryLine(const IndexDigits &index, std::uint32_t i, const char *name,
                      const LineTail &tail) {
        if (i < 100000000) {
            PutIndex(index, 5);
        } else {
            PutNumber(i, 5);
        }
        Put(' ');
        PutName8(name);
        Put16(tail);
    }
    // An 8-byte name field up to its first NUL, padded with spaces to 8, as "%-8s".
    void PutName8(const char *name) {
        // All 8 bytes at once: those from the first NUL on become spaces.
        const std::uint64_t w = subs::Load64(name);
        const std::uint64_t kept = MaskOf(w);
        subs::Store64(out_, (w & kept) | (wdir::word::kOnes * ' ' & ~kept));
        out_ += 8;
    }
    // Where the next text goes, for a caller that formats up to kRoom bytes in place (text
    // stored in a buffer of its own and copied here would be read back before the stores are
    // done); Wrote counts them.
    char *At() { return out_; }
    void Wrote(std::size_t n) { out_ += n; }
    // Ends a line, with its '\n' unless it has one already (a line ended is never more than
    // kRoom bytes past the room made for it).
    void EndLine(bool newline = true) {
        if (newline) {
            *out_++ = '\n';
        }
    }

protected:
    // The mask of the bytes before w's first NUL.
    static std::uint64_t MaskOf(std::uint64_t w) {
        const std::uint64_t nul = wdir::word::NulFlags(w);
        return ((nul & (~nul + 1)) >> 7) - 1;
    }
    std::unique_ptr<char[]> buffer_;
    std::size_t capacity_ = 0;
    char *out_ = nullptr;
};

// Lines written to standard output as they are formatted, a large block at a time.
class LineWriter : public LineText {
public:
    // expected, the size the listing may reach, bounds the block: a small directory costs
    // little memory.
    explicit LineWriter(std::size_t expected) : flushAt_(expected < kBlock ? expected : kBlock) {
        Start(flushAt_);
    }
    ~LineWriter() { Flush(); }
    void EndLine(bool newline = true) {
        LineText::EndLine(newline);
        if (out_ >= buffer_.get() + flushAt_) {
            Flush();
        }
    }
    void Flush() {
        WriteOut();
        out_ = buffer_.get();
    }

private:
    static constexpr std::size_t kBlock = 1 << 18;
    std::size_t flushAt_;
};

} // namespace wadinfo
