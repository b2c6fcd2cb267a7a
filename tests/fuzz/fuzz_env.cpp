#include "fuzz_env.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "pc/dos.h"
#include "pc/pc.h"

namespace fuzzenv {

namespace {

std::string gDrive;

void removeDrive() {
    std::error_code ec;
    if (!gDrive.empty()) std::filesystem::remove_all(gDrive, ec);
}

}  // namespace

void boot() {
    if (!gDrive.empty()) return;
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/pellavon-fuzz-XXXXXX";
    if (!mkdtemp(pattern.data())) fail("cannot make the drive folder");
    gDrive = pattern;
    std::atexit(removeDrive);
    pc::bootHeadless();
    std::string drives = "C=" + gDrive;
    if (!pc::dos::configure(drives.c_str(), "C:\\")) fail("cannot map drive C");
}

const std::string& driveC() { return gDrive; }

void putFile(const char* name, const uint8_t* data, size_t size) {
    std::string path = gDrive + "/" + name;
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) fail("cannot write the input file");
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n <= 0) fail("cannot write the input file");
        data += n;
        size -= size_t(n);
    }
    ::close(fd);
}

void fail(const char* what) {
    std::fprintf(stderr, "fuzz: broken promise: %s\n", what);
    std::abort();
}

}  // namespace fuzzenv
