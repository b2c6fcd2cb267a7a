/*
 * Checks how per-user folders are worked out from environment variables, a fallback home and a
 * user-dirs.dirs file. The table tests put one case's values into two globals and hand
 * pc::userFolder a UserEnvironment whose functions read them, so each case is cut off from the
 * variables of the running process. The last test changes the real environment instead, because
 * the calls it compares take no environment argument, and then looks for the same folder in the
 * help text of the program itself.
 */
#include "pc/user_folders.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

#include "pc/front/screenshot.h"
#include "support/run.h"

using pc::UserFolder;

namespace {

// The environment and password entry one case sees.
std::map<std::string, std::string> gVars;
// An empty string here means that the password database has no home to offer either.
std::string gPasswordHome;

// The lambdas capture nothing and read the globals when they are called. A missing name gives
// nullptr and a name set to "" gives an empty string, so a case can tell unset from empty. The
// pointer handed out belongs to gVars and dies when the next case assigns the map.
pc::UserEnvironment fakeEnvironment() {
    return {[](const char* name) -> const char* {
                auto it = gVars.find(name);
                return it == gVars.end() ? nullptr : it->second.c_str();
            },
            [] { return gPasswordHome; }};
}

}  // namespace

// Each row lists the variables, the password home and the five folders that must come out; an
// empty result means that no folder could be found.
TEST(UserFolders, FollowTheXdgRulesInEveryEnvironment) {
    testsupport::TempDir config;   // holds a user-dirs.dirs for the cases that name it
    testsupport::writeFile(config / "user-dirs.dirs",
                           "# written by the desktop\n"
                           "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n"
                           "XDG_PICTURES_DIR=\"/srv/photos\"\n");
    // Neither line of this file may count: "docs" is relative, and $HOMER only begins like $HOME.
    // Expanding it by prefix would give /home/annR/p in place of the default Pictures folder.
    testsupport::TempDir relativeDirs;
    testsupport::writeFile(relativeDirs / "user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"docs\"\nXDG_PICTURES_DIR=\"$HOMER/p\"\n");
    // The temporary paths are known only at run time, so the rows that set XDG_CONFIG_HOME take
    // them from these strings.
    const std::string C = config.path, R = relativeDirs.path;
    struct Case {
        const char* what;
        std::map<std::string, std::string> vars;
        std::string passwordHome;
        std::string data, configHome, state, documents, pictures;
    } cases[] = {
        {"HOME alone", {{"HOME", "/home/ann"}}, "/etc-home",
         "/home/ann/.local/share", "/home/ann/.config", "/home/ann/.local/state", "/home/ann/Documents",
         "/home/ann/Pictures"},
        {"absolute XDG values win",
         {{"HOME", "/home/ann"}, {"XDG_DATA_HOME", "/d"}, {"XDG_CONFIG_HOME", "/c"}, {"XDG_STATE_HOME", "/s"},
          {"XDG_DOCUMENTS_DIR", "/docs"}, {"XDG_PICTURES_DIR", "/pics"}}, "",
         "/d", "/c", "/s", "/docs", "/pics"},
        {"relative XDG values are ignored",
         {{"HOME", "/home/ann"}, {"XDG_DATA_HOME", "reldata"}, {"XDG_CONFIG_HOME", "./c"}, {"XDG_STATE_HOME", ""},
          {"XDG_DOCUMENTS_DIR", "Documents"}, {"XDG_PICTURES_DIR", "~/Pictures"}}, "",
         "/home/ann/.local/share", "/home/ann/.config", "/home/ann/.local/state", "/home/ann/Documents",
         "/home/ann/Pictures"},
        {"HOME unset: the password database", {}, "/var/lib/ann",
         "/var/lib/ann/.local/share", "/var/lib/ann/.config", "/var/lib/ann/.local/state", "/var/lib/ann/Documents",
         "/var/lib/ann/Pictures"},
        {"HOME empty or relative: the password database", {{"HOME", "ann"}}, "/var/lib/ann",
         "/var/lib/ann/.local/share", "/var/lib/ann/.config", "/var/lib/ann/.local/state", "/var/lib/ann/Documents",
         "/var/lib/ann/Pictures"},
        {"no home anywhere", {{"HOME", ""}}, "", "", "", "", "", ""},
        {"no home, but absolute XDG values", {{"XDG_DATA_HOME", "/d"}, {"XDG_DOCUMENTS_DIR", "/docs"}}, "",
         "/d", "", "", "/docs", ""},
        {"user-dirs.dirs in the config home", {{"HOME", "/home/ann"}, {"XDG_CONFIG_HOME", C}}, "",
         "/home/ann/.local/share", C, "/home/ann/.local/state", "/home/ann/Papers", "/srv/photos"},
        {"the environment before user-dirs.dirs",
         {{"HOME", "/home/ann"}, {"XDG_CONFIG_HOME", C}, {"XDG_DOCUMENTS_DIR", "/docs"}}, "",
         "/home/ann/.local/share", C, "/home/ann/.local/state", "/docs", "/srv/photos"},
        {"relative lines of user-dirs.dirs are ignored", {{"HOME", "/home/ann"}, {"XDG_CONFIG_HOME", R}}, "",
         "/home/ann/.local/share", R, "/home/ann/.local/state", "/home/ann/Documents", "/home/ann/Pictures"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        gVars = c.vars;
        gPasswordHome = c.passwordHome;
        const pc::UserEnvironment env = fakeEnvironment();
        EXPECT_EQ(pc::userFolder(UserFolder::Data, env), c.data);
        EXPECT_EQ(pc::userFolder(UserFolder::Config, env), c.configHome);
        EXPECT_EQ(pc::userFolder(UserFolder::State, env), c.state);
        EXPECT_EQ(pc::userFolder(UserFolder::Documents, env), c.documents);
        EXPECT_EQ(pc::userFolder(UserFolder::Pictures, env), c.pictures);
    }
}

TEST(UserFolders, TheCacheHomeFollowsTheSameRules) {
    const std::pair<std::map<std::string, std::string>, std::string> cases[] = {
        {{{"HOME", "/home/ann"}}, "/home/ann/.cache"},
        {{{"HOME", "/home/ann"}, {"XDG_CACHE_HOME", "/var/cache/ann"}}, "/var/cache/ann"},
        {{{"HOME", "/home/ann"}, {"XDG_CACHE_HOME", "cache"}}, "/home/ann/.cache"},
        {{{"HOME", ""}}, ""},
    };
    // The global keeps its value between tests. A home left in it would give the last row, whose
    // HOME is empty, a .cache folder where none is expected.
    gPasswordHome = "";
    for (const auto& [vars, cache] : cases) {
        gVars = vars;
        EXPECT_EQ(pc::userFolder(UserFolder::Cache, fakeEnvironment()), cache);
    }
}

// The parts that used to work their folders out each their own way now
// agree: a relative XDG_DATA_HOME sends neither the screenshot nor drive C
// under the current folder.
TEST(UserFolders, ScreenshotsAndDriveCAgreeOnARelativeDataHome) {
    testsupport::TempDir home;
    const char* was = getenv("HOME");
    // Copied before HOME is changed, since setenv may invalidate the pointer that getenv returned.
    const std::string oldHome = was ? was : "";
    setenv("HOME", home.path.c_str(), 1);
    setenv("XDG_DATA_HOME", "reldata", 1);
    unsetenv("XDG_PICTURES_DIR");
    // A config home inherited from the tester's session could hold a user-dirs.dirs that moves
    // Documents away from the folder expected below.
    unsetenv("XDG_CONFIG_HOME");
    const std::string data = home.path + "/.local/share/pellavon";
    EXPECT_EQ(pc::pellavonFolder(UserFolder::Data), data);
    // rfind with position 0 matches at the start alone, so this is a prefix test; the rest of the
    // file name is left open.
    EXPECT_EQ(pc::frame::screenshotPath().rfind(data + "/pellavon-", 0), 0u) << pc::frame::screenshotPath();
    EXPECT_EQ(pc::pellavonFolder(UserFolder::Documents), home.path + "/Documents/Pellavon");

    testsupport::RunResult r = testsupport::runProgram("pellavon", {"--help"}, {{"HOME", home.path}, {"XDG_DATA_HOME", "reldata"}});
    // The newline belongs to the searched text: it makes the path end right after /c, so a longer
    // path would not pass.
    EXPECT_NE(r.out.find("Drive C (installs): " + data + "/c\n"), std::string::npos) << r.out;
    unsetenv("XDG_DATA_HOME");
    setenv("HOME", oldHome.c_str(), 1);
}
