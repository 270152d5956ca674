// mkgrimloft's reading of an IWAD's texture lumps and their merge with the board's, the code the
// tool runs, with the input as the IWAD. Whatever the input, it is either refused with a message
// (and the run writes nothing), or the merge gives texture lumps that an independent reader finds
// well formed, holding every IWAD texture in order with its patches, then the board's own, and
// no larger than the IWAD's TEXTURE1 and the board's own together.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "check.hpp"
#include "mkgrimloft/mkgrimloft.hpp"
#include "subs/options.hpp"
#include "support/support.hpp"
#include "support/texture_check.hpp"
#include "wdir/writer.hpp"

namespace {

using testsupport::Bytes;

std::string iwadPath, boardPath;

void Remove() {
    unlink(iwadPath.c_str());
    unlink(boardPath.c_str());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    // Files per process: on a memory file system when there is one, so that the run stays fast.
    const char *dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : std::getenv("TMPDIR");
    const std::string stem = std::string(dir != nullptr ? dir : "/tmp")
                                 .append("/grimloft-fuzz-")
                                 .append(std::to_string(getpid()));
    iwadPath = stem + "-IWAD.WAD";
    boardPath = stem + "-BOARD.WAD";
    std::atexit(Remove);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    static const std::vector<mkgrimloft::Lump> patches = mkgrimloft::BoardPatches();
    const Bytes iwad(data, data + size);
    testsupport::WriteFile(iwadPath, iwad);

    // The reading and the merge, on every input.
    mkgrimloft::TextureLumps read{{1, 2, 3}, {}};
    const subs::Problem refusal = mkgrimloft::ReadTextureLumps(iwadPath, read);
    const bool refused = refusal.status != subs::kExitOk;
    testsupport::TextureSet base;
    const std::string oracle = testsupport::ReadTextureSet(iwad, base);
    Bytes merged;
    if (refused) {
        FUZZ_CHECK(refusal.status == 3 && refusal.text.rfind(iwadPath + ": ", 0) == 0,
                   "a refusal with status %d does not name the IWAD: %s", refusal.status,
                   refusal.text.c_str());
        FUZZ_CHECK(read.pnames == (Bytes{1, 2, 3}) && read.texture1.empty(),
                   "a refusal (%s) changed its result", refusal.text.c_str());
    } else {
        FUZZ_CHECK(oracle.empty(), "an IWAD with malformed texture lumps was read: %s",
                   oracle.c_str());
        // Each IWAD texture is copied once at most: the merge is never larger than the IWAD's
        // lump and the board's own textures together, whatever the offsets say.
        static const std::size_t own = mkgrimloft::MergeTextures({}, patches).texture1.size();
        const mkgrimloft::TextureLumps lumps = mkgrimloft::MergeTextures(read, patches);
        FUZZ_CHECK(lumps.texture1.size() <= read.texture1.size() + own,
                   "a TEXTURE1 of %zu bytes merged into %zu", read.texture1.size(),
                   lumps.texture1.size());
        merged = wdir::BuildWad(mkgrimloft::TextureSection(lumps, patches));
        const std::vector<std::string> problems = testsupport::CheckBoardTextures(merged, &base);
        FUZZ_CHECK(problems.empty(), "the merged texture lumps: %s", problems.front().c_str());
    }

    // The whole run, which also builds the board, on one input in 32 (picked by its bytes, so
    // that it repeats): a refusal names the IWAD and writes nothing; a board carries the very
    // lumps just checked.
    std::uint32_t h = 2166136261u;
    for (std::size_t i = 0; i < size; ++i) {
        h = (h ^ data[i]) * 16777619u;
    }
    if (h % 32 != 0) {
        return 0;
    }
    unlink(boardPath.c_str());
    mkgrimloft::MakeOptions options;
    options.path = boardPath;
    options.iwad = iwadPath;
    options.skipNodes = true; // the builder is not what is fuzzed
    char *outBuf = nullptr, *errBuf = nullptr;
    std::size_t outLen = 0, errLen = 0;
    std::FILE *out = open_memstream(&outBuf, &outLen);
    std::FILE *err = open_memstream(&errBuf, &errLen);
    FUZZ_CHECK(out != nullptr && err != nullptr, "open_memstream failed");
    const int status = mkgrimloft::MakeBoardFile(options, out, err);
    std::fclose(out);
    std::fclose(err);
    const std::string messages(errBuf, errLen);
    std::free(outBuf);
    std::free(errBuf);
    if (status != 0) {
        FUZZ_CHECK(status == 3, "status %d: %s", status, messages.c_str());
        // Refused when read, or for a texture or flat the board uses that the IWAD lacks.
        const std::string line = refused ? "mkgrimloft: " + refusal.text + "\n"
                                         : "mkgrimloft: " + iwadPath + ": has no ";
        FUZZ_CHECK(messages.rfind(line, 0) == 0 && messages.find('\n') == messages.size() - 1,
                   "the refusal said \"%s\", not \"%s\"", messages.c_str(), line.c_str());
        FUZZ_CHECK(access(boardPath.c_str(), F_OK) != 0, "a refused IWAD (%s) left a board",
                   messages.c_str());
        return 0;
    }
    FUZZ_CHECK(!refused, "a board was written over an IWAD the reader refused: %s",
               refusal.text.c_str());
    const Bytes board = testsupport::ReadFile(boardPath);
    const std::vector<std::string> problems = testsupport::CheckBoardTextures(board, &base);
    FUZZ_CHECK(problems.empty(), "the board's texture lumps: %s", problems.front().c_str());
    return 0;
}
