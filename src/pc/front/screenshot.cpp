#include "pc/front/screenshot.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "pc/user_folders.h"

namespace pc::frame {

std::string screenshotPath() {
    struct stat st;
    std::string dir = userFolder(UserFolder::Pictures);
    if (dir.empty() || stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        // No pictures folder: the data folder, made as needed; /tmp only
        // for a user with no home at all.
        dir = pellavonFolder(UserFolder::Data);
        if (dir.empty()) dir = "/tmp";
        for (size_t i = 1; i <= dir.size(); ++i)
            if (i == dir.size() || dir[i] == '/') mkdir(dir.substr(0, i).c_str(), 0755);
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
