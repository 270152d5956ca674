// mkgrimloft [options] [FILE]: writes the board level as MAP01 or E1M1 of a new WAD (default
// GRIMLOFT.WAD), with its number textures merged into the IWAD's texture lumps and with nodes.
#include <cstdio>
#include <cstdlib>

#include "mkgrimloft/mkgrimloft.hpp"
#include "subs/options.hpp"
#include "subs/platform.hpp"
#include "subs/terminal.hpp"

int main(int argc, char **argv) {
    subs::GuardTerminalOutput();
    mkgrimloft::MakeOptions options;
    if (const subs::Problem p = mkgrimloft::ParseArguments(argc, argv, options);
        p.status != subs::kExitOk) {
        return subs::ArgumentError("mkgrimloft", p.text.c_str());
    }
    if (options.help) {
        std::fputs(mkgrimloft::Usage().c_str(), stdout);
        return mkgrimloft::FinishOutput(stdout, stderr, subs::kExitOk);
    }
    if (options.version) {
        return mkgrimloft::FinishOutput(stdout, stderr, subs::PrintVersion("mkgrimloft"));
    }
    options.iwadFolders = subs::IwadFoldersFromEnvironment();
    options.nodeBuilder = subs::FindOnPath(std::getenv("PATH"), "zdbsp");
    return mkgrimloft::MakeBoardFile(options, stdout, stderr);
}
