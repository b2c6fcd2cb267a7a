#include "dirreport/output.h"

#include <cstring>

#include "dirreport/text.h"

namespace dirreport {

namespace {

constexpr std::string_view LINE_END = "\r\n";
constexpr std::string_view PAUSE_PROMPT = "--- Press A Key ---";

// Hands the bytes on; false (and nothing more written) once a write failed.
bool put(Output& out, std::string_view bytes) {
    if (out.failed) return false;
    if (bytes.empty() || out.ops.write(out.ops.ctx, bytes)) return true;
    out.failed = true;
    return false;
}

void pauseForKey(Output& out) {
    out.lineCount = 0;
    Line prompt = padRight("", 30);
    prompt += PAUSE_PROMPT;
    prompt += padRight("", 30);
    if (!writeText(out, prompt)) return;
    if (out.ops.placeCursor)
        out.ops.placeCursor(out.ops.ctx, uint8_t(out.screenRows - 1), 39);
    if (out.ops.waitKey) out.ops.waitKey(out.ops.ctx);
    writeText(out, LINE_END);
}

}  // namespace

void setScreenSize(Output& out, uint8_t columnsByte, uint8_t rowsMinusOneByte) {
    // A machine that reports no columns would make every line count as
    // endless wraps; take the usual 80 then.
    out.screenColumns = columnsByte ? columnsByte : 80;
    out.screenRows = rowsMinusOneByte ? rowsMinusOneByte + 1 : 25;
}

bool writeText(Output& out, std::string_view text) {
    if (!put(out, text)) return false;
    // A CR or LF puts the column back to 1; each byte after the last one
    // moves it on.
    size_t after = text.size();
    while (after > 0 && text[after - 1] != '\r' && text[after - 1] != '\n') --after;
    if (after == 0) out.column += int(text.size());
    else out.column = 1 + int(text.size() - after);
    return true;
}

bool printLine(Output& out, std::string_view text) {
    // Counted from where the line began: a directory line writes its path
    // first, and one grown past 80 by a long figure takes two rows.
    int width = out.column - 1 + int(text.size());
    // Text and line end as one write where they fit a line's room (a
    // write for each was a fifth of the cost of a file's line); the line
    // end puts the column back to 1 whatever the text held.
    char joined[258];
    if (text.size() <= sizeof joined - LINE_END.size()) {
        std::memcpy(joined, text.data(), text.size());
        std::memcpy(joined + text.size(), LINE_END.data(), LINE_END.size());
        if (!put(out, std::string_view(joined, text.size() + LINE_END.size()))) return false;
    } else if (!put(out, text) || !put(out, LINE_END)) {
        return false;
    }
    out.column = 1;
    out.lineCount += 1 + width / out.screenColumns;
    if (out.pauseOnFullScreen && out.lineCount >= out.screenRows - 1) pauseForKey(out);
    return !out.failed;
}

bool centreLine(Output& out, std::string_view text) {
    Line s = padRight("", 40 - int(text.size()) / 2);
    s += text;
    return printLine(out, s);
}

}  // namespace dirreport
