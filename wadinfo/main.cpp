// The wadinfo executable: a thin main over the wadinfo library.
#include "subs/subs.hpp"
#include "wadinfo/wadinfo.hpp"

int main(int argc, char **argv) {
    subs::GuardTerminalOutput();
    return wadinfo::Main(argc, argv);
}
