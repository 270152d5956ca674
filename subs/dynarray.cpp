// The growable string and integer arrays, grown one element at a time.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "subs/assert.hpp"
#include "subs/dynarray.hpp"

namespace subs {

namespace {

// The lines the assertion reports for these arrays.
constexpr int kAssertLineStrArray = 408; // the string array could not grow by one
constexpr int kAssertLineStrCopy = 413;  // no block for the copy of an added string
constexpr int kAssertLineIntArray = 439; // the integer array could not grow by one

} // namespace

void AddDynStr(char ***dynstrp, std::int32_t *ndynstr, const char *text) {
    const std::size_t count = static_cast<std::size_t>(*ndynstr);
    *dynstrp = static_cast<char **>(Realloc(*dynstrp, (count + 1) * sizeof(char *)));
    if (*dynstrp == nullptr) {
        AssertFail("subs", kAssertLineStrArray, "*dynstrp");
    }
    const std::size_t size = std::strlen(text) + 1;
    (*dynstrp)[count] = static_cast<char *>(Realloc(nullptr, size));
    if ((*dynstrp)[count] == nullptr) {
        AssertFail("subs", kAssertLineStrCopy, "(*dynstrp)[*ndynstr]");
    }
    std::memcpy((*dynstrp)[count], text, size);
    ++*ndynstr;
}

void FreeDynStr(char ***dynstrp, std::int32_t *ndynstr) {
    for (std::int32_t i = 0; i < *ndynstr; ++i) {
        std::free((*dynstrp)[i]);
    }
    std::free(*dynstrp);
    *dynstrp = nullptr;
    *ndynstr = 0;
}

void AddDynInt(std::int32_t **dynintp, std::int32_t *ndynint, std::int32_t value) {
    const std::size_t count = static_cast<std::size_t>(*ndynint);
    *dynintp = static_cast<std::int32_t *>(Realloc(*dynintp, (count + 1) * sizeof(std::int32_t)));
    if (*dynintp == nullptr) {
        AssertFail("subs", kAssertLineIntArray, "*dynintp");
    }
    (*dynintp)[count] = value;
    ++*ndynint;
}

void FreeDynInt(std::int32_t **dynintp, std::int32_t *ndynint) {
    std::free(*dynintp);
    *dynintp = nullptr;
    *ndynint = 0;
}

} // namespace subs
