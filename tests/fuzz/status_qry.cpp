// STATUS.QRY through the shell's reader, from a file on drive C. A file
// the shell accepts must come back the same when the shell writes it out
// and reads it again (the shell writes it at every run).
#include "fuzz_env.h"
#include "shell/disk/status.h"

namespace dk = qrx::disk;

namespace {

bool same(const dk::StatusValues& a, const dk::StatusValues& b) {
    return a.statusText == b.statusText.view() && a.issueNumber == b.issueNumber &&
           a.issueName == b.issueName.view() && a.thisDisk == b.thisDisk && a.menuPos == b.menuPos &&
           a.articlePage == b.articlePage && a.issueDate == b.issueDate.view();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzenv::boot();
    fuzzenv::putFile(dk::STATUS_FILE, data, size);
    dk::initStatus();
    int disk = dk::readStatusDisk();
    if (!dk::readStatus()) return 0;
    fuzzenv::check(disk == dk::status.thisDisk, "the disk prompt reads another disk number than the shell");
    dk::shortLabel();
    dk::installLabel();

    dk::StatusValues first = dk::status;
    fuzzenv::check(dk::writeStatus(), "an accepted status file cannot be written back");
    dk::initStatus();
    fuzzenv::check(dk::readStatus(), "the status file written back is refused");
    fuzzenv::check(same(first, dk::status), "the status file written back reads otherwise");
    return 0;
}
