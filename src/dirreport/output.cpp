#include "dirreport/output.h"

#include "dirreport/text.h"

namespace dirreport {

namespace {

constexpr std::string_view LINE_END = "\r\n";
constexpr std::string_view PAUSE_PROMPT = "--- Press A Key ---";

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
    if (out.failed) return false;
    if (text.empty()) return true;
    if (!out.ops.write(out.ops.ctx, text)) {
        out.failed = true;
        return false;
    }
    for (char c : text) {
        if (c == '\n' || c == '\r') out.column = 1;
        else ++out.column;
    }
    return true;
}

bool printLine(Output& out, std::string_view text) {
    // Counted from where the line began: a directory line writes its path
    // first, and one grown past 80 by a long figure takes two rows.
    int width = out.column - 1 + int(text.size());
    if (!writeText(out, text) || !writeText(out, LINE_END)) return false;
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
