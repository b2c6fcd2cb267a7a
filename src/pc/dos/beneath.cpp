// Confined opens: openat2(RESOLVE_BENEATH), and a walk of our own for
// kernels without it and for absolute link targets, which the kernel
// refuses even when they point below the folder.
#include "pc/dos/beneath.h"

#include <fcntl.h>
#ifndef __EMSCRIPTEN__
#include <linux/openat2.h>
#endif
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <deque>
#include <vector>

namespace pc::dos::beneath {

Fd& Fd::operator=(Fd&& o) noexcept {
    if (this != &o) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = o.release();
    }
    return *this;
}

Fd::~Fd() {
    if (fd_ >= 0) ::close(fd_);
}

std::string joinRel(std::string_view dir, std::string_view name) {
    if (dir.empty() || dir == ".") return std::string(name);
    if (name.empty()) return std::string(dir);
    std::string r(dir);
    r += '/';
    r += name;
    return r;
}

namespace {

bool gWalkOnly = false;
bool gKernelLacksOpenat2 = false;
constexpr int MAX_LINKS = 40;   // as the kernel counts them

void splitInto(std::string_view p, std::deque<std::string>& out, bool front) {
    std::vector<std::string> parts;
    size_t i = 0;
    while (i <= p.size()) {
        size_t j = p.find('/', i);
        if (j == std::string_view::npos) j = p.size();
        if (j > i) parts.emplace_back(p.substr(i, j - i));
        i = j + 1;
    }
    if (front) out.insert(out.begin(), parts.begin(), parts.end());
    else out.insert(out.end(), parts.begin(), parts.end());
}

// Where rootFd is on the host, for absolute link targets.
std::string physicalPath(int fd) {
    char proc[64], buf[PATH_MAX];
    snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd);
    ssize_t n = readlink(proc, buf, sizeof buf - 1);
    if (n <= 0) return {};
    return std::string(buf, size_t(n));
}

int fail(int e) {
    errno = e;
    return -1;
}

// One component at a time, never by a path: each step is taken from the
// descriptor of the folder before it, ".." goes back along the way we
// came and never above rootFd, and a link's target is spliced into the
// components still to walk.
int walk(int rootFd, std::string_view rel, int flags, mode_t mode) {
    std::vector<Fd> stack;
    stack.emplace_back(fcntl(rootFd, F_DUPFD_CLOEXEC, 0));
    if (!stack.back().ok()) return -1;
    std::deque<std::string> todo;
    splitInto(rel, todo, false);
    int links = 0;
    std::string rootPath;
    while (!todo.empty()) {
        std::string comp = std::move(todo.front());
        todo.pop_front();
        if (comp == ".") continue;
        if (comp == "..") {
            if (stack.size() == 1) return fail(EXDEV);
            stack.pop_back();
            continue;
        }
        const int dir = stack.back().get();
        const bool last = todo.empty();
        struct stat st;
        if (fstatat(dir, comp.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno == ENOENT && last && (flags & O_CREAT))
                return openat(dir, comp.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode);
            return -1;
        }
        if (S_ISLNK(st.st_mode)) {
            if (last && (flags & (O_NOFOLLOW | O_CREAT))) return fail(ELOOP);
            if (++links > MAX_LINKS) return fail(ELOOP);
            char buf[PATH_MAX];
            ssize_t n = readlinkat(dir, comp.c_str(), buf, sizeof buf - 1);
            if (n <= 0) return -1;
            std::string target(buf, size_t(n));
            if (target[0] == '/') {
                // Absolute: only a place below the root itself.
                if (rootPath.empty()) rootPath = physicalPath(rootFd);
                if (rootPath.empty()) return fail(EXDEV);
                std::string prefix = rootPath == "/" ? "/" : rootPath + "/";
                if (target != rootPath && target.compare(0, prefix.size(), prefix) != 0) return fail(EXDEV);
                target = target.size() > rootPath.size() ? target.substr(prefix.size()) : "";
                stack.resize(1);
            }
            splitInto(target, todo, true);
            if (target.empty() && todo.empty()) break;   // the root itself
            continue;
        }
        if (last) return openat(dir, comp.c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode);
        if (!S_ISDIR(st.st_mode)) return fail(ENOTDIR);
        int next = openat(dir, comp.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0) return -1;
        stack.emplace_back(next);
    }
    // The path ended on a folder reached by "..", "." or a link.
    return openat(stack.back().get(), ".", (flags & ~(O_CREAT | O_EXCL)) | O_CLOEXEC, mode);
}

}  // namespace

void useWalkOnly(bool on) { gWalkOnly = on; }

int openBeneath(int rootFd, std::string_view rel, int flags, mode_t mode) {
    std::string path = rel.empty() ? std::string(".") : std::string(rel);
    if (!path.empty() && path[0] == '/') return fail(EXDEV);
    if (flags & O_CREAT) flags |= O_NOFOLLOW;
#ifndef __EMSCRIPTEN__   // the page's file system has the walk alone
    if (!gWalkOnly && !gKernelLacksOpenat2) {
        struct open_how how = {};
        how.flags = uint64_t(flags | O_CLOEXEC);
        how.mode = (flags & O_CREAT) ? mode : 0;
        how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
        for (int tries = 0; tries < 8; ++tries) {
            long fd = syscall(SYS_openat2, rootFd, path.c_str(), &how, sizeof how);
            if (fd >= 0) return int(fd);
            if (errno == EAGAIN || errno == EINTR) continue;   // a rename raced the walk
            if (errno == ENOSYS) gKernelLacksOpenat2 = true;
            break;
        }
        // EXDEV may be an absolute link that points below the root: the
        // walk tells those from the ways out. Other errors are final.
        if (!gKernelLacksOpenat2 && errno != EXDEV) return -1;
    }
#endif
    return walk(rootFd, path, flags, mode);
}

}  // namespace pc::dos::beneath
