// mkgrimloft [FILE]: writes the board level as MAP01 of a new WAD (default GRIMLOFT.WAD).
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "mkgrimloft/mkgrimloft.hpp"

int main(int argc, char **argv) {
    const std::string path = argc > 1 ? argv[1] : "GRIMLOFT.WAD";
    const auto wad = mkgrimloft::BuildWad(mkgrimloft::MapLumps(mkgrimloft::BuildBoard()));
    if (mkgrimloft::WriteWadFile(path, wad) != 0) {
        std::fprintf(stderr, "mkgrimloft: %s: cannot write: %s\n", path.c_str(),
                     std::strerror(errno));
        return 2;
    }
    return 0;
}
