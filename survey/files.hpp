// File helpers: stream length, a line of input, a path's pieces and status, the demo version,
// the existence test, the guarded write and the file copy or move.
// The toolkit's interface for clients: all but GetDEMO1VersionOfFile (which serves the tools),
// kept whether or not the tools call it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include <sys/stat.h>

namespace wdir {
class WadFile;
}

namespace subs {

// The pieces of a path and its status. Every piece is terminated; a piece longer than its
// field keeps its first characters (63, 11 and 4), and the drive is "X:" or empty.
struct FileData {
    char drive[4];
    char directory[64]; // through the last separator, every '/' written as '\\'
    char basename[12];
    char extension[5];  // the last '.' and what follows it
    struct stat status; // zeroed when the path has no status
};

// The length of the stream in bytes; its position is kept. -1 when the stream cannot seek or
// is longer than a 32-bit length.
std::int32_t filelen(std::FILE *st);

// Reads one line of standard input into buf (at least 256 characters) without its newline;
// a line longer than 255 characters comes back in pieces. At end of input buf is unchanged.
void GetString(char *buf);
// Fills fd with the status and pieces of path; always 0.
int GetFileData(const char *path, FileData *fd);
// The game version (6..9) in the first byte of the DEMO1 lump of the WAD, else 0, printing a
// notice when the file or the lump is missing. name is rewritten to the file it opens,
// WadFileName's, and needs room for four more characters.
int GetDEMO1Version(char *name);
// GetDEMO1Version of the file at path exactly as given, with the same notices.
int GetDEMO1VersionOfFile(const char *path);
// GetDEMO1VersionOfFile of a file already opened (or not: its notice), named by its Path().
int GetDEMO1VersionOf(const wdir::WadFile &file);
// 1 when path can be opened for reading, else 0.
int Exists(const char *path);
// Writes count elements of size bytes; the count when all were written, 0 after a short write.
// After a stream error it prints the system's message and exits with status 2.
std::size_t SafeWrite(const void *data, std::size_t size, std::size_t count, std::FILE *st);
// Copies source to target (into it when target is a directory), keeping the access and
// modification times, then deletes source when move is non-zero. 0 on success; -1 source
// missing or unreadable, -2 target unwritable or its path too long, -3 source is a directory,
// -4 both name the same file (also through a link); 1 after a read error, 2 after a write
// error, the source kept. Paths of 256 characters or more are refused, not cut.
int MoveFile(const char *source, const char *target, int move);

} // namespace subs
