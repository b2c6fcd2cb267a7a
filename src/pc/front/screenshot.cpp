#include "pc/front/screenshot.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace pc::frame {

std::string screenshotPath() {
    std::string dir;
    const char* home = getenv("HOME");
    struct stat st;
    if (const char* pics = getenv("XDG_PICTURES_DIR"); pics && *pics) dir = pics;
    else if (home && stat((std::string(home) + "/Pictures").c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        dir = std::string(home) + "/Pictures";
    else {
        const char* data = getenv("XDG_DATA_HOME");
        dir = data && *data ? std::string(data) : std::string(home ? home : "/tmp") + "/.local/share";
        mkdir(dir.c_str(), 0755);
        dir += "/pellavon";
        mkdir(dir.c_str(), 0755);
    }
    time_t t = time(nullptr);
    tm lt;
    localtime_r(&t, &lt);
    char stamp[32];
    strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &lt);
    std::string base = dir + "/pellavon-" + stamp;
    std::string path = base + ".png";
    for (int i = 2; stat(path.c_str(), &st) == 0 && i < 100; ++i) path = base + "-" + std::to_string(i) + ".png";
    return path;
}

}  // namespace pc::frame
