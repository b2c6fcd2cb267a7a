// Opening host files without leaving a folder: a path relative to a
// directory descriptor is followed, links included, only while it stays
// below that directory. The kernel does it (openat2 with RESOLVE_BENEATH);
// where it cannot, a walk of our own one component at a time with
// O_NOFOLLOW does the same. The DOS drives and the launcher's working copy
// both stand on it.
#pragma once
#include <sys/types.h>

#include <string>
#include <string_view>

namespace pc::dos::beneath {

// A descriptor that closes itself.
class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    Fd(Fd&& o) noexcept : fd_(o.release()) {}
    Fd& operator=(Fd&& o) noexcept;
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd();
    int get() const { return fd_; }
    bool ok() const { return fd_ >= 0; }
    int release() {
        int f = fd_;
        fd_ = -1;
        return f;
    }

private:
    int fd_ = -1;
};

// Opens rel ("" or "." for the directory itself; components separated by
// '/') below rootFd with open(2) flags. Links are followed while their
// targets stay below rootFd (an absolute target counts when it names a
// place below it); anything else fails with errno EXDEV, ELOOP, ENOENT...
// O_CREAT never creates through a link. Returns -1 with errno on failure.
int openBeneath(int rootFd, std::string_view rel, int flags, mode_t mode = 0);

// Tests: take the walk of our own even where the kernel can confine.
void useWalkOnly(bool on);

// "a/b" + "c": joins relative host paths ("" is the folder itself).
std::string joinRel(std::string_view dir, std::string_view name);

}  // namespace pc::dos::beneath
