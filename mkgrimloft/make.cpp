// The mkgrimloft run: arguments, finding the IWAD and the node builder, writing the board.
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <strings.h>
#include <sys/stat.h>
#include <vector>

#include "mkgrimloft/mkgrimloft.hpp"
#include "randomizer/board_format.hpp"
#include "subs/bytes.hpp"
#include "subs/names.hpp"
#include "subs/options.hpp"
#include "subs/optiontable.hpp"
#include "subs/platform.hpp"
#include "subs/replacing.hpp"
#include "subs/strings.hpp"
#include "wdir/lookup.hpp"
#include "wdir/records.hpp"
#include "wdir/wadfile.hpp"
#include "wdir/writer.hpp"

namespace mkgrimloft {

using subs::kExitFileError;
using subs::kExitOk;

namespace {

// The node builder's last message, whole: its last line, with the lines before it that the
// message runs on from (a line that does not end a sentence is continued by the next), for the
// one-line message.
std::string LastMessage(const std::string &log) {
    std::vector<std::string> lines;
    std::string line;
    for (char ch : log + "\n") {
        if (ch == '\n' || ch == '\r') {
            const std::size_t first = line.find_first_not_of(" \t");
            if (first != std::string::npos) {
                lines.push_back(line.substr(first, line.find_last_not_of(" \t") + 1 - first));
            }
            line.clear();
        } else {
            line.push_back(ch);
        }
    }
    if (lines.empty()) {
        return "";
    }
    std::size_t from = lines.size() - 1;
    while (from > 0 && std::string(".!?:").find(lines[from - 1].back()) == std::string::npos) {
        --from;
    }
    std::string message = lines[from];
    for (std::size_t i = from + 1; i < lines.size(); ++i) {
        message.append(" ").append(lines[i]);
    }
    return message;
}

// Marks a board as mkgrimloft's own, so a later run may replace it without -f.
using randomizer::kBoardSignature;
using randomizer::kSignatureLump;

// The signature lump's text: the signature, then what identifies the IWAD the board is played
// with (its file name, size and MD5), so that grimloft -play finds it wherever the player's IWADs
// are installed, then the map's count panel when it has one, for the deal to show the count on.
// No path of the maker's goes into a board that may be handed on.
std::vector<std::uint8_t> SignatureText(const subs::IwadIdentity &iwad, const std::string &map,
                                        int countPanel) {
    std::string text = kBoardSignature;
    if (!iwad.name.empty()) {
        text.append(randomizer::kIwadKey).append(iwad.name).append("\n");
        text.append(randomizer::kIwadSizeKey).append(std::to_string(iwad.size)).append("\n");
        text.append(randomizer::kIwadMd5Key).append(iwad.md5).append("\n");
    }
    if (countPanel >= 0) {
        text.append(randomizer::kCountPanelKey)
            .append(map)
            .append(" ")
            .append(std::to_string(countPanel))
            .append("\n");
    }
    return {text.begin(), text.end()};
}

std::string Errno() { return std::strerror(errno); }

// A line that says what the run does without, or instead: not a refusal, the run goes on.
void Notice(std::FILE *err, const std::string &text) {
    std::fprintf(err, "mkgrimloft: %s\n", text.c_str());
}

// The refusal for a board that cannot be written to shown, with the system's reason.
subs::Problem CannotWrite(const std::string &shown) {
    return {kExitFileError, shown + ": cannot write: " + Errno()};
}

// Opens path for reading, through held, the locked stream on it, when there is one: another
// open would wait for this run's own lock.
subs::Problem OpenHeld(wdir::WadFile &file, const std::string &path, std::FILE *held) {
    return held != nullptr ? file.ReadFrom(held, path) : file.Open(path, wdir::OpenMode::kRead);
}

// Whether the file at path is a WAD whose directory holds mkgrimloft's signature lump.
bool IsOwnBoard(const std::string &path, std::FILE *held) {
    wdir::WadFile file;
    if (OpenHeld(file, path, held).status != kExitOk ||
        std::memcmp(file.Header().magic, "PWAD", 4) != 0) {
        return false;
    }
    const wdir::WadDir &dir = *file.Dir().Record();
    const int entry = wdir::IsIn(kSignatureLump, &dir);
    // Its text begins with the signature; what follows it (the IWAD) may be any length.
    const std::size_t length = sizeof kBoardSignature - 1;
    // Offsets are unsigned 32-bit in the file; the lump must lie inside it.
    const std::uint64_t at = entry < 0 ? 0 : static_cast<std::uint32_t>(dir.dirp[entry].offset);
    if (entry < 0 || dir.dirp[entry].length < static_cast<std::int32_t>(length) ||
        at + length > static_cast<std::uint64_t>(file.Size()) ||
        fseeko(file.Stream(), static_cast<off_t>(at), SEEK_SET) != 0) {
        return false;
    }
    char text[sizeof kBoardSignature] = {};
    return std::fread(text, 1, length, file.Stream()) == length &&
           std::memcmp(text, kBoardSignature, length) == 0;
}

// Whether the file at path begins with an IWAD's magic: the game's own data, never replaced.
bool HasIwadMagic(const std::string &path, std::FILE *held) {
    wdir::WadFile file;
    OpenHeld(file, path, held);
    // The header was read when the open got that far, a damaged directory or not.
    const wdir::OpenFailure failure = file.Failure();
    return (failure == wdir::OpenFailure::kNone || failure == wdir::OpenFailure::kShortDir) &&
           std::memcmp(file.Header().magic, "IWAD", 4) == 0;
}

// Why the board must not replace the file at dest (shown as shown), or no problem. An IWAD is
// never replaced, not even with force: it is the game's data, and maybe the board's textures.
// The owner's write bit is the user's own guard, so only force passes it; root passes every
// permission check, so the bit is read rather than asked of the system.
subs::Problem RefusalToReplace(const std::string &shown, const std::string &dest, bool force,
                               const std::string &iwad, std::FILE *held) {
    const auto refuse = [&](const char *why) {
        return subs::Problem{kExitFileError, shown + ": " + why};
    };
    const subs::PathKind kind = subs::KindAt(dest.c_str());
    if (kind == subs::kNothingAt) {
        return {}; // nothing there to lose; a missing folder is reported by the write
    }
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(dest, ec);
    if (!ec && std::filesystem::is_directory(status)) {
        return {subs::kExitBadArguments, shown + ": is a folder; give the file to write"};
    }
    if (kind != subs::kRegularFileAt) {
        return refuse("is not a regular file; mkgrimloft writes only files");
    }
    if (!iwad.empty() && subs::IsSameFile(iwad.c_str(), dest.c_str()) != 0) {
        return refuse("is the IWAD the board takes its textures from; give another output file");
    }
    if (HasIwadMagic(dest, held)) {
        return refuse("is an IWAD, which mkgrimloft never replaces, not even with -f; give "
                      "another output file");
    }
    const bool ownerMayWrite =
        !ec && (status.permissions() & std::filesystem::perms::owner_write) !=
                   std::filesystem::perms::none;
    if (!ownerMayWrite && !force) {
        return refuse("is read-only (its owner may not write it); give another output file, or "
                      "-f to replace it");
    }
    if (force || IsOwnBoard(dest, held)) {
        return {};
    }
    return refuse("exists and is not a board mkgrimloft made; give another output file, or -f to "
                  "replace it");
}

// The refusal for a board whose folder is missing or no folder, naming it; else no problem.
subs::Problem MissingFolder(const std::string &shown, const std::string &dest) {
    const std::filesystem::path folder = std::filesystem::path(dest).parent_path();
    struct stat status {};
    if (folder.empty() || subs::StatusAt(folder.c_str(), &status) == 0) {
        return S_ISDIR(status.st_mode) || folder.empty()
                   ? subs::Problem{}
                   : subs::Problem{kExitFileError, shown + ": cannot write: " + folder.string() +
                                                       " is not a folder"};
    }
    if (errno == ENOENT) {
        return {kExitFileError, shown + ": cannot write: there is no folder " + folder.string() +
                                    "; make it first"};
    }
    return {}; // any other reason is the write's to report
}

// The name of another entry in dest's folder that differs from dest's own only in case; "" for
// none (the smallest when there are several, so the note is the same on every run).
std::string NameInOtherCase(const std::string &dest) {
    const std::filesystem::path path(dest);
    const std::string name = path.filename().string();
    std::error_code error;
    std::string found;
    const std::filesystem::path folder = path.parent_path().empty() ? "." : path.parent_path();
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        const std::string other = it->path().filename().string();
        if (other != name && strcasecmp(other.c_str(), name.c_str()) == 0 &&
            (found.empty() || other < found)) {
            found = other;
        }
    }
    return found;
}

// Writes reject over the first REJECT lump of the WAD at path, which must be of its size: the
// node builder writes one of the right size that rejects nothing. "" when done, else why not.
std::string PutReject(const std::string &path, std::span<const std::uint8_t> reject) {
    std::FILE *f = std::fopen(path.c_str(), "r+b");
    if (f == nullptr) {
        return std::string("cannot reopen it: ").append(std::strerror(errno));
    }
    std::string why = "it has no REJECT lump of the board's size";
    std::uint8_t header[wdir::kHeaderSize];
    if (std::fread(header, 1, sizeof header, f) == sizeof header) {
        const std::uint32_t count = subs::LoadU32(header, 4), at = subs::LoadU32(header, 8);
        std::uint8_t entry[16];
        for (std::uint32_t i = 0; i < count; ++i) {
            if (std::fseek(f, static_cast<long>(at) + 16L * i, SEEK_SET) != 0 ||
                std::fread(entry, 1, sizeof entry, f) != sizeof entry) {
                break;
            }
            if (subs::LoadName(entry, 8) != "REJECT") {
                continue;
            }
            if (subs::LoadU32(entry, 4) == reject.size() &&
                std::fseek(f, static_cast<long>(subs::LoadU32(entry, 0)), SEEK_SET) == 0 &&
                std::fwrite(reject.data(), 1, reject.size(), f) == reject.size() &&
                std::fflush(f) == 0) {
                why.clear();
            }
            break;
        }
    }
    if (std::fclose(f) != 0 && why.empty()) {
        why = "cannot write its REJECT lump";
    }
    return why;
}

// Runs the node builder on the written board, its output into built, and reads that back; ""
// when it built whole nodes, else why not ("status 1: ...").
std::string BuildNodes(const std::string &builder, double maxSeconds, const std::string &board,
                       const subs::ReplacingFile &built, const std::vector<Lump> &lumps) {
    std::string log;
    // -q keeps every sidedef and sector where the board put it; -R writes a REJECT of the
    // map's size that rejects nothing, which engines that read it as a table need, and which
    // the board's own then replaces (the builder keeps none).
    const int status =
        subs::RunCaptured({builder, "-q", "-R", "-o", built.Path(), board}, log, maxSeconds);
    // The output file exists from the start, so an empty one means the builder wrote nothing.
    const bool wrote =
        subs::FileSizeAt(built.Path().c_str()) >= static_cast<std::int64_t>(wdir::kHeaderSize);
    if (status == 0 && !wrote) {
        log = "it wrote no WAD";
    }
    if (status == 0 && wrote) {
        // A builder that cannot write, as on a full disk, may still say it succeeded.
        std::string damage = DamageInBoard(built.Path(), lumps, true);
        for (const Lump &lump : lumps) {
            if (damage.empty() && lump.name == "REJECT") {
                damage = PutReject(built.Path(), lump.data);
                break;
            }
        }
        return damage.empty() ? "" : "its output is damaged, most likely by a full disk: " + damage;
    }
    const std::string message = LastMessage(log);
    return status > 0 ? std::string("status ")
                            .append(std::to_string(status))
                            .append(message.empty() ? "" : ": ")
                            .append(message)
                      : message;
}

// What a run settled on its way, for the line that says what it wrote.
struct Made {
    std::string iwad;               // the IWAD whose textures the board carries; "" for none
    subs::IwadIdentity identity;    // what the board records of it
    std::vector<std::string> notes; // said once the board is written
    std::string map;                // the board's map marker
    int countPanel = -1;            // the map's count panel sidedef
    bool nodes = false;
};

// Every IWAD a board may be built with, as people read them: "doom2.wad, freedoom2.wad,
// doom.wad or freedoom1.wad".
std::string AnyIwadList() {
    std::vector<std::string> names = subs::IwadNamesOf(subs::kDoom2Iwad);
    const std::vector<std::string> doom1 = subs::IwadNamesOf(subs::kDoom1Iwad);
    names.insert(names.end(), doom1.begin(), doom1.end());
    std::string list;
    for (std::size_t i = 0; i < names.size(); ++i) {
        list += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + names[i];
    }
    return list;
}

// The IWAD the board takes its textures from, into made.iwad: -iwad's path, or a name the
// current folder has; else an IWAD of that name in the IWAD folders; without -iwad, the first
// Doom II IWAD there, or else a Doom one (the board is then E1M1), with a note. None found is
// refused: a board with no IWAD's textures stops most engines.
subs::Problem ChooseIwad(const MakeOptions &options, Made &made) {
    const std::string &typed = options.iwad;
    if (!typed.empty()) {
        if (typed.find('/') != std::string::npos ||
            subs::KindAt(typed.c_str()) != subs::kNothingAt) {
            made.iwad = typed;
            return {};
        }
        const std::vector<std::string> found = subs::IwadsNamed(typed, options.iwadFolders);
        if (found.empty()) {
            return {kExitIwadUnusable, typed +
                                           ": no such file in the current folder, and no IWAD of "
                                           "that name in " +
                                           subs::kIwadFoldersText + "; nothing is written"};
        }
        made.iwad = found.front();
        return {};
    }
    made.iwad = FindIwad(options.iwadFolders, subs::kDoom2Iwad);
    if (made.iwad.empty()) {
        made.iwad = FindIwad(options.iwadFolders, subs::kDoom1Iwad);
        if (!made.iwad.empty()) {
            made.notes.push_back("no Doom II IWAD found: building the board for the Doom IWAD " +
                                 made.iwad + ", as " + subs::FirstMapOf(subs::kDoom1Iwad));
        }
    }
    if (made.iwad.empty()) {
        return {kExitIwadUnusable,
                "no IWAD found (" + AnyIwadList() + " in " + subs::kIwadFoldersText +
                    "): install the package freedoom, give one with -iwad IWAD, or -bare for "
                    "the level's geometry alone; nothing is written"};
    }
    return {};
}

// Reads the texture lumps of made.iwad, open as iwad, and what identifies it; an IWAD that
// cannot be used is refused, whether named or found.
subs::Problem ReadIwad(const MakeOptions &options, Made &made, const wdir::WadFile &iwad,
                       TextureLumps &base, IwadNames &names) {
    if (subs::Problem p = ReadTextureLumps(iwad, base, &names); p.status != kExitOk) {
        return p;
    }
    if (!subs::IdentifyIwad(iwad.Stream(), made.iwad, made.identity)) {
        return {kExitIwadUnusable, made.iwad + ": cannot read: " + Errno()};
    }
    // grimloft -play finds the IWAD by its name in the IWAD folders only: say so when this one
    // is elsewhere, while the user still knows where it is.
    bool found = false;
    for (const std::string &there : subs::IwadsNamed(made.identity.name, options.iwadFolders)) {
        found = found || subs::IsSameFile(there.c_str(), made.iwad.c_str()) != 0;
    }
    if (!found) {
        std::error_code error;
        const std::filesystem::path folder =
            std::filesystem::absolute(made.iwad, error).lexically_normal().parent_path();
        made.notes.push_back(made.iwad + " is not in " + subs::kIwadFoldersText +
                             ", where grimloft -play looks for the board's IWAD: set DOOMWADDIR "
                             "to " +
                             folder.string() + ", or give -iwad with -play");
    }
    return {};
}

// The board's lumps: the map alone for -bare, else the map named for the IWAD's game, its level
// names and the texture section, refused when the IWAD lacks what the board uses.
subs::Problem BoardLumps(const MakeOptions &options, Made &made, std::vector<Lump> &lumps) {
    const Level level = BuildBoard();
    made.countPanel = level.countPanel;
    if (options.bare) {
        lumps = MapLumps(level);
        return {};
    }
    TextureLumps base;
    IwadNames names;
    // Opened once, for its textures, what identifies it and its game.
    wdir::WadFile iwad;
    if (subs::Problem p = OpenIwad(made.iwad, iwad); p.status != kExitOk) {
        return p;
    }
    if (subs::Problem p = ReadIwad(options, made, iwad, base, names); p.status != kExitOk) {
        return p;
    }
    // A Doom 1 IWAD has no MAP01: the board is then its first map.
    const subs::IwadGame game = IsDoom1Iwad(iwad) != 0 ? subs::kDoom1Iwad : subs::kDoom2Iwad;
    lumps = MapLumps(level, subs::FirstMapOf(game));
    const std::vector<Lump> levelNames = LevelNameLumps(game);
    lumps.insert(lumps.end(), levelNames.begin(), levelNames.end());
    const std::vector<Lump> patches = BoardPatches();
    // What the IWAD lacks is known from its names and the board's own textures alone: refused
    // before the large merge is built.
    std::vector<Lump> own = lumps;
    const std::vector<Lump> ownSection = TextureSection(MergeTextures({}, patches), patches);
    own.insert(own.end(), ownSection.begin(), ownSection.end());
    if (subs::Problem p = MissingResource(own, names, made.iwad); p.status != kExitOk) {
        return p;
    }
    const std::vector<Lump> section = TextureSection(MergeTextures(base, patches), patches);
    lumps.insert(lumps.end(), section.begin(), section.end());
    return {};
}

// Writes lumps whole into a file beside dest, gives it nodes when there is a builder, reads
// the result back, and only then renames it over dest, so a run that fails or is stopped leaves
// the old file or none, never part of a board. When the builder fails, a file that was there
// stays; a board without nodes is written only where there was none.
subs::Problem WriteBoard(const MakeOptions &options, const std::string &dest,
                         const std::vector<Lump> &lumps, Made &made) {
    const std::string &shown = options.path;
    const bool existed = subs::KindAt(dest.c_str()) != subs::kNothingAt;
    const mode_t mode = subs::ReplacementMode(dest.c_str());
    // Owner-only until it is renamed into place: the node builder reads it whatever the umask.
    subs::ReplacingFile board(dest);
    if (!board.Ok() || subs::WriteDurably(board.Fd(), 0600, wdir::BuildWad(lumps)) != 0 ||
        board.Close() != 0) {
        return CannotWrite(shown);
    }
    if (const std::string damage = DamageInBoard(board.Path(), lumps, false); !damage.empty()) {
        return {kExitFileError, shown + ": the board read back is damaged (" + damage +
                                    "); the file is left as it was"};
    }
    subs::Problem nodes;
    std::optional<subs::ReplacingFile> built;
    if (!options.bare && !options.skipNodes) {
        built.emplace(dest);
        if (!built->Ok()) {
            return CannotWrite(shown);
        }
        built->Close();
        const std::string why = BuildNodes(options.nodeBuilder, options.nodeBuilderSeconds,
                                           board.Path(), *built, lumps);
        made.nodes = why.empty();
        // A builder stopped by the file-size limit (ulimit -f) met a write error like any other.
        if (!made.nodes && subs::ReachesFileSizeLimit(subs::FileSizeAt(built->Path().c_str()))) {
            return {kExitFileError,
                    shown + ": cannot write: " + std::strerror(EFBIG) +
                        " (the node builder's output reached the file-size "
                        "limit); " +
                        (existed ? "the file is left as it was" : "nothing was written")};
        }
        if (!made.nodes) {
            const std::string failed =
                shown + ": the node builder " + options.nodeBuilder + " failed (" + why + "); ";
            if (existed) {
                return {kExitNoNodes, failed + "the file is left as it was"};
            }
            nodes = {kExitNoNodes, failed + "the board is written without nodes"};
        }
    }
    subs::ReplacingFile &done = made.nodes ? *built : board;
    if (const int committed = done.Commit(mode); committed < 0) {
        return CannotWrite(shown);
    } else if (committed > 0) {
        return {kExitFileError, shown +
                                    ": the board is written, but may not survive a crash: its "
                                    "folder cannot be flushed to the disk: " +
                                    Errno()};
    }
    // Written, but without the nodes the builder failed to make.
    return nodes;
}

// The whole run up to the line that says what it wrote: the checks, the lumps, the write.
subs::Problem MakeBoard(const MakeOptions &options, Made &made, std::FILE *err) {
    // A symbolic link stays a link: the board replaces the file it leads to.
    std::string dest;
    if (const int link = subs::LinkTarget(options.path, dest); link != 0) {
        return {kExitFileError,
                options.path + (link == ELOOP ? ": is a symbolic link in a loop: following it "
                                                "never reaches a file; give the file itself"
                                : link == ENOENT
                                    ? ": is a dangling symbolic link: the file it points to "
                                      "does not exist; give another name or remove the link"
                                    : ": is a symbolic link that cannot be followed: " +
                                          std::string(std::strerror(link)))};
    }
    if (subs::Problem p = MissingFolder(options.path, dest); p.status != kExitOk) {
        return p;
    }
    if (!options.bare && !options.skipNodes && options.nodeBuilder.empty()) {
        // Without nodes only the ZDoom family plays the board; the others stop on it.
        return {kExitNoNodes, "zdbsp is not on the PATH, and without the nodes it builds most "
                              "engines cannot play the board: install zdbsp (Debian package "
                              "zdbsp), or give -bare for the level's geometry alone; nothing is "
                              "written"};
    }
    if (!options.bare) {
        if (subs::Problem p = ChooseIwad(options, made); p.status != kExitOk) {
            return p;
        }
    }
    // Locked from before it is read until the new board is renamed over it: a deal waits for
    // the rebuild, and then finds the new board.
    subs::LockedTarget held;
    if (held.Hold(dest, wdir::kLockWaitSeconds) == subs::kBusy) {
        return {kExitFileError, options.path + ": another run holds the file; gave up after " +
                                    subs::Format("%g", wdir::kLockWaitSeconds) + " seconds"};
    }
    if (subs::Problem p =
            RefusalToReplace(options.path, dest, options.force, made.iwad, held.Stream());
        p.status != kExitOk) {
        return p;
    }
    std::vector<Lump> lumps;
    if (subs::Problem p = BoardLumps(options, made, lumps); p.status != kExitOk) {
        return p;
    }
    made.map = lumps.front().name;
    lumps.push_back({kSignatureLump, SignatureText(made.identity, made.map, made.countPanel)});
    subs::Problem written = WriteBoard(options, dest, lumps, made);
    if (written.status == kExitOk) {
        for (const std::string &note : made.notes) {
            Notice(err, note);
        }
        if (const std::string other = NameInOtherCase(dest); !other.empty()) {
            const std::size_t slash = options.path.rfind('/');
            Notice(err, options.path + ": written beside " +
                            options.path.substr(0, slash == std::string::npos ? 0 : slash + 1) +
                            other + ", whose name differs only in case: they are two files");
        }
    }
    return written;
}

} // namespace

namespace {
enum RowId : int { kFileRow, kIwadRow, kBareRow, kForceRow, kHelpRow, kVersionRow };
} // namespace

const subs::OptionRow kOptionRows[] = {
    {kFileRow, "FILE", nullptr, nullptr,
     "the WAD to write, GRIMLOFT.WAD when not given; a name with an extension\n"
     "(.wad, .v2) is used as typed, one without gets .WAD. A file that is there\n"
     "already is replaced only when mkgrimloft made it, or with -f",
     subs::kArgumentRow},
    {kIwadRow, "iwad", "IWAD", "a file name",
     "the IWAD whose textures the board carries and is played with: a path, or\n"
     "a name looked for in the current folder, then in DOOMWADDIR, DOOMWADPATH\n"
     "and the standard folders (/usr/local/share/games/doom,\n"
     "/usr/share/games/doom, /usr/local/share/doom, /usr/share/doom); without\n"
     "it, doom2.wad or freedoom2.wad there, else doom.wad or freedoom1.wad"},
    {kBareRow, "bare", nullptr, nullptr,
     "the level's geometry only: no textures, no IWAD, no nodes, and no zdbsp\n"
     "or IWAD needed"},
    {kForceRow, "f|force", nullptr, nullptr,
     "replace a file mkgrimloft did not make, or a read-only one; never an\n"
     "IWAD, and never a folder"},
    subs::HelpRow(kHelpRow),
    subs::VersionRow(kVersionRow),
};
const std::span<const subs::OptionRow> OptionRows{kOptionRows};

std::string Usage() {
    return "usage: mkgrimloft [options] [--] [FILE]\n"
           "Writes the board level that grimloft deals onto, as MAP01 or E1M1 of a new WAD\n"
           "(E1M1 when the IWAD is a Doom 1 one).\n" +
           subs::OptionUsage(OptionRows) +
           "Options take one dash or two and may stand anywhere; -- ends them. The nodes are\n"
           "built by zdbsp, which must be on the PATH unless -bare is given.\n"
           "Exit status: 0 done, 1 bad arguments, 2 the file cannot or may not be written,\n"
           "3 no IWAD is found or the IWAD cannot be used, 4 zdbsp is missing (nothing is\n"
           "written) or failed (a file that was there is kept, else the board is written\n"
           "without nodes).\n";
}

subs::Problem ParseArguments(int argc, const char *const *argv, MakeOptions &options) {
    const std::vector<std::string> words(argv + 1, argv + argc);
    subs::OptionLine line;
    if (subs::Problem p = subs::ParseOptionLine(OptionRows, words, line); p.status != kExitOk) {
        return p;
    }
    for (const subs::GivenOption &o : line.options) {
        if (subs::TakeHelpOrVersion(o, options.help, options.version)) {
            continue;
        }
        switch (o.row->id) {
        case kBareRow:
            options.bare = true;
            break;
        case kForceRow:
            options.force = true;
            break;
        case kIwadRow:
            // An empty name would quietly fall back on the IWAD search.
            if (o.argument.empty()) {
                return {subs::kExitBadArguments, o.word + " needs a file name"};
            }
            options.iwad = o.argument;
            break;
        default:
            break;
        }
    }
    if (line.ended) {
        return {};
    }
    if (line.arguments.size() > 1) {
        return {subs::kExitBadArguments, "more than one output file: " + line.arguments[1]};
    }
    if (!line.arguments.empty()) {
        const std::string &typed = line.arguments[0];
        if (typed.empty()) {
            return {subs::kExitBadArguments, "the file name is empty; give the file to write"};
        }
        options.path = subs::WadFileName(typed);
        // A folder is no file to write, with -f or without: "sub/" would become "sub/.WAD",
        // and "sub" a "sub.WAD" beside the folder meant.
        std::error_code ec;
        if (typed.back() == '/' || std::filesystem::is_directory(options.path, ec)) {
            return {subs::kExitBadArguments,
                    options.path + ": is a folder; give the file to write"};
        }
        if (std::filesystem::is_directory(typed, ec)) {
            return {subs::kExitBadArguments, typed +
                                                 ": is a folder; give the file to write in it, "
                                                 "such as " +
                                                 typed + "/GRIMLOFT.WAD"};
        }
    }
    if (options.bare && !options.iwad.empty()) {
        return {subs::kExitBadArguments, "-bare writes no textures, so -iwad has nothing to do"};
    }
    return {};
}

int FinishOutput(std::FILE *out, std::FILE *err, int status) {
    if (std::fflush(out) != 0 || std::ferror(out) != 0) {
        const int saved = errno;
        return subs::ReportProblem(
            "mkgrimloft",
            {kExitFileError, std::string("standard output: cannot write: ")
                                 .append(std::strerror(saved != 0 ? saved : EIO))},
            err);
    }
    return status;
}

int MakeBoardFile(const MakeOptions &options, std::FILE *out, std::FILE *err) {
    subs::IgnoreFileSizeSignal();
    Made made;
    const subs::Problem problem = MakeBoard(options, made, err);
    if (problem.status == kExitOk) {
        std::fprintf(out, "%s: %s: board written, textures from %s, %s\n", options.path.c_str(),
                     made.map.c_str(), made.iwad.empty() ? "no IWAD" : made.iwad.c_str(),
                     made.nodes ? "nodes built" : "no nodes");
    }
    return FinishOutput(out, err, subs::ReportProblem("mkgrimloft", problem, err));
}

} // namespace mkgrimloft
