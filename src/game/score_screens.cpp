// The score screens after a game: the congratulations box, the table, the
// name entry and the error box of a disk that cannot take the table.
#include "game/display.h"
#include "game/graphics.h"
#include "game/play.h"
#include "game/scores.h"
#include "game/screens.h"
#include "pc/pc.h"

namespace glyfall {

namespace {

// Where the score table stands in each mode: x0 and y0 are the top left of its first row, rowStep
// the distance to the next.
struct Layout {
    bool ega;
    int x0, y0, rowStep;
};

Layout layoutOf(bool ega) { return ega ? Layout{true, 229, 79, 15} : Layout{false, 66, 41, 11}; }

void drawEntry(const Layout& l, const ScoreEntry& e, int y) { drawScoreRow(l.x0, y, e); }

}  // namespace

// Uses the font and colour in force, so callers set both first. The score is padded to five
// characters.
void drawScoreRow(int x, int y, const ScoreEntry& e) {
    gfx::outTextXY(x, y, e.nameView());
    char score[12];
    counterField(e.score, 5, score);
    gfx::outTextXY(x + 150, y, score);
}

// Shows the disk error over the current screen, waits, and puts the screen back. With anyKey set,
// any key closes it; otherwise only ENTER does.
void scoreErrorBox(bool ega, bool anyKey) {
    SavedArea under = ega ? saveArea(205, 120, 404, 192) : saveArea(55, 64, 265, 123);
    int ox = 0, oy = 0;
    if (ega) {
        drawBevelPanel(3, 0, 11, 8, 206, 120, 404, 192);
        gfx::setColour(4);
        ox = 147;
        oy = 60;
    } else {
        // The title's box keeps the colour in force.
        uint8_t current = gfx::colour();
        drawShadowPanel(0, 1, 3, 55, 64, 265, 123, false);
        gfx::setColour(anyKey ? current : 1);
    }
    useSmallFont();
    gfx::outTextXY(ox + 140, oy + 70, "ERROR");
    gfx::outTextXY(ox + 68, oy + 85, "Disk is Write-Protected or Full.");
    gfx::outTextXY(ox + 88, oy + 100, anyKey ? "     Press Any Key." : "Press ENTER to continue.");
    drainKeyboard();
    if (anyKey) {
        while (!pollKey().any()) pc::pollWait();
    } else {
        waitScan(pc::keys::SC_ENTER);
    }
    restoreArea(under);
}

namespace {

void errorBox(bool ega) { scoreErrorBox(ega, false); }

// Until the file can be opened and the disk has room.
void openScoreFile(bool ega) {
    while (!scoreFileUsable()) errorBox(ega);
}

// Until the table is on the disk.
void replaceTable(const ScoreTable& t, int count, bool ega) {
    // There is no way out but success: the box returns after each failed try, and the file is
    // tested again before each save.
    for (;;) {
        if (scoreFileUsable() && saveTable(t, count)) return;
        errorBox(ega);
    }
}

void titleAndLines(const Layout& l, bool dimmedF10, bool nameEntry) {
    const int dy = l.ega ? 15 : 14, line1 = l.ega ? 150 : 111, line2 = l.ega ? 165 : 122;
    const uint8_t heading = l.ega ? 15 : 1, text = l.ega ? 11 : 1, dim = l.ega ? 8 : 2;
    writeText(heading, l.x0 + 50, l.y0 - dy, " Top 10 Scores  ");
    if (nameEntry) writeText(text, l.x0 + 30, l.y0 + line1, "Please Enter Your Name.");
    else writeText(text, l.x0 + 30, l.y0 + line1, "Press ENTER to continue.");
    writeText(dimmedF10 ? dim : text, l.x0 + 22, l.y0 + line2, "Press F10 to clear scores.");
    // Left set on purpose: the table rows drawn next take this colour.
    gfx::setColour(l.ega ? 15 : 0);
}

void panel(const Layout& l, bool insideOnly) {
    if (l.ega) drawBevelPanel(3, 0, 11, 8, 206, 57, 433, 267);
    else drawShadowPanel(0, 1, 3, 51, 22, 276, 185, insideOnly);
}

// Where the player's name is typed on the screen, and the index of the table entry it goes into.
struct PlayerRow {
    int x = 0, y = 0, insertAt = 0;
};

// Draws the table with a gap for the player: the rows above, the new score without a name, then
// later entries one row lower. Returns the place of the gap for the name entry.
PlayerRow nameEntryScreen(const Layout& l, ScoreTable& t, int16_t score, bool insideOnly) {
    panel(l, insideOnly);
    titleAndLines(l, false, true);
    PlayerRow p;
    p.insertAt = insertRow(t, score);
    int y = l.y0;
    for (int i = 0; i < p.insertAt; ++i, y += l.rowStep) drawEntry(l, t.entries[i], y);
    p.x = l.x0;
    p.y = y;
    char text[12];
    counterField(score, 5, text);
    gfx::outTextXY(l.x0 + 150, y, text);
    for (int i = p.insertAt; i < t.lastIndex; ++i) {
        y += l.rowStep;
        drawEntry(l, t.entries[i], y);
    }
    // Only after the drawing, which still reads the entries at their old indices.
    shiftDown(t, p.insertAt);
    return p;
}

// Saves a table of no entries and reads it back, so that memory matches the file.
void clearTable(ScoreTable& t, bool ega) {
    replaceTable(t, 0, ega);
    loadTable(t);
}

// Repeats until a name is entered. F10 empties the table and builds the screen again, and the
// player's row must then be taken anew because the insert position has changed.
void nameInputAndSave(const Layout& l, ScoreTable& t, int16_t score, PlayerRow p) {
    for (;;) {
        NameResult r = enterName(p.x, p.y + 3, l.ega);
        if (r.f10) {
            // enterName leaves the default font in force, while the table is drawn in the small
            // one.
            useSmallFont();
            clearTable(t, l.ega);
            p = nameEntryScreen(l, t, score, !l.ega);
            continue;
        }
        ScoreEntry& e = t.entries[p.insertAt];
        // Clears the whole entry first, so no characters of an older, longer name remain behind
        // the new one.
        e = ScoreEntry{};
        e.nameLength = uint8_t(r.name.size());
        for (size_t i = 0; i < r.name.size(); ++i) e.name[i] = r.name[i];
        e.score = score;
        // The last index stops at 9, so at most ten entries are saved.
        if (t.lastIndex < 9) ++t.lastIndex;
        replaceTable(t, t.lastIndex + 1, l.ega);
        return;
    }
}

// Entries with a score of zero are skipped without using up a row. The F10 line is dimmed when the
// caller does not accept that key.
void tableScreen(const Layout& l, const ScoreTable& t, bool dimmed) {
    panel(l, false);
    titleAndLines(l, dimmed, false);
    int y = l.y0;
    for (const ScoreEntry& e : t.entries)
        if (e.score > 0) {
            drawEntry(l, e, y);
            y += l.rowStep;
        }
}

void congratulations(bool ega) {
    int ox = 0, oy = 0;
    if (ega) {
        drawBevelPanel(3, 0, 11, 8, 207, 117, 408, 204);
        gfx::setColour(15);
        ox = 165;
        oy = 57;
    } else {
        drawRaisedPanel(1, 2, 3, 47, 60, 247, 142);
        gfx::setColour(0);
    }
    gfx::outTextXY(ox + 85, oy + 70, "  CONGRATULATIONS");
    gfx::outTextXY(ox + 60, oy + 87, "     Your score is among");
    gfx::outTextXY(ox + 60, oy + 102, "     the top ten scores.");
    gfx::outTextXY(ox + 70, oy + 120, "  Press ENTER to continue.");
    waitScan(pc::keys::SC_ENTER);
    // The CGA panel drawn next starts at x 51, so columns 47 to 50 of this box would otherwise
    // stay visible.
    if (!ega) fillBox(0, 47, 60, 50, 142);
}

}  // namespace

NameResult enterName(int x, int y, bool egaMode) {
    useDefaultFont();
    gfx::setColour(egaMode ? 11 : 1);
    NameResult r;
    for (;;) {
        // Keys typed ahead are thrown away before each read, so a burst of keys does not run into
        // the name.
        drainKeyboard();
        GameKey k = readKey();
        if (k >= 'a' && k <= 'z') k = GameKey(k - 32);
        if (k == KEY_ENTER) return r;
        if (k == KEY_F10) {
            r.f10 = true;
            return r;
        }
        if (k == KEY_BACKSPACE || k == KEY_LEFT) {
            if (!r.name.empty()) {
                r.name.pop_back();
                int n = int(r.name.size());
                // Characters are 8 pixels wide. Deleting the third letter leaves n = 2 and clears
                // from x + 16 to x + 24.
                fillBox(3, x + 8 * n, y, x + 8 * (n + 1), y + 10);
            }
        } else if (k >= 32 && k <= 126) {
            // Further characters are ignored once the name is full. ENTER is accepted at any
            // length, even with no name.
            if (r.name.size() < NAME_CHARS) {
                r.name += char(k);
                gfx::outTextXY(x, y, r.name);
            }
        }
    }
}

// Three ways through: a score that qualifies goes to the name entry; a score of zero only shows
// the table; any other score shows the table and offers F10, which clears it and then lets the
// player enter a name.
void scoreScreens(int16_t score, bool egaMode) {
    const Layout l = layoutOf(egaMode);
    openScoreFile(egaMode);
    ScoreTable t;
    loadTable(t);
    useSmallFont();
    if (qualifies(t, score)) {
        congratulations(egaMode);
        PlayerRow p = nameEntryScreen(l, t, score, false);
        nameInputAndSave(l, t, score, p);
    } else if (score == 0) {
        tableScreen(l, t, true);
        waitScan(pc::keys::SC_ENTER);
    } else {
        tableScreen(l, t, false);
        if (waitScan(pc::keys::SC_ENTER, pc::keys::SC_F10) == pc::keys::SC_F10) {
            clearTable(t, egaMode);
            // The panel is already on the screen here, so in CGA only its inside is drawn again.
            PlayerRow p = nameEntryScreen(l, t, score, !egaMode);
            nameInputAndSave(l, t, score, p);
        }
    }
}

}  // namespace glyfall
