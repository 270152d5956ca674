// The wadinfo executable: a thin main over the wadinfo library.
#include "wadinfo/wadinfo.hpp"

int main(int argc, char **argv) { return wadinfo::Main(argc, argv); }
