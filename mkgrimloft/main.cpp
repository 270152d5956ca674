// mkgrimloft [-bare] [-iwad FILE] [FILE]: writes the board level as MAP01 of a new WAD (default
// GRIMLOFT.WAD), with its number textures merged into the IWAD's texture lumps and with nodes.
#include <cstdio>
#include <cstdlib>

#include "mkgrimloft/mkgrimloft.hpp"

int main(int argc, char **argv) {
    mkgrimloft::MakeOptions options;
    if (const std::string error = mkgrimloft::ParseArguments(argc, argv, options); !error.empty()) {
        std::fprintf(stderr, "mkgrimloft: %s\nusage: mkgrimloft [-bare] [-iwad FILE] [FILE]\n",
                     error.c_str());
        return 1;
    }
    options.iwadFolders = mkgrimloft::IwadFolders(std::getenv("DOOMWADDIR"));
    options.nodeBuilder = mkgrimloft::FindOnPath(std::getenv("PATH"), "zdbsp");
    return mkgrimloft::MakeBoardFile(options, stdout, stderr);
}
