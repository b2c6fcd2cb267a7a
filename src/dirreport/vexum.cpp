#include "dirreport/vexum.h"

namespace dirreport {

namespace {

const std::string_view HELP_LINES[] = {
    "Syntax:  VEXUM [filemasks] [/A] [/ND] [/R] [/DD|/HD|/FD] [/DR] [/P] [/H]",
    "",
    "Parameters:",
    " filemasks - wildcard file mask(s) of files to scan",
    "        /A - Scan all directories stemming from the specified one",
    "       /ND - No directory information (don't display files)",
    "        /R - Give a size report for each directory scanned",
    "       /DD - Show how much space files would occupy on a double density drive",
    "       /HD - Show how much space files would occupy on a high density drive",
    "       /FD - Show how much space files would occupy on a fixed disk",
    "       /DR - Total Directory Report",
    "        /W - Wide listing of files",
    "        /P - Pause after a full screen",
    "        /H - (or /?) This help screen",
    "",
    "Vexum comes with your copy of Pellavon, the disk magazine from Zentrova.",
    "Suggestions for the next version are welcome at the Pellavon editors' desk.",
};

}  // namespace

Line titleLine() {
    constexpr std::string_view NAME = "Vexum v1.2";
    constexpr std::string_view NOTICE = "A Pellavon utility - (C) Zentrova";
    Line s = NAME;
    s += padRight("", 79 - int(NAME.size() + NOTICE.size()));
    s += NOTICE;
    return s;
}

namespace {

uint8_t driveNumber(char letter) {
    if (letter >= 'A' && letter <= 'Z') return uint8_t(letter - 'A' + 1);
    if (letter >= 'a' && letter <= 'z') return uint8_t(letter - 'a' + 1);
    return 0xFF;  // no drive at all: the services answer for none
}

int finish(const Output& out) { return out.failed ? EXIT_WRITE_FAILED : 0; }

// The report counts what it could reach; standard error says, once each,
// what it could not.
void tellWhatWasLeftOut(const Scanner& s, const Services& m) {
    if (!m.warn) return;
    auto say = [&](uint32_t n, std::string_view one, std::string_view many, std::string_view why) {
        if (n == 0) return;
        Line l = "vexum: ";
        l += decimal(n);
        l += n == 1 ? one : many;
        l += why;
        m.warn(m.ctx, l);
    };
    say(s.unreadable, " directory", " directories", " could not be read and added nothing to the totals");
    say(s.tooDeep, " directory", " directories",
        " lay too deep for a path of 255 characters and added nothing to the totals");
}

}  // namespace

int runReport(std::span<const std::string_view> args, const Services& m) {
    if (m.speakerOff) m.speakerOff(m.ctx);
    Output out;
    out.ops = m.output;
    setScreenSize(out, m.columnsByte, m.rowsMinusOneByte);

    Options opt = parseOptions(buildOptionText(args));
    // The help needs no paths: no folder is read for it.
    if (opt.help) {
        if (!printLine(out, "") || !printLine(out, titleLine()) || !printLine(out, "")) return finish(out);
        out.pauseOnFullScreen = true;
        for (std::string_view line : HELP_LINES)
            if (!printLine(out, line)) break;
        return finish(out);
    }
    MaskSet masks = collectMasks(args, m.paths);
    pc::String255 maskList = buildMaskList(masks);

    uint32_t clusterSize = opt.clusterSize;
    if (clusterSize == 0 && !m.clusterSizeOf(m.ctx, driveNumber(char(maskList.at1(1))), clusterSize))
        clusterSize = 0;  // reported as "Error Reading Disk"

    if (!printLine(out, "") || !printLine(out, titleLine()) || !printLine(out, "")) return finish(out);

    Scanner s;
    s.out = &out;
    s.ops = m.dirs;
    s.showFiles = !opt.noFiles || opt.wideListing;
    s.wideListing = opt.wideListing;
    s.perDirReport = opt.perDirReport;
    s.totalDirReport = opt.totalDirReport;
    s.clusterSize = clusterSize;
    out.pauseOnFullScreen = opt.pauseOnFullScreen;
    bool recurse = opt.recurseAll;

    Line sizeFor = "Size report for ";
    sizeFor += maskList;
    if (!printLine(out, sizeFor)) return finish(out);
    if (recurse || opt.totalDirReport) {
        if (!printLine(out, "Scanning across all sub-directories ...") || !printLine(out, ""))
            return finish(out);
    }
    if (opt.totalDirReport) {
        s.showFiles = false;
        s.perDirReport = false;
        recurse = true;
        if (!printLine(out, "") || !printLine(out, DIR_REPORT_HEADING)) return finish(out);
    }

    for (int i = 0; i < masks.count; ++i) {
        std::string_view mask = masks.masks[i].view();
        if (!(recurse ? recursiveScan(s, mask) : flatScan(s, mask))) return finish(out);
    }

    DriveFigures drive;
    Mask last = masks.masks[masks.count - 1];
    if (!m.driveFiguresOf(m.ctx, driveNumber(char(last.at1(1))), drive)) drive = {};
    writeSummary(out, s.totals, clusterSize, drive);
    tellWhatWasLeftOut(s, m);
    return finish(out);
}

}  // namespace dirreport
