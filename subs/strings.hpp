// String helpers: trimming, DOS path backslashes, the wildcard matcher, formatting into a
// shared buffer or a string, the digit test and the next power of two.
// The toolkit's interface for clients: all but Format (which serves the tools), kept whether or
// not the tools call it.
#pragma once

#include <cstdint>
#include <string>

namespace subs {

// The smallest power of two not below n: 1 for n <= 1. Above 2^30 no power of two fits, and
// the result is 0, which callers can tell from every real answer.
std::int32_t NextPowerTwo(std::int32_t n);
// Remove spaces and tabs at the start, at the end, or both, of a text, in place.
void LeftTrim(char *s);
void RightTrim(char *s);
void Trim(char *s);
// Ends a DOS path at its last backslash, unless that backslash is a root ('\\', 'C:\\').
// 'C:\\DOOM\\' becomes 'C:\\DOOM', and so does 'C:\\DOOM\\WADS'.
void RemoveTrailingBack(char *path);
// Removes blanks at the end and makes the path end in one backslash; null is ignored. The
// buffer needs room for one more character.
void AddTrailingBack(char *path);
// 1 when text matches the wildcard pattern, else 0: '*' any run of characters, but never at
// the end of the text ("A*" does not match "A"); '?' any character, '#' a digit, '\\' quotes
// the next one. The text may go on after the pattern. A null pattern matches everything, a
// null text nothing else.
int match(const char *pattern, const char *text);
// stringf's result buffer, shared by every call.
extern char buffer[256];
// Formats into buffer and returns it; a result longer than 255 characters is cut there. The
// result is valid until the next call and must not be passed back into stringf.
char *stringf(const char *format, ...) __attribute__((format(printf, 1, 2)));
// printf into a string of whatever length the result takes, for messages built from names
// and numbers of a file.
std::string Format(const char *format, ...) __attribute__((format(printf, 1, 2)));
// 1 when every character of s is a decimal digit (the empty text included), else 0.
int NumsOnly(const char *s);

} // namespace subs
