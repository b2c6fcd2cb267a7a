/*
 * Reflows an article file into display lines and keeps them packed in one byte array, found
 * through a table of offsets. The loader takes file lines one at a time, acts on the control lines
 * among them and wraps the rest, carrying words that do not fit into the next line. Page ends are
 * settled while storing, because style codes are closed and reopened there, so the page length
 * must be set before loading.
 */
#include "shell/reader/line_store.h"

#include "shell/screen/helpers.h"
#include "shell/ui/box.h"

namespace qrx::reader {

using namespace issue;

LineStore lineStore;

namespace {

ScriptBlockReader scriptBlockReader = nullptr;

bool startsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

// A decimal number; false (and v untouched) for anything else.
bool parseNumber(std::string_view s, int16_t& v) {
    // Five digits at most keep n below 100000, so the sum cannot overflow before the check against
    // 32767.
    if (s.empty() || s.size() > 5) return false;
    int n = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return false;
        n = n * 10 + (c - '0');
    }
    if (n > 32767) return false;
    v = int16_t(n);
    return true;
}

// "BANNER COLORS a b": the two colours of the title banner. A number that
// does not read leaves its colour as it was.
void readBannerColours(LineStore& st, std::string_view line) {
    // The prefix with its space is 14 characters: "BANNER COLORS 4 12" leaves "4 12", giving 4 and
    // then 12. A shorter line leaves both colours alone.
    std::string_view rest = line.size() > 14 ? line.substr(14) : std::string_view{};
    size_t space = rest.find(' ');
    parseNumber(rest.substr(0, space), st.bannerColour1);
    if (space == std::string_view::npos) return;
    rest = rest.substr(space + 1);
    parseNumber(rest.substr(0, rest.find(' ')), st.bannerColour2);
}

}  // namespace

void setScriptBlockReader(ScriptBlockReader reader) { scriptBlockReader = reader; }

// A line is a length byte followed by its text. The view points into the store, so it holds only
// until the store is cleared or reloaded.
std::string_view storedLine(const LineStore& st, int n) {
    if (n < 1 || n > st.articleLineCount) return {};
    const uint8_t* p = st.bytes + st.start[n];
    return {reinterpret_cast<const char*>(p + 1), p[0]};
}

// The entry after the last line is where the next one will start, so it also counts the bytes in
// use.
int storeBytesUsed(const LineStore& st) { return st.start[st.articleLineCount + 1]; }

void clearLineStore(LineStore& st) {
    int16_t pageLength = st.pageLength;
    st = LineStore{};
    // The page length is a divisor in storeLine and lastPageFor, so zero or less must not stay.
    st.pageLength = pageLength > 0 ? pageLength : TEXT_PAGE_LENGTH;
}

bool storeLine(LineStore& st, std::string_view text, MeasureFn measure) {
    int n = st.articleLineCount + 1;
    if (n > LINE_STORE_LINES) {
        st.full = true;
        return false;
    }
    pc::String255 line;
    if ((n - 1) % st.pageLength == 0 && !st.opening.empty()) {
        line = st.opening.view();
        st.opening.clear();
    }
    line.append(text);
    measure(line.view());
    if (n % st.pageLength == 0) {
        // Close what is open so the next page starts plain, and remember
        // it to reopen there.
        pc::PString<8> closing;
        if (styleState.bold) closing.append(char(CODE_BOLD));
        if (styleState.underline) closing.append(char(CODE_UNDERLINE));
        if (styleState.shadow) closing.append(char(CODE_SHADOW));
        if (styleState.outline) closing.append(char(CODE_OUTLINE));
        if (styleState.highlight) closing.append(char(CODE_HIGHLIGHT));
        line.append(closing.view());
        measure(closing.view());
        st.opening = closing;
    }
    int at = st.start[n];
    if (at + 1 + int(line.len) > LINE_STORE_BYTES) {
        st.full = true;
        return false;
    }
    st.bytes[at] = line.len;
    std::memcpy(st.bytes + at + 1, line.data, line.len);
    st.start[n + 1] = uint16_t(at + 1 + line.len);
    st.articleLineCount = int16_t(n);
    return true;
}

namespace {

struct Loader {
    LineStore& st;
    issue::LineSource& src;
    const LoadRules& rules;
    pc::String255 line, upper;

    void next() {
        src.readLine(line);
        upper = screen::upperCopy(line.view());
    }
    void store(std::string_view text) { storeLine(st, text, rules.measure); }
    // Carried text stored at the end of a paragraph is wrapped on, so no
    // stored line is wider than the text.
    void flush(pc::String255& carry) {
        while (!carry.empty() && !st.full) {
            pc::String255 rest = wrap(carry, rules.textWidth, rules.measure);
            store(carry.view());
            carry = rest;
        }
        carry.clear();
    }
    bool roomLeft() const {
        return !st.full && st.articleLineCount < LOAD_LINE_LIMIT && storeBytesUsed(st) < LOAD_BYTE_LIMIT;
    }
};

}  // namespace

void loadArticleLines(LineStore& st, issue::LineSource& src, const LoadRules& rules) {
    clearLineStore(st);
    resetStyleState();
    Loader ld{st, src, rules, {}, {}};
    ld.next();
    st.title = screen::upperCopy(ld.line.view());

    pc::String255 carry;
    while (!src.atEnd() && ld.roomLeft()) {
        ld.next();
        if (ld.upper.view().find("BANNER COLORS") != std::string_view::npos) {
            readBannerColours(st, ld.line.view());
            ld.next();
        }
        if (ld.upper == "SG" || ld.upper == "AG") {
            if (rules.scriptReader) {
                rules.scriptReader(src, ld.line);
                // The script reader fills the line directly, without next(), so the upper-case
                // copy must be made again for the tests below.
                ld.upper = screen::upperCopy(ld.line.view());
            } else {
                do ld.next();
                while (!ld.line.empty());
                ld.next();
            }
        }
        if (startsWith(ld.upper.view(), ".PA")) ld.next();
        if (startsWith(ld.upper.view(), "^P")) {
            // The carried words belong before the break. Blanks then fill the page: 20 lines at 16
            // to a page get 12 more, and a count already on a page boundary gets none.
            ld.flush(carry);
            while (st.articleLineCount % st.pageLength != 0 && !st.full) ld.store(" ");
            ld.next();
            if (startsWith(ld.upper.view(), ".PA")) ld.next();
        }
        pc::String255 text = convertCodes(ld.line.view());
        // An empty line ends a paragraph: the carry goes out first, then the empty line itself is
        // stored as the gap.
        if (text.empty() && !carry.empty()) ld.flush(carry);

        pc::String255 work = carry;
        work.append(text.view());
        carry = wrap(work, rules.textWidth, rules.measure);
        ld.store(work.view());
        // A line that fits whole is stored as it is and not joined with the next; only overflow is
        // carried.
        if (carry.empty()) continue;

        // The words that did not fit join the next file line. A carry that
        // is itself too wide gives up whole lines first, so the carry never
        // grows from line to line.
        work = carry;
        carry = wrap(work, rules.textWidth, rules.measure);
        // A carry three lines wide stores two and keeps the third, which then gains a space to
        // part it from the next file line's first word.
        while (!carry.empty() && !st.full) {
            ld.store(work.view());
            work = carry;
            carry = wrap(work, rules.textWidth, rules.measure);
        }
        carry = work;
        if (!carry.empty() && carry.data[carry.len - 1] != ' ') carry.append(' ');
    }
    ld.flush(carry);
    // 33 lines at 16 to a page give last page 2, and 32 give 1.
    st.lastPage = lastPageFor(st.articleLineCount, st.pageLength);
}

void loadArticle(const char* fileName) {
    issue::TextFileSource src(fileName);
    if (!src.ok) {
        clearLineStore(lineStore);
        lineStore.lastPage = 0;
        return;
    }
    LoadRules rules;
    rules.textWidth = ui::textWidth();
    rules.measure = &ui::measure;
    rules.scriptReader = scriptBlockReader;
    loadArticleLines(lineStore, src, rules);
}

}  // namespace qrx::reader
