// A temporary host tree mapped as DOS drives, for the DOS tests.
#pragma once
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "pc/dos.h"
#include "support/run.h"

namespace dostest {

struct Tree {
    testsupport::TempDir tmp;
    std::string path(const std::string& rel) const { return tmp.path + "/" + rel; }
    void file(const std::string& rel, const std::string& bytes = "") { testsupport::writeFile(path(rel), bytes); }
    void dir(const std::string& rel) { ::mkdir(path(rel).c_str(), 0755); }
    void link(const std::string& target, const std::string& rel) {
        ASSERT_EQ(::symlink(target.c_str(), path(rel).c_str()), 0) << rel;
    }
    std::string read(const std::string& rel) const { return testsupport::readFile(path(rel)); }
};

// Every name a search returns, in order.
inline std::vector<std::string> findAll(const std::string& pattern, uint8_t attr, uint16_t* firstErr = nullptr) {
    std::vector<std::string> names;
    pc::dos::FindData f;
    uint16_t err = pc::dos::findFirst(pattern.c_str(), attr, f);
    if (firstErr) *firstErr = err;
    while (err == 0) {
        names.push_back(f.name);
        err = pc::dos::findNext(f);
    }
    return names;
}

// Every name a search in a held folder returns, in order ("error N" when
// the search cannot start).
inline std::vector<std::string> findAllIn(const pc::dos::Folder& dir, const char* pattern, uint8_t attr) {
    std::vector<std::string> names;
    pc::dos::FindData f;
    uint16_t err = pc::dos::findFirstIn(dir, pattern, attr, f);
    if (err && err != pc::dos::ERR_NO_MORE_FILES && err != pc::dos::ERR_FILE_NOT_FOUND)
        names.push_back("error " + std::to_string(err));
    while (err == 0) {
        names.push_back(f.name);
        err = pc::dos::findNext(f);
    }
    return names;
}

inline std::string fullOf(const char* path) {
    std::string full;
    uint16_t err = pc::dos::fullPath(path, full);
    return err ? "error " + std::to_string(err) : full;
}

inline std::string join(const std::vector<std::string>& v) {
    std::string s;
    for (auto& x : v) s += (s.empty() ? "" : " ") + x;
    return s;
}

}  // namespace dostest
