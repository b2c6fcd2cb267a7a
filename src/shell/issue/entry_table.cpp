#include "shell/issue/entry_table.h"

#include <algorithm>


namespace qrx::issue {

IssueMenu current;

void clearIssueMenu(IssueMenu& m) {
    m = IssueMenu{};
    m.entryTable[0].command = "VIDEZO";
    m.entryTable[0].diskNumber = 1;
}

namespace {

// The text up to the next ',' from pos (or the end); pos moves past it.
std::string_view nextField(std::string_view s, size_t& pos) {
    if (pos >= s.size()) return {};
    size_t comma = s.find(',', pos);
    size_t end = comma == std::string_view::npos ? s.size() : comma;
    std::string_view f = s.substr(pos, end - pos);
    pos = comma == std::string_view::npos ? s.size() : comma + 1;
    return f;
}

template <unsigned N>
void upperAscii(pc::PString<N>& s) {
    for (unsigned i = 0; i < s.len; ++i)
        if (s.data[i] >= 'a' && s.data[i] <= 'z') s.data[i] = char(s.data[i] - 'a' + 'A');
}

}  // namespace

void readMenuLines(IssueMenu& m, LineSource& src, issue::MeasureFn measure) {
    pc::String255 line;
    for (int i = 0; i < 2 && !src.atEnd(); ++i) src.readLine(line);   // header lines

    int count = 0, head = 0;
    bool inGroup = false, measureNext = true;
    while (!src.atEnd() && count < ENTRY_MAX) {
        src.readLine(line);
        std::string_view s = line.view();
        size_t colon = s.find(':');
        if (s.empty() || colon == std::string_view::npos) continue;

        MenuEntry& e = m.entryTable[++count];
        if (count == 1) e.flags |= FLAG_PRINTABLE;
        e.diskNumber = (s[0] >= '0' && s[0] <= '9') ? int16_t(s[0] - '0') : 0;
        m.highestDisk = std::max(m.highestDisk, e.diskNumber);
        for (size_t i = 1; i < colon; ++i) {
            switch (s[i]) {
            case 'R': e.flags |= FLAG_PRINTABLE; break;
            case 'E': e.flags |= FLAG_RUNNABLE; break;
            case 'C': e.flags |= FLAG_COPYABLE; break;
            case 'G': e.flags |= FLAG_NEEDS_GRAPHICS; break;
            case 'P': e.flags |= FLAG_PAUSE_AFTER_RUN; break;
            case 'S': inGroup = true; head = count; break;
            case 'Z': inGroup = false; e.groupWord = GROUP_LAST; break;
            default: break;
            }
        }
        if (inGroup) ++m.entryTable[head].groupWord;

        size_t pos = colon + 1;
        while (pos < s.size() && s[pos] == ' ') ++pos;
        e.title = nextField(s, pos);
        e.fileName = nextField(s, pos);
        upperAscii(e.fileName);
        e.command = nextField(s, pos);

        if (measureNext) {
            issue::StyleState saved = issue::styleState;
            int w = measure(e.title.view()) + int(e.title.len);
            issue::styleState = saved;
            m.maxTitleWidth = int16_t(std::max<int>(m.maxTitleWidth, w));
        }
        measureNext = !inGroup;
        if (e.flags & FLAG_COPYABLE) src.readLine(e.fileList);
    }
    m.entryCount = int16_t(count);
    m.menuFileRead = true;

    // A department that no Z closes counts one entry past the last: that
    // empty entry is its drop menu's closing row, and its last real item
    // opens its article like the others. Only a full table has no room for
    // the empty row; there the last entry closes the drop menu
    // (docs/quirks.md).
    for (int k = 1; k <= count; ++k) {
        uint16_t size = m.entryTable[k].groupWord & GROUP_SIZE_MASK;
        if (size && k + size > ENTRY_MAX)
            m.entryTable[k].groupWord = uint16_t((m.entryTable[k].groupWord & ~GROUP_SIZE_MASK) | (ENTRY_MAX - k));
    }
}

namespace {

void storeContentsLine(IssueMenu& m, int& line, std::string_view text) {
    if (line > CONTENTS_LINE_MAX) return;   // the table is full; the rest is not shown
    pc::PString<80>& dst = m.contentsLines[line];
    dst = "\x0f";   // kept quirk (docs/quirks.md): every contents line right-aligned
    dst.append(text);
    ++line;
    m.contentsLineCount = int16_t(line - 1);
}

}  // namespace

void readContentsLines(IssueMenu& m, LineSource& src, int textWidth, issue::MeasureFn measure) {
    pc::String255 line;
    if (!src.atEnd()) src.readLine(line);   // header
    int next = 1, item = 0;
    while (!src.atEnd() && item < CONTENTS_ITEM_MAX) {
        src.readLine(line);   // the item's label, for the editors only
        ++item;
        m.contentsItems[item].first = int16_t(next);
        pc::String255 carry;
        std::string_view marker = "\x12\x11";   // the first line shows as a bold highlighted heading
        src.readLine(line);
        while (!line.empty()) {
            pc::String255 text(marker);
            text.append(carry.view());
            text.append(issue::convertCodes(line.view()).view());
            text.append(marker);
            pc::String255 rest = issue::wrap(text, textWidth, measure);
            storeContentsLine(m, next, text.view());
            marker = "";
            if (rest.empty()) {
                carry.clear();
            } else {
                pc::String255 head2 = rest;
                pc::String255 rest2 = issue::wrap(head2, textWidth, measure);
                if (!rest2.empty()) {
                    storeContentsLine(m, next, head2.view());
                    carry = rest2;
                } else {
                    carry = rest;
                }
                if (!carry.empty() && carry.data[carry.len - 1] != ' ') carry.append(' ');
            }
            src.readLine(line);
            if (line.empty() && !carry.empty()) storeContentsLine(m, next, carry.view());
        }
        m.contentsItems[item].last = int16_t(next - 1);
    }
    m.contentsItemCount = int16_t(item);
}

int16_t mediaClassFor(uint64_t totalBytes) {
    uint32_t kb = uint32_t(totalBytes / 1024);
    return int16_t(std::min<uint32_t>(kb / 350, 5));
}

int16_t diskOnMedia(int16_t n, int16_t mediaClass) {
    switch (mediaClass) {
    case 1: return n;
    case 2: return int16_t((n + 1) / 2);
    case 3: return int16_t((n + 2) / 3);
    case 4: return int16_t((n + 3) / 4);
    case 5: return 1;
    default: return 0;
    }
}

int16_t diskOnMedia(int16_t n) { return diskOnMedia(n, current.mediaClass); }

namespace {
bool validEntry(int k) { return k >= 0 && k <= ENTRY_MAX; }
}  // namespace

bool isPrintable(int k) { return validEntry(k) && (current.entryTable[k].flags & FLAG_PRINTABLE); }
bool isRunnable(int k) { return validEntry(k) && (current.entryTable[k].flags & FLAG_RUNNABLE); }
bool isCopyable(int k) { return validEntry(k) && (current.entryTable[k].flags & FLAG_COPYABLE); }
uint8_t groupSize(int k) { return validEntry(k) ? uint8_t(current.entryTable[k].groupWord & GROUP_SIZE_MASK) : 0; }
bool isDepartmentHead(int k) { return k >= 1 && groupSize(k) > 0; }

int topLevelCount(const IssueMenu& m) {
    int n = 0;
    for (int k = 1; k <= m.entryCount; k += (m.entryTable[k].groupWord & GROUP_SIZE_MASK) + 1) ++n;
    return n;
}

int topLevelEntry(int j, const IssueMenu& m) {
    int n = 0;
    for (int k = 1; k <= m.entryCount; k += (m.entryTable[k].groupWord & GROUP_SIZE_MASK) + 1)
        if (++n == j) return k;
    return 0;
}

int lastTopLevelEntry(const IssueMenu& m) {
    int last = 0;
    for (int k = 1; k <= m.entryCount; k += (m.entryTable[k].groupWord & GROUP_SIZE_MASK) + 1) last = k;
    return last;
}

}  // namespace qrx::issue

// --- Reading the issue's files ---

namespace qrx::issue {

void readIssueMenu(MeasureFn measure, int textWidth) {
    clearIssueMenu(current);
    {
        TextFileSource menuFile("MENU.QRY");
        if (menuFile.ok) readMenuLines(current, menuFile, measure);
    }
    {
        TextFileSource contentsFile("CONTENTS.QRY");
        if (contentsFile.ok) readContentsLines(current, contentsFile, textWidth, measure);
    }
    pc::dos::DriveInfo info;
    if (pc::dos::driveInfo(0, info) == 0) current.mediaClass = mediaClassFor(info.totalBytes);
    current.issueDiskCount = diskOnMedia(current.highestDisk);
}

}  // namespace qrx::issue
