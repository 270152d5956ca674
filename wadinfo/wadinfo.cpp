// wadinfo's options and listings: the directory, each entry's class and the lump ranges.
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
#include "subs/subs.hpp"
#include "wdir/wadfile.hpp"
#include "wdir/wdir.hpp"

namespace wadinfo {

namespace {

// The option words. A new listing is a member of Listings, a row here and a step of ListFile.
// A row's label and help make its line of the usage text; a row without a label shares the
// line of the row before it.
struct OptionRow {
    const char *word;
    int sense; // 0 for '-', 1 for '+', -1 for either
    void (*apply)(Options *, int sense);
    const char *label; // as the usage shows it, or null
    const char *help;  // its lines after the first begin where the first line's text begins
};
const OptionRow kOptions[] = {
    {"dir", 0, [](Options *o, int) { o->listings.dir = true; }, "-dir",
     "every entry's name, offset and length (the default)"},
    {"types", 0, [](Options *o, int) { o->listings.types = true; }, "-types",
     "every entry's index, name, class code and class: data, map, texture,\n"
     "pnames, sound, music, graphic or other"},
    {"ranges", 0, [](Options *o, int) { o->listings.ranges = true; }, "-ranges",
     "the levels and the sprite, patch and flat sections, as directory indices"},
    {"board", 0, [](Options *o, int) { o->listings.board = true; }, "-board",
     "each map's board as the grimloft tool sees it, whether its numbers agree with\n"
     "the Cyberdemons around them, and whether the rest of its deal is whole"},
    {"demo", 0, [](Options *o, int) { o->listings.demo = true; }, "-demo",
     "the game version of the file's DEMO1 lump"},
    // '-' turns a marker setting off again, for a WADINFO variable that turns it on.
    {"single", -1, [](Options *, int sense) { global::SingleMarker = sense; }, "+single",
     "read two-letter markers (SS_START) as one-letter ones (S_START)"},
    {"double", -1, [](Options *, int sense) { global::DoubleMarker = sense; }, "+double",
     "read one-letter markers (S_START) as two-letter ones (SS_START)"},
    {"h", 0, [](Options *o, int) { o->help = true; }, "-h, -help", "this text"},
    {"help", 0, [](Options *o, int) { o->help = true; }, nullptr, nullptr},
    {"version", 0, [](Options *o, int) { o->version = true; }, "-version", "the version"},
};
// The rows before this index are the listings and marker settings, the rest the queries about
// the tool; each group's labels are padded to one column.
constexpr std::size_t kFirstQueryRow = 7;

// The usage text: the options' lines from kOptions between a fixed head and tail.
std::string Usage() {
    std::string text =
        "usage: wadinfo [-dir] [-types] [-ranges] [-board] [-demo] [+single | +double] FILE...\n"
        "Lists what is in each WAD FILE.\n";
    const auto group = [&text](std::size_t from, std::size_t to) {
        std::size_t width = 0;
        for (std::size_t i = from; i < to; ++i) {
            if (kOptions[i].label != nullptr) {
                width = std::max(width, std::strlen(kOptions[i].label));
            }
        }
        const std::string indent(2 + width + 2, ' ');
        for (std::size_t i = from; i < to; ++i) {
            const OptionRow &r = kOptions[i];
            if (r.label == nullptr) {
                continue;
            }
            std::string label = r.label;
            label.resize(width + 2, ' ');
            text += "  " + label;
            for (const char *h = r.help; *h != '\0'; ++h) {
                text += *h;
                if (*h == '\n') {
                    text += indent;
                }
            }
            text += '\n';
        }
    };
    group(0, kFirstQueryRow);
    group(kFirstQueryRow, std::size(kOptions));
    text +=
        "Options are '-' or '--' and a letter, or '+' and a word; the words of the environment\n"
        "variable WADINFO come before the command line's. Any other word is a FILE: one that\n"
        "begins with '/' is an absolute path, and '-5' or '-' are names too.\n"
        "Exit status: 0 done, 1 bad arguments, 2 a file could not be opened or read,\n"
        "3 a board's deal is not whole (-board).\n";
    return text;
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

// The -demo line. The query opens the file itself, by the name the tools give a WAD; a file
// that cannot be opened is an error here, not "version 0". 0, or the problem's status after a
// line on stderr.
int ListDemoVersion(const std::string &path) {
    const std::string name = subs::WadFileName(path);
    wdir::WadFile file;
    const subs::Problem opened = file.Open(name, wdir::OpenMode::kRead);
    if (file.Failure() == wdir::OpenFailure::kOpen ||
        file.Failure() == wdir::OpenFailure::kNotRegular ||
        file.Failure() == wdir::OpenFailure::kLock) {
        std::fflush(stdout);
        if (file.Failure() == wdir::OpenFailure::kOpen) {
            std::fprintf(stderr, "wadinfo: %s: cannot open for its DEMO1 version: %s\n",
                         name.c_str(), std::strerror(file.Error()));
        } else {
            subs::ReportProblem("wadinfo", opened);
        }
        return opened.status;
    }
    file.Close();
    // Room for the four characters the query may add.
    std::vector<char> query(path.begin(), path.end());
    query.resize(query.size() + 5, '\0');
    std::printf("%s: DEMO1 version %d\n", path.c_str(), subs::GetDEMO1Version(query.data()));
    return subs::kExitOk;
}

} // namespace

const char *ClassWord(int code) {
    static const char *const kWords[] = {"data",  "map",   "texture", "pnames",
                                         "sound", "music", "graphic", "other"};
    static_assert(std::size(kWords) == wdir::kOtherLump);
    return code >= wdir::kDataLump && code <= wdir::kOtherLump ? kWords[code - wdir::kDataLump]
                                                               : "?";
}

int ParseOptions(int argc, char **argv, Options *options) {
    subs::FreeCommandLine();
    subs::CopyEnvironmentCLArgs("WADINFO", argc, argv);
    // Absolute paths begin with '/', which the parser would take for an option prefix, and a
    // '-' without a letter after it ("-5", "-") is no option in the tools' style: keep them out
    // of its words and put them back in their places among the files afterwards.
    std::vector<std::string> words(subs::clstrs, subs::clstrs + subs::nclstrs);
    const auto isFile = [](const std::string &w) {
        return w[0] == '/' || (w[0] == '-' && subs::IsOptionWord(w.c_str()) == 0);
    };
    subs::FreeDynStr(&subs::clstrs, &subs::nclstrs);
    for (const std::string &w : words) {
        if (!isFile(w)) {
            subs::AddDynStr(&subs::clstrs, &subs::nclstrs, w.c_str());
        }
    }
    subs::ParseCommandLine(-1, -1);

    int status = subs::kExitOk;
    for (std::int32_t i = 0; i < subs::nclopts; ++i) {
        const char *word = subs::cloptions[i];
        const int sense = subs::cloptsense[i];
        const OptionRow *row = nullptr;
        for (const OptionRow &r : kOptions) {
            if (strcasecmp(word, r.word) == 0 && (r.sense < 0 || r.sense == sense)) {
                row = &r;
                break;
            }
        }
        if (row == nullptr) {
            // Shown as typed when one word was just this option ("--frob" stays "--frob").
            std::string shown = std::string(sense == 0 ? "-" : "+") + word;
            for (const std::string &w : words) {
                if (sense == 0 && subs::IsOptionWord(w.c_str()) != 0 &&
                    std::strcmp(subs::OptionName(w.c_str()), word) == 0) {
                    shown = w;
                }
            }
            status = subs::UnknownOption("wadinfo", shown.c_str());
            break;
        }
        row->apply(options, sense);
    }

    std::int32_t nextparam = 0;
    for (const std::string &w : words) {
        if (isFile(w)) {
            options->files.push_back(w);
        } else if (w[0] != '-' && w[0] != '+') {
            options->files.push_back(subs::clfiles[nextparam++]);
        }
    }
    subs::FreeCommandLine();
    return status;
}

int ListFile(const std::string &path, const Listings &listings) {
    wdir::WadFile file;
    const subs::Problem opened = file.Open(path, wdir::OpenMode::kRead);
    // Without a directory there is nothing to list; a directory cut short is listed as far as
    // it goes before the problem is told.
    if (opened.status != subs::kExitOk && file.Failure() != wdir::OpenFailure::kShortDir) {
        subs::ReportProblem("wadinfo", opened);
        return opened.status;
    }
    // The patch-WAD set holds the file, as in any client of the library; it is a view of the
    // opened file's directory, valid until the file is closed.
    global::pst = file.Stream();
    global::phdr = file.Header();
    std::free(global::pdir.dirp);
    global::pdir = file.Dir();

    if (listings.dir) {
        wdir::PrintDir(&global::pdir);
    }
    if (listings.types) {
        PrintTypes(&global::pdir);
    }
    if (listings.ranges) {
        PrintRanges(&global::pdir);
    }
    int boards = subs::kExitOk;
    if (listings.board) {
        boards = PrintBoards(path);
    }
    wdir::InitDir(&global::pdir);
    global::pst = nullptr;
    file.Close();
    int status = subs::kExitOk;
    if (listings.demo) {
        status = ListDemoVersion(path);
    }
    if (opened.status != subs::kExitOk) {
        std::fflush(stdout);
        subs::ReportProblem("wadinfo", opened);
        // The file's own problem is the one its status tells.
        status = opened.status;
    }
    // A file that could not be read whole says more than a board found broken in it.
    return status != subs::kExitOk ? status : boards;
}

int Main(int argc, char **argv) {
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
    Listings listings = options.listings;
    if (!listings.dir && !listings.types && !listings.ranges && !listings.board && !listings.demo) {
        listings.dir = true;
    }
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
