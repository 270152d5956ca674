// An example client of the installed toolkit: lists a WAD's directory and reads its header's
// fields the way a client reads any WAD bytes.
#include <cstdint>
#include <cstdio>

#include "subs/bytes.hpp"
#include "wdir/wdir.hpp"

int main(int argc, char **argv) {
    std::FILE *st = argc > 1 ? std::fopen(argv[1], "rb") : nullptr;
    wdir::WadHeader hdr;
    if (st == nullptr || wdir::ReadHeader(st, &hdr) != 0)
        return 2;
    // The directory owns its entry block, and hands it back when it goes.
    wdir::OwnedDir dir;
    wdir::ReadDir(&hdr, dir.Record(), st);
    wdir::PrintDir(dir.Record());
    std::uint8_t head[12];
    std::rewind(st);
    if (std::fread(head, 1, sizeof head, st) != sizeof head) {
        return 2;
    }
    std::printf("%u lumps, directory at %d\n", subs::LoadU32(head, 4), subs::Load32(head, 8));
    std::printf("THINGS at %d\n", wdir::IsIn("THINGS", dir.Record()));
    std::fclose(st);
}
