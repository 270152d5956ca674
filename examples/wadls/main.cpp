#include "wdir/wdir.hpp"
#include <cstdio>

int main(int argc, char **argv) {
    std::FILE *st = argc > 1 ? std::fopen(argv[1], "rb") : nullptr;
    wdir::WadHeader hdr;
    if (st == nullptr || wdir::ReadHeader(st, &hdr) != 0)
        return 2;
    wdir::WadDir dir;
    wdir::InitDir(&dir);
    wdir::ReadDir(&hdr, &dir, st);
    wdir::PrintDir(&dir);
    std::printf("THINGS at %d\n", wdir::IsIn("THINGS", &dir));
}
