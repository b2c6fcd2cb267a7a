#include "issue_view.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <thread>

#include "issue_text.h"

extern char** environ;

namespace fs = std::filesystem;

namespace mkissue {

namespace {

// Pages a render dumps at most; PgDn on the last page leaves it standing,
// so the dumps past the end repeat it and are dropped.
constexpr int MAX_PAGES = 60;
// Ticks for a title screen's animation to run to its end (the clock of a
// headless run is virtual, so waiting costs nothing).
constexpr int ANIMATION_TICKS = 6000;
// Past the shell's opening title to its menu.
const std::string OPENING_KEYS = "wait:40 Enter wait:5 ";

// A folder of our own under the system's temporary folder, removed at the end.
struct ScratchDir {
    std::string path;
    ScratchDir() {
        std::string pattern = (fs::temp_directory_path() / "mkissue-XXXXXX").string();
        if (mkdtemp(pattern.data())) path = pattern;
    }
    ~ScratchDir() {
        std::error_code ec;
        if (!path.empty()) fs::remove_all(path, ec);
    }
};

std::string launcherPath(const std::string& binDir) {
    std::string beside = binDir + "/pellavon";
    return access(beside.c_str(), X_OK) == 0 ? beside : "pellavon";
}

// Starts the launcher on an issue with these settings added to ours; its
// process id, or -1.
pid_t startLauncher(const std::string& binDir, const std::string& issue, bool textShell,
                    const std::map<std::string, std::string>& settings, const std::string& errorLog = "") {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string kv = *e, key = kv.substr(0, kv.find('='));
        if (!settings.count(key) && key != "PELLAVON_DRIVES" && key != "PELLAVON_CWD") env.push_back(kv);
    }
    for (const auto& [k, v] : settings) env.push_back(k + "=" + v);
    std::vector<char*> envp;
    for (std::string& kv : env) envp.push_back(kv.data());
    envp.push_back(nullptr);
    std::string program = launcherPath(binDir);
    std::string textSwitch = "/C";
    std::vector<char*> argv = {program.data(), const_cast<char*>(issue.c_str())};
    if (textShell) argv.push_back(textSwitch.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!errorLog.empty())
        posix_spawn_file_actions_addopen(&actions, 2, errorLog.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int failed = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return failed ? -1 : pid;
}

int waitFor(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

bool sameFile(const fs::path& a, const fs::path& b) {
    std::string x, y;
    return readHostFile(a.string(), x) && readHostFile(b.string(), y) && x == y;
}

// The build, with its messages on standard error; false when it failed.
bool buildInto(const BuildRequest& request, const std::string& out, BuildResult& built) {
    BuildRequest r = request;
    r.out = out;
    r.checkOnly = false;
    built = buildIssue(r);
    std::fputs(built.report.c_str(), stderr);
    if (!built.ok) std::fprintf(stderr, "mkissue: %d error(s); nothing to show\n", built.errors);
    return built.ok;
}

// Path, size and time of every file of the source, to see a change by.
std::string sourceStamp(const std::string& source) {
    std::string stamp;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(source, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        auto t = fs::last_write_time(it->path(), ec).time_since_epoch().count();
        stamp += it->path().string() + " " + std::to_string(it->file_size(ec)) + " " + std::to_string(t) + "\n";
    }
    return stamp;
}

}  // namespace

const MenuItem* findArticle(const std::vector<MenuItem>& entries, const std::string& name) {
    std::string want = upper(name);
    for (const MenuItem& e : entries) {
        if (!e.opensArticle() || e.fileName.empty()) continue;
        if (e.fileName == want || e.fileName == want + ".TXT" || upper(e.title) == want) return &e;
    }
    return nullptr;
}

std::string keysToArticle(const std::vector<MenuItem>& entries, const MenuItem& entry) {
    int top = 0, item = 0;
    for (const MenuItem& e : entries) {
        if (e.topLevel()) ++top;
        if (e.department && e.department == entry.department) ++item;
        if (&e == &entry) break;
    }
    std::string keys;
    for (int i = 1; i < top; ++i) keys += "Down ";
    keys += "Enter wait:5 ";
    if (entry.department) {
        for (int i = 1; i < item; ++i) keys += "Down ";
        keys += "Enter ";
    }
    return keys;
}

int renderArticle(const BuildRequest& build, const std::string& article, const std::string& dir, bool textShell) {
    ScratchDir scratch;
    if (scratch.path.empty()) {
        std::fprintf(stderr, "mkissue: no temporary folder to build in\n");
        return 1;
    }
    BuildResult built;
    if (!buildInto(build, scratch.path + "/issue", built)) return 1;
    const MenuItem* entry = findArticle(built.entries, article);
    if (!entry) {
        std::fprintf(stderr, "mkissue: no entry of %s/menu.qry opens \"%s\" (give its file name or its title)\n",
                     build.source.c_str(), article.c_str());
        return 2;
    }
    std::error_code ec;
    fs::create_directories(dir, ec);
    // The text shell opens an article at its first page: it has no title screen.
    std::string keys = OPENING_KEYS + "dump:menu " + keysToArticle(built.entries, *entry) +
                       (textShell ? std::string("wait:5")
                                  : "wait:1 dump:title-first wait:" + std::to_string(ANIMATION_TICKS) +
                                        " dump:title-last Enter wait:5");
    const std::string ext = textShell ? ".txt" : ".png";
    char name[32];
    for (int p = 1; p <= MAX_PAGES; ++p) {
        std::snprintf(name, sizeof name, "page-%02d", p);
        keys += std::string(p > 1 ? " PgDn wait:5" : "") + " dump:" + name;
    }
    // A drive C and a data folder of the run's own: the maker's stay as they are.
    pid_t pid = startLauncher(build.binDir, scratch.path + "/issue", textShell,
                              {{"PELLAVON_VIDEO", "headless"}, {"PELLAVON_DUMP", fs::absolute(dir).string()},
                               {"PELLAVON_KEYS", keys}, {"XDG_DATA_HOME", scratch.path + "/data"}},
                              scratch.path + "/run.log");
    if (pid < 0) {
        std::fprintf(stderr, "mkissue: cannot start pellavon\n");
        return 1;
    }
    int status = waitFor(pid);
    // The script runs out after the last page: the run ends there (124).
    if (status != 0 && status != 124) {
        std::string log;
        readHostFile(scratch.path + "/run.log", log);
        std::fprintf(stderr, "%smkissue: pellavon ended with status %d\n", log.c_str(), status);
        return 1;
    }
    for (const char* left : {"final.png", "final.txt", "final.attr", "speaker.log"}) fs::remove(fs::path(dir) / left, ec);
    int pages = 1;
    for (int p = 2; p <= MAX_PAGES; ++p) {
        char prev[32];
        std::snprintf(name, sizeof name, "page-%02d", p);
        std::snprintf(prev, sizeof prev, "page-%02d", pages);
        fs::path here = fs::path(dir) / (name + ext);
        if (sameFile(here, fs::path(dir) / (prev + ext))) {
            fs::remove(here, ec);
            fs::remove(fs::path(dir) / (std::string(name) + ".attr"), ec);
        } else if (fs::exists(here, ec)) {
            pages = p;
        }
    }
    std::vector<std::string> shots = {"menu", "page-01"};
    if (!textShell) shots = {"menu", "title-first", "title-last", "page-01"};
    for (const std::string& shot : shots)
        if (!fs::exists(fs::path(dir) / (shot + ext), ec)) {
            std::fprintf(stderr, "mkissue: the run left no %s%s in %s\n", shot.c_str(), ext.c_str(), dir.c_str());
            return 1;
        }
    std::printf("mkissue: %s: the menu, %s%d page(s) in %s\n", entry->fileName.c_str(),
                textShell ? "as text (.txt, and .attr for the colours), and "
                          : "the title screen as it opens and when its animation has run, and ",
                pages, dir.c_str());
    return 0;
}

int previewIssue(const BuildRequest& build, const std::string& article, bool textShell) {
    ScratchDir scratch;
    if (scratch.path.empty()) {
        std::fprintf(stderr, "mkissue: no temporary folder to build in\n");
        return 1;
    }
    const std::string disk = scratch.path + "/issue";
    pid_t pid = -1;
    std::string stamp;
    for (;;) {
        stamp = sourceStamp(build.source);
        BuildResult built;
        if (buildInto(build, disk, built)) {
            const MenuItem* entry = article.empty() ? nullptr : findArticle(built.entries, article);
            if (!article.empty() && !entry)
                std::fprintf(stderr, "mkissue: no entry opens \"%s\"; the preview opens at the menu\n", article.c_str());
            std::fprintf(stderr, "mkissue: showing %s%s%s; saving a source file builds and opens it again\n",
                         build.source.c_str(), entry ? " at " : "", entry ? entry->fileName.c_str() : "");
            // The window plays the walk to the article as a start-up key
            // script, and after it a script of the maker's own (to a page
            // further on, say); then the keys are the maker's.
            std::map<std::string, std::string> settings = {{"XDG_DATA_HOME", scratch.path + "/data"}};
            if (entry) {
                const char* more = std::getenv("PELLAVON_KEYS");
                settings["PELLAVON_KEYS"] = OPENING_KEYS + keysToArticle(built.entries, *entry) + (more ? more : "");
            }
            pid = startLauncher(build.binDir, disk, textShell, settings);
            if (pid < 0) {
                std::fprintf(stderr, "mkissue: cannot start pellavon\n");
                return 1;
            }
        }
        // Wait for a change, or for the reader to close the window.
        for (;;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            int status = 0;
            if (pid > 0 && waitpid(pid, &status, WNOHANG) == pid) return 0;
            if (sourceStamp(build.source) != stamp) break;
        }
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitFor(pid);
            pid = -1;
        }
    }
}

}  // namespace mkissue
