/* The floor a grimloft run is measured against: only the run's I/O, in plain C so that it pays
   no runtime start-up beyond the C library's. Opens the WAD for update, reads the header, the
   directory and the five lumps of the first map, writes them back unchanged, flushes to disk
   and closes. */
#define _POSIX_C_SOURCE 200809L
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>
#include <unistd.h>

static long Load32(const unsigned char *p) {
    return (long)((unsigned long)p[0] | (unsigned long)p[1] << 8 | (unsigned long)p[2] << 16 |
                  (unsigned long)p[3] << 24);
}

int main(int argc, char **argv) {
    static const char *const names[] = {"VERTEXES", "LINEDEFS", "SIDEDEFS", "SECTORS", "THINGS"};
    unsigned char header[12];
    unsigned char *lumps[10];
    long offsets[10], lengths[10];
    int nlumps = 0;
    FILE *f = fopen(argc > 1 ? argv[1] : "GRIMLOFT.WAD", "r+b");
    if (f == NULL) {
        return 2;
    }
    if (fread(header, 1, 12, f) != 12) {
        return 3;
    }
    const unsigned long count = (unsigned long)Load32(header + 4);
    unsigned char *dir = malloc(count * 16 + 1);
    if (dir == NULL || fseek(f, Load32(header + 8), SEEK_SET) != 0 ||
        fread(dir, 16, count, f) != count) {
        return 3;
    }
    unsigned long marker = 0;
    while (marker < count && strncasecmp((const char *)dir + 16 * marker + 8, "MAP01", 5) != 0) {
        ++marker;
    }
    for (unsigned long i = marker + 1; i <= marker + 10 && i < count; ++i) {
        const unsigned char *e = dir + 16 * i;
        for (int n = 0; n < 5; ++n) {
            if (strncasecmp((const char *)e + 8, names[n], 8) != 0) {
                continue;
            }
            offsets[nlumps] = Load32(e);
            lengths[nlumps] = Load32(e + 4);
            lumps[nlumps] = malloc((size_t)lengths[nlumps] + 1);
            if (lumps[nlumps] == NULL || fseek(f, offsets[nlumps], SEEK_SET) != 0 ||
                fread(lumps[nlumps], 1, (size_t)lengths[nlumps], f) != (size_t)lengths[nlumps]) {
                return 2;
            }
            ++nlumps;
        }
    }
    for (int k = 0; k < nlumps; ++k) {
        if (fseek(f, offsets[k], SEEK_SET) != 0 ||
            fwrite(lumps[k], 1, (size_t)lengths[k], f) != (size_t)lengths[k]) {
            return 2;
        }
    }
    if (fflush(f) != 0 || fsync(fileno(f)) != 0) {
        return 2;
    }
    return fclose(f) == 0 ? 0 : 2;
}
