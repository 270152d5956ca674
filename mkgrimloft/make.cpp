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
#include "wdir/lookup.hpp"
#include "wdir/records.hpp"
#include "wdir/wadfile.hpp"
#include "wdir/writer.hpp"

namespace mkgrimloft {

using subs::kExitFileError;
using subs::kExitOk;

namespace {

// The last line of a node builder's output that says something, for the one-line message.
std::string LastLine(const std::string &log) {
    std::string last, line;
    for (char ch : log + "\n") {
        if (ch == '\n' || ch == '\r') {
            if (line.find_first_not_of(" \t") != std::string::npos) {
                last = line;
            }
            line.clear();
        } else {
            line.push_back(ch);
        }
    }
    return last;
}

// Marks a board as mkgrimloft's own, so a later run may replace it without -f.
using randomizer::kBoardSignature;
using randomizer::kSignatureLump;

// The signature lump's text: the signature, then the IWAD the board is played with, by its
// absolute path so that grimloft -play finds it from any folder.
std::vector<std::uint8_t> SignatureText(const std::string &iwad) {
    std::string text = kBoardSignature;
    if (!iwad.empty()) {
        std::error_code error;
        const std::filesystem::path absolute = std::filesystem::absolute(iwad, error);
        text.append(randomizer::kIwadKey)
            .append(error ? iwad : absolute.lexically_normal().string())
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

// Whether the file at path is a WAD whose directory holds mkgrimloft's signature lump.
bool IsOwnBoard(const std::string &path) {
    wdir::WadFile file;
    if (file.Open(path, wdir::OpenMode::kRead).status != kExitOk ||
        std::memcmp(file.Header().magic, "PWAD", 4) != 0) {
        return false;
    }
    const wdir::WadDir &dir = file.Dir();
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
bool HasIwadMagic(const std::string &path) {
    wdir::WadFile file;
    file.Open(path, wdir::OpenMode::kRead);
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
                               const std::string &iwad) {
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
    if (HasIwadMagic(dest)) {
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
    if (force || IsOwnBoard(dest)) {
        return {};
    }
    return refuse("exists and is not a board mkgrimloft made; give another output file, or -f to "
                  "replace it");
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
std::string BuildNodes(const std::string &builder, const std::string &board,
                       const subs::ReplacingFile &built, const std::vector<Lump> &lumps) {
    std::string log;
    // -q keeps every sidedef and sector where the board put it; -R writes a REJECT of the
    // map's size that rejects nothing, which engines that read it as a table need, and which
    // the board's own then replaces (the builder keeps none).
    const int status = subs::RunCaptured({builder, "-q", "-R", "-o", built.Path(), board}, log);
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
    return status > 0 ? std::string("status ")
                            .append(std::to_string(status))
                            .append(LastLine(log).empty() ? "" : ": ")
                            .append(LastLine(log))
                      : LastLine(log);
}

// What a run settled on its way, for the line that says what it wrote.
struct Made {
    std::string iwad; // the IWAD whose textures the board carries; "" for none
    std::string map;  // the board's map marker
    bool nodes = false;
};

// Reads the texture lumps of made.iwad; a found IWAD that cannot be used is passed over like a
// missing one, with a notice, but one the user named is refused.
subs::Problem ReadIwad(const MakeOptions &options, Made &made, TextureLumps &base, IwadNames &names,
                       std::FILE *err) {
    if (!made.iwad.empty()) {
        if (subs::Problem p = ReadTextureLumps(made.iwad, base, &names); p.status != kExitOk) {
            if (!options.iwad.empty()) {
                return p;
            }
            Notice(err, p.text);
            base = {};
            made.iwad.clear();
        }
    }
    if (made.iwad.empty()) {
        Notice(err, "no Doom II IWAD found (doom2.wad or freedoom2.wad in DOOMWADDIR or the "
                    "install folders): " +
                        options.path +
                        " carries its own textures only, and engines that take all textures "
                        "from the last TEXTURE1 loaded (Chocolate Doom, PrBoom+, the original "
                        "Doom) will refuse it; ZDoom-family engines merge texture lumps and play "
                        "it. Give the IWAD you play with: mkgrimloft -iwad FILE, or set "
                        "DOOMWADDIR");
    }
    return {};
}

// The board's lumps: the map alone for -bare, else the map named for the IWAD's game, its level
// names and the texture section, refused when the IWAD lacks what the board uses.
subs::Problem BoardLumps(const MakeOptions &options, Made &made, std::vector<Lump> &lumps,
                         std::FILE *err) {
    if (options.bare) {
        lumps = MapLumps(BuildBoard());
        return {};
    }
    TextureLumps base;
    IwadNames names;
    if (subs::Problem p = ReadIwad(options, made, base, names, err); p.status != kExitOk) {
        return p;
    }
    // A Doom 1 IWAD has no MAP01: the board is then its first map.
    const std::string marker = !made.iwad.empty() && IsDoom1Iwad(made.iwad) ? "E1M1" : "MAP01";
    lumps = MapLumps(BuildBoard(), marker);
    const std::vector<Lump> levelNames = LevelNameLumps(marker);
    lumps.insert(lumps.end(), levelNames.begin(), levelNames.end());
    const std::vector<Lump> patches = BoardPatches();
    // What the IWAD lacks is known from its names and the board's own textures alone: refused
    // before the large merge is built.
    if (!made.iwad.empty()) {
        std::vector<Lump> own = lumps;
        const std::vector<Lump> ownSection = TextureSection(MergeTextures({}, patches), patches);
        own.insert(own.end(), ownSection.begin(), ownSection.end());
        if (subs::Problem p = MissingResource(own, names, made.iwad); p.status != kExitOk) {
            return p;
        }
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
                         const std::vector<Lump> &lumps, Made &made, std::FILE *err) {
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
    if (!options.bare && options.nodeBuilder.empty()) {
        Notice(err, "zdbsp is not on the PATH: " + shown +
                        " has no nodes (SEGS, SSECTORS, NODES and BLOCKMAP are empty), so "
                        "Chocolate Doom, PrBoom+ and the original Doom cannot play it, though "
                        "ZDoom-family engines build nodes themselves. Install zdbsp (Debian "
                        "package zdbsp) and run mkgrimloft again");
    } else if (!options.bare) {
        built.emplace(dest);
        if (!built->Ok()) {
            return CannotWrite(shown);
        }
        built->Close();
        const std::string why = BuildNodes(options.nodeBuilder, board.Path(), *built, lumps);
        made.nodes = why.empty();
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
    if (done.Commit(mode) != 0) {
        return CannotWrite(shown);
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
    if (!options.bare) {
        made.iwad = options.iwad.empty() ? FindIwad(options.iwadFolders) : options.iwad;
    }
    if (subs::Problem p = RefusalToReplace(options.path, dest, options.force, made.iwad);
        p.status != kExitOk) {
        return p;
    }
    std::vector<Lump> lumps;
    if (subs::Problem p = BoardLumps(options, made, lumps, err); p.status != kExitOk) {
        return p;
    }
    made.map = lumps.front().name;
    lumps.push_back({kSignatureLump, SignatureText(made.iwad)});
    return WriteBoard(options, dest, lumps, made, err);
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
     "the IWAD whose textures the board carries and is played with; without\n"
     "it, doom2.wad or freedoom2.wad is looked for in DOOMWADDIR, then in\n"
     "/usr/local/share/games/doom, /usr/share/games/doom,\n"
     "/usr/local/share/doom and /usr/share/doom"},
    {kBareRow, "bare", nullptr, nullptr,
     "the level's geometry only: no textures, no IWAD, no nodes"},
    {kForceRow, "f|force", nullptr, nullptr,
     "replace a file mkgrimloft did not make, or a read-only one; never an\n"
     "IWAD, and never a folder"},
    {kHelpRow, "h|help", nullptr, nullptr, "this text", subs::kOptionEndsLine},
    {kVersionRow, "version", nullptr, nullptr, "the version", subs::kOptionEndsLine},
};
const std::span<const subs::OptionRow> OptionRows{kOptionRows};

std::string Usage() {
    return "usage: mkgrimloft [options] [--] [FILE]\n"
           "Writes the board level that grimloft deals onto, as MAP01 of a new WAD.\n" +
           subs::OptionUsage(OptionRows) +
           "Options take one dash or two and may stand anywhere; -- ends them. The nodes are\n"
           "built by zdbsp when it is on the PATH.\n"
           "Exit status: 0 done, 1 bad arguments, 2 the file cannot or may not be written,\n"
           "3 the IWAD cannot be used, 4 zdbsp failed (a file that was there is kept, else the\n"
           "board is written without nodes).\n";
}

subs::Problem ParseArguments(int argc, const char *const *argv, MakeOptions &options) {
    const std::vector<std::string> words(argv + 1, argv + argc);
    subs::OptionLine line;
    if (subs::Problem p = subs::ParseOptionLine(OptionRows, words, line); p.status != kExitOk) {
        return p;
    }
    for (const subs::GivenOption &o : line.options) {
        switch (o.row->id) {
        case kHelpRow:
            options.help = true;
            break;
        case kVersionRow:
            options.version = true;
            break;
        case kBareRow:
            options.bare = true;
            break;
        case kForceRow:
            options.force = true;
            break;
        case kIwadRow:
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
        // A folder is no file to write, with -f or without: "sub/" would become "sub/.WAD".
        std::error_code ec;
        if (typed.back() == '/' || std::filesystem::is_directory(options.path, ec)) {
            return {subs::kExitBadArguments,
                    options.path + ": is a folder; give the file to write"};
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
