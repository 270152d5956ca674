// wadinfo's options and listings: the directory, each entry's class and the lump ranges.
#include <cstddef>
#include <cstdint>
#include <span>

#include "wadinfo/wadinfo.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include "global/global.hpp"
#include "subs/cmdline.hpp"
#include "subs/names.hpp"
#include "subs/options.hpp"
#include "subs/optiontable.hpp"
#include "subs/platform.hpp"
#include "survey/files.hpp"
#include "survey/ranges.hpp"
#include "wadinfo/lines.hpp"
#include "wadinfo/mappers.hpp"
#include "wadinfo/stream.hpp"
#include "wdir/classify.hpp"
#include "wdir/directory.hpp"
#include "wdir/lookup.hpp"
#include "wdir/records.hpp"
#include "wdir/wadfile.hpp"

namespace wadinfo {

namespace {

// The ids of the rows; a listing's id is its bit in Listings::asked.
enum RowId : int {
    kDirRow = 0,
    kTypesRow,
    kRangesRow,
    kBoardRow,
    kDemoRow,
    kMapsRow,
    kKindsRow,
    kUsesRow,
    kPngRow,
    kDrawRow,
    kListingRows, // the rows before this one are listings
    kSingleRow = kListingRows,
    kDoubleRow,
    kOnlyRow,
    kHelpRow,
    kVersionRow,
    kFileRow,
};

} // namespace

// A new listing is a row here, an id before kListingRows and a step of ListFile. The row
// marked kOptionDefault is the listing printed when none is asked for.
const subs::OptionRow kOptionRows[] = {
    {kFileRow, "FILE", nullptr, nullptr, "a WAD file, named as it is: nothing is added to the name",
     subs::kArgumentRow},
    {kDirRow, "dir", nullptr, nullptr, "every entry's name, offset and length",
     subs::kOptionDefault},
    {kTypesRow, "types", nullptr, nullptr,
     "every entry's index, name, class code and class: data, map, texture,\n"
     "pnames, sound, music, graphic or other"},
    {kRangesRow, "ranges", nullptr, nullptr,
     "the levels and the sprite, patch and flat sections, as directory indices"},
    {kBoardRow, "board", nullptr, nullptr,
     "each map's board as the grimloft tool sees it, whether its numbers agree with\n"
     "the Cyberdemons around them, and whether the rest of its deal is whole"},
    {kDemoRow, "demo", nullptr, nullptr, "the game version of the file's DEMO1 lump"},
    {kMapsRow, "maps", nullptr, nullptr,
     "each map's format, counts of things, linedefs, sidedefs, vertexes and sectors,\n"
     "nodes and size, then a line for each problem found in it"},
    {kKindsRow, "kinds", nullptr, nullptr,
     "every entry's index, name and kind by what it holds and where it stands,\n"
     "then the counts by kind"},
    {kUsesRow, "uses", "NAME", "a texture, flat or thing type",
     "every sector, sidedef and thing of each map that uses the texture or flat\n"
     "NAME, or the thing type NAME when it is a number or a name (Chaingunner)"},
    {kPngRow, "png", "DIR", "a folder",
     "write each Doom picture and flat as a PNG file into the folder DIR (which\n"
     "must exist), offsets in a grAb chunk; only those of -only, when given"},
    {kOnlyRow, "only", "NAMES", "lump names",
     "with -png, only the lumps named: NAMES is a comma-separated list"},
    {kDrawRow, "draw", "MAP", "a map and a file ending .svg or .png",
     "draw the map MAP to scale into OUT, an SVG or PNG file by its extension", 0, "OUT"},
    // '-' turns a marker setting off again, for a WADINFO variable that turns it on.
    {kSingleRow, "single", nullptr, nullptr,
     "read two-letter markers (SS_START) as one-letter ones (S_START)", subs::kOptionPlus},
    {kDoubleRow, "double", nullptr, nullptr,
     "read one-letter markers (S_START) as two-letter ones (SS_START)", subs::kOptionPlus},
    subs::HelpRow(kHelpRow),
    subs::VersionRow(kVersionRow),
};
const std::span<const subs::OptionRow> OptionRows{kOptionRows};

namespace {

// The synopsis from the rows: each option in brackets but -h and -version, -only inside -png's
// (it goes with it), the '+' settings as alternatives, then "--" and the files; wrapped within
// 80 columns under the first option.
std::string Synopsis() {
    std::vector<std::string> groups;
    std::size_t png = 0;
    std::string alternatives, files;
    for (const subs::OptionRow &row : OptionRows) {
        const std::string label = subs::OptionLabel(row);
        if ((row.flags & subs::kArgumentRow) != 0) {
            files += (files.empty() ? "" : " ") + label + "...";
        } else if ((row.flags & subs::kOptionEndsLine) != 0) {
            continue;
        } else if ((row.flags & subs::kOptionPlus) != 0) {
            alternatives += (alternatives.empty() ? "" : " | ") + label;
        } else if (row.id == kOnlyRow) {
            groups[png].insert(groups[png].size() - 1, " [" + label + "]");
        } else {
            png = row.id == kPngRow ? groups.size() : png;
            groups.push_back("[" + label + "]");
        }
    }
    if (!alternatives.empty()) {
        groups.push_back("[" + alternatives + "]");
    }
    groups.push_back("[--]");
    groups.push_back(files);
    const std::string head = "usage: wadinfo";
    std::string text = head, line = head;
    for (const std::string &g : groups) {
        if (line.size() > head.size() && line.size() + 1 + g.size() > 80) {
            text += "\n";
            line.assign(head.size(), ' ');
            text += line;
        }
        line += " " + g;
        text += " " + g;
    }
    return text + "\n";
}

// The usage text: the synopsis and the rows' lines between a fixed head and tail.
std::string Usage() {
    return Synopsis() + "Lists what is in each WAD FILE.\n" + subs::OptionUsage(OptionRows) +
           "Options are '-' or '--' and a letter, or '+' and a word; the words of the environment\n"
           "variable WADINFO come before the command line's. Any other word is a FILE: one that\n"
           "begins with '/' is an absolute path, '-5' and '-' are names too, and so is every word\n"
           "after --.\n"
           "Exit status: 0 done, 1 bad arguments, 2 a file could not be opened or read,\n"
           "3 a board's deal is not whole (-board), a picture is damaged (-png), the map\n"
           "is not there (-draw).\n";
}

// Prints the problem after what is already listed, so the two streams keep their order in
// one terminal; gives its status.
int Complain(const subs::Problem &problem) {
    std::fflush(stdout);
    return subs::ReportProblem("wadinfo", problem);
}

// The -demo line, of the very file the other listings read: one that could not be opened has
// had its error, not "version 0".
void ListDemoVersion(const wdir::WadFile &file) {
    std::printf("%s: DEMO1 version %d\n", file.Path().c_str(), subs::GetDEMO1VersionOf(file));
}

// The mappers' listings, which read the lumps themselves: -maps, -kinds, -uses, -png, -draw.
// 0; kExitFileError when the file cannot be mapped or a picture not written; kExitToolOwn when
// a picture is damaged or the map to draw is not there.
int Inspect(const std::string &path, const wdir::WadFile &file, const Listings &listings) {
    const unsigned mine =
        1u << kMapsRow | 1u << kKindsRow | 1u << kUsesRow | 1u << kPngRow | 1u << kDrawRow;
    if ((listings.asked & mine) == 0) {
        return subs::kExitOk;
    }
    WadBytes bytes;
    if (!bytes.Open(file.Stream(), file.Size(), path)) {
        return Complain(
            {subs::kExitFileError, path + ": cannot read its lumps: " + std::strerror(errno)});
    }
    // A directory left in the file is read for its maps alone, which is all -maps and -uses
    // look at (-kinds reads it its own way).
    MapEntries maps;
    if (file.DirInFile() && (listings.asked & (1u << kMapsRow | 1u << kUsesRow)) != 0) {
        maps = MapEntriesOf(file);
        if (maps.unread != 0) {
            return Complain({subs::kExitFileError,
                             path + ": cannot read the directory: " + std::strerror(maps.unread)});
        }
    }
    const wdir::WadDir mapDir = maps.Dir();
    const wdir::WadDir &dir = file.DirInFile() ? mapDir : *file.Dir().Record();
    if (listings.Has(kMapsRow)) {
        PrintMaps(dir, bytes);
    }
    if (listings.Has(kKindsRow)) {
        if (const int unread = PrintKinds(file, bytes); unread != 0) {
            return Complain({subs::kExitFileError,
                             path + ": cannot read the directory: " + std::strerror(unread)});
        }
    }
    if (listings.Has(kUsesRow)) {
        PrintUses(dir, bytes, listings.uses);
    }
    int status = subs::kExitOk;
    if (listings.Has(kPngRow)) {
        std::fflush(stdout);
        status = WritePngsInto(listings.pngDir, dir, bytes, listings.pngOnly, path);
    }
    if (listings.Has(kDrawRow)) {
        // A board level shows its squares and numbers, as the tool's analysis finds them.
        std::vector<std::string> board;
        const std::vector<MapSpan> maps = FindMaps(dir);
        if (const MapSpan *m = FindMap(maps, dir, listings.drawMap);
            m != nullptr && m->format == MapFormat::kDoom) {
            board = BoardMarks(file, m->marker);
        }
        const std::string why = DrawMap(dir, bytes, listings.drawMap, listings.drawOut, board);
        if (!why.empty()) {
            const int drawn = Complain(
                {why.rfind("cannot write", 0) == 0 ? subs::kExitFileError : subs::kExitToolOwn,
                 path + ": " + why});
            status = status == subs::kExitFileError ? status : drawn;
        }
    }
    return status;
}

} // namespace

Listings BoardListings() {
    Listings l;
    l.asked = 1u << kBoardRow;
    return l;
}
Listings AllListings() {
    Listings l;
    l.asked = (1u << kListingRows) - 1;
    return l;
}

const char *ClassWord(int code) {
    static const char *const kWords[] = {"data",  "map",   "texture", "pnames",
                                         "sound", "music", "graphic", "other"};
    static_assert(std::size(kWords) == wdir::kOtherLump);
    return code >= wdir::kDataLump && code <= wdir::kOtherLump ? kWords[code - wdir::kDataLump]
                                                               : "?";
}

int ParseOptions(int argc, char **argv, Options *options) {
    // The environment's words first, as the toolkit's front end gathers them.
    subs::FreeCommandLine();
    subs::CopyEnvironmentCLArgs("WADINFO", argc, argv);
    const std::vector<std::string> words(subs::clstrs, subs::clstrs + subs::nclstrs);
    subs::FreeCommandLine();
    subs::OptionLine line;
    // One word may carry several names ("-dir+single"), as the toolkit's front end reads
    // them, so a WADINFO variable written for it still works.
    if (const subs::Problem p = subs::ParseOptionLine(OptionRows, words, line, subs::kJoinedNames);
        p.status != subs::kExitOk) {
        return subs::ArgumentError("wadinfo", p.text.c_str());
    }
    for (const subs::GivenOption &o : line.options) {
        if (subs::TakeHelpOrVersion(o, options->help, options->version)) {
            continue;
        }
        const int id = o.row->id;
        if (id < kListingRows) {
            options->listings.asked |= 1u << id;
        }
        if (id == kUsesRow) {
            options->listings.uses = o.argument;
        } else if (id == kPngRow) {
            options->listings.pngDir = o.argument;
        } else if (id == kDrawRow) {
            options->listings.drawMap = o.argument;
            options->listings.drawOut = o.argument2;
        } else if (id == kOnlyRow) {
            for (std::size_t at = 0; at <= o.argument.size();) {
                const std::size_t comma = std::min(o.argument.find(',', at), o.argument.size());
                if (comma > at) {
                    options->listings.pngOnly.push_back(o.argument.substr(at, comma - at));
                }
                at = comma + 1;
            }
        } else if (id == kSingleRow) {
            global::SingleMarker = o.sense;
        } else if (id == kDoubleRow) {
            global::DoubleMarker = o.sense;
        }
    }
    if (options->listings.asked == 0) {
        options->listings.asked = 1u << subs::DefaultRow(OptionRows)->id;
    }
    options->files = line.arguments;
    return subs::kExitOk;
}

int ListFile(const std::string &path, const Listings &listings) {
    wdir::WadFile file;
    // Listings that go through the directory once, in order, or look at its maps alone, read it
    // a block at a time.
    const unsigned inBlocks = 1u << kDirRow | 1u << kTypesRow | 1u << kRangesRow | 1u << kMapsRow |
                              1u << kKindsRow | 1u << kUsesRow;
    const subs::Problem opened = (listings.asked & ~inBlocks) == 0
                                     ? file.OpenForBlocks(path)
                                     : file.Open(path, wdir::OpenMode::kRead);
    // Without a directory there is nothing to list; a directory cut short is listed as far as
    // it goes before the problem is told.
    if (opened.status != subs::kExitOk && file.Failure() != wdir::OpenFailure::kShortDir) {
        if (file.Failure() == wdir::OpenFailure::kOpen && file.Error() == ENOENT) {
            // The file meant may be there under another case, or with ".wad".
            if (const std::string nearby = subs::NameNearby(path); !nearby.empty()) {
                return Complain({opened.status, path + ": no such file; " + nearby + " is here"});
            }
        }
        return Complain(opened);
    }
    int unread = 0; // the error number of a directory block that could not be read
    if (listings.Has(kDirRow)) {
        unread = ListDir(file);
    }
    if (listings.Has(kTypesRow) && unread == 0) {
        unread = ListTypes(file);
    }
    if (listings.Has(kRangesRow) && unread == 0) {
        unread = ListRanges(file);
    }
    int boards = subs::kExitOk;
    if (listings.Has(kBoardRow)) {
        boards = PrintBoards(file);
    }
    const int inspected = Inspect(path, file, listings);
    if (listings.Has(kDemoRow)) {
        ListDemoVersion(file);
    }
    file.Close();
    int status = subs::kExitOk;
    if (opened.status != subs::kExitOk) {
        // The file's own problem is the one its status tells.
        status = Complain(opened);
    } else if (unread != 0) {
        status = Complain(
            {subs::kExitFileError, path + ": cannot read the directory: " + std::strerror(unread)});
    }
    // A file that could not be read whole says more than a board found broken in it.
    if (status == subs::kExitOk && inspected == subs::kExitFileError) {
        return inspected;
    }
    return status != subs::kExitOk ? status : (boards != subs::kExitOk ? boards : inspected);
}

int Main(int argc, char **argv) {
    subs::IgnoreFileSizeSignal();
    // Listings are long; a large buffer keeps the writes few.
    static char outbuf[1 << 16];
    std::setvbuf(stdout, outbuf, _IOFBF, sizeof outbuf);

    Options options;
    if (ParseOptions(argc, argv, &options) != 0) {
        return subs::kExitBadArguments;
    }
    if (options.help) {
        std::fputs(Usage().c_str(), stdout);
        return subs::FinishOutput("wadinfo", subs::kExitOk);
    }
    if (options.version) {
        return subs::FinishOutput("wadinfo", subs::PrintVersion("wadinfo"));
    }
    if (options.files.empty()) {
        return subs::ArgumentError("wadinfo", "no WAD file given");
    }
    const Listings &listings = options.listings;
    int status = subs::kExitOk;
    for (const std::string &file : options.files) {
        if (options.files.size() > 1) {
            std::printf("%s:\n", file.c_str());
        }
        // Every file is listed; a file that could not be read gives the status, else the
        // first other failure.
        const int listed = ListFile(file, listings);
        if (listed == subs::kExitFileError ||
            (listed != subs::kExitOk && status == subs::kExitOk)) {
            status = listed;
        }
    }
    return subs::FinishOutput("wadinfo", status);
}

} // namespace wadinfo
