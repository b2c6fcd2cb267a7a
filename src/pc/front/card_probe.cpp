#include "pc/front/card_probe.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "pc/user_folders.h"

extern char** environ;

namespace pc::cardprobe {

Path choose(const char* asked, int directRendering, bool renderNode, const std::function<Card()>& askCard) {
    std::string how = asked ? asked : "";
    if (how == "cpu") return Path::Cpu;
    if (how == "gpu") return Path::Gpu;
    bool maybe = directRendering >= 0 ? directRendering == 1 : renderNode;
    if (how != "ask" && !maybe) return Path::Cpu;
    return askCard() == Card::Real ? Path::Gpu : Path::Cpu;
}

Card readAnswer(const std::string& line) {
    size_t a = line.find('\t');
    size_t b = a == std::string::npos ? a : line.find('\t', a + 1);
    if (b == std::string::npos || a == 0) return Card::Unknown;
    std::string soft = line.substr(a + 1, b - a - 1), gl = line.substr(b + 1);
    if (soft != "0" && soft != "1") return Card::Unknown;
    if (soft == "1") return Card::Software;
    for (const char* cpu : {"llvmpipe", "softpipe", "Software", "SWR"})
        if (gl.find(cpu) != std::string::npos) return Card::Software;
    return Card::Real;
}

namespace {

long long nowMs() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1000LL + t.tv_nsec / 1000000;
}

std::vector<char*> pointers(const std::vector<std::string>& v) {
    std::vector<char*> p;
    for (const std::string& s : v) p.push_back(const_cast<char*>(s.c_str()));
    p.push_back(nullptr);
    return p;
}

}  // namespace

Card ask(const std::vector<std::string>& argv, const std::vector<std::string>& env, int timeoutMs) {
    if (argv.empty() || argv[0].empty() || argv[0][0] != '/') return Card::Unknown;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return Card::Unknown;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    // The program's files (DOS handles, the X connection) stay ours.
    posix_spawn_file_actions_addclosefrom_np(&fa, 3);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    std::vector<char*> args = pointers(argv), vars = pointers(env);
    pid_t pid = -1;
    int rc = posix_spawn(&pid, args[0], &fa, &attr, args.data(), vars.data());
    posix_spawn_file_actions_destroy(&fa);
    posix_spawnattr_destroy(&attr);
    close(fds[1]);
    if (rc != 0) {
        close(fds[0]);
        return Card::Unknown;
    }
    std::string out;
    bool ended = false;
    for (long long end = nowMs() + timeoutMs; !ended && out.size() < 4096;) {
        long long left = end - nowMs();
        if (left <= 0) break;
        pollfd p{fds[0], POLLIN, 0};
        int n = poll(&p, 1, int(left));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        char buf[512];
        ssize_t got = read(fds[0], buf, sizeof buf);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) ended = true;
        else out.append(buf, size_t(got));
    }
    close(fds[0]);
    if (!ended) kill(pid, SIGKILL);
    int status = 0;
    pid_t waited;
    while ((waited = waitpid(pid, &status, 0)) < 0 && errno == EINTR) {}
    // A process that leaves its children to the system (SIGCHLD ignored)
    // has no status to read; the answer and its end are then enough.
    bool exitedWell = waited == pid ? WIFEXITED(status) && WEXITSTATUS(status) == 0 : errno == ECHILD;
    if (!ended || !exitedWell) return Card::Unknown;
    return readAnswer(out.substr(0, out.find('\n')));
}

std::string cacheKey(const char* videoDriver, const std::string& bootId, const char* (*variable)(const char*)) {
    if (bootId.empty()) return {};
    std::string key = std::string(videoDriver ? videoDriver : "") + " " + bootId;
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "LIBGL_ALWAYS_SOFTWARE", "GALLIUM_DRIVER",
                             "MESA_LOADER_DRIVER_OVERRIDE", "DRI_PRIME", "__GLX_VENDOR_LIBRARY_NAME",
                             "__EGL_VENDOR_LIBRARY_FILENAMES", "LIBGL_DRIVERS_PATH", "SDL_RENDER_DRIVER",
                             "SDL_VIDEO_X11_FORCE_EGL"}) {
        const char* v = variable(name);
        if (!v) continue;
        key += std::string(" ") + name + "=" + v;
    }
    // One line in the file, whatever the values hold.
    for (char& c : key)
        if (static_cast<unsigned char>(c) < 0x20) c = '?';
    return key;
}

namespace {

const char* word(Card c) { return c == Card::Real ? "card" : "software"; }

constexpr size_t KEPT = 8;

}  // namespace

Card cached(const std::string& file, const std::string& key) {
    if (key.empty()) return Card::Unknown;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        size_t space = line.find(' ');
        if (space == std::string::npos || line.compare(space + 1, std::string::npos, key) != 0) continue;
        std::string w = line.substr(0, space);
        if (w == "card") return Card::Real;
        if (w == "software") return Card::Software;
    }
    return Card::Unknown;
}

void remember(const std::string& file, const std::string& key, Card answer) {
    if (answer == Card::Unknown || file.empty() || key.empty()) return;
    std::vector<std::string> lines{std::string(word(answer)) + " " + key};
    std::ifstream in(file);
    std::string line;
    while (lines.size() < KEPT && std::getline(in, line)) {
        size_t space = line.find(' ');
        if (space != std::string::npos && line.compare(space + 1, std::string::npos, key) != 0) lines.push_back(line);
    }
    in.close();
    for (size_t i = file.find('/', 1); i != std::string::npos; i = file.find('/', i + 1))
        mkdir(file.substr(0, i).c_str(), 0755);
    // Another window may be writing it too: each its own file, one rename.
    std::string tmp = file + "." + std::to_string(getpid());
    FILE* f = fopen(tmp.c_str(), "w");
    if (!f) return;
    for (const std::string& l : lines) fprintf(f, "%s\n", l.c_str());
    if (fclose(f) == 0 && rename(tmp.c_str(), file.c_str()) == 0) return;
    unlink(tmp.c_str());
}

bool renderDevice() {
    struct stat st;
    for (const char* node : {"/dev/dri/renderD128", "/dev/dri/card0", "/dev/nvidia0"})
        if (stat(node, &st) == 0) return true;
    return false;
}

namespace {

// Long enough for a GL driver to load on a busy machine; past it the
// window draws on the CPU rather than keep the reader waiting.
constexpr int PROBE_MS = 2000;

std::string bootId() {
    std::ifstream in("/proc/sys/kernel/random/boot_id");
    std::string id;
    std::getline(in, id);
    return id;
}

// Installed beside the programs, as the window module is.
std::string probeProgram() {
    char exe[4096];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return {};
    std::string path(exe, size_t(n));
    return path.substr(0, path.rfind('/') + 1) + "pellavon-render-probe";
}

}  // namespace

Card askCard(const char* videoDriver) {
    std::string key = cacheKey(videoDriver, bootId(), [](const char* name) -> const char* { return getenv(name); });
    std::string dir = pellavonFolder(UserFolder::Cache);
    std::string file = dir.empty() ? dir : dir + "/renderer";
    Card c = cached(file, key);
    if (c != Card::Unknown) return c;
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (strncmp(*e, "SDL_VIDEODRIVER=", 16) != 0) env.push_back(*e);
    if (videoDriver && *videoDriver) env.push_back(std::string("SDL_VIDEODRIVER=") + videoDriver);
    c = ask({probeProgram()}, env, PROBE_MS);
    remember(file, key, c);
    return c;
}

}  // namespace pc::cardprobe
