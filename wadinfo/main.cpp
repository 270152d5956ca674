#include "wadinfo/wadinfo.hpp"

int main(int argc, char **argv) { return wadinfo::Main(argc, argv); }
