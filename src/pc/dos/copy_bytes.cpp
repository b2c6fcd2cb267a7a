// Copying a file's bytes without a pass through our memory where the host
// can, and without filling its holes.
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>
#ifndef __EMSCRIPTEN__
#include <linux/fs.h>
#endif

#include <algorithm>
#include <cerrno>

#include "pc/dos/layers.h"

namespace pc::dos::layers {

namespace {

bool writeAll(int out, const char* p, size_t n) {
    while (n > 0) {
        ssize_t w = ::write(out, p, n);
        if (w < 0 && errno == EINTR) continue;
        if (w == 0) errno = ENOSPC;
        if (w <= 0) return false;
        p += w;
        n -= size_t(w);
    }
    return true;
}

// The bytes of [at, end) of in, at the same place in out.
bool copyRange(int in, int out, off_t at, off_t end) {
    while (at < end) {
#ifndef __EMSCRIPTEN__
        off_t outAt = at;
        ssize_t n = copy_file_range(in, &at, out, &outAt, size_t(end - at), 0);
        if (n > 0) continue;
        if (n < 0 && errno == EINTR) continue;
        if (n == 0) {
            errno = EIO;   // the file shrank under us
            return false;
        }
        if (errno != EXDEV && errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return false;
#endif
        static char buf[65536];
        for (; at < end;) {
            ssize_t r = ::pread(in, buf, size_t(std::min<off_t>(end - at, off_t(sizeof buf))), at);
            if (r < 0 && errno == EINTR) continue;
            if (r == 0) errno = EIO;
            if (r <= 0) return false;
            if (::lseek(out, at, SEEK_SET) < 0 || !writeAll(out, buf, size_t(r))) return false;
            at += r;
        }
    }
    return true;
}

}  // namespace

bool copyBytes(int in, int out, off_t size) {
#ifdef FICLONE
    if (::ioctl(out, FICLONE, in) == 0) return true;
#endif
#if !defined(SEEK_DATA)
    if (!copyRange(in, out, 0, size)) return false;   // no holes to keep
#else
    off_t at = 0;
    while (at < size) {
        off_t data = ::lseek(in, at, SEEK_DATA);
        if (data < 0 && errno == ENXIO) break;   // a hole to the end
        if (data < 0) data = at;                 // no hole support: all data
        off_t hole = ::lseek(in, data, SEEK_HOLE);
        if (hole < 0 || hole > size) hole = size;
        if (!copyRange(in, out, data, hole)) return false;
        at = hole;
    }
#endif
    return ::ftruncate(out, size) == 0;
}

}  // namespace pc::dos::layers
