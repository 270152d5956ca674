// The WAD writer: a whole WAD built from lumps in memory, and its bytes written to a file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace wdir {

// One lump of a WAD to write: its name as stored (the first 8 bytes as given, not upper-cased,
// NUL-padded) and its bytes.
struct Lump {
    std::string name;
    std::vector<std::uint8_t> data;
};
// A whole WAD: the header with magic's 4 bytes, the lumps' bytes in order, then the directory.
// An empty lump's offset is where the next lump's bytes begin.
std::vector<std::uint8_t> BuildWad(const std::vector<Lump> &lumps, const char *magic = "PWAD");
// Writes bytes to path, creating or truncating it; 0 on success, -1 with errno set on failure.
int WriteWadFile(const std::string &path, const std::vector<std::uint8_t> &bytes);

} // namespace wdir
