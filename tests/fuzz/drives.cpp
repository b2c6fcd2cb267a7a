// The drive list (PELLAVON_DRIVES): the check the settings make and the
// configuration the DOS layer applies agree, and what was applied answers
// for every letter. Only drive roots are looked at; nothing is written.
#include <string>

#include "fuzz_env.h"
#include "pc/dos.h"

namespace dos = pc::dos;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzenv::boot();
    std::string spec(reinterpret_cast<const char*>(data), size);
    spec = spec.substr(0, spec.find('\0'));   // an environment variable ends at its first NUL
    bool readable = dos::drivesReadable(spec.c_str());
    bool applied = dos::configure(spec.c_str(), "C:\\");
    fuzzenv::check(readable == applied, "the settings' check and the DOS layer read the list otherwise");

    for (uint8_t d = 0; d < 26; ++d) {
        if (!dos::driveExists(d)) continue;
        fuzzenv::check(dos::volumeLabel(d).size() <= 11, "a label longer than DOS keeps");
        int disks = dos::diskCount(d);
        fuzzenv::check(disks >= 1, "a drive without a disk");
        for (int i = 0; i < disks && i < 4; ++i) {
            dos::swapDisk(d);
            fuzzenv::check(dos::diskIndex(d) >= 0 && dos::diskIndex(d) < disks, "disk index out of the set");
        }
        std::string full;
        std::string path = std::string(1, char('A' + d)) + ":\\ONE\\..\\TWO\\.\\THREE.TXT";
        if (dos::fullPath(path.c_str(), full) == 0)
            fuzzenv::check(full == std::string(1, char('A' + d)) + ":\\TWO\\THREE.TXT", "full path");
    }
    return 0;
}
