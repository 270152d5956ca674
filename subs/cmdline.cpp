// The command-line front end: environment words and arguments into tables, and tokenizers.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "subs/cmdline.hpp"
#include "subs/dynarray.hpp"

namespace subs {

char **clstrs = nullptr;
std::int32_t nclstrs = 0;
char **cloptions = nullptr;
std::int32_t *cloptsense = nullptr;
std::int32_t nclopts = 0;
char **clfiles = nullptr;
std::int32_t nclfiles = 0;

namespace {

constexpr const char *kPrefixes = "-/+";

bool IsPrefix(char c) { return c == '-' || c == '/' || c == '+'; }

// Appends one option word's sense to the array that shares nclopts with cloptions.
void AddSense(std::int32_t index, std::int32_t sense) {
    std::int32_t n = index;
    AddDynInt(&cloptsense, &n, sense);
}

} // namespace

void CopyEnvironmentCLArgs(const char *envname, int argc, char **argv) {
    if (const char *value = std::getenv(envname); value != nullptr) {
        Tokenize(value, " \t", &clstrs, &nclstrs);
    }
    for (int i = 1; i < argc; ++i) {
        AddDynStr(&clstrs, &nclstrs, argv[i]);
    }
}

namespace {
// The parse's own tables; the words it parses stay.
void FreeParsed() {
    std::int32_t nsense = nclopts; // cloptsense shares the count of cloptions
    FreeDynStr(&cloptions, &nclopts);
    FreeDynInt(&cloptsense, &nsense);
    FreeDynStr(&clfiles, &nclfiles);
}
} // namespace

void FreeCommandLine() {
    FreeDynStr(&clstrs, &nclstrs);
    FreeParsed();
}

void ParseCommandLine(int maxoptions, int maxparams) {
    // A second parse starts afresh; what the first one stored is released, not dropped.
    FreeParsed();
    for (std::int32_t w = 0; w < nclstrs; ++w) {
        const char *word = clstrs[w];
        if (IsPrefix(word[0])) {
            // Count the option words first, so that the limit holds word by word and a refused
            // argument adds nothing: "-abc" with room for two words is refused whole.
            const std::size_t len = std::strlen(word);
            std::int32_t nwords = 0;
            for (std::size_t i = 1; i < len; ++i) {
                if (!IsPrefix(word[i]) && IsPrefix(word[i - 1])) {
                    ++nwords;
                }
            }
            if (maxoptions >= 0 && (nclopts >= maxoptions || nclopts + nwords > maxoptions)) {
                std::printf("Only %d options allowed on command line\n", maxoptions);
                std::exit(1);
            }
            // The copy has the argument's own length, so no option is too long to take.
            const std::int32_t first = nclopts;
            Tokenize(word + 1, kPrefixes, &cloptions, &nclopts);
            // The first word's sense is the argument's first character; each later word's is
            // the prefix character right before it, which is also right where a run of several
            // prefix characters ("-a+-b") ends.
            std::int32_t k = first;
            for (std::size_t i = 1; i < len; ++i) {
                if (!IsPrefix(word[i]) && IsPrefix(word[i - 1])) {
                    const char sensechar = k == first ? word[0] : word[i - 1];
                    AddSense(k, sensechar == '-' ? 0 : 1);
                    ++k;
                }
            }
        } else {
            if (maxparams >= 0 && nclfiles >= maxparams) {
                std::printf("Only %d parameters allowed on command line\n", maxparams);
                std::exit(1);
            }
            AddDynStr(&clfiles, &nclfiles, word);
        }
    }
}

int Tokenize(const char *text, const char *delims, char ***dynstrp, std::int32_t *ndynstr) {
    std::string copy(text);
    char *save = nullptr;
    // strtok_r keeps its place in save, so a caller's own strtok sequence is not disturbed.
    for (char *p = strtok_r(copy.data(), delims, &save); p != nullptr;
         p = strtok_r(nullptr, delims, &save)) {
        AddDynStr(dynstrp, ndynstr, p);
    }
    return *ndynstr;
}

int TokenizeN(const char *text, const char *delims, char ***dynstrp, std::int32_t *ndynstr, int n) {
    std::string copy(text);
    char *save = nullptr;
    const int words = n <= 1 ? 1 : n - 1;
    char *last = nullptr;
    for (int i = 0; i < words; ++i) {
        last = strtok_r(i == 0 ? copy.data() : nullptr, delims, &save);
        if (last == nullptr) {
            return *ndynstr; // fewer words than asked for: there is no rest
        }
        AddDynStr(dynstrp, ndynstr, last);
    }
    if (n <= 1) {
        return *ndynstr;
    }
    // Where the last word ended decides the rest: at the text's end there is none; after a
    // delimiter it is everything behind that and any further delimiters, even if empty.
    const std::size_t end = static_cast<std::size_t>(last - copy.data()) + std::strlen(last);
    if (text[end] == '\0') {
        return *ndynstr;
    }
    const char *rest = text + end + 1;
    rest += std::strspn(rest, delims);
    AddDynStr(dynstrp, ndynstr, rest);
    return *ndynstr;
}

} // namespace subs
