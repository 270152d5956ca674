// The wadinfo executable: a thin main over the wadinfo library.
#include "subs/terminal.hpp"
#include "wadinfo/wadinfo.hpp"

int main(int argc, char **argv) {
    subs::GuardTerminalOutput();
    return wadinfo::Main(argc, argv);
}
