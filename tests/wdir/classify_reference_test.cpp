// The classifiers compare whole 8-byte words; here every one of them is checked against a
// plain character-by-character reading of its rule, over names built to sit next to every key.
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <random>
#include <string>
#include <vector>

#include "global/global.hpp"
#include "subs/levels.hpp"
#include "subs/names.hpp"
#include "wdir/classify.hpp"
#include "wdir/records.hpp"

namespace {

using Field = std::array<char, 8>;

char RefUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// The first strlen(key) characters of the field equal the key's, letters without regard to case.
bool RefKey(const Field &f, const char *key) {
    for (std::size_t i = 0; key[i] != '\0'; ++i) {
        if (RefUpper(f[i]) != key[i]) {
            return false;
        }
    }
    return true;
}

int RefAnyKey(const Field &f, std::initializer_list<const char *> keys) {
    for (const char *k : keys) {
        if (RefKey(f, k)) {
            return 1;
        }
    }
    return 0;
}

int RefGraphic(const Field &f) {
    return RefAnyKey(f, {"THINGS", "VERTEXES", "LINEDEFS", "SIDEDEFS", "SECTORS"});
}
int RefBuilder(const Field &f) {
    return RefAnyKey(f, {"SEGS", "SSECTORS", "NODES", "REJECT", "BLOCKMAP"});
}

// The marker rule as stated: the name as Str8 makes it; if its first marker word is followed
// by anything, no marker; else a marker when one of the four names occurs in it anywhere.
int RefMarker(const Field &f, const char *word, std::initializer_list<const char *> names) {
    const std::string s = subs::Str8(f.data());
    const std::size_t at = s.find(word);
    if (at != std::string::npos && at + std::strlen(word) != s.size()) {
        return 0;
    }
    for (const char *m : names) {
        if (s.find(m) != std::string::npos) {
            return 1;
        }
    }
    return 0;
}

int RefResourceType(const Field &f) {
    if (subs::IsDMap(subs::Str8(f.data())) != 0 || RefGraphic(f) != 0 || RefBuilder(f) != 0) {
        return 2;
    }
    if (RefKey(f, "PNAMES")) {
        return 4;
    }
    if (RefKey(f, "TEXTURE")) {
        return 3;
    }
    for (int i = 1; i < global::kNumResNames; ++i) {
        if (RefKey(f, global::resstr[i])) {
            return i < wdir::kFirstSoundName     ? 1
                   : i < wdir::kFirstMusicName   ? 5
                   : i < wdir::kFirstGraphicName ? 6
                                                 : 7;
        }
    }
    return 8;
}

Field MakeField(const std::string &name) {
    Field f{};
    std::memcpy(f.data(), name.data(), std::min<std::size_t>(8, name.size()));
    return f;
}

// Every key, marker and table name, each as given, in lower and mixed case, one character
// short, one longer, with a letter's byte moved above 127 and with bytes after a NUL; then
// random names from the letters that begin and end these names.
std::vector<Field> Names() {
    std::vector<std::string> bases = {
        "THINGS",   "VERTEXES", "LINEDEFS", "SIDEDEFS", "SECTORS",  "SEGS",    "SSECTORS",
        "NODES",    "REJECT",   "BLOCKMAP", "PNAMES",   "TEXTURE1", "MAP01",   "E1M1",
        "S_START",  "S1_START", "SS_START", "P_START",  "P3_START", "F_START", "F2_START",
        "S_END",    "S3_END",   "PP_END",   "P_END",    "F_END",    "FF_END",  "F4_END",
        "X4_S_END", "_END_END", "AS_START", "S_STARTX", "GL_NODES", "",        "XYZZY"};
    for (int i = 0; i < global::kNumResNames; ++i) {
        bases.push_back(global::resstr[i]);
    }
    std::vector<Field> fields;
    for (const std::string &b : bases) {
        std::string lower = b, mixed = b, high = b;
        for (std::size_t i = 0; i < b.size(); ++i) {
            lower[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(b[i])));
            mixed[i] = i % 2 == 0 ? lower[i] : b[i];
        }
        if (!b.empty()) {
            // 'A' + 128 and 'a' + 128: neither is a letter.
            high[b.size() / 2] =
                static_cast<char>(static_cast<unsigned char>(lower[b.size() / 2]) | 0x80);
        }
        for (const std::string &v :
             {b, lower, mixed, high, b.substr(0, b.empty() ? 0 : b.size() - 1), b + "X", b + "1"}) {
            fields.push_back(MakeField(v));
            if (v.size() < 7) {
                Field tail = MakeField(v);
                for (std::size_t i = v.size() + 1; i < 8; ++i) {
                    tail[i] = 'S'; // after the NUL: never part of the name
                }
                fields.push_back(tail);
            }
        }
    }
    std::mt19937 rng(2024);
    const std::string letters = "SPFTEDMARNBLVCHKIOGX_0123456789\x80\xd3\xf4sptedmarn";
    for (int i = 0; i < 20000; ++i) {
        Field f{};
        const int len = static_cast<int>(rng() % 9);
        for (int k = 0; k < len; ++k) {
            f[k] = letters[rng() % letters.size()];
        }
        fields.push_back(f);
    }
    // ResourceType finds table names through an index: every prefix of every table name, alone
    // and continued at random, so that names begin with one, several or none of them.
    for (int i = 0; i < global::kNumResNames; ++i) {
        const std::string name = global::resstr[i];
        for (std::size_t n = 0; n <= name.size(); ++n) {
            fields.push_back(MakeField(name.substr(0, n)));
            std::string longer = name.substr(0, n);
            while (longer.size() < 8 && rng() % 4 != 0) {
                longer += letters[rng() % letters.size()];
            }
            fields.push_back(MakeField(longer));
        }
    }
    return fields;
}

TEST(ClassifyReference, EveryTestAgreesWithTheRuleReadLiterally) {
    for (const Field &f : Names()) {
        wdir::DirEntry de{};
        std::memcpy(de.name, f.data(), 8);
        SCOPED_TRACE(std::string(f.data(), 8));
        const int graphic = RefGraphic(f), builder = RefBuilder(f);
        ASSERT_EQ(wdir::IsGraphicResource(&de), graphic);
        ASSERT_EQ(wdir::IsBuilderResource(&de), builder);
        ASSERT_EQ(wdir::IsMapResource(&de), graphic | builder);
        ASSERT_EQ(wdir::IsMapName(&de), subs::IsDMap(subs::Str8(f.data())));
        const int flags[6] = {
            RefMarker(f, "_START", {"S_START", "S1_START", "S2_START", "S3_START"}),
            RefMarker(f, "_START", {"P_START", "P1_START", "P2_START", "P3_START"}),
            RefMarker(f, "_START", {"F_START", "F1_START", "F2_START", "F3_START"}),
            RefMarker(f, "_END", {"S_END", "S1_END", "S2_END", "S3_END"}),
            RefMarker(f, "_END", {"P_END", "P1_END", "P2_END", "P3_END"}),
            RefMarker(f, "_END", {"F_END", "F1_END", "F2_END", "F3_END"}),
        };
        ASSERT_EQ(wdir::IsSpriteStartFlag(&de), flags[0]);
        ASSERT_EQ(wdir::IsPatchStartFlag(&de), flags[1]);
        ASSERT_EQ(wdir::IsFlatStartFlag(&de), flags[2]);
        ASSERT_EQ(wdir::IsSpriteEndFlag(&de), flags[3]);
        ASSERT_EQ(wdir::IsPatchEndFlag(&de), flags[4]);
        ASSERT_EQ(wdir::IsFlatEndFlag(&de), flags[5]);
        ASSERT_EQ(wdir::IsStartEndFlag(&de),
                  flags[0] | flags[1] | flags[2] | flags[3] | flags[4] | flags[5]);
        const int code = RefResourceType(f);
        ASSERT_EQ(wdir::ResourceType(&de), code);
        ASSERT_EQ(wdir::RangeResourceType(&de), code);
    }
}

} // namespace
