// The folders of the shell stand in layers: a file includes the shell's
// headers of its own folder and of the folders below it, never above. And
// each set of screens keeps to itself: a *_text.h or *_pixels.h header is
// included by the files of its own set and its init, never by the logic
// that is written once above the tables.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "includes.h"
#include "support/run.h"

namespace fs = std::filesystem;

namespace {

// Bottom first. The program's main sits above them all.
const std::map<std::string, int> SHELL_LAYERS = {
    {"screen", 0},   // the layer over the virtual PC: display, input, cells, pixels
    {"issue", 1},    // the data: entry table, line sources, article format
    {"ui", 2},       // the widgets: message boxes, entry field, buttons and pointer
    {"disk", 3},     // status file, install and copy, printing
    {"reader", 4},   // line store, pager, title screen
    {"menu", 5},     // menu screen and drop menus
    {"core", 6},     // start-up, main loop, launch; the sets' inits
    {"", 7},         // main.cpp
};

struct ShellFile {
    fs::path path;
    std::string folder;   // first folder below src/shell, "" for the root
    std::string name;
};

ShellFile describe(const fs::path& root, const fs::path& p) {
    fs::path rel = fs::relative(p, root);
    ShellFile f{p, "", rel.filename().string()};
    if (rel.has_parent_path()) f.folder = rel.begin()->string();
    return f;
}

using layering::endsWith;

// The set a file or header belongs to: "text", "pixels" or "" for shared code.
std::string setOf(const std::string& folder, const std::string& name) {
    if (folder == "core" && (name == "text_set.cpp")) return "text";
    if (folder == "core" && (name == "pixels_set.cpp")) return "pixels";
    for (const char* set : {"text", "pixels"}) {
        std::string s = set;
        if (endsWith(name, "_" + s + ".h") || endsWith(name, "_" + s + ".cpp")) return s;
    }
    return "";
}

}  // namespace

TEST(Layering, ShellFoldersIncludeOnlyTheirOwnAndThoseBelow) {
    fs::path root = testsupport::sourcePath("src/shell");
    int scanned = 0;
    for (auto& entry : fs::recursive_directory_iterator(root)) {
        auto ext = entry.path().extension();
        if (ext != ".cpp" && ext != ".h") continue;
        ShellFile file = describe(root, entry.path());
        auto own = SHELL_LAYERS.find(file.folder);
        ASSERT_NE(own, SHELL_LAYERS.end()) << file.path.string() << ": folder not in the shell's layers";
        std::ifstream in(entry.path());
        std::string line;
        int lineNo = 0;
        while (std::getline(in, line)) {
            ++lineNo;
            // An include of the shell's own: "shell/FOLDER/NAME".
            layering::Include inc;
            if (!layering::parseInclude(line, inc) || inc.angled || !layering::startsWith(inc.path, "shell/")) continue;
            std::string_view rest = std::string_view(inc.path).substr(6);
            size_t slash = rest.find('/');
            if (slash == std::string_view::npos) continue;
            const std::string folder(rest.substr(0, slash)), header(rest.substr(slash + 1));
            const std::string where = file.path.string() + ":" + std::to_string(lineNo) + ": " + line;
            auto other = SHELL_LAYERS.find(folder);
            ASSERT_NE(other, SHELL_LAYERS.end()) << where << " (folder not in the shell's layers)";
            EXPECT_LE(other->second, own->second) << where << " (includes from a folder above)";
            // The header of a set is for that set's own files and its init.
            std::string headerSet = setOf(folder, header);
            if (!headerSet.empty()) {
                std::string ownSet = setOf(file.folder, file.name);
                EXPECT_EQ(ownSet, headerSet) << where << " (a set's private header outside its set)";
            }
        }
        ++scanned;
    }
    EXPECT_GT(scanned, 0) << "no shell sources found";
}
