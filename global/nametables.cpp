// The name tables of the lump classification, built while compiling from their lists and rules.
#include <array>
#include <cstddef>
#include <string_view>

#include "global/global.hpp"

namespace global {

namespace {

// The sound effects by suffix, in the game's order; each is a lump under two prefixes.
constexpr std::string_view kSoundSuffixes[] = {
    "PISTOL", "SHOTGN", "SGCOCK", "SAWUP",  "SAWIDL", "SAWFUL", "SAWHIT", "RLAUNC", "RXPLOD",
    "FIRSHT", "FIRXPL", "PSTART", "PSTOP",  "DOROPN", "DORCLS", "STNMOV", "SWTCHN", "SWTCHX",
    "PLPAIN", "DMPAIN", "POPAIN", "SLOP",   "ITEMUP", "WPNUP",  "OOF",    "TELEPT", "POSIT1",
    "POSIT2", "POSIT3", "BGSIT1", "BGSIT2", "SGTSIT", "BRSSIT", "SGTATK", "CLAW",   "PLDETH",
    "PDIEHI", "PODTH1", "PODTH2", "PODTH3", "BGDTH1", "BGDTH2", "SGTDTH", "BRSDTH", "POSACT",
    "BGACT",  "DMACT",  "NOWAY",  "BAREXP", "PUNCH",  "TINK",   "BDOPN",  "BDCLS",  "ITMBK",
    "GETPOW", "PLASMA", "BFG",    "CACSIT", "CYBSIT", "SPISIT", "SKLATK", "CACDTH", "SKLDTH",
    "CYBDTH", "SPIDTH", "HOOF",   "METAL",  "DSHTGN", "DBOPN",  "DBCLS",  "DBLOAD", "VIPAIN",
    "MNPAIN", "PEPAIN", "BSPSIT", "KNTSIT", "VILSIT", "MANSIT", "PESIT",  "SKEPCH", "VILATK",
    "SKESWG", "BSPDTH", "VILDTH", "KNTDTH", "PEDTH",  "SKEDTH", "BSPACT", "BSPWLK", "VILACT",
    "FLAME",  "FLAMST", "BOSPIT", "BOSCUB", "BOSSIT", "BOSPN",  "BOSDTH", "MANATK", "MANDTH",
    "SSSIT",  "SSDTH",  "KEENPN", "KEENDT", "SKEACT", "SKESIT", "SKEATK", "RADIO",
};

// The music lumps in the game's order: a group of resstr, and musstr numbers them from 1.
constexpr std::string_view kMusicNames[] = {
    "D_RUNNIN", "D_STALKS", "D_COUNTD", "D_BETWEE", "D_DOOM",   "D_THE_DA", "D_SHAWN",
    "D_DDTBLU", "D_IN_CIT", "D_DEAD",   "D_STLKS2", "D_THEDA2", "D_DOOM2",  "D_DDTBL2",
    "D_RUNNI2", "D_DEAD2",  "D_STLKS3", "D_ROMERO", "D_SHAWN2", "D_MESSAG", "D_COUNT2",
    "D_DDTBL3", "D_AMPIE",  "D_THEDA3", "D_ADRIAN", "D_MESSG2", "D_ROMER2", "D_TENSE",
    "D_SHAWN3", "D_OPENIN", "D_EVIL",   "D_ULTIMA", "D_READ_M", "D_DM2TTL", "D_DM2INT",
};
static_assert(std::size(kMusicNames) + 1 == kNumMusNames);

// A table of N names being filled in order, each in a terminated slot of its own. A name of
// more than 8 characters or one name too many is no constant expression, so a wrong rule stops
// the build instead of reaching a lookup.
template <std::size_t N> struct NameTable {
    std::array<std::array<char, 9>, N> names{};
    std::size_t count = 0;

    // Appends the name a, b and c spell together.
    constexpr void Add(std::string_view a, std::string_view b = {}, std::string_view c = {}) {
        if (count == N || a.size() + b.size() + c.size() > 8) {
            throw "a name table overflows";
        }
        std::size_t at = 0;
        for (std::string_view part : {a, b, c}) {
            for (char ch : part) {
                names[count][at++] = ch;
            }
        }
        ++count;
    }
    // Appends prefix followed by each number from first to last in turn, in width digits (at
    // most 3); a number that needs more digits stops the build too.
    constexpr void AddRun(std::string_view prefix, int first, int last, int width = 1) {
        for (int n = first; n <= last; ++n) {
            char digits[3] = {};
            int v = n;
            for (int i = width - 1; i >= 0; --i, v /= 10) {
                digits[i] = static_cast<char>('0' + v % 10);
            }
            if (v != 0) {
                throw "a number wider than its digits";
            }
            Add(prefix, std::string_view(digits, static_cast<std::size_t>(width)));
        }
    }
};

// The graphics of the status bar, menus, intermission and finale screens, laid out as the game
// numbers them; a run of numbered names is one AddRun.
constexpr void AddGraphics(NameTable<kNumResNames> &t) {
    for (std::string_view n : {"HELP", "VICTORY2"}) {
        t.Add(n);
    }
    t.AddRun("PFUB", 1, 2);
    t.AddRun("END", 0, 6);
    for (std::string_view n : {"TITLEPIC", "CREDIT", "BOSSBACK"}) {
        t.Add(n);
    }

    t.AddRun("AMMNUM", 0, 9);
    t.Add("STBAR");
    t.AddRun("STGNUM", 0, 9);
    t.Add("STTMINUS");
    t.AddRun("STTNUM", 0, 9);
    t.Add("STTPRCNT");
    t.AddRun("STYSNUM", 0, 9);
    t.AddRun("STKEYS", 0, 5);
    for (std::string_view n : {"STDISK", "STCDROM", "STARMS"}) {
        t.Add(n);
    }
    // The heads-up font by character code: 33 to 95, then 121.
    t.AddRun("STCFN", 33, 95, 3);
    t.Add("STCFN121");
    for (std::string_view n :
         {"STFB1", "STFB0", "STFB2", "STFB3", "STPB1", "STPB0", "STPB2", "STPB3"}) {
        t.Add(n);
    }
    // The face at each of five levels of health, from healthy 0 to dying 4.
    for (char level = '0'; level <= '4'; ++level) {
        const std::string_view l(&level, 1);
        t.Add("STFST", l, "1");
        t.Add("STFST", l, "0");
        t.Add("STFST", l, "2");
        t.Add("STFTL", l, "0");
        t.Add("STFTR", l, "0");
        t.Add("STFOUCH", l);
        t.Add("STFEVL", l);
        t.Add("STFKILL", l);
    }
    t.Add("STFGOD0");
    t.Add("STFDEAD0");

    for (std::string_view n :
         {"M_DOOM",   "M_RDTHIS", "M_OPTION", "M_QUITG",  "M_NGAME",  "M_SKULL1", "M_SKULL2",
          "M_THERMO", "M_THERMR", "M_THERMM", "M_THERML", "M_ENDGAM", "M_PAUSE",  "M_MESSG",
          "M_MSGON",  "M_MSGOFF", "M_EPISOD", "M_EPI1",   "M_EPI2",   "M_EPI3",   "M_HURT",
          "M_JKILL",  "M_ROUGH",  "M_SKILL",  "M_NEWG",   "M_ULTRA",  "M_NMARE",  "M_SVOL",
          "M_OPTTTL", "M_SAVEG",  "M_LOADG",  "M_DISP",   "M_MSENS",  "M_GDHIGH", "M_GDLOW",
          "M_DETAIL", "M_DISOPT", "M_SCRNSZ", "M_SGTTL",  "M_LGTTL",  "M_SFXVOL", "M_MUSVOL",
          "M_LSLEFT", "M_LSCNTR", "M_LSRGHT"}) {
        t.Add(n);
    }
    for (std::string_view side : {"TL", "T", "TR", "L", "R", "BL", "B", "BR"}) {
        t.Add("BRDR_", side);
    }

    for (std::string_view n : {"WIOSTK", "WIOSTI", "WIF", "WIMSTT", "WIOSTS", "WIOSTF", "WITIME",
                               "WIPAR", "WIMSTAR", "WIMINUS", "WIPCNT"}) {
        t.Add(n);
    }
    t.AddRun("WINUM", 0, 9);
    for (std::string_view n : {"WICOLON", "WISUCKS", "WIFRGS"}) {
        t.Add(n);
    }
    // The level names of the intermission, in the game's own order, gaps and stragglers kept.
    t.AddRun("WILV", 0, 8, 2);
    t.AddRun("WILV", 11, 12, 2);
    t.AddRun("WILV", 14, 18, 2);
    t.AddRun("WILV", 20, 28, 2);
    t.Add("WILV13");
    t.Add("WILV10");
    t.AddRun("WIP", 1, 4);
    t.AddRun("WIBP", 1, 4);
    for (std::string_view n : {"WIKILRS", "WIVCTMS", "WISCRT2", "WIENTER"}) {
        t.Add(n);
    }
    t.AddRun("CWILV", 0, 19, 2);
    for (std::string_view n : {"CWILV22", "CWILV21", "CWILV20", "CWILV23"}) {
        t.Add(n);
    }
    t.AddRun("CWILV", 25, 29, 2);
    for (std::string_view n : {"CWILV24", "CWILV30", "CWILV31"}) {
        t.Add(n);
    }
    t.Add("INTERPIC");
}

// Groups, whose place decides a name's class: 0 a placeholder never compared; 1-9 data lumps;
// 10-223 sound effects; 224-258 music; 259-587 graphics. Matching is by prefix and the first
// match wins, so the order inside a group only matters where one name begins another (WIF
// before WIFRGS).
consteval NameTable<kNumResNames> BuildResNames() {
    NameTable<kNumResNames> t;
    t.Add("XYZZY");
    for (std::string_view n : {"PLAYPAL", "COLORMAP", "ENDOOM"}) {
        t.Add(n);
    }
    t.AddRun("DEMO", 1, 4);
    t.Add("GENMIDI");
    t.Add("DMXGUSC");
    // Each effect as the PC speaker's lump, then the digital one.
    for (std::string_view s : kSoundSuffixes) {
        t.Add("DP", s);
        t.Add("DS", s);
    }
    for (std::string_view m : kMusicNames) {
        t.Add(m);
    }
    AddGraphics(t);
    if (t.count != kNumResNames) {
        throw "resstr is not full";
    }
    return t;
}

consteval NameTable<kNumMusNames> BuildMusNames() {
    NameTable<kNumMusNames> t;
    t.Add("NOTMUSIC"); // index 0: no music
    for (std::string_view m : kMusicNames) {
        t.Add(m);
    }
    return t;
}

constexpr NameTable<kNumResNames> kResNames = BuildResNames();
constexpr NameTable<kNumMusNames> kMusNames = BuildMusNames();

// The pointer array over a table's slots, for the tables' C shape.
template <std::size_t N> struct NamePointers { const char *array[N]; };

template <std::size_t N> consteval NamePointers<N> PointTo(const NameTable<N> &t) {
    NamePointers<N> p{};
    for (std::size_t i = 0; i < N; ++i) {
        p.array[i] = t.names[i].data();
    }
    return p;
}

constexpr NamePointers<kNumResNames> kResPointers = PointTo(kResNames);
constexpr NamePointers<kNumMusNames> kMusPointers = PointTo(kMusNames);

} // namespace

// Bound to arrays made while compiling, so nothing runs at start and every translation unit,
// wdir's index included, sees the finished tables.
constinit const char *const (&resstr)[kNumResNames] = kResPointers.array;
constinit const char *const (&musstr)[kNumMusNames] = kMusPointers.array;

} // namespace global
