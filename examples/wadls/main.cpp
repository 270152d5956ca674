// An example client of the installed toolkit: lists a WAD's directory and reads its header's
// fields the way a client reads any WAD bytes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "subs/bytes.hpp"
#include "wdir/wdir.hpp"

int main(int argc, char **argv) {
    std::FILE *st = argc > 1 ? std::fopen(argv[1], "rb") : nullptr;
    wdir::WadHeader hdr;
    if (st == nullptr || wdir::ReadHeader(st, &hdr) != 0)
        return 2;
    wdir::WadDir dir;
    wdir::InitDir(&dir);
    wdir::ReadDir(&hdr, &dir, st);
    wdir::PrintDir(&dir);
    std::uint8_t head[12];
    std::rewind(st);
    if (std::fread(head, 1, sizeof head, st) != sizeof head) {
        std::free(dir.dirp);
        return 2;
    }
    std::printf("%u lumps, directory at %d\n", subs::LoadU32(head, 4), subs::Load32(head, 8));
    std::printf("THINGS at %d\n", wdir::IsIn("THINGS", &dir));
    // The directory owns its entry block; the client hands it back when done.
    std::free(dir.dirp);
    std::fclose(st);
}
