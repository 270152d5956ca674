// Listing lines formatted by hand into large blocks: through printf, a listing of a million
// entries spends most of its time parsing formats.
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

namespace wadinfo {

class LineWriter {
public:
    LineWriter() : block_(kBlock + kRoom) {}
    ~LineWriter() { Flush(); }
    LineWriter(const LineWriter &) = delete;
    LineWriter &operator=(const LineWriter &) = delete;
    // Text of at most kRoom bytes per line; Flush after each line keeps the block bounded.
    void Put(std::string_view s) {
        std::memcpy(out_, s.data(), s.size());
        out_ += s.size();
    }
    void Put(char c) { *out_++ = c; }
    // n right-aligned in width columns, as "%*d" prints a non-negative int.
    void PutNumber(long long n, int width) {
        char digits[24];
        int k = 0;
        do {
            digits[k++] = static_cast<char>('0' + n % 10);
            n /= 10;
        } while (n > 0);
        for (int i = k; i < width; ++i) {
            *out_++ = ' ';
        }
        while (k > 0) {
            *out_++ = digits[--k];
        }
    }
    // An 8-byte name field up to its first NUL, padded with spaces to 8, as "%-8s".
    void PutName8(const char *name) {
        std::memcpy(out_, name, 8);
        bool ended = false;
        for (int k = 0; k < 8; ++k) {
            ended = ended || out_[k] == '\0';
            out_[k] = ended ? ' ' : out_[k];
        }
        out_ += 8;
    }
    void EndLine() {
        *out_++ = '\n';
        if (out_ >= block_.data() + kBlock) {
            Flush();
        }
    }
    void Flush() {
        std::fwrite(block_.data(), 1, static_cast<std::size_t>(out_ - block_.data()), stdout);
        out_ = block_.data();
    }

    static constexpr std::size_t kRoom = 256;

private:
    static constexpr std::size_t kBlock = 1 << 18;
    std::vector<char> block_;
    char *out_ = block_.data();
};

} // namespace wadinfo
