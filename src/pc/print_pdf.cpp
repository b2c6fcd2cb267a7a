// The PDF is written by hand: a printout needs one font, text lines and
// pages, nothing a drawing library adds, and a Type 3 font drawn from the
// PC's own 8 x 16 glyph table shows every one of the 256 code page 437
// characters (line drawing too) exactly as the machine has them, in a few
// kilobytes, where a system font would lack some and change the look.
#include "pc/print_pdf.h"

#include <langinfo.h>
#include <locale.h>

#include <cstdio>
#include <ctime>
#include <map>
#include <vector>

#include "pc/codecs.h"
#include "pc/cp437.h"
#include "pc/font/fonts.h"

namespace pc::pdf {

const Paper LETTER{"Letter", 612, 792};
const Paper A4{"A4", 595.28, 841.89};

namespace {

constexpr int COLUMNS = 80;
constexpr double CELL_W = 72.0 / 10;   // 10 characters an inch
constexpr double CELL_H = 72.0 / 6;    // 6 lines an inch
constexpr int GLYPH_W = 8, GLYPH_H = 16;

bool blank(const std::string& line) { return line.find_first_not_of(' ') == std::string::npos; }

// A stream compressed when that makes it smaller, as a whole object.
std::string streamObject(const std::string& data, const std::string& extra = "") {
    std::vector<uint8_t> z;
    bool deflate = data.size() > 64 && codecs::zlibCompress(data.data(), data.size(), 9, z) && z.size() < data.size();
    const std::string packed = deflate ? std::string(z.begin(), z.end()) : std::string();
    const std::string& body = deflate ? packed : data;
    return "<< /Length " + std::to_string(body.size()) + (deflate ? " /Filter /FlateDecode" : "") + extra +
           " >>\nstream\n" + body + "\nendstream";
}

// One glyph as filled rectangles, a run of dots in a row each, runs that
// repeat in the rows below merged into one taller rectangle (no seams
// between rows at any zoom).
std::string glyphProcedure(uint8_t code) {
    std::string out = std::to_string(GLYPH_W) + " 0 0 0 " + std::to_string(GLYPH_W) + " " +
                      std::to_string(GLYPH_H) + " d1\n";
    const uint8_t* rows = FONT_DATA_8X16[code];
    std::map<std::pair<int, int>, int> open;   // (x, width) -> first row
    bool any = false;
    auto emit = [&](int x, int w, int top, int bottom) {   // rows top..bottom-1
        char buf[64];
        std::snprintf(buf, sizeof buf, "%d %d %d %d re\n", x, GLYPH_H - bottom, w, bottom - top);
        out += buf;
        any = true;
    };
    for (int r = 0; r <= GLYPH_H; ++r) {
        std::map<std::pair<int, int>, int> now;
        const uint8_t bits = r < GLYPH_H ? rows[r] : 0;
        for (int x = 0; x < GLYPH_W;) {
            if (!(bits & (0x80 >> x))) { ++x; continue; }
            int w = 0;
            while (x + w < GLYPH_W && (bits & (0x80 >> (x + w)))) ++w;
            auto it = open.find({x, w});
            now[{x, w}] = it != open.end() ? it->second : r;
            x += w;
        }
        for (const auto& [run, top] : open)
            if (!now.count(run)) emit(run.first, run.second, top, r);
        open = std::move(now);
    }
    if (any) out += "f\n";
    return out;
}

std::string pdfString(const std::string& bytes) {
    std::string out = "(";
    for (unsigned char c : bytes) {
        if (c == '(' || c == ')' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20 || c >= 0x7F) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\%03o", c);
            out += buf;
        } else {
            out += char(c);
        }
    }
    return out + ")";
}

std::string number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}

// A text string of the document's information, in PDFDocEncoding's ASCII part.
std::string infoString(const std::string& s) {
    std::string ascii;
    for (char c : s) ascii += (c >= 0x20 && c < 0x7F) ? c : '?';
    return pdfString(ascii);
}

}  // namespace

int linesPerSheet(const Paper& paper) { return int(paper.height / CELL_H); }

const Paper& localePaper() {
    locale_t loc = newlocale(LC_PAPER_MASK, "", nullptr);
    if (!loc) return A4;
    // glibc gives the sheet's height in millimetres as a number in the pointer.
    union { const char* string; unsigned word; } height{nl_langinfo_l(_NL_PAPER_HEIGHT, loc)};
    const unsigned mm = height.word;
    freelocale(loc);
    return mm == 279 ? LETTER : A4;
}

std::vector<Sheet> layOut(std::string_view stream, const Paper& paper) {
    const int lines = linesPerSheet(paper);
    std::vector<Sheet> sheets(1);
    int line = 0, col = 0;
    auto down = [&] {
        if (++line >= lines) {
            sheets.emplace_back();
            line = 0;
        }
    };
    bool escape = false;
    for (unsigned char c : stream) {
        // ESC and the byte after it select a printer's mode (bold, pitch);
        // the page shows the plain text.
        if (escape) {
            escape = false;
            continue;
        }
        switch (c) {
            case 0x1B: escape = true; break;
            case '\r': col = 0; break;
            // As on the printers of the time, a line feed and a form feed
            // also bring the head back to the left margin.
            case '\n':
                down();
                col = 0;
                break;
            case '\f':
                sheets.emplace_back();
                line = col = 0;
                break;
            case '\t': col = std::min(COLUMNS, (col / 8 + 1) * 8); break;
            case '\b': if (col > 0) --col; break;
            default: {
                if (c < 0x20 || c == 0x7F) break;
                if (col >= COLUMNS) {
                    col = 0;
                    down();
                }
                Sheet& s = sheets.back();
                if (int(s.size()) <= line) s.resize(size_t(line) + 1);
                std::string& l = s[size_t(line)];
                if (int(l.size()) <= col) l.resize(size_t(col) + 1, ' ');
                l[size_t(col++)] = char(c);
            }
        }
    }
    for (Sheet& s : sheets) {
        for (std::string& l : s) l.erase(l.find_last_not_of(' ') + 1);
        while (!s.empty() && s.back().empty()) s.pop_back();
    }
    if (sheets.size() > 1 && sheets.back().empty()) sheets.pop_back();
    return sheets;
}

std::string render(std::string_view stream, const Paper& paper) {
    const std::vector<Sheet> sheets = layOut(stream, paper);
    bool used[256] = {};
    used[' '] = true;
    for (const Sheet& s : sheets)
        for (const std::string& l : s)
            for (unsigned char c : l) used[c] = true;
    int first = 0x20, last = 0xFF;
    while (!used[first]) ++first;
    while (!used[last]) --last;

    // Objects: 1 catalog, 2 pages, 3 font, 4 char procs, 5 to-unicode,
    // 6 info, then the glyphs, then each sheet's page and contents.
    std::vector<std::string> objects(6);
    std::string procs = "<<", differences = "[" + std::to_string(first), widths = "[", cmap;
    int mapped = 0;
    std::string bfchar;
    for (int c = first; c <= last; ++c) {
        widths += used[c] ? " 8" : " 0";
        char name[8];
        std::snprintf(name, sizeof name, "g%02X", c);
        differences += std::string(" /") + name;
        if (!used[c]) continue;
        objects.push_back(streamObject(glyphProcedure(uint8_t(c))));
        procs += std::string(" /") + name + " " + std::to_string(objects.size()) + " 0 R";
        char entry[32];
        std::snprintf(entry, sizeof entry, "<%02X> <%04X>\n", c, unsigned(cp437ToUnicode(uint8_t(c))));
        bfchar += entry;
        if (++mapped % 100 == 0) {
            cmap += std::to_string(100) + " beginbfchar\n" + bfchar + "endbfchar\n";
            bfchar.clear();
        }
    }
    if (mapped % 100) cmap += std::to_string(mapped % 100) + " beginbfchar\n" + bfchar + "endbfchar\n";
    objects[3] = procs + " >>";
    objects[4] = streamObject("/CIDInit /ProcSet findresource begin 12 dict begin begincmap\n"
                              "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                              "/CMapName /Adobe-Identity-UCS def /CMapType 2 def\n"
                              "1 begincodespacerange <00> <FF> endcodespacerange\n" +
                              cmap + "endcmap CMapName currentdict /CMap defineresource pop end end\n");
    objects[2] = "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 8 16] /FontMatrix [0.125 0 0 0.0625 0 0]"
                 " /CharProcs 4 0 R /Encoding << /Type /Encoding /Differences " + differences + "] >>"
                 " /FirstChar " + std::to_string(first) + " /LastChar " + std::to_string(last) +
                 " /Widths " + widths + "] /Resources << >> /ToUnicode 5 0 R >>";

    const int lines = linesPerSheet(paper);
    const double left = (paper.width - COLUMNS * CELL_W) / 2;
    const double top = paper.height - (paper.height - lines * CELL_H) / 2;
    std::string kids;
    for (const Sheet& s : sheets) {
        std::string content = "0 g\nBT\n/F1 1 Tf\n";
        for (size_t i = 0; i < s.size(); ++i) {
            if (s[i].empty()) continue;
            // The baseline is the bottom of the 16-dot cell.
            content += number(CELL_W) + " 0 0 " + number(CELL_H) + " " + number(left) + " " +
                       number(top - double(i + 1) * CELL_H) + " Tm " + pdfString(s[i]) + " Tj\n";
        }
        content += "ET\n";
        objects.push_back(streamObject(content));
        const size_t contentsObj = objects.size();
        objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + number(paper.width) + " " +
                          number(paper.height) + "] /Resources << /Font << /F1 3 0 R >> >> /Contents " +
                          std::to_string(contentsObj) + " 0 R >>");
        kids += " " + std::to_string(objects.size()) + " 0 R";
    }
    objects[0] = "<< /Type /Catalog /Pages 2 0 R >>";
    objects[1] = "<< /Type /Pages /Kids [" + kids + " ] /Count " + std::to_string(sheets.size()) + " >>";
    std::string title;
    for (const Sheet& s : sheets)
        for (const std::string& l : s)
            if (title.empty() && !blank(l)) title = l.substr(l.find_first_not_of(' '));
    char stamp[32];
    time_t t = time(nullptr);
    tm lt;
    localtime_r(&t, &lt);
    strftime(stamp, sizeof stamp, "D:%Y%m%d%H%M%S", &lt);
    objects[5] = "<< /Title " + infoString(cp437ToUtf8(title)) + " /Producer (Pellavon) /CreationDate (" + stamp + ") >>";

    std::string pdf = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const size_t xref = pdf.size();
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (size_t off : offsets) {
        char entry[24];
        std::snprintf(entry, sizeof entry, "%010zu 00000 n \n", off);
        pdf += entry;
    }
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R /Info 6 0 R >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

}  // namespace pc::pdf
