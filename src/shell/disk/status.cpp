// STATUS.QRY, the write test and the disk prompt.
#include "shell/disk/status.h"

#include <string>

#include "pc/dos.h"
#include "shell/issue/entry_table.h"
#include "shell/ui/box.h"

namespace qrx::disk {

StatusValues status;

void initStatus() { status = StatusValues{}; }

namespace {

DiskMapper diskMapper = nullptr;

bool statusFilePresent() {
    pc::dos::FindData f;
    bool found = pc::dos::findFirst(STATUS_FILE, 0, f) == 0;
    pc::dos::findClose(f);
    return found;
}

}  // namespace

void showDiskError() {
    ui::showMessage(ui::STANDARD_STYLE,
                        {"\x12" "Disk Error!!", " ", "\x12There is no disk in the drive or",
                         "\x12it is write-protected.", "\x12Please correct and", "\x12"},
                        ui::ANSWER_ANY);
}

namespace {

// Reads the next line; a read error is kept in t.error and in lastIoError.
bool nextLine(pc::dos::TextFile& t, pc::String255& line) {
    bool got = pc::dos::textReadLine(t, line);
    if (t.error) status.lastIoError = t.error;
    return got;
}

}  // namespace

int16_t parseStatusNumber(std::string_view line) {
    size_t b = 0, e = line.size();
    while (b < e && (line[b] == ' ' || line[b] == '\t')) ++b;
    while (e > b && (line[e - 1] == ' ' || line[e - 1] == '\t')) --e;
    if (b == e) return 0;
    bool negative = false;
    if (line[b] == '+' || line[b] == '-') {
        negative = line[b] == '-';
        ++b;
    }
    if (b == e) return 0;
    int32_t v = 0;
    for (size_t i = b; i < e; ++i) {
        char c = line[i];
        if (c < '0' || c > '9') return 0;
        v = v * 10 + (c - '0');
        if (v > 32768) return 0;
    }
    if (negative) v = -v;
    if (v > 32767 || v < -32768) return 0;
    return int16_t(v);
}

bool testWritable() {
    pc::dos::Handle h = -1;
    if (pc::dos::create(WRITE_TEST_FILE, 0, h) != 0) return false;
    return pc::dos::close(h) == 0;
}

void waitWritable() {
    while (!testWritable()) showDiskError();
}

bool readStatus() {
    waitWritable();
    if (!statusFilePresent()) return false;
    pc::dos::TextFile t;
    if (pc::dos::textOpenRead(t, STATUS_FILE) != 0) return false;
    status.lastIoError = 0;
    pc::String255 line;
    nextLine(t, line);
    // Kept quirk (docs/quirks.md): compared with its case; a foreign file ends the shell.
    if (t.error || !(line == std::string_view(STATUS_HEADER))) {
        pc::dos::textClose(t);
        return false;
    }
    StatusValues v;
    pc::String255 lines[8];
    for (auto& l : lines) nextLine(t, l);
    pc::dos::textClose(t);
    if (t.error) return false;   // half-read values must never be written back
    v.statusText = lines[0];
    v.issueNumber = parseStatusNumber(lines[1]);
    v.issueName = lines[2];
    v.thisDisk = parseStatusNumber(lines[3]);
    v.menuPos = parseStatusNumber(lines[4]);
    v.articlePage = parseStatusNumber(lines[5]);
    v.issueDate = lines[7];
    status = v;
    return true;
}

int readStatusDisk() {
    waitWritable();
    if (!statusFilePresent()) return 0;
    pc::dos::TextFile t;
    uint16_t err = pc::dos::textOpenRead(t, STATUS_FILE);
    if (err != 0) {
        // Negative, so a DOS error never reads as the number of a disk.
        status.lastIoError = err;
        return -int(err);
    }
    pc::String255 line;
    int result = 0;
    nextLine(t, line);
    if (!t.error && line == std::string_view(STATUS_HEADER)) {
        for (int i = 2; i <= 5; ++i) nextLine(t, line);
        if (!t.error) result = parseStatusNumber(line);
    }
    pc::dos::textClose(t);
    return result;
}

bool writeStatus() {
    waitWritable();
    if (!statusFilePresent()) return false;
    auto n = [](int16_t v) { return screen::intToText(v); };
    auto issue = n(status.issueNumber), disk = n(status.thisDisk), pos = n(status.menuPos),
         page = n(status.articlePage);
    // Written as the shell hands over to a program: flushed and renamed
    // behind it (pc/dos.h), so the program starts without waiting for the disk.
    uint16_t err = replaceFileAtomically(
        STATUS_FILE, {STATUS_HEADER, status.statusText.view(), issue.view(), status.issueName.view(),
                      disk.view(), pos.view(), page.view(), "0", status.issueDate.view()},
        pc::dos::Flush::Behind);
    status.lastIoError = err;
    if (err != 0) {
        showDiskError();
        return false;
    }
    return true;
}

void setDiskMapper(DiskMapper mapper) { diskMapper = mapper; }

screen::KeyCode askForDisk(int diskNumber) {
    int wanted = diskMapper ? diskMapper(diskNumber) : issue::diskOnMedia(int16_t(diskNumber));
    screen::KeyCode last = 0;
    for (;;) {
        if (readStatusDisk() == wanted) return last;
        pc::String255 prompt("Insert disk number ");
        prompt.append(screen::intToText(int16_t(wanted)).view());
        last = ui::showMessage(ui::STANDARD_STYLE, {prompt.view(), " "}, ui::ANSWER_ANY);
        if (last == screen::KEY_ESC) return last;
    }
}

pc::String255 shortLabel() {
    pc::String255 s("QRX ");
    if (status.issueNumber != 0) {
        s.append(screen::intToText(status.issueNumber).view());
        s.append(' ');
        s.append(status.issueDate.view());
    } else {
        s.append(status.issueName.view());
    }
    return s;
}

pc::String255 installLabel() {
    pc::String255 s;
    if (status.issueNumber != 0) {
        s = "QRX Issue ";
        s.append(screen::intToText(status.issueNumber).view());
    } else {
        s = "QRX ";
        s.append(status.issueName.view());
    }
    return s;
}

uint16_t replaceFileAtomically(const char* name, const std::string_view* lines, int count, pc::dos::Flush flush) {
    std::string bytes;
    for (int i = 0; i < count; ++i) {
        bytes += lines[i];
        bytes += "\r\n";
    }
    return pc::dos::replaceFile(name, bytes.data(), uint32_t(bytes.size()), flush);
}

uint16_t replaceFileAtomically(const char* name, std::initializer_list<std::string_view> lines,
                               pc::dos::Flush flush) {
    return replaceFileAtomically(name, lines.begin(), int(lines.size()), flush);
}

}  // namespace qrx::disk
