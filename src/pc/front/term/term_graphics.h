// Pictures in a terminal: what the terminal can show (found out at start),
// the sixel and kitty encoders, and the painter that keeps a graphics mode
// on the terminal as a picture (or, where the terminal shows no pictures,
// as half-block cells), sending only what changed. The pieces are plain so
// they can be tried alone.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pc::term {

enum class Graphics { None, Sixel, Kitty };

// What the terminal answered to the queries at start.
struct Caps {
    Graphics graphics = Graphics::None;
    bool sixel = false, kitty = false;  // what it said it shows
    int cellW = 0, cellH = 0;           // pixels of a cell, 0 unknown
    int screenW = 0, screenH = 0;       // pixels of the text area (CSI 14 t), 0 unknown
    int colourRegisters = 0;            // sixel colour registers, 0 unknown
    int maxW = 0, maxH = 0;             // largest sixel picture, 0 unknown
    bool pixelMouse = false;            // SGR pixel mouse reports (mode 1016)
    bool answered = false;              // the primary device attributes came back
};

// The queries, in the order sent: the kitty graphics query, the sixel
// colour registers and largest picture (XTSMGRAPHICS), the cell and text
// area sizes (XTWINOPS 16 and 14), whether mode 1016 is known (DECRQM),
// and last the primary device attributes, which every terminal answers:
// once that reply is in, no other is still coming.
extern const char CAPABILITY_QUERIES[];

// Reads terminal replies from the front of `in`, filling c, and removes
// what it understood. Returns true once the primary device attributes have
// come. A sequence not yet complete stays in `in`; bytes that are no reply
// (keys typed meanwhile) are moved to `rest`.
bool parseReplies(std::string& in, Caps& c, std::string& rest);

// PELLAVON_TERMINAL_GRAPHICS: "sixel", "kitty" or "none"; false for any
// other value.
bool parseGraphicsSetting(const char* v, Graphics& g);

// Sends the queries on `out` and reads the replies from `in` for at most
// timeoutMs (a terminal that answers nothing costs that long, one that
// answers costs its round trip). cols/rows and the pixels TIOCGWINSZ gave
// (0 when it gave none) complete the cell size. Keys typed meanwhile come
// back in `typed`. The setting, when given, decides the kind of pictures.
Caps detect(int in, int out, int cols, int rows, int pixelW, int pixelH, int timeoutMs, const char* setting,
            std::string& typed);

// A picture of colour numbers (one byte each, `stride` bytes a row) as a
// sixel image; colours[i] is number i as 0xRRGGBB. Every pixel keeps its
// own colour: nothing is dithered or mixed. Numbers not in the picture are
// not defined; pixels outside the picture's rows are left as they are.
void encodeSixel(const uint8_t* px, int stride, int w, int h, const uint32_t* colours, int n, std::string& out);

// The same picture for the kitty graphics protocol: 24-bit pixels, zlib,
// base64 in pieces, shown at the cursor as image `id` without moving it.
void encodeKitty(const uint8_t* px, int stride, int w, int h, const uint32_t* colours, uint32_t id,
                 std::string& out);

// Where a srcW x srcH picture goes on a terminal of cols x rows cells of
// cellW x cellH pixels: the largest whole-number width (srcW times k) whose
// 4:3 height fits, else the picture with square pixels, centred on whole
// cells. The last row stays free: a picture reaching it would scroll.
struct Layout {
    bool fits = false;
    int srcW = 0, srcH = 0;
    int w = 0, h = 0;        // pixels on the terminal
    int col = 0, row = 0;    // the cell of its top left corner (0-based)
    int cellW = 0, cellH = 0;
    int cols() const { return (w + cellW - 1) / cellW; }
    int rows() const { return (h + cellH - 1) / cellH; }
};
Layout layoutPicture(int srcW, int srcH, int cols, int rows, int cellW, int cellH, int maxW, int maxH);

// A part of a picture, in cells of its layout.
struct CellRect { int col = 0, row = 0, cols = 0, rows = 0; };

// The cell rectangles where `now` differs from `before` (both srcW x srcH,
// 0xFFRRGGBB): runs of cell rows with changes, each as wide as its changes.
std::vector<CellRect> changedCells(const Layout& l, const uint32_t* before, const uint32_t* now);

// Keeps a graphics mode on the terminal as a picture: the first paint (and
// any after invalidate or a new layout) sends it whole, later ones only the
// cell rectangles that changed, and an unchanged frame sends nothing.
class PicturePainter {
public:
    // registers: how many colours one sixel image may define (0 or more
    // than 256: 256).
    PicturePainter(Graphics g, int registers) : graphics_(g), registers_(registers > 0 && registers < 256 ? registers : 256) {}
    void invalidate() { shown_.clear(); }
    // Appends what shows the srcW x srcH picture (0xFFRRGGBB) with layout l.
    void paint(const Layout& l, const uint32_t* pixels, uint32_t border, bool trueColour, std::string& out);

private:
    void sendRect(const Layout& l, const uint32_t* pixels, const CellRect& r, std::string& out);

    Graphics graphics_;
    int registers_;
    std::vector<uint32_t> shown_;
    Layout layout_;
    uint32_t border_ = 0;
    std::vector<uint8_t> indexed_;
    uint32_t nextId_ = 1;
    struct Placed { CellRect r; uint32_t id; };
    std::vector<Placed> placed_;  // kitty images on the terminal
};

// A picture in character cells for a terminal without pictures: each cell
// an upper half block, its two halves two pixels of a grid made from the
// picture by taking every source pixel nearest to the grid's (no mixing).
// The grid keeps the 4:3 shape where it can.
class CellPicture {
public:
    enum class Colours { Ansi16, TrueColour };
    explicit CellPicture(Colours c) : colours_(c) {}
    // The grid for a srcW x srcH picture on cols x rows cells; false when
    // the terminal is too small to show it usably (fewer than half the
    // picture's columns).
    static bool fit(int srcW, int srcH, int cols, int rows, int& gridCols, int& gridRows);
    void invalidate() { shown_.clear(); }
    void paint(const uint32_t* pixels, int srcW, int srcH, int cols, int rows, std::string& out);

private:
    Colours colours_;
    std::vector<uint64_t> shown_;
    int gridCols_ = 0, gridRows_ = 0;
};

// The nearest of the 16 ANSI colours to 0xRRGGBB, as an ANSI number 0-15.
int nearestAnsi(uint32_t rgb);

}  // namespace pc::term
