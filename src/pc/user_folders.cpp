#include "pc/user_folders.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

namespace pc {

namespace {

// An environment value the rules accept: set and absolute.
std::string absoluteVariable(const UserEnvironment& env, const char* name) {
    const char* v = env.variable(name);
    return v && v[0] == '/' ? std::string(v) : std::string();
}

std::string home(const UserEnvironment& env) {
    std::string h = absoluteVariable(env, "HOME");
    return h.empty() ? env.passwordHome() : h;
}

// The value user-dirs.dirs gives a name: a line NAME="$HOME/..." or
// NAME="/absolute"; anything else is not a folder we can use.
std::string fromUserDirs(const std::string& configHome, const std::string& homeDir, const std::string& name) {
    std::ifstream in(configHome + "/user-dirs.dirs");
    std::string line, found;
    while (std::getline(in, line)) {
        size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line.compare(start, name.size() + 1, name + "=") != 0) continue;
        std::string v = line.substr(start + name.size() + 1);
        while (!v.empty() && (v.back() == ' ' || v.back() == '\t' || v.back() == '\r')) v.pop_back();
        if (v.size() < 2 || v.front() != '"' || v.back() != '"') continue;
        v = v.substr(1, v.size() - 2);
        if (v.rfind("$HOME", 0) == 0 && (v.size() == 5 || v[5] == '/')) found = homeDir + v.substr(5);
        else if (!v.empty() && v[0] == '/') found = v;
        // the last line for a name holds, as the shell that reads the file would have it
    }
    return found;
}

std::string passwordHomeOfUser() {
    const passwd* pw = getpwuid(getuid());
    return pw && pw->pw_dir && pw->pw_dir[0] == '/' ? std::string(pw->pw_dir) : std::string();
}

}  // namespace

UserEnvironment systemEnvironment() {
    return {[](const char* name) -> const char* { return std::getenv(name); }, passwordHomeOfUser};
}

std::string userFolder(UserFolder which, const UserEnvironment& env) {
    struct Rule { const char* variable; const char* underHome; };
    static const Rule RULES[] = {
        {"XDG_DATA_HOME", "/.local/share"}, {"XDG_CONFIG_HOME", "/.config"}, {"XDG_STATE_HOME", "/.local/state"},
        {"XDG_DOCUMENTS_DIR", "/Documents"}, {"XDG_PICTURES_DIR", "/Pictures"}, {"XDG_CACHE_HOME", "/.cache"},
    };
    const Rule& r = RULES[int(which)];
    std::string v = absoluteVariable(env, r.variable);
    if (!v.empty()) return v;
    const std::string h = home(env);
    if (h.empty()) return {};
    if (which == UserFolder::Documents || which == UserFolder::Pictures) {
        v = fromUserDirs(userFolder(UserFolder::Config, env), h, r.variable);
        if (!v.empty()) return v;
    }
    return h + r.underHome;
}

std::string userFolder(UserFolder which) { return userFolder(which, systemEnvironment()); }

std::string pellavonFolder(UserFolder which) {
    std::string dir = userFolder(which);
    if (dir.empty()) return dir;
    bool own = which == UserFolder::Documents || which == UserFolder::Pictures;
    return dir + (own ? "/Pellavon" : "/pellavon");
}

}  // namespace pc
