// wadinfo's options and listings: the directory, each entry's class and the lump ranges.
#include <cstddef>
#include <cstdint>
#include <span>

#include "wadinfo/wadinfo.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include "global/global.hpp"
#include "subs/cmdline.hpp"
#include "subs/files.hpp"
#include "subs/names.hpp"
#include "subs/options.hpp"
#include "subs/optiontable.hpp"
#include "subs/platform.hpp"
#include "subs/ranges.hpp"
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
    kListingRows, // the rows before this one are listings
    kSingleRow = kListingRows,
    kDoubleRow,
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
    // '-' turns a marker setting off again, for a WADINFO variable that turns it on.
    {kSingleRow, "single", nullptr, nullptr,
     "read two-letter markers (SS_START) as one-letter ones (S_START)", subs::kOptionPlus},
    {kDoubleRow, "double", nullptr, nullptr,
     "read one-letter markers (S_START) as two-letter ones (SS_START)", subs::kOptionPlus},
    {kHelpRow, "h|help", nullptr, nullptr, "this text", subs::kOptionEndsLine},
    {kVersionRow, "version", nullptr, nullptr, "the version", subs::kOptionEndsLine},
};
const std::span<const subs::OptionRow> OptionRows{kOptionRows};

namespace {

// The usage text: the rows' lines between a fixed head and tail.
std::string Usage() {
    return "usage: wadinfo [-dir] [-types] [-ranges] [-board] [-demo] [+single | +double] [--] "
           "FILE...\n"
           "Lists what is in each WAD FILE.\n" +
           subs::OptionUsage(OptionRows) +
           "Options are '-' or '--' and a letter, or '+' and a word; the words of the environment\n"
           "variable WADINFO come before the command line's. Any other word is a FILE: one that\n"
           "begins with '/' is an absolute path, '-5' and '-' are names too, and so is every word\n"
           "after --.\n"
           "Exit status: 0 done, 1 bad arguments, 2 a file could not be opened or read,\n"
           "3 a board's deal is not whole (-board).\n";
}

// The lines of "%5d %-8s %d %s\n", formatted by hand into blocks: through printf, a listing of
// a million entries spends most of its time parsing the format.
void PrintTypes(const wdir::WadDir *wdd) {
    // The text after the name for each class code: " %d %s\n".
    struct Tail {
        char text[16];
        std::size_t size;
    };
    Tail tails[wdir::kOtherLump + 1] = {};
    for (int code = wdir::kDataLump; code <= wdir::kOtherLump; ++code) {
        const int n = std::snprintf(tails[code].text, sizeof tails[code].text, " %d %s\n", code,
                                    ClassWord(code));
        tails[code].size = static_cast<std::size_t>(n);
    }
    // The index as decimal digits, counted up line by line; index 0 is "0".
    char digits[12] = {'0'};
    int ndigits = 1;

    constexpr std::size_t kBlock = 1 << 19;
    constexpr std::size_t kLongestLine = sizeof digits + 1 + 8 + sizeof Tail::text;
    // No larger than the listing: a small directory costs little memory.
    const std::size_t room = std::min(kBlock, static_cast<std::size_t>(wdd->nentries) * 48);
    std::vector<char> block(room + kLongestLine);
    char *out = block.data();
    for (int i = 0; i < wdd->nentries; ++i) {
        const wdir::DirEntry &e = wdd->dirp[i];
        const int code = wdir::ResourceType(&e);
        for (int k = ndigits; k < 5; ++k) {
            *out++ = ' ';
        }
        std::memcpy(out, digits, sizeof digits); // the digits, and bytes overwritten next
        out += ndigits;
        *out++ = ' ';
        // "%-8s": the name up to its first NUL, padded with spaces to 8.
        std::memcpy(out, e.name, 8);
        bool ended = false;
        for (int k = 0; k < 8; ++k) {
            ended = ended || out[k] == '\0';
            out[k] = ended ? ' ' : out[k];
        }
        out += 8;
        const Tail &t = tails[code >= wdir::kDataLump && code <= wdir::kOtherLump ? code : 0];
        std::memcpy(out, t.text, sizeof t.text);
        out += t.size;
        // The next index: add one, carrying from the last digit.
        int k = ndigits - 1;
        while (k >= 0 && digits[k] == '9') {
            digits[k--] = '0';
        }
        if (k >= 0) {
            ++digits[k];
        } else {
            std::memmove(digits + 1, digits, static_cast<std::size_t>(ndigits++));
            digits[0] = '1';
        }
        if (out >= block.data() + room) {
            std::fwrite(block.data(), 1, static_cast<std::size_t>(out - block.data()), stdout);
            out = block.data();
        }
    }
    std::fwrite(block.data(), 1, static_cast<std::size_t>(out - block.data()), stdout);
}

void PrintRanges(const wdir::WadDir *wdd) {
    subs::InitRanges();
    const std::int32_t verbose = global::Verbose;
    global::Verbose = 1;
    subs::GetRanges(wdd, &global::nplr, global::plevRng, &global::npsr, global::psprRng,
                    &global::npfr, global::pflaRng, &global::nppr, global::ppatRng);
    global::Verbose = verbose;
}

// Prints the problem after what is already listed, so the two streams keep their order in
// one terminal; gives its status.
int Complain(const subs::Problem &problem) {
    std::fflush(stdout);
    return subs::ReportProblem("wadinfo", problem);
}

// The -demo line, of the very file the other listings read. A file that cannot be opened is
// an error here, not "version 0". 0, or the problem's status after a line on stderr.
int ListDemoVersion(const std::string &path) {
    wdir::WadFile file;
    const subs::Problem opened = file.Open(path, wdir::OpenMode::kRead);
    if (file.Failure() == wdir::OpenFailure::kOpen) {
        return Complain({opened.status, path + ": cannot open for its DEMO1 version: " +
                                            std::strerror(file.Error())});
    }
    if (file.Failure() == wdir::OpenFailure::kNotRegular ||
        file.Failure() == wdir::OpenFailure::kLock) {
        return Complain(opened);
    }
    file.Close();
    std::printf("%s: DEMO1 version %d\n", path.c_str(), subs::GetDEMO1VersionOfFile(path.c_str()));
    return subs::kExitOk;
}

} // namespace

Listings BoardListings() { return Listings{1u << kBoardRow}; }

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
        const int id = o.row->id;
        if (id < kListingRows) {
            options->listings.asked |= 1u << id;
        } else if (id == kSingleRow) {
            global::SingleMarker = o.sense;
        } else if (id == kDoubleRow) {
            global::DoubleMarker = o.sense;
        } else if (id == kHelpRow) {
            options->help = true;
        } else if (id == kVersionRow) {
            options->version = true;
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
    const subs::Problem opened = file.Open(path, wdir::OpenMode::kRead);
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
    // The patch-WAD set holds the file, as in any client of the library; it is a view of the
    // opened file's directory, valid until the file is closed.
    global::pst = file.Stream();
    global::phdr = file.Header();
    std::free(global::pdir.dirp);
    global::pdir = file.Dir();

    if (listings.Has(kDirRow)) {
        wdir::PrintDir(&global::pdir);
    }
    if (listings.Has(kTypesRow)) {
        PrintTypes(&global::pdir);
    }
    if (listings.Has(kRangesRow)) {
        PrintRanges(&global::pdir);
    }
    int boards = subs::kExitOk;
    if (listings.Has(kBoardRow)) {
        boards = PrintBoards(path);
    }
    wdir::InitDir(&global::pdir);
    global::pst = nullptr;
    file.Close();
    int status = subs::kExitOk;
    if (listings.Has(kDemoRow)) {
        status = ListDemoVersion(path);
    }
    if (opened.status != subs::kExitOk) {
        // The file's own problem is the one its status tells.
        status = Complain(opened);
    }
    // A file that could not be read whole says more than a board found broken in it.
    return status != subs::kExitOk ? status : boards;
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
