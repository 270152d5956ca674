// The floor a grimloft run is measured against: only the run's I/O. Opens the WAD for update,
// reads the header, the directory and the five lumps of the first map, writes them back
// unchanged, flushes to disk and closes.
#include <strings.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "wdir/wdir.hpp"

int main(int argc, char **argv) {
    std::FILE *f = std::fopen(argc > 1 ? argv[1] : "GRIMLOFT.WAD", "r+b");
    if (f == nullptr) {
        return 2;
    }
    wdir::WadHeader hdr;
    wdir::WadDir dir;
    wdir::InitDir(&dir);
    if (wdir::ReadHeader(f, &hdr) != 0) {
        return 3;
    }
    wdir::ReadDir(&hdr, &dir, f);
    int marker = 0;
    while (marker < dir.nentries && strncasecmp(dir.dirp[marker].name, "MAP01", 5) != 0) {
        ++marker;
    }
    const char *names[] = {"VERTEXES", "LINEDEFS", "SIDEDEFS", "SECTORS", "THINGS"};
    std::vector<std::vector<unsigned char>> lumps;
    std::vector<const wdir::DirEntry *> entries;
    for (int i = marker + 1; i <= marker + 10 && i < dir.nentries; ++i) {
        for (const char *n : names) {
            if (strncasecmp(dir.dirp[i].name, n, 8) == 0) {
                std::vector<unsigned char> buf(static_cast<std::size_t>(dir.dirp[i].length));
                std::fseek(f, dir.dirp[i].offset, SEEK_SET);
                if (std::fread(buf.data(), 1, buf.size(), f) != buf.size()) {
                    return 2;
                }
                lumps.push_back(std::move(buf));
                entries.push_back(&dir.dirp[i]);
            }
        }
    }
    for (std::size_t k = 0; k < lumps.size(); ++k) {
        std::fseek(f, entries[k]->offset, SEEK_SET);
        std::fwrite(lumps[k].data(), 1, lumps[k].size(), f);
    }
    std::fflush(f);
    fsync(fileno(f));
    return std::fclose(f) == 0 ? 0 : 2;
}
