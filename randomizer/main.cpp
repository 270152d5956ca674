// grimloft [COUNT|LEVEL] [WAD] [MAP]: deals a new game of hidden Cyberdemons onto a board map.
#include "randomizer/randomizer.hpp"

int main(int argc, char **argv) { return randomizer::Run(argc, argv); }
