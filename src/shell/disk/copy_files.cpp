#include "shell/disk/copy_files.h"

#include <string>

#include "pc/dos.h"
#include "pc/memory.h"

namespace qrx::disk {

namespace dos = pc::dos;

CopyBuffer::CopyBuffer() {
    uint32_t want = pc::memory::maxAvail();
    if (want > COPY_BUFFER_MAX) want = COPY_BUFFER_MAX;
    want -= want % 1024;
    if (want == 0) return;
    data = static_cast<uint8_t*>(pc::memory::getMem(want));
    if (data) size = want;
}

CopyBuffer::~CopyBuffer() {
    if (data) pc::memory::freeMem(data, size);
}

uint32_t transferUnit(uint64_t fileSize, uint32_t bufferSize) {
    if (fileSize > bufferSize) return bufferSize;
    uint64_t unit = (fileSize + 1023) / 1024 * 1024;
    return unit == 0 ? 1 : uint32_t(unit);
}

namespace {

CopyOutcome failed(CopyFailure f, uint16_t error, std::string_view name) {
    CopyOutcome out;
    out.failure = f;
    out.dosError = error;
    out.file = name;
    return out;
}

}  // namespace

CopyOutcome copyFile(std::string_view name, std::string_view destDir, CopyBuffer& buffer,
                     CopyProgress* progress) {
    const std::string source(name);
    const std::string dest = std::string(destDir) + source;
    if (buffer.size == 0) return failed(CopyFailure::NoMemory, dos::ERR_INSUFFICIENT_MEMORY, name);
    // One host file under two names (another drive, a link): nothing to copy,
    // and nothing must be opened for writing.
    if (dos::sameEntry(source.c_str(), dest.c_str()))
        return failed(CopyFailure::SameFile, dos::ERR_ACCESS_DENIED, name);

    dos::Handle in = -1;
    if (uint16_t e = dos::open(source.c_str(), dos::OPEN_READ, in)) {
        return failed(CopyFailure::OpenSource, e, name);
    }
    uint16_t date = 0, time = 0;
    uint64_t size = 0, at = 0;
    uint16_t e = dos::fileTime(in, date, time);
    if (!e) e = dos::seek(in, 0, dos::SEEK_FROM_END, size);
    if (!e) e = dos::seek(in, 0, dos::SEEK_FROM_START, at);
    if (e) {
        dos::close(in);
        return failed(CopyFailure::ReadSource, e, name);
    }
    const uint32_t unit = transferUnit(size, buffer.size);
    if (progress) progress->copying(name, uint32_t(size), destDir);

    // Written beside the destination and put in its place when whole: an
    // older file of that name stays as it was if the copy fails.
    dos::Handle out = -1;
    if (uint16_t ce = dos::createReplacing(dest.c_str(), out)) {
        dos::close(in);
        return failed(CopyFailure::CreateDest, ce, name);
    }
    auto giveUp = [&](CopyFailure f, uint16_t error) {
        dos::close(in);
        dos::close(out);
        return failed(f, error, name);
    };

    for (;;) {
        uint32_t got = 0;
        if (uint16_t re = dos::read(in, buffer.data, unit, got)) return giveUp(CopyFailure::ReadSource, re);
        if (got > 0) {
            // Only what was read is written: the file needs no trimming after.
            uint32_t written = 0;
            uint16_t we = dos::write(out, buffer.data, got, written);
            if (we == dos::ERR_DISK_FULL || (!we && written < got)) {
                return giveUp(CopyFailure::DiskFull, dos::ERR_DISK_FULL);
            }
            if (we) return giveUp(CopyFailure::WriteDest, we);
        }
        if (got < unit) break;
    }
    dos::close(in);
    if (uint16_t te = dos::setFileTime(out, date, time)) {
        dos::close(out);
        return failed(CopyFailure::WriteDest, te, name);
    }
    if (uint16_t xe = dos::commitReplacing(out, false)) return failed(CopyFailure::CloseDest, xe, name);
    CopyOutcome ok;
    ok.filesCopied = 1;
    return ok;
}

CopyOutcome copyMatching(std::string_view spec, std::string_view destDir, bool skipStatus,
                         CopyBuffer& buffer, CopyProgress& progress) {
    CopyOutcome total;
    while (!spec.empty()) {
        size_t comma = spec.find(',');
        std::string_view item = spec.substr(0, comma);
        spec = comma == std::string_view::npos ? std::string_view() : spec.substr(comma + 1);
        // Spaces around the commas of a file list are the editor's, not the names'.
        while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
        while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
        if (item.empty()) continue;

        const std::string mask(item);
        dos::FindData f;
        for (uint16_t e = dos::findFirst(mask.c_str(), 0, f); e == 0; e = dos::findNext(f)) {
            if (f.attr & (dos::ATTR_DIRECTORY | dos::ATTR_VOLUME)) continue;
            if (skipStatus && std::string_view(f.name) == "STATUS.QRY") continue;
            CopyOutcome one = copyFile(f.name, destDir, buffer, &progress);
            if (one.failure != CopyFailure::None) {
                dos::findClose(f);
                dos::flushWrites();
                one.filesCopied = total.filesCopied;
                return one;
            }
            ++total.filesCopied;
        }
        dos::findClose(f);
    }
    // Each file went to the disk before its name; the names go now.
    dos::flushWrites();
    return total;
}

bool makeDirLevels(std::string_view dir) {
    std::string path(dir);
    // "C:\" is as far up as a level can be taken off.
    const size_t rootEnd = path.size() >= 2 && path[1] == ':' ? 2 : 0;
    if (path.size() > rootEnd + 1 && path.back() == '\\') path.pop_back();
    if (dos::makeDir(path.c_str()) == 0) return true;

    std::string removed[64];
    int count = 0;
    std::string level = path;
    for (;;) {
        size_t cut = level.rfind('\\');
        if (cut == std::string::npos || cut <= rootEnd || count == 64) return false;
        removed[count++] = level.substr(cut + 1);
        level.resize(cut);
        if (dos::makeDir(level.c_str()) == 0) break;
    }
    while (count > 0) {
        level += '\\';
        level += removed[--count];
        if (dos::makeDir(level.c_str()) != 0) return false;
    }
    return true;
}

}  // namespace qrx::disk
