// The core of the test support, over the toolkit alone: temporary files, WADs from the toolkit's
// writer, little-endian fields, child processes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "wdir/writer.hpp"

namespace testsupport {

using Bytes = std::vector<std::uint8_t>;

// A fresh directory under the system's temporary folder, removed with everything in it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;
    const std::filesystem::path &path() const { return path_; }
    std::string file(const std::string &name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

Bytes ReadFile(const std::string &path);
void WriteFile(const std::string &path, const Bytes &bytes);
// A program of the tests' own: text written to path, which anyone may run (mode 0755).
void WriteScript(const std::string &path, const std::string &text);

// One lump for MakeWad: its name as stored (up to 8 bytes, not upper-cased) and its bytes.
using TestLump = wdir::Lump;
// A WAD with the lumps in order after the header and the directory at the end: the toolkit's
// writer, under the name the tests use.
inline Bytes MakeWad(const std::vector<TestLump> &lumps, const char *magic = "PWAD") {
    return wdir::BuildWad(lumps, magic);
}

// Little-endian fields and names at offsets inside b; an offset outside b throws.
void PutLE16(Bytes &b, std::size_t at, std::int16_t v);
void PutLE32(Bytes &b, std::size_t at, std::int32_t v);
std::int16_t GetLE16(const Bytes &b, std::size_t at);
std::int32_t GetLE32(const Bytes &b, std::size_t at);
// The name field at at, up to its first NUL.
std::string GetName8(const Bytes &b, std::size_t at);

struct ProcessResult {
    int status = -1; // exit status, or 128 + signal number
    std::string out;
    std::string err;
};
using ChildResult = ProcessResult;
// Runs body in a forked child whose standard input is the file input (/dev/null when empty),
// capturing its output; the child's exit status is body's result unless body ends the process.
ProcessResult InChild(const std::function<int()> &body, const std::string &input = "");
// Runs argv[0] with the arguments, without a shell; standard input is empty.
ProcessResult Run(const std::vector<std::string> &argv,
                  const std::vector<std::pair<std::string, std::string>> &env = {});

// Run with the working directory dir.
ProcessResult RunIn(const std::string &dir, const std::vector<std::string> &argv,
                    const std::vector<std::pair<std::string, std::string>> &env = {});

// Starts argv[0] with the arguments, without a shell and with its standard output discarded;
// gives its process id, or -1. Wait gives its exit status, or 128 + signal number, or -1.
int Start(const std::vector<std::string> &argv);
int Wait(int pid);

// Replaces the calling process (a forked child) with argv[0] and the arguments, without a
// shell; gives 127 only when that cannot be done.
int ExecArgv(const std::vector<std::string> &argv);

// A Unix socket bound at path, as a file of that kind for tests of special files; its
// descriptor, or -1.
int BindSocket(const std::string &path);

// Every regular file under dir, by its path relative to dir, with its bytes: to tell that a
// run changed no file.
std::map<std::string, Bytes> Snapshot(const std::string &dir);

} // namespace testsupport
