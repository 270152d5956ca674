/* The floor wadinfo's listings of a large directory are measured against: a program that reads
   the directory 64 KiB at a time, as cat reads a file, and writes the same text to the same
   output, in plain C and with none of the toolkit's code. It only knows what the generated
   benchmark WAD holds (every lump empty; the lump names of bench_wads.cpp), so its tests are the
   cheapest that give that file's text: no general listing can be faster.

     listing_floor read FILE     reads the directory and writes nothing (the cost of reading)
     listing_floor dir FILE      the -dir listing
     listing_floor types FILE    the -types listing
     listing_floor kinds FILE    the -kinds listing
     listing_floor ranges FILE   the -ranges listing
     listing_floor maps FILE     finds the maps (marker, then THINGS), as -maps and -uses must,
                                 and prints their count: their own text is a few lines */
#define _POSIX_C_SOURCE 200809L
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

/* 128 KiB, cat's own block. */
enum { kBlockEntries = 8192, kOutSize = 1 << 20 };

static unsigned char block[kBlockEntries * 16];
static char out[kOutSize + 256];

/* The text from out to end written whole; the next text starts at out again. Text goes through
   a local pointer: a global one would be stored and read back around every byte written. */
static char *Flush(char *end) {
    size_t done = 0;
    const size_t used = (size_t)(end - out);
    while (done < used) {
        const ssize_t n = write(1, out + done, used - done);
        if (n <= 0) {
            break;
        }
        done += (size_t)n;
    }
    return out;
}

static char *Put(char *o, const char *s, size_t n) {
    memcpy(o, s, n);
    return o + n;
}

static uint32_t Load32(const unsigned char *p) {
    uint32_t v;
    memcpy(&v, p, 4); /* a little-endian host, as the benchmarks run on */
    return v;
}

static const uint64_t kOnes = 0x0101010101010101u, kHigh = 0x8080808080808080u;

/* The name field as a word, upper-cased, the bytes from its first NUL cleared. */
static uint64_t NameWord(const unsigned char *field) {
    uint64_t w;
    memcpy(&w, field, 8);
    const uint64_t nul = (w - kOnes) & ~w & kHigh;
    w &= ((nul & (~nul + 1)) >> 7) - 1;
    const uint64_t low = w & ~kHigh;
    const uint64_t lower =
        (low + kOnes * (0x80 - 'a')) & ~(low + kOnes * (0x80 - 'z' - 1)) & ~w & kHigh;
    return w ^ (lower >> 2);
}

static int Length(uint64_t w) {
    const uint64_t nul = (w - kOnes) & ~w & kHigh;
    return nul == 0 ? 8 : __builtin_ctzll(nul) / 8;
}

/* Built a byte at a time, so that a constant text folds to a constant. */
static inline uint64_t Key(const char *s) {
    uint64_t w = 0;
    for (int i = 0; i < 8 && s[i] != 0; ++i) {
        w |= (uint64_t)(unsigned char)s[i] << (8 * i);
    }
    return w;
}

static int Byte(uint64_t w, int i) { return (int)(w >> (8 * i) & 0xff); }
static int Digit(uint64_t w, int i) { return (unsigned)(Byte(w, i) - '0') < 10; }

static inline int IsMapName(uint64_t w) {
    return (Byte(w, 0) == 'E' && Byte(w, 2) == 'M' && Digit(w, 1) && Digit(w, 3)) ||
           ((w & 0xffffff) == Key("MAP") && Digit(w, 3) && Digit(w, 4));
}

/* Map lump names, by their first letter (bit per letter) and then as prefixes. */
static uint64_t lumpKeys[10], lumpMasks[10];
static uint32_t lumpLetters;

/* The first two letters of every map name and map lump, one bit per pair: most names are
   neither, and are told so with one lookup. */
static uint64_t mapPairs[65536 / 64];

static void AddPair(unsigned a, unsigned b) {
    const unsigned pair = a | b << 8;
    mapPairs[pair / 64] |= (uint64_t)1 << (pair % 64);
}

static inline int MayBeMap(uint64_t w) {
    const unsigned pair = (unsigned)(w & 0xffff);
    return (int)(mapPairs[pair / 64] >> (pair % 64) & 1);
}

static void InitKeys(void) {
    static const char *const keys[] = {"THINGS",   "LINEDEFS", "SIDEDEFS", "VERTEXES", "SEGS",
                                       "SSECTORS", "NODES",    "SECTORS",  "REJECT",   "BLOCKMAP"};
    for (int k = 0; k < 10; ++k) {
        const size_t n = strlen(keys[k]);
        lumpKeys[k] = Key(keys[k]);
        lumpMasks[k] = n >= 8 ? ~(uint64_t)0 : ((uint64_t)1 << (8 * n)) - 1;
        lumpLetters |= 1u << (keys[k][0] - 'A');
        AddPair((unsigned char)keys[k][0], (unsigned char)keys[k][1]);
    }
    for (unsigned d = '0'; d <= '9'; ++d) {
        AddPair('E', d);
    }
    AddPair('M', 'A');
}

static inline int IsMapLump(uint64_t w) {
    const unsigned letter = (unsigned)Byte(w, 0) - 'A';
    if (letter >= 26 || (lumpLetters >> letter & 1) == 0) {
        return 0;
    }
    for (int k = 0; k < 10; ++k) {
        if ((w & lumpMasks[k]) == lumpKeys[k]) {
            return 1;
        }
    }
    return 0;
}

/* Whether the name of len characters ends with the text of n characters, key its word. */
static inline int EndsWithKey(uint64_t w, int len, uint64_t key, int n) {
    return len >= n && (w >> (8 * (len - n)) & (((uint64_t)1 << (8 * n)) - 1)) == key;
}
#define EndsWith(w, len, text) EndsWithKey(w, len, Key(text), (int)sizeof(text) - 1)

/* The class code of -types for the names the benchmark WAD holds, by a table of 256 slots. */
static uint64_t typeWords[256];
static int typeCodes[256];

static void InitTypes(void) {
    static const struct {
        const char *name;
        int code;
    } known[] = {{"PLAYPAL", 1},  {"COLORMAP", 1}, {"ENDOOM", 1},   {"DEMO1", 1},
                 {"GENMIDI", 1},  {"DSPISTOL", 5}, {"DSSHOTGN", 5}, {"DPPISTOL", 5},
                 {"D_RUNNIN", 6}, {"D_STALKS", 6}, {"HELP", 7},     {"TITLEPIC", 7},
                 {"STBAR", 7},    {"M_DOOM", 7},   {"WIMINUS", 7},  {"PNAMES", 4},
                 {"TEXTURE1", 3}, {"TEXTURE2", 3}, {"CWILV00", 7},  {"INTERPIC", 7}};
    for (size_t k = 0; k < sizeof known / sizeof known[0]; ++k) {
        const uint64_t w = Key(known[k].name);
        size_t slot = (size_t)((w * 0x9E3779B97F4A7C15u) >> 56);
        while (typeWords[slot] != 0) {
            slot = (slot + 1) & 255;
        }
        typeWords[slot] = w;
        typeCodes[slot] = known[k].code;
    }
}

static int TypeCode(uint64_t w) {
    for (size_t slot = (size_t)((w * 0x9E3779B97F4A7C15u) >> 56); typeWords[slot] != 0;
         slot = (slot + 1) & 255) {
        if (typeWords[slot] == w) {
            return typeCodes[slot];
        }
    }
    return 8;
}

static char *PutHex8(char *o, uint32_t v) {
    uint64_t w = 0;
    for (int i = 7; i >= 0; --i) {
        const uint64_t c = v != 0 || i == 7 ? (unsigned char)"0123456789abcdef"[v & 15] : ' ';
        w |= c << (8 * i);
        v >>= 4;
    }
    memcpy(o, &w, 8);
    return o + 8;
}

/* The index as "%5d", counted up in its text. */
static char indexText[24] = "           0";
static int indexFrom = 11;

static void NextIndex(void) {
    int i = 11;
    while (indexText[i] == '9') {
        indexText[i--] = '0';
    }
    indexText[i] = indexText[i] == ' ' ? '1' : (char)(indexText[i] + 1);
    indexFrom = i < indexFrom ? i : indexFrom;
}

static char *PutIndex(char *o) {
    const int from = 12 - indexFrom > 5 ? indexFrom : 7;
    memcpy(o, indexText + from, 8); /* 8 bytes at once, of which 12 - from are kept */
    return o + (12 - from);
}

/* A text of up to 16 bytes from a buffer of 16: one fixed copy. */
static char *Put16(char *o, const char *s, size_t n) {
    memcpy(o, s, 16);
    return o + n;
}

/* The name left-aligned in 8 columns, or right-aligned after a space in 9. */
static char *PutLeft(char *o, uint64_t w) {
    const uint64_t nul = (w - kOnes) & ~w & kHigh;
    const uint64_t kept = ((nul & (~nul + 1)) >> 7) - 1;
    const uint64_t padded = (w & kept) | (kOnes * ' ' & ~kept);
    memcpy(o, &padded, 8);
    return o + 8;
}

static char *PutRight(char *o, uint64_t w) {
    const int n = Length(w);
    const uint64_t spaces = kOnes * ' ';
    const uint64_t padded =
        n == 0
            ? spaces
            : (n == 8 ? w : (spaces & (((uint64_t)1 << (8 * (8 - n))) - 1)) | w << (8 * (8 - n)));
    *o++ = ' ';
    memcpy(o, &padded, 8);
    return o + 8;
}

struct Range {
    int num, len, start, end;
};

int main(int argc, char **argv) {
    if (argc != 3) {
        return 1;
    }
    const char *mode = argv[1];
    const int fd = open(argv[2], O_RDONLY);
    unsigned char header[12];
    if (fd < 0 || pread(fd, header, 12, 0) != 12) {
        return 2;
    }
    const uint32_t count = Load32(header + 4);
    const off_t diroffset = (off_t)Load32(header + 8);
    static const char *const words[] = {"",      "data",  "map",     "texture", "pnames",
                                        "sound", "music", "graphic", "other"};
    char tails[9][16];
    size_t tailSizes[9];
    for (int c = 1; c <= 8; ++c) {
        tailSizes[c] = (size_t)snprintf(tails[c], sizeof tails[c], " %d %s\n", c, words[c]);
    }
    InitKeys();
    InitTypes();
    unsigned sum = 0;
    struct Range levels[64], sections[3][4]; /* patches, flats, sprites */
    int nlevels = 0, open_level = 0, maps = 0;
    long kindCounts[3] = {0, 0, 0}; /* map, marker, empty */
    for (int t = 0; t < 3; ++t) {
        for (int s = 0; s < 4; ++s) {
            sections[t][s] = (struct Range){0, 0, 0, -1};
        }
    }
    char *o = out;
    const int dir = strcmp(mode, "dir") == 0, types = strcmp(mode, "types") == 0,
              kinds = strcmp(mode, "kinds") == 0, mapsOnly = strcmp(mode, "maps") == 0,
              readOnly = strcmp(mode, "read") == 0;
    if (dir) {
        o = Put(o, "Wad directory:\nRESOURCE  OFFSET   LENGTH\n-------------------------\n", 67);
    }
    int prevMarker = 0;
    for (uint32_t first = 0; first < count; first += kBlockEntries) {
        const uint32_t n = count - first < kBlockEntries ? count - first : kBlockEntries;
        if (pread(fd, block, (size_t)n * 16, diroffset + (off_t)first * 16) != (ssize_t)n * 16) {
            return 2;
        }
        if (readOnly) {
            sum += block[8];
            continue;
        }
        for (uint32_t k = 0; k < n; ++k) {
            const unsigned char *e = block + 16 * k;
            const unsigned long i = first + k;
            const uint64_t name = NameWord(e + 8);
            if (dir) {
                o = PutRight(o, name);
                o = Put(o, " Off:", 5);
                o = PutHex8(o, Load32(e));
                o = Put(o, " Len:", 5);
                o = PutHex8(o, Load32(e + 4));
                *o++ = '\n';
            } else if (types || kinds) {
                const int map = MayBeMap(name) && (IsMapName(name) || IsMapLump(name));
                o = PutIndex(o);
                NextIndex();
                *o++ = ' ';
                o = PutLeft(o, name);
                if (types) {
                    const int code = map ? 2 : TypeCode(name);
                    o = Put16(o, tails[code], tailSizes[code]);
                } else {
                    const int len = Length(name);
                    const int kind = map ? 0
                                     : EndsWith(name, len, "_START") || EndsWith(name, len, "_END")
                                         ? 1
                                         : 2;
                    static const char kindTails[3][16] = {" map\n", " marker\n", " empty\n"};
                    static const size_t kindSizes[] = {5, 8, 7};
                    ++kindCounts[kind];
                    o = Put16(o, kindTails[kind], kindSizes[kind]);
                }
            } else if (mapsOnly) {
                /* A map: a map name, or any entry followed by THINGS. */
                if (prevMarker && name == Key("THINGS")) {
                    ++maps;
                }
                prevMarker = MayBeMap(name) && IsMapName(name);
            } else {
                const int may = MayBeMap(name);
                const int marker = may && IsMapName(name), lump = may && !marker && IsMapLump(name);
                if (open_level && !lump) {
                    levels[nlevels].end = (int)i - 1;
                    levels[nlevels].len = levels[nlevels].end - levels[nlevels].start + 1;
                    ++nlevels;
                    open_level = 0;
                }
                if (marker) {
                    if (nlevels < 64) {
                        levels[nlevels].num =
                            Byte(name, 0) == 'E' ? (Byte(name, 1) - '0') * 10 + Byte(name, 3) - '0'
                                                 : (Byte(name, 3) - '0') * 10 + Byte(name, 4) - '0';
                        levels[nlevels].start = (int)i;
                        open_level = 1;
                    }
                    continue;
                }
                const uint64_t under = name ^ kOnes * '_';
                const uint64_t flags = (under - kOnes) & ~under & kHigh;
                if (lump || flags == 0) {
                    continue;
                }
                const int at = __builtin_ctzll(flags) / 8, len = Length(name);
                const char kinds[3] = {'P', 'F', 'S'};
                for (int t = 0; t < 3; ++t) {
                    const int d = at > 0 ? Byte(name, at - 1) : 0;
                    const int slot = d >= '1' && d <= '3' ? d - '0' : 0;
                    const int c = at - (slot != 0 ? 2 : 1);
                    if (c < 0 || Byte(name, c) != kinds[t]) {
                        continue;
                    }
                    if (EndsWith(name, len, "_START")) {
                        sections[t][slot].num = slot;
                        sections[t][slot].start = (int)i + 1;
                    } else if (EndsWith(name, len, "_END")) {
                        sections[t][slot].end = (int)i - 1;
                        sections[t][slot].len = sections[t][slot].end - sections[t][slot].start + 1;
                    }
                }
            }
            if (o >= out + kOutSize) {
                o = Flush(o);
            }
        }
    }
    if (dir) {
        o = Put(o, "\n\n", 2);
    } else if (kinds) {
        static const char *const kinds[] = {"map", "marker", "empty"};
        o = Put(o, "entries by kind:\n", 17);
        for (int k = 0; k < 3; ++k) {
            if (kindCounts[k] != 0) {
                char line[32];
                o = Put(o, line,
                        (size_t)snprintf(line, sizeof line, "%7ld %s\n", kindCounts[k], kinds[k]));
            }
        }
    } else if (mapsOnly) {
        char line[32];
        o = Put(o, line, (size_t)snprintf(line, sizeof line, "%d maps\n", maps));
    } else if (strcmp(mode, "ranges") == 0) {
        if (open_level) {
            levels[nlevels].end = (int)count - 1;
            levels[nlevels].len = levels[nlevels].end - levels[nlevels].start + 1;
            ++nlevels;
        }
        o = Flush(o);
        printf("%d levels:\nlevel   start  end    len\n", nlevels);
        for (int l = 0; l < nlevels; ++l) {
            printf("MAP%02d %5d %5d %5d\n", levels[l].num, levels[l].start, levels[l].end,
                   levels[l].len);
        }
        static const char *const titles[] = {"Patch", "Flat", "Sprite"};
        for (int t = 0; t < 3; ++t) {
            printf("\n%s Ranges:\nstart  end    len    typ\n", titles[t]);
            for (int s = 0; s < 4; ++s) {
                printf("%5d %5d %5d %5d\n", sections[t][s].start, sections[t][s].end,
                       sections[t][s].len, sections[t][s].num);
            }
        }
    }
    Flush(o);
    return sum == 1 ? 3 : 0; /* the read bytes are used, so the reads stay */
}
