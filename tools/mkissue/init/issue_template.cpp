/*
 * Unpacks the embedded template files into a new or empty folder, stopping at the first one that
 * fails.
 */
#include "issue_template.h"

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace mkissue {

bool writeTemplate(const std::string& dir, std::string& error) {
    std::error_code ec;
    // Never over a maker's files: an issue half edited is worth more than a template.
    if (fs::exists(dir, ec) && !(fs::is_directory(dir, ec) && fs::is_empty(dir, ec))) {
        error = dir + " is there already and not an empty folder; give a new one";
        return false;
    }
    for (size_t i = 0; i < TEMPLATE_FILE_COUNT; ++i) {
        const TemplateFile& f = TEMPLATE_FILES[i];
        fs::path p = fs::path(dir) / std::string(f.path);
        // The result in ec goes unread: without its folder the file cannot open, and the stream
        // test below reports that.
        fs::create_directories(p.parent_path(), ec);
        std::ofstream out(p, std::ios::binary | std::ios::trunc);
        out.write(f.bytes.data(), std::streamsize(f.bytes.size()));
        out.close();
        // Tested after close, so a failed final flush counts too.
        if (!out) {
            error = "cannot write " + p.string();
            return false;
        }
    }
    return true;
}

}  // namespace mkissue
