// grimloft [COUNT|LEVEL] [WAD] [MAP]: deals a new game of hidden Cyberdemons onto a board map.
#include "randomizer/run.hpp"
#include "subs/terminal.hpp"

int main(int argc, char **argv) {
    subs::GuardTerminalOutput();
    return randomizer::Run(argc, argv);
}
