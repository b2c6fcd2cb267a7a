#include "shell/disk/clean_path.h"

namespace qrx::disk {

namespace {

bool isBad(char c) { return BAD_PATH_CHARS.find(c) != std::string_view::npos; }

// Deletes the 1-based position i of s.
void deleteAt(pc::String255& s, unsigned i) {
    std::string_view v = s.view();
    pc::String255 out(v.substr(0, i - 1));
    out.append(v.substr(i));
    s = out;
}

}  // namespace

bool cleanPath(pc::String255& path) {
    bool changed = false;
    if (!path.empty() && path.at1(path.length()) != '\\') path.append('\\');

    const unsigned start = path.at1(2) == ':' ? 3 : 1;
    unsigned i = start;
    // The last position is the final backslash; it is never looked at.
    while (i < path.length()) {
        const char c = char(path.at1(i));
        if (isBad(c)) {
            deleteAt(path, i);
            changed = true;
            // What slid into place may now double the backslash before it.
            if (i > 1 && path.at1(i - 1) == '\\') --i;
        } else if (c == '\\' && path.at1(i + 1) == '\\') {
            deleteAt(path, i);
            changed = true;
        } else {
            ++i;
        }
    }

    if (!path.empty() && isBad(char(path.at1(1))) && start <= path.length()) {
        deleteAt(path, start);
        changed = true;
    }
    return changed;
}

}  // namespace qrx::disk
