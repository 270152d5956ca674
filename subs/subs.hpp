// Shared utilities of the toolkit: name helpers, the assertion, and (in their sections below)
// level names, range surveys, growable arrays, the command line, strings, files and replacing a
// file safely.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>

#include "subs/records.hpp"
#include "wdir/records.hpp"

namespace subs {

// ---- Assertion and allocation --------------------------------------------------------------

// Writes "Assertion failed at <module> line <line>: <expr>" to stderr and aborts; if a SIGABRT
// handler returns, exits with status 1. The one place the message is made. The toolkit passes
// fixed lines, each a kAssertLine constant beside its call, so moving code changes no message.
[[noreturn]] void AssertFail(const char *module, int line, const char *expr);

// The library's one path for growing a block. Tests replace it to exercise exhausted memory.
using ReallocFn = void *(*)(void *, std::size_t);
extern ReallocFn Realloc;
// The size in bytes of the regular file st is open on; -1 for a pipe, a device or any other
// stream whose size tells nothing, or when the system cannot say.
std::int64_t RegularFileSize(std::FILE *st);
// Tells the system that the first bytes of block, an allocated block about to be filled, are
// used whole: a block of megabytes is then backed by huge pages where the system offers them.
// Advice only; the block and its contents are unchanged.
void AdviseLargeBlock(void *block, std::size_t bytes);
// Takes an exclusive advisory lock on the file st is open on, waiting while another process
// holds one, for at most maxWaitSeconds: kLocked, kBusy when the wait ran out, or kLockError
// with errno set when the system refuses the lock. The lock lasts until the file is closed.
enum LockResult : int { kLocked, kBusy, kLockError };
LockResult LockExclusive(std::FILE *st, double maxWaitSeconds);
// The same with a shared lock, which other shared holders may have too: for readers that must
// not see a file another process is rewriting.
LockResult LockShared(std::FILE *st, double maxWaitSeconds);
// What an open without waiting found at a path.
enum OpenKind : int {
    kOpenedRegular = 0, // a regular file, now open
    kOpenFailed,        // the open itself failed; errno tells why
    kIsDirectory,
    kIsFifo,
    kIsCharDevice,
    kIsBlockDevice,
    kIsSocket,
    kIsOtherKind,
};
// Opens path for reading (or reading and writing when forUpdate) without ever waiting on it: a
// FIFO, device or socket is not opened for use but named in *kind, and -1 is given. A regular
// file gives its descriptor, in blocking mode, with *kind kOpenedRegular.
int OpenRegularFile(const char *path, bool forUpdate, OpenKind *kind);
// The signals that stop a run from a terminal or a service manager (SIGINT, SIGTERM, SIGHUP,
// SIGQUIT), held back while a write must finish; a held signal takes effect at the release.
struct HeldSignals {
    sigset_t before; // the process's signal mask before the hold
};
HeldSignals HoldStopSignals();
void ReleaseStopSignals(const HeldSignals &held);
// A private mapping of part of a regular file: readable and writable, but what this process
// writes stays in this process; the file is never changed through it.
struct FileMapping {
    void *base = nullptr;       // the page-aligned start the system gave, for UnmapFile
    std::size_t length = 0;     // bytes mapped from base
    std::uint8_t *at = nullptr; // the first byte asked for
};
// Maps bytes [offset, offset + length) of the file st is open on: 0, or -1 with errno set and
// *map left empty. A page of it that the system cannot read later (the file was cut short, or
// the device fails) raises SIGBUS on access; see CatchBusErrors.
int MapFilePrivate(std::FILE *st, std::uint64_t offset, std::size_t length, FileMapping *map);
// Unmaps what MapFilePrivate mapped and empties *map; harmless on an empty one.
void UnmapFile(FileMapping *map);
// Runs work(arg) and gives 0; or, when a mapped page could not be read while it ran (SIGBUS),
// abandons it at once and gives -1. Not reentrant; one thread at a time.
int CatchBusErrors(void (*work)(void *), void *arg);
// From now until EndExitOnBusError, a mapped page that cannot be read (another program cut the
// file short, even below pages this process wrote, or the device failed) ends the run with
// "PROGRAM: TEXT" on standard error and status 2, not a crash. Calls nest; the last text holds.
void ExitOnBusError(const std::string &text);
void EndExitOnBusError();
// Makes the system write the bytes st's file holds to the storage device: 0, or -1 with errno
// set. The stream's own buffer is not flushed; flush it first.
int SyncToStorage(std::FILE *st);

// ---- Names ---------------------------------------------------------------------------------

// Copies an 8-byte name field into a shared static 9-byte buffer, terminated; the result is
// valid until the next call.
char *Str8(const char *name8);
// Rewrites a sprite/patch/flat marker name in place between its one- and two-letter spellings,
// as the SingleMarker and DoubleMarker settings ask. The buffer must hold 10 characters.
void ConvertMarker(char *name);
// Rewrites name in place so that its last path component ends in ext ('\' and '/' both separate
// components). The buffer must have room for ext.
void AddExt(char *name, const char *ext);

// The name a tool opens for a WAD the user typed: as typed when the last component (after the
// last '/') has an extension, a '.' and letters or digits ("map.v2", "doom2.wad"), or when it
// is empty or a folder's ("", "sub/", ".", ".."); else with ".WAD" appended ("board" gives
// "board.WAD", "x." gives "x.WAD").
std::string WadFileName(std::string_view name);
// For a file name that is missing: a regular file in its folder whose name is the missing one
// in another case, or the missing one plus ".wad" in any case ("board.wad" for "board.WAD",
// "map.v2.wad" for "map.v2"), with the missing name's folder; "" when there is none. The
// smallest such name when there are several, so the message is the same on every run.
std::string NameNearby(const std::string &missing);

// ---- Level names ---------------------------------------------------------------------------

// Map-name tests; each looks at no more than the first five characters, so an unterminated
// 8-byte name field is a valid argument. 1 or 0.
int IsD1Map(const char *name); // ExMy, letters in either case
int IsD2Map(const char *name); // MAPxy, letters in either case
int IsDMap(const char *name);  // either form
// 10 * first digit + second digit of a map name of either form (E2M7 gives 27, MAP07 gives 7);
// 0 for any other name.
int LevelNumber(const char *name);

// ---- Lump ranges ---------------------------------------------------------------------------

// Makes one record span nothing: num 0, len 0, start 0, end -1.
void InitRng(LumpRange *r);
// Empties every record of the base and patch range tables and sets their eight counts to 0.
void InitRanges();
// Surveys dir into the level table (kLevelRecords records) and the three section tables
// (kSectionRecords records each). Appends levels from *nlevels on and adds END markers met to
// the section counts; clears nothing. Levels past the table's last record and markers whose
// slot is above 3 are left out. Prints the four tables when global::Verbose is non-zero.
void GetRanges(const wdir::WadDir *dir, int *nlevels, LumpRange *levels, int *nsprites,
               LumpRange *sprites, int *nflats, LumpRange *flats, int *npatches,
               LumpRange *patches);

// ---- Growable arrays -----------------------------------------------------------------------

// An array is a caller's pointer and count, (nullptr, 0) when empty; the block holds exactly
// count elements and grows by one per addition. Exhausted memory is fatal (the assertion).
// Appends a private copy of text, which stays the caller's; the array owns the copy.
void AddDynStr(char ***dynstrp, std::int32_t *ndynstr, const char *text);
// Releases every copy and the block; leaves (nullptr, 0). Harmless on an empty pair.
void FreeDynStr(char ***dynstrp, std::int32_t *ndynstr);
void AddDynInt(std::int32_t **dynintp, std::int32_t *ndynint, std::int32_t value);
void FreeDynInt(std::int32_t **dynintp, std::int32_t *ndynint);

// ---- Command line --------------------------------------------------------------------------

// The command-line tables, growable arrays of the kind above, empty at start.
extern char **clstrs; // the words: the environment variable's first, then argv[1..]
extern std::int32_t nclstrs;
extern char **cloptions;         // option words without their prefix characters, case as typed
extern std::int32_t *cloptsense; // parallel to cloptions: 0 after '-', 1 after '+' or '/'
extern std::int32_t nclopts;
extern char **clfiles; // the parameters, unchanged
extern std::int32_t nclfiles;

// Appends to clstrs the words of the environment variable envname (split at spaces and tabs),
// when it is set, then copies of argv[1] to argv[argc - 1], each as one word.
void CopyEnvironmentCLArgs(const char *envname, int argc, char **argv);
// Sorts clstrs into cloptions/cloptsense and clfiles, restarting their counts at 0. A limit
// below 0 means none; passing a limit prints "Only %d options allowed on command line" (or
// "parameters") on standard output and exits with status 1, before any of the word is taken.
void ParseCommandLine(int maxoptions, int maxparams);
// Releases all four command-line tables (clstrs, cloptions with cloptsense, clfiles), so that a
// client can gather and parse afresh.
void FreeCommandLine();
// Appends the words of text (longest runs of characters not in delims) to the array and
// returns its count. The text is not changed; any caller's strtok sequence is left alone.
int Tokenize(const char *text, const char *delims, char ***dynstrp, std::int32_t *ndynstr);
// As Tokenize, but word n - 1 is followed by one more piece: the rest of the text after that
// word's delimiter and any further delimiters, kept as it is (possibly empty). For n <= 1,
// only the first word; with fewer words than n - 1, or nothing after word n - 1, just the words.
int TokenizeN(const char *text, const char *delims, char ***dynstrp, std::int32_t *ndynstr, int n);

// ---- Tool options --------------------------------------------------------------------------
// The style of the three tools: a word that is '-' or "--" and then a letter is an option, and
// one or two dashes mean the same ("-help", "--help"). "-5" is a number, "+x" no option here.

// The project's version, as the build gives it ("0.1.0").
extern const char *const kVersion;
// 1 when word is an option word, else 0 (a null word included).
int IsOptionWord(const char *word);
// The name past the one or two dashes of an option word ("seed" for "--seed"); any other word
// comes back unchanged. Points into word.
const char *OptionName(const char *word);
// The exit statuses every tool gives the same meaning; a tool numbers its own from kExitToolOwn.
enum ExitStatus : int {
    kExitOk = 0,
    kExitBadArguments = 1,
    kExitFileError = 2, // a file could not be opened, read or written
    kExitToolOwn = 3,
};
// A problem a tool reports: the exit status it gives and its one line, without the tool's name.
// A status of kExitOk is no problem.
struct Problem {
    int status = kExitOk;
    std::string text;
};
// Prints "TOOL: TEXT" on to (standard error unless given) for a problem and gives its status;
// no problem prints nothing and gives kExitOk.
int ReportProblem(const char *tool, const Problem &problem, std::FILE *to = stderr);
// Text on its way to a terminal, with every control byte shown as '?' (as ls shows names):
// C0 controls but the newline, DEL, the C1 controls U+0080..U+009F, and every byte of
// malformed UTF-8. Well-formed UTF-8 passes, also when a character is split between calls.
class TerminalText {
public:
    std::string Add(std::string_view bytes); // what to write for bytes, after those before
    std::string Finish();                    // a character cut off at the end, as '?'s
private:
    void Take(unsigned char c, std::string &out);
    // The bytes so far of a character not yet whole. Fixed storage: a stream that outlives
    // static destructors may still write through it.
    char bytes_[4] = {};
    std::size_t held_ = 0;
    int need_ = 0;                           // how many more it needs
    unsigned char low_ = 0x80, high_ = 0xBF; // the range of the next one
};
// When standard output or standard error is a terminal, replaces that stream with one that
// writes through TerminalText; a pipe or a file keeps the bytes as they are. Call first in main.
void GuardTerminalOutput();

// Flushes standard output at the end of a run: when anything written there failed (a full disk,
// a closed pipe), prints "TOOL: standard output: REASON" on standard error and gives 2 (a file
// could not be written), else status.
int FinishOutput(const char *tool, int status);
// Prints "TOOL VERSION" on standard output; gives 0, the status of a version query.
int PrintVersion(const char *tool);
// Prints "TOOL: TEXT (TOOL -h for help)" on standard error; gives 1, the status of a bad
// argument, for main to return before any file is opened.
int ArgumentError(const char *tool, const char *text);

// ---- DOS names and category lists ----------------------------------------------------------

// Writes src to dst with '[', '\\' and ']' replaced by '@', '#' and '$', terminated; dst holds
// strlen(src) + 1 characters and may be src itself.
void DOSTranslate(const char *src, char *dst);
// The reverse of DOSTranslate: '@', '#' and '$' become '[', '\\' and ']'. dst may be src.
void DOSUnTranslate(const char *src, char *dst);

// Appends a record to the list (*dt, *ndt), which owns its block; the block grows to exactly
// *ndt + 1 records. Aborts with the library's assertion when it cannot grow.
void AddDTex(DTex **dt, std::int32_t *ndt, std::int32_t code, const char *name, std::int32_t aux1,
             std::int32_t aux2);
// The index of the first record whose name equals name over at most n characters, ignoring
// case; -1 if none. n <= 0 compares nothing, so any record matches.
int IsInDTexN(const char *name, const DTex *dt, std::int32_t ndt, int n);
// IsInDTexN over 8 characters, the width of a lump name.
int IsInDTex(const char *name, const DTex *dt, std::int32_t ndt);
// Releases the blocks of the nine global category lists and empties them.
void FreeDTex();
// Empties the nine global category lists without releasing anything.
void InitDTex();

// ---- Strings -------------------------------------------------------------------------------

// The smallest power of two not below n: 1 for n <= 1. Above 2^30 no power of two fits, and
// the result is 0, which callers can tell from every real answer.
std::int32_t NextPowerTwo(std::int32_t n);
// Remove spaces and tabs at the start, at the end, or both, of a text, in place.
void LeftTrim(char *s);
void RightTrim(char *s);
void Trim(char *s);
// Ends a DOS path at its last backslash, unless that backslash is a root ('\\', 'C:\\').
// 'C:\\DOOM\\' becomes 'C:\\DOOM', and so does 'C:\\DOOM\\WADS'.
void RemoveTrailingBack(char *path);
// Removes blanks at the end and makes the path end in one backslash; null is ignored. The
// buffer needs room for one more character.
void AddTrailingBack(char *path);
// 1 when text matches the wildcard pattern, else 0: '*' any run of characters, but never at
// the end of the text ("A*" does not match "A"); '?' any character, '#' a digit, '\\' quotes
// the next one. The text may go on after the pattern. A null pattern matches everything, a
// null text nothing else.
int match(const char *pattern, const char *text);
// stringf's result buffer, shared by every call.
extern char buffer[256];
// Formats into buffer and returns it; a result longer than 255 characters is cut there. The
// result is valid until the next call and must not be passed back into stringf.
char *stringf(const char *format, ...) __attribute__((format(printf, 1, 2)));
// 1 when every character of s is a decimal digit (the empty text included), else 0.
int NumsOnly(const char *s);

// ---- Files ---------------------------------------------------------------------------------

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
// The waiting key without blocking: 0 when none (always 0 when standard input is not a
// terminal), 1..255 for an ordinary key, 300 + the DOS scan code for a function or cursor key.
int GetKey();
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

// ---- Replacing a file safely ---------------------------------------------------------------
// The platform layer's calls for writing a file whole beside its target and renaming it into
// place. Each failure leaves errno set, for the caller's message.

// What stands at a path, links followed.
enum PathKind : int {
    kNothingAt = 0,     // nothing, or nothing the system lets the process see
    kRegularFileAt = 1, // a regular file
    kOtherFileAt = 2,   // a folder, a device, a pipe or a socket
};
PathKind KindAt(const char *path);
// 1 when a and b name one existing file (the same device and inode: another name, a hard or a
// symbolic link), else 0.
int IsSameFile(const char *a, const char *b);
// Where a write to path lands: path itself when it is no symbolic link, else the file its
// links lead to, as an absolute path with every link resolved, in target. 0; or ELOOP when the
// links loop, ENOENT when the last leads to nothing (a dangling link), another errno when the
// system cannot say; target is then path.
int LinkTarget(const std::string &path, std::string &target);
// The size in bytes of the file at path, links followed; -1 when there is none.
std::int64_t FileSizeAt(const char *path);
// The permission bits for a file that replaces the one at path: that file's own, or, when there
// is none, what a new file gets under the process's umask, with the owner's read and write bits
// always kept (a umask of 777 would otherwise make a file nobody may read).
mode_t ReplacementMode(const char *path);
// Creates a new, empty file beside path: in its folder, named ".wad-new." and six random
// characters (a fixed length, so any name that fits the folder has room for it), readable and
// writable by the owner only. Gives a descriptor open for writing and sets created to its name;
// -1 when it cannot be made.
int CreateFileBeside(const std::string &path, std::string &created);
// Gives the file open at fd the permission bits mode, writes bytes to it whole and flushes it to
// the disk; 0 or -1. fd stays open.
int WriteDurably(int fd, mode_t mode, std::span<const std::uint8_t> bytes);
// Gives the file at path, which another program wrote, the permission bits mode and flushes it
// to the disk; 0 or -1.
int SyncFileAt(const char *path, mode_t mode);
// Closes a descriptor CreateFileBeside gave; 0 or -1.
int CloseFile(int fd);
// The status of the file at path, links followed, into status; 0, or -1 with errno set.
int StatusAt(const char *path, struct stat *status);
// The canonical absolute form of an existing path, every link resolved, into out; 0, or -1
// with errno set and out unchanged.
int RealPath(const char *path, std::string *out);
// Gives the file at path the access and modification times of the status from; 0 or -1.
int CopyFileTimes(const struct stat &from, const char *path);
// Runs argv (argv[0] a path, no shell) with standard input from /dev/null and its standard
// output and error captured into log; gives its exit status, or -1 when it could not be started
// or was killed, log then saying why. A stopping signal meanwhile kills it (StopChildOnSignal).
int RunCaptured(const std::vector<std::string> &argv, std::string &log);
// 1 when path is a regular file this process may run, else 0.
int IsProgramAt(const char *path);
// Replaces the process with argv[0] (a path, no shell) run on argv, standard output and error
// flushed first; returns only when that fails, with the system's error number.
int ReplaceProcess(const std::vector<std::string> &argv);
// The first regular, executable file called program in the ':'-separated search list, as the
// shell finds commands, as an absolute path (a relative entry is taken from the current folder);
// "" if none. An unset or empty list means "/usr/bin:/bin", and an empty entry or "." is
// skipped: a planted program in the current folder never runs.
std::string FindOnPath(const char *pathList, const char *program);
// Renames from to to, replacing any file there in one step, then flushes to's folder so that
// the rename is on the disk too; 0, or -1 when the rename failed (the folder's flush is advice).
int RenameIntoPlace(const char *from, const char *to);

// A file that replaces target: created empty beside it (CreateFileBeside), written through Fd()
// or by another program through Path(), and renamed over target by Commit. Until then it is
// removed on destruction and when SIGINT, SIGTERM, SIGHUP or SIGQUIT stops the process (the
// signal then takes its usual effect), so a failed or stopped run leaves the old file and no
// other. Signals the process ignores stay ignored.
class ReplacingFile {
public:
    explicit ReplacingFile(const std::string &target);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile &) = delete;
    ReplacingFile &operator=(const ReplacingFile &) = delete;
    // false when the file could not be made (errno says why).
    bool Ok() const { return slot_ >= 0; }
    int Fd() const { return fd_; }
    const std::string &Path() const { return path_; }
    // Closes Fd(); 0 or -1. Later calls do nothing and give 0.
    int Close();
    // Closes it, gives it the permission bits mode, flushes it to the disk and renames it over
    // target (RenameIntoPlace); 0, or -1 with errno set and the file still to be removed.
    int Commit(mode_t mode);

private:
    std::string target_, path_;
    int fd_ = -1;
    int slot_ = -1; // its place in the table the signal handler removes files from
};
// The child process a stopping signal kills (SIGKILL) and reaps before the files of every
// ReplacingFile are removed, as a program that writes one of them; 0 for none.
void StopChildOnSignal(pid_t pid);

// ---- IWADs -----------------------------------------------------------------------------------

// Where an IWAD is looked for: doomwaddir (when set and not empty), then the install folders.
std::vector<std::string> IwadFolders(const char *doomwaddir);
// The game an IWAD is for: Doom II (MAP01 onwards) or Doom (E1M1 onwards).
enum IwadGame : int { kDoom2Iwad, kDoom1Iwad };
// The first regular file of the game's IWAD names (doom2.wad, then freedoom2.wad; for Doom,
// doom.wad, then freedoom1.wad; each in lower or upper case) in the folders, in order; "" if none.
std::string FindIwad(const std::vector<std::string> &folders, IwadGame game = kDoom2Iwad);

} // namespace subs

// ---- Pictures ------------------------------------------------------------------------------
// Drawing in the game's picture format with the built-in fonts. The section brings its own
// headers.

#include <span>
#include <string_view>
#include <vector>

namespace subs {

// A picture decoded to pixels: row-major palette indices, -1 where transparent.
struct Canvas {
    int width = 0, height = 0;
    int left = 0, top = 0; // the picture's offsets
    std::vector<std::int16_t> pixels;
};

// 1 if pic is a whole picture: an 8-byte header with width and height of at least 1, a column
// offset per column pointing inside pic past the offsets, and in every column posts in row order
// inside the height, ended by 255 before the end of pic. Otherwise 0.
int IsPicture(std::span<const std::uint8_t> pic);
// Decodes pic into canvas and gives 1, or gives 0 and leaves canvas alone when IsPicture is 0.
int DecodePicture(std::span<const std::uint8_t> pic, Canvas &canvas);
// Encodes canvas with one post per run of opaque pixels. Empty when the canvas cannot be a
// picture: width 1 to 32767 and height 1 to 255 (post rows are bytes), pixels of size
// width * height with every value -1 to 255.
std::vector<std::uint8_t> EncodePicture(const Canvas &canvas);

// Lays text out in one line in font (64 slots, slot i for character code 33 + i, as
// global::FontData and global::BigData), each pixel scale times as wide and high; lower-case
// letters draw as upper-case, and a character without a picture advances by half the width of
// '0'. Each glyph sits at its offsets from the line's origin (a negative top offset lowers it).
// A pixel in the font shades (global::colidx k >= 0) becomes ramp[k] when ramp has 16 entries
// and is kept when ramp is empty. The canvas's origin is the line's top left (left and top 0).
// Gives a canvas of width 0 when there is nothing to draw or an argument is out of range
// (scale 1 to 16, a ramp of other than 0 or 16 entries in 0..255, a glyph that does not parse).
Canvas TextCanvas(std::string_view text, std::span<const std::span<const std::uint8_t>, 64> font,
                  std::span<const std::int32_t> ramp = {}, int scale = 1);
// TextCanvas encoded as a picture; empty when the canvas is empty or too big to encode.
std::vector<std::uint8_t> DrawText(std::string_view text,
                                   std::span<const std::span<const std::uint8_t>, 64> font,
                                   std::span<const std::int32_t> ramp = {}, int scale = 1);
} // namespace subs
