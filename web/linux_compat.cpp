// The calls web/compat/linux_compat.h declares for the page: each fails as
// on a system that lacks it (the page never needs them to succeed).
#include "web/compat/linux_compat.h"

#include <cerrno>

extern "C" int renameat2(int, const char*, int, const char*, unsigned) {
    errno = ENOSYS;
    return -1;
}

extern "C" int posix_spawnp(pid_t*, const char*, const posix_spawn_file_actions_t*, const posix_spawnattr_t*,
                            char* const[], char* const[]) {
    return ENOSYS;
}
