#include "issue_layout.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

#include "formats/status_file.h"
#include "issue_text.h"

namespace fs = std::filesystem;

namespace mkissue {

namespace {

struct Media {
    const char* name;
    uint64_t dataBytes;      // clusters x cluster size
    unsigned clusterSize;
    unsigned rootEntries;
};
constexpr Media FLOPPY_360{"360 KB", 354ull * 1024, 1024, 112};
constexpr Media FLOPPY_144{"1.44 MB", 2847ull * 512, 512, 224};

std::string line(std::string_view s) { return std::string(s) + "\r\n"; }

bool isQuitProgram(const std::string& dosName) {
    return dosName == "VIDEZO.COM" || dosName == "VIDEZO.EXE" || dosName == "VIDEZO.BAT";
}

// The shell reads its pictures from whatever disk is in the drive.
bool isPictureLibrary(const std::string& dosName) {
    return dosName.size() > 4 && dosName.compare(dosName.size() - 4, 4, ".QRX") == 0;
}

// The disks (1-based) that must hold a file, empty for every disk.
std::set<int> disksFor(const Issue& issue, const IssueFile& f) {
    if (f.text || isQuitProgram(f.dosName) || isPictureLibrary(f.dosName)) return {};
    std::set<int> disks;
    for (const MenuItem& e : issue.entries) {
        std::string prog = commandProgram(e.command);
        bool runs = e.runnable && !prog.empty() &&
                    (prog == f.dosName || prog + ".COM" == f.dosName || prog + ".EXE" == f.dosName ||
                     prog + ".BAT" == f.dosName);
        bool copies = false;
        size_t pos = 0;
        while (e.copyable && pos <= e.fileList.size()) {
            size_t comma = e.fileList.find(',', pos);
            std::string mask = upper(e.fileList.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos));
            mask.erase(0, std::min(mask.size(), mask.find_first_not_of(' ')));
            while (!mask.empty() && mask.back() == ' ') mask.pop_back();
            if (!mask.empty() && matchMask(mask, f.dosName)) copies = true;
            if (comma == std::string::npos) break;
            pos = comma + 1;
        }
        if ((runs || copies) && e.disk >= 1) disks.insert(e.disk);
    }
    if (disks.empty()) disks.insert(1);
    return disks;
}

void checkFits(const Disk& d, const Media& m, Diagnostics& diag) {
    uint64_t used = 0;
    const IssueFile* biggest = nullptr;
    for (const IssueFile& f : d.files) {
        used += (f.bytes.size() + m.clusterSize - 1) / m.clusterSize * m.clusterSize;
        if (f.program && (!biggest || f.bytes.size() > biggest->bytes.size())) biggest = &f;
    }
    std::string at = "disk " + std::to_string(d.number);
    // A full floppy refuses the shell's own writes (STATUS.QRY, GO1.BAT).
    if (used > m.dataBytes)
        diag.error(at, "needs " + std::to_string(used) + " bytes, more than a " + m.name + " disk holds (" +
                           std::to_string(m.dataBytes) + ")" +
                           (biggest && biggest->bytes.size() > 4096
                                ? "; " + biggest->dosName + " alone is " + std::to_string(biggest->bytes.size()) +
                                      " bytes: put a link on the disk instead (--link)"
                                : ""));
    if (d.files.size() > m.rootEntries)
        diag.error(at, std::to_string(d.files.size()) + " files, more than the root of a " + m.name + " disk takes");
}

}  // namespace

std::string statusFile(const Manifest& m, int diskNumber) {
    return line(formats::STATUS_HEADER) + line(m.publisher) + line(std::to_string(m.number)) +
           line(m.name) + line(std::to_string(diskNumber)) + line("0") + line("0") + line("0") + line(m.date);
}

std::vector<Disk> planDisks(const Issue& issue, Layout layout, Diagnostics& diag) {
    int count = layout == Layout::OneDisk ? 1 : issue.highestDisk;
    std::vector<Disk> disks(size_t(std::max(count, 1)));
    for (size_t i = 0; i < disks.size(); ++i) {
        Disk& d = disks[i];
        d.number = int(i) + 1;
        d.files.push_back({"MENU.QRY", "menu.qry", issue.menuText, true, false});
        d.files.push_back({"CONTENTS.QRY", "contents.qry", issue.contentsText, true, false});
        d.files.push_back({"STATUS.QRY", "issue.txt", statusFile(issue.manifest, d.number), true, false});
    }
    for (const IssueFile& f : issue.files) {
        std::set<int> on = disksFor(issue, f);
        for (Disk& d : disks)
            if (layout == Layout::OneDisk ? true : (on.empty() || on.count(d.number))) d.files.push_back(f);
    }
    if (layout == Layout::OneDisk && issue.highestDisk > 4)
        diag.error("menu.qry", "entries on 360 KB disk " + std::to_string(issue.highestDisk) +
                                   " do not share one 1.44 MB disk with disk 1");
    for (const Disk& d : disks) checkFits(d, layout == Layout::OneDisk ? FLOPPY_144 : FLOPPY_360, diag);
    return disks;
}

bool writeDisks(const std::vector<Disk>& disks, Layout layout, const std::string& outDir, Diagnostics& diag) {
    std::error_code ec;
    for (const Disk& d : disks) {
        fs::path dir = layout == Layout::OneDisk ? fs::path(outDir) : fs::path(outDir) / ("DISK" + std::to_string(d.number));
        fs::create_directories(dir, ec);
        if (!fs::is_directory(dir, ec)) {
            diag.error(dir.string(), "cannot be created");
            return false;
        }
        // Only a folder of an earlier build is emptied: never a stranger's files.
        bool empty = fs::is_empty(dir, ec);
        if (!empty && !fs::exists(dir / "STATUS.QRY", ec)) {
            diag.error(dir.string(), "holds files but no STATUS.QRY; not writing a disk over them");
            return false;
        }
        for (const auto& e : fs::directory_iterator(dir, ec))
            if (e.is_regular_file() || e.is_symlink()) fs::remove(e.path(), ec);
        for (const IssueFile& f : d.files) {
            fs::path p = dir / f.dosName;
            std::ofstream out(p, std::ios::binary | std::ios::trunc);
            out.write(f.bytes.data(), std::streamsize(f.bytes.size()));
            out.close();
            if (!out) {
                diag.error(p.string(), "cannot be written");
                return false;
            }
            auto perms = f.program ? fs::perms(0755) : fs::perms(0644);
            fs::permissions(p, perms, ec);
        }
    }
    return true;
}

}  // namespace mkissue
