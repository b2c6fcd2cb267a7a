#include "launcher/trust.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string_view>
#include <vector>

#include "launcher/sha256.h"
#include "launcher/shown.h"
#include "pc/dos/beneath.h"
#include "pc/user_folders.h"

namespace launcher {

namespace {

using pc::dos::beneath::Fd;

// A line: "yes|no PROGRAM-HASH ISSUE-HASH DOS-PATH ISSUE-FOLDER". The
// folder is there for the reader who reads the file; the key holds a hash
// of it, so a folder name with spaces or line ends cannot break a line.
std::string keyOf(const TrustKey& k) {
    Sha256 h;
    h.add(k.issue);
    return k.programHash + " " + h.hex() + " " + k.dosPath;
}

// The file's lines, as many as a reader's answers could make (a file of
// another size is not ours and is read no further).
constexpr size_t MAX_FILE = 1 << 20;

std::vector<std::string> linesOf(const std::string& file) {
    std::vector<std::string> lines;
    Fd fd(::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st;
    if (!fd.ok() || fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return lines;
    std::string bytes(size_t(st.st_size) < MAX_FILE ? size_t(st.st_size) : MAX_FILE, '\0');
    ssize_t n = ::pread(fd.get(), bytes.data(), bytes.size(), 0);
    bytes.resize(n > 0 ? size_t(n) : 0);
    size_t start = 0;
    while (start < bytes.size()) {
        size_t nl = bytes.find('\n', start);
        if (nl == std::string::npos) break;   // a line cut short by a crash is dropped
        lines.push_back(bytes.substr(start, nl - start));
        start = nl + 1;
    }
    return lines;
}

// "yes KEY ..." -> the answer when the line is for key.
TrustAnswer answerIn(std::string_view line, const std::string& key) {
    size_t sp = line.find(' ');
    if (sp == std::string_view::npos) return TrustAnswer::None;
    std::string_view answer = line.substr(0, sp), rest = line.substr(sp + 1);
    if (rest.substr(0, key.size()) != key || (rest.size() > key.size() && rest[key.size()] != ' '))
        return TrustAnswer::None;
    return answer == "yes" ? TrustAnswer::Yes : answer == "no" ? TrustAnswer::No : TrustAnswer::None;
}

}  // namespace

std::string trustFile() {
    std::string dir = pc::pellavonFolder(pc::UserFolder::State);
    return dir.empty() ? dir : dir + "/trusted-programs";
}

TrustAnswer trustAnswer(const std::string& file, const TrustKey& key) {
    const std::string k = keyOf(key);
    TrustAnswer found = TrustAnswer::None;
    for (const std::string& line : linesOf(file))
        if (TrustAnswer a = answerIn(line, k); a != TrustAnswer::None) found = a;   // the last one holds
    return found;
}

bool keepTrustAnswer(const std::string& file, const TrustKey& key, bool yes) {
    const std::string k = keyOf(key);
    std::string bytes;
    for (const std::string& line : linesOf(file))
        if (answerIn(line, k) == TrustAnswer::None) bytes += line + "\n";
    std::string issue = shown(key.issue);
    for (char& c : issue)
        if (c == '\n') c = ' ';
    bytes += std::string(yes ? "yes " : "no ") + k + " " + issue + "\n";

    const std::filesystem::path path(file);
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    chmod(path.parent_path().c_str(), 0700);
    // Written beside its place and renamed over it once on the disk: a
    // crash leaves the old answers or the new.
    const std::string temp = path.parent_path() / ("." + path.filename().string() + ".new");
    Fd out(::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!out.ok()) return false;
    bool ok = ::write(out.get(), bytes.data(), bytes.size()) == ssize_t(bytes.size()) && ::fsync(out.get()) == 0 &&
              ::rename(temp.c_str(), file.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    Fd dir(::open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.ok()) ::fsync(dir.get());
    return true;
}

}  // namespace launcher
