// wadinfo -draw: a map's lines to scale as an SVG or PNG picture, with its things, its name and
// bounds, and a board level's squares and numbers.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include <unistd.h>

#include "global/global.hpp"
#include "subs/pictures.hpp"
#include "subs/replacing.hpp"
#include "wadinfo/mappers.hpp"

namespace wadinfo {

namespace {

// Squares of the board: kBoardSpacing apart, centred on multiples of it; the board code's own
// constants live with the randomizer, which the drawing needs only through BoardMarks.
constexpr double kSpacing = 160, kHalf = 80;
// Both drawings index the board's marks up to [7][7], so a board that is not empty must have at
// least 8 rows of 8 characters.
constexpr int kBoardSquares = 8;

struct Bounds {
    double minx = 0, miny = 0, maxx = 0, maxy = 0;
};

// The first point replaces the zero box, so a map far from the origin is not stretched to include
// (0, 0). With no points at all, the bounds stay zero and the drawing code must cope with a width
// and height of 0. Vertexes count even when no line uses them.
Bounds MapBounds(const MapRecords &r, bool board) {
    Bounds b;
    bool any = false;
    const auto add = [&](double x, double y) {
        if (!any) {
            b = {x, y, x, y};
            any = true;
        }
        b.minx = std::min(b.minx, x);
        b.miny = std::min(b.miny, y);
        b.maxx = std::max(b.maxx, x);
        b.maxy = std::max(b.maxy, y);
    };
    for (const MapRecords::Vertex &v : r.vertexes) {
        add(v.x, v.y);
    }
    for (const MapRecords::Thing &t : r.things) {
        add(t.x, t.y);
    }
    // The whole board is kept in view whatever the lines cover: from -80 to 160 * 8 - 80 = 1200 on
    // both axes.
    if (board) {
        add(-kHalf, -kHalf);
        add(kSpacing * kBoardSquares - kHalf, kSpacing * kBoardSquares - kHalf);
    }
    return b;
}

enum class LineClass { kOneSided, kTwoSided, kSpecial };
// A special outranks the number of sides, so a two-sided line with a special is drawn as special.
// A negative left side means the line has none.
LineClass ClassOf(const MapRecords::Line &l) {
    if (l.special != 0) {
        return LineClass::kSpecial;
    }
    return l.left >= 0 ? LineClass::kTwoSided : LineClass::kOneSided;
}
// These names must match the class selectors in the style sheet that Svg writes, or the lines lose
// their colour.
const char *ClassName(LineClass c) {
    return c == LineClass::kSpecial ? "special" : c == LineClass::kTwoSided ? "two" : "one";
}

// Vertex numbers come from the map's data and may point outside the vertex list. Both drawings
// skip such a line before indexing with them.
bool ValidLine(const MapRecords &r, const MapRecords::Line &l) {
    const auto n = static_cast<long>(r.vertexes.size());
    return l.v1 >= 0 && l.v1 < n && l.v2 >= 0 && l.v2 < n;
}

// A name fit for XML text: markup characters escaped, control bytes shown as '?'.
std::string XmlText(const std::string &s) {
    std::string out;
    for (const char ch : s) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '<') {
            out += "&lt;";
        } else if (c == '>') {
            out += "&gt;";
        } else if (c == '&') {
            out += "&amp;";
        } else if (c == '"') {
            // The document is declared as UTF-8, where a lone byte of 0x80 or more would be
            // malformed, so those bytes become '?' as well.
            out += "&quot;";
        } else if (c < 0x20 || c >= 0x7f) {
            out += '?';
        } else {
            out += ch;
        }
    }
    return out;
}

// %g keeps six significant digits and drops trailing zeros: 1200 stays "1200" and 1.6 stays "1.6".
std::string Num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

std::string BoundsText(const std::string &name, const Bounds &b) {
    return name + "  (" + Num(b.minx) + ", " + Num(b.miny) + ") to (" + Num(b.maxx) + ", " +
           Num(b.maxy) + ")";
}

std::string Svg(const std::string &name, const MapRecords &r, const Bounds &b,
                const std::vector<std::string> &board) {
    // Map y grows upward and SVG y downward, so every y is negated and the top edge lies at -maxy.
    // The band is extra room above the map for the caption. For bounds of -80 to 1200 both ways,
    // the margin is 32 and the band 48, so the view starts at (-112, -1280) and measures 1344 by
    // 1392. The picture is then 1024 wide and 1061 high.
    const double w = b.maxx - b.minx, h = b.maxy - b.miny;
    const double margin = std::max(32.0, std::max(w, h) / 40), band = margin * 1.5;
    const double vx = b.minx - margin, vy = -b.maxy - margin - band;
    const double vw = w + 2 * margin, vh = h + 2 * margin + band;
    const double width = 1024, height = std::ceil(1024 * vh / std::max(vw, 1.0));
    std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    s += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Num(width) + "\" height=\"" +
         Num(height) + "\" viewBox=\"" + Num(vx) + " " + Num(vy) + " " + Num(vw) + " " + Num(vh) +
         "\">\n";
    s += "<title>" + XmlText(name) + "</title>\n";
    // The width is in map units and grows with the map, so that lines stay visible once a large
    // map is shrunk to the picture: 1280 units give 1.6, and anything up to 800 gives 1.
    const double stroke = std::max(1.0, std::max(w, h) / 800);
    s += "<style>line{stroke-width:" + Num(stroke) +
         ";stroke-linecap:round}.one{stroke:#202020}.two{stroke:#a8a8a8}"
         ".special{stroke:#d03020}circle{fill:#2060e0}.square{fill:none;stroke:#70b070;"
         "stroke-dasharray:8 8}.mark{font:bold 80px sans-serif;fill:#207020;"
         "text-anchor:middle;dominant-baseline:central}</style>\n";
    // An SVG has no background of its own; this rectangle covers the whole view and must come
    // first to lie beneath the rest.
    s += "<rect x=\"" + Num(vx) + "\" y=\"" + Num(vy) + "\" width=\"" + Num(vw) + "\" height=\"" +
         Num(vh) + "\" fill=\"#ffffff\"/>\n";
    if (!board.empty()) {
        s += "<g id=\"board\">\n";
        for (int row = 0; row < kBoardSquares; ++row) {
            for (int c = 0; c < kBoardSquares; ++c) {
                const double cx = kSpacing * c, cy = kSpacing * row;
                // A rectangle is placed by its top left corner, which after the flip is the
                // negated upper edge. Row 0 spans -80 to 80 and so starts at y = -80, and higher
                // rows appear further up.
                s += "<rect class=\"square\" x=\"" + Num(cx - kHalf) + "\" y=\"" +
                     Num(-(cy + kHalf)) + "\" width=\"160\" height=\"160\"/>\n";
                const char mark = board[static_cast<std::size_t>(row)][static_cast<std::size_t>(c)];
                if (mark != ' ') {
                    s += "<text class=\"mark\" x=\"" + Num(cx) + "\" y=\"" + Num(-cy) + "\">" +
                         XmlText(std::string(1, mark)) + "</text>\n";
                }
            }
        }
        s += "</g>\n";
    }
    // Light lines first, so that walls and specials show over them.
    s += "<g id=\"lines\">\n";
    // SVG paints in document order, so the lines are walked once per class and the special ones
    // come last.
    for (LineClass cls : {LineClass::kTwoSided, LineClass::kOneSided, LineClass::kSpecial}) {
        for (const MapRecords::Line &l : r.lines) {
            if (ClassOf(l) != cls || !ValidLine(r, l)) {
                continue;
            }
            const MapRecords::Vertex &a = r.vertexes[static_cast<std::size_t>(l.v1)];
            const MapRecords::Vertex &z = r.vertexes[static_cast<std::size_t>(l.v2)];
            s += "<line class=\"" + std::string(ClassName(cls)) + "\" x1=\"" + Num(a.x) +
                 "\" y1=\"" + Num(-a.y) + "\" x2=\"" + Num(z.x) + "\" y2=\"" + Num(-z.y) + "\"/>\n";
        }
    }
    s += "</g>\n<g id=\"things\">\n";
    // Like the stroke, the radius follows the map's size, growing past 8 once the longer side
    // exceeds 2400 units.
    const double radius = std::max(8.0, std::max(w, h) / 300);
    for (const MapRecords::Thing &t : r.things) {
        s += "<circle cx=\"" + Num(t.x) + "\" cy=\"" + Num(-t.y) + "\" r=\"" + Num(radius) +
             "\"/>\n";
    }
    s += "</g>\n";
    // A text's y is its baseline, so the caption sits on the lower edge of the band, with the
    // margin between it and the map.
    s += "<text id=\"caption\" x=\"" + Num(b.minx) + "\" y=\"" + Num(vy + band) +
         "\" font-family=\"sans-serif\" font-size=\"" + Num(band * 0.8) + "\">" +
         XmlText(BoundsText(name, b)) + "</text>\n";
    s += "</svg>\n";
    return s;
}

// An RGB raster with the few drawing steps a map needs.
struct Raster {
    int w, h;
    std::vector<std::uint8_t> px;
    // Three bytes per pixel, all 255, make a white picture. The cast comes first so that the
    // product is computed in size_t and not in int.
    Raster(int width, int height)
        : w(width), h(height), px(static_cast<std::size_t>(width) * height * 3, 255) {}
    // Points outside the picture are dropped here, so callers may draw things and text across an
    // edge without clipping.
    void Dot(int x, int y, const std::uint8_t *rgb) {
        if (x >= 0 && y >= 0 && x < w && y < h) {
            std::memcpy(&px[(static_cast<std::size_t>(y) * w + x) * 3], rgb, 3);
        }
    }
    // The number of steps is one more than the whole part of the longer distance, so neighbouring
    // dots are less than a pixel apart on either axis and leave no gap. From (0, 0) to (10, 4) it
    // takes 11 steps. It is at least 1, so a line of no length still draws its point and nothing
    // divides by zero.
    void Line(double x0, double y0, double x1, double y1, const std::uint8_t *rgb) {
        const int steps = static_cast<int>(std::max(std::fabs(x1 - x0), std::fabs(y1 - y0))) + 1;
        for (int i = 0; i <= steps; ++i) {
            const double t = static_cast<double>(i) / steps;
            Dot(static_cast<int>(std::lround(x0 + (x1 - x0) * t)),
                static_cast<int>(std::lround(y0 + (y1 - y0) * t)), rgb);
        }
    }
    void Text(const std::string &text, std::span<const std::span<const std::uint8_t>, 64> font,
              int scale, int x, int y, const std::uint8_t *rgb) {
        const subs::Canvas c = subs::TextCanvas(text, font, {}, scale);
        for (int j = 0; j < c.height; ++j) {
            for (int i = 0; i < c.width; ++i) {
                // Negative canvas pixels are left out, so whatever was drawn under the text shows
                // between its strokes.
                if (c.pixels[static_cast<std::size_t>(j) * c.width + i] >= 0) {
                    Dot(x + i, y + j, rgb);
                }
            }
        }
    }
};

std::vector<std::uint8_t> Png(const std::string &name, const MapRecords &r, const Bounds &b,
                              const std::vector<std::string> &board) {
    // At least 1 each way, so a map with a single point or none still gives a finite scale and a
    // picture with some area.
    const double w = std::max(1.0, b.maxx - b.minx), h = std::max(1.0, b.maxy - b.miny);
    // The longer side becomes 1000 pixels, whether that enlarges or shrinks the map. A board of
    // 1280 units has a scale of 0.78125 and a picture of 1024 by 1044 pixels, margins and caption
    // band included.
    const double scale = 1000 / std::max(w, h);
    const int margin = 12, band = 20;
    Raster img(static_cast<int>(std::ceil(w * scale)) + 2 * margin,
               static_cast<int>(std::ceil(h * scale)) + 2 * margin + band);
    // X and Y turn map units into pixels. Y counts down from maxy, which puts north at the top:
    // maxy lands on pixel row 32, just below the band and margin.
    const auto X = [&](double x) { return margin + (x - b.minx) * scale; };
    const auto Y = [&](double y) { return margin + band + (b.maxy - y) * scale; };
    static const std::uint8_t kOne[3] = {0x20, 0x20, 0x20}, kTwo[3] = {0xa8, 0xa8, 0xa8},
                              kSpecial[3] = {0xd0, 0x30, 0x20}, kThing[3] = {0x20, 0x60, 0xe0},
                              kSquare[3] = {0x70, 0xb0, 0x70}, kMark[3] = {0x20, 0x70, 0x20},
                              kInk[3] = {0, 0, 0};
    const std::span<const std::span<const std::uint8_t>, 64> small(global::FontData);
    const std::span<const std::span<const std::uint8_t>, 64> big(global::BigData);
    if (!board.empty()) {
        for (int row = 0; row < kBoardSquares; ++row) {
            for (int c = 0; c < kBoardSquares; ++c) {
                const double x0 = X(kSpacing * c - kHalf), x1 = X(kSpacing * c + kHalf);
                const double y0 = Y(kSpacing * row - kHalf), y1 = Y(kSpacing * row + kHalf);
                img.Line(x0, y0, x1, y0, kSquare);
                img.Line(x0, y1, x1, y1, kSquare);
                img.Line(x0, y0, x0, y1, kSquare);
                img.Line(x1, y0, x1, y1, kSquare);
            }
        }
    }
    for (LineClass cls : {LineClass::kTwoSided, LineClass::kOneSided, LineClass::kSpecial}) {
        const std::uint8_t *ink = cls == LineClass::kSpecial    ? kSpecial
                                  : cls == LineClass::kTwoSided ? kTwo
                                                                : kOne;
        for (const MapRecords::Line &l : r.lines) {
            if (ClassOf(l) == cls && ValidLine(r, l)) {
                const MapRecords::Vertex &a = r.vertexes[static_cast<std::size_t>(l.v1)];
                const MapRecords::Vertex &z = r.vertexes[static_cast<std::size_t>(l.v2)];
                img.Line(X(a.x), Y(a.y), X(z.x), Y(z.y), ink);
            }
        }
    }
    for (const MapRecords::Thing &t : r.things) {
        const int x = static_cast<int>(std::lround(X(t.x))),
                  y = static_cast<int>(std::lround(Y(t.y)));
        // Things are 3 by 3 pixels whatever the scale, so they stay visible on a large map.
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                img.Dot(x + dx, y + dy, kThing);
            }
        }
    }
    // The marks last, over the lines, large enough to read at a glance.
    if (!board.empty()) {
        // The glyph scale follows the size of a square on the picture. At 0.78125 a square is 125
        // pixels wide and 125 / 20 gives 6, so a digit takes 72 by 96 pixels. On very large maps
        // it stops at 1 rather than vanishing.
        const int markScale = std::max(1, static_cast<int>(kSpacing * scale / 20));
        for (int row = 0; row < kBoardSquares; ++row) {
            for (int c = 0; c < kBoardSquares; ++c) {
                const char mark = board[static_cast<std::size_t>(row)][static_cast<std::size_t>(c)];
                if (mark != ' ') {
                    // The big font has digits only; '-' and '*' come from the small one.
                    const bool digit = mark >= '0' && mark <= '9';
                    const int s = digit ? markScale : markScale * 2;
                    // The glyph's size in pixels, 12 by 16 for a digit and 6 by 7 for the small
                    // font, is needed to centre it: Text takes the top left corner, so half of
                    // each is subtracted. The small font's doubled scale makes its marks about as
                    // large as the digits.
                    const int gw = (digit ? 12 : 6) * s, gh = (digit ? 16 : 7) * s;
                    img.Text(std::string(1, mark), digit ? big : small, s,
                             static_cast<int>(X(kSpacing * c)) - gw / 2,
                             static_cast<int>(Y(kSpacing * row)) - gh / 2, kMark);
                }
            }
        }
    }
    // Row 6 lies within the band above the map, whose topmost point is at row 32.
    img.Text(BoundsText(name, b), small, 1, margin, 6, kInk);
    return EncodePng(img.w, img.h, 3, img.px);
}

// Only s is lowered, so ext must be given in lower case: "E1M1.SVG" ends with ".svg". A string
// shorter than the ending is refused first, which keeps the index from wrapping.
bool EndsWith(const std::string &s, const char *ext) {
    const std::size_t n = std::strlen(ext);
    if (s.size() < n) {
        return false;
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (std::tolower(static_cast<unsigned char>(s[s.size() - n + i])) != ext[i]) {
            return false;
        }
    }
    return true;
}

} // namespace

// Gives an empty string on success and otherwise the message to show. With memory set, the picture
// goes there and nothing is written to disk; out then only chooses the format by its ending.
std::string DrawMap(const wdir::WadDir &dir, const WadBytes &bytes, const std::string &map,
                    const std::string &out, const std::vector<std::string> &board,
                    std::vector<std::uint8_t> *memory) {
    const bool svg = EndsWith(out, ".svg");
    if (!svg && !EndsWith(out, ".png")) {
        return "-draw writes an .svg or a .png file, not " + out;
    }
    const std::vector<MapSpan> maps = FindMaps(dir);
    const MapSpan *m = FindMap(maps, dir, map);
    if (m == nullptr) {
        return "no map " + map + " to draw";
    }
    const MapRecords r = ReadMapRecords(dir, bytes, *m);
    // A board that is not empty widens the bounds, so the same board must go to the drawing below
    // for its squares to fit.
    const Bounds b = MapBounds(r, !board.empty());
    const std::string name = EntryName(dir.dirp[m->marker]);
    std::vector<std::uint8_t> data;
    if (svg) {
        const std::string text = Svg(name, r, b, board);
        data.assign(text.begin(), text.end());
    } else {
        data = Png(name, r, b, board);
        // An empty result from the encoder counts as failure, and the check comes before any
        // output is touched.
        if (data.empty()) {
            return "cannot draw " + name + " as a PNG picture";
        }
    }
    if (memory != nullptr) {
        *memory = std::move(data);
        return {};
    }
    subs::ReplacingFile file(out);
    if (!file.Ok()) {
        return "cannot write " + out + ": " + std::strerror(errno);
    }
    std::size_t done = 0;
    // write may take only part of the data, so the loop goes on from where it stopped. A return of
    // 0 sets no errno, hence EIO for that case.
    while (done < data.size()) {
        const ssize_t n = write(file.Fd(), data.data() + done, data.size() - done);
        if (n <= 0) {
            return "cannot write " + out + ": " + std::strerror(n < 0 ? errno : EIO);
        }
        done += static_cast<std::size_t>(n);
    }
    // Commit comes only after every byte is written; each failure above returns before reaching
    // it.
    if (file.Commit(0644) != 0) {
        return "cannot write " + out + ": " + std::strerror(errno);
    }
    return {};
}

} // namespace wadinfo
